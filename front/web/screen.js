// Presents the machine's screen: palette colours into the canvas, the pointer over them, whole-number scaling.
"use strict";

window.tivora = window.tivora || {};

(function () {
  const kWidth = 640;
  const kHeight = 480;
  const kColours = 16;
  const kMargin = 16;   // CSS pixels kept free around the screen when choosing the scale

  const screen = {
    canvas: null,      // what the user sees: the picture with the pointer over it
    context: null,
    picture: null,     // the machine's picture alone, 640 x 480, for screenshots
    pictureContext: null,
    image: null,
    pointer: null,     // the pointer's image as a small canvas, hot spot at its top-left
    palette: null,     // Uint32 RGBA words, colour number -> pixel
    version: -1,
    run: -1,           // a fresh run starts its versions again
    pointerShown: false,
    pointerX: -1,
    pointerY: -1,
  };

  function ReadPalette(module) {
    const base = module._WebPalette();
    const bytes = module.HEAPU8;
    const words = new Uint32Array(kColours);
    const rgba = new Uint8Array(words.buffer);
    for (let c = 0; c < kColours; c++) {
      rgba.set([bytes[base + 3 * c], bytes[base + 3 * c + 1], bytes[base + 3 * c + 2], 255], 4 * c);
    }
    return words;
  }

  // The largest whole number of device pixels per machine pixel that fits the window.
  function FitScale() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min((window.innerWidth - kMargin) / kWidth, (window.innerHeight - kMargin) / kHeight);
    const scale = Math.max(1, Math.floor(room * ratio));
    screen.canvas.style.width = (kWidth * scale) / ratio + "px";
    screen.canvas.style.height = (kHeight * scale) / ratio + "px";
  }

  function WatchScale() {
    FitScale();
    window.addEventListener("resize", FitScale);
    // A zoom or a move to another monitor changes the ratio without always resizing.
    const watch = () => {
      const query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      query.addEventListener("change", () => { FitScale(); watch(); }, { once: true });
    };
    watch();
  }

  function CopyPicture(module) {
    const pixels = module.HEAPU8.subarray(module._WebScreen(), module._WebScreen() + kWidth * kHeight);
    const out = new Uint32Array(screen.image.data.buffer);
    const palette = screen.palette;
    for (let i = 0; i < out.length; i++) out[i] = palette[pixels[i] & 15];
    screen.pictureContext.putImageData(screen.image, 0, 0);
  }

  // The project's pointer, read once from the machine's front-end code: 1 black, 2 white.
  function MakePointer(module) {
    const width = module._WebPointerWidth();
    const height = module._WebPointerHeight();
    const base = module._WebPointerImage();
    const sprite = document.createElement("canvas");
    sprite.width = width;
    sprite.height = height;
    const context = sprite.getContext("2d");
    const image = context.createImageData(width, height);
    for (let i = 0; i < width * height; i++) {
      const mark = module.HEAPU8[base + i];
      if (mark === 0) continue;
      const level = mark === 1 ? 0 : 255;
      image.data.set([level, level, level, 255], 4 * i);
    }
    context.putImageData(image, 0, 0);
    return sprite;
  }

  // Called once per animation frame: redraws only when the picture or the pointer changed,
  // and says whether it did.
  function Present(module, pointerX, pointerY) {
    const version = module._WebScreenVersion();
    const run = module._WebRunNumber();
    const shown = module._WebPointerShown() === 1;
    const pictureChanged = version !== screen.version || run !== screen.run;
    if (pictureChanged) CopyPicture(module);
    const pointerMoved = shown && (pointerX !== screen.pointerX || pointerY !== screen.pointerY);
    if (!pictureChanged && !pointerMoved && shown === screen.pointerShown) return false;
    screen.version = version;
    screen.run = run;
    screen.pointerShown = shown;
    screen.pointerX = pointerX;
    screen.pointerY = pointerY;
    screen.context.drawImage(screen.picture, 0, 0);
    if (shown) screen.context.drawImage(screen.pointer, pointerX, pointerY);
    return true;
  }

  function Start(canvas, module) {
    screen.canvas = canvas;
    screen.context = canvas.getContext("2d", { alpha: false });
    screen.context.imageSmoothingEnabled = false;
    screen.picture = document.createElement("canvas");
    screen.picture.width = kWidth;
    screen.picture.height = kHeight;
    screen.pictureContext = screen.picture.getContext("2d", { alpha: false });
    screen.image = screen.pictureContext.createImageData(kWidth, kHeight);
    screen.palette = ReadPalette(module);
    screen.pointer = MakePointer(module);
    screen.version = -1;
    WatchScale();
  }

  // The machine's own picture, without the pointer, as a 640 x 480 PNG download.
  function SaveScreenshot() {
    screen.picture.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = "tivora.png";
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, "image/png");
  }

  tivora.screen = { Start, Present, SaveScreenshot, kWidth, kHeight, state: screen };
})();
