// The screen's box and canvas in a page, with the shell's own styles: made by mount, or earlier by the page's first picture.
import { kHeight, kWidth } from "./fit.mjs";

const kLabel = "The tivora desktop: use the mouse, and the keyboard while it has focus";

// The shell's own styles, once for every shell on the page.
const kStyle = `
.tivora-screen { position: relative; display: flex; align-items: center; justify-content: center;
  width: 100%; height: 100%; overflow: hidden; line-height: 0; }
.tivora-screen.tivora-own-height { height: auto; aspect-ratio: 4 / 3; }
:fullscreen > .tivora-screen { height: 100%; aspect-ratio: auto; background: #000; }
.tivora-screen > canvas { display: block; flex: none; cursor: none; outline: none; touch-action: none;
  user-select: none; -webkit-user-select: none; -webkit-touch-callout: none; }
.tivora-screen > canvas:focus-visible { outline: 1px dotted #808080; }
.tivora-keys { position: absolute; left: -9999px; width: 1px; height: 1px; opacity: 0; }
`;

function AddStyle() {
  if (document.getElementById("tivora-style")) return;
  const style = document.createElement("style");
  style.id = "tivora-style";
  style.textContent = kStyle;
  document.head.append(style);
}

// A box filling element (an element without a height of its own gives it the screen's 4:3
// height for its width) with the screen's canvas in it, appended to element.
export function MakeScreenBox(element) {
  AddStyle();
  const box = document.createElement("div");
  box.className = "tivora-screen";
  if (element.clientHeight === 0) box.classList.add("tivora-own-height");
  const canvas = document.createElement("canvas");
  canvas.width = kWidth;
  canvas.height = kHeight;
  canvas.tabIndex = 0;
  canvas.setAttribute("aria-label", kLabel);
  box.append(canvas);
  element.append(box);
  return { box, canvas };
}
