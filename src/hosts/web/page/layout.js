// Where the picture goes and how it is scaled, on the device's pixels, as
// the window does it (hosts/window/layout.h): the largest 4:3 rectangle
// that fits the room, the picture first scaled by whole numbers dot for dot,
// then by one smooth (bilinear) step to the rectangle: crisp edges, every row
// of a glyph within a pixel of its height. The whole numbers are those
// nearest the rectangle's size, so that the smooth step stays between 3/4
// and 3/2 and every dot keeps a pixel mostly its own (at 1.93 times, a step
// from the dots themselves would smear a one-dot line half and half over two
// pixels). pixelPerfect shows the dots as squares, the largest whole number
// of device pixels each. A room smaller than the dots gets the picture scaled
// down to fit. The one place the rule lives on the page: screen.js applies it.
Module.talven.pictureBox = (roomWidth, roomHeight, w, h, pixelPerfect) => {
  let width;
  let height;
  let nx;
  let ny;
  if (pixelPerfect) {
    const fit = Math.min(roomWidth / w, roomHeight / h);
    const n = fit >= 1 ? Math.floor(fit) : fit;
    width = Math.max(1, Math.floor(w * n));
    height = Math.max(1, Math.floor(h * n));
    nx = Math.max(1, Math.floor(n));
    ny = nx;
  } else {
    if (roomWidth * 3 >= roomHeight * 4) {
      height = roomHeight;
      width = Math.floor((roomHeight * 4) / 3);
    } else {
      width = roomWidth;
      height = Math.floor((roomWidth * 3) / 4);
    }
    width = Math.max(1, width);
    height = Math.max(1, height);
    nx = Math.max(1, Math.round(width / w));
    ny = Math.max(1, Math.round(height / h));
  }
  return { width, height, nx, ny };
};
