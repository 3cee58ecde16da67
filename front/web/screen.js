// Presents the machine's screen: palette colours into the canvas, the pointer over them, fitted to the view.
"use strict";

window.tivora = window.tivora || {};

(function () {
  const kWidth = 640;
  const kHeight = 480;
  const kColours = 16;
  const kMargin = 16;   // CSS pixels kept free around the screen when choosing the scale
  const kLeastWholeFill = 0.8;   // a whole-number scale must fill this much of the room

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
    scale: 1,          // device pixels per machine pixel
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

  // The visible room for the screen in CSS pixels: the whole display in full screen,
  // otherwise the visual viewport less a margin (never the content's size, which an
  // overflowing child would grow).
  function Room() {
    if (document.fullscreenElement) return { width: window.innerWidth, height: window.innerHeight };
    // Unzoomed, so that a pinch zoom enlarges the screen instead of refitting it; the height
    // shrinks while a phone's keyboard is up, and the screen with it, to stay in sight.
    const view = window.visualViewport;
    const width = view ? view.width * view.scale : document.documentElement.clientWidth;
    const height = view ? view.height * view.scale : document.documentElement.clientHeight;
    return { width: Math.max(width - kMargin, 1), height: Math.max(height - kMargin, 1) };
  }

  // Device pixels per machine pixel: the largest whole number that fits, unless even 1 does
  // not fit or a whole number would leave much of the room unused; then the largest
  // fraction that fits, drawn nearest-neighbour so that the pixels stay sharp.
  function ChooseScale(room, ratio) {
    const fit = Math.min((room.width * ratio) / kWidth, (room.height * ratio) / kHeight);
    const whole = Math.floor(fit);
    if (whole >= 1 && whole >= fit * kLeastWholeFill) return whole;
    // A width that is a multiple of 4 device pixels keeps the height whole and the shape 4:3.
    return Math.max(4, 4 * Math.floor((fit * kWidth) / 4)) / kWidth;
  }

  function FitScale() {
    const ratio = window.devicePixelRatio || 1;
    const scale = ChooseScale(Room(), ratio);
    screen.scale = scale;
    screen.canvas.style.width = (kWidth * scale) / ratio + "px";
    screen.canvas.style.height = (kHeight * scale) / ratio + "px";
  }

  function WatchScale() {
    FitScale();
    window.addEventListener("resize", FitScale);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", FitScale);
    document.addEventListener("fullscreenchange", FitScale);
    // A zoom or a move to another monitor changes the ratio without always resizing.
    const watch = () => {
      const query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      query.addEventListener("change", () => { FitScale(); watch(); }, { once: true });
    };
    watch();
  }

  // Where the picture lies in client coordinates: the canvas's box, less the bars a
  // letterbox adds when the canvas itself fills a larger box (as in the browser's own full
  // screen of the canvas).
  function PictureRect() {
    const rect = screen.canvas.getBoundingClientRect();
    const size = Math.min(rect.width / kWidth, rect.height / kHeight);
    const width = kWidth * size, height = kHeight * size;
    return { left: rect.left + (rect.width - width) / 2, top: rect.top + (rect.height - height) / 2, width, height };
  }

  // The screen alone in full screen, or back; false where the browser offers none.
  function ToggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return true;
    }
    const stage = screen.canvas.parentElement;
    if (!stage.requestFullscreen) return false;
    stage.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    screen.canvas.focus({ preventScroll: true });
    return true;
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

  tivora.screen = { Start, Present, SaveScreenshot, PictureRect, ToggleFullScreen, ChooseScale, kWidth, kHeight, state: screen };
})();
