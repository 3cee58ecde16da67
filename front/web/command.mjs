// The page's command line: a field and Run button that queue one line into the running shell, with a history on Up and Down.
const kHistorySize = 100;

// field and form of the page; report(line, answer) says what became of each line.
export function CreateCommandLine(form, field, runButton, shell, report) {
  // position runs over the history; at its length it stands for the line being typed,
  // kept in draft while Up and Down show earlier ones.
  const state = { history: [], position: 0, draft: "" };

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
    if (state.position === state.history.length) state.draft = field.value;
    state.position = to;
    field.value = to === state.history.length ? state.draft : state.history[to];
    const end = field.value.length;
    field.setSelectionRange(end, end);
  }

  function Run() {
    const line = field.value;
    Remember(line);
    field.value = "";
    shell.command(line).then((answer) => report(line, answer));
  }

  field.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (event.key === "ArrowUp") Recall(-1);
    else if (event.key === "ArrowDown") Recall(1);
    else return;
    event.preventDefault();
  });
  // Enter in the field and the Run button both submit the form; the page never leaves.
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    Run();
    field.focus();
  });
  field.disabled = false;
  runButton.disabled = false;
}
