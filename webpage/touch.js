// Phones and tablets. A tap on the picture is a left click at that point (mapped through
// the canvas's size on the page), or Space where the game reads only keys (the
// introduction, the title); a long press without moving, or a tap with two fingers, is the
// right button (the game menu). Buttons under the picture stand for Escape and Enter, and
// a third brings up the system keyboard, whose characters reach the game as key presses
// through a hidden input. The page turns to this at a coarse pointer or at its first touch.
'use strict';

(function() {
  const canvas = document.getElementById('screen');
  const kLongPressMs = 500;
  const kStillPx = 12;  // a finger that moves less than this has not moved

  // The game hears these as it hears the page's keyboard and mouse.
  function press(key) {
    window.dispatchEvent(new KeyboardEvent('keydown', {key: key, bubbles: true, cancelable: true}));
  }
  function button(x, y, which) {
    const at = {clientX: x, clientY: y, bubbles: true, cancelable: true};
    canvas.dispatchEvent(new MouseEvent('mousemove', at));
    canvas.dispatchEvent(new MouseEvent('mousedown', {...at, button: which, buttons: which === 2 ? 2 : 1}));
    canvas.dispatchEvent(new MouseEvent('mouseup', {...at, button: which, buttons: 0}));
  }
  function readsKeysOnly() {
    const asked = window.Module && Module['_morvane_reads_keys_only'];
    return !!(asked && asked());
  }
  function tap(x, y) {
    if (readsKeysOnly()) press(' ');
    else button(x, y, 0);
  }

  // One gesture at a time, from the first finger down to the last one up.
  let gesture = null;
  function fingerOf(event) {
    for (const touch of event.changedTouches) if (touch.identifier === gesture.finger) return touch;
    return null;
  }
  canvas.addEventListener('touchstart', event => {
    event.preventDefault();  // no mouse events of the browser's, no zoom, no text selection
    useTouch();
    if (document.activeElement === typing) typing.blur();
    if (gesture) {
      gesture.fingers = Math.max(gesture.fingers, event.touches.length);
      clearTimeout(gesture.timer);
      return;
    }
    const touch = event.changedTouches[0];
    gesture = {finger: touch.identifier, x: touch.clientX, y: touch.clientY, fingers: event.touches.length,
               moved: false, done: false};
    const started = gesture;
    gesture.timer = setTimeout(() => {
      if (started.moved || started.fingers > 1) return;
      started.done = true;
      button(started.x, started.y, 2);
    }, kLongPressMs);
  }, {passive: false});
  canvas.addEventListener('touchmove', event => {
    event.preventDefault();  // no scrolling
    const touch = gesture && fingerOf(event);
    if (!touch || Math.hypot(touch.clientX - gesture.x, touch.clientY - gesture.y) < kStillPx) return;
    gesture.moved = true;
    clearTimeout(gesture.timer);
  }, {passive: false});
  const lifted = event => {
    event.preventDefault();
    if (!gesture || event.touches.length > 0) return;
    const ended = gesture;
    gesture = null;
    clearTimeout(ended.timer);
    if (ended.done || ended.moved || event.type === 'touchcancel') return;
    if (ended.fingers > 1) button(ended.x, ended.y, 2);
    else tap(ended.x, ended.y);
  };
  canvas.addEventListener('touchend', lifted, {passive: false});
  canvas.addEventListener('touchcancel', lifted, {passive: false});

  // The system keyboard types into this input; what changes in it goes to the game as
  // keys. It keeps a rest of two blanks, so that Backspace always has something to
  // delete, and a word the keyboard composes is followed letter by letter.
  const kRest = '  ';
  const typing = document.createElement('input');
  typing.id = 'typing';
  typing.type = 'text';
  typing.value = kRest;
  typing.tabIndex = -1;
  typing.setAttribute('aria-label', 'Typing to the game');
  for (const [name, value] of [['autocomplete', 'off'], ['autocapitalize', 'off'], ['autocorrect', 'off'],
                               ['spellcheck', 'false'], ['enterkeyhint', 'enter']])
    typing.setAttribute(name, value);
  let before = kRest, composing = false;
  typing.addEventListener('input', () => {
    const now = typing.value;
    let same = 0;
    while (same < now.length && same < before.length && now[same] === before[same]) ++same;
    for (let i = same; i < before.length; ++i) press('Backspace');
    for (const c of now.slice(same)) press(c);
    before = now;
    if (!composing) rest();
  });
  typing.addEventListener('compositionstart', () => (composing = true));
  typing.addEventListener('compositionend', () => {
    composing = false;
    rest();
  });
  function rest() {
    if (typing.value === kRest) return;
    typing.value = before = kRest;
    typing.setSelectionRange(kRest.length, kRest.length);
  }
  document.body.appendChild(typing);

  // The buttons under the picture. They take no focus, so the system keyboard stays up
  // while Enter or Escape is pressed, and a finger on them is no mouse of the browser's,
  // which would move the game's pointer to the picture's edge.
  const bar = document.createElement('div');
  bar.id = 'touchbar';
  const keyButtons = [
    {id: 'key-escape', text: 'Esc', label: 'Escape', act: () => press('Escape')},
    {id: 'key-enter', text: 'Enter', label: 'Enter', act: () => press('Enter')},
    {id: 'key-typing', text: 'Keyboard', label: 'Type with the keyboard',
     act: () => (document.activeElement === typing ? typing.blur() : typing.focus())},
  ];
  for (const {id, text, label, act} of keyButtons) {
    const element = document.createElement('button');
    element.type = 'button';
    element.id = id;
    element.textContent = text;
    element.setAttribute('aria-label', label);
    element.addEventListener('mousedown', event => event.preventDefault());
    element.addEventListener('click', act);
    element.addEventListener('touchend', event => {
      event.preventDefault();
      act();
    });
    bar.appendChild(element);
  }
  document.getElementById('stage').after(bar);

  // The footer speaks of taps.
  function tellOfTaps() {
    const footer = document.querySelector('footer');
    const stories = document.getElementById('stories');
    footer.textContent = '';
    const parts = [
      ['Taps:', ' a tap picks and turns the introduction\'s page; a long press or a tap with two fingers ' +
                'opens the menu. '],
      ['Buttons:', ' Esc ends the introduction after its page and opens the menu, Keyboard types a story\'s ' +
                   'name, Enter ends it. '],
    ];
    for (const [title, text] of parts) {
      const b = document.createElement('b');
      b.textContent = title;
      footer.append(b, text);
    }
    footer.append('The sound starts at your first tap. ');
    if (stories) footer.append(stories);
  }

  let touching = false;
  function useTouch() {
    if (touching) return;
    touching = true;
    document.documentElement.classList.add('touch');
    tellOfTaps();
    window.dispatchEvent(new Event('resize'));  // the picture takes the space left
  }
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) useTouch();
  window.addEventListener('touchstart', useTouch, {passive: true});
})();
