// The studio's page: the bar (undo, redo, the save state), the panes behind their tabs,
// and the play pane beside them. A selection anywhere (a problem's link, a click on the
// map) shows the pane of what it names.
import {createStudio} from './core.js';
import {mountPlay} from './play.js';
import {el} from './dom.js';
import mapPane from './map.js';
import itemsPane from './items.js';
import rulesPane from './rules.js';
import messagesPane from './messages.js';
import picturesPane from './pictures.js';
import textsPane from './texts.js';
import gamePane from './game.js';
import problemsPane from './problems.js';

const kPanes = [mapPane, itemsPane, rulesPane, messagesPane, picturesPane, textsPane, gamePane, problemsPane];
// Which pane shows each kind of element a selection names.
const kPaneOfKind = {
  place: 'map', item: 'items', rule: 'rules', message: 'messages', picture: 'pictures',
  text: 'texts', game: 'game', problem: 'problems',
};

function start() {
  const studio = createStudio();
  window.morvaneStudio = studio;  // for the browser's console and the page's tests
  const tabs = document.getElementById('tabs');
  const host = document.getElementById('panes');
  const mounted = new Map();
  let current = null;

  function show(id) {
    if (current === id) return mounted.get(id);
    current = id;
    for (const [paneId, entry] of mounted) {
      entry.element.hidden = paneId !== id;
      entry.tab.setAttribute('aria-selected', String(paneId === id));
    }
    const entry = mounted.get(id);
    if (entry.pane.show) entry.pane.show();
    history.replaceState(null, '', `${location.search}#${id}`);
    return entry;
  }

  for (const definition of kPanes) {
    const element = el('section', {class: `pane pane-${definition.id}`, id: `pane-${definition.id}`, hidden: true});
    const tab = el('button', {type: 'button', role: 'tab', 'data-pane': definition.id, onclick: () => show(definition.id)},
      definition.title);
    tabs.append(tab);
    host.append(element);
    mounted.set(definition.id, {element, tab, pane: null, definition});
  }
  for (const entry of mounted.values()) entry.pane = entry.definition.mount(entry.element, studio, {show, tab: entry.tab});

  studio.on('select', what => {
    const id = kPaneOfKind[what.kind];
    if (!id) return;
    const entry = show(id);
    // A pane that made the selection itself (a click on the map) shows it already.
    if (entry.pane.reveal && what.from !== id) entry.pane.reveal(what);
  });

  // The bar: undo and redo across every pane, the save state, the last build.
  const undoButton = document.getElementById('undo'), redoButton = document.getElementById('redo');
  const saveState = document.getElementById('save-state'), buildState = document.getElementById('build-state');
  const run = async fn => { try { await studio.flush?.(); await fn(); } catch (error) { console.warn(error.message); } };
  undoButton.onclick = () => run(studio.undo);
  redoButton.onclick = () => run(studio.redo);
  studio.on('history', h => {
    undoButton.disabled = !h.undo;
    redoButton.disabled = !h.redo;
    undoButton.title = h.undo ? `Undo ${h.undo} (Ctrl+Z)` : 'Nothing to undo';
    redoButton.title = h.redo ? `Redo ${h.redo} (Ctrl+Shift+Z)` : 'Nothing to redo';
  });
  studio.on('save', s => {
    saveState.className = s.state;
    saveState.textContent = s.message;
    saveState.title = s.message;
  });
  studio.on('stale', () => { buildState.textContent = 'building…'; buildState.className = 'busy'; });
  studio.on('built', b => {
    buildState.textContent = b.ok ? `built #${b.build}` : 'does not build';
    buildState.className = b.ok ? 'ok' : 'failed';
  });
  document.addEventListener('keydown', event => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    // A field being typed in keeps its own undo until its change is written.
    if (event.target.matches && event.target.matches('input, textarea, select')) return;
    const key = event.key.toLowerCase();
    if (key === 'z' || key === 'y') {
      event.preventDefault();
      run(key === 'y' || event.shiftKey ? studio.redo : studio.undo);
    }
  }, true);
  window.addEventListener('beforeunload', event => {
    if (studio.saveState().state !== 'saved') event.preventDefault();
  });

  const play = mountPlay(document.getElementById('play'), studio);
  studio.on('built', info => play.rebuilt && play.rebuilt(info));
  studio.play = play;

  studio.listen();
  studio.on('connection', c => { if (!c.ok) buildState.textContent = 'the studio\'s server does not answer'; });
  studio.files().then(list => {
    document.getElementById('source').textContent = `${list.length} files`;
  }).catch(error => {
    saveState.className = 'error';
    saveState.textContent = error.message;
  });
  studio.rebuild();
  const first = location.hash.slice(1);
  show(mounted.has(first) ? first : 'map');
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();
