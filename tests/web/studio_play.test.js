// The studio's play pane in headless Chromium, against the native `morvane-kit studio` on a
// copy of Torvina's source: what is played in the pane is recorded so that native headless
// korvex replays it to the very picture the pane showed (a click on the title, which the
// game never reads, left out); after a message is changed on disk the play goes on at the
// same place, the pane showing the new message exactly as native korvex shows it; the play kept as a test file passes
// `morvane-kit test`; and a play from a chosen place, kept as a test, starts there.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {test, before, after} = require('node:test');
const puppeteer = require('puppeteer-core');
const {config, root, temporaryDir, run, runNativeKorvex, picture, differences} = require('./support');

const kWait = 30000;
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
let browser;
const studios = [];

before(async () => {
  browser = await puppeteer.launch({
    executablePath: config.chromium,
    headless: true,
    protocolTimeout: 60000,
    userDataDir: temporaryDir('studio-play-profile'),
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const child of studios) child.kill('SIGTERM');
});

function copyOfTorvina() {
  const dir = path.join(temporaryDir('studio-play'), 'torvina');
  fs.cpSync(path.join(root, 'games', 'torvina'), dir, {recursive: true});
  return dir;
}

// The studio on src, with the page and the engine of the browser build; resolves to its address.
function startStudio(src) {
  const child = childProcess.spawn(path.join(config.nativeBin, 'morvane-kit'), ['studio', src, '--no-open', '--port', '0'], {
    env: {...process.env, MORVANE_STUDIO_PAGE: config.studio, MORVANE_WEB_ENGINE: config.site},
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  studios.push(child);
  let stdout = '', stderr = '';
  child.stderr.on('data', chunk => (stderr += chunk));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no Studio: line; stderr: ${stderr}`)), kWait);
    child.stdout.on('data', chunk => {
      stdout += chunk;
      const m = /^Studio: (\S+)$/m.exec(stdout);
      if (m) clearTimeout(timer), resolve(m[1]);
    });
    child.on('exit', code => (clearTimeout(timer), reject(new Error(`the studio ended (${code}): ${stderr}`))));
  });
}

// The studio's page and the means to play in its pane, by the picture's own pixels.
async function openPane(src) {
  const page = await browser.newPage();
  await page.setViewport({width: 1600, height: 1000});
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(await startStudio(src));
  const pane = {
    page,
    errors,
    frames: 0,  // the pane's frames that went live so far
    // Waits until the pane's next frame has replayed its play and plays live.
    async live() {
      await page.waitForFunction(n => Number(document.querySelector('#play').dataset.live || 0) > n, {timeout: kWait}, this.frames);
      this.frames = Number(await page.$eval('#play', e => e.dataset.live));
      this.frame = await (await page.$('#play iframe')).contentFrame();
    },
    async at(x, y) {
      const box = await (await page.$('#play iframe')).boundingBox();
      const canvas = await this.frame.$eval('#screen', e => {
        const r = e.getBoundingClientRect();
        return {x: r.left, y: r.top, w: r.width, h: r.height};
      });
      return [box.x + canvas.x + ((x + 0.5) * canvas.w) / 640, box.y + canvas.y + ((y + 0.5) * canvas.h) / 480];
    },
    // A click as a hand makes it (the button held a little), and time for the program to
    // handle it before the next: a click made while it reads no mouse is never seen.
    async click(x, y) {
      const [px, py] = await this.at(x, y);
      await page.mouse.move(px, py);
      await page.mouse.down();
      await sleep(60);
      await page.mouse.up();
      await sleep(1000);
    },
    async key(name) {
      await this.frame.evaluate(() => window.focus());
      await page.keyboard.press(name);
      await sleep(200);
    },
    script: () => page.$eval('#play iframe', f => f.contentWindow.morvaneStudioScript()),
    // Waits until the canvas shows the shot, but for a rectangle: the last clicked board
    // cell, where the pointer is (a shot never shows it) and whose frame blinks as the
    // program's clock goes (the pane's real one, the shot's virtual one).
    async shows(shot, cell) {
      let last;
      for (const end = Date.now() + 5000; Date.now() < end; await sleep(50)) {
        last = differences(await this.canvas(), shot, cell);
        if (last.outside === 0) break;
      }
      return last.outside;
    },
    // The picture the pane's canvas shows, as RGB.
    async canvas() {
      const rgb = await this.frame.evaluate(() => {
        const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
        let bytes = '';
        for (let i = 0; i < data.length; i += 4) bytes += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        return btoa(bytes);
      });
      return {width: 640, height: 480, rgb: Buffer.from(rgb, 'base64')};
    },
  };
  await pane.live();
  return pane;
}

// The disk the kit builds of src, and what native headless korvex shows on it at the end of
// a script.
function nativeShot(src, script, label) {
  const disk = path.join(temporaryDir(label), 'disk');
  const built = run(path.join(config.nativeBin, 'morvane-kit'), ['build', src, disk], '.');
  assert.strictEqual(built.status, 0, built.stderr);
  const result = runNativeKorvex(disk, script + 'wait 1000\nshot end.png\n');
  assert.ok(fs.existsSync(path.join(disk, 'end.png')), result.stderr);
  return picture(path.join(disk, 'end.png'));
}

const kitTest = (src, file) => run(path.join(config.nativeBin, 'morvane-kit'), ['test', src, file], '.');

test('a changed message shows in the pane where the play was, as native korvex shows it, and the play kept as a test passes', async () => {
  const src = copyOfTorvina();
  const pane = await openPane(src);
  // A click on the title (where the play screen has a verb), the key that ends it, then a
  // walk east and back and a look at the well.
  await sleep(1000);
  await pane.click(143, 123);
  await sleep(2500);
  await pane.key('Space');
  await sleep(1500);
  // A walk reads no mouse until it is over: the next click waits for it.
  await pane.click(346, 51);
  await sleep(2500);
  await pane.click(288, 51);
  await sleep(2500);
  await pane.click(143, 123);
  await pane.click(93, 223);
  await sleep(1000);
  const before = await pane.script();
  assert.match(before, /key space/);
  assert.strictEqual((before.match(/^(click|press) /gm) || []).length, 4, before);

  const messages = path.join(src, 'messages.txt');
  const text = fs.readFileSync(messages, 'utf8');
  const changed = text.replace(/^well_examine: .*$/m, 'well_examine: Stará studna. Na dně se cosi leskne.');
  assert.notStrictEqual(changed, text);
  const oldShot = nativeShot(src, before, 'studio-play-old');
  const well = {x: 93 - 25, y: 223 - 25, w: 51, h: 51};
  assert.strictEqual(await pane.shows(oldShot, well), 0, 'native korvex replays what the pane showed');
  await pane.page.evaluate(body => window.morvaneStudio.api('PUT', '/api/file?path=messages.txt', body), changed);
  await pane.live();

  // The new disk replayed the same play: the same script, and the picture native korvex
  // shows at its end, with the new message (the well's cell aside).
  const after = await pane.script();
  assert.strictEqual(after, before);
  const newShot = nativeShot(src, after, 'studio-play-new');
  assert.ok(differences(oldShot, newShot).outside > 0, 'the message changed the picture');
  assert.strictEqual(await pane.shows(newShot, well), 0, 'the pane shows what native korvex shows');

  // Kept as a test: a file of the source that the kit's test passes.
  await pane.page.type('.play-keep input', 'well');
  await pane.page.click('.play-keep button');
  const kept = path.join(src, 'tests', 'well.test');
  for (const end = Date.now() + kWait; !fs.existsSync(kept) && Date.now() < end;) await sleep(100);
  const file = fs.readFileSync(kept, 'utf8');
  assert.match(file, /^expect place Náves$/m, file);
  const result = kitTest(src, kept);
  assert.strictEqual(result.status, 0, result.stdout + result.stderr + file);
  assert.deepStrictEqual(pane.errors, []);
});

test('a play from a chosen place with chosen items starts there, and kept as a test it starts there too', async () => {
  const src = copyOfTorvina();
  const pane = await openPane(src);
  await pane.page.select('.play-from select', 'inn');
  await pane.page.type('.play-from input', 'oilcan');
  await pane.page.click('.play-from button');
  await pane.live();
  assert.match(await pane.script(), /^click 172 (123|173|223|273|323)$/m);  // the Load screen's row of the story's slot
  await pane.page.type('.play-keep input', 'inn');
  await pane.page.click('.play-keep button');
  const kept = path.join(src, 'tests', 'inn.test');
  for (const end = Date.now() + kWait; !fs.existsSync(kept) && Date.now() < end;) await sleep(100);
  const file = fs.readFileSync(kept, 'utf8');
  assert.match(file, /^from U Kocoura with olejničku$/m, file);
  assert.match(file, /^expect place U Kocoura$/m, file);
  assert.match(file, /^expect carrying olejničku$/m, file);
  const result = kitTest(src, kept);
  assert.strictEqual(result.status, 0, result.stdout + result.stderr + file);
  assert.deepStrictEqual(pane.errors, []);
});
