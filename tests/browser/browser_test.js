// kovra report in a real browser: Debian's chromium driven by playwright-core, on the
// file:// report of each defaults file given. Every page loads without console errors
// and asks for nothing but files of its report folder; the Simulate panel picks what
// kovra pick picks for generated values (the differential through the browser); the
// index's filter and keyboard navigation work; a hostile component name stays text.
// Screenshots at 1280 px wide go to OUT/screenshots.
// usage: node browser_test.js KOVRA SIMULATOR OUT DEFAULTS...
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const {pathToFileURL} = require('url');
const {chromium} = (() => {
  try {
    return require('playwright-core');
  } catch (error) {
    console.error('playwright-core is missing: run npm ci in tests/browser first');
    throw error;
  }
})();
const {componentTables, valueSets, parameters, nativePick, decoder, isUtf8} = require('./corpus');

const kSetsPerComponent = 300;
const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Writes the report of defaults into folder, with the library tree when one is given.
function writeReport(tool, simulator, defaults, folder, tree) {
  fs.rmSync(folder, {recursive: true, force: true});
  const args = ['report', defaults, '-o', folder, '--simulator', simulator];
  const run = spawnSync(tool, tree ? [...args, '--tree', tree] : args, {encoding: 'utf8'});
  assert.strictEqual(run.status, 0, `kovra report ${defaults}: ${run.stderr}`);
}

// A page of the report that fails the test on any console error, uncaught exception or
// request for anything but a file of folder, or any dialog.
async function openPage(context, folder, problems) {
  const page = await context.newPage();
  const root = pathToFileURL(folder).href + '/';
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      problems.push(`${page.url()}: console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`${page.url()}: ${error.message}`));
  // A script that a hostile name smuggled in would show itself by its alert.
  page.on('dialog', (dialog) => {
    problems.push(`${page.url()}: a ${dialog.type()} dialog: ${dialog.message()}`);
    dialog.dismiss();
  });
  page.on('request', (request) => {
    if (!request.url().startsWith(root)) {
      problems.push(`${page.url()}: request for ${request.url()}`);
    }
  });
  return page;
}

async function goTo(page, file) {
  await page.goto(pathToFileURL(file).href);
  await page.waitForLoadState('load');
}

// The page's pick for each values text, as its Simulate panel shows it: the attributes
// of #sim-result and the row marked as fired.
function simulateAll(page, texts) {
  return page.evaluate((texts) => {
    const textarea = document.getElementById('sim-values');
    const output = document.getElementById('sim-result');
    return texts.map((text) => {
      textarea.value = text;
      textarea.dispatchEvent(new Event('input', {bubbles: true}));
      const fired = [...document.querySelectorAll('tr.rule.fired')].map((row) => Number(row.dataset.rule));
      return {
        status: output.dataset.status,
        rule: Number(output.dataset.rule),
        file: output.dataset.file,
        fired,
        explained: output.querySelectorAll('.sim-rules li').length,
      };
    });
  }, texts);
}

async function checkSimulator(page, tool, defaults, table, number, seed) {
  const name = table.name.toString('latin1');
  const decode = decoder(isUtf8(fs.readFileSync(defaults)));
  await page.waitForSelector('#sim-result[data-status]');
  const sets = valueSets(parameters(tool, defaults, name), Buffer.from(table.bytes).toString('latin1'),
    kSetsPerComponent, seed);
  const shown = await simulateAll(page, sets.map(decode));
  sets.forEach((values, i) => {
    const expected = nativePick(tool, defaults, name, values);
    const got = shown[i];
    const where = `${defaults} component ${number} '${values}'`;
    assert.strictEqual(got.rule, expected.rule, `${where}: rule`);
    assert.strictEqual(got.file, expected.file === null ? '' : decode(expected.file), `${where}: drawing`);
    assert.deepStrictEqual(got.fired, expected.rule >= 0 ? [expected.rule] : [], `${where}: fired row`);
    // Every rule tried before the one that fired has its reason in the explanation.
    if (expected.rule >= 0) {
      assert.strictEqual(got.explained, expected.rule, `${where}: explanation`);
    }
  });
  return sets.length;
}

// Typing into the parameter inputs composes the values text and runs the pick.
async function checkInputs(page) {
  const inputs = await page.$$('#simulate input[data-parameter]');
  assert(inputs.length >= 2, 'the Simulate panel has an input per parameter');
  await page.evaluate(() => {
    document.getElementById('sim-values').value = '';
  });
  await inputs[0].type('Gate');
  await inputs[1].type('4.5');
  const names = await page.$$eval('#simulate input[data-parameter]', (all) => all.map((i) => i.dataset.parameter));
  assert.strictEqual(await page.inputValue('#sim-values'), `${names[0]}="Gate", ${names[1]}=4.5`);
  const shown = await page.$eval('#sim-result', (o) => ({rule: o.dataset.rule, text: o.textContent}));
  assert.match(shown.text, new RegExp(`^rule ${Number(shown.rule) + 1} fires: `));
}

// In a file that is not UTF-8 the inputs' names are the page's Windows-1252 text: the
// euro sign typed and shown is the file's byte 0x80, so the page picks what kovra pick
// picks for those bytes.
async function checkWindows1252Inputs(page, tool, defaults, component) {
  await page.fill('#sim-values', '');
  await page.fill('#simulate input[data-parameter="Preis\u20ac"]', '12');
  await page.fill('#simulate input[data-parameter="W\u00e4hrung"]', '\u20ac');
  assert.strictEqual(await page.inputValue('#sim-values'), 'Preis\u20ac=12, W\u00e4hrung="\u20ac"');
  const expected = nativePick(tool, defaults, component, 'Preis\x80=12, W\xe4hrung="\x80"');
  assert.strictEqual(expected.rule, 1);
  assert.strictEqual(await page.getAttribute('#sim-result', 'data-rule'), String(expected.rule));
  assert.strictEqual(await page.getAttribute('#sim-result', 'data-file'), 'teuer-\u20ac.dwg');
}

// The index: "/" goes to the filter box, typing filters the rows, Escape moves into
// the rows, j and k move through them and Enter opens the component of the row.
async function checkIndex(page, index, expectedNames) {
  await goTo(page, index);
  const rows = await page.$$eval('#components tbody tr', (all) => all.map((row) => row.textContent));
  assert.strictEqual(rows.length, expectedNames.length, 'one index row per component');
  await page.keyboard.press('/');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'filter');
  const wanted = expectedNames[expectedNames.length - 1];
  await page.keyboard.type(wanted);
  const visible = await page.$$eval('#components tbody tr', (all) =>
    all.filter((row) => !row.hidden).map((row) => row.textContent));
  assert(visible.length >= 1 && visible.every((text) => text.toLowerCase().includes(wanted.toLowerCase())),
    `the filter shows the rows holding ${wanted}: ${visible}`);
  assert(visible.length < rows.length || rows.length === 1, 'the filter hides the other rows');
  await page.fill('#filter', '');
  await page.keyboard.press('Escape');
  await page.keyboard.press('j');
  const focused = () => page.$$eval('#components tbody tr', (all) => all.findIndex((r) => r.classList.contains('focused')));
  assert.strictEqual(await focused(), Math.min(1, rows.length - 1), 'j moves to the next row');
  await page.keyboard.press('k');
  assert.strictEqual(await focused(), 0, 'k moves back');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  assert.match(page.url(), /\/components\/1(-1)?\.html$/);
}

async function main() {
  const [tool, simulator, out, ...defaultsFiles] = process.argv.slice(2);
  assert(defaultsFiles.length, 'usage: node browser_test.js KOVRA SIMULATOR OUT DEFAULTS...');
  const screenshots = path.join(out, 'screenshots');
  fs.mkdirSync(screenshots, {recursive: true});
  const browser = await chromium.launch({executablePath: kChromium, args: ['--no-sandbox']});
  const context = await browser.newContext({viewport: {width: 1280, height: 900}});
  const problems = [];
  let compared = 0;
  try {
    for (const [d, entry] of defaultsFiles.entries()) {
      const [defaults, tree] = entry.split(',');
      const stem = path.basename(defaults, path.extname(defaults));
      const folder = path.resolve(out, `report-${stem}`);
      writeReport(tool, simulator, defaults, folder, tree);
      const page = await openPage(context, folder, problems);
      const tables = componentTables(fs.readFileSync(defaults));
      const decode = decoder(isUtf8(fs.readFileSync(defaults)));
      const index = path.join(folder, 'index.html');
      await goTo(page, index);
      await page.screenshot({path: path.join(screenshots, `${stem}-index.png`), fullPage: true});
      await checkIndex(page, index, tables.map((t) => decode(t.name.toString('latin1'))));
      if (tree) {
        await goTo(page, path.join(folder, 'tree.html'));
        await page.screenshot({path: path.join(screenshots, `${stem}-tree.png`), fullPage: true});
      }
      for (const [t, table] of tables.entries()) {
        const number = t + 1;
        await goTo(page, path.join(folder, 'components', `${number}.html`));
        // A name is text wherever the page shows it, never markup.
        const name = decode(table.name.toString('latin1'));
        assert.strictEqual(await page.textContent('h1'), name);
        assert.strictEqual(await page.$$eval('main img, main script:not([src]):not([type])', (all) => all.length), 0);
        compared += await checkSimulator(page, tool, defaults, table, number, 1000 * d + number);
        // The names of the values text come back in the explanation as text too.
        await page.fill('#sim-values', `Unknown="${name}"`);
        assert((await page.textContent('#sim-result')).includes(`Unknown is not a parameter of ${name}`));
        if (stem === 'windows-1252') {
          await checkWindows1252Inputs(page, tool, defaults, table.name.toString('latin1'));
        }
        if (d === 0 && t === 0) {
          await checkInputs(page);
          await page.screenshot({path: path.join(screenshots, `${stem}-component-${number}.png`), fullPage: true});
        }
        if (d === 0 && t === 1) {
          // The picture of the docs: a pick that passes over a rule for want of a value.
          await page.fill('#sim-values', '');
          await page.fill('#simulate input[data-parameter="Type"]', 'Ball');
          await page.fill('#simulate input[data-parameter="Size"]', '2');
          assert.strictEqual(await page.getAttribute('#sim-result', 'data-rule'), '5');
          const explained = await page.textContent('#sim-result');
          assert.match(explained, /values received: Type = "Ball", Size = 2, Rating: no value/);
          assert.match(explained, /rule 5 cannot be evaluated: Rating is not in the values text/);
          assert.match(await page.getAttribute('tr.rule[data-rule="4"]', 'class'), /\boutcome-no-value\b/);
          await page.evaluate(() => document.querySelector('h1').scrollIntoView());
          await page.screenshot({path: path.join(screenshots, `${stem}-simulate.png`)});
        }
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
  assert.deepStrictEqual(problems, [], 'console errors or requests outside the report');
  console.log(`${compared} picks of the page equal kovra pick's; screenshots in ${screenshots}`);
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
