// Measures the site in headless Chromium (./web --measure): how long the page takes to
// show the game's first picture, the size of what it loads, and how busy the tab keeps the
// processor while the game waits on the play screen for the player.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve');

const site = process.env.MORVANE_WEB_SITE;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kIdleSeconds = 10;
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Seconds of work of the tab's main thread, from the browser's own counters.
async function busySeconds(session) {
  const {metrics} = await session.send('Performance.getMetrics');
  return metrics.find(m => m.name === 'TaskDuration').value;
}

(async () => {
  const {server, url} = await serve(site, 0);
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: ['--no-sandbox']});
  const page = await browser.newPage();
  await page.setViewport({width: 900, height: 720});
  const session = await page.createCDPSession();
  await session.send('Performance.enable');

  const start = Date.now();
  await page.goto(url + 'index.html?seed=1&mute=1');
  // The first picture: the canvas shows anything but black.
  await page.waitForFunction(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) return true;
    return false;
  }, {polling: 10, timeout: 30000});
  const firstPicture = Date.now() - start;
  const shot = path.join(require('os').tmpdir(), 'morvane-measured.png');

  // Past the introduction (Escape ends the presenter) when the disk has one, and the title
  // (a key in its hold); then the play screen waits for the player.
  if (/intro\.ptx/i.test(fs.readFileSync(path.join(site, 'game.tar'), 'latin1'))) {
    await sleep(3000);
    await page.keyboard.press('Escape');
  }
  await sleep(4500);
  await page.keyboard.press('Space');
  await sleep(3000);
  const before = await busySeconds(session);
  await sleep(kIdleSeconds * 1000);
  const busy = (await busySeconds(session)) - before;
  await page.screenshot({path: shot});

  const size = name => fs.statSync(path.join(site, name)).size;
  const total = fs.readdirSync(site).reduce((sum, name) => sum + size(name), 0);
  console.log(`first picture after loading: ${firstPicture} ms (served from this machine)`);
  console.log(`wasm: ${size('morvane.wasm')} bytes, JS: ${size('morvane.js')} bytes, game.tar: ${size('game.tar')} bytes,` +
              ` the whole site: ${total} bytes`);
  console.log(`idle tab: ${((100 * busy) / kIdleSeconds).toFixed(1)}% of a core (main thread; what it showed: ${shot})`);
  await browser.close();
  server.close();
})().catch(error => {
  console.error(error);
  process.exit(1);
});
