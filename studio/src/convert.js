// Pictures brought into a screen's 16 colours at the picture's size: scaled to the size,
// then each pixel the nearest colour, or the nearest after an ordered (Bayer 8 x 8) dither
// offset; and written as PNG bytes with exactly those colours.

const kBayer = (() => {
  // The 8 x 8 threshold matrix, built from the 2 x 2 one.
  let m = [[0, 2], [3, 1]];
  while (m.length < 8) {
    const n = m.length, next = [];
    for (let y = 0; y < 2 * n; ++y) {
      next.push([]);
      for (let x = 0; x < 2 * n; ++x) next[y].push(4 * m[y % n][x % n] + [[0, 2], [3, 1]][Math.floor(y / n)][Math.floor(x / n)]);
    }
    m = next;
  }
  return m;
})();

export function nearest(palette, r, g, b) {
  let best = 0, bestDistance = Infinity;
  for (let i = 0; i < palette.length; ++i) {
    const [pr, pg, pb] = palette[i];
    const d = (r - pr) ** 2 + (g - pg) ** 2 + (b - pb) ** 2;
    if (d < bestDistance) { bestDistance = d; best = i; }
  }
  return best;
}

// The spread of the dither: about the mean distance from a colour of the palette to its
// nearest neighbour, so that the pattern mixes neighbouring colours and no others.
function spreadOf(palette) {
  let total = 0;
  for (let i = 0; i < palette.length; ++i) {
    let d = Infinity;
    for (let j = 0; j < palette.length; ++j) {
      if (i === j) continue;
      const [a, b, c] = palette[i], [x, y, z] = palette[j];
      d = Math.min(d, Math.sqrt((a - x) ** 2 + (b - y) ** 2 + (c - z) ** 2));
    }
    total += d;
  }
  return total / palette.length;
}

// ImageData of the source scaled to width x height.
export function scaled(source, width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', {willReadFrequently: true});
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.fillStyle = '#000';
  context.fillRect(0, 0, width, height);
  context.drawImage(source, 0, 0, width, height);
  return context.getImageData(0, 0, width, height);
}

// The picture in the palette's colours: ImageData with only those colours (opaque).
export function convert(image, palette, method = 'nearest') {
  const out = new ImageData(image.width, image.height);
  const spread = method === 'dither' ? spreadOf(palette) : 0;
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      const i = (y * image.width + x) * 4;
      const offset = spread ? (kBayer[y % 8][x % 8] / 64 - 0.5 + 1 / 128) * spread : 0;
      const c = palette[nearest(palette, image.data[i] + offset, image.data[i + 1] + offset, image.data[i + 2] + offset)];
      out.data[i] = c[0];
      out.data[i + 1] = c[1];
      out.data[i + 2] = c[2];
      out.data[i + 3] = 255;
    }
  }
  return out;
}

// ImageData onto a canvas (for the preview).
export function canvasOf(image, scale = 1) {
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  canvas.getContext('2d').putImageData(image, 0, 0);
  canvas.style.width = `${image.width * scale}px`;
  canvas.style.height = `${image.height * scale}px`;
  canvas.style.imageRendering = 'pixelated';
  return canvas;
}

// The PNG file's bytes of an ImageData.
export function pngBytes(image) {
  const canvas = canvasOf(image);
  return new Promise((resolve, reject) => canvas.toBlob(blob => blob ? blob.arrayBuffer().then(resolve, reject) :
    reject(new Error('the picture could not be encoded')), 'image/png'));
}

// A file the author chose, as a bitmap.
export async function readImage(file) {
  try {
    return await createImageBitmap(file);
  } catch {
    throw new Error(`${file.name} is not a picture the browser can read`);
  }
}

// The import panel: a file chooser, the conversion method, the original and the converted
// picture side by side, and a button that writes the PNG. onSave(bytes) writes it.
export function importPanel(el, {width, height, palette, scale = width > 200 ? 1 : 2, onSave, saveLabel = 'Save'}) {
  let bitmap = null, converted = null;
  const method = el('select', {name: 'method', onchange: () => preview()},
    el('option', {value: 'nearest'}, 'nearest colour'), el('option', {value: 'dither'}, 'ordered dither (Bayer)'));
  const original = el('div', {class: 'preview original'}), result = el('div', {class: 'preview converted'});
  const status = el('small', {class: 'check'});
  const save = el('button', {type: 'button', disabled: true, onclick: async () => {
    save.disabled = true;
    try { await onSave(await pngBytes(converted)); status.textContent = 'saved'; } catch (error) { status.textContent = error.message; status.classList.add('error'); }
    save.disabled = false;
  }}, saveLabel);
  const chooser = el('input', {type: 'file', accept: 'image/png,image/*', onchange: async () => {
    const file = chooser.files[0];
    if (!file) return;
    try {
      bitmap = await readImage(file);
      status.textContent = bitmap.width !== width || bitmap.height !== height ?
        `${bitmap.width} x ${bitmap.height} scaled to ${width} x ${height}` : '';
      status.classList.remove('error');
      preview();
    } catch (error) {
      status.textContent = error.message;
      status.classList.add('error');
    }
  }});
  function preview() {
    if (!bitmap) return;
    const image = scaled(bitmap, width, height);
    converted = convert(image, palette, method.value);
    original.replaceChildren(el('span', {}, 'original'), canvasOf(image, scale));
    result.replaceChildren(el('span', {}, 'converted'), canvasOf(converted, scale));
    save.disabled = false;
  }
  return el('div', {class: 'import'}, el('div', {class: 'import-row'}, chooser, method, save, status),
            el('div', {class: 'side-by-side'}, original, result));
}
