// The speaker on Web Audio. Browsers let a page sound only after a key or a
// touch: the first one allows it, and tones queued before it stay silent.
// Two seconds after the last tone the audio context is closed, so that a
// page waiting for a key keeps no audio thread busy; the next tone opens a
// new one, on a clock of its own, to which the tones are aligned afresh.
(() => {
  const t = Module.talven;
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  let allowed = false;
  let audio = null;
  let squares = new Map(); // the audio context's square waves, by their odd harmonics
  let closeTimer = 0;
  let silentFrom = 0; // the audio clock's time when the last tone ends
  function openAudio() {
    if (!audio) {
      audio = new AudioContext();
      squares = new Map();
      silentFrom = 0;
    }
    if (audio.state === 'suspended') audio.resume();
  }
  // The square wave as the sum of its first oddHarmonics odd harmonics, 4/(n pi)
  // each, unnormalised: the wave every speaker of the game sounds, so that the
  // gain is its level as on the sound card.
  function square(oddHarmonics) {
    let wave = squares.get(oddHarmonics);
    if (!wave) {
      const size = 2 * oddHarmonics + 1;
      const real = new Float32Array(size);
      const imag = new Float32Array(size);
      for (let n = 1; n < size; n += 2) imag[n] = 4 / (n * Math.PI);
      wave = audio.createPeriodicWave(real, imag, { disableNormalization: true });
      squares.set(oddHarmonics, wave);
    }
    return wave;
  }
  function startAudio() {
    if (!AudioContext || allowed) return;
    allowed = true;
    openAudio();
    closeLater();
  }
  function closeLater() {
    clearTimeout(closeTimer);
    closeTimer = setTimeout(
      () => {
        if (!audio) return;
        if (audio.currentTime < silentFrom) {
          closeLater();
          return;
        }
        audio.close();
        audio = null;
      },
      Math.max(0, (silentFrom - (audio ? audio.currentTime : 0)) * 1000) + 2000,
    );
  }
  window.addEventListener('pointerdown', startAudio);

  function audioNow() {
    if (!allowed) return -1;
    openAudio();
    return audio.currentTime;
  }

  function audioRate() {
    return audio ? audio.sampleRate : 48000;
  }

  function play(hz, start, duration, gain, oddHarmonics) {
    openAudio();
    silentFrom = Math.max(silentFrom, start + duration);
    closeLater();
    const oscillator = audio.createOscillator();
    oscillator.setPeriodicWave(square(oddHarmonics));
    oscillator.frequency.value = hz;
    const level = audio.createGain();
    level.gain.value = gain;
    oscillator.connect(level).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + duration);
  }

  const kToneLog = 10000; // the latest tones, so that a long session stays small
  const tones = t.tones;
  function logTone(freqHz, durationUs, startUs, melodyStart, clockUs, audioNow, at) {
    t.sounded(freqHz);
    if (tones.length === kToneLog) tones.shift();
    tones.push({
      freqHz,
      durationUs,
      startUs,
      melodyStart: melodyStart !== 0,
      clockUs,
      audioNow,
      at: at >= 0 ? at : null,
      keyWaits: t.status.keyWaits,
    });
  }

  Object.assign(t, { startAudio, audioNow, audioRate, play, logTone });
})();
