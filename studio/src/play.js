// The play pane: the browser engine playing the last build beside the editor. The page
// program runs in a frame in its studio mode: it replays the play so far (the studio keeps
// it for /play/input.txt) as fast as it can, then plays live and records what the author
// does. After every build that succeeds the whole play is stored again and the program
// starts its next play on the new disk (the frame stays: no page load, no wasm compile), so
// the game goes on from where the author was; a build that fails leaves
// the old game playing. "Play from here" starts from a story of a chosen place and items
// (a build with `from`), loaded through the game menu as the kit's tests load it; "Keep as
// test" turns the play into a test file of the source.

// The moves of the screen points the kit's scripts click (engine/layout.h): a board cell's
// centre, the game menu's row and its Load, the Load/Save screen's rows.
const cellX = column => 50 * (column - 1) + 93;
const cellY = row => 50 * (row - 1) + 123;
const kMenuRow = 3, kMenuLoadColumn = 4, kSlotRowX = 172;
const click = (x, y) => `click ${x} ${y}\nwait 300\n`;

// How long a restarted program may take to replay and go live before the frame loads anew.
const kRestartPatienceMs = 15000;

// From the title to the play screen: a key after its fades.
const kTitleToPlay = '# The title: a key after its fades, then the play screen.\nwait 3100\nkey space\nwait 1500\n';

// Loads the story of a slot through the game menu's Load (Escape opens the menu).
function loadStory(slot) {
  return `key esc\nwait 300\n${click(cellX(kMenuLoadColumn), cellY(kMenuRow))}${click(kSlotRowX, cellY(slot))}wait 200\n`;
}

// The script of a play that starts from a place: the title, then the story's load.
export function scriptFromHere(place, items, slot) {
  const carrying = items.length ? ` with ${items.join(', ')}` : '';
  return `${kTitleToPlay}# Play from ${place}${carrying}: the story in slot ${slot}.\n${loadStory(slot)}`;
}

// A TOML model of the studio (each value wrapped with its position) as plain values.
function unwrap(wrapped) {
  if (!wrapped || typeof wrapped !== 'object') return wrapped;
  const value = 'value' in wrapped && 'line' in wrapped ? wrapped.value : wrapped;
  if (Array.isArray(value)) return value.map(unwrap);
  if (value && typeof value === 'object') return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, unwrap(v)]));
  return value;
}

// The name a test file may have: letters, digits, '-' and '_'.
const testName = name => String(name || '').trim().replace(/\.test$/i, '').replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '');

function el(tag, attributes = {}, ...children) {
  const element = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key.startsWith('on')) element.addEventListener(key.slice(2), value);
    else element.setAttribute(key, value);
  }
  element.append(...children);
  return element;
}

export function mountPlay(element, studio) {
  const say = el('p', {class: 'play-status', role: 'status', 'aria-live': 'polite'});
  const frame = el('iframe', {class: 'play-frame', title: 'The game, playing the last build', allow: 'autoplay; fullscreen'});
  const placeChoice = el('select', {name: 'place', 'aria-label': 'Place'});
  const itemsChoice = el('input', {name: 'items', placeholder: 'items carried (keys, with commas)', 'aria-label': 'Items carried'});
  const testChoice = el('input', {name: 'test', placeholder: 'name', 'aria-label': 'Test name', size: '10'});
  const restartButton = el('button', {type: 'button', class: 'play-restart', title: 'Play from the start on the last build'}, 'Restart');
  const fromForm = el('form', {class: 'play-from'}, placeChoice, itemsChoice, el('button', {type: 'submit'}, 'Play from here'));
  const keepForm = el('form', {class: 'play-keep'}, testChoice, el('button', {type: 'submit'}, 'Keep as test'));
  // The picture keeps the screen's 4:3 at the pane's width; the bar wraps above it.
  frame.style.cssText = 'display: block; width: 100%; aspect-ratio: 4 / 3; border: 0; background: #000;';
  element.append(el('div', {class: 'play-bar', style: 'display: flex; flex-wrap: wrap; gap: .4em; padding: .3em 0;'},
                    restartButton, fromForm, keepForm), say, frame);

  let script = '';       // the play as last stored for the frame
  let from = null;       // {place, items} while the play starts from a chosen place
  let lastBuild = null;  // the last build that succeeded
  let reloads = 0;       // frames loaded so far
  let handled = null;    // the build answer last acted on (main.js and the pane both hear of it)
  let chain = Promise.resolve();  // one change of the play at a time, in order
  const serial = work => (chain = chain.then(work).catch(error => say.textContent = error.message));

  // The whole play since the start, as the frame has it (replayed and then recorded).
  function playSoFar() {
    try {
      const read = frame.contentWindow && frame.contentWindow.morvaneStudioScript;
      if (typeof read === 'function') return read();
    } catch (error) {
      // a frame that is loading has no script yet: the one it was given
    }
    return script;
  }

  async function play(newScript) {
    script = newScript;
    await studio.api('PUT', '/api/replay', script);
    const loaded = ++reloads;
    const started = performance.now();
    const live = () => {
      if (loaded !== reloads) return;
      element.dataset.live = String(loaded);
      if (studio.emit) studio.emit('played', {build: lastBuild && lastBuild.build, play: loaded, ms: performance.now() - started});
    };
    const whenLive = win => {
      if (win.morvaneStudioLive) live();
      else win.addEventListener('morvane-live', live, {once: true});
    };
    let win = null;
    try {
      win = frame.contentWindow;
      if (win && typeof win.morvaneStudioRestart === 'function' && win.morvaneStartedMs !== undefined) {
        win.morvaneStudioRestart();
        whenLive(win);
        // A program that stopped (a fault) never plays again: then the frame loads anew.
        setTimeout(() => loaded === reloads && element.dataset.live !== String(loaded) && load(), kRestartPatienceMs);
        return;
      }
    } catch (error) {
      // a frame not (yet) the page program's: it loads anew
    }
    load();
    function load() {
      frame.onload = () => whenLive(frame.contentWindow);
      const query = new URLSearchParams({token: studio.token, studio: '1', seed: '1', load: String(loaded)});
      frame.src = `/play/index.html?${query}`;
    }
  }

  // A build of the play's own: the disk with the story of the chosen place.
  async function buildFrom() {
    const answer = await studio.api('POST', '/api/build', {from});
    if (!answer.ok) throw new Error('The game cannot start there: the source does not build.');
    return answer;
  }

  function rebuilt(info) {
    if (!info || info === handled) return;
    handled = info;
    if (!info.ok) {
      const count = (info.diagnostics || []).filter(d => d.severity === 'error').length;
      say.textContent = lastBuild
        ? `The source does not build now${count ? ` (${count} error${count === 1 ? '' : 's'})` : ''}: the last build keeps playing.`
        : 'The source does not build yet: the problems pane says why.';
      return;
    }
    serial(async () => {
      const so = playSoFar();
      // Each build of the studio's own leaves the chosen place's story out: it comes back.
      if (from) await buildFrom();
      lastBuild = info;
      say.textContent = '';
      await play(so);
    });
  }

  function playFrom(place, items = []) {
    return serial(async () => {
      from = {place, items: [...items]};
      const answer = await buildFrom();
      say.textContent = `Playing from ${place}${items.length ? ' with ' + items.join(', ') : ''}.`;
      await play(scriptFromHere(place, items, answer.load_slot));
    });
  }

  function restart() {
    return serial(async () => {
      from = null;
      say.textContent = '';
      await play('');
    });
  }

  // A test file of the play: the studio turns the script into lines of names; a play from a
  // chosen place starts with that place's `from` line instead of the load of its story.
  function keepAsTest(name) {
    return serial(async () => {
      const file = testName(name) || `session-${new Date().toISOString().slice(0, 19).replace(/[-:T]/g, '')}`;
      let {test} = await studio.api('POST', '/api/session-to-test', {script: playSoFar(), seed: 1});
      if (from) test = await withFromLine(test);
      const path = `tests/${file}.test`;
      await studio.api('PUT', `/api/file?path=${encodeURIComponent(path)}`, test);
      say.textContent = `Kept as ${path}.`;
      return path;
    });
  }

  async function withFromLine(test) {
    const places = unwrap(await studio.toml('places.toml')).places || {};
    const items = unwrap(await studio.toml('items.toml')).items || {};
    const nameOf = (table, key) => (table[key] && table[key].name) || key;
    const carrying = from.items.map(key => nameOf(items, key));
    const line = `from ${nameOf(places, from.place)}${carrying.length ? ' with ' + carrying.join(', ') : ''}`;
    const lines = test.split('\n');
    const load = lines.findIndex(l => /^load \d+\s*$/.test(l));
    if (load >= 0) lines[load] = line;
    else lines.splice(lines.findIndex(l => !/^(#|seed\b|\s*$)/.test(l)), 0, line);
    return lines.join('\n');
  }

  // The places to start from, by the source's place table.
  async function fillPlaces() {
    try {
      const places = unwrap(await studio.toml('places.toml')).places || {};
      const chosen = placeChoice.value;
      placeChoice.replaceChildren(...Object.entries(places).map(([key, place]) =>
        el('option', {value: key}, place && place.name ? `${place.name} (${key})` : key)));
      if (chosen && places[chosen]) placeChoice.value = chosen;
    } catch (error) {
      // no place table yet: the form waits for the next build
    }
  }

  restartButton.addEventListener('click', () => restart());
  fromForm.addEventListener('submit', event => {
    event.preventDefault();
    const items = itemsChoice.value.split(',').map(s => s.trim()).filter(Boolean);
    if (placeChoice.value) playFrom(placeChoice.value, items);
  });
  keepForm.addEventListener('submit', event => {
    event.preventDefault();
    keepAsTest(testChoice.value);
  });

  // The disk of a build comes before its check ('disk'); main.js passes the build on to
  // rebuilt too when both are there ('built'): the first of them acts.
  studio.on('disk', rebuilt);
  studio.on('built', info => {
    rebuilt(info);
    if (studio.toml) fillPlaces();
  });
  studio.on('select', what => {
    if (what && what.kind === 'place' && what.key) {
      if (![...placeChoice.options].some(o => o.value === what.key)) placeChoice.append(el('option', {value: what.key}, what.key));
      placeChoice.value = what.key;
    }
  });
  // A build that came before the pane: play it now.
  const built = studio.last && studio.last.built;
  if (built) rebuilt(built);
  if (studio.toml) fillPlaces();

  // Plays a script from the start on the last build (the page's console and the benchmark).
  const playScript = text => serial(() => play(text));

  return {rebuilt, playFrom, keepAsTest, restart, playSoFar, playScript};
}
