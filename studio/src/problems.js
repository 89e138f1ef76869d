// The problems pane: check's diagnostics (build errors among them) and the solver's
// records, each a link that selects the element its file and line name; the solver's
// shortest win and its dead ends as command lists. Its tab counts the errors.
import {el, fill} from './dom.js';
import {locate} from './source.js';

const where = d => [d.file, d.line, d.column].filter(v => v !== undefined && v !== null && v !== 0).join(':');

export default {
  id: 'problems',
  title: 'Problems',
  mount(element, studio, ui) {
    const checkState = el('p', {class: 'note'}, 'checking…');
    const list = el('ul', {class: 'problems', 'aria-label': 'problems'});
    const stats = el('p', {class: 'note statistics'});
    const solveState = el('p', {class: 'note'}, 'solving…');
    const solveList = el('ul', {class: 'problems solver', 'aria-label': 'solver'});
    const win = el('div', {class: 'win'});
    const deadEnds = el('div', {class: 'dead-ends'});
    element.append(el('h2', {}, 'Problems'), checkState, list, stats,
                   el('h2', {}, 'Solver'), solveState, solveList, win, deadEnds);

    function item(d) {
      const severity = d.severity || 'error';
      const text = `${where(d)}: ${severity}: ${d.message}${d.id ? ` [${d.id}]` : ''}`;
      const link = el('a', {href: '#', class: `problem ${severity}`, 'data-file': d.file || '', 'data-line': d.line || '',
                            'data-id': d.id || '', onclick: async event => {
        event.preventDefault();
        const target = await locate(studio, d.file, d.line);
        if (target) studio.select(target);
      }}, text);
      return el('li', {class: severity}, link, d.hint ? el('small', {class: 'hint'}, ` ${d.hint}`) : null);
    }
    const commands = (title, way) => el('div', {class: 'way'}, el('h3', {}, title),
      el('ol', {class: 'commands'}, (way || []).map(c => el('li', {}, el('code', {}, c)))));

    studio.on('checked', answer => {
      const diagnostics = answer.diagnostics || [];
      const errors = diagnostics.filter(d => d.severity === 'error').length;
      const summary = answer.summary && answer.summary.message;
      checkState.textContent = answer.error ? `check failed: ${answer.error}` :
        summary || (diagnostics.length ? `${errors} errors, ${diagnostics.length - errors} warnings` : 'clean');
      checkState.className = errors || answer.error ? 'note error' : 'note';
      fill(list, diagnostics.map(item));
      const s = answer.statistics;
      // The summary names the statistics already when there is one.
      stats.textContent = s && !summary ? Object.entries(s).map(([k, v]) => `${k.replace(/_/g, ' ')} ${typeof v === 'object' ? JSON.stringify(v) : v}`).join(', ') : '';
      ui.tab.dataset.count = String(errors);
      ui.tab.classList.toggle('has-errors', errors > 0);
    });
    studio.on('solving', () => { solveState.textContent = 'solving…'; solveState.className = 'note busy'; });
    studio.on('solved', answer => {
      solveState.className = 'note';
      if (answer.error) {
        solveState.textContent = `solve failed: ${answer.error}`;
        solveState.className = 'note error';
        fill(solveList); fill(win); fill(deadEnds);
        return;
      }
      solveState.textContent = (answer.summary && answer.summary.message) ||
        (answer.win ? `won in ${answer.win.length} commands` : 'no win found');
      fill(solveList, (answer.records || []).map(item));
      const walks = (answer.win || []).filter(c => /^(walk|go|travel) /.test(c)).length;
      const stopped = (answer.records || []).some(r => r.severity === 'error');
      fill(win, answer.win ? commands(`Shortest win: ${answer.win.length - walks} commands, ${walks} walks`, answer.win) :
        stopped ? null : el('p', {class: 'error'}, 'No way to win was found.'));
      fill(deadEnds, (answer.dead_ends || []).map((d, i) => commands(`Dead end ${i + 1}: ${d.reason}`, d.way)));
    });
    return {};
  },
};
