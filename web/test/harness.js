// SPDX-License-Identifier: MIT
// The harness of the browser tests: the page served from the site folder, Debian's
// chromium driven by puppeteer-core, keys typed into the page or given to vektaris-headless,
// pictures read from the program and from PNG files, and the page's text screen.
//
// Requiring it serves the page for the tests of the run, from before the first to after the
// last, so a test file also runs on its own with the same arguments:
//   node web_test.js SITE_DIR NATIVE_BUILD_DIR     (all of them)
//   node files_test.js SITE_DIR NATIVE_BUILD_DIR   (one subject)
'use strict';

const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before } = require('node:test');
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const nativeBuild = path.resolve(process.argv[3] || path.join(__dirname, '../../build'));
const chromium = process.env.VEKTARIS_CHROMIUM || '/usr/bin/chromium';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vektaris-web-'));

let server = null;
let pageOrigin = '';
const pageErrors = [];

// ---- The page ----

function startServer() {
  return new Promise((resolve, reject) => {
    // Its log of requests (on stderr) is not read: a pipe nobody empties would fill and stop
    // the server in the middle of a run.
    server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                               '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      const match = /port (\d+)/.exec(String(data));
      if (match && !pageOrigin) {
        pageOrigin = `http://127.0.0.1:${match[1]}`;
        resolve();
      }
    });
  });
}

// Where the page is served, once the server has said its port.
function origin() {
  return pageOrigin;
}

// A browser with its own new, empty profile folder: the storage of one "computer".
async function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--window-size=1024,800'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args,
                            userDataDir: profile || fs.mkdtempSync(path.join(scratch, 'profile-')) });
}

async function open(browser, query = '', beforeLoad = null) {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') pageErrors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => pageErrors.push(`page: ${error.message}`));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(`${pageOrigin}/index.html${query}`);
  await page.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null,
                             { timeout: 20000 });
  await idle(page);
  return page;
}

// Until the program waits for input again, having dealt with every key typed so far.
async function idle(page) {
  await page.waitForFunction(() => window.vektaris.waiting, { timeout: 30000, polling: 5 });
}

// ---- Keys: one script, typed into the page or given to the headless driver ----

// The US layout's shifted characters; a person types them with Shift held.
const Shifted = '~!@#$%^&*()_+{}|:"<>?';
const Named = { Enter: 'Enter', Tab: 'Tab', Esc: 'Escape', Backspace: 'Backspace', Space: 'Space',
                Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown',
                Home: 'Home', End: 'End', PgUp: 'PageUp', PgDn: 'PageDown', Del: 'Delete',
                F1: 'F1', F2: 'F2', F3: 'F3' };

// Steps: ['text', "x*y"], ['key', 'Alt+G'], ['snap', NAME].
function headlessScript(steps) {
  return steps.map(([kind, value]) => {
    if (kind === 'text') return JSON.stringify(value);
    if (kind === 'snap') return `snap ${value}`;
    return value;
  }).join(' ');
}

async function pressOne(page, key, modifiers = []) {
  for (const m of modifiers) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of modifiers.slice().reverse()) await page.keyboard.up(m);
  await idle(page);
}

async function typeKey(page, token) {
  const alt = /^Alt\+([A-Z])$/.exec(token);
  if (alt) return pressOne(page, `Key${alt[1]}`, ['Alt']);
  if (token === 'Shift+Tab') return pressOne(page, 'Tab', ['Shift']);
  if (token in Named) return pressOne(page, Named[token]);
  if (token.length === 1) return typeText(page, token);
  throw new Error(`no such key in the test: ${token}`);
}

async function typeText(page, text) {
  for (const c of text) {
    const shifted = Shifted.includes(c) || (c >= 'A' && c <= 'Z');
    await pressOne(page, c === ' ' ? 'Space' : c, shifted ? ['Shift'] : []);
  }
}

// Runs the steps in the page; the snapshots are the pictures the program drew.
async function runInPage(page, steps) {
  const snaps = {};
  for (const [kind, value] of steps) {
    if (kind === 'text') await typeText(page, value);
    else if (kind === 'key') await typeKey(page, value);
    else snaps[value] = await drawnPicture(page);
  }
  return snaps;
}

function runHeadless(steps, options = []) {
  const dir = fs.mkdtempSync(path.join(scratch, 'headless-'));
  const binary = path.join(nativeBuild, 'vektaris-headless');
  try {
    execFileSync(binary, [...options, '--keys', headlessScript(steps)], { cwd: dir, stdio: 'pipe' });
  } catch (error) {
    // 3: the script ended with the program waiting for more, as the page is left.
    if (error.status !== 3) throw new Error(`vektaris-headless failed: ${error.stderr || error}`);
  }
  return dir;
}

// ---- Pictures ----

const Palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

// The picture on view as the program drew it (before scaling), each pixel as its RGB value.
async function drawnPicture(page) {
  return page.evaluate(() => window.vektaris.picture());
}

// A PNG file decoded by the browser, each pixel as its RGB value.
async function pngPicture(page, file) {
  const url = `data:image/png;base64,${fs.readFileSync(file).toString('base64')}`;
  return page.evaluate(async (src) => {
    const image = new Image();
    image.src = src;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const rgb = [];
    for (let i = 0; i < data.length; i += 4) rgb.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return { width: image.width, height: image.height, rgb };
  }, url);
}

// Palette indices of a picture: EGA/VGA colours by their number; on the Hercules's amber
// monitor only dark (0) and lit (1) can be told apart.
function indices(picture, hercules) {
  return picture.rgb.map((rgb) => {
    if (hercules) return rgb === 0 ? 0 : 1;
    const index = Palette.indexOf(rgb);
    if (index < 0) throw new Error(`colour ${rgb.toString(16)} is not in the palette`);
    return index;
  });
}

function assertSamePicture(shown, expected, what, hercules = false) {
  assert.equal(`${shown.width}x${shown.height}`, `${expected.width}x${expected.height}`, what);
  const a = indices(shown, hercules);
  const b = indices(expected, hercules);
  const differing = a.reduce((n, v, i) => n + (v !== b[i] ? 1 : 0), 0);
  assert.equal(differing, 0, `${what}: ${differing} pixels differ`);
}

async function screenText(page) {
  return page.evaluate(() => window.vektaris.screenText());
}

// The form's fields: formula, X1, X2, Y1, Y2, lines along X and Y, view vector X Y Z.
function fillForm(values) {
  const steps = [];
  values.forEach((value, i) => {
    if (i > 0) steps.push(['key', 'Tab']);
    steps.push(['text', value]);
  });
  return steps;
}

// Ends the server and removes every file the tests made, profiles included.
function stopServer() {
  if (server) server.kill();
  server = null;
  fs.rmSync(scratch, { recursive: true, force: true });
}

before(startServer);
after(stopServer);

module.exports = {
  site, nativeBuild, scratch, pageErrors, origin, launch, open, idle, pressOne, typeKey, typeText,
  runInPage, runHeadless, drawnPicture, pngPicture, assertSamePicture, screenText, fillForm,
};
