// Where the 640 x 480 screen goes in a box: its size in device pixels and the whole-number enlargement behind it.
export const kWidth = 640;
export const kHeight = 480;
// The fits a person can choose: whole device pixels only where they fit at all; whole
// pixels when they fill the box well, otherwise the largest 4:3 size; that size always.
export const kFits = ["pixel", "sharp", "stretch"];
export const kDefaultFit = "sharp";
// A whole-number size must fill this much of the largest 4:3 size to be taken by "sharp".
const kLeastWholeFill = 0.9;

// The picture for a box of width x height CSS pixels at ratio device pixels each: its size
// in device pixels, and the whole number the screen is first enlarged by with sharp
// (nearest-neighbour) pixels. When the size is not that enlargement itself, one smooth step
// takes the enlargement to it, so that no machine pixel shows wider than another.
export function PlaceScreen(width, height, ratio, fit) {
  const most = Math.max(0, Math.min((width * ratio) / kWidth, (height * ratio) / kHeight));
  const whole = Math.floor(most);
  const prescale = Math.max(1, whole);
  const takeWhole = whole >= 1 && (fit === "pixel" || (fit !== "stretch" && whole >= most * kLeastWholeFill));
  if (takeWhole) return { width: kWidth * whole, height: kHeight * whole, prescale, smooth: false };
  // A width of a multiple of 4 device pixels keeps the height whole and the shape 4:3.
  const fill = Math.max(4, 4 * Math.floor((most * kWidth) / 4));
  return { width: fill, height: (fill * 3) / 4, prescale, smooth: fill !== kWidth * prescale };
}

// Sizes canvas for a box of width x height CSS pixels at ratio device pixels each: its
// backing store, enlarged by the whole number a smooth step starts from (set, and so
// cleared, only when that changes), and its size on the page. Returns the placement, the
// enlargement and whether the backing store was set anew.
export function SizeCanvas(canvas, width, height, ratio, fit) {
  const place = PlaceScreen(width, height, ratio, fit);
  const backing = place.smooth ? place.prescale : 1;
  const resized = canvas.width !== kWidth * backing || canvas.height !== kHeight * backing;
  if (resized) {
    canvas.width = kWidth * backing;
    canvas.height = kHeight * backing;
  }
  canvas.style.imageRendering = place.smooth ? "auto" : "pixelated";
  canvas.style.width = place.width / ratio + "px";
  canvas.style.height = place.height / ratio + "px";
  return { place, backing, resized };
}

export function FitOrDefault(name) {
  return kFits.includes(name) ? name : kDefaultFit;
}
