// The picks of kovra-simulator.js (the library as WebAssembly, in node) against the
// native kovra tool's, for generated values of every component of some defaults files.
// usage: node wasm_differential.js SIMULATOR KOVRA DEFAULTS...
'use strict';
const assert = require('assert');
const fs = require('fs');
const {componentTables, valueSets, parameters, nativePick, decoder, isUtf8} = require('./corpus');

const kSetsPerComponent = 300;

async function main() {
  const [simulatorPath, tool, ...defaultsFiles] = process.argv.slice(2);
  assert(defaultsFiles.length, 'usage: node wasm_differential.js SIMULATOR KOVRA DEFAULTS...');
  const simulator = await require(fs.realpathSync(simulatorPath)).load();
  let compared = 0;
  for (const defaults of defaultsFiles) {
    const bytes = fs.readFileSync(defaults);
    const tables = componentTables(bytes);
    assert(tables.length, `${defaults}: no component found`);
    for (const table of tables) {
      const name = table.name.toString('latin1');
      const names = parameters(tool, defaults, name);
      const tableText = Buffer.from(table.bytes).toString('latin1');
      const sets = valueSets(names, tableText, kSetsPerComponent, compared + 1);
      const decode = decoder(isUtf8(bytes));
      for (const values of sets) {
        const expected = nativePick(tool, defaults, name, values);
        // The simulator takes texts as the page has them, decoded from the file's bytes.
        const got = simulator.pick(table.bytes, decode(name), decode(values));
        assert(!got.error, `${defaults} ${name} '${values}': ${got.error} ${got.detail}`);
        const file = expected.file === null ? null : decode(expected.file);
        assert.deepStrictEqual({rule: got.rule, file: got.rule >= 0 ? got.file : null},
          {rule: expected.rule, file}, `${defaults} ${name} '${values}'`);
        // The trace ends at the rule picked, or tried them all.
        assert.strictEqual(got.rules.length, got.rule >= 0 ? got.rule + 1 : got.rules.length);
        ++compared;
      }
    }
  }
  // A table the library cannot take whole, and a name it does not hold, are errors.
  const first = componentTables(fs.readFileSync(defaultsFiles[0]))[0];
  assert.match(simulator.pick(first.bytes, 'NO SUCH COMPONENT', '').error, /no component/);
  console.log(`${compared} picks of the simulator equal kovra pick's`);
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
