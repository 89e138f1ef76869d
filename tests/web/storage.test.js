// The page's stories and its failures in headless Chromium: two tabs save side by side,
// the stories of the earlier page's storage come over, a browser without storage plays
// and says so, a broken or missing program ends in a plain sentence, and a hidden page
// sleeps and wakes as it was.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const {serve} = require('../../webpage/serve');
const {config} = require('./support');
const b = require('./browser');
const {sleep, kFirstRun, kSecondRun, introOf, openPage, passIntroduction, playSteps} = b;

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
  const [first, second] = [await openPage('', b.tabsSite), await openPage('', b.tabsSite)];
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
  const files = ['story.001', 'stories.dir', diskFile].map(name => ({name, bytes: [...fs.readFileSync(path.join(b.savedGame, name))]}));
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
    const player = await openPage('', b.plainSite);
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
    const page = await b.browser.newPage();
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
  const player = await openPage('', b.plainSite);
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
