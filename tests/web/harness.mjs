// What the browser tests share: Debian's chromium on a profile of its own,
// the build served on the loopback address, keys sent one at a time the way
// the headless host gives them (each when the program waits for one), and
// the headless host's expectations for the same keys.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

export const kWebDir = resolve(process.env.TALVEN_WEB_DIR ?? 'build/web');
export const kExpectTool = resolve(process.env.TALVEN_WEB_EXPECT ?? 'build/release/tests/talven_web_expect');
// The moment the page's clock stands still at, and the headless host's with it.
export const kNow = '2026-12-20T14:30:15.25';

export function temporaryFolder(name) {
  return mkdtempSync(join(tmpdir(), `talven-web-${name}-`));
}

// A temporary folder removed after the test t (for the headless host).
export function testFolder(t, name) {
  const folder = temporaryFolder(name);
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// One server for a test file; closed by the returned function.
export async function startServer() {
  const server = await serve(kWebDir, 0);
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => server.close(),
    offline: (off) => {
      server.offline = off;
    },
  };
}

export const kFirefox = '/usr/bin/firefox-esr';

// Chromium on the profile in folder (a new one when none is given); as root
// it runs without its sandbox, which needs an unprivileged user. With
// which 'firefox', Firefox ESR on a profile of its own, with firefoxPrefs.
export async function launch(profile = null, which = 'chromium', firefoxPrefs = {}) {
  const owned = profile === null;
  const userDataDir = owned ? temporaryFolder('profile') : profile;
  let browser;
  if (which === 'firefox') {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: kFirefox,
      headless: true,
      userDataDir,
      extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.volume_scale': '0.0', ...firefoxPrefs },
    });
  } else {
    const args = ['--force-color-profile=srgb', '--disable-gpu', '--mute-audio', '--disable-dev-shm-usage'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir, args });
  }
  browser.talvenFirefox = which === 'firefox';
  return {
    browser,
    async close() {
      await browser.close();
      if (owned) rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

const kStatus = () => window.Module && Module.talven && Module.talven.status;

// The page at query, once the program waits for its first key.
export async function open(browser, origin, query = '', viewport = { width: 800, height: 520 }) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.setViewport(viewport);
  await page.goto(`${origin}/${query.startsWith('?') || query === '' ? query : `?${query}`}`);
  await waitForKeyWait(page, 0);
  return page;
}

// Until the program has waited for a key more than before times and waits
// now, or the run has ended.
export async function waitForKeyWait(page, before) {
  await page.waitForFunction(
    (n) => {
      const s = window.Module && Module.talven && Module.talven.status;
      return s && ((s.waiting && s.keyWaits > n) || s.ended);
    },
    { polling: 'raf', timeout: 20000 },
    before,
  );
}

export async function status(page) {
  return page.evaluate(() => ({ ...Module.talven.status }));
}

// Steps as the expectation tool takes them: a key's name ("Enter", "Space",
// "Backspace"), "=text" for each character's key, "@name" for a picture.
// Each key goes to the page when the program waits, and the step ends when
// it waits again (or the run has ended). press(page, key) may give the key
// another way (an on-screen key).
export async function play(page, steps, pictures = {}, press = null) {
  for (const step of steps) {
    if (step.startsWith('@')) {
      pictures[step.slice(1)] = await canvasPixels(page);
      continue;
    }
    const keys = step.startsWith('=') ? [...step.slice(1)] : [step];
    for (const key of keys) {
      const before = (await status(page)).keyWaits;
      if (press) await press(page, key);
      else await page.keyboard.press(key === 'Space' && page.browser().talvenFirefox ? ' ' : key);
      await waitForKeyWait(page, before);
    }
  }
  return pictures;
}

// The keys of one hand: past the title to the board, every card in its box
// in order, and a key for the last card, which goes in the last box; the
// score sheet follows.
export function handSteps() {
  const steps = ['Space'];
  for (let box = 1; box <= 24; box++) steps.push(`=${box}`, 'Enter');
  steps.push('Space');
  return steps;
}

// The picture's own pixels, RGBA, dot for dot as the rasterizer drew them
// (the screen shows them scaled).
export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = Module.talven.picture;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Runs the expectation tool in folder (the headless host's current folder, so
// that its TALVEN.HGH carries over between calls) and reads what it wrote.
export function expect(folder, steps, options = []) {
  const args = [folder, `--now=${kNow}`, ...options, ...steps];
  execFileSync(kExpectTool, args, { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'] });
  const tones = JSON.parse(readFileSync(join(folder, 'tones.json'), 'utf8'));
  const picture = (name) => {
    const phases = {};
    for (const text of [0, 1]) {
      for (const cursor of [0, 1])
        phases[`${text}-${cursor}`] = readFileSync(join(folder, `${name}-${text}-${cursor}.rgba`));
    }
    return phases;
  };
  return { tones, picture };
}

// Which blink phases of the expected picture the pixels are, or a count of
// the pixels that differ from the closest.
export function matchPhases(pixels, phases) {
  let closest = null;
  for (const [name, expected] of Object.entries(phases)) {
    if (expected.length === pixels.length && expected.equals(pixels)) return { phase: name, differing: 0 };
    let differing = 0;
    for (let i = 0; i < Math.min(expected.length, pixels.length); i += 4) {
      if (expected.readUInt32LE(i) !== pixels.readUInt32LE(i)) differing++;
    }
    if (expected.length !== pixels.length) differing = Infinity;
    if (!closest || differing < closest.differing) closest = { phase: null, differing, nearest: name };
  }
  return closest;
}

// The files the page keeps in this browser (the folder in localStorage, as
// folder_disk.h stores it): name -> bytes; empty when none are kept.
export async function storedFiles(page) {
  const text = await page.evaluate(() => localStorage.getItem('talven-folder'));
  const files = {};
  if (text === null) return files;
  const bytes = Buffer.from(text, 'base64');
  if (bytes[0] !== 1) throw new Error(`the stored folder has version ${bytes[0]}`);
  for (let at = 1; at < bytes.length;) {
    at += 1; // flags
    const nameLength = bytes.readUInt16LE(at);
    const name = bytes.subarray(at + 2, at + 2 + nameLength).toString('latin1');
    at += 2 + nameLength;
    const length = bytes.readUInt32LE(at);
    files[name] = bytes.subarray(at + 4, at + 4 + length);
    at += 4 + length;
  }
  return files;
}

// The page's folder as storedFiles reads it, written into localStorage
// before the page's own script runs (for the next navigation).
export async function storeFilesBeforeLoad(page, files) {
  const parts = [1];
  for (const [name, bytes] of Object.entries(files).sort()) {
    const n = Buffer.from(name, 'latin1');
    const head = Buffer.alloc(3);
    head.writeUInt16LE(n.length, 1);
    const size = Buffer.alloc(4);
    size.writeUInt32LE(bytes.length);
    parts.push(...head, ...n, ...size, ...bytes);
  }
  const text = Buffer.from(parts).toString('base64');
  await page.evaluateOnNewDocument((t) => {
    if (!sessionStorage.getItem('talven-test-stored')) {
      localStorage.setItem('talven-folder', t);
      sessionStorage.setItem('talven-test-stored', '1');
    }
  }, text);
}
