// The texts pane: the introduction, the ending's text and the players' texts, each in an
// editor that marks as you type every character the Kamenický code page lacks.
import {el, fill} from './dom.js';
import {createTextEditor, Decoration, RangeSetBuilder} from './textedit.js';
import {codePage, missingCharacters} from './measure.js';

const kTexts = [
  ['intro.txt', 'Introduction (tellar2)'],
  ['outro.txt', 'Ending'],
  ['faq.txt', 'FAQ (players)'],
  ['readme.txt', 'Readme (players)'],
];

export default {
  id: 'texts',
  title: 'Texts',
  mount(element, studio) {
    let chars = null;
    const choose = el('div', {class: 'choices', role: 'tablist'});
    const holder = el('div', {class: 'editor'});
    const report = el('p', {class: 'note'});
    element.append(el('h2', {}, 'Texts'), choose, holder, report);
    const decorate = state => {
      const builder = new RangeSetBuilder();
      if (!chars) return builder.finish();
      let count = 0;
      for (let n = 1; n <= state.doc.lines; ++n) {
        const line = state.doc.line(n);
        for (const {offset, ch} of missingCharacters(chars, line.text)) {
          ++count;
          builder.add(line.from + offset, line.from + offset + ch.length,
                      Decoration.mark({class: 'bad-char', attributes: {title: `the code page has no '${ch}'`}}));
        }
      }
      queueMicrotask(() => {
        report.textContent = count ? `${count} character${count > 1 ? 's' : ''} the Kamenický code page lacks (marked)` : 'Every character is in the Kamenický code page.';
        report.classList.toggle('error', count > 0);
      });
      return builder.finish();
    };
    const editor = createTextEditor(holder, studio, {path: kTexts[0][0], decorate});
    studio.metrics().then(m => { chars = codePage(m); editor.redecorate(); }).catch(() => {});
    const buttons = new Map();
    let current = null, opening = Promise.resolve();
    function open(path) {
      current = path;
      for (const [p, b] of buttons) b.setAttribute('aria-selected', String(p === path));
      opening = opening.then(() => editor.load(path));
      return opening;
    }
    fill(choose, kTexts.map(([path, title]) => {
      const b = el('button', {type: 'button', role: 'tab', 'data-path': path, onclick: () => open(path)}, title, el('small', {}, ` ${path}`));
      buttons.set(path, b);
      return b;
    }));
    return {
      editor,
      show: () => { if (!current) return open(kTexts[0][0]); },
      async reveal(what) {
        const path = what.key || what.file;
        if (path && path !== current) await open(path);
        else if (!current) await open(kTexts[0][0]);
        await opening;
        if (what.line) editor.goToLine(what.line);
      },
    };
  },
};
