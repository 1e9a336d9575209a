// What the node and browser differentials share: the components of a defaults file,
// generated values texts for them, and the pick of the native kovra tool.
'use strict';
const {spawnSync} = require('child_process');

// The lines of each component's table, TABLE line to END line, as the file holds them.
function componentTables(bytes) {
  const text = bytes.toString('latin1');  // one char per byte: offsets are byte offsets
  const tables = [];
  const pattern = /^TABLE[ \t]+([^\r\n]*?)[ \t]*\r?\n[\s\S]*?^END[^\r\n]*/gm;
  for (let match; (match = pattern.exec(text));) {
    tables.push({
      name: Buffer.from(match[1], 'latin1'),
      bytes: new Uint8Array(bytes.subarray(match.index, match.index + match[0].length)),
    });
  }
  return tables;
}

// A small seeded generator, so that a failure repeats.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The strings and numbers the table's conditions compare a parameter with (any
// parameter's when none is compared with this one), as candidate values.
function literals(tableText, name) {
  const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const own = new RegExp(`\\[${escaped}\\]\\s*[<>=!]=?\\s*("[^"\\r\\n]*"|-?\\d+(?:\\.\\d+)?)`, 'g');
  const any = /[<>=!]=?\s*("[^"\r\n]*"|-?\d+(?:\.\d+)?)/g;
  const collect = (pattern) => {
    const strings = new Set();
    const numbers = new Set();
    for (const m of tableText.matchAll(pattern)) {
      if (m[1].startsWith('"')) strings.add(m[1].slice(1, -1));
      else numbers.add(Number(m[1]));
    }
    return {strings: [...strings], numbers: [...numbers]};
  };
  const found = collect(own);
  return found.strings.length || found.numbers.length ? found : collect(any);
}

// count values texts for the parameters: the table's literals, near misses around
// its numbers, blanks, bare words, missing and malformed assignments, unknown names
// and names in another letter case, in random order and with either separator.
function valueSets(parameters, tableText, count, seed) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const candidates = new Map(parameters.map((name) => [name, literals(tableText, name)]));
  const value = (name) => {
    const {strings, numbers} = candidates.get(name) || literals(tableText, '');
    const r = next();
    if (r < 0.4 && strings.length) return `"${pick(strings)}"`;
    if (r < 0.7) return String(pick(numbers.length ? numbers : [0]) + pick([0, 0, -1, 1, 0.5, -0.001]));
    if (r < 0.78) return 'BLANK';
    if (r < 0.84) return pick(['"other"', '""', '"  padded "']);
    if (r < 0.9) return pick(['word', '12abc', '']);
    if (r < 0.95) return '"unterminated';
    return strings.length ? pick(strings).toLowerCase() : 'x';
  };
  const sets = [];
  for (let i = 0; i < count; ++i) {
    const pieces = [];
    for (const name of parameters) {
      const r = next();
      if (r < 0.12) continue;  // not in the text
      const spelled = r < 0.16 ? name.toUpperCase() : name;
      pieces.push(r < 0.18 ? spelled : `${spelled}=${value(name)}`);
    }
    if (next() < 0.1) pieces.push(`Unknown=${value(pick(parameters))}`);
    for (let j = pieces.length - 1; j > 0; --j) {
      const k = Math.floor(next() * (j + 1));
      [pieces[j], pieces[k]] = [pieces[k], pieces[j]];
    }
    sets.push(pieces.join(next() < 0.8 ? ', ' : '; '));
  }
  return sets;
}

// Runs the tool with arguments given as byte strings (one char a byte: the file's own
// bytes, which node could only pass as UTF-8), through xargs, which passes them as they are.
function runTool(tool, args) {
  const input = Buffer.from(args.map((arg) => arg + '\0').join(''), 'latin1');
  return spawnSync('xargs', ['-0', tool], {input, encoding: 'latin1'});
}

// The parameters of a component in the order the tool lists them.
function parameters(tool, defaults, component) {
  const run = runTool(tool, ['params', defaults, component]);
  if (run.status !== 0) {
    throw new Error(`kovra params ${component} failed: ${run.stderr}`);
  }
  return run.stdout.split('\n').filter((line) => line.length);
}

// The native tool's pick: the 0-based rule (-1 for none) and its drawing (null for none),
// read from kovra pick --explain, which lists the rules tried and marks the one that holds.
// xargs exits 123 for any failure of the tool: only the explanation tells a pick that
// found no rule (exit 1) from bad usage.
function nativePick(tool, defaults, component, values) {
  const run = runTool(tool, ['pick', '--explain', defaults, component, values]);
  if ((run.status !== 0 && run.status !== 123) || !run.stdout.includes('\nvalues received:\n')) {
    throw new Error(`kovra pick ${component} '${values}' failed: ${run.stderr}`);
  }
  const lines = run.stdout.split('\n');
  let rule = -1;
  let current = -1;
  for (const line of lines) {
    const numbered = /^rule (\d+)/.exec(line);
    if (numbered) current = Number(numbered[1]) - 1;
    if (line.startsWith('    holds: ')) rule = current;
  }
  const file = run.status === 0 ? lines[lines.length - 2] : null;
  return {rule, file};
}

// Windows-1252 from 0x80 to 0x9F, as a browser decodes it (node reads it as Latin-1).
const kWindows1252High = [0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
  0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
  0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178];

// A byte string (one char a byte) as the text it is in the file's encoding: UTF-8, or
// else Windows-1252, as the report's pages show it and a user types it.
function decoder(utf8) {
  if (utf8) {
    return (text) => Buffer.from(text, 'latin1').toString('utf8');
  }
  return (text) => text.replace(/[\x80-\x9f]/g, (c) => String.fromCharCode(kWindows1252High[c.charCodeAt(0) - 0x80]));
}

function isUtf8(bytes) {
  try {
    new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    return true;
  } catch (e) {
    return false;
  }
}

module.exports = {componentTables, valueSets, parameters, nativePick, decoder, isUtf8};
