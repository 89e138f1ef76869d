// The PC speaker in the page (part of morvane.js): one square-wave oscillator whose
// frequency and level follow the program's tones. Browsers allow sound only after the
// player did something, so it starts at the first click or key; tones before that are
// silent. A tone is heard a fixed lead after the program's clock time, so tones keep their
// exact spacing; the sound device is let go after a while of silence (also when no tone
// played at all) and while the page is hidden.
Module['morvaneSpeaker'] = (function() {
  const kLeadSeconds = 0.03;
  const kRestAfterMs = 5000;  // silence after which the sound device is suspended
  let context = null, oscillator = null, gain = null;
  let offset = null;  // audio clock minus program clock, in seconds
  let restTimer = 0;
  let sounding = false;  // the last tone asked for is heard

  // The device is suspended after kRestAfterMs of silence.
  function restSoon() {
    clearTimeout(restTimer);
    restTimer = setTimeout(() => context.suspend(), kRestAfterMs);
  }

  function start() {
    if (document.hidden) return;
    if (context) {
      if (context.state === 'suspended') context.resume();
      if (!sounding) restSoon();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    context = new Context();
    oscillator = context.createOscillator();
    oscillator.type = 'square';
    gain = context.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(context.destination);
    oscillator.start();
    restSoon();
  }
  for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, start, {capture: true});
  document.addEventListener('visibilitychange', () => {
    if (!context) return;
    clearTimeout(restTimer);
    if (document.hidden) context.suspend();
    else if (sounding) context.resume();
  });

  // The audio clock time at which a tone of the program clock's atMs is heard.
  function heardAt(atMs) {
    const now = context.currentTime;
    let at = offset === null ? -1 : atMs / 1000 + offset;
    // First tone, a stall or a clock that ran away: start the relation again.
    if (at < now || at > now + 4 * kLeadSeconds) {
      offset = now + kLeadSeconds - atMs / 1000;
      at = now + kLeadSeconds;
    }
    return at;
  }

  function tone(hz, atMs, level) {
    if (!context) return;
    sounding = hz > 0 && hz <= 20000 && level > 0;
    clearTimeout(restTimer);
    if (document.hidden) return;
    if (sounding && context.state === 'suspended') context.resume();
    if (context.state !== 'running' && !sounding) return;
    const at = heardAt(atMs);
    if (sounding) oscillator.frequency.setValueAtTime(hz, at);
    gain.gain.setTargetAtTime(sounding ? level : 0, at, 0.0005);
    if (!sounding) restSoon();
  }

  // The sound device's state: 'none' before the first click or key, else the browser's.
  const state = () => (context ? context.state : 'none');
  return {tone: tone, start: start, state: state};
})();
