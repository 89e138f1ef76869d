// node compress.js DIR: beside each file of the site its gzip (.gz) and brotli (.br)
// forms, for a server that hands a browser the smaller form it accepts. The files are
// kept as they are for the others. First the page learns the sizes of the program and the
// disk (its meta "morvane-sizes"), which a compressed answer does not tell, for its
// loading bar.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const dir = process.argv[2];
const index = path.join(dir, 'index.html');
const sizes = ['morvane.wasm', 'game.tar'].map(name => `${name} ${fs.statSync(path.join(dir, name)).size}`).join(' ');
fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(/(<meta name="morvane-sizes" content=")[^"]*"/, `$1${sizes}"`));
for (const name of fs.readdirSync(dir)) {
  const file = path.join(dir, name);
  if (/\.(gz|br)$/.test(name) || !fs.statSync(file).isFile()) continue;
  const bytes = fs.readFileSync(file);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(bytes, {level: 9}));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(bytes, {
    params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length},
  }));
}
