// Touch as a mouse: tap clicks, touch and move drags, a long press is the right button, two fingers both.
"use strict";

window.tivora = window.tivora || {};

(function () {
  const kLongPressMs = 500;
  const kMoveSlopPx = 10;    // CSS pixels a finger may wander and still count as held still
  const kLeft = 1, kRight = 2, kBoth = 3;

  // The first finger decides: still for kLongPressMs is the right button, moved is a left
  // drag, lifted at once is a left click; a second finger while it is still undecided
  // makes both buttons. Fingers that come later are ignored until all are lifted.
  const touch = { phase: "none", first: -1, startX: 0, startY: 0, fingers: new Set(), timer: 0 };

  function Press(buttons) {
    const mouse = tivora.input.mouse;
    mouse.buttons = buttons;
    tivora.input.Send();
  }

  function StopTimer() {
    clearTimeout(touch.timer);
    touch.timer = 0;
  }

  function OnLongPress() {
    touch.timer = 0;
    if (touch.phase !== "pending") return;
    touch.phase = "right";
    Press(kRight);
  }

  function OnDown(event) {
    touch.fingers.add(event.pointerId);
    if (touch.fingers.size === 1) {
      touch.phase = "pending";
      touch.first = event.pointerId;
      touch.startX = event.clientX;
      touch.startY = event.clientY;
      tivora.input.TakePosition(event);
      Press(0);   // the pointer goes where the finger is before any button
      touch.timer = setTimeout(OnLongPress, kLongPressMs);
    } else if (touch.phase === "pending") {
      StopTimer();
      touch.phase = "both";
      Press(kBoth);
    }
  }

  function OnMove(event) {
    if (event.pointerId !== touch.first) return;
    if (touch.phase === "pending") {
      if (Math.hypot(event.clientX - touch.startX, event.clientY - touch.startY) < kMoveSlopPx) return;
      StopTimer();
      touch.phase = "drag";
      Press(kLeft);   // pressed where the finger came down, then moved with it
    }
    if (touch.phase === "drag" || touch.phase === "right") {
      tivora.input.TakePosition(event);
      Press(tivora.input.mouse.buttons);
    }
  }

  function OnUp(event) {
    if (!touch.fingers.delete(event.pointerId)) return;
    if (touch.phase === "pending") {
      StopTimer();
      Press(kLeft);
      Press(0);
      touch.phase = "done";
    } else if ((touch.phase === "drag" || touch.phase === "right") && event.pointerId === touch.first) {
      tivora.input.TakePosition(event);
      Press(0);
      touch.phase = "done";
    } else if (touch.phase === "both" && touch.fingers.size === 0) {
      Press(0);
    }
    if (touch.fingers.size === 0) touch.phase = "none";
  }

  function OnPointer(event) {
    if (event.type === "pointerdown") OnDown(event);
    else if (event.type === "pointermove") OnMove(event);
    else if (event.type === "pointerup") OnUp(event);
  }

  // Every finger gone at once (a cancelled gesture, the page losing focus).
  function Cancel() {
    StopTimer();
    touch.fingers.clear();
    touch.phase = "none";
  }

  tivora.touch = { OnPointer, Cancel, kLongPressMs };
})();
