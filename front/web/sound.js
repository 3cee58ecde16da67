// The PC speaker's beep through WebAudio: an 800 Hz square wave for a quarter second per beep.
"use strict";

window.tivora = window.tivora || {};

(function () {
  const kFrequencyHz = 800;
  const kBeepSeconds = 0.25;
  const kVolume = 0.08;
  const kMostQueuedSeconds = 2;   // beeps beyond this backlog are dropped, not queued for ever

  let audio = null;
  let nextStart = 0;
  let heard = 0;   // beeps of this run already played or dropped
  let run = -1;

  // Browsers allow sound only after a user gesture; the first one creates the context.
  function Unlock() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
    }
    if (audio.state === "suspended") audio.resume();
  }

  function PlayOne() {
    const start = Math.max(audio.currentTime, nextStart);
    if (start - audio.currentTime > kMostQueuedSeconds) return;
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.type = "square";
    tone.frequency.value = kFrequencyHz;
    level.gain.value = kVolume;
    tone.connect(level).connect(audio.destination);
    tone.start(start);
    tone.stop(start + kBeepSeconds);
    nextStart = start + kBeepSeconds;
  }

  // Called once per frame: plays the beeps the machine made since the last call.
  function Update(module) {
    const thisRun = module._WebRunNumber();
    if (thisRun !== run) {
      run = thisRun;
      heard = 0;
    }
    const beeps = module._WebBeeps();
    while (heard < beeps) {
      heard++;
      if (audio && audio.state === "running") PlayOne();
    }
  }

  function Start() {
    for (const name of ["pointerdown", "keydown"]) {
      window.addEventListener(name, Unlock, { capture: true, passive: true });
    }
  }

  tivora.sound = { Start, Update, Unlock };
})();
