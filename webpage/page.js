// The page around the game: host options from the address, the picture's size, the
// buttons and the page's own keys, and what the page says while loading and at the end.
// The game itself is morvane.js (the page program), started from here.
'use strict';

(function() {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const muteButton = document.getElementById('mute');
  document.getElementById('title').textContent = document.title;

  // ?seed=N&mute=1&volume=N&input=FILE: the host options of the native programs.
  function hostOptions(query) {
    const options = [];
    if (query.has('seed')) options.push('--seed', query.get('seed'));
    if (query.has('volume')) options.push('--volume', query.get('volume'));
    if (query.has('mute') && query.get('mute') !== '0') options.push('--mute');
    if (query.has('input')) options.push('--input', '/input/' + query.get('input').replace(/^.*\//, ''));
    return options;
  }

  // ?studio=1: the studio's play pane. The page is the picture alone; korvex replays the
  // play so far (input.txt beside the page, the studio's) as fast as it can, with seed 1
  // unless another is asked for, and then records the live play that follows it.
  // window.morvaneStudioScript() is the whole play since the start, an input script;
  // window.morvaneStudioLive is set, and a 'morvane-live' event sent, when the replay is over;
  // window.morvaneStudioRestart() starts the next play, on the disk and script the studio
  // has now, without loading the page anew.
  const query = new URLSearchParams(location.search);
  const studio = query.get('studio') === '1';
  const kStudioInput = 'input.txt', kStudioRecord = '/studio/record.txt';
  if (studio) {
    document.body.classList.add('studio');
    query.delete('input');
    if (!query.has('seed')) query.set('seed', '1');
    window.morvaneStudioScript = () => {
      const read = path => {
        try {
          return Module.FS.readFile(path, {encoding: 'utf8'});
        } catch (error) {
          return '';
        }
      };
      const replayed = read('/input/' + kStudioInput);
      // The record's first line is its own comment on how to replay it alone.
      const recorded = read(kStudioRecord).replace(/^# input recorded by .*\n/, '');
      return replayed + (replayed && !replayed.endsWith('\n') ? '\n' : '') + recorded;
    };
    window.morvaneStudioRestart = () => {
      window.morvaneStudioLive = null;
      failedOnce = false;
      say('');
      Module.morvaneStudioRestart();
    };
  }
  const tokenQuery = query.has('token') ? '?token=' + encodeURIComponent(query.get('token')) : '';

  // A lasting word above the picture (what the page cannot do in this browser).
  function notice(text) {
    const element = document.getElementById('notice');
    element.textContent = text;
    element.hidden = false;
  }

  function say(text, withReload) {
    status.textContent = text;
    if (withReload) {
      const again = document.createElement('button');
      again.textContent = 'Play again';
      again.onclick = () => location.reload();
      status.appendChild(again);
    }
  }

  // The picture's size, remembered in this browser: "whole" (the largest whole multiple of
  // 640 x 480 in device pixels that fits the stage; a stage smaller than the picture shrinks
  // it) or "fit" (the largest size that fits, 4:3 kept). The canvas is scaled by nearest
  // pixels either way, so every picture pixel stays one solid block.
  const scalingButton = document.getElementById('scaling');
  let scaling = studio ? 'fit' : 'whole';
  try {
    if (!studio) {
      const chosen = localStorage.getItem('morvane-scaling');
      // A phone's screen is filled: whole steps of its dense pixels leave the picture small.
      scaling = chosen === 'fit' || (!chosen && matchMedia('(pointer: coarse)').matches) ? 'fit' : 'whole';
    }
  } catch (error) {
    // no storage: whole steps each time
  }
  function fitPicture() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth, height = stage.clientHeight;
    const largest = Math.max(1, Math.min(width, (height * 4) / 3));
    const scale = Math.floor(Math.min((width * ratio) / 640, (height * ratio) / 480));
    const cssWidth = scaling === 'fit' ? Math.floor((largest * ratio) / 4) * 4 / ratio
                                       : scale >= 1 ? (640 * scale) / ratio : largest;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = (cssWidth * 3) / 4 + 'px';
    scalingButton.textContent = scaling === 'fit' ? 'Size: fit' : 'Size: whole steps';
  }
  scalingButton.onclick = event => {
    event.currentTarget.blur();
    scaling = scaling === 'fit' ? 'whole' : 'fit';
    try {
      localStorage.setItem('morvane-scaling', scaling);
    } catch (error) {
      // kept for this visit only
    }
    fitPicture();
  };
  window.addEventListener('resize', fitPicture);
  document.addEventListener('fullscreenchange', fitPicture);
  fitPicture();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }
  // In full screen Escape is the game's (its menu) where the browser can lock the key:
  // holding it down, Alt+Enter or the browser's own way still leave full screen.
  document.addEventListener('fullscreenchange', () => {
    const keyboard = navigator.keyboard;
    if (!keyboard || !keyboard.lock) return;
    if (document.fullscreenElement) keyboard.lock(['Escape']).catch(() => {});
    else keyboard.unlock();
  });
  function toggleMute() {
    if (window.Module && Module['_morvane_toggle_mute']) Module['_morvane_toggle_mute']();
  }

  // The page's own keys come before the game's; buttons give the focus back, so that
  // Space and Enter go to the game and not to the last button pressed.
  window.addEventListener('keydown', event => {
    if (event.altKey && event.key === 'Enter') toggleFullscreen();
    else if (event.ctrlKey && event.key === 'F8') toggleMute();
    else return;
    event.preventDefault();
    event.stopImmediatePropagation();
  }, {capture: true});
  document.getElementById('fullscreen').onclick = event => {
    event.currentTarget.blur();
    toggleFullscreen();
  };
  muteButton.onclick = event => {
    event.currentTarget.blur();
    toggleMute();
  };
  canvas.addEventListener('contextmenu', event => event.preventDefault());
  // In a frame (the studio's play pane) a click on the picture gives the frame the keys.
  if (window.parent !== window) canvas.addEventListener('pointerdown', () => window.focus());

  window.Module = {
    canvas: canvas,
    arguments: hostOptions(query).concat(studio ? ['--input', '/input/' + kStudioInput, '--record', kStudioRecord] : []),
    morvaneInput: studio ? kStudioInput : query.get('input'),
    morvaneStudio: studio,
    // The page's clock when play went live, and (for the benchmark) when this run was asked
    // for, when the last one ended and when its files were in place (the replay took atMs -
    // startedMs).
    onStudioLive: atMs => {
      const asked = Module.morvaneRestartMs;
      window.morvaneStudioLive = {atMs, askedMs: asked, endedMs: asked && Module.morvaneRunEndedMs,
                                  startedMs: asked ? Module.morvaneRunStartMs : window.morvaneStartedMs};
      window.dispatchEvent(new CustomEvent('morvane-live', {detail: {atMs}}));
    },
    locateFile: (name, prefix) => prefix + name + tokenQuery,
    print: line => {
      lastLine = line;
      console.log(line);
    },
    printErr: line => console.warn(line),
    onMuted: muted => {
      muteButton.textContent = muted ? 'Sound on' : 'Sound off';
      muteButton.setAttribute('aria-pressed', String(muted));
    },
    // The pictures of an input script's `shot`: kept for whoever drives the page (the
    // tests set window.morvaneShots), else offered as downloads.
    onShot: (name, bytes) => {
      if (window.morvaneShots) {
        window.morvaneShots[name] = bytes;
        return;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    },
    onRuntimeInitialized: () => say(''),
    // Whether the browser keeps the game's files (its storage can be missing or refused).
    onStorage: kept => {
      if (kept) return;
      const words = 'Saved stories last only until this page is closed: this browser keeps no files for it.';
      notice(words);
      document.getElementById('stories').textContent = words;
    },
    onGameEnd: (code, message) => {
      window.morvaneExitCode = code;
      failedOnce = true;
      showLastLine();
      say(message || (code === 0 ? 'The game has ended.' : 'The game ended with error ' + code + '.'), true);
    },
    onAbort: what => {
      console.error('The page program stopped: ' + what);
      failed(started ? 'The game stopped because of a fault in the page. Reload the page to play again.'
                     : kNotArrived);
    },
  };

  // The program's last console line (its farewell, or what ended it) stays on the screen
  // as a console would keep it, in the console's grey on black.
  let lastLine = '';
  function showLastLine() {
    const frame = Module.morvaneFrame;
    if (frame) frame.paint();  // what the program showed last goes first
    const context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#aaa';
    context.font = '16px monospace';
    context.textBaseline = 'top';
    context.fillText(lastLine, 8, 8, canvas.width - 16);
  }

  // Whatever goes wrong ends in a sentence a player can act on, never in a "Loading…" that
  // stays: the first failure is said, later ones add nothing.
  const kNotArrived = 'The game did not arrive whole: the connection broke or the site lacks a file. ' +
                      'Check the connection and reload the page.';
  let started = false, failedOnce = false;
  function failed(text) {
    if (failedOnce) return;
    failedOnce = true;
    say(text, true);
  }
  const onRuntimeInitialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    started = true;
    window.morvaneStartedMs = performance.now();
    onRuntimeInitialized();
  };
  window.addEventListener('unhandledrejection', () => started || failed(kNotArrived));
  Module.morvaneFilesFailed = () => failed(kNotArrived);

  // Opened from a file, the browser lets the page fetch none of the game's files.
  if (location.protocol === 'file:') {
    say('This page has to come from a web server, not from a file: serve its folder over http ' +
        '(for example with ./web --serve) and open the address the server gives.');
    return;
  }
  // The program's wasm and the game's disk come together, with a bar of the bytes so far
  // (of the whole, when every file's size is known: a compressed answer does not say the
  // size it unpacks to, the page's meta does); the program starts once its wasm is in.
  const bar = document.createElement('progress');
  bar.id = 'loading';
  bar.max = 1;
  status.appendChild(bar);
  // The sizes the site was built with ("morvane.wasm N game.tar N"), for compressed answers.
  const sizes = new Map();
  const sizesMeta = document.querySelector('meta[name=morvane-sizes]');
  const sizeWords = sizesMeta ? sizesMeta.content.trim().split(/\s+/) : [];
  for (let i = 0; i + 1 < sizeWords.length; i += 2) sizes.set(sizeWords[i], Number(sizeWords[i + 1]));
  const downloads = [];
  function showProgress() {
    const received = downloads.reduce((sum, d) => sum + d.received, 0);
    const known = downloads.every(d => d.total);
    if (known) bar.value = received / downloads.reduce((sum, d) => sum + d.total, 0);
    else bar.removeAttribute('value');
    bar.textContent = bar.title = Math.round(received / 1024) + ' KB';
  }
  async function download(url) {
    const response = await fetch(url + tokenQuery);
    if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
    const length = Number(response.headers.get('Content-Length'));
    const entry = {received: 0, total: response.headers.get('Content-Encoding') ? sizes.get(url) || 0 : length};
    downloads.push(entry);
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    const reader = response.body.getReader(), parts = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      entry.received += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(entry.received);
    let at = 0;
    for (const part of parts) bytes.set(part, (at += part.length) - part.length);
    return bytes.buffer;
  }
  const wasm = download('morvane.wasm');
  Module.morvaneGameTar = download('game.tar');
  Module.morvaneGameTar.catch(() => failed(kNotArrived));
  wasm.then(bytes => {
    Module.wasmBinary = new Uint8Array(bytes);
    const program = document.createElement('script');
    program.src = 'morvane.js' + tokenQuery;
    program.onerror = () => failed(kNotArrived);
    document.body.appendChild(program);
  }, () => failed(kNotArrived));
})();
