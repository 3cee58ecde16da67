// Touch as a mouse: a tap clicks, a moved finger moves the pointer, a long press is the right button, two fingers both.
export const kLongPressMs = 500;
export const kLeft = 1, kRight = 2, kBoth = 3;
const kDirectSlopPx = 10;   // CSS pixels a finger may wander and still count as held still

// The first finger decides: still for kLongPressMs is the right button, moved past the
// way's slop moves the pointer, lifted at once is a tap, a left click; a second finger while
// it is still undecided makes both buttons. Fingers that come later are ignored until all
// are lifted. How the finger moves the pointer is the way's (under the finger, or as a
// trackpad): way = { slopPx, Down(event): the phase a first finger starts in ("pending", or
// "drag" with the left button held), Moved(): the phase of a finger moved while pending
// ("drag" or "move"), Follow(event), Lifted(event), Tapped(event), Cancel() }.
// gestures: { Press(buttons), TakePosition(event), mouse } of the shell's input.
export function CreateTouch(gestures, way) {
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
      touch.first = event.pointerId;
      touch.startX = event.clientX;
      touch.startY = event.clientY;
      touch.phase = way.Down(event);
      if (touch.phase === "pending") touch.timer = setTimeout(OnLongPress, kLongPressMs);
    } else if (touch.phase === "pending") {
      StopTimer();
      touch.phase = "both";
      gestures.Press(kBoth);
    }
  }

  function OnMove(event) {
    if (event.pointerId !== touch.first) return;
    if (touch.phase === "pending") {
      if (Math.hypot(event.clientX - touch.startX, event.clientY - touch.startY) < way.slopPx) return;
      StopTimer();
      touch.phase = way.Moved();
    }
    if (touch.phase === "drag" || touch.phase === "right" || touch.phase === "move") way.Follow(event);
  }

  function OnUp(event) {
    if (!touch.fingers.delete(event.pointerId)) return;
    if (touch.phase === "pending") {
      StopTimer();
      gestures.Press(kLeft);
      gestures.Press(0);
      way.Tapped(event);
      touch.phase = "done";
    } else if ((touch.phase === "drag" || touch.phase === "right") && event.pointerId === touch.first) {
      way.Lifted(event);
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
      way.Cancel();
    },
  };
}

// The pointer under the finger: a tap clicks there, touch and move drags from where the
// finger came down.
export function DirectWay(gestures) {
  return {
    slopPx: kDirectSlopPx,
    Down(event) {
      gestures.TakePosition(event);
      gestures.Press(0);   // the pointer goes where the finger is before any button
      return "pending";
    },
    Moved() {
      gestures.Press(kLeft);   // pressed where the finger came down, then moved with it
      return "drag";
    },
    Follow(event) {
      gestures.TakePosition(event);
      gestures.Press(gestures.mouse.buttons);
    },
    Lifted(event) {
      gestures.TakePosition(event);
    },
    Tapped() {},
    Cancel() {},
  };
}
