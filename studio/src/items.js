// The items pane: the icon gallery of items.toml, and the chosen item's name (checked
// against the command line), its examine text (the message of its examine rule, a line
// of messages.txt), its take flag and its icon, which an imported picture converted into
// the play screen's colours replaces.
import {el, fill, reporter} from './dom.js';
import {model, entries} from './source.js';
import {codePage, missingCharacters, parseMessageLine} from './measure.js';
import {importPanel} from './convert.js';

const kPath = 'items.toml';

export default {
  id: 'items',
  title: 'Items',
  mount(element, studio) {
    const gallery = el('div', {class: 'gallery items'});
    const form = el('div', {class: 'item-form'});
    const note = el('p', {class: 'note'});
    const run = reporter(note);
    const newKey = el('input', {type: 'text', name: 'new-item', placeholder: 'key of a new item', pattern: '[A-Za-z0-9_-]+'});
    element.append(el('h2', {}, 'Items'),
      el('form', {class: 'filters', onsubmit: e => { e.preventDefault(); run(() => create(newKey.value.trim())); }}, newKey, el('button', {type: 'submit'}, 'New item')),
      el('div', {class: 'items-layout'}, gallery, el('div', {}, form, note)));
    let items = [], rules = [], verbNames = [], examineVerb = null, version = 0, chosen = null, metrics = null, chars = null;
    studio.metrics().then(m => { metrics = m; chars = codePage(m); }).catch(() => {});

    async function load() {
      const [i, r, v] = await Promise.all([model(studio, kPath), model(studio, 'rules.toml'), model(studio, 'verbs.toml')]);
      if (!i.ok) { fill(gallery, el('p', {class: 'error'}, i.error)); return; }
      items = entries(i, 'items').map(e => ({key: e.key, line: e.span.first, ...e.value}));
      rules = entries(r, 'rule').map(e => ({index: e.key, ...e.value}));
      const verbs = entries(v, 'verbs');
      verbNames = verbs.map(e => e.value.name).filter(n => typeof n === 'string');
      examineVerb = (verbs.find(e => e.value.number === 2) || {}).key || 'examine';
      fill(gallery, items.map(item => el('button', {type: 'button', class: `thumb-card${chosen === item.key ? ' chosen' : ''}`,
                                                    'data-key': item.key, onclick: () => { open(item.key); studio.select({kind: 'item', key: item.key, from: 'items'}); }},
        item.icon ? el('img', {alt: '', src: studio.fileUrl(item.icon, version)}) : el('span', {class: 'no-icon'}, '?'),
        el('span', {}, item.name || item.key))));
      if (chosen) open(chosen);
    }

    const examineRule = key => rules.find(r => (r.verb === examineVerb || r.verb === 2) && r.item === key);

    async function open(key) {
      const item = items.find(i => i.key === key);
      if (!item) return;
      chosen = key;
      for (const card of gallery.children) card.classList.toggle('chosen', card.dataset.key === key);
      const set = (field, value) => run(() => studio.edit(kPath, [{set: ['items', key, field], value}], `${field} of ${key}`));
      const name = el('input', {type: 'text', name: 'name', value: item.name || ''});
      const check = el('small', {class: 'check'});
      const validate = () => {
        const v = name.value, problems = [];
        const limit = metrics && metrics.names ? metrics.names.item : 255;
        if ([...v].length > limit) problems.push(`${[...v].length} characters, at most ${limit}`);
        const line = metrics && metrics.command_line ? metrics.command_line.chars : 60;
        // The longest command line the item's name can make with a single-item verb.
        const longest = Math.max(0, ...verbNames.map(verb => [...`${verb} ${v}`].length));
        if (longest > line) problems.push(`${longest} characters with the longest verb; the command line shows ${line}`);
        if (chars) {
          const bad = missingCharacters(chars, v).map(m => m.ch);
          if (bad.length) problems.push(`the code page has no ${[...new Set(bad)].map(c => `'${c}'`).join(', ')}`);
        }
        check.textContent = problems.join('; ');
        check.classList.toggle('error', problems.length > 0);
      };
      name.addEventListener('input', validate);
      name.addEventListener('change', () => set('name', name.value));
      validate();
      const take = el('input', {type: 'checkbox', name: 'take', checked: item.take === true,
        onchange: () => run(() => (take.checked ? studio.edit(kPath, [{set: ['items', key, 'take'], value: true}], `take ${key}`) :
                                                  studio.edit(kPath, [{remove: ['items', key, 'take']}], `take ${key}`)))});
      // The examine text: the message line of its examine rule.
      const rule = examineRule(key);
      const messages = (await studio.text('messages.txt')) || '';
      const lines = messages.split('\n');
      const messageKey = rule && rule.message !== undefined ? String(rule.message) : null;
      const lineIndex = messageKey === null ? -1 : lines.findIndex(l => {
        const m = parseMessageLine(l);
        return m && !m.bad && (m.key === messageKey || String(m.number) === messageKey);
      });
      const current = lineIndex >= 0 ? parseMessageLine(lines[lineIndex]).text : '';
      const examine = el('input', {type: 'text', name: 'examine', value: current});
      examine.addEventListener('change', () => run(async () => {
        const text = examine.value.replace(/\\/g, '\\\\');
        const fresh = ((await studio.text('messages.txt')) || '').split('\n');
        if (lineIndex >= 0) {
          const m = parseMessageLine(fresh[lineIndex]);
          fresh[lineIndex] = fresh[lineIndex].slice(0, m.textStart) + text;
          await studio.write('messages.txt', fresh.join('\n'), `examine text of ${key}`);
        } else {
          const newKey = `${key}_examine`;
          const end = fresh.length && fresh[fresh.length - 1] === '' ? fresh.length - 1 : fresh.length;
          fresh.splice(end, 0, `${newKey}: ${text}`);
          await studio.write('messages.txt', fresh.join('\n'), `examine text of ${key}`);
          if (rule) await studio.edit('rules.toml', [{set: ['rule', rule.index, 'message'], value: newKey}], `examine rule of ${key}`);
          else await studio.edit('rules.toml', [{append: ['rule'], value: {verb: examineVerb, item: key, message: newKey}}], `examine rule of ${key}`);
        }
      }));
      const palettes = await studio.palettes().catch(() => null);
      const kind = palettes && palettes.pictures.icon;
      const iconFile = item.icon || `art/items/${key}.png`;
      fill(form,
        el('h3', {}, key, el('small', {}, ` items.toml:${item.line}${item.number !== undefined ? `, number ${item.number}` : ''}`)),
        el('label', {class: 'field'}, el('span', {}, 'Name'), name, el('small', {}, 'as the command line shows it: the form the verbs need'), check),
        el('label', {class: 'field'}, el('span', {}, 'Examine text'), examine,
           el('small', {}, rule ? `the message ${messageKey ?? '(random)'} of the ${examineVerb} rule` : `a new message and ${examineVerb} rule`)),
        el('label', {class: 'field'}, take, ' can be taken'),
        el('div', {class: 'field'}, el('span', {}, 'Icon'),
           item.icon ? el('img', {class: 'icon', alt: '', src: studio.fileUrl(item.icon, version)}) : el('small', {}, '(none)')),
        kind ? importPanel(el, {width: kind.width, height: kind.height, palette: palettes.palettes[kind.palette], scale: 3,
          saveLabel: `Save as ${iconFile}`,
          onSave: bytes => run(async () => {
            await studio.write(iconFile, bytes, `icon of ${key}`);
            if (item.icon !== iconFile) await studio.edit(kPath, [{set: ['items', key, 'icon'], value: iconFile}], `icon of ${key}`);
          })}) : null);
    }

    async function create(key) {
      if (!/^[A-Za-z0-9_-]+$/.test(key)) throw new Error('a key is letters, digits, _ and -');
      if (items.some(i => i.key === key)) throw new Error(`there is an item '${key}' already`);
      await studio.edit(kPath, [{set: ['items', key, 'name'], value: key}], `new item ${key}`);
      chosen = key;
    }

    studio.on('changed', ({paths}) => {
      if (paths.some(p => /\.png$/i.test(p))) ++version;
      if ([kPath, 'rules.toml', 'verbs.toml', 'messages.txt'].some(p => paths.includes(p)) || paths.some(p => /\.png$/i.test(p))) load();
    });
    let ready = null;  // the first load, which a reveal waits for
    const ensure = () => (ready ||= load());
    return {
      show: ensure,
      async reveal(what) {
        await ensure();
        if (what.key) open(what.key);
      },
    };
  },
};
