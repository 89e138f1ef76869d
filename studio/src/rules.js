// The rules pane: the [[rule]] entries of rules.toml as a list filtered by verb, item and
// place, and the chosen rule as a form. Each field is written through the server's edits
// (the value's own text changes, a new key is appended to its rule, a rule removed takes
// its own lines).
import {el, fill, reporter} from './dom.js';
import {model, entries} from './source.js';
import {parseMessageLine} from './measure.js';

const kPath = 'rules.toml';
const kDirections = ['north', 'east', 'south', 'west'];

const namesIn = rule => [rule.item, ...(rule.items || []), rule.replace, ...(Array.isArray(rule.consume) ? rule.consume : []),
  ...(rule.remove || []).map(r => r.item), ...(rule.add || []).map(a => a.item)].filter(v => v !== undefined).map(String);
const placesIn = rule => [...(rule.remove || []).map(r => r.from), ...(rule.add || []).map(a => a.to),
  rule.exits && rule.exits.place].filter(v => v !== undefined && v !== null).map(String);

function summary(rule) {
  const what = rule.items ? rule.items.join(' + ') : rule.item;
  const effects = [];
  if (rule.replace !== undefined) effects.push(`→ ${rule.replace}`);
  if (rule.consume) effects.push('consume');
  if (rule.remove) effects.push(`remove ${rule.remove.map(r => r.item).join(', ')}`);
  if (rule.add) effects.push(`add ${rule.add.map(a => a.item).join(', ')}`);
  if (rule.exits) effects.push(`exits of ${rule.exits.place}`);
  if (rule.ending !== undefined) effects.push(`ending ${rule.ending}`);
  return `${rule.verb} ${what ?? ''}${effects.length ? ': ' + effects.join('; ') : ''}`;
}

export default {
  id: 'rules',
  title: 'Rules',
  mount(element, studio) {
    const verbFilter = el('select', {name: 'verb-filter'}, el('option', {value: ''}, 'any verb'));
    const itemFilter = el('input', {type: 'search', name: 'item-filter', placeholder: 'item'});
    const placeFilter = el('input', {type: 'search', name: 'place-filter', placeholder: 'place'});
    const list = el('ol', {class: 'rule-list'});
    const form = el('div', {class: 'rule-form'});
    const note = el('p', {class: 'note'});
    const run = reporter(note);
    const add = el('button', {type: 'button', onclick: () => run(addRule)}, 'New rule');
    element.append(el('h2', {}, 'Rules'),
      el('div', {class: 'filters'}, 'Filter: ', verbFilter, itemFilter, placeFilter, add),
      el('div', {class: 'rules-layout'}, list, el('div', {}, form, note)));
    let rules = [], verbs = [], items = [], places = [], messages = new Map(), chosen = null;
    for (const input of [verbFilter, itemFilter, placeFilter]) input.addEventListener('input', renderList);

    async function load() {
      const [r, v, i, p, text] = await Promise.all([model(studio, kPath), model(studio, 'verbs.toml'), model(studio, 'items.toml'),
                                                   model(studio, 'places.toml'), studio.text('messages.txt').catch(() => '')]);
      if (!r.ok) { fill(list, el('li', {class: 'error'}, r.error)); return; }
      rules = entries(r, 'rule').map(e => ({index: e.key, line: e.span.first, rule: e.value}));
      verbs = entries(v, 'verbs').map(e => ({key: e.key, number: e.value.number, name: e.value.name}));
      items = entries(i, 'items').map(e => e.key);
      places = entries(p, 'places').map(e => e.key);
      messages = new Map();
      for (const line of (text || '').split('\n')) {
        const m = parseMessageLine(line);
        if (m && !m.bad) { if (m.key) messages.set(m.key, m.text); if (m.number !== null) messages.set(String(m.number), m.text); }
      }
      const keep = verbFilter.value;
      fill(verbFilter, el('option', {value: ''}, 'any verb'), verbs.filter(x => x.number !== 1).map(x => el('option', {value: x.key}, `${x.key}${x.name ? ` (${x.name})` : ''}`)));
      verbFilter.value = keep;
      renderList();
      if (chosen !== null) renderForm(chosen);
    }

    function renderList() {
      const verb = verbFilter.value, item = itemFilter.value.trim().toLowerCase(), place = placeFilter.value.trim().toLowerCase();
      fill(list, rules.filter(({rule}) => (!verb || String(rule.verb) === verb) &&
          (!item || namesIn(rule).some(n => n.toLowerCase().includes(item))) &&
          (!place || placesIn(rule).some(n => n.toLowerCase().includes(place))))
        .map(({index, rule}) => el('li', {class: chosen === index ? 'chosen' : '', 'data-index': index},
          el('a', {href: '#', onclick: e => { e.preventDefault(); chosen = index; renderList(); renderForm(index); }}, summary(rule)))));
    }

    const datalist = (id, values) => el('datalist', {id}, values.map(v => el('option', {value: v})));

    function renderForm(index) {
      const entry = rules.find(r => r.index === index);
      if (!entry) { fill(form); return; }
      const rule = entry.rule;
      const path = (...keys) => ['rule', index, ...keys];
      const set = (keys, value) => run(() => studio.edit(kPath, [{set: path(...keys), value}], `rule ${index + 1} ${keys.join('.')}`));
      const unset = keys => run(() => studio.edit(kPath, [{remove: path(...keys)}], `rule ${index + 1} ${keys.join('.')}`));
      const setOrRemove = (keys, value) => (value === '' || value === undefined ? unset(keys) : set(keys, value));
      const text = (keys, value, attrs = {}) => {
        const input = el('input', {type: 'text', value: value ?? '', ...attrs});
        input.addEventListener('change', () => setOrRemove(keys, /^\d+$/.test(input.value) ? Number(input.value) : input.value));
        return input;
      };
      const verb = el('select', {name: 'verb', onchange: () => set(['verb'], verb.value)},
        verbs.filter(v => v.number !== 1).map(v => el('option', {value: v.key, selected: String(rule.verb) === v.key || rule.verb === v.number}, v.key)));
      const pair = Array.isArray(rule.items);
      const what = pair ?
        el('span', {}, text(['items', 0], rule.items[0], {list: 'rule-items', name: 'item-1'}), ' and ',
           text(['items', 1], rule.items[1], {list: 'rule-items', name: 'item-2'})) :
        text(['item'], rule.item, {list: 'rule-items', name: 'item'});
      const messageKey = rule.message !== undefined ? String(rule.message) : '';
      const message = el('span', {}, text(['message'], rule.message, {name: 'message'}),
        messageKey ? el('a', {href: '#', class: 'message-text', onclick: e => { e.preventDefault(); studio.select({kind: 'message', key: messageKey}); }},
                        messages.has(messageKey) ? ` “${messages.get(messageKey)}”` : ' (no such message)') : el('small', {}, ' a random answer 1..10'));
      const consume = pair ?
        el('span', {}, rule.items.map(name => el('label', {}, el('input', {type: 'checkbox', checked: Array.isArray(rule.consume) && rule.consume.includes(name),
          onchange: e => {
            const now = Array.isArray(rule.consume) ? rule.consume : [];
            const next = e.target.checked ? [...now.filter(n => n !== name), name] : now.filter(n => n !== name);
            return next.length ? set(['consume'], next) : unset(['consume']);
          }}), ` ${name} `))) :
        el('input', {type: 'checkbox', name: 'consume', checked: rule.consume === true,
                     onchange: e => (e.target.checked ? set(['consume'], true) : unset(['consume']))});
      const moves = (key, where, title) => {
        const rows = (rule[key] || []).map((m, j) => el('li', {},
          text([key, j, 'item'], m.item, {list: 'rule-items', name: `${key}-item-${j}`}), ` ${where} `,
          text([key, j, where], m[where], {list: 'rule-places', name: `${key}-${where}-${j}`}),
          el('button', {type: 'button', onclick: () => {
            const next = (rule[key] || []).filter((_, k) => k !== j);
            return next.length ? set([key], next) : unset([key]);
          }}, 'Remove')));
        const addRow = (rule[key] || []).length < 2 ? el('button', {type: 'button', onclick: () =>
          set([key], [...(rule[key] || []), {item: items[0] || '', [where]: 'here'}])}, `+ ${key}`) : null;
        return el('fieldset', {}, el('legend', {}, title), el('ul', {}, rows), addRow);
      };
      const exits = rule.exits ?
        el('fieldset', {}, el('legend', {}, 'Exits it sets (the place\'s whole exits)'),
          el('label', {}, 'place ', text(['exits', 'place'], rule.exits.place, {list: 'rule-places', name: 'exits-place'})),
          kDirections.map(d => el('label', {}, el('input', {type: 'checkbox', name: `exits-${d}`, checked: (rule.exits.set || []).includes(d),
            onchange: e => {
              const now = rule.exits.set || [];
              const next = kDirections.filter(x => (x === d ? e.target.checked : now.includes(x)));
              return set(['exits', 'set'], next);
            }}), ` ${d} `)),
          el('label', {}, el('input', {type: 'checkbox', checked: !!rule.exits.visited, onchange: e => set(['exits', 'visited'], e.target.checked)}), ' visited'),
          el('button', {type: 'button', onclick: () => unset(['exits'])}, 'No exits change')) :
        el('button', {type: 'button', onclick: () => run(async () => {
          const place = places[0] || 'here';
          await studio.edit(kPath, [{set: path('exits'), value: {place, set: ['north'], visited: true}}], `rule ${index + 1} exits`);
        })}, '+ exits change');
      fill(form,
        datalist('rule-items', items), datalist('rule-places', ['here', ...places]),
        el('h3', {}, `Rule ${index + 1}`, el('small', {}, ` rules.toml:${entry.line}`)),
        el('label', {class: 'field'}, el('span', {}, 'Verb'), verb),
        el('label', {class: 'field'}, el('span', {}, pair ? 'Items' : 'Item'), what),
        el('label', {class: 'field'}, el('span', {}, 'Message'), message),
        pair ? null : el('label', {class: 'field'}, el('span', {}, 'Replace with'), text(['replace'], rule.replace, {list: 'rule-items', name: 'replace'})),
        el('label', {class: 'field'}, el('span', {}, 'Consume'), consume),
        moves('remove', 'from', 'Remove (up to two)'),
        moves('add', 'to', 'Add (up to two)'),
        exits,
        el('label', {class: 'field'}, el('span', {}, 'Ending'), text(['ending'], rule.ending, {name: 'ending', placeholder: 'won, or a lost ending\'s message'})),
        el('button', {type: 'button', class: 'danger', onclick: () => run(async () => {
          await studio.edit(kPath, [{remove: ['rule', index]}], `remove rule ${index + 1}`);
          chosen = null;
        })}, 'Remove this rule'));
    }

    async function addRule() {
      const verb = verbFilter.value || (verbs.find(v => v.number === 2) || verbs[1] || {}).key;
      const item = items[0];
      if (!verb || !item) throw new Error('the game needs a verb and an item first');
      await studio.edit(kPath, [{append: ['rule'], value: {verb, item}}], 'new rule');
      chosen = rules.length;
    }

    studio.on('changed', ({paths}) => {
      if ([kPath, 'verbs.toml', 'items.toml', 'places.toml', 'messages.txt'].some(p => paths.includes(p))) load();
    });
    let ready = null;  // the first load, which a reveal waits for
    const ensure = () => (ready ||= load());
    return {
      show: ensure,
      async reveal(what) {
        await ensure();
        if (typeof what.key === 'number') {
          chosen = what.key;
          verbFilter.value = ''; itemFilter.value = ''; placeFilter.value = '';
          renderList();
          renderForm(chosen);
          list.querySelector('li.chosen')?.scrollIntoView({block: 'nearest'});
        }
      },
    };
  },
};
