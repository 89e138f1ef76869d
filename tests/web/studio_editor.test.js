// The studio's editor page in headless Chromium, against the native `morvane-kit studio`:
// a message typed in the messages pane is exactly that change on disk; a problem planted
// by another program shows in the problems pane and its link selects the place it names;
// on a game made by `new`, a place and an exit added on the map and then undone leave
// every file byte for byte as it was; a picture imported is saved in its screen's colours;
// and an edit made on disk appears in the page.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {test, before, after} = require('node:test');
const puppeteer = require('puppeteer-core');
const {config, root, temporaryDir} = require('./support');
const {readPng} = require('./png');

const kWait = 20000;
let browser;
const studios = [];

// Starts the studio on SRC; {url, child}.
function startStudio(src) {
  const child = childProcess.spawn(path.join(config.nativeBin, 'morvane-kit'), ['studio', src, '--no-open', '--port', '0'],
                                   {env: {...process.env, MORVANE_STUDIO_PAGE: config.studio}, stdio: ['ignore', 'pipe', 'pipe']});
  studios.push(child);
  let stderr = '';
  child.stderr.on('data', chunk => (stderr += chunk));
  return new Promise((resolve, reject) => {
    let stdout = '';
    const timer = setTimeout(() => reject(new Error(`no Studio: line; stderr: ${stderr}`)), kWait);
    child.stdout.on('data', chunk => {
      stdout += chunk;
      const m = /^Studio: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32})$/m.exec(stdout);
      if (m) { clearTimeout(timer); resolve({url: m[1], child}); }
    });
    child.on('exit', code => { clearTimeout(timer); reject(new Error(`the studio ended (${code}): ${stderr}`)); });
  });
}

async function openStudio(src) {
  const studio = await startStudio(src);
  const page = await browser.newPage();
  await page.setViewport({width: 1600, height: 1000});
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(studio.url);
  await page.waitForFunction(() => document.querySelector('#save-state') && window.morvaneStudio, {timeout: kWait});
  return {page, errors, studio};
}

const tab = (page, id) => page.click(`#tabs button[data-pane="${id}"]`);
const saved = page => page.waitForFunction(() => {
  const s = document.querySelector('#save-state');
  return s.className === 'saved';
}, {timeout: kWait});

// Every file of a folder, by relative path, as bytes.
function snapshot(dir) {
  const files = {};
  const walk = rel => {
    for (const entry of fs.readdirSync(path.join(dir, rel), {withFileTypes: true})) {
      const name = path.join(rel, entry.name);
      if (entry.isDirectory()) walk(name);
      else files[name] = fs.readFileSync(path.join(dir, name));
    }
  };
  walk('');
  return files;
}

function copyOfTorvina() {
  const dir = path.join(temporaryDir('studio'), 'torvina');
  fs.cpSync(path.join(root, 'games', 'torvina'), dir, {recursive: true});
  return dir;
}

// Waits until a file on disk satisfies fn.
async function fileBecomes(file, fn) {
  for (const end = Date.now() + kWait; Date.now() < end; await new Promise(r => setTimeout(r, 100))) {
    if (fn(fs.readFileSync(file, 'utf8'))) return;
  }
  assert.fail(`${file} never changed as expected:\n${fs.readFileSync(file, 'utf8').slice(0, 400)}`);
}

before(async () => {
  browser = await puppeteer.launch({executablePath: config.chromium, headless: true,
                                    userDataDir: temporaryDir('studio-profile'), args: ['--no-sandbox']});
});

after(async () => {
  if (browser) await browser.close();
  for (const child of studios) if (child.exitCode === null) child.kill('SIGTERM');
});

test('a message typed in the messages pane is exactly that change on disk, and an over-long one is marked', async () => {
  const src = copyOfTorvina();
  const file = path.join(src, 'messages.txt');
  const original = fs.readFileSync(file, 'utf8');
  const {page, errors} = await openStudio(src);
  await tab(page, 'messages');
  const line = '6: Hm. Ne.';
  await page.waitForFunction(l => [...document.querySelectorAll('#pane-messages .cm-line')].some(e => e.textContent.startsWith(l)),
                             {timeout: kWait}, line);
  const added = ' Tohle opravdu nepůjde, ani kdyby ses stavěl na hlavu celý den.';
  await page.evaluate(l => {
    const target = [...document.querySelectorAll('#pane-messages .cm-line')].find(e => e.textContent.startsWith(l));
    target.scrollIntoView();
    target.dataset.target = 'yes';
  }, line);
  await page.click('#pane-messages .cm-line[data-target="yes"]');
  await page.keyboard.press('End');
  await page.keyboard.type(added);
  await fileBecomes(file, text => text !== original);
  await saved(page);
  assert.strictEqual(fs.readFileSync(file, 'utf8'), original.replace(`\n${line}\n`, `\n${line}${added}\n`));
  // The line is now longer than the message box shows: marked, with its measure beside it.
  const over = await page.$$eval('#pane-messages .cm-line.line-over', lines => lines.map(l => l.textContent));
  assert.ok(over.some(text => text.startsWith(line + added)), `marked: ${JSON.stringify(over)}`);
  assert.deepStrictEqual(errors, []);
});

test('a problem planted by another program shows in the problems pane and its link selects the place', async () => {
  const src = copyOfTorvina();
  const {page, errors} = await openStudio(src);
  await tab(page, 'problems');
  await page.waitForFunction(() => document.querySelectorAll('#pane-problems .problem').length >= 0 &&
                             !/checking/.test(document.querySelector('#pane-problems .note').textContent), {timeout: kWait});
  // The lookout lies on the top row: an exit north leads off the map.
  const places = path.join(src, 'places.toml');
  const text = fs.readFileSync(places, 'utf8');
  const start = text.indexOf('[places.lookout]');
  assert.ok(start >= 0, 'the place of the test is in the source');
  const exits = text.indexOf('exits = [', start);
  fs.writeFileSync(places, text.slice(0, exits) + 'exits = ["north", ' + text.slice(exits + 'exits = ['.length));
  const link = '#pane-problems .problem[data-id="exit-off-map"]';
  await page.waitForSelector(link, {timeout: kWait});
  assert.match(await page.$eval(link, a => a.textContent), /^places\.toml:\d+/);
  await page.click(link);
  await page.waitForFunction(() => !document.querySelector('#pane-map').hidden &&
                             document.querySelector('#pane-map .cell.chosen')?.dataset.key === 'lookout', {timeout: kWait});
  assert.strictEqual(await page.$eval('#pane-map .place-form input[name="key"]', i => i.value), 'lookout');
  assert.ok(await page.$('#pane-map .cell.chosen .exit-north.off-map'), 'the exit off the map is marked on the map');
  assert.deepStrictEqual(errors, []);
});

test('a place given a new key on the map keeps its lines, and the rules that name it follow', async () => {
  const src = copyOfTorvina();
  const places = fs.readFileSync(path.join(src, 'places.toml'), 'utf8');
  const rules = fs.readFileSync(path.join(src, 'rules.toml'), 'utf8');
  const {page, errors} = await openStudio(src);
  await page.waitForSelector('#pane-map .cell[data-key="upper_street"]', {timeout: kWait});
  await page.click('#pane-map .cell[data-key="upper_street"]');
  const field = '#pane-map .place-form input[name="key"]';
  await page.waitForFunction(f => document.querySelector(f)?.value === 'upper_street', {timeout: kWait}, field);
  await page.$eval(field, i => (i.value = ''));
  await page.type(field, 'high_street');
  await page.$eval(field, i => i.dispatchEvent(new Event('change')));
  await fileBecomes(path.join(src, 'rules.toml'), text => !text.includes('"upper_street"'));
  await saved(page);
  assert.strictEqual(fs.readFileSync(path.join(src, 'places.toml'), 'utf8'),
                     places.replace('[places.upper_street]', '[places.high_street]'));
  assert.strictEqual(fs.readFileSync(path.join(src, 'rules.toml'), 'utf8'), rules.replaceAll('"upper_street"', '"high_street"'));
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test('the map says of a place name whether it fits the place-name box as the kit\'s check does', async () => {
  const src = copyOfTorvina();
  const {page, errors} = await openStudio(src);
  await page.waitForSelector('#pane-map .cell[data-key="smithy"]', {timeout: kWait});
  await page.click('#pane-map .cell[data-key="smithy"]');
  // Each near a limit: a line just over the box's width, a first line cut after its
  // characters, a name split where the box splits it.
  const names = ['Stará kovárna', 'Kovárna u velkého kovadla', 'Ves u kovárny v horách', 'Ves u kovárny na horách',
                 'Kilijilijilijili Kovářova', 'Kovárna a mlýn u potoka', 'Kovárnapodhorouuvelkéhokovadla'];
  const verdicts = [];
  for (const name of names) {
    const field = '#pane-map .place-form input[name="name"]';
    await page.waitForSelector(field, {timeout: kWait});
    await page.$eval(field, i => (i.value = ''));
    await page.type(field, name);
    const live = await page.$eval('#pane-map .place-form .check', c => !c.classList.contains('error'));
    await page.$eval(field, i => (i.dataset.typed = 'yes'));
    await page.keyboard.press('Tab');
    // The form drawn anew with the name written (the next name must not be typed into the
    // field it replaces), and the check of the source with that name: once no build waits.
    await page.waitForFunction(n => {
      const input = document.querySelector('#pane-map .place-form input[name="name"]');
      return input && !input.dataset.typed && input.value === n;
    }, {timeout: kWait}, name);
    await page.waitForFunction(() => !window.morvaneStudio.building && /^built #/.test(document.querySelector('#build-state').textContent),
                               {timeout: kWait});
    const kit = !(await page.$('#pane-problems .problem[data-id="place-name-fit"]'));
    verdicts.push(live);
    assert.strictEqual(live, kit, `'${name}': the map says ${live ? 'fits' : 'does not fit'}, the check ${kit ? 'fits' : 'does not fit'}`);
  }
  assert.ok(verdicts.includes(true) && verdicts.includes(false), 'the names both fit and do not');
  assert.deepStrictEqual(errors, []);
});

test('on a new game, a place and an exit added on the map and undone leave every file as it was', async () => {
  const src = path.join(temporaryDir('studio-new'), 'game');
  const {page, errors} = await openStudio(src);
  const files = snapshot(src);
  assert.ok(files['places.toml'], 'the studio made the game with new');
  await tab(page, 'map');
  await page.waitForSelector('#pane-map .cell[data-key="garden"]', {timeout: kWait});
  // A cellar east of the garden (5, 7), and a way between them both ways.
  await page.click('#pane-map .cell[data-x="6"][data-y="7"]');
  await page.$eval('#pane-map .place-form input[name="key"]', i => (i.value = ''));
  await page.type('#pane-map .place-form input[name="key"]', 'cellar');
  await page.type('#pane-map .place-form input[name="name"]', 'Sklep');
  await page.click('#pane-map .place-form button[type="submit"]');
  await page.waitForSelector('#pane-map .cell[data-key="cellar"]', {timeout: kWait});
  await page.waitForSelector('#pane-map .place-form input[name="exit-west"]', {timeout: kWait});
  await page.click('#pane-map .place-form input[name="exit-west"]');
  await page.waitForSelector('#pane-map .cell[data-key="cellar"] .exit-west.two-way', {timeout: kWait});
  await page.waitForSelector('#pane-map .cell[data-key="garden"] .exit-east.two-way', {timeout: kWait});
  await saved(page);
  const places = fs.readFileSync(path.join(src, 'places.toml'), 'utf8');
  assert.match(places, /\[places\.cellar\]\nat = \[6, ?7\]\nname = "Sklep"\nexits = \["west"\]\n/);
  assert.notStrictEqual(places, files['places.toml'].toString());
  // Undo everything, from the bar: the exits, then the place.
  for (const step of ['both ways', 'new place cellar']) {
    assert.match(await page.$eval('#undo', b => b.title), new RegExp(step));
    const title = await page.$eval('#undo', b => b.title);
    await page.click('#undo');
    await page.waitForFunction(t => document.querySelector('#undo').title !== t, {timeout: kWait}, title);
    await saved(page);
  }
  assert.ok(await page.$eval('#undo', b => b.disabled), 'nothing left to undo');
  await page.waitForFunction(() => !document.querySelector('#pane-map .cell[data-key="cellar"]'), {timeout: kWait});
  assert.deepStrictEqual(Object.keys(snapshot(src)).sort(), Object.keys(files).sort());
  for (const [name, bytes] of Object.entries(snapshot(src))) assert.ok(bytes.equals(files[name]), `${name} is as it was`);
  assert.deepStrictEqual(errors, []);
});

test('a picture imported in the pictures pane is saved in its screen\'s colours and size, and the game builds with it', async () => {
  const src = copyOfTorvina();
  const {page, errors} = await openStudio(src);
  const palettes = await page.evaluate(() => window.morvaneStudio.palettes());
  await tab(page, 'pictures');
  for (const [file, kind, method] of [['art/title.png', 'title', 'dither'], ['art/places/inn.png', 'location', 'nearest']]) {
    await page.waitForSelector(`#pane-pictures .thumb-card[data-file="${file}"]`, {timeout: kWait});
    await page.click(`#pane-pictures .thumb-card[data-file="${file}"]`);
    await page.waitForSelector('#pane-pictures .import input[type="file"]', {timeout: kWait});
    await (await page.$('#pane-pictures .import input[type="file"]')).uploadFile(path.join(root, 'docs', 'castle.png'));
    await page.waitForSelector('#pane-pictures .preview.converted canvas', {timeout: kWait});
    await page.select('#pane-pictures .import select[name="method"]', method);
    const before = fs.readFileSync(path.join(src, file));
    const built = await page.$eval('#build-state', b => b.textContent);
    await page.click('#pane-pictures .import button');
    await page.waitForFunction(b => /^built #/.test(document.querySelector('#build-state').textContent) &&
                               document.querySelector('#build-state').textContent !== b, {timeout: kWait}, built);
    await saved(page);
    const bytes = fs.readFileSync(path.join(src, file));
    assert.ok(!bytes.equals(before), `${file} was written`);
    const picture = readPng(bytes);
    const {width, height, palette} = palettes.pictures[kind];
    assert.deepStrictEqual([picture.width, picture.height], [width, height], `${file}'s size`);
    const colours = new Set(palettes.palettes[palette].map(c => c.join(',')));
    const used = new Set();
    for (let i = 0; i < picture.rgb.length; i += 3) used.add(`${picture.rgb[i]},${picture.rgb[i + 1]},${picture.rgb[i + 2]}`);
    assert.deepStrictEqual([...used].filter(c => !colours.has(c)), [], `${file} is in the ${palette} colours`);
    assert.ok(used.size > 2, `${file} is a picture, not a plain field`);
  }
  assert.deepStrictEqual(errors, []);
});

test('a message changed on disk by another program appears in the messages pane', async () => {
  const src = copyOfTorvina();
  const {page, errors} = await openStudio(src);
  await tab(page, 'messages');
  await page.waitForFunction(() => /Hm\. Ne\./.test(document.querySelector('#pane-messages .cm-content')?.textContent || ''),
                             {timeout: kWait});
  const file = path.join(src, 'messages.txt');
  fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace('6: Hm. Ne.', '6: Hm. Ani náhodou.'));
  await page.waitForFunction(() => /6: Hm\. Ani náhodou\./.test(document.querySelector('#pane-messages .cm-content').textContent),
                             {timeout: kWait});
  assert.deepStrictEqual(errors, []);
});
