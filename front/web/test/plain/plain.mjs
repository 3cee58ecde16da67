// The plain canvas page's script: fills a 640 x 480 picture and draws it at once, in its first script.
const canvas = document.getElementById("screen");
const context = canvas.getContext("2d", { alpha: false });
const image = context.createImageData(640, 480);
new Uint32Array(image.data.buffer).fill(0xffaa0000);
context.putImageData(image, 0, 0);
window.firstFrameMs = performance.now();
