// The game pane: game.toml, the game's name and the texts that name it, each written
// through the server's edits (only the value's own text changes).
import {el, fill, reporter} from './dom.js';
import {plain} from './core.js';
import {codePage, missingCharacters} from './measure.js';

const kPath = 'game.toml';
const kFields = [
  ['name', 'Name', 'the window\'s and the web page\'s title; at most 40 characters', 40],
  ['banner', 'Banner', 'the first console line korvex writes; at most 79 characters', 79],
  ['caption', 'Caption', 'under the title picture', 0],
  ['farewell', 'Farewell', 'the console line after Konec; at most 79 characters', 79],
];

export default {
  id: 'game',
  title: 'Game',
  mount(element, studio) {
    const form = el('div', {class: 'form'});
    const line = el('p', {class: 'note'});
    const run = reporter(line);
    element.append(el('h2', {}, 'Game'), el('p', {class: 'note'}, 'game.toml: the game\'s name and the texts that name it (GAME.INI on the disk).'), form, line);
    let chars = null, nameLimit = 40;
    studio.metrics().then(m => {
      chars = codePage(m);
      if (m.names && m.names.game) nameLimit = m.names.game;
      render();
    }).catch(() => {});

    async function render() {
      const model = await studio.toml(kPath).catch(() => null);
      const exists = (await studio.files().catch(() => [])).includes(kPath);
      if (model && model.error) {
        fill(form, el('p', {class: 'error'}, `game.toml:${model.line}:${model.column}: ${model.error}`));
        return;
      }
      const values = exists && model ? plain(model) : {};
      fill(form, kFields.map(([key, title, hint, limit]) => {
        let max = limit;
        const input = el('input', {type: 'text', name: key, value: values[key] ?? '', placeholder: key === 'name' ? '' : '(the name)'});
        const check = el('small', {class: 'check'});
        const validate = () => {
          const v = input.value, problems = [];
          if (key === 'name') max = nameLimit;
          if (max && [...v].length > max) problems.push(`${[...v].length} characters, at most ${max}`);
          if (chars) {
            const bad = missingCharacters(chars, v).map(m => m.ch);
            if (bad.length) problems.push(`the code page has no ${[...new Set(bad)].map(c => `'${c}'`).join(', ')}`);
          }
          check.textContent = problems.length ? problems.join('; ') : '';
          check.classList.toggle('error', problems.length > 0);
        };
        input.addEventListener('input', validate);
        input.addEventListener('change', () => run(async () => {
          const v = input.value;
          if (!exists) {
            await studio.write(kPath, `name = ${JSON.stringify(key === 'name' ? v : '')}\n`, 'create game.toml');
            if (key !== 'name') await studio.edit(kPath, [{set: [key], value: v}]);
          } else if (v === '' && key !== 'name') {
            await studio.edit(kPath, [{remove: [key]}], `remove ${key}`);
          } else {
            await studio.edit(kPath, [{set: [key], value: v}], `game ${key}`);
          }
        }));
        validate();
        return el('label', {class: 'field'}, el('span', {}, title), input, el('small', {}, hint), check);
      }));
    }
    studio.on('changed', ({paths}) => { if (paths.includes(kPath)) render(); });
    let shown = false;
    return {show: () => { if (!shown) { shown = true; render(); } }, reveal: () => render()};
  },
};
