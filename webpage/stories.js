// Stories the player keeps: a saved story goes to a file of the same bytes and name as the
// game's own story file (story.001 .. story.005), which the game in a window loads as well,
// and such a file comes back into a slot of the page. And while the game holds progress
// that no save keeps, the browser asks before the page is left.
'use strict';

(function() {
  const kStoryBytes = 1124, kSlots = 5;
  const kInventory = 0, kInventorySlots = 10, kMap = 21, kMapBytes = 1100, kCheck = 1123;

  // The check value korvex reads a story by: (A * B) mod 256, A = 1 + the inventory's bytes,
  // B = the map's bytes, both summed in 16 bits.
  function checkValue(bytes) {
    let inventory = 1, map = 0;
    for (let i = 0; i < kInventorySlots; ++i) inventory = (inventory + bytes[kInventory + i]) & 0xffff;
    for (let i = 0; i < kMapBytes; ++i) map = (map + bytes[kMap + i]) & 0xffff;
    return (inventory * map) % 256;
  }

  // Why bytes are no story this game can load, or '' when they are one.
  function refusal(name, bytes) {
    if (bytes.length !== kStoryBytes)
      return `“${name}” is not a saved story of this game: a story file has ${kStoryBytes} bytes, this one ${bytes.length}.`;
    if (checkValue(bytes) !== bytes[kCheck])
      return `“${name}” is not a saved story of this game, or it is damaged: its check value does not match.`;
    return '';
  }

  // ---- the game's folder ----

  const gameDir = () => window.Module && Module['morvaneGameDir'];
  const ready = () => typeof FS === 'object' && gameDir() && FS.analyzePath(gameDir()).exists;
  const storyName = slot => 'story.00' + slot;
  // The folder's name for a file, whatever its case (the game matches names as DOS did).
  function existing(name) {
    const found = FS.readdir(gameDir()).find(entry => entry.toLowerCase() === name);
    return found ? gameDir() + '/' + found : null;
  }
  // Slot i: {file (its path, or null), name (from the story directory)}.
  function slots() {
    const list = [];
    const directory = existing('stories.dir');
    const lines = directory ? new TextDecoder('latin1').decode(FS.readFile(directory)).split('\r\n') : [];
    for (let slot = 1; slot <= kSlots; ++slot) list[slot] = {file: existing(storyName(slot)), name: lines[slot] || ''};
    return list;
  }
  // The story file into a slot; the directory forgets the name the slot had.
  function putStory(slot, bytes) {
    const old = existing(storyName(slot));
    if (old && !old.endsWith('/' + storyName(slot))) FS.unlink(old);
    FS.writeFile(gameDir() + '/' + storyName(slot), bytes);
    const directory = existing('stories.dir');
    if (!directory) return;
    const lines = new TextDecoder('latin1').decode(FS.readFile(directory)).split('\r\n');
    if (lines[slot] === undefined || lines[slot] === '') return;
    lines[slot] = '';
    FS.writeFile(directory, Uint8Array.from(lines.join('\r\n'), c => c.charCodeAt(0)));
  }

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // ---- the dialog ----

  const dialog = document.createElement('dialog');
  dialog.id = 'stories-dialog';
  dialog.setAttribute('aria-labelledby', 'stories-heading');
  dialog.innerHTML =
      '<h2 id="stories-heading">Stories as files</h2>' +
      '<p>A story saved to a file can be kept anywhere and loaded here again, or in the game on a computer.</p>' +
      '<ul id="story-slots"></ul>' +
      '<p><button type="button" id="story-import">Load a story file…</button>' +
      '<input type="file" id="story-file" hidden></p>' +
      '<div id="story-choice" hidden><p id="story-choice-text"></p><p id="story-choice-slots"></p></div>' +
      '<p id="story-message" role="status"></p>' +
      '<p><button type="button" id="story-close">Close</button></p>';
  document.body.appendChild(dialog);
  const $ = id => document.getElementById(id);
  const message = text => ($('story-message').textContent = text);

  function slotLabel(slot, entry) {
    return slot + ': ' + (entry.file ? entry.name || '(no name)' : 'empty');
  }

  function showSlots() {
    const list = $('story-slots');
    list.textContent = '';
    const entries = slots();
    for (let slot = 1; slot <= kSlots; ++slot) {
      const item = document.createElement('li');
      item.append(slotLabel(slot, entries[slot]));
      if (entries[slot].file) {
        const save = document.createElement('button');
        save.type = 'button';
        save.id = 'story-export-' + slot;
        save.textContent = 'Save to a file';
        save.setAttribute('aria-label', `Save story ${slot} to a file`);
        save.onclick = () => {
          const path = existing(storyName(slot));
          if (!path) return showSlots();
          download(path.slice(path.lastIndexOf('/') + 1), FS.readFile(path));
          message(`Story ${slot} goes to your downloads as ${storyName(slot)}.`);
        };
        item.append(' ', save);
      }
      list.appendChild(item);
    }
  }

  function imported(slot) {
    $('story-choice').hidden = true;
    showSlots();
    message(`The story is in slot ${slot} now: choose Load in the game's menu to play it.`);
  }

  // A story file's name may say its slot (story.003); into an empty slot it goes at once,
  // else the player picks the slot.
  async function importFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const refused = refusal(file.name, bytes);
    $('story-choice').hidden = true;
    if (refused) return message(refused);
    const named = /story\.00([1-5])$/i.exec(file.name);
    const entries = slots();
    if (named && !entries[named[1]].file) {
      putStory(Number(named[1]), bytes);
      return imported(Number(named[1]));
    }
    message('');
    $('story-choice-text').textContent = `Into which slot does “${file.name}” go? A story there is replaced.`;
    const choices = $('story-choice-slots');
    choices.textContent = '';
    for (let slot = 1; slot <= kSlots; ++slot) {
      const choice = document.createElement('button');
      choice.type = 'button';
      choice.id = 'story-into-' + slot;
      choice.textContent = slotLabel(slot, entries[slot]);
      choice.onclick = () => {
        putStory(slot, bytes);
        imported(slot);
      };
      choices.append(choice, ' ');
    }
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.textContent = 'Cancel';
    cancel.onclick = () => ($('story-choice').hidden = true);
    choices.append(cancel);
    $('story-choice').hidden = false;
  }

  $('story-import').onclick = () => $('story-file').click();
  $('story-file').onchange = event => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) importFile(file).catch(error => message(`“${file.name}” could not be read: ${error.message}`));
  };
  $('story-close').onclick = () => dialog.close();
  dialog.addEventListener('close', () => document.activeElement && document.activeElement.blur());

  const opener = document.createElement('button');
  opener.type = 'button';
  opener.id = 'stories-button';
  opener.textContent = 'Stories';
  opener.title = 'Save a story to a file, or load one';
  opener.onclick = () => {
    if (!ready()) return;
    message('');
    $('story-choice').hidden = true;
    showSlots();
    dialog.showModal();
  };
  document.querySelector('header .buttons').appendChild(opener);

  // While the dialog is open the keys are its own, not the game's.
  window.addEventListener('keydown', event => dialog.open && event.stopPropagation(), {capture: true});

  // ---- leaving ----

  // The game holds progress that no save keeps: a story is being played (the introduction,
  // the title and a lost story hold none) and it changed since it began, or since the last
  // save or load. An ended game holds nothing.
  function unsaved() {
    if (window.morvaneExitCode !== undefined) return false;
    const asked = window.Module && Module['_morvane_story_unsaved'];
    try {
      return !!(asked && asked());
    } catch (error) {
      return false;  // the program stopped on a fault
    }
  }
  window.addEventListener('beforeunload', event => {
    if (!unsaved()) return;
    event.preventDefault();
    event.returnValue = '';
  });
})();
