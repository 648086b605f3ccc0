// Where the picture goes and how it is scaled, on the device's pixels, by
// the rule the window uses (hosts/common/picture_layout.h, which the module
// exports as web_layout): the largest 4:3 rectangle
// that fits the room, the picture first scaled by whole numbers dot for dot,
// then by one smooth (bilinear) step to the rectangle: crisp edges, every row
// of a glyph within a pixel of its height. The whole numbers are those
// nearest the rectangle's size, so that the smooth step stays between 3/4
// and 3/2 and every dot keeps a pixel mostly its own (at 1.93 times, a step
// from the dots themselves would smear a one-dot line half and half over two
// pixels). pixelPerfect shows the dots as squares, the largest whole number
// of device pixels each. A room smaller than the dots gets the picture scaled
// down to fit. screen.js applies it; before the module runs there is nothing
// to place (null).
Module.talven.pictureBox = (roomWidth, roomHeight, w, h, pixelPerfect) => {
  if (typeof runtimeInitialized === 'undefined' || !runtimeInitialized) return null;
  const at = Module._web_layout(w, h, roomWidth, roomHeight, pixelPerfect ? 1 : 0) >> 2;
  const [x, y, width, height, nx, ny] = HEAP32.subarray(at, at + 6);
  return { x, y, width, height, nx, ny };
};
