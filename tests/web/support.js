// What the browser build's tests share: where the builds and the game are (./web sets
// them), copies of the game disk, runs of the programs, and picture comparison.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {readPng} = require('./png');

const root = path.resolve(__dirname, '..', '..');
const config = {
  site: process.env.MORVANE_WEB_SITE || path.join(root, 'build-web', 'site'),
  headless: process.env.MORVANE_WEB_HEADLESS || path.join(root, 'build-web', 'bin', 'morvane-headless.js'),
  studio: process.env.MORVANE_WEB_STUDIO || path.join(root, 'build-web', 'studio'),
  nativeBin: process.env.MORVANE_WEB_NATIVE_BIN || path.join(root, 'build-webnative', 'bin'),
  game: process.env.MORVANE_WEB_GAME || path.join(root, 'build-webnative', 'fixture-game'),
  walkthrough: process.env.MORVANE_WEB_WALKTHROUGH || path.join(__dirname, 'fixture-win.txt'),
  seed: process.env.MORVANE_WEB_SEED || '1',
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
};

const temporaryDirs = [];
process.on('exit', () => temporaryDirs.forEach(dir => fs.rmSync(dir, {recursive: true, force: true})));

// A new folder, removed at the end unless kept (the pictures of a failure are).
function temporaryDir(label, keep = false) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `morvane-web-${label}-`));
  if (!keep) temporaryDirs.push(dir);
  return dir;
}

// A fresh copy of the game disk to play in.
function copyOfGame(label) {
  const dir = temporaryDir(label);
  for (const name of fs.readdirSync(config.game)) fs.copyFileSync(path.join(config.game, name), path.join(dir, name));
  return dir;
}

// Runs a program in dir; {status, stdout, stderr}.
function run(command, args, dir) {
  const result = childProcess.spawnSync(command, args, {cwd: dir, encoding: 'utf8', timeout: 120000});
  if (result.error) throw result.error;
  return result;
}

// Native korvex on the headless host with a script (written into dir as its own file).
function runNativeKorvex(dir, script, name = 'input.txt') {
  fs.writeFileSync(path.join(dir, name), script);
  return run(path.join(config.nativeBin, 'korvex'), ['--headless', '--seed', config.seed, '--input', name], dir);
}

function picture(file) {
  return readPng(fs.readFileSync(file));
}

// The pixels at which two pictures differ, outside a rectangle that may differ (the
// pointer, which a shot never shows); {outside, inside}.
function differences(a, b, allowed = null) {
  assert.deepStrictEqual([a.width, a.height], [b.width, b.height], 'picture sizes');
  let outside = 0, inside = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const i = (y * a.width + x) * 3;
      if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) continue;
      const inAllowed = allowed && x >= allowed.x && x < allowed.x + allowed.w && y >= allowed.y && y < allowed.y + allowed.h;
      if (inAllowed) ++inside;
      else ++outside;
    }
  }
  return {outside, inside};
}

module.exports = {config, root, temporaryDir, copyOfGame, run, runNativeKorvex, picture, differences};
