// The page's command line: a field and Run button that queue one line into the running shell, with a history on Up and Down.
"use strict";

window.tivora = window.tivora || {};

(function () {
  const kHistorySize = 100;
  const kQueued = 0;     // the shell's command queue took the line

  // position runs over the history; at its length it stands for the line being typed,
  // kept in draft while Up and Down show earlier ones. waiting maps the number of each line
  // handed to the module to what is done with its answer.
  const state = { module: null, field: null, history: [], position: 0, draft: "", waiting: new Map(), lastId: 0 };

  function Remember(line) {
    const history = state.history;
    if (line.trim() !== "" && history[history.length - 1] !== line) history.push(line);
    if (history.length > kHistorySize) history.shift();
    state.position = history.length;
    state.draft = "";
  }

  function Recall(step) {
    const to = state.position + step;
    if (to < 0 || to > state.history.length) return;
    if (state.position === state.history.length) state.draft = state.field.value;
    state.position = to;
    state.field.value = to === state.history.length ? state.draft : state.history[to];
    const end = state.field.value.length;
    state.field.setSelectionRange(end, end);
  }

  // A text of one byte per character in the module's memory, ending at a zero byte.
  function TextAt(address) {
    const heap = state.module.HEAPU8;
    let end = address;
    while (heap[end] !== 0) end++;
    return String.fromCharCode(...heap.subarray(address, end));
  }

  // The module's one answer about a line: at once when it refuses the line, otherwise at the
  // machine's next service call, when the shell's queue takes the line or not.
  function OnAnswer(id, result, reasonAddress) {
    const then = state.waiting.get(id);
    if (!then) return;
    state.waiting.delete(id);
    then(result, TextAt(reasonAddress));
  }

  // Hands one line to the running shell; then(result, reason) learns what became of it.
  function Queue(line, then) {
    const id = ++state.lastId;
    state.waiting.set(id, then);
    const bytes = tivora.page.TextBytes(line);
    tivora.page.CallWithText((address, length) => state.module._WebQueueCommand(address, length, id), bytes);
  }

  function Report(line, result, reason) {
    tivora.page.ShowStatus(result === kQueued ? "Command queued: " + line.trim() : "Command not run: " + reason + ".");
  }

  function Run() {
    if (!state.module || tivora.page.state.failed) return;
    const line = state.field.value;
    Remember(line);
    state.field.value = "";
    Queue(line, (result, reason) => Report(line, result, reason));
  }

  function OnKeyDown(event) {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (event.key === "ArrowUp") Recall(-1);
    else if (event.key === "ArrowDown") Recall(1);
    else return;
    event.preventDefault();
  }

  // Enter in the field and the Run button both submit the form; the page never leaves.
  function OnSubmit(event) {
    event.preventDefault();
    Run();
    state.field.focus();
  }

  function Start(module) {
    state.module = module;
    module.tivoraCommandAnswered = OnAnswer;
    state.field.disabled = false;
    document.getElementById("run").disabled = false;
  }

  state.field = document.getElementById("command");
  state.field.addEventListener("keydown", OnKeyDown);
  document.getElementById("commandbar").addEventListener("submit", OnSubmit);

  tivora.command = { Start, Queue, state };
})();
