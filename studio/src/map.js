// The map pane: the 10 x 10 grid of places (name, picture thumbnail, exits as arrows, a
// one-way exit marked, the deadly cells marked) and the form of the place a click picks:
// a new place is a [places.KEY] appended to places.toml, an existing one is edited value
// by value.
import {el, fill, reporter} from './dom.js';
import {kDirections, kStep, kOpposite, isDeadly, model, entries} from './source.js';
import {placeNameFit} from './measure.js';

const kPath = 'places.toml';
const kArrows = {north: '↑', east: '→', south: '↓', west: '←'};
const kLabels = {north: 'North', east: 'East', south: 'South', west: 'West'};

// The places of the model by cell, and the pictures by key.
function world(placesModel) {
  const byCell = new Map(), byKey = new Map();
  for (const entry of entries(placesModel, 'places')) {
    const place = {key: entry.key, line: entry.span.first, ...entry.value};
    byKey.set(entry.key, place);
    if (Array.isArray(place.at)) byCell.set(`${place.at[0]},${place.at[1]}`, place);
  }
  const pictures = new Map();
  const list = entries(placesModel, 'pictures');
  for (const entry of list) pictures.set(entry.key, entry.value);
  return {byCell, byKey, pictures};
}

const exitsOf = place => (Array.isArray(place && place.exits) ? place.exits : []);
const inMap = (x, y) => x >= 1 && x <= 10 && y >= 1 && y <= 10;

// The picture file of a place's picture (a key of [pictures] or a number).
function pictureFile(w, picture) {
  if (picture === undefined || picture === null) return null;
  if (w.pictures.has(String(picture))) return w.pictures.get(String(picture)).file;
  for (const p of w.pictures.values()) if (p.number === picture) return p.file;
  return null;
}

export default {
  id: 'map',
  title: 'Map',
  mount(element, studio) {
    const grid = el('div', {class: 'map-grid', role: 'grid'});
    const form = el('div', {class: 'place-form'});
    const note = el('p', {class: 'note'});
    const run = reporter(note);
    element.append(el('h2', {}, 'Map'),
      el('p', {class: 'note'}, 'Click a cell to create or edit its place. ', el('span', {class: 'legend two-way'}, '→ two-way'), ' ',
         el('span', {class: 'legend one-way'}, '⇢ one-way'), ' ', el('span', {class: 'legend deadly'}, '☠ deadly place')),
      el('div', {class: 'map-layout'}, grid, el('div', {class: 'map-side'}, form, note)));
    let w = {byCell: new Map(), byKey: new Map(), pictures: new Map()}, items = [], metrics = null;
    let chosen = null;  // [x, y]
    studio.metrics().then(m => { metrics = m; if (chosen) renderForm(); }).catch(() => {});

    let loads = 0;  // a load that an earlier one overtakes draws nothing: it read older files
    async function load() {
      const mine = ++loads;
      const [placesModel, itemsModel] = await Promise.all([model(studio, kPath), model(studio, 'items.toml')]);
      if (mine !== loads) return;
      if (!placesModel.ok) {
        fill(grid, el('p', {class: 'error'}, placesModel.error));
        return;
      }
      w = world(placesModel);
      items = entries(itemsModel, 'items').map(e => ({key: e.key, name: e.value.name}));
      renderGrid();
      if (chosen) renderForm();
    }

    function renderGrid() {
      const cells = [];
      for (let y = 1; y <= 10; ++y) {
        for (let x = 1; x <= 10; ++x) {
          const place = w.byCell.get(`${x},${y}`);
          const classes = ['cell'];
          if (place) classes.push('place');
          if (isDeadly(x, y)) classes.push('deadly');
          if (chosen && chosen[0] === x && chosen[1] === y) classes.push('chosen');
          const cell = el('div', {class: classes.join(' '), role: 'gridcell', 'data-x': x, 'data-y': y,
                                  'data-key': place ? place.key : null, title: place ? `${place.key} (${x}, ${y})` : `(${x}, ${y})`,
                                  onclick: () => choose(x, y)});
          if (place) {
            const file = pictureFile(w, place.picture);
            if (file) cell.append(el('img', {class: 'thumb', alt: '', src: studio.fileUrl(file), loading: 'lazy'}));
            cell.append(el('span', {class: 'name'}, place.name || place.key));
            for (const d of exitsOf(place)) {
              if (!kStep[d]) continue;
              const [dx, dy] = kStep[d];
              const other = w.byCell.get(`${x + dx},${y + dy}`);
              const off = !inMap(x + dx, y + dy);
              const twoWay = other && exitsOf(other).includes(kOpposite[d]);
              const kind = off ? 'off-map' : twoWay ? 'two-way' : 'one-way';
              cell.append(el('span', {class: `exit exit-${d} ${kind}`, 'data-exit': d, title: `${d}: ${kind}`}, kArrows[d]));
            }
          }
          if (isDeadly(x, y)) cell.append(el('span', {class: 'skull', title: 'a deadly place: the story ends here'}, '☠'));
          cells.push(cell);
        }
      }
      fill(grid, cells);
    }

    function choose(x, y, announce = true) {
      chosen = [x, y];
      renderGrid();
      renderForm();
      const place = w.byCell.get(`${x},${y}`);
      if (announce && place) studio.select({kind: 'place', key: place.key, from: 'map'});
    }

    function renderForm() {
      const [x, y] = chosen;
      const place = w.byCell.get(`${x},${y}`);
      if (!place) return renderNew(x, y);
      const key = place.key;
      const set = (path, value, label) => run(() => studio.edit(kPath, [{set: ['places', key, ...path], value}], label));
      // Name, with its fit in the place-name box as the author types.
      const name = el('input', {type: 'text', name: 'name', value: place.name || ''});
      const fit = el('small', {class: 'check'});
      const checkName = () => {
        if (!metrics) return;
        const f = placeNameFit(metrics, name.value);
        fit.textContent = f.fits ? `fits the place-name box (${f.width} px)` : `does not fit: ${f.reason}`;
        fit.classList.toggle('error', !f.fits);
      };
      name.addEventListener('input', checkName);
      name.addEventListener('change', () => set(['name'], name.value, `name of ${key}`));
      checkName();
      // Picture.
      const picture = el('select', {name: 'picture', onchange: () => set(['picture'], picture.value, `picture of ${key}`)},
        el('option', {value: ''}, '(none)'),
        [...w.pictures.keys()].map(k => el('option', {value: k, selected: String(place.picture) === k}, k)));
      // Exits, with the way back offered.
      const both = el('input', {type: 'checkbox', name: 'both-ways', checked: true});
      const exits = kDirections.map(d => {
        const [dx, dy] = kStep[d];
        const nx = x + dx, ny = y + dy;
        const other = w.byCell.get(`${nx},${ny}`);
        const box = el('input', {type: 'checkbox', name: `exit-${d}`, checked: exitsOf(place).includes(d),
                                 onchange: () => run(() => toggleExit(place, d, box.checked, both.checked))});
        const here = exitsOf(place).includes(d), back = other && exitsOf(other).includes(kOpposite[d]);
        const where = !inMap(nx, ny) ? ' (off the map!)' : !other ? ' (no place there)' :
          ` to ${other.name || other.key}${here ? (back ? ', both ways' : ', one-way') : back ? ` (which has a way here)` : ''}`;
        return el('label', {class: 'exit-choice'}, box, ` ${kLabels[d]}`, el('small', {}, where));
      });
      // Items lying there, slot by slot.
      const lying = Array.isArray(place.items) ? place.items : [];
      const itemRows = lying.map((item, i) => el('li', {},
        el('span', {}, item === '' ? '(empty slot)' : `${item}${nameOf(item)}`),
        el('button', {type: 'button', onclick: () => setItems(key, lying.filter((_, j) => j !== i))}, 'Remove')));
      const adding = el('select', {name: 'add-item'}, el('option', {value: ''}, 'add an item…'),
        items.map(item => el('option', {value: item.key}, `${item.key} (${item.name ?? ''})`)));
      adding.addEventListener('change', () => { if (adding.value) setItems(key, [...lying, adding.value]); });
      const deadly = isDeadly(x, y) ? el('label', {class: 'field'},
        el('input', {type: 'checkbox', name: 'deadly', checked: !!place.deadly, onchange: e => run(() =>
          e.target.checked ? studio.edit(kPath, [{set: ['places', key, 'deadly'], value: true}]) :
                             studio.edit(kPath, [{remove: ['places', key, 'deadly']}]))}),
        ' deadly (the story ends here; says it is meant)') : null;
      const keyInput = el('input', {type: 'text', name: 'key', value: key, pattern: '[A-Za-z0-9_-]+'});
      keyInput.addEventListener('change', () => run(() => rename(place, keyInput.value)));
      fill(form,
        el('h3', {}, `Place (${x}, ${y})`),
        el('label', {class: 'field'}, el('span', {}, 'Key'), keyInput),
        el('label', {class: 'field'}, el('span', {}, 'Name'), name, fit),
        el('label', {class: 'field'}, el('span', {}, 'Picture'), picture),
        el('fieldset', {class: 'exits'}, el('legend', {}, 'Exits (leaving this place)'), exits,
           el('label', {class: 'both'}, both, ' set the way back too')),
        el('fieldset', {class: 'items'}, el('legend', {}, 'Items lying here (slots in order, at most 10)'),
           el('ol', {}, itemRows), lying.length < 10 ? adding : null),
        deadly,
        el('button', {type: 'button', class: 'danger', onclick: () => run(() =>
          studio.edit(kPath, [{remove: ['places', key]}], `remove place ${key}`))}, 'Remove this place'));
    }
    const nameOf = key => { const i = items.find(it => it.key === key); return i && i.name ? ` (${i.name})` : ''; };
    const setItems = (key, list) => run(() => list.length ?
      studio.edit(kPath, [{set: ['places', key, 'items'], value: list}], `items at ${key}`) :
      studio.edit(kPath, [{remove: ['places', key, 'items']}], `items at ${key}`));

    // An exit on or off, and with `both` the same for the way back on the place it leads to.
    async function toggleExit(place, d, on, both) {
      const ops = [exitsOp(place, d, on)];
      const [dx, dy] = kStep[d];
      const other = w.byCell.get(`${place.at[0] + dx},${place.at[1] + dy}`);
      if (both && other && exitsOf(other).includes(kOpposite[d]) !== on) ops.push(exitsOp(other, kOpposite[d], on));
      await studio.edit(kPath, ops, `${on ? 'open' : 'close'} ${d} of ${place.key}${ops.length > 1 ? ' both ways' : ''}`);
    }
    function exitsOp(place, d, on) {
      const now = exitsOf(place);
      const next = on ? [...now.filter(e => e !== d), d] : now.filter(e => e !== d);
      // Kept in the compass order when they were written so.
      const ordered = now.every((e, i) => i === 0 || kDirections.indexOf(now[i - 1]) < kDirections.indexOf(e)) ?
        kDirections.filter(e => next.includes(e)).concat(next.filter(e => !kDirections.includes(e))) : next;
      return ordered.length ? {set: ['places', place.key, 'exits'], value: ordered} : {remove: ['places', place.key, 'exits']};
    }

    // A new key for a place: only its header changes, so its comments and lines stay (a
    // place written without a header of its own is written anew under the new key); the
    // rules that name the place by its key name it by the new one.
    async function rename(place, key) {
      if (!/^[A-Za-z0-9_-]+$/.test(key)) throw new Error('a key is letters, digits, _ and -');
      if (w.byKey.has(key)) throw new Error(`there is a place '${key}' already`);
      const label = `rename place ${place.key} to ${key}`;
      try {
        await studio.edit(kPath, [{rename: ['places', place.key], to: key}], label);
      } catch (error) {
        if (!/header of its own/.test(error.message)) throw error;
        const ops = [{remove: ['places', place.key]}];
        for (const field of ['at', 'name', 'picture', 'exits', 'items', 'deadly', 'exits_byte']) {
          if (place[field] !== undefined) ops.push({set: ['places', key, field], value: place[field]});
        }
        await studio.edit(kPath, ops, label);
      }
      const rules = await model(studio, 'rules.toml');
      if (!rules.ok) return;
      const ops = [];
      for (const {key: i, value: rule} of entries(rules, 'rule')) {
        (Array.isArray(rule.remove) ? rule.remove : []).forEach((r, j) => {
          if (r && r.from === place.key) ops.push({set: ['rule', i, 'remove', j, 'from'], value: key});
        });
        (Array.isArray(rule.add) ? rule.add : []).forEach((a, j) => {
          if (a && a.to === place.key) ops.push({set: ['rule', i, 'add', j, 'to'], value: key});
        });
        if (rule.exits && rule.exits.place === place.key) ops.push({set: ['rule', i, 'exits', 'place'], value: key});
      }
      if (ops.length) await studio.edit('rules.toml', ops, `${label} in the rules`);
    }

    function renderNew(x, y) {
      const suggestion = `place_${x}_${y}`;
      const keyInput = el('input', {type: 'text', name: 'key', value: suggestion, pattern: '[A-Za-z0-9_-]+'});
      const name = el('input', {type: 'text', name: 'name', value: ''});
      const fit = el('small', {class: 'check'});
      name.addEventListener('input', () => {
        if (!metrics) return;
        const f = placeNameFit(metrics, name.value);
        fit.textContent = f.fits ? '' : `does not fit: ${f.reason}`;
        fit.classList.toggle('error', !f.fits);
      });
      const create = el('button', {type: 'submit'}, 'Create place');
      const formElement = el('form', {onsubmit: event => {
        event.preventDefault();
        run(async () => {
          const key = keyInput.value.trim();
          if (!/^[A-Za-z0-9_-]+$/.test(key)) throw new Error('a key is letters, digits, _ and -');
          if (w.byKey.has(key)) throw new Error(`there is a place '${key}' already`);
          const ops = [{set: ['places', key, 'at'], value: [x, y]}];
          if (name.value) ops.push({set: ['places', key, 'name'], value: name.value});
          if (isDeadly(x, y)) ops.push({set: ['places', key, 'deadly'], value: true});
          await studio.edit(kPath, ops, `new place ${key}`);
        });
      }},
        el('h3', {}, `No place at (${x}, ${y})`),
        isDeadly(x, y) ? el('p', {class: 'warning'}, 'A deadly place: the story ends when the hero comes here.') : null,
        el('label', {class: 'field'}, el('span', {}, 'Key'), keyInput),
        el('label', {class: 'field'}, el('span', {}, 'Name'), name, fit),
        create);
      fill(form, formElement);
    }

    studio.on('changed', ({paths}) => { if (paths.includes(kPath) || paths.includes('items.toml')) load(); });
    let ready = null;  // the first load, which a reveal waits for
    const ensure = () => (ready ||= load());
    return {
      show: ensure,
      async reveal(what) {
        await ensure();
        const place = what.key && w.byKey.get(what.key);
        if (place && Array.isArray(place.at)) choose(place.at[0], place.at[1], false);
        else if (what.at) choose(what.at[0], what.at[1], false);
      },
    };
  },
};
