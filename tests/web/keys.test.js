// The page's key names to the program's keys: the table in web_keys_test.cpp, run under
// node as the browser build compiled it.
'use strict';
const assert = require('assert');
const path = require('path');
const {test} = require('node:test');
const {config, run} = require('./support');

test('keydowns give the keys the BIOS gave, and leave the browser its own', () => {
  const result = run(process.execPath, ['--no-experimental-fetch', path.join(path.dirname(config.headless), 'web-keys-test.js')], '.');
  assert.strictEqual(result.status, 0, result.stdout + result.stderr);
});
