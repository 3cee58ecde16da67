// Presents one shell's screen: palette colours into a canvas, the pointer over them, fitted to its box.
import { FitOrDefault, kHeight, kWidth, SizeCanvas } from "./fit.mjs";

// The pointer, read once from the machine's front-end code: 1 black, 2 white.
function MakePointer(bridge) {
  const width = bridge.PointerWidth();
  const height = bridge.PointerHeight();
  const base = bridge.PointerImage();
  const sprite = document.createElement("canvas");
  sprite.width = width;
  sprite.height = height;
  const context = sprite.getContext("2d");
  const image = context.createImageData(width, height);
  for (let i = 0; i < width * height; i++) {
    const mark = bridge.heap[base + i];
    if (mark === 0) continue;
    const level = mark === 1 ? 0 : 255;
    image.data.set([level, level, level, 255], 4 * i);
  }
  context.putImageData(image, 0, 0);
  return sprite;
}

// The screen of one shell in canvas, fitted into box (whose size it follows).
// requestFrame is called when the canvas needs drawing afresh (after a resize).
export function CreateScreen(box, canvas, bridge, fit, requestFrame) {
  let picture = null, pictureContext = null;   // the picture alone, for enlarging and screenshots
  let pictureStale = true;
  let image = null;   // the machine's RGBA picture in its memory, anew when the memory grows
  let imageAt = 0;
  let pointer = null;   // made when first drawn: a start-up's first pictures have none
  const s = {
    fit: FitOrDefault(fit), context: null, backing: 1, placement: null,
    version: -1, run: -1, shown: false, x: -1, y: -1, drawn: false,
  };

  // The picture as the machine last made it; read afresh from the machine when read is true.
  function Image(read = false) {
    if (read) {
      imageAt = bridge.ScreenRgba();
      pictureStale = true;
    }
    if (!image || image.data.buffer !== bridge.heap.buffer || image.data.byteOffset !== imageAt) {
      image = new ImageData(new Uint8ClampedArray(bridge.heap.buffer, imageAt, 4 * kWidth * kHeight), kWidth, kHeight);
    }
    return image;
  }

  // The picture on a canvas of its own, made when first needed.
  function Picture() {
    if (!picture) {
      picture = document.createElement("canvas");
      picture.width = kWidth;
      picture.height = kHeight;
      pictureContext = picture.getContext("2d", { alpha: false });
    }
    if (pictureStale) pictureContext.putImageData(Image(), 0, 0);
    pictureStale = false;
    return picture;
  }

  // The picture's part (x, y, width, height, in machine pixels) drawn onto the canvas:
  // at one device pixel each straight from the machine's memory, enlarged from the
  // picture's own canvas otherwise.
  function DrawPart(x, y, width, height) {
    const b = s.backing;
    if (b === 1) s.context.putImageData(Image(), 0, 0, x, y, width, height);
    else s.context.drawImage(Picture(), x, y, width, height, x * b, y * b, width * b, height * b);
  }

  function DrawPointer() {
    const b = s.backing;
    pointer ||= MakePointer(bridge);
    s.context.drawImage(pointer, s.x * b, s.y * b, pointer.width * b, pointer.height * b);
  }

  // Sizes the canvas for the box: whole device pixels, or the largest 4:3 reached from
  // the largest whole enlargement by the browser's one smooth step.
  // A canvas that already holds the shell's first picture at this size (the page's own,
  // drawn before the module loaded) keeps it until the shell draws the same.
  function Fit() {
    const sized = SizeCanvas(canvas, box.clientWidth, box.clientHeight, window.devicePixelRatio || 1, s.fit);
    s.placement = sized.place;
    s.backing = sized.backing;
    if (sized.resized || !s.context) {
      s.context = canvas.getContext("2d", { alpha: false });
      s.context.imageSmoothingEnabled = false;
      s.drawn = false;
    }
    if (!s.drawn) requestFrame();
  }

  // Called once per animation frame: redraws what changed (the picture, or only where the
  // pointer was and is), and says whether anything did.
  function Present(x, y) {
    const version = bridge.ScreenVersion();
    const run = bridge.RunNumber();
    const shown = bridge.PointerShown() === 1;
    const pictureChanged = version !== s.version || run !== s.run;
    if (pictureChanged) Image(true);
    const moved = shown && (x !== s.x || y !== s.y);
    if (s.drawn && !pictureChanged && !moved && shown === s.shown) return false;
    if (pictureChanged || !s.drawn) DrawPart(0, 0, kWidth, kHeight);
    else if (s.shown) DrawPart(s.x, s.y, Math.min(pointer.width, kWidth - s.x), Math.min(pointer.height, kHeight - s.y));
    s.version = version;
    s.run = run;
    s.shown = shown;
    s.x = x;
    s.y = y;
    s.drawn = true;
    if (shown) DrawPointer();
    return true;
  }

  // Where the picture lies in client coordinates: the canvas's box, less the bars a
  // letterbox adds when the canvas itself fills a larger box (the browser's own full
  // screen of the canvas).
  function PictureRect() {
    const rect = canvas.getBoundingClientRect();
    const size = Math.min(rect.width / kWidth, rect.height / kHeight);
    const width = kWidth * size, height = kHeight * size;
    return { left: rect.left + (rect.width - width) / 2, top: rect.top + (rect.height - height) / 2, width, height };
  }

  function SetFit(name) {
    s.fit = FitOrDefault(name);
    Fit();
  }

  // The machine's own picture, without the pointer, as a 640 x 480 PNG.
  function PictureBlob() {
    Image(true);
    return new Promise((resolve, reject) => Picture().toBlob((blob) => (blob ? resolve(blob) : reject(new Error(
      "the picture could not be made"))), "image/png"));
  }

  // A zoom or a move to another monitor changes the ratio without always resizing.
  let query = null;
  function WatchRatio() {
    query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    query.addEventListener("change", OnRatio, { once: true });
  }
  function OnRatio() {
    Fit();
    WatchRatio();
  }
  const observer = new ResizeObserver(() => Fit());
  observer.observe(box);
  WatchRatio();
  Fit();

  function Destroy() {
    observer.disconnect();
    query.removeEventListener("change", OnRatio);
  }

  return {
    Present, PictureRect, SetFit, PictureBlob, Destroy, Fit,
    get fit() { return s.fit; },
    get placement() { return s.placement; },
  };
}
