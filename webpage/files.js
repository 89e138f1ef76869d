// The page program's files (part of morvane.js, run before the program starts).
//
// The game runs in a folder of the browser's storage (IndexedDB through IDBFS), one per
// page address: the disk's files (game.tar beside the page) are copied in whenever their
// bytes changed, and what the game writes there (its stories) stays across reloads. A file
// the program has written is stored at once when it is closed or renamed. PNG files the
// program writes (the `shot` of an input script) are handed to Module.onShot(name, bytes)
// instead, and not kept.
//
// Module.morvaneInput, when set, names an input script beside the page; it is fetched into
// /input/ before the start.

// The files of a ustar archive: [{name, bytes}], ordinary files only.
function morvaneReadTar(buffer) {
  const bytes = new Uint8Array(buffer);
  const text = (at, length) => {
    let end = at;
    while (end < at + length && bytes[end] !== 0) ++end;
    return new TextDecoder().decode(bytes.subarray(at, end));
  };
  const files = [];
  for (let at = 0; at + 512 <= bytes.length;) {
    const name = text(at, 100);
    if (!name) break;  // the two empty blocks at the end
    const size = parseInt(text(at + 124, 12).trim() || '0', 8);
    const type = String.fromCharCode(bytes[at + 156] || 48);
    const prefix = text(at + 345, 155);
    if (type === '0') {
      const path = (prefix ? prefix + '/' : '') + name;
      files.push({name: path.replace(/^\.\//, ''), bytes: bytes.subarray(at + 512, at + 512 + size)});
    }
    at += 512 + Math.ceil(size / 512) * 512;
  }
  return files;
}

function morvaneSameBytes(path, bytes) {
  try {
    const old = FS.readFile(path);
    return old.length === bytes.length && old.every((b, i) => b === bytes[i]);
  } catch (e) {
    return false;
  }
}

async function morvaneFetch(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
  return response.arrayBuffer();
}

// The folder the game runs in: one per page address (".../" and ".../index.html" are one),
// so two games on one site keep their stories apart.
Module['morvaneGameDir'] = '/saved' + location.pathname.replace(/index\.html?$/, '').replace(/[^A-Za-z0-9]+/g, '-');
Module['morvaneSyncs'] = 0;  // stores of the written files finished so far (the tests wait on it)
Module['morvanePersistent'] = false;

function morvaneSyncFs(populate) {
  return new Promise((resolve, reject) => FS.syncfs(populate, error => (error ? reject(error) : resolve())));
}

// Stores the game folder; a store asked for while one runs follows it.
let morvaneStoring = false, morvaneStoreAgain = false;
function morvaneStore() {
  if (!Module['morvanePersistent']) return;
  if (morvaneStoring) {
    morvaneStoreAgain = true;
    return;
  }
  morvaneStoring = true;
  morvaneSyncFs(false)
      .catch(error => console.warn('The saved game could not be stored in the browser: ' + error))
      .then(() => {
        morvaneStoring = false;
        Module['morvaneSyncs']++;
        if (morvaneStoreAgain) {
          morvaneStoreAgain = false;
          morvaneStore();
        }
      });
}

function morvaneHandOverShot(path) {
  const bytes = FS.readFile(path);
  FS.unlink(path);
  const name = path.slice(path.lastIndexOf('/') + 1);
  if (Module['onShot']) Module['onShot'](name, bytes);
}

// Watches the program's writes: after a written file is closed, or a file is renamed or
// deleted in the game folder, the folder is stored (once, however many came at once).
function morvaneWatchWrites() {
  const dir = Module['morvaneGameDir'] + '/';
  let storeDue = false;
  const storeSoon = () => {
    if (storeDue) return;
    storeDue = true;
    setTimeout(() => {
      storeDue = false;
      morvaneStore();
    }, 0);
  };
  const write = FS.write, close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.write = function(stream) {
    stream.morvaneWritten = true;
    return write.apply(this, arguments);
  };
  FS.close = function(stream) {
    const result = close.apply(this, arguments);
    const path = stream.path || '';
    if (stream.morvaneWritten && /\.png$/i.test(path)) morvaneHandOverShot(path);
    else if (stream.morvaneWritten && path.startsWith(dir)) storeSoon();
    return result;
  };
  // A screenshot is written beside its name and renamed into place when whole.
  FS.rename = function(from, to) {
    const result = rename.apply(this, arguments);
    const target = FS.lookupPath(to).path;
    if (/\.png$/i.test(target)) morvaneHandOverShot(target);
    else if (target.startsWith(dir)) storeSoon();
    return result;
  };
  FS.unlink = function(path) {
    const inGame = FS.lookupPath(path).path.startsWith(dir);
    const result = unlink.apply(this, arguments);
    if (inGame) storeSoon();
    return result;
  };
}

async function morvanePrepareFiles() {
  const dir = Module['morvaneGameDir'];
  const game = morvaneFetch('game.tar');
  const script = Module['morvaneInput'] ? morvaneFetch(Module['morvaneInput']) : null;
  FS.mkdirTree(dir);
  try {
    FS.mount(IDBFS, {}, dir);
    await morvaneSyncFs(true);
    Module['morvanePersistent'] = true;
  } catch (error) {
    console.warn('No browser storage (' + error + '): saved stories last until the page is left');
  }
  let changed = false;
  for (const file of morvaneReadTar(await game)) {
    const path = dir + '/' + file.name;
    if (morvaneSameBytes(path, file.bytes)) continue;
    FS.writeFile(path, file.bytes);
    changed = true;
  }
  if (script) {
    FS.mkdirTree('/input');
    FS.writeFile('/input/' + Module['morvaneInput'].replace(/^.*\//, ''), new Uint8Array(await script));
  }
  FS.chdir(dir);
  morvaneWatchWrites();
  if (changed) morvaneStore();
}

Module['preRun'] = [].concat(Module['preRun'] || [], () => {
  addRunDependency('morvane-files');
  morvanePrepareFiles().then(() => removeRunDependency('morvane-files'), error => {
    if (Module['onGameEnd']) Module['onGameEnd'](-1, 'The game files could not be loaded: ' + error.message);
    console.error(error);
  });
});
