// Touch as a mouse under the finger: tap clicks, touch and move drags, a long press is the right button, two fingers both.
export const kLongPressMs = 500;
export const kMoveSlopPx = 10;   // CSS pixels a finger may wander and still count as held still
export const kLeft = 1, kRight = 2, kBoth = 3;

// The first finger decides: still for kLongPressMs is the right button, moved is a left
// drag, lifted at once is a left click; a second finger while it is still undecided
// makes both buttons. Fingers that come later are ignored until all are lifted.
// gestures: { Press(buttons), TakePosition(event), mouse } of the shell's input.
export function CreateDirectTouch(gestures) {
  const touch = { phase: "none", first: -1, startX: 0, startY: 0, fingers: new Set(), timer: 0 };

  function StopTimer() {
    clearTimeout(touch.timer);
    touch.timer = 0;
  }

  function OnLongPress() {
    touch.timer = 0;
    if (touch.phase !== "pending") return;
    touch.phase = "right";
    gestures.Press(kRight);
  }

  function OnDown(event) {
    touch.fingers.add(event.pointerId);
    if (touch.fingers.size === 1) {
      touch.phase = "pending";
      touch.first = event.pointerId;
      touch.startX = event.clientX;
      touch.startY = event.clientY;
      gestures.TakePosition(event);
      gestures.Press(0);   // the pointer goes where the finger is before any button
      touch.timer = setTimeout(OnLongPress, kLongPressMs);
    } else if (touch.phase === "pending") {
      StopTimer();
      touch.phase = "both";
      gestures.Press(kBoth);
    }
  }

  function OnMove(event) {
    if (event.pointerId !== touch.first) return;
    if (touch.phase === "pending") {
      if (Math.hypot(event.clientX - touch.startX, event.clientY - touch.startY) < kMoveSlopPx) return;
      StopTimer();
      touch.phase = "drag";
      gestures.Press(kLeft);   // pressed where the finger came down, then moved with it
    }
    if (touch.phase === "drag" || touch.phase === "right") {
      gestures.TakePosition(event);
      gestures.Press(gestures.mouse.buttons);
    }
  }

  function OnUp(event) {
    if (!touch.fingers.delete(event.pointerId)) return;
    if (touch.phase === "pending") {
      StopTimer();
      gestures.Press(kLeft);
      gestures.Press(0);
      touch.phase = "done";
    } else if ((touch.phase === "drag" || touch.phase === "right") && event.pointerId === touch.first) {
      gestures.TakePosition(event);
      gestures.Press(0);
      touch.phase = "done";
    } else if (touch.phase === "both" && touch.fingers.size === 0) {
      gestures.Press(0);
    }
    if (touch.fingers.size === 0) touch.phase = "none";
  }

  return {
    OnPointer(event) {
      if (event.type === "pointerdown") OnDown(event);
      else if (event.type === "pointermove") OnMove(event);
      else if (event.type === "pointerup") OnUp(event);
    },
    // Every finger gone at once (a cancelled gesture, the page losing focus).
    Cancel() {
      StopTimer();
      touch.fingers.clear();
      touch.phase = "none";
    },
  };
}
