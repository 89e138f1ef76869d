// The site in headless Chromium, played with the page's own keyboard and mouse: the title
// shows, keys reach the play screen, clicks run a command, a saved story survives a
// reload, and at each of those moments the canvas shows exactly what the native headless
// korvex shot at the same point of the same game (the page's pointer aside). An input
// script given in the address plays too, and its shots come out of the page; the kit's
// web command makes a site that plays the same way; fit scaling keeps pixels sharp; the
// sites' files come compressed.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const http = require('http');
const zlib = require('zlib');
const {readPng} = require('./png');
const {config, differences} = require('./support');
const b = require('./browser');
const {sleep, kPointer, kFirstRun, kSecondRun, introOf, kitWeb, openPage, passIntroduction, playSteps} = b;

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
  const played = differences(await player.canvas(), b.shots.saved, {...player.pointer, ...kPointer});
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
  assert.ok(differences(b.shots.loaded, b.shots.play).outside > 0, 'the story loaded is not the new game');
  assert.deepStrictEqual(player.errors, []);
  await player.page.close();
});

test('an input script in the address plays and hands over its shots', async () => {
  const player = await openPage('&input=tests/shots.txt&mute=1', b.plainSite);
  await player.load();
  await player.page.waitForFunction(() => window.morvaneShots['play.png'], {timeout: 20000});
  const shot = await player.page.evaluate(() => Array.from(window.morvaneShots['play.png']));
  // The board's corner cursor blinks with the clock, which the shot's moment does not fix.
  const cursorCell = {x: 70, y: 100, w: 47, h: 47};
  assert.strictEqual(differences(readPng(Buffer.from(shot)), b.shots.play, cursorCell).outside, 0);
  // ?mute=1 started it silent; the button goes through the host's sound switch and back.
  const muteButton = () => player.page.$eval('#mute', e => [e.textContent, e.getAttribute('aria-pressed')]);
  assert.deepStrictEqual(await muteButton(), ['Sound on', 'true']);
  await player.page.click('#mute');
  await player.page.waitForFunction(() => document.getElementById('mute').textContent === 'Sound off', {timeout: 5000});
  assert.deepStrictEqual(await muteButton(), ['Sound off', 'false']);
  await player.page.close();
});

test('the kit makes a site of a disk that plays its introduction in tellar2, then korvex', async () => {
  const player = await openPage('', b.introSite);
  await player.load();
  assert.strictEqual(await player.page.title(), 'Kit & game');
  await passIntroduction(player);
  await playSteps(player, kFirstRun.slice(0, 2));
  await player.page.close();
});

test('fit scaling fills a 1920 x 969 window with sharp pixels and is remembered', async () => {
  const page = await b.browser.newPage();
  await page.setViewport({width: 1920, height: 969, deviceScaleFactor: 1});
  await page.goto(b.plainSite.url + 'index.html?seed=' + config.seed + '&mute=1');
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
    // The page's loading bar learns the sizes of what it loads from the page itself.
    const sizes = fs.readFileSync(path.join(dir, 'index.html'), 'utf8').match(/name="morvane-sizes" content="([^"]*)"/)[1];
    assert.strictEqual(sizes, ['morvane.wasm', 'game.tar'].map(name => `${name} ${fs.statSync(path.join(dir, name)).size}`).join(' '));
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
    const {headers, body} = await fetchRaw(b.site.url + 'morvane.wasm', accept);
    assert.strictEqual(headers['content-encoding'], encoding, `Accept-Encoding: ${accept}`);
    assert.strictEqual(headers['content-type'], 'application/wasm');
    assert.strictEqual(headers.vary, 'Accept-Encoding');
    assert.ok(unpack(body).equals(wasm), `the wasm itself for "${accept}"`);
  }
  // The page links its icon, which is served as a picture.
  const page = await b.browser.newPage();
  await page.goto(b.site.url + 'index.html?mute=1');
  const icon = await page.$eval('link[rel=icon]', link => link.href);
  assert.strictEqual((await fetchRaw(icon, 'br')).headers['content-type'], 'image/png');
  await page.close();
});
