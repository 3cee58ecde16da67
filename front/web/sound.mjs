// The PC speaker's beep through WebAudio: an 800 Hz square wave for a quarter second per beep, or silence when muted.
const kFrequencyHz = 800;
const kBeepSeconds = 0.25;
const kVolume = 0.08;
const kMostQueuedSeconds = 2;   // beeps beyond this backlog are dropped, not queued for ever
// The context is suspended this long after its last beep has played, so that while nothing
// beeps the browser's audio thread and the sound server rest; a beep resumes it.
const kLingerSeconds = 1;

// One audio context for every shell on the page; browsers allow sound only after a user
// gesture, and the first one creates it.
let audio = null;
let playsUntil = 0;   // the context's time at which its last beep ends
let restTimer = 0;

// Suspends the context once its beeps have played and kLingerSeconds have passed.
function RestLater() {
  clearTimeout(restTimer);
  const left = Math.max(0, playsUntil - audio.currentTime) + kLingerSeconds;
  restTimer = setTimeout(() => {
    restTimer = 0;
    if (audio.state !== "running") return;
    if (audio.currentTime < playsUntil) RestLater();
    else audio.suspend();
  }, left * 1000);
}

function Unlock() {
  if (audio) return;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  audio = new Context();
  if (audio.state === "suspended") audio.resume();
  RestLater();
}

for (const name of ["pointerdown", "keydown"]) window.addEventListener(name, Unlock, { capture: true, passive: true });

// The beeps of one shell: onBeep is told of each, heard or not.
export function CreateSound(bridge, muted, onBeep) {
  const s = { muted: Boolean(muted), heard: 0, run: -1, nextStart: 0 };

  function PlayOne() {
    if (audio.state === "suspended") audio.resume();
    const start = Math.max(audio.currentTime, s.nextStart);
    if (start - audio.currentTime > kMostQueuedSeconds) return;
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.type = "square";
    tone.frequency.value = kFrequencyHz;
    level.gain.value = kVolume;
    tone.connect(level).connect(audio.destination);
    tone.start(start);
    tone.stop(start + kBeepSeconds);
    s.nextStart = start + kBeepSeconds;
    playsUntil = Math.max(playsUntil, s.nextStart);
    RestLater();
  }

  // Called once per frame: plays the beeps the machine made since the last call.
  function Update() {
    const run = bridge.RunNumber();
    if (run !== s.run) {
      s.run = run;
      s.heard = 0;
    }
    const beeps = bridge.Beeps();
    while (s.heard < beeps) {
      s.heard++;
      if (!s.muted && audio && audio.state !== "closed") PlayOne();
      onBeep();
    }
  }

  return {
    Update,
    get muted() { return s.muted; },
    set muted(on) { s.muted = Boolean(on); },
  };
}
