// A text file in a CodeMirror editor, written to the source as the author types (a burst of
// keys in one write), the typing up to a pause one step of the studio's undo. A change of the file from
// elsewhere (undo, another program) replaces the editor's text when the author has no
// typing pending. `decorate(state)` gives extra decorations (marks of lines, characters).
import {Annotation, EditorState, StateEffect, StateField, RangeSetBuilder} from '@codemirror/state';
import {EditorView, Decoration, WidgetType, keymap, lineNumbers, highlightActiveLine, drawSelection} from '@codemirror/view';
import {defaultKeymap} from '@codemirror/commands';

// Short, so that the build and the play pane follow the typing at once.
const kWriteDelay = 25;
const refresh = StateEffect.define();
// Transactions that carry the file's text from disk are not typing.
const diskAnnotation = Annotation.define();

export {Decoration, WidgetType, RangeSetBuilder};

export function createTextEditor(parent, studio, {path, decorate = null, onText = null, label = null}) {
  let timer = null, pending = false, loaded = null, current = path;
  const decorations = StateField.define({
    create: state => (decorate ? decorate(state) : Decoration.none),
    update(value, tr) {
      if (!decorate) return Decoration.none;
      if (tr.docChanged || tr.effects.some(e => e.is(refresh))) return decorate(tr.state);
      return value;
    },
    provide: field => EditorView.decorations.from(field),
  });
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        lineNumbers(), highlightActiveLine(), drawSelection(), EditorView.lineWrapping,
        keymap.of(defaultKeymap), decorations,
        EditorView.updateListener.of(update => {
          if (!update.docChanged || update.transactions.every(t => t.annotation(diskAnnotation))) return;
          schedule();
          if (onText) onText(view.state.doc.toString());
        }),
      ],
    }),
  });

  function schedule() {
    if (!pending) { pending = true; studio.editing(+1); }
    clearTimeout(timer);
    timer = setTimeout(flush, kWriteDelay);
  }
  async function flush() {
    clearTimeout(timer);
    if (!pending) return;
    pending = false;
    studio.editing(-1);
    const text = view.state.doc.toString();
    try {
      await studio.write(current, text, label ? label(current) : `typing in ${current}`);
      loaded = text;
    } catch {
      // The save state says why; the text stays in the editor to be written again.
      pending = true;
      studio.editing(+1);
      timer = setTimeout(flush, 2000);
    }
  }
  const unflush = studio.onFlush(flush);

  function setText(text) {
    loaded = text;
    view.dispatch({
      changes: {from: 0, to: view.state.doc.length, insert: text},
      annotations: [diskAnnotation.of(true)],
    });
    if (onText) onText(text);
  }
  async function load(newPath = current) {
    if (pending && newPath !== current) await flush();
    current = newPath;
    const text = (await studio.text(current)) ?? '';
    setText(text);
  }
  const off = studio.on('changed', async ({paths}) => {
    if (!paths.includes(current) || pending) return;
    const text = (await studio.text(current)) ?? '';
    if (text !== view.state.doc.toString()) setText(text);
  });

  return {
    view,
    load,
    flush,
    get path() { return current; },
    redecorate: () => view.dispatch({effects: refresh.of(null)}),
    goToLine(line) {
      const n = Math.max(1, Math.min(line, view.state.doc.lines));
      const at = view.state.doc.line(n);
      view.dispatch({selection: {anchor: at.from, head: at.to}, scrollIntoView: true});
      view.focus();
    },
    destroy() { off(); unflush(); view.destroy(); },
  };
}
