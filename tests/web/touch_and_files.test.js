// The page on a phone and the stories a player keeps, in headless Chromium: played by
// taps only at 390 x 844 (the system keyboard for the story's name), the game shows what
// native korvex shows and saves the same story, which the page hands out as the native
// file; such a file loads in a fresh browser profile and plays on, and a file that is no
// story is refused in words; the layout keeps the picture as large as fits and every
// button on the screen, upright and sideways; and leaving asks only while a change is not
// saved.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {test, before, after} = require('node:test');
const puppeteer = require('puppeteer-core');
const {serve} = require('../../webpage/serve');
const {readPng} = require('./png');
const {config, temporaryDir, copyOfGame, run, runNativeKorvex, picture} = require('./support');

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const kPointer = {w: 11, h: 19};
const kPhone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const kDesktop = {width: 1400, height: 1100, deviceScaleFactor: 1};

// Native korvex's moments, two runs in one folder: the first saves story 1 after a command
// and a step, the second loads it and gives the command again. A shot follows each click.
const kNativeRuns = [
  'wait 3100\nshot title.png\nkey space\nwait 1500\nshot play.png\nclick 143 123\nwait 300\nshot verb.png\n' +
      'click 93 173\nwait 300\nshot command.png\nclick 346 51\nwait 300\nshot moved.png\nkey esc\nwait 300\n' +
      'shot menu.png\nkey space\nwait 300\nshot back.png\nkey esc\nwait 300\nshot menu2.png\n' +
      'key right right space\nwait 300\nshot save.png\nkey space\nwait 300\nshot naming.png\ntype Web\nkey enter\n' +
      'wait 300\nshot saved.png\n',
  'wait 3100\nkey space\nwait 1500\nkey esc\nwait 300\nkey right space\nwait 300\nkey space\nwait 300\n' +
      'key esc\nwait 300\nkey space\nwait 300\nshot loaded.png\nclick 143 123\nwait 300\nshot verb2.png\n' +
      'click 93 173\nwait 300\nshot onward.png\n',
];

const introOf = dir => fs.readdirSync(dir).find(name => name.toUpperCase() === 'INTRO.PTX');
let browser, site, shots, nativeStory, nativeDirectory;

before(async () => {
  const game = copyOfGame('touch-reference');
  kNativeRuns.forEach((script, i) => {
    const result = runNativeKorvex(game, script, `run${i}.txt`);
    assert.notStrictEqual(result.status, null, result.stderr);
    if (i === 0) {
      nativeStory = fs.readFileSync(path.join(game, 'story.001'));
      nativeDirectory = fs.readFileSync(path.join(game, 'stories.dir'));
    }
  });
  shots = {};
  for (const name of fs.readdirSync(game).filter(n => n.endsWith('.png'))) shots[name.slice(0, -4)] = picture(path.join(game, name));
  const intro = introOf(game);
  if (intro) {
    fs.writeFileSync(path.join(game, 'intro.txt'), 'wait 5000\nshot intro.png\nkey space\nwait 5000\nshot intro2.png\nkey esc\n');
    const tellar = run(path.join(config.nativeBin, 'tellar2'), ['--headless', '--input', 'intro.txt', intro], game);
    assert.strictEqual(tellar.status, 0, tellar.stderr);
    shots.intro = picture(path.join(game, 'intro.png'));
    shots.intro2 = picture(path.join(game, 'intro2.png'));
  }
  site = await serve(config.site, 0);
  browser = await puppeteer.launch({
    executablePath: config.chromium,
    headless: true,
    protocolTimeout: 30000,
    userDataDir: temporaryDir('touch-profile'),
    args: ['--no-sandbox', '--window-size=1400,1100'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
});

// A page of the game in a browser profile (a context of its own is a fresh one).
async function openGame(context, viewport) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const player = {page, errors: [], pointer: {x: 320, y: 240}, input: await page.createCDPSession()};
  page.on('pageerror', error => player.errors.push(error.message));
  await page.goto(site.url + 'index.html?seed=' + config.seed + '&mute=1');
  await page.waitForFunction(() => typeof FS === 'object' && FS.analyzePath(Module.morvaneGameDir).exists);
  return player;
}

// The program's picture as the canvas holds it, whatever its size on the page.
async function canvasPicture(page) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  return readPng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The board cell the cursor stands on in each native moment.
const kCursorCells = {play: [1, 1], verb: [2, 1], command: [1, 2], moved: [1, 2], menu: [3, 3], back: [1, 1],
                      menu2: [3, 3], saved: [1, 1], loaded: [1, 1], verb2: [2, 1], onward: [1, 2]};

// The pixels at which the canvas differs from a native shot, but for the pointer's
// rectangle (a pixel wider each way: a finger's point on a picture shown smaller than
// 640 x 480 lands within a pixel of the one aimed at) and the board cursor's marks, which
// pulse through the greys as time passes (a shot holds one moment of it); and the box
// around them.
function unlike(canvas, name, ...pointers) {
  const shot = shots[name];
  const inside = (x, y, box) => box && x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
  const pointerBoxes = pointers.map(p => ({x: p.x - 1, y: p.y - 1, w: kPointer.w + 2, h: kPointer.h + 2}));
  const cell = kCursorCells[name];
  const cursorBox = cell && {x: 70 + 50 * (cell[0] - 1), y: 100 + 50 * (cell[1] - 1), w: 47, h: 47};
  const grey = (rgb, i) => rgb[i] === rgb[i + 1] && rgb[i] === rgb[i + 2];
  const found = {count: 0, box: {left: 640, top: 480, right: -1, bottom: -1}};
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      const i = (y * 640 + x) * 3;
      if (canvas.rgb[i] === shot.rgb[i] && canvas.rgb[i + 1] === shot.rgb[i + 1] && canvas.rgb[i + 2] === shot.rgb[i + 2]) continue;
      if (pointerBoxes.some(box => inside(x, y, box)) || (inside(x, y, cursorBox) && grey(canvas.rgb, i) && grey(shot.rgb, i))) continue;
      ++found.count;
      const box = found.box;
      Object.assign(box, {left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x),
                          bottom: Math.max(box.bottom, y)});
    }
  }
  return found;
}

// Waits until the canvas shows the native shot.
async function shows(player, name, timeoutMs = 15000) {
  let last = null;
  for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(100)) {
    last = unlike(await canvasPicture(player.page), name, player.pointer);
    if (last.count === 0) return;
  }
  const file = path.join(temporaryDir('touch-failed', true), name + '.png');
  fs.writeFileSync(file, await player.page.screenshot({type: 'png'}));
  assert.fail(`the canvas never showed the native "${name}" (${last.count} pixels differ within ` +
              `${JSON.stringify(last.box)}; the page: ${file})`);
}

// A click or a tap on the picture, made again while the game shows no sign of it. The
// browser's timers can stretch a waiting loop's pass beyond the time the host keeps a press
// for the loop's next poll, and a press made right after a poll is then gone; a press the
// game missed leaves the picture it had (the pointer aside, where it was and where it went),
// one it took never shows that picture again.
async function step(player, act, from, to) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const was = player.pointer;
    await act();
    for (const end = Date.now() + 2000; Date.now() < end; await sleep(100)) {
      const canvas = await canvasPicture(player.page);
      if (unlike(canvas, to, player.pointer).count === 0) return;
      if (unlike(canvas, from, player.pointer, was).count !== 0) return shows(player, to);
    }
  }
  return shows(player, to);
}

// ---- fingers on the picture ----

// Where picture pixel (x, y) is on the page.
async function onPage(player, x, y) {
  const box = await player.page.$eval('#screen', e => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return {x: box.left + ((x + 0.5) * box.width) / 640, y: box.top + ((y + 0.5) * box.height) / 480};
}
async function fingers(player, type, points) {
  await player.input.send('Input.dispatchTouchEvent', {type, touchPoints: points.map((p, id) => ({...p, id}))});
}
async function tap(player, x, y) {
  const at = await onPage(player, x, y);
  await fingers(player, 'touchStart', [at]);
  await fingers(player, 'touchEnd', []);
  player.pointer = {x, y};
}
async function longPress(player, x, y) {
  const at = await onPage(player, x, y);
  await fingers(player, 'touchStart', [at]);
  await sleep(700);
  await fingers(player, 'touchEnd', []);
  player.pointer = {x, y};
}
async function twoFingerTap(player, x, y) {
  const [a, b] = [await onPage(player, x, y), await onPage(player, x + 40, y)];
  await fingers(player, 'touchStart', [a]);
  await fingers(player, 'touchStart', [a, b]);
  await fingers(player, 'touchEnd', []);
  player.pointer = {x, y};
}

// Keys of the page's keyboard, a moment apart, and a moment for the last.
async function keys(page, ...names) {
  for (const name of names) await page.keyboard.press(name), await sleep(150);
  await sleep(300);
}

// A click of the mouse on picture pixel (x, y).
async function click(player, x, y) {
  const at = await onPage(player, x, y);
  await player.page.mouse.click(at.x, at.y);
  player.pointer = {x, y};
}

// The system keyboard: characters come as text put into the focused field, without a key
// of their own, and its Backspace deletes in the field.
async function softKeyboard(player, text) {
  for (const c of text) {
    if (c === '\b') await player.page.evaluate(() => document.execCommand('delete'));
    else await player.page.keyboard.sendCharacter(c);
    await sleep(150);
  }
}

// The file the page offers as a download, once it is whole.
async function downloaded(dir, name) {
  const file = path.join(dir, name);
  for (const end = Date.now() + 10000; Date.now() < end; await sleep(100)) if (fs.existsSync(file)) return fs.readFileSync(file);
  assert.fail(`no download ${name} (the folder holds ${fs.readdirSync(dir)})`);
}

test('taps alone play from the introduction to a saved story at 390 x 844, and it goes out as the native file', async () => {
  const context = await browser.createBrowserContext();
  const player = await openGame(context, kPhone);
  const {page} = player;
  assert.ok(await page.evaluate(() => document.documentElement.classList.contains('touch')), 'the page is in touch mode');
  assert.match(await page.$eval('footer', e => e.textContent), /a tap picks.*long press.*two fingers/);
  if (shots.intro) {
    await shows(player, 'intro');
    await tap(player, 320, 240);  // the next page
    await shows(player, 'intro2');
    await page.tap('#key-escape');  // and the introduction ends after it
  }
  await shows(player, 'title');
  await tap(player, 320, 240);
  await shows(player, 'play');
  await step(player, () => tap(player, 143, 123), 'play', 'verb');
  await step(player, () => tap(player, 93, 173), 'verb', 'command');
  await step(player, () => tap(player, 346, 51), 'command', 'moved');
  await step(player, () => longPress(player, 500, 400), 'moved', 'menu');
  await step(player, () => tap(player, 193, 223), 'menu', 'back');  // back to the game
  await step(player, () => twoFingerTap(player, 500, 400), 'back', 'menu2');
  await step(player, () => tap(player, 293, 223), 'menu2', 'save');
  await step(player, () => tap(player, 170, 123), 'save', 'naming');  // slot 1
  await page.tap('#key-typing');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'typing', 'the system keyboard is up');
  await softKeyboard(player, 'Wx\beb');
  await page.tap('#key-enter');
  await shows(player, 'saved');
  const folder = name => page.evaluate(n => Array.from(FS.readFile(Module.morvaneGameDir + '/' + n)), name);
  assert.deepStrictEqual(Buffer.from(await folder('story.001')), nativeStory, 'the story native korvex saved');
  assert.deepStrictEqual(Buffer.from(await folder('stories.dir')), nativeDirectory);

  // The Stories dialog hands story 1 out as the file korvex wrote.
  const downloads = temporaryDir('touch-downloads');
  await context.setDownloadBehavior({policy: 'allow', downloadPath: downloads});
  await page.tap('#stories-button');
  assert.match(await page.$eval('#story-slots', e => e.textContent), /1: Web.*2: empty/);
  await page.tap('#story-export-1');
  assert.deepStrictEqual(await downloaded(downloads, 'story.001'), nativeStory);
  assert.deepStrictEqual(player.errors, []);
  await context.close();
});

test('upright and sideways the picture is as large as fits and every button is on the screen', async () => {
  const context = await browser.createBrowserContext();
  const player = await openGame(context, kPhone);
  for (const viewport of [kPhone, {...kPhone, width: kPhone.height, height: kPhone.width}]) {
    await player.page.setViewport(viewport);
    await sleep(300);
    const layout = await player.page.evaluate(() => {
      const box = e => e.getBoundingClientRect();
      return {
        stage: box(document.getElementById('stage')).toJSON(),
        canvas: box(document.getElementById('screen')).toJSON(),
        buttons: [...document.querySelectorAll('header button, #touchbar button')].map(e => ({id: e.id, ...box(e).toJSON()})),
        scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
      };
    });
    const size = `${viewport.width} x ${viewport.height}`;
    const {stage, canvas} = layout;
    const largest = Math.min(stage.width, (stage.height * 4) / 3);
    assert.ok(canvas.width > largest - 2 && canvas.width <= largest + 0.01, `${size}: a picture ${canvas.width} wide in ${largest}`);
    assert.ok(canvas.width >= (viewport.width < viewport.height ? 380 : 500), `${size}: the picture fills the screen`);
    assert.ok(!layout.scrolls, `${size}: the page fits without scrolling`);
    assert.strictEqual(layout.buttons.length, 7);
    for (const b of layout.buttons) {
      assert.ok(b.left >= 0 && b.top >= 0 && b.right <= viewport.width && b.bottom <= viewport.height, `${size}: ${b.id} on the screen`);
      const overlaps = b.left < canvas.right && b.right > canvas.left && b.top < canvas.bottom && b.bottom > canvas.top;
      assert.ok(!overlaps, `${size}: ${b.id} is beside the picture`);
    }
  }
  await context.close();
});

test('a story file loads in a fresh profile and plays on; a file that is no story is refused in words', async () => {
  const context = await browser.createBrowserContext();
  const player = await openGame(context, kDesktop);
  const {page} = player;
  const files = temporaryDir('touch-files');
  const write = (name, bytes) => (fs.writeFileSync(path.join(files, name), bytes), path.join(files, name));
  const damaged = Buffer.from(nativeStory);
  damaged[30] ^= 1;  // a map byte: the check value no longer matches
  const refused = [
    {file: write('notes.txt', 'not a story\n'), words: /“notes.txt” is not a saved story of this game: a story file has 1124 bytes/},
    {file: write('story.002', damaged), words: /“story.002” is not a saved story of this game, or it is damaged/},
  ];
  await page.click('#stories-button');
  const load = async file => {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#story-import')]);
    await chooser.accept([file]);
    await sleep(300);
    return page.$eval('#story-message', e => e.textContent);
  };
  for (const {file, words} of refused) assert.match(await load(file), words);
  assert.match(await page.$eval('#story-slots', e => e.textContent), /1: empty.*5: empty/);
  assert.match(await load(write('story.001', nativeStory)), /in slot 1 now/);
  assert.match(await page.$eval('#story-slots', e => e.textContent), /1: \(no name\).*2: empty/);
  // Its slot taken, a file goes where the player says.
  assert.strictEqual(await load(path.join(files, 'story.001')), '');
  assert.match(await page.$eval('#story-choice-text', e => e.textContent), /Into which slot does “story.001” go/);
  await page.click('#story-into-3');
  assert.match(await page.$eval('#story-message', e => e.textContent), /in slot 3 now/);
  assert.deepStrictEqual(Buffer.from(await page.evaluate(() => Array.from(FS.readFile(Module.morvaneGameDir + '/story.003')))),
                         nativeStory);
  await page.click('#story-close');
  // The mouse went over the page's buttons; it comes back to the picture's middle.
  const middle = await onPage(player, 320, 240);
  await page.mouse.move(middle.x, middle.y);

  if (shots.intro) {
    await shows(player, 'intro');  // a key pressed before the program reads keys is lost
    await keys(page, 'Escape');
  }
  await shows(player, 'title');
  await keys(page, 'Space');
  await shows(player, 'play');
  await keys(page, 'Escape', 'ArrowRight', 'Space');  // Load
  await keys(page, 'Space');  // story 1
  await keys(page, 'Escape', 'Space');
  await shows(player, 'loaded');
  await step(player, () => click(player, 143, 123), 'loaded', 'verb2');
  await step(player, () => click(player, 93, 173), 'verb2', 'onward');
  assert.deepStrictEqual(player.errors, []);
  await context.close();
});

// Leaving as the browser leaves a page: true when it asked first (the page then stays).
async function leavingAsks(page) {
  const asked = new Promise(resolve => {
    page.once('dialog', dialog => (resolve(dialog.type() === 'beforeunload'), dialog.dismiss()));
    page.once('close', () => resolve(false));
  });
  await page.close({runBeforeUnload: true});
  return asked;
}
// The same question without leaving: whether the page would ask.
const wouldAsk = page => page.evaluate(() => {
  const event = new Event('beforeunload', {cancelable: true});
  window.dispatchEvent(event);
  return event.defaultPrevented;
});

test('leaving asks after a step that no save keeps, not on the title, not after a command that changed nothing, not after a save', async () => {
  const context = await browser.createBrowserContext();
  const player = await openGame(context, kDesktop);
  const {page} = player;
  if (shots.intro) {
    await shows(player, 'intro');  // a key pressed before the program reads keys is lost
    await keys(page, 'Escape');
  }
  await shows(player, 'title');
  assert.strictEqual(await wouldAsk(page), false, 'on the title');
  await keys(page, 'Space');
  await shows(player, 'play');
  await step(player, () => click(player, 143, 123), 'play', 'verb');
  await step(player, () => click(player, 93, 173), 'verb', 'command');
  assert.strictEqual(await wouldAsk(page), false, 'after a command that changed nothing');
  await step(player, () => click(player, 346, 51), 'command', 'moved');
  assert.strictEqual(await leavingAsks(page), true, 'after a step');
  await keys(page, 'Escape');
  await shows(player, 'menu');
  await keys(page, 'Space');  // back to the game, as the native run went
  await shows(player, 'back');
  assert.strictEqual(await wouldAsk(page), true, 'still, back from the menu');
  await keys(page, 'Escape', 'ArrowRight', 'ArrowRight', 'Space');
  await keys(page, 'Space', 'W', 'e', 'b', 'Enter');
  await shows(player, 'saved');
  assert.strictEqual(await leavingAsks(page), false, 'after the save');
  assert.deepStrictEqual(player.errors, []);
  await context.close();
});
