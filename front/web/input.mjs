// Feeds one shell's mouse and keyboard: pointer events on its canvas, keys while the canvas has focus.
import { kHeight, kWidth } from "./fit.mjs";
import { CreateTouch, DirectWay } from "./touch.mjs";
import { TrackpadWay } from "./trackpad.mjs";

const kButtonMask = 7;   // left 1, right 2, middle 4, as the mouse driver reports them
// Keys that stand for one character of their own on a PC keyboard. Tab is left to the
// browser, so that the keyboard can still move the focus off the screen.
const kControlKeys = { Enter: 13, Backspace: 8, Escape: 27 };

// shell: { bridge, canvas, keys (the hidden field a phone's keyboard types into),
// PictureRect(), ToggleFullScreen(), OnDropped() }; trackpad: touch moves the pointer
// relatively instead of putting it under the finger.
export function CreateInput(shell, trackpad) {
  const { bridge, canvas } = shell;
  const mouse = { x: kWidth / 2, y: kHeight / 2, buttons: 0 };
  const listeners = [];
  let dropped = false;

  // The module answers 0 when its input queue was full and dropped what it was given:
  // whole clicks, or a key.
  function Heed(queued) {
    if (queued || dropped) return;
    dropped = true;
    shell.OnDropped();
  }

  // Every change is queued in order by the machine's front end, which shows each press
  // where it was made and holds it long enough for the shell to see it, however quickly
  // a move or the release follows (front/core/input_queue.h).
  function Send() {
    Heed(bridge.SetMouse(mouse.x, mouse.y, mouse.buttons));
  }

  function Press(buttons) {
    mouse.buttons = buttons;
    Send();
  }

  // Moves the pointer to a machine pixel, kept on the screen as a mouse driver keeps it.
  function MoveTo(x, y) {
    mouse.x = Math.min(Math.max(Math.floor(x), 0), kWidth - 1);
    mouse.y = Math.min(Math.max(Math.floor(y), 0), kHeight - 1);
  }

  // Client coordinates to machine pixels.
  function TakePosition(event) {
    const rect = shell.PictureRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    MoveTo(((event.clientX - rect.left) * kWidth) / rect.width, ((event.clientY - rect.top) * kHeight) / rect.height);
  }

  // Machine pixels per CSS pixel of the picture as shown.
  function PixelsPerCssPixel() {
    const rect = shell.PictureRect();
    return rect.width > 0 ? kWidth / rect.width : 1;
  }

  const gestures = { Press, Send, MoveTo, TakePosition, PixelsPerCssPixel, mouse };
  const direct = CreateTouch(gestures, DirectWay(gestures));
  const pad = CreateTouch(gestures, TrackpadWay(gestures));
  let touch = trackpad ? pad : direct;

  function OnPointer(event) {
    if (event.pointerType === "touch") {
      touch.OnPointer(event);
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
    if (event.buttons === 0 && canvas.hasPointerCapture(event.pointerId)) canvas.releasePointerCapture(event.pointerId);
  }

  // A release the page never sees (focus lost mid-drag) must not leave a button held.
  function ReleaseAll() {
    direct.Cancel();
    pad.Cancel();
    if (mouse.buttons === 0) return;
    mouse.buttons = 0;
    Send();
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
    if (code > 0) Heed(bridge.PushKey(code));
  }

  function OnKeyDown(event) {
    if (event.key === "F11") {
      if (shell.ToggleFullScreen()) event.preventDefault();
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

  function Listen(target, name, handler) {
    target.addEventListener(name, handler);
    listeners.push([target, name, handler]);
  }

  Listen(canvas, "pointerdown", OnPointerDown);
  Listen(canvas, "pointermove", OnPointer);
  Listen(canvas, "pointerup", OnPointerUp);
  Listen(canvas, "pointercancel", ReleaseAll);
  Listen(canvas, "lostpointercapture", (event) => {
    if (event.buttons === 0 && event.pointerType !== "touch") ReleaseAll();
  });
  Listen(canvas, "contextmenu", (event) => event.preventDefault());
  Listen(canvas, "auxclick", (event) => event.preventDefault());
  Listen(canvas, "keydown", OnKeyDown);
  Listen(window, "blur", ReleaseAll);
  Listen(shell.keys, "keydown", OnFieldKeyDown);
  Listen(shell.keys, "input", OnFieldInput);
  Send();

  return {
    mouse,
    // A click at a machine pixel (the left button, or those given): the pointer goes there,
    // as a mouse's would, and the press and release are queued as the mouse's own.
    Click(x, y, buttons = 1) {
      ReleaseAll();
      MoveTo(x, y);
      let queued = true;
      for (const state of [buttons, 0]) {
        mouse.buttons = state;
        const one = bridge.SetMouse(mouse.x, mouse.y, mouse.buttons);
        Heed(one);
        queued &&= one === 1;
      }
      return queued;
    },
    get trackpad() { return touch === pad; },
    set trackpad(on) {
      ReleaseAll();
      touch = on ? pad : direct;
    },
    Destroy() {
      ReleaseAll();
      for (const [target, name, handler] of listeners) target.removeEventListener(name, handler);
    },
  };
}
