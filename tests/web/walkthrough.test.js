// The browser build's code under node: the headless host plays the game's walkthrough to
// its end exactly as the native build does (the same console lines, the same pictures).
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const {config, copyOfGame, run, runNativeKorvex, picture, differences} = require('./support');

test('the walkthrough wins in the browser build as in the native one', () => {
  const script = fs.readFileSync(config.walkthrough, 'utf8');
  const native = copyOfGame('native'), wasm = copyOfGame('wasm');
  const nativeRun = runNativeKorvex(native, script);
  fs.writeFileSync(path.join(wasm, 'input.txt'), script);
  const wasmRun = run(process.execPath, ['--no-experimental-fetch', config.headless, 'korvex', '--headless', '--seed',
                                         config.seed, '--input', 'input.txt'], wasm);
  assert.strictEqual(nativeRun.status, 0, 'native: ' + nativeRun.stderr);
  assert.strictEqual(wasmRun.status, 0, 'wasm: ' + wasmRun.stderr);
  assert.strictEqual(wasmRun.stdout, nativeRun.stdout);
  const shots = fs.readdirSync(native).filter(name => name.endsWith('.png'));
  assert.deepStrictEqual(fs.readdirSync(wasm).filter(name => name.endsWith('.png')), shots);
  for (const name of shots)
    assert.strictEqual(differences(picture(path.join(native, name)), picture(path.join(wasm, name))).outside, 0, name);
});
