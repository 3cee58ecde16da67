// The shell as data for the page: its events as they happen, its tree as it stands, and waiting for an event.

// Every event the shell says, by name (docs/guide.md lists their fields).
export const kShellEvents = [
  "window-opened", "window-closed", "window-minimised", "window-restored", "window-maximised", "window-raised",
  "window-moved", "line-said", "menu-opened", "menu-closed", "menu-chosen", "taskbar-shown", "taskbar-hidden",
  "taskbar-pinned", "taskbar-unpinned", "command-queued", "command-started", "command-dropped", "error", "beep",
  "logo-started", "logo-ended", "shutdown",
];
const kDefaultTimeoutMs = 10000;

// Whether every field of match is in event with the same value (objects compared by their JSON).
function Matches(event, match) {
  for (const [key, value] of Object.entries(match || {})) {
    const have = event[key];
    if (typeof value === "object" && value !== null) {
      if (JSON.stringify(have) !== JSON.stringify(value)) return false;
    } else if (have !== value) {
      return false;
    }
  }
  return true;
}

// Emit(name, event) tells the shell's listeners; each event is also handed to every
// watcher (the accessible desktop, the frame's subscriptions) before them.
export function CreateShellData(bridge, Emit) {
  const watchers = new Set();
  let draining = false;

  function Drain() {
    draining = false;
    const text = bridge.TakeShellEvents();
    if (!text) return;
    for (const line of text.split("\n")) {
      if (!line) continue;
      const event = JSON.parse(line);
      for (const watcher of [...watchers]) {
        try {
          watcher(event);
        } catch (error) {
          console.error(error);
        }
      }
      Emit(event.event, event);
    }
  }

  bridge.WatchShellEvents(1);
  return {
    // Called by the module as events wait: they are taken at once, after the machine's turn.
    Told() {
      if (draining) return;
      draining = true;
      queueMicrotask(Drain);
    },
    Drain,
    Watch(fn) {
      watchers.add(fn);
      return () => watchers.delete(fn);
    },
    tree() {
      return JSON.parse(bridge.ShellTree());
    },
    // The first later event of that name whose fields include match's.
    waitFor(name, match = {}, { timeout = kDefaultTimeoutMs } = {}) {
      if (!kShellEvents.includes(name)) return Promise.reject(new TypeError(`waitFor: "${name}" is no shell event`));
      return new Promise((resolve, reject) => {
        let timer = 0;
        const stop = this.Watch((event) => {
          if (event.event !== name || !Matches(event, match)) return;
          stop();
          clearTimeout(timer);
          resolve(event);
        });
        if (Number.isFinite(timeout)) {
          timer = setTimeout(() => {
            stop();
            reject(new Error(`waitFor: no "${name}" event matching ${JSON.stringify(match)} within ${timeout} ms`));
          }, timeout);
        }
      });
    },
    Destroy() {
      watchers.clear();
    },
  };
}
