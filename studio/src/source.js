// The game source as the panes read it: the TOML files' models (plain values and the
// line each entry spans), and which element a file's line belongs to.
import {plain, lineSpan} from './core.js';

export const kDirections = ['north', 'east', 'south', 'west'];
export const kStep = {north: [0, -1], east: [1, 0], south: [0, 1], west: [-1, 0]};
export const kOpposite = {north: 'south', east: 'west', south: 'north', west: 'east'};
// The engine's four deadly places (the story ends there).
export const kDeadly = [[10, 1], [4, 10], [7, 10], [10, 7]];
export const isDeadly = (x, y) => kDeadly.some(([dx, dy]) => dx === x && dy === y);

// A TOML file's model: {ok, error, plain, raw}; a missing file is an empty model.
export async function model(studio, path) {
  let raw;
  try {
    raw = await studio.toml(path);
  } catch (error) {
    if (error.status === 404) return {ok: true, plain: {}, raw: {}, missing: true};
    return {ok: false, error: error.message, plain: {}, raw: {}};
  }
  if (raw && typeof raw.error === 'string' && !('value' in raw)) {
    return {ok: false, error: `${path}:${raw.line}:${raw.column}: ${raw.error}`, plain: {}, raw: {}};
  }
  const root = raw && 'value' in raw && 'line' in raw ? raw.value : raw;
  return {ok: true, plain: plain(root) || {}, raw: root || {}};
}

// The entries of a table of a model (places, items, ...) with their lines, in file order.
export function entries(m, table) {
  const wrapped = m.raw[table];
  const inner = wrapped && 'value' in wrapped && 'line' in wrapped ? wrapped.value : wrapped;
  if (!inner || typeof inner !== 'object') return [];
  const list = Array.isArray(inner) ?
    inner.map((w, i) => ({key: i, value: plain(w), span: lineSpan(w)})) :
    Object.entries(inner).map(([key, w]) => ({key, value: plain(w), span: lineSpan(w)}));
  return list.sort((a, b) => a.span.first - b.span.first);
}

// The entry of a list that holds a line: the last that starts at or before it.
function entryAt(list, line) {
  let found = null;
  for (const entry of list) if (entry.span.first <= line) found = entry;
  return found || list[0] || null;
}

const kTexts = ['intro.txt', 'outro.txt', 'faq.txt', 'readme.txt'];

// What a diagnostic's file and line name, as a selection: {kind, key, line, file}.
export async function locate(studio, file, line) {
  if (!file) return null;
  const at = {file, line};
  if (file === 'messages.txt') return {kind: 'message', line, ...at};
  if (kTexts.includes(file)) return {kind: 'text', key: file, ...at};
  if (file === 'game.toml') return {kind: 'game', ...at};
  if (/\.png$/i.test(file)) return {kind: 'picture', key: file, ...at};
  const table = {'places.toml': 'places', 'items.toml': 'items', 'rules.toml': 'rule', 'screens.toml': 'pictures'}[file];
  if (!table) return {kind: 'text', key: file, ...at};
  const m = await model(studio, file);
  if (file === 'places.toml') {
    const pictures = entries(m, 'pictures');
    const places = entries(m, 'places');
    const picture = pictures.find(e => line >= e.span.first && line <= e.span.last);
    if (picture) return {kind: 'picture', key: picture.value.file, ...at};
    const place = entryAt(places, line);
    return place ? {kind: 'place', key: place.key, ...at} : {kind: 'place', key: null, ...at};
  }
  if (file === 'screens.toml') return {kind: 'picture', key: null, ...at};
  const entry = entryAt(entries(m, table), line);
  if (file === 'items.toml') return {kind: 'item', key: entry ? entry.key : null, ...at};
  return {kind: 'rule', key: entry ? entry.key : null, ...at};
}
