// The desktop as a document beside the canvas, kept in step with the shell's tree, for screen readers and the keyboard.

const kStyle = `
.tivora-desktop { position: absolute; left: 0; top: 0; width: 1px; height: 1px; overflow: hidden;
  clip-path: inset(50%); white-space: nowrap; }
.tivora-desktop:focus-within { width: auto; height: auto; max-width: 90%; max-height: 90%; overflow: auto;
  clip-path: none; white-space: normal; z-index: 1; margin: 4px; padding: 6px; background: #fff; color: #000;
  font: 14px/1.4 system-ui, sans-serif; line-height: 1.4; border: 2px solid #000; }
.tivora-desktop :focus-visible { outline: 3px solid #0050c0; outline-offset: 1px; }
.tivora-desktop button, .tivora-desktop [role=menuitem] { font: inherit; margin: 2px; padding: 2px 6px;
  background: #eee; color: #000; border: 1px solid #444; cursor: default; }
.tivora-desktop h2, .tivora-desktop h3 { font-size: 1em; margin: 0.3em 0 0.1em; }
.tivora-desktop p { margin: 0 0 0 1em; }
`;
// What the live region says at most at once, newest last.
const kMostSaid = 5;

function AddStyle() {
  if (document.getElementById("tivora-desktop-style")) return;
  const style = document.createElement("style");
  style.id = "tivora-desktop-style";
  style.textContent = kStyle;
  document.head.append(style);
}

function Element(tag, attributes = {}, text = "") {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  if (text) e.textContent = text;
  return e;
}

// box holds the canvas; shell gives tree(), click(x, y, buttons) and watch(fn) for events. Every
// press goes to the point of the screen the tree names, as a click through the mouse's queue.
export function CreateAccessibleDesktop(box, shell) {
  AddStyle();
  const root = Element("section", { class: "tivora-desktop", "aria-label": "The tivora desktop as text" });
  const windows = Element("div");
  const taskbar = Element("div", { role: "toolbar", "aria-label": "Taskbar" });
  const menu = Element("div", { role: "menu", "aria-label": "Context menu", hidden: "" });
  const openMenu = Element("button", { type: "button", "aria-haspopup": "menu", "data-key": "open-menu" },
    "Open the context menu");
  const live = Element("div", { "aria-live": "polite", class: "tivora-said" });
  root.append(Element("h2", {}, "Windows"), windows, taskbar, openMenu, menu, live);
  box.append(root);
  let tree = shell.tree();
  let queued = false;
  let menuFromKeys = false;
  let returnKey = null;   // where the focus goes back to once a menu opened from the keys closes

  // A point of the tree is null where a title bar the shell tries first covers the element.
  function Press(point, buttons = 1) {
    if (point && point.x !== null) shell.click(point.x, point.y, buttons);
  }

  function Button(key, label, point, extra = {}) {
    const b = Element("button", { type: "button", "data-key": key, ...extra }, label);
    if (point.x === null) b.setAttribute("aria-disabled", "true");
    b.addEventListener("click", () => Press(point));
    return b;
  }

  function RenderWindows() {
    windows.replaceChildren();
    for (const w of tree.windows) {
      const group = Element("section", { role: "group", "aria-label": w.title || "Untitled window", tabindex: "0",
        "data-key": `window-${w.slot}` });
      const state = [w.minimised ? "minimised" : "", w.maximised ? "maximised" : "", w.active ? "active" : ""]
        .filter(Boolean).join(", ");
      group.append(Element("h3", {}, w.title + (state ? ` (${state})` : "")));
      for (const line of w.lines) if (line) group.append(Element("p", {}, line));
      if (w.shown) {
        group.append(Button(`close-${w.slot}`, `Close ${w.title}`, w.buttons.close),
          Button(`minimise-${w.slot}`, `Minimise ${w.title}`, w.buttons.minimise),
          Button(`maximise-${w.slot}`, `Maximise ${w.title}`, w.buttons.maximise));
      }
      windows.append(group);
    }
    if (tree.windows.length === 0) windows.append(Element("p", {}, "No windows"));
  }

  function RenderTaskbar() {
    taskbar.replaceChildren();
    for (const b of tree.taskbar.buttons) {
      taskbar.append(Button(`task-${b.slot}`, b.title || "Untitled window", b.point, { "aria-pressed": String(b.active) }));
    }
    taskbar.hidden = tree.taskbar.buttons.length === 0;
  }

  function RenderMenu() {
    menu.replaceChildren();
    menu.hidden = !tree.menu.open;
    openMenu.hidden = tree.menu.open;
    if (!tree.menu.open) return;
    for (const item of tree.menu.items) {
      const e = Element("div", { role: "menuitem", tabindex: "-1", "data-key": `item-${item.item}` }, item.item);
      e.addEventListener("click", () => Press(item.point));
      menu.append(e);
    }
  }

  // Rebuilt whole from the tree; the focus stays on the element of the same key.
  function Render() {
    queued = false;
    const focused = root.contains(document.activeElement) ? document.activeElement.getAttribute("data-key") : null;
    const wasOpen = !menu.hidden;
    tree = shell.tree();
    RenderWindows();
    RenderTaskbar();
    RenderMenu();
    const Keyed = (key) => (key ? root.querySelector(`[data-key="${CSS.escape(key)}"]`) : null);
    if (tree.menu.open && !wasOpen && menuFromKeys) {
      menu.firstElementChild?.focus();
    } else if (focused) {
      const again = Keyed(focused) || (!tree.menu.open && Keyed(returnKey));
      (again || openMenu).focus();
    }
    if (!tree.menu.open) menuFromKeys = false;
  }

  function Say(text) {
    live.append(Element("p", {}, text));
    while (live.childElementCount > kMostSaid) live.firstElementChild.remove();
  }

  const titles = new Map();
  const stop = shell.watch((event) => {
    if (event.event === "window-opened") {
      titles.set(event.slot, event.title);
      if (event.title !== "Message Box") Say(`Window opened: ${event.title}`);
    }
    if (event.event === "line-said" && event.text) {
      const title = titles.get(event.slot) || tree.windows.find((w) => w.slot === event.slot)?.title || "";
      Say(title === "Message Box" ? `Message: ${event.text}` : `${title}: ${event.text}`);
    }
    if (!queued) {
      queued = true;
      queueMicrotask(Render);
    }
  });
  for (const w of tree.windows) titles.set(w.slot, w.title);

  function OpenMenu() {
    if (tree.menu.open) {
      menu.firstElementChild?.focus();
      return;
    }
    returnKey = root.contains(document.activeElement) ? document.activeElement.getAttribute("data-key") : null;
    menuFromKeys = true;
    Press(tree.menu.openPoint, 2);
  }

  function CloseMenu() {
    if (tree.menu.open) Press(tree.menu.closePoint);
  }

  openMenu.addEventListener("click", OpenMenu);
  root.addEventListener("keydown", (event) => {
    if (event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey)) {
      event.preventDefault();
      OpenMenu();
      return;
    }
    if (event.key === "Escape" && tree.menu.open) {
      event.preventDefault();
      CloseMenu();
      return;
    }
    if (!menu.contains(document.activeElement)) return;
    const items = [...menu.children];
    const at = items.indexOf(document.activeElement);
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : items.length - 1;
      items[(at + step) % items.length].focus();
    } else if (event.key === "Home" || event.key === "End") {
      event.preventDefault();
      items[event.key === "Home" ? 0 : items.length - 1].focus();
    } else if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      document.activeElement.click();
    }
  });
  Render();

  return {
    root,
    Destroy() {
      stop();
      root.remove();
    },
  };
}
