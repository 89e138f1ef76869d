// The messages pane: messages.txt as text, each message's width measured with the engine's
// font against the message box beside its line, lines that do not fit marked, characters
// the code page lacks marked.
import {el} from './dom.js';
import {createTextEditor, Decoration, WidgetType, RangeSetBuilder} from './textedit.js';
import {codePage, missingCharacters, parseMessageLine, messageFit} from './measure.js';

const kPath = 'messages.txt';

class WidthWidget extends WidgetType {
  constructor(text, over) { super(); this.text = text; this.over = over; }
  eq(other) { return other.text === this.text && other.over === this.over; }
  toDOM() { return el('span', {class: this.over ? 'fit over' : 'fit'}, this.text); }
}

export function messageDecorations(metrics, chars) {
  return state => {
    if (!metrics) return Decoration.none;
    const builder = new RangeSetBuilder();
    for (let n = 1; n <= state.doc.lines; ++n) {
      const line = state.doc.line(n);
      const parsed = parseMessageLine(line.text);
      if (!parsed || parsed.bad) continue;
      const fit = messageFit(metrics, parsed.text);
      if (fit.over) builder.add(line.from, line.from, Decoration.line({class: 'line-over', attributes: {'data-over': 'true'}}));
      for (const {offset, ch} of missingCharacters(chars, line.text)) {
        builder.add(line.from + offset, line.from + offset + ch.length,
                    Decoration.mark({class: 'bad-char', attributes: {title: `the code page has no '${ch}'`}}));
      }
      const label = fit.boxWidth ? `${fit.width}/${fit.boxWidth} px, ${fit.chars}/${fit.maxChars}` : `${fit.chars}/${fit.maxChars}`;
      builder.add(line.to, line.to, Decoration.widget({widget: new WidthWidget(label, fit.over), side: 1}));
    }
    return builder.finish();
  };
}

export default {
  id: 'messages',
  title: 'Messages',
  mount(element, studio) {
    const summary = el('p', {class: 'note'}, 'Each message is one line: NUMBER KEY: text, KEY: text or NUMBER: text.');
    const holder = el('div', {class: 'editor'});
    element.append(el('h2', {}, 'Messages'), summary, holder);
    let metrics = null, chars = new Set();
    const decorate = state => messageDecorations(metrics, chars)(state);
    const editor = createTextEditor(holder, studio, {path: kPath, decorate, label: () => 'typing in messages.txt'});
    let ready = null;  // the first load, which a reveal waits for
    studio.metrics().then(m => { metrics = m; chars = codePage(m); editor.redecorate(); }).catch(() => {});
    const ensure = () => (ready ||= editor.load());
    return {
      editor,
      show: ensure,
      async reveal(what) {
        await ensure();
        if (what.line) { editor.goToLine(what.line); return; }
        // A message by key or number: its line.
        const doc = editor.view.state.doc;
        for (let n = 1; n <= doc.lines; ++n) {
          const parsed = parseMessageLine(doc.line(n).text);
          if (parsed && !parsed.bad && (parsed.key === String(what.key) || String(parsed.number) === String(what.key))) {
            editor.goToLine(n);
            return;
          }
        }
      },
    };
  },
};
