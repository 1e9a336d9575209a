'use strict';
// Checks the extension's own files before packaging: every JSON file parses, every
// grammar the manifest names has the scope name it says, every regular expression of
// a grammar compiles (as JavaScript reads them; Oniguruma reads these alike), and
// every include names a rule of its grammar or a grammar of the extension.

const fs = require('fs');
const path = require('path');

const manifest = JSON.parse(fs.readFileSync(path.join(__dirname, 'package.json'), 'utf8'));
const problems = [];
const scopes = new Set(manifest.contributes.grammars.map((g) => g.scopeName));

function walk(node, grammar, file) {
  if (Array.isArray(node)) {
    node.forEach((child) => walk(child, grammar, file));
    return;
  }
  if (!node || typeof node !== 'object') {
    return;
  }
  for (const key of ['match', 'begin', 'end']) {
    if (typeof node[key] === 'string') {
      try {
        // (?i:...) groups and the \G anchor are Oniguruma's; JavaScript takes the rest used here.
        new RegExp(node[key].replace(/\(\?i:/g, '(?:').replace(/\\G/g, ''), 'u');
      } catch (error) {
        problems.push(`${file}: ${key} ${node[key]}: ${error.message}`);
      }
    }
  }
  if (typeof node.include === 'string') {
    const include = node.include;
    const known = include.startsWith('#') ? grammar.repository && include.slice(1) in grammar.repository
      : include === '$self' || scopes.has(include);
    if (!known) {
      problems.push(`${file}: include ${include} names nothing`);
    }
  }
  Object.values(node).forEach((child) => walk(child, grammar, file));
}

for (const entry of manifest.contributes.grammars) {
  const grammar = JSON.parse(fs.readFileSync(path.join(__dirname, entry.path), 'utf8'));
  if (grammar.scopeName !== entry.scopeName) {
    problems.push(`${entry.path}: scope ${grammar.scopeName}, not ${entry.scopeName}`);
  }
  walk(grammar, grammar, entry.path);
}
for (const language of manifest.contributes.languages) {
  JSON.parse(fs.readFileSync(path.join(__dirname, language.configuration), 'utf8'));
}
if (problems.length) {
  console.error(problems.join('\n'));
  process.exit(1);
}
console.log(`${manifest.contributes.grammars.length} grammars and ${manifest.contributes.languages.length} languages checked`);
