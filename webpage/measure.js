// Measures the site in headless Chromium (./web --measure): how long the page takes to
// show the game's first picture, the size of what it loads, and how busy the browser keeps
// the processor while the game waits for the player (on the title, the play screen and the
// menu), beside what a blank page costs in the same browser.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve');

const site = process.env.MORVANE_WEB_SITE;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kIdleSeconds = Number(process.env.MORVANE_WEB_IDLE_SECONDS) || 30;  // a shorter look while trying things
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Seconds of processor time used so far by the browser and every process it started (the
// renderer, the GPU and utility processes), from /proc.
const kTicks = Number(require('child_process').execSync('getconf CLK_TCK').toString()) || 100;
function browserSeconds(rootPid) {
  const parents = new Map(), ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch (error) {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');  // from the state on
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));  // utime + stime
  }
  const inBrowser = pid => {
    for (let at = pid; at > 1; at = parents.get(at)) if (at === rootPid) return true;
    return false;
  };
  let sum = 0;
  for (const [pid, used] of ticks) if (inBrowser(pid)) sum += used;
  return sum / kTicks;
}

async function idleShare(rootPid) {
  const before = browserSeconds(rootPid);
  await sleep(kIdleSeconds * 1000);
  return (100 * (browserSeconds(rootPid) - before)) / kIdleSeconds;
}

(async () => {
  const {server, url} = await serve(site, 0, {'/blank.html': '<!doctype html><title>blank</title>'});
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: ['--no-sandbox']});
  const rootPid = browser.process().pid;
  const page = await browser.newPage();
  await page.setViewport({width: 900, height: 720});
  const figures = [];
  const measure = async (state, shot) => {
    await sleep(2000);  // what the last step started settles
    figures.push([state, await idleShare(rootPid)]);
    if (shot) await page.screenshot({path: path.join(require('os').tmpdir(), `morvane-measured-${state}.png`)});
  };

  await page.goto(url + 'blank.html');
  await measure('blank page');

  const start = Date.now();
  await page.goto(url + 'index.html?seed=1&mute=1');
  // The first picture: the canvas shows anything but black.
  await page.waitForFunction(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) return true;
    return false;
  }, {polling: 10, timeout: 30000});
  const firstPicture = Date.now() - start;

  // Past the introduction (Escape ends the presenter after its page) when the disk has
  // one; the title holds for a key once its fades are over and the picture stands still,
  // the play screen and its menu wait for the player.
  const picture = () => page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (hash * 31 + data[i] + (data[i + 1] << 8) + (data[i + 2] << 16)) | 0;
    return hash;
  });
  const standingStill = async () => {
    let last = await picture(), since = Date.now();
    for (const end = Date.now() + 30000; Date.now() < end && Date.now() - since < 2000;) {
      await sleep(250);
      const now = await picture();
      if (now !== last) [last, since] = [now, Date.now()];
    }
  };
  if (/intro\.ptx/i.test(fs.readFileSync(path.join(site, 'game.tar'), 'latin1'))) {
    await sleep(3000);
    await page.keyboard.press('Escape');
  }
  await standingStill();
  await measure('title', true);
  await page.keyboard.press('Space');
  await measure('play screen', true);
  await page.keyboard.press('Escape');
  await measure('menu', true);

  const size = name => fs.statSync(path.join(site, name)).size;
  const files = fs.readdirSync(site).filter(name => !/\.(gz|br)$/.test(name));
  const total = suffix => files.reduce((sum, name) => sum + size(name + suffix), 0);
  console.log(`first picture after loading: ${firstPicture} ms (served from this machine)`);
  console.log(`wasm: ${size('morvane.wasm')} bytes, JS: ${size('morvane.js')} bytes, game.tar: ${size('game.tar')} bytes,` +
              ` the whole site: ${total('')} bytes (${total('.br')} in brotli, ${total('.gz')} gzipped)`);
  const blank = figures[0][1];
  console.log(`idle cost, every browser process summed over ${kIdleSeconds} s (pictures: ${require('os').tmpdir()}/morvane-measured-*.png):`);
  for (const [state, share] of figures)
    console.log(`  ${state.padEnd(12)} ${share.toFixed(1).padStart(5)}% of a core` +
                (state === 'blank page' ? '' : ` (${(share / Math.max(blank, 0.01)).toFixed(1)}x the blank page)`));
  await browser.close();
  server.close();
})().catch(error => {
  console.error(error);
  process.exit(1);
});
