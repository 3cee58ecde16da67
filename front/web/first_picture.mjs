// The page's first picture, drawn by a script inside the page before any file has loaded: the shell's own first picture.
// make_page.py puts this module, joined and minified, into index.html, right after the
// element the shell is mounted in; mount (tivora.mjs) takes its box and canvas over, picture
// and all, and the shell's first picture, drawn there once its module runs, is the same
// pixels. That picture is the one a fresh run has finished when its machine time first moves
// on (web_turn.cpp): the empty blue desktop and the first step of the "Information" window's
// opening square, 3 x 3 light-grey pixels around its centre. A browser test holds the two
// pictures equal, pixel for pixel, at every fit and pixel ratio it tries.
import { SizeCanvas } from "./fit.mjs";
import { MakeScreenBox } from "./screen_box.mjs";
import { StartFit } from "./share.mjs";

const kDesktop = "#0000aa";       // the shell's colour 1, blue
const kSquare = "#aaaaaa";        // its colour 7, light grey
const kSquareBox = [160, 75, 3];  // left, top and side of the square, in machine pixels

const params = new URLSearchParams(location.search);
const stage = document.getElementById("stage");
// A frame that shows the inspector lays the page out afresh once it runs: it waits for the shell.
if (stage && params.get("inspect") !== "1") {
  if (params.get("embed") === "1") document.body.classList.add("embed");
  const { box, canvas } = MakeScreenBox(stage);
  const { backing } = SizeCanvas(canvas, box.clientWidth, box.clientHeight, window.devicePixelRatio || 1,
    StartFit(params));
  const context = canvas.getContext("2d", { alpha: false });
  context.fillStyle = kDesktop;
  context.fillRect(0, 0, canvas.width, canvas.height);
  const [left, top, side] = kSquareBox;
  context.fillStyle = kSquare;
  context.fillRect(left * backing, top * backing, side * backing, side * backing);
  self.tivoraFirstPicture = { box, canvas, ms: performance.now() };
}
