// How long the studio takes, on a copy of Torvina's source in headless Chromium against the
// native `morvane-kit studio`:
//   - from a keystroke in a message (the messages pane's editor) to the play pane showing the
//     rebuilt game (its new frame replayed the play so far and plays live) and the problems
//     pane updated (the check's answer shown), for EDITS edits (default 20): median and worst,
//     and where the time goes: the editor's and the build's waits, the write, the build and
//     the check, storing the play, and the pane's next play (the last one ending, the new
//     disk and script fetched, korvex's start and the replay of the play so far, which is
//     most of the winning walkthrough);
//   - the studio page's load from localhost: the page's load event and the first pane shown.
// Not run by ./test; run it after ./web (which builds the page program and the studio's page)
// and a native build of the kit:
//
//   MORVANE_WEB_NATIVE_BIN=build/bin node bench/studio_latency.js [EDITS]
//
// MORVANE_STUDIO_PAGE, MORVANE_WEB_ENGINE and CHROMIUM name other builds; puppeteer-core comes
// from build-web/npm (./web --test installs it) unless NODE_PATH finds it. BENCH_LOG=1 prints
// each edit's requests and the studio's events in the page's time from the keystroke.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..');
const nativeBin = process.env.MORVANE_WEB_NATIVE_BIN || path.join(root, 'build', 'bin');
const studioPage = process.env.MORVANE_STUDIO_PAGE || path.join(root, 'build-web', 'studio');
const engine = process.env.MORVANE_WEB_ENGINE || path.join(root, 'build-web', 'site');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (error) {
  puppeteer = require(path.join(root, 'build-web', 'npm', 'node_modules', 'puppeteer-core'));
}

const edits = Number(process.argv[2] || 20);
// The play the author is at: most of the winning walkthrough (its screenshots left out), so
// each rebuild replays minutes of the game.
const kPlayLines = 450;
const kLine = 'well_examine:';
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

function startStudio(src) {
  const child = childProcess.spawn(path.join(nativeBin, 'morvane-kit'), ['studio', src, '--no-open', '--port', '0'], {
    env: {...process.env, MORVANE_STUDIO_PAGE: studioPage, MORVANE_WEB_ENGINE: engine},
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let stdout = '';
    child.stdout.on('data', chunk => {
      stdout += chunk;
      const m = /^Studio: (\S+)$/m.exec(stdout);
      if (m) resolve({url: m[1], child});
    });
    child.on('exit', code => reject(new Error(`the studio ended (${code})`)));
  });
}

// In the page, before its scripts: every request's start and end, and every keystroke's time.
function instrument() {
  window.benchLog = [];
  const note = (what, extra = {}) => window.benchLog.push({what, at: performance.now(), ...extra});
  const original = window.fetch;
  window.fetch = async function(input, init) {
    const url = String(input && input.url ? input.url : input);
    const method = (init && init.method) || 'GET';
    const name = method + ' ' + url.replace(/[?&]token=[0-9a-f]+/, '').replace(location.origin, '');
    note('start', {name});
    try {
      return await original.apply(this, arguments);
    } finally {
      note('end', {name});
    }
  };
  document.addEventListener('keydown', () => note('key'), true);
}

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const ms = value => (value === undefined || Number.isNaN(value) ? '   -  ' : value.toFixed(0).padStart(6));

async function main() {
  const src = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-bench-studio-')), 'torvina');
  fs.cpSync(path.join(root, 'games', 'torvina'), src, {recursive: true});
  const {url, child} = await startStudio(src);
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: ['--no-sandbox']});
  try {
    // ---- the page's load, twice: the first fills the browser's cache ----
    const loads = [];
    for (let i = 0; i < 3; ++i) {
      const page = await browser.newPage();
      await page.setViewport({width: 1600, height: 1000});
      const started = Date.now();
      await page.goto(url, {waitUntil: 'load'});
      const loaded = Date.now() - started;
      await page.waitForFunction(() => document.querySelector('#panes section:not([hidden])'), {timeout: 20000});
      const shown = Date.now() - started;
      await page.waitForFunction(() => document.querySelector('#play') && document.querySelector('#play').dataset.live, {timeout: 30000});
      loads.push({loaded, shown, playing: Date.now() - started});
      await page.close();
    }

    // ---- keystrokes in a message ----
    const page = await browser.newPage();
    await page.setViewport({width: 1600, height: 1000});
    await page.evaluateOnNewDocument(instrument);
    await page.goto(url);
    await page.waitForFunction(() => document.querySelector('#play') && document.querySelector('#play').dataset.live, {timeout: 30000});
    const walkthrough = fs.readFileSync(path.join(root, 'tests', 'walkthroughs', 'torvina', 'win.txt'), 'utf8');
    const play = walkthrough.split('\n').filter(l => !/^shot /.test(l)).slice(0, kPlayLines).join('\n') + '\n';
    const live = await page.$eval('#play', e => Number(e.dataset.live));
    await page.evaluate(script => window.morvaneStudio.play.playScript(script), play);
    await page.waitForFunction(n => Number(document.querySelector('#play').dataset.live) > n, {timeout: 30000}, live);
    await page.evaluate(() => {
      window.benchPlayed = [];
      window.benchChecked = [];
      window.morvaneStudio.on('played', p => window.benchPlayed.push({at: performance.now(), ...p}));
      for (const event of ['stale', 'save', 'history', 'changed'])
        window.morvaneStudio.on(event, () => window.benchLog.push({what: event, at: performance.now()}));
      window.morvaneStudio.on('checked', () => requestAnimationFrame(() => window.benchChecked.push(performance.now())));
    });
    await page.click('#tabs button[data-pane="messages"]');
    await page.waitForFunction(l => [...document.querySelectorAll('#pane-messages .cm-line')].some(e => e.textContent.startsWith(l)),
                               {timeout: 20000}, kLine);
    const spot = await page.evaluate(l => {
      const line = [...document.querySelectorAll('#pane-messages .cm-line')].find(e => e.textContent.startsWith(l));
      line.scrollIntoView({block: 'center'});
      const r = line.getBoundingClientRect();
      return {x: r.left + 40, y: r.top + r.height / 2};
    }, kLine);
    await page.mouse.click(spot.x, spot.y);
    await page.keyboard.press('End');
    await sleep(2000);  // the first build and solve settle

    const rows = [];
    for (let i = 0; i < edits; ++i) {
      const before = await page.evaluate(() => ({log: window.benchLog.length, played: window.benchPlayed.length,
                                                 checked: window.benchChecked.length}));
      await page.keyboard.press(i % 2 === 0 ? '!' : 'Backspace');
      await page.waitForFunction(b => window.benchPlayed.length > b.played && window.benchChecked.length > b.checked,
                                 {timeout: 30000}, before);
      const got = await page.evaluate(b => {
        const frame = document.querySelector('#play iframe').contentWindow;
        return {log: window.benchLog.slice(b.log), played: window.benchPlayed[window.benchPlayed.length - 1],
                checked: window.benchChecked[window.benchChecked.length - 1],
                replayMs: frame.morvaneStudioLive.atMs - frame.morvaneStudioLive.startedMs,
                endMs: frame.morvaneStudioLive.endedMs - frame.morvaneStudioLive.askedMs,
                filesMs: frame.morvaneStudioLive.startedMs - frame.morvaneStudioLive.endedMs};
      }, before);
      const first = (what, name) => got.log.find(e => e.what === what && (!name || e.name.startsWith(name)));
      const key = first('key').at;
      const span = (name) => {
        const s = first('start', name), e = first('end', name);
        return s && e ? {from: s.at - key, ms: e.at - s.at} : undefined;
      };
      const write = span('PUT /api/file'), build = span('POST /api/build'), check = span('POST /api/check');
      if (process.env.BENCH_LOG) console.log(got.log.map(e => `${(e.at - key).toFixed(0)} ${e.what} ${e.name || ''}`).join('\n'));
      const replay = span('PUT /api/replay');
      rows.push({
        total: Math.max(got.played.at, got.checked) - key,
        played: got.played.at - key,
        checked: got.checked - key,
        waitWrite: write && write.from,
        write: write && write.ms,
        waitBuild: write && build && build.from - (write.from + write.ms),
        build: build && build.ms,
        check: check && check.ms,
        replayPut: replay && replay.ms,
        frame: replay && got.played.at - key - (replay.from + replay.ms),
        end: got.endMs,
        files: got.filesMs,
        replay: got.replayMs,
      });
      await sleep(400);
    }

    const column = (name, pick = r => r[name]) => {
      const values = rows.map(pick).filter(v => v !== undefined);
      return `${name.padEnd(36)} median ${ms(median(values))} ms   worst ${ms(Math.max(...values))} ms`;
    };
    const gameMs = play.split('\n').reduce((sum, l) => sum + (/^wait (\d+)/.exec(l) || [0, 0])[1] * 1, 0);
    console.log(`Studio latency on Torvina, ${rows.length} keystrokes in a message (headless Chromium), ` +
                `the play so far ${kPlayLines} script lines (${(gameMs / 1000).toFixed(0)} s of the game's clock):`);
    console.log(column('keystroke -> pane playing and checked', r => r.total));
    console.log(column('  keystroke -> pane playing', r => r.played));
    console.log(column('  keystroke -> problems updated', r => r.checked));
    console.log(column('  the editor waits before writing', r => r.waitWrite));
    console.log(column('  PUT /api/file', r => r.write));
    console.log(column('  the build waits after the write', r => r.waitBuild));
    console.log(column('  POST /api/build', r => r.build));
    console.log(column('  POST /api/check', r => r.check));
    console.log(column('  PUT /api/replay', r => r.replayPut));
    console.log(column('  the pane\'s next play: asked to live', r => r.frame));
    console.log(column('    of it, the last play ends', r => r.end));
    console.log(column('    of it, the new disk and script', r => r.files));
    console.log(column('    of it, the start and the replay', r => r.replay));
    console.log(column('after the write: pane playing and checked', r => r.write === undefined ? undefined
                                                                         : r.total - r.waitWrite));
    console.log('Studio page load from localhost (first load fills the cache):');
    loads.forEach((l, i) => console.log(`  load ${i + 1}: load event ${l.loaded} ms, first pane ${l.shown} ms, game playing ${l.playing} ms`));
  } finally {
    await browser.close();
    child.kill('SIGTERM');
    fs.rmSync(path.dirname(src), {recursive: true, force: true});
  }
}

main().catch(error => {
  console.error(`studio_latency: ${error.message}`);
  process.exit(1);
});
