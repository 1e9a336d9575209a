'use strict';
// Tokenizes a few lines of table and cases text with the extension's grammars, as the
// editor does (vscode-textmate on Oniguruma), and compares the scopes of chosen pieces
// with those expected. Each case: the grammar, the lines, and for a piece of a line
// (found by its text, first occurrence) the innermost scope of its first character,
// or a scope it must or must not be within.

const fs = require('fs');
const path = require('path');
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const manifest = JSON.parse(fs.readFileSync(path.join(__dirname, 'package.json'), 'utf8'));
const grammarFiles = new Map(manifest.contributes.grammars.map((g) => [g.scopeName, path.join(__dirname, g.path)]));

const cases = [
  {
    scope: 'source.kovra-table',
    lines: [
      'TABLE PUMP',
      'BEGIN',
      '\tpump-gear.dwg, [Type] == "Gear" && [Size] > 2.5',
      '\tpump-blank.dwg, [Type] == BLANK || ([Size] <= 1)',
      '// kovra: ignore unreachable',
      '\tpump.dwg',
      'END',
    ],
    expect: [
      [0, 'TABLE', 'keyword.control.table.kovra'],
      [0, 'PUMP', 'entity.name.type.table.kovra'],
      [1, 'BEGIN', 'keyword.control.block.kovra'],
      [2, 'pump-gear.dwg', 'string.unquoted.drawing.kovra'],
      [2, ',', 'punctuation.separator.field.kovra'],
      [2, '[', 'punctuation.definition.parameter.begin.kovra'],
      [2, 'Type', 'variable.parameter.kovra'],
      [2, '==', 'keyword.operator.comparison.kovra'],
      [2, '"Gear"', 'string.quoted.double.kovra'],
      [2, '&&', 'keyword.operator.logical.kovra'],
      [2, '2.5', 'constant.numeric.kovra'],
      [3, 'BLANK', 'constant.language.blank.kovra'],
      [3, '||', 'keyword.operator.logical.kovra'],
      [3, '(', 'punctuation.section.group.kovra'],
      [3, '<=', 'keyword.operator.comparison.kovra'],
      [4, '//', 'punctuation.definition.comment.kovra'],
      [4, 'kovra: ignore', 'keyword.other.ignore.kovra'],
      [5, 'pump.dwg', 'string.unquoted.drawing.kovra'],
      [6, 'END', 'keyword.control.block.kovra'],
    ],
    // Pieces of a condition carry its meta scope; a drawing file does not.
    within: [[2, '[Size] > 2.5', 'meta.condition.kovra'], [2, 'pump-gear.dwg', '!meta.condition.kovra']],
  },
  {
    scope: 'source.kovra-table',
    lines: ['TABLE MASTER', 'BEGIN', '\tCategory, PUMPS, "Pumps, all"', '\tFile, pump.dwg, Pump, P', 'END'],
    expect: [
      [2, 'Category', 'keyword.other.row-kind.kovra'],
      [3, 'File', 'keyword.other.row-kind.kovra'],
    ],
    within: [[3, 'pump.dwg', '!meta.condition.kovra']],
  },
  {
    scope: 'source.kovra-cases',
    lines: ['# pumps', 'PUMP | Type="Gear", Size=4 | pump-gear.dwg', 'VALVE | Type=BLANK | none'],
    expect: [
      [0, '# pumps', 'comment.line.number-sign.kovra'],
      [1, 'PUMP', 'entity.name.type.component.kovra'],
      [1, '|', 'punctuation.separator.kovra'],
      [1, 'Type', 'variable.parameter.kovra'],
      [1, '=', 'keyword.operator.assignment.kovra'],
      [1, '"Gear"', 'string.quoted.double.kovra'],
      [1, '4', 'constant.numeric.kovra'],
      [1, 'pump-gear.dwg', 'string.unquoted.drawing.kovra'],
      [2, 'BLANK', 'constant.language.blank.kovra'],
      [2, 'none', 'string.unquoted.drawing.kovra'],
    ],
    within: [],
  },
];

async function main() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer;
  await oniguruma.loadWASM(wasm);
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      const file = grammarFiles.get(scopeName);
      return file ? textmate.parseRawGrammar(fs.readFileSync(file, 'utf8'), file) : null;
    },
  });
  const problems = [];
  let checked = 0;
  for (const c of cases) {
    const grammar = await registry.loadGrammar(c.scope);
    let stack = textmate.INITIAL;
    const lines = c.lines.map((line) => {
      const result = grammar.tokenizeLine(line, stack);
      stack = result.ruleStack;
      return result.tokens;
    });
    // The scopes of the token that holds the first character of the piece.
    const scopesAt = (line, piece) => {
      const at = c.lines[line].indexOf(piece);
      if (at < 0) {
        problems.push(`line ${line} has no ${JSON.stringify(piece)}: ${c.lines[line]}`);
        return null;
      }
      return lines[line].find((t) => t.startIndex <= at && at < t.endIndex).scopes;
    };
    for (const [line, piece, scope] of c.expect) {
      const scopes = scopesAt(line, piece);
      checked += 1;
      if (scopes && scopes[scopes.length - 1] !== scope) {
        problems.push(`${JSON.stringify(piece)} on line ${line}: ${scopes.join(' ')}, not ${scope}`);
      }
    }
    for (const [line, piece, scope] of c.within) {
      const absent = scope.startsWith('!');
      const name = absent ? scope.slice(1) : scope;
      const scopes = scopesAt(line, piece);
      checked += 1;
      if (scopes && scopes.includes(name) === absent) {
        problems.push(`${JSON.stringify(piece)} on line ${line}: ${scopes.join(' ')} ${absent ? 'has' : 'lacks'} ${name}`);
      }
    }
  }
  if (problems.length) {
    console.error(problems.join('\n'));
    process.exit(1);
  }
  console.log(`${checked} pieces tokenized as expected`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
