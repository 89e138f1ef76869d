// The studio's core: the API client (every request carries the page's token), the cache
// of the source's files and TOML models, the edits with one undo stack across every pane,
// the save state, the selection bus, and the build, check and solve that follow every
// change. The files on disk are the only truth: every edit goes to the server at once and
// the cache only mirrors what the server answered.

const kBuildDelay = 20;    // ms after the last change before build and check (a burst of writes builds once)
const kTypingStepMs = 400; // writes of typing in one file closer than this are one step of undo
const kSolveDelay = 1200;  // ms after the last change before the (slower) solve

// A small event emitter: on(event, fn) -> a function that removes fn.
class Events {
  constructor() { this.handlers = new Map(); }
  on(event, fn) {
    if (!this.handlers.has(event)) this.handlers.set(event, new Set());
    this.handlers.get(event).add(fn);
    return () => this.handlers.get(event).delete(fn);
  }
  emit(event, data) {
    for (const fn of [...(this.handlers.get(event) || [])]) {
      try { fn(data); } catch (error) { console.error(error); }
    }
  }
}

// An error the server answered ({"error": ...}) or a failed request.
export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

// The token of the page's own address (?token=...).
export function tokenOfAddress(href = location.href) {
  return new URL(href).searchParams.get('token') || '';
}

// A TOML model's wrapped value ({value, line, ...}) as plain JSON, all the way down.
export function plain(wrapped) {
  if (wrapped === undefined || wrapped === null) return wrapped;
  const v = typeof wrapped === 'object' && 'value' in wrapped && 'line' in wrapped ? wrapped.value : wrapped;
  if (Array.isArray(v)) return v.map(plain);
  if (v && typeof v === 'object') {
    const out = {};
    for (const [key, item] of Object.entries(v)) out[key] = plain(item);
    return out;
  }
  return v;
}

// The first and last line a wrapped value and everything inside it spans.
export function lineSpan(wrapped) {
  let first = Infinity, last = -Infinity;
  const visit = w => {
    if (!w || typeof w !== 'object') return;
    if ('line' in w) {
      first = Math.min(first, w.line);
      last = Math.max(last, w.end_line || w.line);
    }
    const v = 'value' in w ? w.value : w;
    if (Array.isArray(v)) v.forEach(visit);
    else if (v && typeof v === 'object') Object.values(v).forEach(visit);
  };
  visit(wrapped);
  return {first, last};
}

const sameBytes = (a, b) => {
  if (a === null || b === null) return a === b;
  if (typeof a === 'string' && typeof b === 'string') return a === b;
  const x = typeof a === 'string' ? new TextEncoder().encode(a) : new Uint8Array(a);
  const y = typeof b === 'string' ? new TextEncoder().encode(b) : new Uint8Array(b);
  if (x.length !== y.length) return false;
  for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
  return true;
};

const isText = path => /\.(toml|txt|test|md)$/i.test(path);

export function createStudio({token = tokenOfAddress(), fetchImpl = (...args) => fetch(...args)} = {}) {
  const events = new Events();
  const texts = new Map();    // path -> the file's text as last read or written (text files)
  const tomls = new Map();    // path -> Promise of its model
  const pictures = new Map(); // path -> the bytes this page last wrote there (other files)
  const undoStack = [], redoStack = [];
  let pendingWrites = 0, lastError = '', unsavedEditors = 0;
  let fileList = null;

  // --- the API ------------------------------------------------------------------------
  async function request(method, path, body, {raw = false, headers = {}} = {}) {
    const init = {method, headers: {'X-Morvane-Token': token, ...headers}};
    if (body !== undefined && body !== null) {
      if (typeof body === 'string' || body instanceof ArrayBuffer || ArrayBuffer.isView(body) || body instanceof Blob) {
        init.body = body;
      } else {
        init.body = JSON.stringify(body);
        init.headers['Content-Type'] = 'application/json';
      }
    }
    let response;
    try {
      response = await fetchImpl(path, init);
    } catch (error) {
      throw new ApiError(0, `the studio's server does not answer (${error.message})`);
    }
    if (raw) {
      if (!response.ok) throw new ApiError(response.status, await errorText(response));
      return response;
    }
    const text = await response.text();
    let json = null;
    try { json = text ? JSON.parse(text) : {}; } catch { json = null; }
    if (!response.ok) throw new ApiError(response.status, (json && json.error) || text || response.statusText);
    if (json === null) throw new ApiError(response.status, `not JSON: ${text.slice(0, 80)}`);
    return json;
  }
  async function errorText(response) {
    const text = await response.text();
    try { return JSON.parse(text).error || text; } catch { return text || response.statusText; }
  }
  const api = (method, path, body) => request(method, path, body);
  const q = path => encodeURIComponent(path);

  // --- save state ---------------------------------------------------------------------
  function saveState() {
    if (pendingWrites > 0) return {state: 'saving', message: 'saving…'};
    if (lastError) return {state: 'error', message: lastError};
    if (unsavedEditors > 0) return {state: 'saving', message: 'typing…'};
    return {state: 'saved', message: 'all saved'};
  }
  const announceSave = () => events.emit('save', saveState());
  async function writing(fn) {
    ++pendingWrites;
    announceSave();
    try {
      const result = await fn();
      lastError = '';
      return result;
    } catch (error) {
      lastError = error.message;
      throw error;
    } finally {
      --pendingWrites;
      announceSave();
    }
  }

  // --- files --------------------------------------------------------------------------
  async function files(refresh = false) {
    if (!fileList || refresh) fileList = (await api('GET', '/api/files')).files;
    return fileList;
  }
  // A text file's text; null when it does not exist.
  async function text(path, refresh = false) {
    if (!refresh && texts.has(path)) return texts.get(path);
    try {
      const response = await request('GET', `/api/file?path=${q(path)}`, null, {raw: true});
      const value = await response.text();
      texts.set(path, value);
      return value;
    } catch (error) {
      if (error.status === 404) { texts.set(path, null); return null; }
      throw error;
    }
  }
  // A file's bytes (an ArrayBuffer); null when it does not exist.
  async function bytes(path) {
    try {
      return await (await request('GET', `/api/file?path=${q(path)}`, null, {raw: true})).arrayBuffer();
    } catch (error) {
      if (error.status === 404) return null;
      throw error;
    }
  }
  // The address of a file for an <img> (which cannot send the header).
  const fileUrl = (path, version = '') =>
    `/api/file?path=${q(path)}&token=${encodeURIComponent(token)}${version ? '&v=' + version : ''}`;
  // A TOML file's model with positions ({error, line, column} when it does not parse).
  function toml(path) {
    if (!tomls.has(path)) {
      const p = api('GET', `/api/toml?path=${q(path)}`);
      p.catch(() => tomls.delete(path));
      tomls.set(path, p);
    }
    return tomls.get(path);
  }

  function changed(paths, how) {
    for (const path of paths) tomls.delete(path);
    if (paths.some(path => fileList && !fileList.includes(path))) fileList = null;
    scheduleBuild();  // first: the panes' own work on the change runs while the build waits
    events.emit('changed', {paths, how});
  }

  // Writes content (text or bytes; null removes the file) and returns the server's answer.
  async function put(path, content) {
    if (content === null) {
      await api('DELETE', `/api/file?path=${q(path)}`);
      texts.delete(path);
      pictures.delete(path);
      fileList = null;
      return {ok: true};
    }
    const answer = await api('PUT', `/api/file?path=${q(path)}`, content);
    if (typeof content === 'string') texts.set(path, content);
    else { texts.delete(path); pictures.set(path, content); }
    return answer;
  }

  // What a file holds now, to compare with what an undo expects.
  async function current(path, binary) {
    if (binary) return bytes(path);
    return text(path, true);
  }

  function record(entry) {
    undoStack.push(entry);
    redoStack.length = 0;
    events.emit('history', history());
  }
  const history = () => ({
    undo: undoStack.length ? undoStack[undoStack.length - 1].label : null,
    redo: redoStack.length ? redoStack[redoStack.length - 1].label : null,
  });

  // Applies edit ops to a TOML file through the server, which keeps every other byte.
  async function edit(path, ops, label = describe(ops)) {
    const answer = await writing(() => api('POST', '/api/edit', {path, ops}));
    texts.set(path, answer.after);
    if (answer.before !== answer.after) {
      record({path, before: answer.before, after: answer.after, label: `${label} (${path})`});
      changed([path], 'edit');
    }
    return answer;
  }

  // Writes a whole file (a text as the author typed it, a picture) and keeps it for undo.
  async function write(path, content, label = `write ${path}`) {
    const binary = typeof content !== 'string';
    const before = binary ? await bytes(path) : await text(path, true);
    if (sameBytes(before, content)) return {ok: true, unchanged: true};
    const answer = await writing(() => put(path, content));
    // Typing is written as it comes; what follows on the last write without a pause joins its step.
    const top = undoStack[undoStack.length - 1], now = Date.now();
    if (top && !binary && top.path === path && top.label === label && now - top.at < kTypingStepMs && sameBytes(top.after, before)) {
      top.after = content;
      top.at = now;
      redoStack.length = 0;
      events.emit('history', history());
    } else {
      record({path, before, after: content, binary, label, at: now});
    }
    changed([path], 'write');
    return answer;
  }

  // Undo puts back what the file held before, redo what it held after, each only while the
  // file still holds what the step left (another program may have changed it meanwhile).
  async function step(from, to, expect, next) {
    const entry = from[from.length - 1];
    if (!entry) return false;
    const want = expect === 'after' ? entry.after : entry.before;
    const now = await current(entry.path, entry.binary);
    if (!sameBytes(now, want)) {
      lastError = `${entry.path} was changed by another program; cannot ${expect === 'after' ? 'undo' : 'redo'} "${entry.label}"`;
      announceSave();
      throw new ApiError(409, lastError);
    }
    await writing(() => put(entry.path, next === 'before' ? entry.before : entry.after));
    from.pop();
    to.push(entry);
    events.emit('history', history());
    changed([entry.path], expect === 'after' ? 'undo' : 'redo');
    return true;
  }
  // One step at a time: a second click waits for the first to finish, then takes the next.
  let steps = Promise.resolve();
  const queued = fn => (steps = steps.catch(() => {}).then(fn));
  const undo = () => queued(() => step(undoStack, redoStack, 'after', 'before'));
  const redo = () => queued(() => step(redoStack, undoStack, 'before', 'after'));

  // --- changes made on disk by other programs -----------------------------------------
  async function onDiskChange(paths) {
    const really = [];
    for (const path of paths) {
      if (!isText(path)) {
        // A picture this page wrote comes back as a change too: the same bytes are none.
        if (pictures.has(path)) {
          let now;
          try { now = await bytes(path); } catch { continue; }
          if (sameBytes(now, pictures.get(path))) continue;
          pictures.delete(path);
        }
        really.push(path);
        continue;
      }
      if (!texts.has(path)) { really.push(path); continue; }
      const before = texts.get(path);
      let now;
      try { now = await text(path, true); } catch { continue; }
      if (now !== before) really.push(path);
    }
    if (paths.some(path => !fileList || !fileList.includes(path))) fileList = null;
    if (really.length) changed(really, 'disk');
  }
  let source = null;
  function listen() {
    if (source || typeof EventSource === 'undefined') return;
    source = new EventSource(`/api/events?token=${encodeURIComponent(token)}`);
    source.addEventListener('change', event => {
      let data;
      try { data = JSON.parse(event.data); } catch { return; }
      onDiskChange(data.files || []);
    });
    source.onerror = () => events.emit('connection', {ok: false});
    source.onopen = () => events.emit('connection', {ok: true});
  }

  // --- build, check, solve after every change -----------------------------------------
  let buildTimer = null, solveTimer = null, building = false, buildAgain = false;
  let solveGeneration = 0, solving = false, solveAgain = false;
  const last = {built: null, checked: null, solved: null};
  function scheduleBuild(delay = kBuildDelay) {
    clearTimeout(buildTimer);
    buildTimer = setTimeout(() => { buildTimer = null; runBuild(); }, delay);
    clearTimeout(solveTimer);
    ++solveGeneration;
    solveTimer = setTimeout(runSolve, kSolveDelay);
    events.emit('stale', {});
  }
  async function runBuild() {
    if (building) { buildAgain = true; return; }
    building = true;
    try {
      // The new disk is said ('disk') as soon as the build answers: the play pane starts on it
      // while the check is still running. 'built' and 'checked' come once both are there.
      const built = api('POST', '/api/build', {}).catch(error => ({ok: false, diagnostics: [], error: error.message}))
        .then(built => {
          last.built = {build: built.build, ok: !!built.ok, diagnostics: built.diagnostics || [], ...built};
          events.emit('disk', last.built);
        });
      const checked = api('POST', '/api/check', {}).catch(error => ({diagnostics: [], error: error.message}));
      last.checked = await checked;
      await built;
      events.emit('built', last.built);
      events.emit('checked', last.checked);
    } finally {
      building = false;
      if (buildAgain) { buildAgain = false; runBuild(); }
    }
  }
  async function runSolve() {
    if (solving) { solveAgain = true; return; }
    solving = true;
    const generation = solveGeneration;
    events.emit('solving', {});
    try {
      const answer = await api('POST', '/api/solve', {budget: '5s'}).catch(error => ({error: error.message}));
      // An answer for a source that has changed since is of no use: the next solve comes.
      if (generation === solveGeneration) {
        last.solved = answer;
        events.emit('solved', answer);
      }
    } finally {
      solving = false;
      if (solveAgain) { solveAgain = false; runSolve(); }
    }
  }

  // --- the selection bus --------------------------------------------------------------
  let selection = null;
  function select(what) {
    selection = what;
    events.emit('select', what);
  }

  // A text editor with typing not yet written says so, so that the save state shows it.
  function editing(delta) {
    unsavedEditors = Math.max(0, unsavedEditors + delta);
    announceSave();
  }

  // Panes with typing not yet written give a function that writes it now (before an undo).
  const flushers = new Set();
  const onFlush = fn => { flushers.add(fn); return () => flushers.delete(fn); };
  const flush = () => Promise.all([...flushers].map(fn => fn()));

  let metricsPromise = null, palettesPromise = null;
  const studio = {
    token,
    api,
    request,
    on: (event, fn) => events.on(event, fn),
    emit: (event, data) => events.emit(event, data),
    files, text, bytes, fileUrl, toml, edit, write, undo, redo, history,
    saveState, editing, select, onFlush, flush,
    get selection() { return selection; },
    last,
    metrics: () => (metricsPromise ||= api('GET', '/api/metrics')),
    palettes: () => (palettesPromise ||= api('GET', '/api/palettes')),
    rebuild: () => scheduleBuild(0),
    // A build is waiting or running: the problems and the play may not show the last change yet.
    get building() { return building || buildAgain || buildTimer !== null; },
    listen,
  };
  return studio;
}

// A short name for a list of edit ops, for the undo button's title.
function describe(ops) {
  const one = op => op.set ? `set ${op.set.join('.')}` : op.remove ? `remove ${op.remove.join('.')}` :
    op.append ? `add to ${op.append.join('.')}` : 'edit';
  return ops.length === 1 ? one(ops[0]) : `${one(ops[0])} and ${ops.length - 1} more`;
}
