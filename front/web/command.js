// The page's command line: a field and Run button that queue one line into the running shell, with a history on Up and Down.
"use strict";

window.tivora = window.tivora || {};

(function () {
  const kHistorySize = 100;
  const kPollMs = 16;    // how often the page asks after a line still waiting for the shell
  const kQueued = 0;     // the shell's command queue took the line
  const kWaiting = -1;   // held for the machine's next service call

  // position runs over the history; at its length it stands for the line being typed,
  // kept in draft while Up and Down show earlier ones.
  const state = { module: null, field: null, history: [], position: 0, draft: "", waiting: [], timer: 0 };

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

  // The module's words for an answer, a string of one byte per character in its memory.
  function Reason(answer) {
    const heap = state.module.HEAPU8;
    const start = state.module._WebCommandReason(answer);
    let end = start;
    while (heap[end] !== 0) end++;
    return String.fromCharCode(...heap.subarray(start, end));
  }

  function Report(line, answer) {
    tivora.page.ShowStatus(answer === kQueued ? "Command queued: " + line.trim() :
      "Command not run: " + Reason(answer) + ".");
  }

  // Answers come at the machine's service calls; the page asks only while a line waits.
  function Poll() {
    state.timer = 0;
    while (state.waiting.length > 0) {
      const answer = state.module._WebCommandResult(state.waiting[0].ticket);
      if (answer === kWaiting) break;
      Report(state.waiting.shift().line, answer);
    }
    if (state.waiting.length > 0) state.timer = setTimeout(Poll, kPollMs);
  }

  function Run() {
    if (!state.module || tivora.page.state.failed) return;
    const line = state.field.value;
    Remember(line);
    state.field.value = "";
    const ticket = tivora.page.CallWithText(state.module._WebQueueCommand, tivora.page.TextBytes(line));
    if (ticket < 0) {
      Report(line, ticket);
      return;
    }
    state.waiting.push({ ticket, line });
    if (!state.timer) state.timer = setTimeout(Poll, kPollMs);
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
    state.field.disabled = false;
    document.getElementById("run").disabled = false;
  }

  state.field = document.getElementById("command");
  state.field.addEventListener("keydown", OnKeyDown);
  document.getElementById("commandbar").addEventListener("submit", OnSubmit);

  tivora.command = { Start, state };
})();
