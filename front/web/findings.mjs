// The checker under the editor: the script checked after each pause in typing, in a worker, and its findings, each a way to its line.
import { ScriptTooLarge } from "./share.mjs";

const kPauseMs = 400;          // a check starts once the text has rested this long
const kLongestCheckMs = 2000;  // a check running longer than this gives way to a newer text
const kWorker = new URL("check_worker.mjs", import.meta.url);

function Count(n, word) {
  return `${n} ${word}${n === 1 ? "" : "s"}`;
}

// editor is the script's text area; box holds summary (a short line, announced) and list
// (the findings). Check(text) checks a text after the pause; the first call loads the checker.
export function CreateFindings(editor, box, summary, list) {
  const state = { worker: null, timer: 0, running: null, waiting: null, lastId: 0, failed: false };

  function Say(text) {
    if (summary.textContent !== text) summary.textContent = text;
  }

  function Stop() {
    if (state.worker) state.worker.terminate();
    state.worker = null;
    state.running = null;
  }

  function Fail() {
    Stop();
    state.failed = true;
    list.replaceChildren();
    Say("The checker could not run here; the script itself is not affected.");
  }

  function Send(text) {
    if (!state.worker) {
      state.worker = new Worker(kWorker, { type: "module" });
      state.worker.addEventListener("message", ({ data }) => Answered(data));
      state.worker.addEventListener("error", (event) => {
        event.preventDefault();
        Fail();
      });
    }
    state.running = { id: ++state.lastId, since: performance.now() };
    state.worker.postMessage({ id: state.running.id, text });
  }

  // The caret to the finding's place: its column counts the bytes the shell reads, one a
  // character of the text area, and a line of the text area is a line of the script.
  function GoTo(line, column) {
    const text = editor.value;
    let start = 0;
    for (let n = 1; n < line; n++) {
      const next = text.indexOf("\n", start);
      if (next < 0) break;
      start = next + 1;
    }
    const end = text.indexOf("\n", start) < 0 ? text.length : text.indexOf("\n", start);
    const at = Math.min(start + Math.max(column, 1) - 1, end);
    editor.setSelectionRange(at, at);
    editor.focus();   // which also scrolls the caret into view
  }

  function Item(finding) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.className = "finding " + finding.severity;
    // Each says what it is, a warning as plainly as a note, as the command line's checker does.
    button.textContent = `line ${finding.line}: ${finding.severity}: ${finding.text}`;
    button.addEventListener("click", () => GoTo(finding.line, finding.column));
    item.append(button);
    return item;
  }

  function Show({ findings, incomplete }) {
    const warnings = findings.filter((f) => f.severity === "warning").length;
    const notes = findings.length - warnings;
    const items = findings.map(Item);
    for (const why of incomplete) {
      const item = document.createElement("li");
      item.textContent = "The checker could not follow the whole script: " + why + ".";
      items.push(item);
    }
    list.replaceChildren(...items);
    Say(findings.length === 0 ? "The checker finds nothing to say about this script." :
      `The checker finds ${Count(warnings, "warning")} and ${Count(notes, "note")}; each takes you to its line.`);
  }

  function Answered(data) {
    if (!state.running || data.id !== state.running.id) return;
    state.running = null;
    if (data.error) return Fail();
    if (state.waiting === null) return Show(data);
    const text = state.waiting;
    state.waiting = null;
    return Send(text);
  }

  function Run(text) {
    if (state.failed) return;
    const large = ScriptTooLarge(text);
    if (large) {
      state.waiting = null;
      list.replaceChildren();
      return Say("The script is not checked: " + large + ".");
    }
    if (!state.running) return Send(text);
    state.waiting = text;
    if (performance.now() - state.running.since < kLongestCheckMs) return undefined;
    Stop();   // the worker is busy with a text long gone: a fresh one takes the new one
    state.waiting = null;
    return Send(text);
  }

  return {
    Check(text) {
      box.hidden = false;
      clearTimeout(state.timer);
      state.timer = setTimeout(() => Run(text), kPauseMs);
    },
  };
}
