// Texts measured as the engine draws them, with the widths of its own font (the server's
// /api/metrics), and the characters the Kamenický code page lacks.

// The set of characters the code page has: the server's list when it gives one, else every
// character its font draws (the metrics carry a width for each).
export function codePage(metrics) {
  const set = new Set(metrics.codepage ? [...metrics.codepage] : Object.keys(metrics.font.widths));
  set.add('\n');
  return set;
}

// The positions (UTF-16 offsets) and characters of s that the code page lacks.
export function missingCharacters(set, s) {
  const out = [];
  let offset = 0;
  for (const ch of s) {
    if (ch !== '\r' && ch !== '\t' && !set.has(ch)) out.push({offset, ch});
    offset += ch.length;
  }
  return out;
}

// A text's width in pixels at the boxes' size: its characters' advances in font units
// added up and rounded half up once, as the engine's font measures (the sum of each
// character's rounded width can be a pixel or more off).
export function textWidth(metrics, s) {
  const font = metrics.font;
  if (font.units && font.units_per_size) {
    let units = 0;
    for (const ch of s) units += font.units[ch] || 0;
    return Math.floor((units * font.size + Math.floor(font.units_per_size / 2)) / font.units_per_size);
  }
  let width = 0;
  for (const ch of s) width += font.widths[ch] || 0;
  return width;
}

// Whether a place's name fits the place-name box: one line of its width, or two lines
// split as the box splits them, at the space nearest the middle with the first line cut
// after `first_line_chars` characters. {fits, width, lines: [..], reason}.
export function placeNameFit(metrics, name) {
  const box = metrics.place_name_box;
  const lineWidth = box.width, cut = box.first_line_chars || 15;
  const width = textWidth(metrics, name);
  if (!name) return {fits: true, width, lines: []};
  const limit = metrics.names && metrics.names.place;
  if (limit && [...name].length > limit) return {fits: false, width, lines: [name], reason: `${[...name].length} characters, at most ${limit}`};
  const lines = Math.floor(width / lineWidth);
  if (lines === 0) return {fits: true, width, lines: [name]};
  if (lines >= 2) {
    return {fits: false, width, lines: [name], reason: `${width} pixels wide; from ${2 * lineWidth} the box shows nothing`};
  }
  const chars = [...name];
  const spaces = [];
  for (let k = 0; k < chars.length && spaces.length < 6; ++k) if (chars[k] === ' ') spaces.push(k + 1);
  let b = 250;
  if (spaces.length) {
    const target = Math.trunc(chars.length / spaces.length);
    for (const p of spaces) if (Math.abs(p - target) < b) b = p;
  }
  const first = chars.slice(0, Math.min(Math.max(b - 1, 0), cut)).join('');
  const rest = b < chars.length ? chars.slice(b).join('') : '';
  const fits = !([...first].length + 1 + [...rest].length < chars.length ||
                 textWidth(metrics, first) > lineWidth || textWidth(metrics, rest) > lineWidth);
  return {fits, width, lines: [first, rest],
          reason: fits ? '' : `splits into "${first}" and "${rest}", which do not fit the box's two lines`};
}

// A line of messages.txt: its number, key and text (escapes read), or null for a comment
// or a blank line.
export function parseMessageLine(line) {
  if (/^\s*(#|$)/.test(line)) return null;
  const m = /^\s*(?:(\d+)\s+)?([A-Za-z0-9_-]+)\s*:\s?(.*)$/.exec(line);
  if (!m) return {bad: true, text: line, textStart: 0};
  let number = m[1] ? Number(m[1]) : null, key = m[2];
  if (!m[1] && /^\d+$/.test(key)) { number = Number(key); key = null; }
  const text = m[3].replace(/\\x([0-9a-fA-F]{2})/g, ' ').replace(/\\\\/g, '\\');
  return {number, key, text, textStart: line.length - m[3].length};
}

// How a message fits the message box: {width, chars, over}.
export function messageFit(metrics, text) {
  const box = metrics.message_box || {};
  const width = textWidth(metrics, text);
  const chars = [...text].length;
  const maxChars = box.chars || 60;
  const over = chars > maxChars || (box.width ? width > box.width : false);
  return {width, chars, maxChars, boxWidth: box.width, over};
}
