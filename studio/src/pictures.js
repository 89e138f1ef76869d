// The pictures pane: the location pictures ([pictures] of places.toml) and the logo,
// sign, title and ending pictures (screens.toml), each shown and replaceable by an
// imported picture converted into its screen's colours and size.
import {el, fill, reporter} from './dom.js';
import {model, entries} from './source.js';
import {importPanel} from './convert.js';

export default {
  id: 'pictures',
  title: 'Pictures',
  mount(element, studio) {
    const gallery = el('div', {class: 'gallery pictures'});
    const detail = el('div', {class: 'picture-detail'});
    const note = el('p', {class: 'note'});
    const run = reporter(note);
    element.append(el('h2', {}, 'Pictures'), gallery, detail, note);
    let list = [], chosen = null, version = 0;

    async function load() {
      const [places, screens, palettes] = await Promise.all([
        model(studio, 'places.toml'), model(studio, 'screens.toml'), studio.palettes().catch(() => null)]);
      list = [];
      for (const e of entries(places, 'pictures')) {
        list.push({id: `location:${e.key}`, title: `${e.key} (location ${e.value.number ?? ''})`, kind: 'location', file: e.value.file});
      }
      const shown = screens.plain.pictures || {};
      for (const kind of ['logo', 'sign', 'title', 'guys']) {
        if (shown[kind]) list.push({id: kind, title: kind === 'guys' ? 'ending (guys)' : kind, kind, file: shown[kind]});
      }
      fill(gallery, list.map(p => el('button', {type: 'button', class: `thumb-card${chosen === p.id ? ' chosen' : ''}`,
                                                'data-file': p.file, onclick: () => open(p.id)},
        el('img', {alt: '', src: studio.fileUrl(p.file, version)}), el('span', {}, p.title))),
        el('button', {type: 'button', class: 'thumb-card add', onclick: () => openNew(palettes)}, '+ location picture'));
      if (chosen) open(chosen, palettes);
    }

    async function open(id, palettes) {
      palettes ||= await studio.palettes().catch(() => null);
      const p = list.find(entry => entry.id === id);
      if (!p) return;
      chosen = id;
      for (const card of gallery.children) card.classList.toggle('chosen', card.dataset.file === p.file);
      const kind = palettes && palettes.pictures[p.kind];
      const palette = kind && palettes.palettes[kind.palette];
      fill(detail,
        el('h3', {}, p.title), el('p', {class: 'note'}, p.file, kind ? ` — ${kind.width} x ${kind.height}, the ${kind.palette} colours` : ''),
        el('img', {class: 'current', alt: p.title, src: studio.fileUrl(p.file, version)}),
        palette ? importPanel(el, {width: kind.width, height: kind.height, palette,
                                   onSave: bytes => run(() => studio.write(p.file, bytes, `picture ${p.file}`)),
                                   saveLabel: `Save as ${p.file}`}) : el('p', {class: 'error'}, 'The palettes are not known.'));
    }

    function openNew(palettes) {
      chosen = null;
      const kind = palettes && palettes.pictures.location;
      const key = el('input', {type: 'text', name: 'key', placeholder: 'key'});
      const used = new Set(list.filter(p => p.kind === 'location').map(p => p.number));
      const number = el('input', {type: 'number', name: 'number', min: 0, max: 255, value: String(list.filter(p => p.kind === 'location').length)});
      void used;
      fill(detail, el('h3', {}, 'A new location picture'),
        el('label', {class: 'field'}, el('span', {}, 'Key'), key),
        el('label', {class: 'field'}, el('span', {}, 'Number'), number),
        kind ? importPanel(el, {width: kind.width, height: kind.height, palette: palettes.palettes[kind.palette],
          saveLabel: 'Add the picture',
          onSave: bytes => run(async () => {
            if (!/^[A-Za-z0-9_-]+$/.test(key.value)) throw new Error('a key is letters, digits, _ and -');
            const file = `art/places/${key.value}.png`;
            await studio.write(file, bytes, `picture ${file}`);
            await studio.edit('places.toml', [{set: ['pictures', key.value, 'number'], value: Number(number.value)},
                                              {set: ['pictures', key.value, 'file'], value: file}], `new picture ${key.value}`);
          })}) : null);
    }

    studio.on('changed', ({paths}) => {
      if (paths.some(p => /\.png$/i.test(p))) ++version;
      if (paths.some(p => p === 'places.toml' || p === 'screens.toml' || /\.png$/i.test(p))) load();
    });
    let ready = null;  // the first load, which a reveal waits for
    const ensure = () => (ready ||= load());
    return {
      show: ensure,
      async reveal(what) {
        await ensure();
        const p = list.find(entry => entry.file === what.key);
        if (p) open(p.id);
      },
    };
  },
};
