// The page's inspector: a run's events on a timeline, the screen and tree of any moment, steps, resume and export.
import { kShellEvents } from "./tivora.mjs";

const kStepMs = 100;   // what Step ms runs on by default

// "window-opened 2 Notes", "line-said 2 Hello", "command-started READ more.app": the event in the shell's own words.
export function EventWords(e) {
  const parts = [e.event];
  if (e.slot !== undefined) parts.push(String(e.slot));
  for (const key of ["title", "text", "item"]) if (e[key] !== undefined && e[key] !== "") parts.push(String(e[key]));
  if (e.event === "command-queued") parts.push(`due ${e.due}`);
  return parts.join(" ");
}

function Element(tag, attributes = {}, text = "") {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  if (text) element.textContent = text;
  return element;
}

function Download(what, name, type) {
  const blob = what instanceof Blob ? what : new Blob([what], { type });
  const link = Element("a", { href: URL.createObjectURL(blob), download: name });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The shell at this moment in words: its windows front to back with their lines, the taskbar, the queue.
function TreeWords(tree, queue) {
  const lines = [`At ${tree.t} ms`];
  for (const w of tree.windows) {
    const how = w.minimised ? " (minimised)" : w.active ? " (active)" : "";
    lines.push(`Window ${w.slot} ${w.title}${how}`);
    for (const line of w.lines) lines.push(`  ${line}`);
  }
  const bar = tree.taskbar;
  if (bar) lines.push(`Taskbar: ${bar.shown ? "shown" : "hidden"}${bar.pinned ? ", pinned" : ""}`);
  lines.push(queue.length ? "Command queue:" : "Command queue: empty");
  for (const entry of queue) lines.push(`  ${entry.command} (due ${entry.due})`);
  return lines.join("\n");
}

// Builds the panel, which place puts into the page, and its Inspect button into toolbar (when given).
export function CreateInspector(place, toolbar, shell) {
  const history = shell.history();
  const panel = Element("section", { id: "inspector", "aria-labelledby": "inspector-title" });
  panel.hidden = true;
  panel.append(Element("h2", { id: "inspector-title" }, "Inspector"));
  const filterLabel = Element("label", {}, "Kind ");
  const filter = Element("select", { id: "inspect-kind" });
  filter.append(Element("option", { value: "" }, "All events"));
  for (const name of kShellEvents) filter.append(Element("option", { value: name }, name));
  filterLabel.append(filter);
  const list = Element("ol", { id: "inspect-events", role: "listbox", tabindex: "0",
    "aria-label": "The run's events, newest last: Left and Right choose the one before or after" });
  const sliderLabel = Element("label", { for: "inspect-time" }, "Moment");
  const slider = Element("input", { id: "inspect-time", type: "range", min: "0", max: "0", step: "1",
    "aria-label": "Moment of the run, in machine milliseconds" });
  const buttons = Element("div", { class: "buttons", role: "group", "aria-label": "Steps" });
  const button = (id, text, title) => {
    const b = Element("button", { id, type: "button", title }, text);
    buttons.append(b);
    return b;
  };
  const nextCommand = button("inspect-next-command", "Next command", "Run on to the next command, and hold there");
  const nextEvent = button("inspect-next-event", "Next event", "Run on to the next event, and hold there");
  const stepMs = Element("input", { id: "inspect-ms", type: "number", min: "1", max: "600000", value: String(kStepMs),
    "aria-label": "Milliseconds to step" });
  buttons.append(stepMs);
  const stepTime = button("inspect-step-ms", "Step ms", "Run on that many milliseconds of machine time, and hold there");
  const resume = button("inspect-resume", "Resume from here", "Go on from this moment; what came after it is dropped");
  const back = button("inspect-now", "Back to now", "Return to where the run was, and go on");
  const exportTrace = button("inspect-export", "Export trace", "Save the events as JSON Lines (tivora-trace.jsonl)");
  const exportState = button("inspect-save", "Export moment",
    "Save this moment as tivora.tivstate, which the window and the headless runner resume");
  const where = Element("p", { id: "inspect-where", role: "status", "aria-live": "polite" });
  const tree = Element("pre", { id: "inspect-tree", tabindex: "0", "aria-label": "The shell at this moment" });
  panel.append(filterLabel, list, sliderLabel, slider, buttons, where, tree);
  place(panel);

  let chosen = -1;   // the number of the event chosen
  let shown = [];

  function Say(text) {
    where.textContent = text;
  }

  function ShowList() {
    const kind = filter.value;
    const events = history.events();
    shown = kind ? events.filter((e) => e.event === kind) : events;
    const items = shown.map((e) => {
      const item = Element("li", { role: "option", id: `inspect-event-${e.n}`, "aria-selected": String(e.n === chosen) });
      item.append(Element("span", { class: "words" }, EventWords(e)), Element("span", { class: "time" }, `${e.t} ms`));
      item.addEventListener("click", () => Choose(e.n));
      return item;
    });
    list.replaceChildren(...items);
    if (chosen >= 0) list.setAttribute("aria-activedescendant", `inspect-event-${chosen}`);
    else list.removeAttribute("aria-activedescendant");
    slider.min = String(Math.floor(history.oldestMs));
    slider.max = String(Math.ceil(history.newestMs));
  }

  function ShowMoment() {
    const held = history.held;
    for (const b of [nextCommand, nextEvent, stepTime, resume]) b.disabled = !held;
    back.disabled = !history.away && !held;
    if (!held) {
      Say("Running: choose an event, or move the slider, to see its moment.");
      tree.textContent = "";
      return;
    }
    const t = shell.tree();
    tree.textContent = TreeWords(t, shell.state().queue || []);
    slider.value = String(Math.round(t.t));
    Say(`Held at ${t.t} ms${history.away ? " (the run's past)" : ""}.`);
  }

  // The machine takes its turn before the moment is there to read; a step may run long.
  function AfterMove() {
    const wait = () => {
      if (history.held && !history.settled) {
        if (history.stepping) Say("Running on… (choose a moment, or Back to now, to stop)");
        setTimeout(wait, 20);
        return;
      }
      ShowList();
      ShowMoment();
    };
    setTimeout(wait, 0);
  }

  function Try(what) {
    try {
      what();
      AfterMove();
    } catch (error) {
      Say(error.message);
    }
  }

  function Choose(n) {
    chosen = n;
    Try(() => history.goToEvent(n));
    const item = document.getElementById(`inspect-event-${n}`);
    if (item) item.scrollIntoView({ block: "nearest" });
    ShowList();
  }

  list.addEventListener("keydown", (event) => {
    const at = shown.findIndex((e) => e.n === chosen);
    let next = -1;
    if (event.key === "ArrowLeft" || event.key === "ArrowUp") next = at < 0 ? shown.length - 1 : Math.max(0, at - 1);
    else if (event.key === "ArrowRight" || event.key === "ArrowDown") next = Math.min(shown.length - 1, at + 1);
    else if (event.key === "Home") next = 0;
    else if (event.key === "End") next = shown.length - 1;
    else return;
    event.preventDefault();
    if (next >= 0 && shown[next]) Choose(shown[next].n);
  });
  filter.addEventListener("change", ShowList);
  // Scrubbing: each place the slider passes shows its moment.
  slider.addEventListener("input", () => Try(() => history.goToTime(Number(slider.value))));
  nextCommand.addEventListener("click", () => Try(() => history.step("command")));
  nextEvent.addEventListener("click", () => Try(() => history.step("event")));
  stepTime.addEventListener("click", () => Try(() => history.step("time", Number(stepMs.value) || kStepMs)));
  resume.addEventListener("click", () => {
    chosen = -1;
    Try(() => history.resumeHere());
  });
  back.addEventListener("click", () => {
    chosen = -1;
    Try(() => history.backToNow());
  });
  exportTrace.addEventListener("click", () => Download(history.trace(), "tivora-trace.jsonl", "application/jsonl"));
  exportState.addEventListener("click", async () => {
    try {
      Download(await history.save(), "tivora.tivstate");
    } catch (error) {
      Say(error.message);
    }
  });

  // New events join the list while it is open and the run is at its present.
  let queued = false;
  for (const name of kShellEvents) {
    shell.on(name, () => {
      if (panel.hidden || queued) return;
      queued = true;
      setTimeout(() => {
        queued = false;
        ShowList();
      }, 100);
    });
  }

  let open = null;
  function Toggle() {
    panel.hidden = !panel.hidden;
    if (open) open.setAttribute("aria-expanded", String(!panel.hidden));
    if (!panel.hidden) {
      ShowList();
      ShowMoment();
      list.focus();
    }
  }
  if (toolbar) {
    open = Element("button", { id: "inspect", type: "button", "aria-expanded": "false", "aria-controls": "inspector",
      title: "The run's events: see any moment, step, resume from it" }, "Inspect");
    open.addEventListener("click", Toggle);
    toolbar.append(open);
  }
  return { Toggle, panel };
}
