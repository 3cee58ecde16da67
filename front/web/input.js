// Feeds the machine's mouse and keyboard from the page: canvas pointer events and keys while the screen has focus.
"use strict";

window.tivora = window.tivora || {};

(function () {
  const kButtonMask = 7;   // left 1, right 2, middle 4, as the mouse driver reports them
  // Keys that stand for one character of their own on a PC keyboard. Tab is left to the
  // browser, so that the keyboard can still move the focus off the screen.
  const kControlKeys = { Enter: 13, Backspace: 8, Escape: 27 };

  const kDroppedStatus = "Input came faster than the shell could take it; some clicks or keys were dropped.";

  const mouse = { x: 320, y: 240, buttons: 0 };
  let module = null;
  let canvas = null;
  let droppedSaid = false;

  // The bridge answers 0 when its input queue was full and dropped what it was given:
  // whole clicks, or a key. Said once on the status line.
  function Heed(queued) {
    if (queued || droppedSaid) return;
    droppedSaid = true;
    tivora.page.ShowStatus(kDroppedStatus);
  }

  // Every change is queued in order by the machine's front end, which shows each press
  // where it was made and holds it long enough for the shell to see it, however quickly
  // a move or the release follows (front/common/input_queue.h).
  function Send() {
    if (module) Heed(module._WebSetMouse(mouse.x, mouse.y, mouse.buttons));
  }

  // Client coordinates to machine pixels, kept on the screen as a mouse driver keeps them.
  function TakePosition(event) {
    const rect = tivora.screen.PictureRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    const x = Math.floor(((event.clientX - rect.left) * tivora.screen.kWidth) / rect.width);
    const y = Math.floor(((event.clientY - rect.top) * tivora.screen.kHeight) / rect.height);
    mouse.x = Math.min(Math.max(x, 0), tivora.screen.kWidth - 1);
    mouse.y = Math.min(Math.max(y, 0), tivora.screen.kHeight - 1);
  }

  function OnPointer(event) {
    if (event.pointerType === "touch") {
      tivora.touch.OnPointer(event);
      return;
    }
    TakePosition(event);
    mouse.buttons = event.buttons & kButtonMask;
    Send();
  }

  function OnPointerDown(event) {
    OnPointer(event);
    // Captured, a drag that leaves the canvas goes on reporting until the buttons are up.
    canvas.setPointerCapture(event.pointerId);
    canvas.focus({ preventScroll: true });
    event.preventDefault();
  }

  function OnPointerUp(event) {
    OnPointer(event);
    if (event.buttons === 0 && canvas.hasPointerCapture(event.pointerId)) {
      canvas.releasePointerCapture(event.pointerId);
    }
  }

  // A release the page never sees (focus lost mid-drag) must not leave a button held.
  function ReleaseAll() {
    tivora.touch.Cancel();
    if (mouse.buttons === 0) return;
    mouse.buttons = 0;
    Send();
  }

  function IsEditing(target) {
    if (!target || !target.tagName) return false;
    const tag = target.tagName;
    return tag === "TEXTAREA" || tag === "INPUT" || tag === "SELECT" || tag === "BUTTON" || target.isContentEditable;
  }

  function KeyCode(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return 0;
    if (event.key.length === 1) {
      const code = event.key.charCodeAt(0);
      return code >= 32 && code <= 126 ? code : 0;
    }
    return kControlKeys[event.key] || 0;
  }

  function PushKey(code) {
    if (module && code > 0) Heed(module._WebPushKey(code));
  }

  function OnKeyDown(event) {
    if (!module || IsEditing(event.target)) return;
    if (event.key === "F11" && event.target === canvas) {
      if (tivora.screen.ToggleFullScreen()) event.preventDefault();
      return;
    }
    if (event.key === "Escape" && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      event.preventDefault();
      return;
    }
    const code = KeyCode(event);
    if (code === 0) return;
    PushKey(code);
    event.preventDefault();
  }

  // The phone's keyboard types into a hidden field: its text goes to the shell as keys and
  // the field is emptied again; Enter, Backspace and Escape arrive as key presses.
  function OnFieldKeyDown(event) {
    const code = event.ctrlKey || event.altKey || event.metaKey ? 0 : kControlKeys[event.key] || 0;
    if (code === 0) return;
    PushKey(code);
    event.preventDefault();
  }

  function OnFieldInput(event) {
    const field = event.target;
    if (event.inputType === "deleteContentBackward") PushKey(8);
    for (const ch of field.value) {
      const code = ch.charCodeAt(0);
      if (code >= 32 && code <= 126) PushKey(code);
    }
    field.value = "";
  }

  function IsTouchDevice() {
    return navigator.maxTouchPoints > 0 || window.matchMedia("(pointer: coarse)").matches;
  }

  function StartTouchBar() {
    const bar = document.getElementById("touchbar");
    const field = document.getElementById("keys");
    if (!bar || !field) return;
    bar.hidden = !IsTouchDevice();
    document.getElementById("keyboard").addEventListener("click", () => field.focus());
    field.addEventListener("keydown", OnFieldKeyDown);
    field.addEventListener("input", OnFieldInput);
  }

  function Start(screenCanvas, shellModule) {
    canvas = screenCanvas;
    module = shellModule;
    canvas.addEventListener("pointerdown", OnPointerDown);
    canvas.addEventListener("pointermove", OnPointer);
    canvas.addEventListener("pointerup", OnPointerUp);
    canvas.addEventListener("pointercancel", ReleaseAll);
    canvas.addEventListener("lostpointercapture", (event) => { if (event.buttons === 0 && event.pointerType !== "touch") ReleaseAll(); });
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    canvas.addEventListener("auxclick", (event) => event.preventDefault());
    window.addEventListener("blur", ReleaseAll);
    document.addEventListener("keydown", OnKeyDown);
    StartTouchBar();
    Send();
  }

  tivora.input = { Start, Send, TakePosition, mouse };
})();
