// The page program's files (part of morvane.js, run before the program starts).
//
// The game runs in a folder in memory, one per page address: the disk's files (game.tar
// beside the page) over the files the game wrote there before (its stories), which the
// browser's storage (IndexedDB) keeps across reloads. A file the program has written is
// stored at once when it is closed or renamed. PNG files the
// program writes (the `shot` of an input script) are handed to Module.onShot(name, bytes)
// instead, and not kept.
//
// Module.morvaneInput, when set, names an input script beside the page; it is fetched into
// /input/ before the start.
//
// A page whose address carries a token (?token=..., as the studio serves it) passes it on
// with every file it fetches. In the studio's play pane (Module.morvaneStudio) nothing is
// kept in the browser: the disk comes fresh from the studio with each build, and
// Module.morvaneStudioRestart() ends the run for the next one, on the disk and the script
// the studio then has.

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

// The address of a file beside the page, with the page's token when it has one.
function morvaneWithToken(url) {
  const token = new URLSearchParams(location.search).get('token');
  return token ? url + (url.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(token) : url;
}

async function morvaneFetch(url) {
  const response = await fetch(morvaneWithToken(url));
  if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
  return response.arrayBuffer();
}

// The folder the game runs in: one per page address (".../" and ".../index.html" are one),
// so two games on one site keep their stories apart.
Module['morvaneGameDir'] = '/saved' + location.pathname.replace(/index\.html?$/, '').replace(/[^A-Za-z0-9]+/g, '-');
Module['morvaneSyncs'] = 0;  // stores of written files finished so far (the tests wait on it)
Module['morvanePersistent'] = false;

// The browser's storage: one IndexedDB record per file the game wrote, keyed by its path.
// A store writes or deletes only the files that changed, so two tabs of one game never
// undo each other's stories; each tells the others (a BroadcastChannel) what it changed,
// and a tab coming back to the front reads the store again.
const kMorvaneDb = 'morvane-files', kMorvaneFiles = 'files';
let morvaneDb = null;
const morvaneChannel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('morvane-files') : null;

// The database, or null where the browser has none or refuses it (private modes, storage
// turned off, a full disk).
function morvaneOpenDb() {
  return new Promise(resolve => {
    let request;
    try {
      if (!window.indexedDB) return resolve(null);
      request = indexedDB.open(kMorvaneDb, 1);
    } catch (error) {
      return resolve(null);
    }
    request.onupgradeneeded = () => request.result.createObjectStore(kMorvaneFiles);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
    request.onblocked = () => resolve(null);
  });
}

function morvaneTransaction(mode, work) {
  return new Promise((resolve, reject) => {
    const transaction = morvaneDb.transaction(kMorvaneFiles, mode);
    const result = work(transaction.objectStore(kMorvaneFiles));
    transaction.oncomplete = () => resolve(result);
    transaction.onerror = transaction.onabort = () => reject(transaction.error);
  });
}

// The stored files of the game folder: [{path, bytes}].
function morvaneStoredFiles() {
  const dir = Module['morvaneGameDir'] + '/';
  const files = [];
  return morvaneTransaction('readonly', store => {
    const request = store.openCursor(IDBKeyRange.bound(dir, dir + '\uffff'));
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return;
      files.push({path: cursor.key, bytes: cursor.value});
      cursor.continue();
    };
  }).then(() => files);
}

// Changes the program's folder without counting as the program's writes.
let morvaneApplying = false;
function morvaneApply(path, bytes) {
  morvaneApplying = true;
  try {
    if (bytes) {
      if (!morvaneSameBytes(path, bytes)) FS.writeFile(path, bytes);
    } else if (FS.analyzePath(path).exists) {
      FS.unlink(path);
    }
  } catch (error) {
    console.warn('A story another tab saved could not be taken over: ' + path + ': ' + error);
  } finally {
    morvaneApplying = false;
  }
}

// The stores asked for, one after another: [path, bytes or null (deleted)].
let morvaneQueue = Promise.resolve();
function morvaneStore(path, bytes) {
  if (!Module['morvanePersistent']) return;
  morvaneQueue = morvaneQueue
      .then(() => morvaneTransaction('readwrite', store => (bytes ? store.put(bytes, path) : store.delete(path))))
      .then(() => morvaneChannel && morvaneChannel.postMessage({dir: Module['morvaneGameDir'], path: path, bytes: bytes}))
      .catch(error => console.warn('The saved game could not be stored in the browser: ' + error))
      .then(() => Module['morvaneSyncs']++);
}

function morvaneListenToOtherTabs() {
  if (morvaneChannel) {
    morvaneChannel.onmessage = event => {
      const change = event.data || {};
      if (change.dir === Module['morvaneGameDir'] && typeof change.path === 'string') morvaneApply(change.path, change.bytes);
    };
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden || !Module['morvanePersistent']) return;
    morvaneStoredFiles().then(files => files.forEach(file => morvaneApply(file.path, file.bytes)),
                              error => console.warn('The browser storage could not be read: ' + error));
  });
}

// The page before this one kept the game folder in emscripten's IDBFS: a database named
// after the folder whose store FILE_DATA holds each file and folder under its full path as
// {timestamp, mode, contents}. Its files: [{path, bytes}], or null when there is no such
// database (none is made by asking) or it cannot be read.
const kMorvaneOldStore = 'FILE_DATA';
function morvaneOldFiles(name) {
  return new Promise(resolve => {
    let request;
    try {
      request = indexedDB.open(name);
    } catch (error) {
      return resolve(null);
    }
    request.onupgradeneeded = () => request.transaction.abort();  // it did not exist
    request.onerror = request.onblocked = () => resolve(null);
    request.onsuccess = () => {
      const db = request.result, files = [];
      const done = result => (db.close(), resolve(result));
      if (!db.objectStoreNames.contains(kMorvaneOldStore)) return done(files);
      const cursorRequest = db.transaction(kMorvaneOldStore).objectStore(kMorvaneOldStore).openCursor();
      cursorRequest.onerror = () => done(null);
      cursorRequest.onsuccess = () => {
        const cursor = cursorRequest.result;
        if (!cursor) return done(files);
        const entry = cursor.value || {};
        const ordinaryFile = (entry.mode & 0o170000) === 0o100000;
        if (ordinaryFile && entry.contents && typeof cursor.key === 'string')
          files.push({path: cursor.key, bytes: new Uint8Array(entry.contents)});
        cursor.continue();
      };
    };
  });
}

// Takes over the stories the page before this one kept, once: every file of its folder
// that is not the disk's own as the disk has it goes into the store, where no record of
// that name is yet (one written since is newer); then the old database goes, so a story
// deleted here never comes back from it.
async function morvaneTakeOverOldFiles(diskFiles) {
  const dir = Module['morvaneGameDir'];
  const old = await morvaneOldFiles(dir);
  if (!old) return;
  const disk = new Map(diskFiles.map(file => [dir + '/' + file.name, file.bytes]));
  const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
  const kept = old.filter(file => file.path.startsWith(dir + '/') && !(disk.has(file.path) && same(disk.get(file.path), file.bytes)));
  await morvaneTransaction('readwrite', store => {
    for (const file of kept) {
      const request = store.getKey(file.path);
      request.onsuccess = () => request.result === undefined && store.put(file.bytes, file.path);
    }
  });
  indexedDB.deleteDatabase(dir);
}

function morvaneHandOverShot(path) {
  const bytes = FS.readFile(path);
  FS.unlink(path);
  const name = path.slice(path.lastIndexOf('/') + 1);
  if (Module['onShot']) Module['onShot'](name, bytes);
}

// Watches the program's writes: a written file of the game folder is stored when it is
// closed, a renamed one under its new name, a deleted one is deleted from the store.
function morvaneWatchWrites() {
  const dir = Module['morvaneGameDir'] + '/';
  const storeFile = path => {
    if (!morvaneApplying && path.startsWith(dir)) morvaneStore(path, FS.readFile(path));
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
    else if (stream.morvaneWritten) storeFile(path);
    return result;
  };
  // A screenshot is written beside its name and renamed into place when whole.
  FS.rename = function(from, to) {
    const source = FS.lookupPath(from).path;
    const result = rename.apply(this, arguments);
    const target = FS.lookupPath(to).path;
    if (/\.png$/i.test(target)) return morvaneHandOverShot(target), result;
    if (!morvaneApplying && source.startsWith(dir)) morvaneStore(source, null);
    storeFile(target);
    return result;
  };
  FS.unlink = function(path) {
    const target = FS.lookupPath(path).path;
    const result = unlink.apply(this, arguments);
    if (!morvaneApplying && target.startsWith(dir)) morvaneStore(target, null);
    return result;
  };
}

async function morvanePrepareFiles() {
  const dir = Module['morvaneGameDir'];
  const game = Module['morvaneGameTar'] || morvaneFetch('game.tar');  // the page may have fetched it
  const script = Module['morvaneInput'] ? morvaneFetch(Module['morvaneInput']) : null;
  FS.mkdirTree(dir);
  if (Module['morvaneStudio']) FS.mkdirTree('/studio');
  morvaneDb = Module['morvaneStudio'] ? null : await morvaneOpenDb();
  const diskFiles = morvaneReadTar(await game);
  if (morvaneDb) {
    try {
      await morvaneTakeOverOldFiles(diskFiles);
    } catch (error) {
      console.warn('The stories of the earlier page could not be taken over: ' + error);
    }
    try {
      for (const file of await morvaneStoredFiles()) FS.writeFile(file.path, file.bytes);
      Module['morvanePersistent'] = true;
    } catch (error) {
      console.warn('The browser storage could not be read: ' + error);
    }
  }
  // Asked once stories can be kept: the browser then keeps them even when space runs low.
  if (Module['morvanePersistent'] && navigator.storage && navigator.storage.persist)
    navigator.storage.persist().catch(() => {});
  if (Module['onStorage'] && !Module['morvaneStudio']) Module['onStorage'](Module['morvanePersistent']);
  for (const file of diskFiles) {
    const path = dir + '/' + file.name;
    if (!morvaneSameBytes(path, file.bytes)) FS.writeFile(path, file.bytes);
  }
  if (script) {
    FS.mkdirTree('/input');
    FS.writeFile('/input/' + Module['morvaneInput'].replace(/^.*\//, ''), new Uint8Array(await script));
  }
  FS.chdir(dir);
  morvaneWatchWrites();
  morvaneListenToOtherTabs();
}

// The studio's next play: asked for by the pane, the run ends at its next poll (the backend
// looks at morvaneRestartAsked) and main waits here for the new disk and script. What the
// last play wrote (its stories, its record) goes: the disk is the new build's alone.
Module['morvaneStudioRestart'] = () => {
  Module['morvaneRestartAsked'] = true;
  Module['morvaneRestartMs'] = performance.now();
  if (Module['morvaneWakeNow']) Module['morvaneWakeNow']();
  if (Module['morvaneStudioWaiting']) Module['morvaneStudioWaiting']();
};

function morvaneRemoveTree(path) {
  for (const name of FS.readdir(path)) {
    if (name === '.' || name === '..') continue;
    const child = path + '/' + name;
    if (FS.isDir(FS.stat(child).mode)) {
      morvaneRemoveTree(child);
      FS.rmdir(child);
    } else {
      FS.unlink(child);
    }
  }
}

Module['morvaneStudioNext'] = async () => {
  for (;;) {
    if (!Module['morvaneRestartAsked']) await new Promise(resolve => (Module['morvaneStudioWaiting'] = resolve));
    Module['morvaneStudioWaiting'] = null;
    Module['morvaneRestartAsked'] = false;
    Module['morvaneRunEndedMs'] = performance.now();
    try {
      const [game, script] = await Promise.all([morvaneFetch('game.tar'), morvaneFetch(Module['morvaneInput'])]);
      const dir = Module['morvaneGameDir'];
      morvaneRemoveTree(dir);
      for (const file of morvaneReadTar(game)) FS.writeFile(dir + '/' + file.name, file.bytes);
      FS.writeFile('/input/' + Module['morvaneInput'], new Uint8Array(script));
      if (FS.analyzePath('/studio/record.txt').exists) FS.unlink('/studio/record.txt');
      FS.chdir(dir);
      Module['morvaneRunStartMs'] = performance.now();
      return;
    } catch (error) {
      console.error('The next play could not be loaded: ' + error.message);  // the pane asks again
    }
  }
};

Module['preRun'] = [].concat(Module['preRun'] || [], () => {
  addRunDependency('morvane-files');
  morvanePrepareFiles().then(() => removeRunDependency('morvane-files'), error => {
    console.error('The game files could not be loaded: ' + error.message);
    if (Module['morvaneFilesFailed']) Module['morvaneFilesFailed']();
  });
});
