// Touch as a laptop's trackpad: a finger moves the pointer by its own movement, a tap clicks where the pointer is.
import { kLeft } from "./touch.mjs";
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

// The way of touch.mjs's CreateTouch for a trackpad.
// gestures: { Press(buttons), Send(), MoveTo(x, y), PixelsPerCssPixel(), mouse } of the shell's input.
export function TrackpadWay(gestures) {
  const mouse = gestures.mouse;
  const pad = {
    lastX: 0, lastY: 0, lastAt: 0,
    tapAt: -Infinity, tapX: 0, tapY: 0,
    x: kWidth / 2, y: kHeight / 2,   // the pointer with its fraction of a pixel
  };

  function Gain(distance, ms) {
    const speed = distance / Math.max(ms, 1);
    const t = Math.min(Math.max((speed - kSlowSpeed) / (kQuickSpeed - kSlowSpeed), 0), 1);
    return (kSlowGain + t * (kQuickGain - kSlowGain)) * gestures.PixelsPerCssPixel();
  }

  return {
    slopPx: kPadSlopPx,
    Down(event) {
      pad.lastX = event.clientX;
      pad.lastY = event.clientY;
      pad.lastAt = event.timeStamp;
      // The pointer may have been moved by other means since: the fraction starts again.
      if (Math.floor(pad.x) !== mouse.x || Math.floor(pad.y) !== mouse.y) {
        pad.x = mouse.x + 0.5;
        pad.y = mouse.y + 0.5;
      }
      const afterTap = event.timeStamp - pad.tapAt <= kTapDragMs &&
        Math.hypot(event.clientX - pad.tapX, event.clientY - pad.tapY) <= kTapDragSlopPx;
      pad.tapAt = -Infinity;
      if (!afterTap) return "pending";
      gestures.Press(kLeft);
      return "drag";
    },
    Moved() {
      return "move";
    },
    // The pointer moved by the finger's movement since the last event.
    Follow(event) {
      const dx = event.clientX - pad.lastX, dy = event.clientY - pad.lastY;
      const gain = Gain(Math.hypot(dx, dy), event.timeStamp - pad.lastAt);
      pad.lastX = event.clientX;
      pad.lastY = event.clientY;
      pad.lastAt = event.timeStamp;
      pad.x = Math.min(Math.max(pad.x + dx * gain, 0), kWidth - 1e-6);
      pad.y = Math.min(Math.max(pad.y + dy * gain, 0), kHeight - 1e-6);
      gestures.MoveTo(pad.x, pad.y);
      gestures.Send();
    },
    Lifted() {},
    Tapped(event) {
      pad.tapAt = event.timeStamp;
      pad.tapX = event.clientX;
      pad.tapY = event.clientY;
    },
    Cancel() {
      pad.tapAt = -Infinity;
    },
  };
}
