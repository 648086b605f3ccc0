// The screen: the rasterizer's picture on a canvas at the monitor's 4:3
// shape (the rule in layout.js), and a tap or a click on it as keys.
(() => {
  const t = Module.talven;
  const status = t.status;
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const context = canvas.getContext('2d', { alpha: false });
  const pixelPerfect = t.params.has('pixel-perfect');
  // The rasterizer's picture, dot for dot; the screen shows it scaled.
  const picture = document.createElement('canvas');
  picture.width = canvas.width;
  picture.height = canvas.height;
  const pictureContext = picture.getContext('2d', { alpha: false });

  // The picture scaled by whole numbers, which the screen's canvas shows
  // smoothly scaled to its own device pixels: the browser scales nothing
  // itself.
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d', { alpha: false });
  let nx = 1;
  let ny = 1;
  // The words and keys under the screen (the bar) follow the picture, so
  // that no gap stands between them; with on-screen keys and room for them
  // beside a picture of the whole height (a phone on its side), they go
  // beside it.
  const touchKeys = document.getElementById('touch-keys');
  const kBesideAtLeast = 240; // CSS pixels for the keys beside the picture
  let placed = false; // laid out once the module runs
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const side = window.innerWidth - Math.floor((window.innerHeight * 4) / 3);
    const beside = !touchKeys.hidden && side >= kBesideAtLeast;
    document.body.classList.toggle('beside', beside);
    bar.style.width = beside ? `${side}px` : '';
    bar.style.top = '';
    bar.style.bottom = '';
    const roomWidth = Math.max(1, Math.floor((window.innerWidth - (beside ? bar.offsetWidth : 0)) * ratio));
    const roomHeight = Math.max(1, Math.floor((window.innerHeight - (beside ? 0 : bar.offsetHeight)) * ratio));
    const w = picture.width;
    const h = picture.height;
    const box = t.pictureBox(roomWidth, roomHeight, w, h, pixelPerfect);
    if (!box) return;
    placed = true;
    const width = box.width;
    const height = box.height;
    nx = box.nx;
    ny = box.ny;
    status.scale = width / w;
    status.prescale = [nx, ny];
    status.smooth = nx * w !== width || ny * h !== height;
    if (
      canvas.width !== width ||
      canvas.height !== height ||
      prescaled.width !== w * nx ||
      prescaled.height !== h * ny
    ) {
      canvas.width = width;
      canvas.height = height;
      prescaled.width = w * nx;
      prescaled.height = h * ny;
      prescaledContext.imageSmoothingEnabled = false;
      show(0, 0, w, h);
    }
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    canvas.style.left = `${Math.floor((roomWidth - width) / 2) / ratio}px`;
    // The picture and the bar under it as one, in the middle of the height.
    const top = Math.floor((roomHeight - height) / 2) / ratio;
    canvas.style.top = `${top}px`;
    if (!beside && top > 0) {
      bar.style.top = `${top + height / ratio}px`;
      bar.style.bottom = 'auto';
    }
  }
  window.addEventListener('resize', layout);
  // Whatever changes the bar's size (a problem told, the coach's words, the
  // closing words) gives the picture its room anew.
  if (window.ResizeObserver) new ResizeObserver(() => layout()).observe(bar);

  // The picture's rectangle x, y, w, h (dots) onto the screen: whole dots
  // into the prescaled picture, then the part of the screen they reach.
  function show(x, y, w, h) {
    prescaledContext.drawImage(picture, x, y, w, h, x * nx, y * ny, w * nx, h * ny);
    if (!status.smooth) {
      context.imageSmoothingEnabled = false;
      context.drawImage(prescaled, x * nx, y * ny, w * nx, h * ny, x * nx, y * ny, w * nx, h * ny);
      return;
    }
    // A screen pixel blends the prescaled pixels around it: the rectangle
    // one prescaled pixel wider on every side, drawn clipped from the whole
    // picture so that it is what a whole redraw gives.
    const sx = canvas.width / prescaled.width;
    const sy = canvas.height / prescaled.height;
    const left = Math.max(0, Math.floor((x * nx - 1) * sx));
    const top = Math.max(0, Math.floor((y * ny - 1) * sy));
    const right = Math.min(canvas.width, Math.ceil(((x + w) * nx + 1) * sx));
    const bottom = Math.min(canvas.height, Math.ceil(((y + h) * ny + 1) * sy));
    context.save();
    context.beginPath();
    context.rect(left, top, right - left, bottom - top);
    context.clip();
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low'; // bilinear
    context.drawImage(prescaled, 0, 0, canvas.width, canvas.height);
    context.restore();
  }

  function draw(pixels, width, height, x, y, w, h) {
    const t0 = performance.now();
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    if (!placed || picture.width !== width || picture.height !== height) {
      picture.width = width;
      picture.height = height;
      layout();
    }
    pictureContext.putImageData(new ImageData(bytes, width, height), 0, 0, x, y, w, h);
    show(x, y, w, h);
    status.draws++;
    status.lastDrawMs = performance.now();
    status.drawMs += status.lastDrawMs - t0;
    if (status.firstDrawMs === null) status.firstDrawMs = status.lastDrawMs;
    if (status.drawAfterKeyMs === null && status.lastKeyMs !== null) status.drawAfterKeyMs = status.lastDrawMs;
  }

  // A tap or a click on the screen is the keys a finger would press there
  // (hosts/common/tap.h): the cell under it goes to the program.
  canvas.addEventListener('click', (event) => {
    if (status.ended) return;
    t.startAudio();
    const r = canvas.getBoundingClientRect();
    const column = Math.floor(((event.clientX - r.left) / r.width) * 80);
    const row = Math.floor(((event.clientY - r.top) / r.height) * 25);
    if (column < 0 || column >= 80 || row < 0 || row >= 25) return;
    Module._web_tap(row, column);
    status.lastKeyMs = performance.now();
    status.drawAfterKeyMs = null;
    t.wakeUp();
  });

  Object.assign(t, { canvas, picture, layout, draw });
})();
