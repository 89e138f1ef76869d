// What the page tests share: one headless Chromium for a test file's tests, the sites they
// play (the build's, and the kit's of a disk with and without an introduction), what native
// korvex and tellar2 show at the moments compared, and a player that drives a page with
// the keyboard and mouse and waits for the canvas to show a native shot.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {test, before, after} = require('node:test');
const puppeteer = require('puppeteer-core');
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

// The board's corner cursor pulses through black, the greys and white with the page's
// clock, which the moment of a look does not fix (a look taken at the pace of the pulse
// can see one phase only): pictures that differ only in the colours of its 20 marks, each
// a colour of the pulse, show the same moment.
const kPulseColours = new Set(['0,0,0', '85,85,85', '170,170,170', '255,255,255']);
function onlyThePulse(a, b, allowed) {
  let marks = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (x >= allowed.x && x < allowed.x + allowed.w && y >= allowed.y && y < allowed.y + allowed.h) continue;
      const i = (y * a.width + x) * 3;
      const [ca, cb] = [a, b].map(p => Array.from(p.rgb.subarray(i, i + 3)).join());
      if (ca === cb) continue;
      if (!kPulseColours.has(ca) || !kPulseColours.has(cb) || ++marks > 20) return false;
    }
  }
  return true;
}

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
        if (last.outside === 0 || onlyThePulse(canvas, shots[name], allowed)) {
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

module.exports = {
  sleep, kPointer, kFirstRun, kSecondRun, introOf, kitWeb, openPage, passIntroduction, playSteps,
  get browser() { return browser; },
  get site() { return site; },
  get introSite() { return introSite; },
  get plainSite() { return plainSite; },
  get tabsSite() { return tabsSite; },
  get shots() { return shots; },
  get savedGame() { return savedGame; },
};
