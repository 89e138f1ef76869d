// Building the page's elements: el('div', {class: 'x', onclick: fn}, child, 'text', ...).
export function el(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attrs || {})) {
    if (value === undefined || value === null || value === false) continue;
    if (key.startsWith('on') && typeof value === 'function') node.addEventListener(key.slice(2), value);
    else if (key === 'class') node.className = value;
    else if (key === 'dataset') Object.assign(node.dataset, value);
    else if (key in node && typeof value !== 'string') node[key] = value;
    else node.setAttribute(key, value === true ? '' : value);
  }
  append(node, children);
  return node;
}

export function append(node, children) {
  for (const child of children.flat(Infinity)) {
    if (child === undefined || child === null || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

// Replaces an element's children.
export function fill(node, ...children) {
  node.replaceChildren();
  return append(node, children);
}

// Shows a failed action's reason in the pane's own message line.
export function reporter(line) {
  return async fn => {
    try {
      line.textContent = '';
      line.classList.remove('error');
      return await fn();
    } catch (error) {
      line.textContent = error.message;
      line.classList.add('error');
      return undefined;
    }
  };
}
