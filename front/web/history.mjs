// A mounted shell's history for its page: the events kept, and the run taken to a moment of them, stepped, resumed or brought back.

const kStepKinds = { command: 0, event: 1, time: 2 };

// The browser's own zlib, through its compression streams.
async function Compressed(bytes, format) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream(format));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// CRC-32 of bytes, as the gzip trailer the browser's zlib writes for them holds it (its last
// eight bytes: the CRC-32, then the length, each the lowest byte first).
async function Crc32(bytes) {
  const gzip = await Compressed(bytes, "gzip");
  return new DataView(gzip.buffer, gzip.byteOffset).getUint32(gzip.length - 8, true);
}

// What a refused call says, as an error.
function Refused(bridge, what) {
  return new Error(`${what}: ${bridge.InspectWhy()}`);
}

export function CreateHistory(bridge) {
  let generation = -1, first = 0;
  const events = [];   // from number first on
  const changeListeners = new Set();

  // The events kept, taken anew once the history was begun again or cut short.
  function Refresh() {
    const g = bridge.HistoryGeneration();
    const from = g === generation ? first + events.length : 0;
    if (g !== generation) {
      generation = g;
      events.length = 0;
      first = bridge.HistoryFirstEvent();
    }
    const text = bridge.HistoryEvents(Math.max(from, first));
    if (text) {
      const start = Math.max(from, first);
      text.split("\n").forEach((line, i) => {
        if (line) events.push({ ...JSON.parse(line), n: start + i });
      });
    }
    const kept = bridge.HistoryFirstEvent();
    if (kept > first) {
      events.splice(0, kept - first);
      first = kept;
    }
    return events;
  }

  function Changed() {
    for (const fn of changeListeners) {
      try {
        fn();
      } catch (error) {
        console.error(error);
      }
    }
  }

  function Do(ok, what) {
    if (ok !== 1) throw Refused(bridge, what);
    Changed();
  }

  return {
    // Every event kept, oldest first: the trace's objects, each with its number n.
    events() {
      return Refresh().slice();
    },
    // The machine time the history covers, in milliseconds, and its size.
    get oldestMs() { return bridge.HistoryOldestMs(); },
    get newestMs() { return bridge.HistoryNewestMs(); },
    get bytes() { return bridge.HistoryBytes(); },
    get held() { return bridge.InspectHeld() === 1; },
    get stepping() { return bridge.InspectStepping() === 1; },
    get away() { return bridge.InspectAway() === 1; },
    // Held, not stepping, and the machine standing at the moment: its screen and tree are there to read.
    get settled() { return bridge.InspectHeld() === 1 && bridge.InspectStepping() === 0 && bridge.Idle() === 1; },
    // The moment event n's state goes on from (just after it), in machine milliseconds.
    momentOf(n) { return bridge.HistoryEventMs(n); },
    // Takes the run to event n's moment, held still there.
    goToEvent(n) { Do(bridge.InspectEvent(n), "goToEvent"); },
    // Takes the run to the latest moment kept at or before machine time ms, held there.
    goToTime(ms) { Do(bridge.InspectTime(ms), "goToTime"); },
    hold() { Do(bridge.InspectHold(1), "hold"); },
    // While held: on to the next "command", the next "event", or "time" ms on.
    step(kind, ms = 0) {
      if (!(kind in kStepKinds)) throw new TypeError(`step: "${kind}" is not command, event or time`);
      Do(bridge.InspectStep(kStepKinds[kind], ms), "step");
    },
    // The run goes on from where it is held; what came after is dropped.
    resumeHere() { Do(bridge.InspectResumeHere(), "resumeHere"); },
    // Back to where the run was when it first went into its past, and on.
    backToNow() { Do(bridge.InspectBackToNow(), "backToNow"); },
    // The moment the run stands at as a .tivstate (a Blob), which the window and the
    // headless runner resume (--load-state): the content packed with deflate, framed by the
    // module, and checked with CRC-32.
    async save() {
      if (bridge.TakeStateContent() !== 1) throw Refused(bridge, "save");
      const content = bridge.heap.slice(bridge.StateContent(), bridge.StateContent() + bridge.StateContentLength());
      const packed = await Compressed(content, "deflate");
      const at = bridge.StateHeader(content.length, packed.length);
      const framed = new Uint8Array(bridge.StateHeaderLength() + packed.length + 4);
      framed.set(bridge.heap.subarray(at, at + bridge.StateHeaderLength()));
      framed.set(packed, bridge.StateHeaderLength());
      const crc = await Crc32(framed.subarray(0, framed.length - 4));
      new DataView(framed.buffer).setUint32(framed.length - 4, crc, true);
      return new Blob([framed], { type: "application/octet-stream" });
    },
    // The events kept as JSON Lines, the trace's own form.
    trace() {
      return Refresh().map(({ n, ...event }) => JSON.stringify(event)).join("\n") + (events.length ? "\n" : "");
    },
    // Calls fn whenever the run was taken somewhere; returns what stops the calls.
    onChange(fn) {
      changeListeners.add(fn);
      return () => changeListeners.delete(fn);
    },
  };
}
