// Touch as a laptop's trackpad: a finger moves the pointer by its own movement, a tap clicks where the pointer is.
import { kBoth, kLeft, kLongPressMs, kRight } from "./touch.mjs";
import { kHeight, kWidth } from "./fit.mjs";

// CSS pixels a finger may wander and still count as held still (for a tap or a long
// press); past them it moves the pointer, by the whole way from where it came down.
const kPadSlopPx = 4;
// A finger down this soon after a tap, near where the tap was, holds the left button for a drag.
export const kTapDragMs = 300;
const kTapDragSlopPx = 40;
// Machine pixels per CSS pixel a finger moves, as a share of the picture's own scale:
// slow strokes move less than the finger, for the single pixel, quick ones more, to cross
// the screen; in between it grows with the speed (CSS pixels per millisecond).
const kSlowGain = 0.5, kQuickGain = 1.5;
const kSlowSpeed = 0.2, kQuickSpeed = 1.0;

// gestures: { Press(buttons), Send(), MoveTo(x, y), PixelsPerCssPixel(), mouse } of the shell's input.
export function CreateTrackpad(gestures) {
  const mouse = gestures.mouse;
  // phase: none; pending (one finger, undecided); move (moving the pointer); drag or
  // right (a button held while it moves); both (two fingers).
  const pad = {
    phase: "none", first: -1, fingers: new Set(), timer: 0,
    startX: 0, startY: 0, lastX: 0, lastY: 0, lastAt: 0,
    tapAt: -Infinity, tapX: 0, tapY: 0,
    x: kWidth / 2, y: kHeight / 2,   // the pointer with its fraction of a pixel
  };

  function StopTimer() {
    clearTimeout(pad.timer);
    pad.timer = 0;
  }

  function OnLongPress() {
    pad.timer = 0;
    if (pad.phase !== "pending") return;
    pad.phase = "right";
    gestures.Press(kRight);
  }

  function Gain(distance, ms) {
    const speed = distance / Math.max(ms, 1);
    const t = Math.min(Math.max((speed - kSlowSpeed) / (kQuickSpeed - kSlowSpeed), 0), 1);
    return (kSlowGain + t * (kQuickGain - kSlowGain)) * gestures.PixelsPerCssPixel();
  }

  // The pointer moved by the finger's movement since the last event.
  function Follow(event) {
    const dx = event.clientX - pad.lastX, dy = event.clientY - pad.lastY;
    const gain = Gain(Math.hypot(dx, dy), event.timeStamp - pad.lastAt);
    pad.lastX = event.clientX;
    pad.lastY = event.clientY;
    pad.lastAt = event.timeStamp;
    pad.x = Math.min(Math.max(pad.x + dx * gain, 0), kWidth - 1e-6);
    pad.y = Math.min(Math.max(pad.y + dy * gain, 0), kHeight - 1e-6);
    gestures.MoveTo(pad.x, pad.y);
    gestures.Send();
  }

  function OnDown(event) {
    pad.fingers.add(event.pointerId);
    if (pad.fingers.size > 1) {
      if (pad.phase === "pending") {
        StopTimer();
        pad.phase = "both";
        gestures.Press(kBoth);
      }
      return;
    }
    pad.first = event.pointerId;
    pad.startX = pad.lastX = event.clientX;
    pad.startY = pad.lastY = event.clientY;
    pad.lastAt = event.timeStamp;
    // The pointer may have been moved by other means since: the fraction starts again.
    if (Math.floor(pad.x) !== mouse.x || Math.floor(pad.y) !== mouse.y) {
      pad.x = mouse.x + 0.5;
      pad.y = mouse.y + 0.5;
    }
    const afterTap = event.timeStamp - pad.tapAt <= kTapDragMs &&
      Math.hypot(event.clientX - pad.tapX, event.clientY - pad.tapY) <= kTapDragSlopPx;
    pad.tapAt = -Infinity;
    if (afterTap) {
      pad.phase = "drag";
      gestures.Press(kLeft);
      return;
    }
    pad.phase = "pending";
    pad.timer = setTimeout(OnLongPress, kLongPressMs);
  }

  function OnMove(event) {
    if (event.pointerId !== pad.first) return;
    if (pad.phase === "pending") {
      if (Math.hypot(event.clientX - pad.startX, event.clientY - pad.startY) < kPadSlopPx) return;
      StopTimer();
      pad.phase = "move";
    }
    if (pad.phase === "move" || pad.phase === "drag" || pad.phase === "right") Follow(event);
  }

  function OnUp(event) {
    if (!pad.fingers.delete(event.pointerId)) return;
    const first = event.pointerId === pad.first;
    if (pad.phase === "pending") {
      // A tap: a click where the pointer is.
      StopTimer();
      gestures.Press(kLeft);
      gestures.Press(0);
      pad.tapAt = event.timeStamp;
      pad.tapX = event.clientX;
      pad.tapY = event.clientY;
      pad.phase = "done";
    } else if ((pad.phase === "drag" || pad.phase === "right") && first) {
      gestures.Press(0);
      pad.phase = "done";
    } else if (pad.phase === "both" && pad.fingers.size === 0) {
      gestures.Press(0);
    }
    if (pad.fingers.size === 0) pad.phase = "none";
  }

  return {
    OnPointer(event) {
      if (event.type === "pointerdown") OnDown(event);
      else if (event.type === "pointermove") OnMove(event);
      else if (event.type === "pointerup") OnUp(event);
    },
    Cancel() {
      StopTimer();
      pad.fingers.clear();
      pad.phase = "none";
      pad.tapAt = -Infinity;
    },
  };
}
