// A static web server for the site on this machine only (127.0.0.1): ./web --serve, and
// the page tests, which add files of their own (input scripts) beside the site's.
//   node web/serve.js DIR [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.tar': 'application/x-tar', '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png', '.ico': 'image/x-icon',
};

// The compressed forms a site may hold beside its files, the preferred first.
const kEncodings = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];

// The encodings an Accept-Encoding header allows: "gzip, br;q=0.5" allows both, "br;q=0" not br.
function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map(p => p.trim()).find(p => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name === 'x-gzip' ? 'gzip' : name);
  }
  return accepted;
}

// Serves root (and extra: URL path -> bytes, or a function(request, response) that answers) on 127.0.0.1:port (0: any free port).
// Resolves to {server, url}.
function serve(root, port = 0, extra = {}) {
  root = path.resolve(root);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const type = kTypes[path.extname(name)] || 'application/octet-stream';
    const send = (status, body, headers = {}) => {
      response.writeHead(status, {'Content-Type': status === 200 ? type : 'text/plain', 'Cache-Control': 'no-cache', ...headers});
      response.end(body);
    };
    if (typeof extra[name] === 'function') return extra[name](request, response);
    if (extra[name] !== undefined) return send(200, extra[name]);
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep)) return send(403, 'forbidden');
    // The brotli or gzip form beside the file, when the browser takes it: the same file to
    // the browser, fewer bytes on the way.
    const accepted = acceptedEncodings(request.headers['accept-encoding'] || '');
    const variant = kEncodings.find(e => accepted.has(e.name) && fs.existsSync(file + e.suffix) && fs.existsSync(file));
    const headers = {Vary: 'Accept-Encoding', ...(variant ? {'Content-Encoding': variant.name} : {})};
    fs.readFile(variant ? file + variant.suffix : file, (error, body) => (error ? send(404, 'not found') : send(200, body, headers)));
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

module.exports = {serve};

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.js DIR [PORT]');
    process.exit(2);
  }
  serve(root, Number(port || 8000)).then(({url}) => console.log(`Serving ${root} at ${url} (Ctrl+C stops)`),
                                          error => {
                                            console.error(`serve.js: ${error.message}`);
                                            process.exit(1);
                                          });
}
