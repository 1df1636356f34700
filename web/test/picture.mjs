// Compares what a browser shows with the app's own picture of the same state.
//
// The app draws its canvas (1080 wide, as tall as the screen's shape asks) fitted into the canvas
// element's drawing buffer; the
// browser shows that buffer over the element's box. The comparison follows both steps back: each
// cell of the app's picture is averaged, and so is the part of the screenshot where that cell
// should appear. Text and edges are drawn at another resolution than the app's picture, so single
// pixels never match; cell means do, unless the picture is in the wrong place or size.

export const CANVAS = { width: 1080, height: 1920 };
const CELL = 30;            // app pixels: 36×64 cells
const BAD_CELL = 48;        // a cell this far off (0–255, mean of R, G, B) is wrong, not blurred

export function decodePng(PNG, buffer) {
  const png = PNG.sync.read(buffer);
  return { width: png.width, height: png.height, data: png.data };
}

function mean(image, x0, y0, x1, y1) {
  const xa = Math.max(0, Math.ceil(x0)), ya = Math.max(0, Math.ceil(y0));
  const xb = Math.min(image.width, Math.max(xa + 1, Math.floor(x1)));
  const yb = Math.min(image.height, Math.max(ya + 1, Math.floor(y1)));
  let r = 0, g = 0, b = 0, n = 0;
  for (let y = ya; y < yb; y++) {
    let at = (y * image.width + xa) * 4;
    for (let x = xa; x < xb; x++, at += 4) {
      r += image.data[at];
      g += image.data[at + 1];
      b += image.data[at + 2];
      n++;
    }
  }
  return n ? [r / n, g / n, b / n] : [NaN, NaN, NaN];
}

// The app's fit: the canvas scaled to fit the buffer, centred on whole pixels.
export function letterbox(bufferWidth, bufferHeight, canvasHeight = CANVAS.height) {
  const scale = Math.min(bufferWidth / CANVAS.width, bufferHeight / canvasHeight);
  return {
    scale,
    x: Math.floor((bufferWidth - CANVAS.width * scale) / 2),
    y: Math.floor((bufferHeight - canvasHeight * scale) / 2),
  };
}

// geometry: the element's box in CSS pixels (left, top, width, height), its buffer size
// (pixelWidth, pixelHeight) and the device pixel ratio of the screenshot.
// Returns the mean cell difference and the number of cells that are plainly wrong.
export function compareWithApp(screenshot, own, geometry) {
  const g = geometry;
  // The app's own picture is its whole canvas: its height is the canvas's.
  const canvasHeight = own.height * CANVAS.width / own.width;
  const lb = letterbox(g.pixelWidth, g.pixelHeight, canvasHeight);
  const toShotX = (u) => g.left * g.ratio + (lb.x + u * lb.scale) * (g.width * g.ratio / g.pixelWidth);
  const toShotY = (v) => g.top * g.ratio + (lb.y + v * lb.scale) * (g.height * g.ratio / g.pixelHeight);
  const fx = own.width / CANVAS.width, fy = own.height / canvasHeight;
  let total = 0, cells = 0, badCells = 0;
  for (let v = 0; v < canvasHeight; v += CELL) {
    for (let u = 0; u < CANVAS.width; u += CELL) {
      const want = mean(own, u * fx, v * fy, (u + CELL) * fx, (v + CELL) * fy);
      const seen = mean(screenshot, toShotX(u), toShotY(v), toShotX(u + CELL), toShotY(v + CELL));
      let d = (Math.abs(want[0] - seen[0]) + Math.abs(want[1] - seen[1]) + Math.abs(want[2] - seen[2])) / 3;
      if (Number.isNaN(d)) d = 255;  // the cell lies off the screenshot
      total += d;
      cells++;
      if (d > BAD_CELL) badCells++;
    }
  }
  return { mean: total / cells, cells, badCells };
}
