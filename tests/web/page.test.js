// The site in headless Chromium, played with the page's own keyboard and mouse: the title
// shows, keys reach the play screen, clicks run a command, a saved story survives a
// reload, and at each of those moments the canvas shows exactly what the native headless
// korvex shot at the same point of the same game (the page's pointer aside). An input
// script given in the address plays too, and its shots come out of the page; and the kit's
// web command makes a site that plays the same way.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {test, before, after} = require('node:test');
const puppeteer = require('puppeteer-core');
const http = require('http');
const zlib = require('zlib');
const {serve} = require('../../webpage/serve');
const {readPng} = require('./png');
const {config, temporaryDir, copyOfGame, run, runNativeKorvex, picture, differences} = require('./support');

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const kPointer = {w: 11, h: 19};

// The moments compared, each as a script for the native run and as the page's input.
const kToMenu = 'key esc\nwait 300\n';
const kFirstRun = [
  {shot: 'title', script: 'wait 3100\n'},
  {shot: 'play', script: 'key space\nwait 1500\n', act: async p => p.key('Space')},
  {shot: 'command', script: 'click 143 123\nwait 300\nclick 93 173\nwait 300\n',
   act: async p => { await p.click(143, 123); await sleep(400); await p.click(93, 173); }},
  {shot: 'saved', script: 'click 346 51\nwait 300\n' + kToMenu + 'key right right space\nwait 300\nkey space\ntype W\nkey backspace backspace\ntype Web\nkey enter\nwait 300\n',
   act: async p => {
     await p.click(346, 51);
     await sleep(400);
     await p.keys(['Escape', 'ArrowRight', 'ArrowRight', 'Space']);
     await sleep(400);
     await p.key('Space');
     await p.type('W');
     await p.keys(['Backspace', 'Backspace']);  // the second beeps: the name is empty
     await p.type('Web');
     await p.key('Enter');
   }},
];
const kSecondRun = [
  kFirstRun[0], kFirstRun[1],
  {shot: 'loaded', script: kToMenu + 'key right space\nwait 300\nkey space\nwait 300\n' + kToMenu + 'key space\nwait 300\n',
   act: async p => {
     await p.keys(['Escape', 'ArrowRight', 'Space']);
     await sleep(400);
     await p.key('Space');
     await sleep(400);
     await p.keys(['Escape', 'Space']);
   }},
];

const scriptOf = steps => steps.map(step => step.script + `shot ${step.shot}.png\n`).join('');

let browser, site, introSite, plainSite, tabsSite, shots, savedGame;

// The game's introduction, if its disk has one (the command file shows it first).
const introOf = dir => fs.readdirSync(dir).find(name => name.toUpperCase() === 'INTRO.PTX');

// The kit's site of a disk, with the page program of the build's site.
function kitWeb(disk) {
  const out = path.join(temporaryDir('kit'), 'site');
  const kit = run(path.join(config.nativeBin, 'morvane-kit'), ['web', disk, out, '--title', 'Kit & game', '--engine', config.site], '.');
  assert.strictEqual(kit.status, 0, kit.stderr);
  return out;
}

before(async () => {
  // What native korvex shows at each moment: two runs in one folder, the second after the
  // first saved its story.
  const game = savedGame = copyOfGame('reference');
  for (const [steps, name] of [[kFirstRun, 'first.txt'], [kSecondRun, 'second.txt']]) {
    const result = runNativeKorvex(game, scriptOf(steps), name);
    assert.notStrictEqual(result.status, null, result.stderr);
  }
  shots = {};
  for (const step of [...kFirstRun, ...kSecondRun]) shots[step.shot] = picture(path.join(game, step.shot + '.png'));
  // The introduction as native tellar2 shows it: the game's own, or a small one of the
  // test's when the game has none.
  const introGame = copyOfGame('intro');
  const introName = introOf(introGame) || 'INTRO.PTX';
  if (!introOf(introGame)) fs.writeFileSync(path.join(introGame, introName), 'Hello from the test\r\n\r\nA second line\r\n');
  fs.writeFileSync(path.join(introGame, 'intro.txt'), 'wait 5000\nshot intro.png\nkey esc\n');
  const tellar = run(path.join(config.nativeBin, 'tellar2'), ['--headless', '--input', 'intro.txt', introName], introGame);
  assert.strictEqual(tellar.status, 0, tellar.stderr);
  shots.intro = picture(path.join(introGame, 'intro.png'));
  for (const name of ['intro.txt', 'intro.png']) fs.unlinkSync(path.join(introGame, name));
  const plainGame = copyOfGame('plain');
  if (introOf(plainGame)) fs.unlinkSync(path.join(plainGame, introOf(plainGame)));

  site = await serve(config.site, 0);
  // The same site at another address: a browser storage of its own.
  tabsSite = await serve(config.site, 0);
  // Sites the kit makes: of a disk with an introduction, and of one without, where an input
  // script plays korvex alone. A page's clock is real: every poll lasts a little longer
  // than the millisecond the test host counts, so the script leaves the title's fades time.
  introSite = await serve(kitWeb(introGame), 0);
  plainSite = await serve(kitWeb(plainGame), 0, {'/tests/shots.txt': 'wait 3500\nkey space\nwait 2000\nshot play.png\n'});
  browser = await puppeteer.launch({
    executablePath: config.chromium,
    headless: true,
    protocolTimeout: 30000,
    userDataDir: temporaryDir('profile'),
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--window-size=1400,1100'],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const served of [site, introSite, plainSite, tabsSite]) if (served) served.server.close();
});

// A page of the site, large enough for the picture at scale 2, and the means to play it.
async function openPage(query = '', from = site) {
  const page = await browser.newPage();
  await page.setViewport({width: 1400, height: 1100, deviceScaleFactor: 1});
  await page.evaluateOnNewDocument(() => (window.morvaneShots = {}));
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  const player = {
    page,
    errors,
    pointer: {x: 320, y: 240},  // the program's pointer starts in the middle
    async load() {
      await page.goto(from.url + 'index.html?seed=' + config.seed + query);
      const box = await (await page.$('#screen')).boundingBox();
      assert.deepStrictEqual([box.width, box.height], [1280, 960], 'the picture at scale 2');
      this.origin = box;
    },
    async reload() {
      await page.reload();
      this.pointer = {x: 320, y: 240};
    },
    async click(x, y) {
      await page.mouse.click(this.origin.x + 2 * x + 1, this.origin.y + 2 * y + 1);
      this.pointer = {x, y};
    },
    async key(name) {
      await page.keyboard.press(name);
      await sleep(150);
    },
    async keys(names) {
      for (const name of names) await this.key(name);
    },
    async type(text) {
      for (const c of text) await this.key(c);
    },
    // The picture as the page shows it, each pixel a 2 x 2 square: one pixel of each
    // square, and whether every square was of one colour.
    async canvas() {
      const shown = readPng(Buffer.from(await (await page.$('#screen')).screenshot({type: 'png'})));
      const picture = {width: 640, height: 480, rgb: new Uint8Array(640 * 480 * 3), crisp: true};
      for (let y = 0; y < 480; ++y) {
        for (let x = 0; x < 640; ++x) {
          const at = (dx, dy) => ((2 * y + dy) * shown.width + 2 * x + dx) * 3;
          for (const [dx, dy] of [[1, 0], [0, 1], [1, 1]])
            for (let c = 0; c < 3; ++c) picture.crisp &&= shown.rgb[at(dx, dy) + c] === shown.rgb[at(0, 0) + c];
          picture.rgb.set(shown.rgb.subarray(at(0, 0), at(0, 0) + 3), (y * 640 + x) * 3);
        }
      }
      return picture;
    },
    // Waits until the canvas shows the native shot, but for the pointer's rectangle.
    async shows(name, timeoutMs = 15000) {
      const allowed = {...this.pointer, ...kPointer};
      let last = {outside: -1};
      for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(100)) {
        const canvas = await this.canvas();
        last = differences(canvas, shots[name], allowed);
        if (last.outside === 0) {
          assert.ok(canvas.crisp, 'every pixel shows as a square of one colour');
          return last;
        }
      }
      const file = path.join(temporaryDir('failed', true), name + '.png');
      fs.writeFileSync(file, await (await page.$('#screen')).screenshot({type: 'png'}));
      assert.fail(`the canvas never showed the native "${name}" (${last.outside} pixels differ; it showed ${file})`);
    },
  };
  return player;
}

// The introduction in tellar2 as native tellar2 shows it; Escape ends the presenter after
// the page, and korvex starts.
async function passIntroduction(player) {
  await player.shows('intro');
  await player.key('Escape');
}

async function playSteps(player, steps) {
  for (const step of steps) {
    if (step.act) await step.act(player);
    await player.shows(step.shot);
  }
}

test('the page plays the game as the native host does and keeps a saved story', async () => {
  const player = await openPage();
  await player.load();
  // The speaker's tones as the page's Web Audio side gets them: [hz, at, level].
  await player.page.evaluate(() => {
    const tone = Module.morvaneSpeaker.tone;
    window.tones = [];
    Module.morvaneSpeaker.tone = (...args) => (window.tones.push(args), tone(...args));
  });
  assert.strictEqual(await player.page.$eval('#title', e => e.textContent), await player.page.title());
  const syncsBefore = await player.page.evaluate(() => Module.morvaneSyncs);
  const introFirst = introOf(config.game);
  if (introFirst) await passIntroduction(player);
  await playSteps(player, kFirstRun);
  // The pointer is drawn where the mouse is.
  const played = differences(await player.canvas(), shots.saved, {...player.pointer, ...kPointer});
  assert.ok(played.inside > 20, `the pointer shows (${played.inside} pixels)`);

  const tones = await player.page.evaluate(() => window.tones);
  assert.ok(tones.some(([hz, , level]) => hz > 0 && level > 0), 'the beep sounds: ' + JSON.stringify(tones));
  assert.strictEqual(tones[tones.length - 1][0], 0, 'and stops');

  await player.page.waitForFunction(n => Module.morvaneSyncs > n, {timeout: 10000}, syncsBefore);
  const story = await player.page.evaluate(() => Array.from(FS.readFile(Module.morvaneGameDir + '/story.001')));
  await player.reload();
  if (introFirst) await passIntroduction(player);
  await playSteps(player, kSecondRun);
  const reloaded = await player.page.evaluate(() => Array.from(FS.readFile(Module.morvaneGameDir + '/story.001')));
  assert.deepStrictEqual(reloaded, story);
  assert.ok(differences(shots.loaded, shots.play).outside > 0, 'the story loaded is not the new game');
  assert.deepStrictEqual(player.errors, []);
  await player.page.close();
});

test('an input script in the address plays and hands over its shots', async () => {
  const player = await openPage('&input=tests/shots.txt&mute=1', plainSite);
  await player.load();
  await player.page.waitForFunction(() => window.morvaneShots['play.png'], {timeout: 20000});
  const shot = await player.page.evaluate(() => Array.from(window.morvaneShots['play.png']));
  // The board's corner cursor blinks with the clock, which the shot's moment does not fix.
  const cursorCell = {x: 70, y: 100, w: 47, h: 47};
  assert.strictEqual(differences(readPng(Buffer.from(shot)), shots.play, cursorCell).outside, 0);
  // ?mute=1 started it silent; the button goes through the host's sound switch and back.
  const muteButton = () => player.page.$eval('#mute', e => [e.textContent, e.getAttribute('aria-pressed')]);
  assert.deepStrictEqual(await muteButton(), ['Sound on', 'true']);
  await player.page.click('#mute');
  await player.page.waitForFunction(() => document.getElementById('mute').textContent === 'Sound off', {timeout: 5000});
  assert.deepStrictEqual(await muteButton(), ['Sound off', 'false']);
  await player.page.close();
});

test('the kit makes a site of a disk that plays its introduction in tellar2, then korvex', async () => {
  const player = await openPage('', introSite);
  await player.load();
  assert.strictEqual(await player.page.title(), 'Kit & game');
  await passIntroduction(player);
  await playSteps(player, kFirstRun.slice(0, 2));
  await player.page.close();
});

// The stories of a page's game folder as the browser stores them, by file name.
async function storedStories(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('morvane-files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const request = open.result.transaction('files').objectStore('files').getAllKeys();
      request.onsuccess = () => resolve(request.result.map(key => key.replace(/^.*\//, '')).filter(n => /^story/i.test(n)).sort());
    };
  }));
}

test('two tabs of one game save side by side and each sees the story the other saved', async () => {
  const [first, second] = [await openPage('', tabsSite), await openPage('', tabsSite)];
  // A tab behind another takes no screenshots: each is brought to the front to be played.
  const front = async player => (await player.page.bringToFront(), player);
  for (const player of [first, second]) {
    await (await front(player)).load();
    if (introOf(config.game)) await passIntroduction(player);
    await playSteps(player, kFirstRun.slice(0, 1));  // the title, which goes on after its hold
  }
  for (const player of [first, second]) await playSteps(await front(player), kFirstRun.slice(1, 2));
  await playSteps(await front(first), kFirstRun.slice(2));  // story 1
  await front(second);
  const syncs = await second.page.evaluate(() => Module.morvaneSyncs);
  await second.keys(['Escape', 'ArrowRight', 'ArrowRight', 'Space']);
  await sleep(400);
  await second.keys(['ArrowDown', 'Space']);  // story 2
  await second.type('Two');
  await second.key('Enter');
  await second.page.waitForFunction(n => Module.morvaneSyncs > n, {timeout: 10000}, syncs);
  assert.deepStrictEqual(await storedStories(second.page), ['story.001', 'story.002']);
  // Each tab's folder holds both stories and the list of their names, byte for byte alike.
  const folder = page => page.evaluate(() => ['story.001', 'story.002', 'stories.dir'].map(name => {
    const path = Module.morvaneGameDir + '/' + name;
    return FS.analyzePath(path).exists ? Array.from(FS.readFile(path)).join() : null;
  }));
  await first.page.waitForFunction(() => FS.analyzePath(Module.morvaneGameDir + '/story.002').exists, {timeout: 5000});
  const [inFirst, inSecond] = [await folder(first.page), await folder(second.page)];
  assert.ok(inFirst.every(bytes => bytes), 'the first tab has every file');
  assert.deepStrictEqual(inSecond, inFirst);
  for (const player of [first, second]) {
    assert.deepStrictEqual(player.errors, []);
    await player.page.close();
  }
});

// The page before this one kept its folder in emscripten's IDBFS: a database named after
// the folder ("/saved-" for a site's root), records of {timestamp, mode, contents} under
// full paths in the store FILE_DATA, the folder itself and the disk's files among them.
test('the stories the earlier page kept are taken over on the first start and load', async () => {
  const served = await serve(config.site, 0, {'/blank.html': '<!doctype html><title>blank</title>'});
  const player = await openPage('', served);
  const diskFile = fs.readdirSync(config.game).find(name => !name.startsWith('.'));
  const files = ['story.001', 'stories.dir', diskFile].map(name => ({name, bytes: [...fs.readFileSync(path.join(savedGame, name))]}));
  await player.page.goto(served.url + 'blank.html');
  await player.page.evaluate(files => new Promise((resolve, reject) => {
    const request = indexedDB.open('/saved-', 21);
    request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction('FILE_DATA', 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      store.put({timestamp: new Date(), mode: 0o40777}, '/saved-');
      for (const file of files)
        store.put({timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(file.bytes)}, '/saved-/' + file.name);
      transaction.oncomplete = () => (request.result.close(), resolve());
    };
  }), files);
  await player.load();
  if (introOf(config.game)) await passIntroduction(player);
  await playSteps(player, kSecondRun);  // the Load screen lists the story, and it loads
  // The new store holds the player's files, not the disk's; the old database is gone.
  const stored = await player.page.evaluate(() => new Promise(resolve => {
    indexedDB.open('morvane-files').onsuccess = event => {
      event.target.result.transaction('files').objectStore('files').getAllKeys().onsuccess = keys => resolve(keys.target.result);
    };
  }));
  assert.deepStrictEqual(stored.sort(), ['/saved-/stories.dir', '/saved-/story.001']);
  assert.ok(!(await player.page.evaluate(() => indexedDB.databases())).some(db => db.name === '/saved-'), 'the old database is deleted');
  assert.deepStrictEqual(player.errors, []);
  await player.page.close();
  served.server.close();
});

// A browser without IndexedDB, and one that refuses to open it (private modes, storage
// turned off): the game plays all the same, and the page says its stories are not kept.
const kNoStorage = [
  {name: 'missing', setup: () => Object.defineProperty(window, 'indexedDB', {value: undefined})},
  {name: 'refused', setup: () => {
    IDBFactory.prototype.open = function() {
      const request = {error: new DOMException('The user denied permission to access the database.', 'UnknownError')};
      setTimeout(() => request.onerror && request.onerror(new Event('error')), 0);
      return request;
    };
  }},
];
for (const storage of kNoStorage) {
  test(`with the browser storage ${storage.name} the game plays and the page says stories are not kept`, async () => {
    const player = await openPage('', plainSite);
    await player.page.evaluateOnNewDocument(storage.setup);
    await player.load();
    await playSteps(player, kFirstRun.slice(0, 2));
    const notice = await player.page.$eval('#notice', e => (e.hidden ? '' : e.textContent));
    assert.match(notice, /last only until this page is closed/);
    assert.strictEqual(await player.page.evaluate(() => Module.morvanePersistent), false);
    assert.deepStrictEqual(player.errors, []);
    await player.page.close();
  });
}

// The program's wasm cut off halfway, missing from the site, and the page opened as a file:
// each ends in a sentence that says what to do, not in a "Loading…" that stays.
const kWasm = fs.readFileSync(path.join(config.site, 'morvane.wasm'));
const kBrokenLoads = [
  {name: 'an interrupted wasm download', words: /did not arrive whole.*reload the page/,
   wasm: (request, response) => {
     response.writeHead(200, {'Content-Type': 'application/wasm', 'Content-Length': kWasm.length});
     response.write(kWasm.subarray(0, 4096), () => response.destroy());
   }},
  {name: 'a missing wasm', words: /did not arrive whole.*reload the page/,
   wasm: (request, response) => (response.writeHead(404), response.end('not found'))},
  {name: 'a page opened as a file', words: /has to come from a web server.*http/},
];
for (const broken of kBrokenLoads) {
  test(`${broken.name} ends in a plain sentence`, async () => {
    const served = broken.wasm ? await serve(config.site, 0, {'/morvane.wasm': broken.wasm}) : null;
    const page = await browser.newPage();
    try {
      await page.goto(served ? served.url + 'index.html' : 'file://' + path.join(config.site, 'index.html'));
      await page.waitForFunction(words => new RegExp(words).test(document.getElementById('status').textContent),
                                 {timeout: 15000}, broken.words.source);
      assert.doesNotMatch(await page.$eval('#status', e => e.textContent), /abort|wasm|RuntimeError/i);
    } finally {
      await page.close();
      if (served) served.server.close();
    }
  });
}

// The page hidden and shown again, as the browser tells it.
async function setHidden(page, hidden) {
  await page.evaluate(value => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => value});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (value ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('the sound device rests after a key that plays no tone, and a hidden page sleeps and wakes as it was', async () => {
  const player = await openPage('', plainSite);
  await player.load();
  await playSteps(player, kFirstRun.slice(0, 2));  // the key that ends the title starts the sound device
  assert.notStrictEqual(await player.page.evaluate(() => Module.morvaneSpeaker.state()), 'none');
  await player.page.waitForFunction(() => Module.morvaneSpeaker.state() === 'suspended', {timeout: 10000});

  await setHidden(player.page, true);
  await sleep(300);
  const sleeps = await player.page.evaluate(() => Module.morvaneSleeps);
  await sleep(1500);
  assert.ok((await player.page.evaluate(() => Module.morvaneSleeps)) - sleeps <= 1, 'no pauses while hidden');
  await setHidden(player.page, false);
  await player.shows('play');
  await playSteps(player, kFirstRun.slice(2, 3));  // and it plays on
  assert.deepStrictEqual(player.errors, []);
  await player.page.close();
});

test('fit scaling fills a 1920 x 969 window with sharp pixels and is remembered', async () => {
  const page = await browser.newPage();
  await page.setViewport({width: 1920, height: 969, deviceScaleFactor: 1});
  await page.goto(plainSite.url + 'index.html?seed=' + config.seed + '&mute=1');
  const box = async () => (await page.$('#screen')).boundingBox();
  assert.deepStrictEqual([(await box()).width, (await box()).height], [640, 480], 'whole steps first');
  await page.click('#scaling');
  await page.reload();  // and the choice stays
  await page.waitForFunction(() => document.getElementById('scaling').textContent === 'Size: fit');
  const fitted = await box();
  assert.ok(fitted.width > 640 && fitted.height > 480, `fit is larger than 640 x 480 (${fitted.width} x ${fitted.height})`);
  assert.strictEqual(fitted.width * 3, fitted.height * 4, 'and keeps 4:3');
  // On the title, after its fade: every pixel on the screen is one of the picture's colours
  // (a smoothed picture mixes neighbours), and each picture pixel shows as a block.
  await sleep(5000);
  const colours = new Set(await page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return [...seen];
  }));
  const shown = readPng(Buffer.from(await (await page.$('#screen')).screenshot({type: 'png'})));
  let mixed = 0, changes = 0;
  const middle = Math.floor(shown.height / 2);
  for (let y = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x) {
      const i = (y * shown.width + x) * 3;
      if (!colours.has((shown.rgb[i] << 16) | (shown.rgb[i + 1] << 8) | shown.rgb[i + 2])) ++mixed;
      const changed = x > 0 && [0, 1, 2].some(c => shown.rgb[i + c] !== shown.rgb[i - 3 + c]);
      if (y === middle && changed) ++changes;
    }
  }
  assert.strictEqual(mixed, 0, 'pixels of colours the picture does not have');
  assert.ok(changes < 640, `a row changes colour at most once a picture pixel (${changes})`);
  await page.close();
});

// The site ./web builds and the one the kit writes hold each file's gzip and brotli forms,
// and the server hands a browser the form it accepts, as the same file.
function fetchRaw(url, acceptEncoding) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers: acceptEncoding ? {'Accept-Encoding': acceptEncoding} : {}}, response => {
      const parts = [];
      response.on('data', part => parts.push(part));
      response.on('end', () => resolve({headers: response.headers, body: Buffer.concat(parts)}));
    }).on('error', reject);
  });
}

test('the sites hold gzip and brotli forms, served by what the browser accepts', async () => {
  const kSiteFiles = ['index.html', 'page.js', 'page.css', 'morvane.js', 'morvane.wasm', 'game.tar', 'favicon.png'];
  for (const dir of [config.site, kitWeb(config.game)]) {
    for (const name of kSiteFiles) {
      const bytes = fs.readFileSync(path.join(dir, name));
      assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(dir, name + '.gz'))).equals(bytes), `${dir}: ${name}.gz`);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(dir, name + '.br'))).equals(bytes), `${dir}: ${name}.br`);
    }
  }
  const wasm = fs.readFileSync(path.join(config.site, 'morvane.wasm'));
  const kAccepts = [
    {accept: 'gzip, deflate, br', encoding: 'br', unpack: zlib.brotliDecompressSync},
    {accept: 'gzip;q=1.0, br;q=0', encoding: 'gzip', unpack: zlib.gunzipSync},
    {accept: '', encoding: undefined, unpack: body => body},
    {accept: 'identity', encoding: undefined, unpack: body => body},
  ];
  for (const {accept, encoding, unpack} of kAccepts) {
    const {headers, body} = await fetchRaw(site.url + 'morvane.wasm', accept);
    assert.strictEqual(headers['content-encoding'], encoding, `Accept-Encoding: ${accept}`);
    assert.strictEqual(headers['content-type'], 'application/wasm');
    assert.strictEqual(headers.vary, 'Accept-Encoding');
    assert.ok(unpack(body).equals(wasm), `the wasm itself for "${accept}"`);
  }
  // The page links its icon, which is served as a picture.
  const page = await browser.newPage();
  await page.goto(site.url + 'index.html?mute=1');
  const icon = await page.$eval('link[rel=icon]', link => link.href);
  assert.strictEqual((await fetchRaw(icon, 'br')).headers['content-type'], 'image/png');
  await page.close();
});
