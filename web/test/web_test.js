// SPDX-License-Identifier: MIT
// The web page in a real browser: Debian's chromium driven by puppeteer-core. The same
// keys are typed into the page and given to vektaris-headless, and what the page shows is
// compared with what the headless driver writes.
//
//   node web_test.js SITE_DIR NATIVE_BUILD_DIR
'use strict';

const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, after, before } = require('node:test');
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const nativeBuild = path.resolve(process.argv[3] || path.join(__dirname, '../../build'));
const chromium = process.env.VEKTARIS_CHROMIUM || '/usr/bin/chromium';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vektaris-web-'));

let server = null;
let origin = '';
const pageErrors = [];

// ---- The page ----

function startServer() {
  return new Promise((resolve, reject) => {
    server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                               '--directory', site], { stdio: ['ignore', 'pipe', 'pipe'] });
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      const match = /port (\d+)/.exec(String(data));
      if (match && !origin) {
        origin = `http://127.0.0.1:${match[1]}`;
        resolve();
      }
    });
  });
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
  await page.goto(`${origin}/index.html${query}`);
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

// Runs the steps in the page; the snapshots are the canvas as palette indices.
async function runInPage(page, steps) {
  const snaps = {};
  for (const [kind, value] of steps) {
    if (kind === 'text') await typeText(page, value);
    else if (kind === 'key') await typeKey(page, value);
    else snaps[value] = await canvasPicture(page);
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

// The canvas as the program drew it (before scaling), each pixel as its RGB value.
async function canvasPicture(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('native');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = [];
    for (let i = 0; i < data.length; i += 4) rgb.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return { width: canvas.width, height: canvas.height, rgb };
  });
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

// ---- The tests ----

before(startServer);
after(() => {
  if (server) server.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// The form's fields: formula, X1, X2, Y1, Y2, lines along X and Y, view vector X Y Z.
function fillForm(values) {
  const steps = [];
  values.forEach((value, i) => {
    if (i > 0) steps.push(['key', 'Tab']);
    steps.push(['text', value]);
  });
  return steps;
}

// After Alt+G the first key only ends the wait under the first image; the keys after it act.
const Surface = fillForm(['sin(x)*cos(y)', '-3', '3', '-3', '3', '20', '20', '1', '2', '1']);

test('the page loads and shows the form, as the headless driver and the monitor do', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => pageErrors.push(`page: ${error.message}`));
    page.on('console', (m) => { if (m.type() === 'error') pageErrors.push(`console: ${m.text()}`); });
    const started = Date.now();
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null);
    const elapsed = Date.now() - started;
    const times = await page.evaluate(() => ({ first: window.vektaris.firstFrame }));
    console.log(`# form on view ${times.first.toFixed(0)} ms after navigation (${elapsed} ms wall)`);
    await idle(page);
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'the loading note goes');
    const text = await screenText(page);
    assert.match(text, /Funkce z=f\(x,y\)/);

    // The picture of the text screen is what the monitor shows of the headless driver's
    // screen (vektaris-screen2png), with the cursor in the same blink phase.
    const dir = runHeadless([['snap', 'form']]);
    const png = path.join(dir, 'form.png');
    execFileSync(path.join(nativeBuild, 'vektaris-screen2png'), [path.join(dir, 'form.screen'), png]);
    const expected = await pngPicture(page, png);
    const shown = await canvasPicture(page);
    assert.equal(`${shown.width}x${shown.height}`, `${expected.width}x${expected.height}`);
    const differing = shown.rgb.reduce((n, v, i) => n + (v !== expected.rgb[i] ? 1 : 0), 0);
    // The text cursor blinks: its underline (8 x 2 pixels) may be in the other phase.
    assert.ok(differing <= 16, `${differing} pixels of the form differ`);
  } finally {
    await browser.close();
  }
});

test('a key script gives the same pictures as vektaris-headless, on both adapters', async () => {
  const turns = [...Surface, ['key', 'Alt+G'], ['snap', 'mesh'], ['key', 'Left'], ['key', 'Up'],
                 ['key', 'PgUp'], ['snap', 'turned'], ['text', '+'], ['key', 'Right'],
                 ['snap', 'step'], ['text', 'v'], ['snap', 'filled'], ['text', 'r'],
                 ['snap', 'framed'], ['text', '-'], ['key', 'Down'], ['key', 'PgDn'],
                 ['snap', 'back'], ['key', 'Esc'], ['snap', 'form']];
  const turnSnaps = ['mesh', 'turned', 'step', 'filled', 'framed', 'back'];
  // Points where the formula overflows or is undefined are left out of the surface: the
  // fault trap works in the browser too.
  const faults = [...fillForm(['exp(40xy)+ln(x)', '-3', '3', '-3', '3', '25', '25', '1', '1', '1']),
                  ['key', 'Alt+G'], ['snap', 'mesh'], ['key', 'Space'], ['text', 'v'],
                  ['snap', 'filled'], ['key', 'Esc'], ['snap', 'form']];
  const cases = [{ adapter: 'ega', steps: turns, snaps: turnSnaps },
                 { adapter: 'herc', steps: turns, snaps: turnSnaps },
                 { adapter: 'ega', steps: faults, snaps: ['mesh', 'filled'] }];
  const browser = await launch();
  try {
    for (const c of cases) {
      const hercules = c.adapter === 'herc';
      const page = await open(browser, hercules ? '?adapter=herc' : '');
      const shown = await runInPage(page, c.steps);
      const dir = runHeadless(c.steps, ['--adapter', c.adapter]);
      for (const name of c.snaps) {
        const expected = await pngPicture(page, path.join(dir, `${name}.png`));
        assertSamePicture(shown[name], expected, `${c.adapter} ${name}`, hercules);
      }
      assert.equal(`${shown.form.width}x${shown.form.height}`, '640x400', 'Esc: the form again');
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test('a function file saved with F2 is listed and loads after a reload', async () => {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  let browser = await launch(profile);
  try {
    let page = await open(browser);
    await runInPage(page, [...fillForm(['x-y']), ['key', 'F2'], ['text', 'kept'], ['key', 'Enter'],
                           ['key', 'Home'], ['text', 'x*y+1'], ['key', 'Del'], ['key', 'Del'],
                           ['key', 'Del'], ['key', 'F2'], ['text', 'kept'], ['key', 'Enter']]);
    await page.reload();
    await page.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null);
    await idle(page);
    await typeKey(page, 'F3');
    assert.match(await screenText(page), /kept\.fce\s+\d+ bytes/, 'listed after the reload');
    await runInPage(page, [['text', 'kept'], ['key', 'Enter']]);
    assert.match(await screenText(page), /x\*y\+1 /, 'loaded into the form');
    // The second save kept the first as the backup, in the storage too.
    const backup = await page.evaluate(() => new TextDecoder().decode(FS.readFile('kept.old')));
    assert.equal(backup.split('\r\n')[0], 'x-y');

    // A later visit, with the browser started again on the same profile.
    await browser.close();
    browser = await launch(profile);
    page = await open(browser);
    await typeKey(page, 'F3');
    assert.match(await screenText(page), /kept\.fce/, 'listed on a later visit');
  } finally {
    await browser.close();
  }
});

test('storage that refuses a save: F2 says the file was not saved and loses nothing', async () => {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  let browser = await launch(profile);
  try {
    let page = await open(browser);
    await runInPage(page, [...fillForm(['x+1']), ['key', 'F2'], ['text', 'f'], ['key', 'Enter']]);
    await page.close();

    // The browser's storage now refuses every write, as when it is full.
    const refuse = () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    };
    page = await open(browser, '', refuse);
    await runInPage(page, [...fillForm(['x+2']), ['key', 'F2'], ['text', 'f'], ['key', 'Enter']]);
    const told = await screenText(page);
    assert.match(told, /Lituji, ale soubor nelze ulozit\./);
    await typeKey(page, 'Space');
    // The refused save leaves the folder as stored: the old file, and no backup made of it.
    const files = await page.evaluate(() => FS.readdir('.').filter((n) => n.startsWith('f.')));
    assert.deepEqual(files.sort(), ['f.fce']);
    await page.close();

    page = await open(browser);
    await runInPage(page, [['key', 'F3'], ['text', 'f'], ['key', 'Enter']]);
    assert.match(await screenText(page), /x\+1/, 'the stored file is the one saved before');
    await page.close();

    // Storage refused altogether (a private window that has none): the program runs, and a
    // save says it was not kept.
    const none = () => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new Error('refused'); } });
    };
    page = await open(browser, '', none);
    await runInPage(page, [['key', 'F2'], ['text', 'g'], ['key', 'Enter']]);
    assert.match(await screenText(page), /Lituji, ale soubor nelze ulozit\./);
  } finally {
    await browser.close();
  }
  // The failed saves are expected to log nothing else.
});

test('a reload in the middle of storing a save leaves the previous file or the new one', async () => {
  const browser = await launch();
  try {
    let page = await open(browser);
    await runInPage(page, [...fillForm(['x+1']), ['key', 'F2'], ['text', 'f'], ['key', 'Enter']]);
    await page.close();

    // The page is reloaded as the browser starts to store the next save.
    const reloadWhileStoring = () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        if (!sessionStorage.getItem('reloaded')) {
          sessionStorage.setItem('reloaded', '1');
          location.reload();
        }
        return request;
      };
    };
    page = await open(browser, '', reloadWhileStoring);
    await runInPage(page, [...fillForm(['x+2']), ['key', 'F2'], ['text', 'f']]);
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    await page.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null);
    await idle(page);
    const files = await page.evaluate(() => FS.readdir('.').filter((n) => n.startsWith('f.')).sort());
    await runInPage(page, [['key', 'F3'], ['text', 'f'], ['key', 'Enter']]);
    const text = await screenText(page);
    console.log(`# reload while storing: ${/x\+2 /.test(text) ? 'the new' : 'the previous'} file kept`);
    if (/x\+2 /.test(text)) {
      assert.deepEqual(files, ['f.fce', 'f.old'], 'the new file, with the previous as its backup');
    } else {
      assert.match(text, /x\+1 /, 'the previous file');
      assert.deepEqual(files, ['f.fce'], 'as it was before the save');
    }
  } finally {
    await browser.close();
  }
});

test('T offers the print file of the headless driver and its printed page', async () => {
  const steps = [...fillForm(['x*x-y*y', '-1', '1', '-1', '1', '12', '12', '1', '1', '1']),
                 ['key', 'Alt+G'], ['key', 'Space'], ['text', 't']];
  const browser = await launch();
  try {
    const page = await open(browser);
    await runInPage(page, steps);
    await page.waitForFunction(() => window.vektaris.printPage !== null);
    const offered = await page.evaluate(() => ({
      bytes: Array.from(window.vektaris.printFile),
      links: Array.from(document.querySelectorAll('#downloads a')).map((a) => a.download),
      page: window.vektaris.printPage,
    }));
    assert.deepEqual(offered.links, ['Vektaris.PRN', 'Vektaris-PRN.png']);
    // What the program says on the console while the graph is shown goes to the message line.
    assert.match(await page.$eval('#message', (e) => e.textContent), /Tiskarna neni pripravena/);
    const dir = runHeadless(steps, ['--printer', 'none']);
    const expected = fs.readFileSync(path.join(dir, 'Vektaris.PRN'));
    assert.ok(Buffer.from(offered.bytes).equals(expected), 'the print file is byte for byte the same');

    // The printed page is the picture vektaris-prn2png draws, black ink on white.
    const png = path.join(dir, 'page.png');
    execFileSync(path.join(nativeBuild, 'vektaris-prn2png'), [path.join(dir, 'Vektaris.PRN'), png]);
    const drawn = await pngPicture(page, png);
    assert.equal(`${drawn.width}x${drawn.height}`, `${offered.page.width}x${offered.page.height}`);
    const dots = Object.values(offered.page.dots);
    const differing = drawn.rgb.reduce((n, v, i) => n + ((v === 0 ? 1 : 0) !== dots[i] ? 1 : 0), 0);
    assert.equal(differing, 0, 'printed page');

    // Print Screen on the graph: the download is the picture on view.
    await page.keyboard.press('PrintScreen');
    await page.waitForFunction(() => window.vektaris.screenshots.length === 1);
    const shot = await page.evaluate(() => {
      const s = window.vektaris.screenshots[0];
      const rgb = [];
      for (let i = 0; i < s.rgba.length; i += 4) rgb.push((s.rgba[i] << 16) | (s.rgba[i + 1] << 8) | s.rgba[i + 2]);
      return { name: s.name, width: s.width, height: s.height, rgb };
    });
    assert.match(shot.name, /^vektaris-\d{3}\.png$/);
    assertSamePicture(shot, await canvasPicture(page), 'screenshot');
  } finally {
    await browser.close();
  }
});

test('page keys: unknown keys do nothing, the program keeps its keys, Print Screen saves', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    const before = await screenText(page);
    const taken = await page.evaluate(() => window.vektaris.keysTaken);
    for (const key of ['F12', 'ScrollLock', 'Pause', 'ContextMenu', 'NumLock']) {
      await page.keyboard.press(key);
    }
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(await page.evaluate(() => window.vektaris.keysTaken), taken);
    assert.equal(await screenText(page), before);

    // F1, Tab and Alt+letters go to the program and not to the browser.
    const prevented = await page.evaluate(() => {
      const result = {};
      for (const [name, init] of [['F1', { code: 'F1', key: 'F1' }], ['Tab', { code: 'Tab', key: 'Tab' }],
                                  ['Alt+Z', { code: 'KeyZ', key: 'z', altKey: true }],
                                  ['F12', { code: 'F12', key: 'F12' }]]) {
        const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
        document.dispatchEvent(event);
        result[name] = event.defaultPrevented;
      }
      return result;
    });
    assert.deepEqual(prevented, { F1: true, Tab: true, 'Alt+Z': true, F12: false });
    await idle(page);

    await page.keyboard.press('PrintScreen');
    await page.waitForFunction(() => window.vektaris.screenshots.length === 1);
    const shot = await page.evaluate(() => window.vektaris.screenshots[0].name);
    assert.match(shot, /^vektaris-\d{3}\.png$/);
    // Where the system reports Print Screen only as it is released, that saves it too, and
    // each screenshot takes the next number.
    await page.evaluate(() => document.dispatchEvent(
        new KeyboardEvent('keyup', { code: 'PrintScreen', key: 'PrintScreen', bubbles: true })));
    await page.waitForFunction(() => window.vektaris.screenshots.length === 2);
    const names = await page.evaluate(() => window.vektaris.screenshots.map((s) => s.name));
    assert.equal(Number(names[1].slice(9, 12)), Number(names[0].slice(9, 12)) + 1);
  } finally {
    await browser.close();
  }
});

// Key events as Chromium sends them on Linux for a Czech and a German keyboard: `key` is
// what the layout typed, `code` the key's place on a US keyboard. Each character is
// [code, modifier] (Shift, or AltGr, which Chromium reports as the AltGraph key held), or a
// list of such presses with their keys (a dead key, then the space).
const Layouts = {
  cz: { '(': ['BracketRight', 'Shift'], ')': ['BracketRight'], '*': ['Digit8', 'AltGr'],
        '+': ['Digit1'], '-': ['Slash'], '/': ['BracketLeft', 'Shift'], '.': ['Period'],
        ',': ['Comma'], y: ['KeyZ'], z: ['KeyY'],
        '^': [['Digit3', 'AltGr', 'Dead'], ['Space', '', '^']],
        digit: (d) => [`Digit${d}`, 'Shift'] },
  de: { '(': ['Digit8', 'Shift'], ')': ['Digit9', 'Shift'], '*': ['BracketRight', 'Shift'],
        '+': ['BracketRight'], '-': ['Slash'], '/': ['Digit7', 'Shift'], '.': ['Period'],
        ',': ['Comma'], y: ['KeyZ'], z: ['KeyY'],
        '^': [['Backquote', '', 'Dead'], ['Space', '', '^']],
        digit: (d) => [`Digit${d}`, ''] },
};

async function sendKey(cdp, code, modifier, key) {
  const shift = modifier === 'Shift';
  const altGr = modifier === 'AltGr';
  const send = (event) => cdp.send('Input.dispatchKeyEvent', event);
  if (shift) await send({ type: 'rawKeyDown', key: 'Shift', code: 'ShiftLeft', modifiers: 8 });
  if (altGr) await send({ type: 'rawKeyDown', key: 'AltGraph', code: 'AltRight' });
  const text = key.length === 1 ? key : undefined;
  await send({ type: text ? 'keyDown' : 'rawKeyDown', key, code, text, unmodifiedText: text,
               modifiers: shift ? 8 : 0 });
  await send({ type: 'keyUp', key, code, modifiers: shift ? 8 : 0 });
  if (altGr) await send({ type: 'keyUp', key: 'AltGraph', code: 'AltRight' });
  if (shift) await send({ type: 'keyUp', key: 'Shift', code: 'ShiftLeft' });
}

async function typeOnLayout(page, cdp, layout, text) {
  for (const c of text) {
    let presses;
    if (c >= '0' && c <= '9') presses = [layout.digit(c)];
    else if (layout[c]) presses = Array.isArray(layout[c][0]) ? layout[c] : [layout[c]];
    else if (c >= 'a' && c <= 'z') presses = [[`Key${c.toUpperCase()}`]];
    else throw new Error(`no key for ${c} in the test's layout`);
    for (const [code, modifier = '', key = c] of presses) await sendKey(cdp, code, modifier, key);
    await idle(page);
  }
}

test('Czech and German keyboards type what their keys show, into all ten fields', async () => {
  const fields = ['sin(x)*2+1.5/(y-3)^2', '-2.5', '2.5e0', '-3,5', '4', '20', '30', '-1.5', '+2',
                  '(0.5)'];
  const saved = [...fillForm(fields), ['key', 'Tab'], ['key', 'F2'], ['text', 'typed'],
                 ['key', 'Enter']];
  const expected = fs.readFileSync(path.join(runHeadless(saved), 'typed.fce'));
  const browser = await launch();
  try {
    for (const name of ['cz', 'de']) {
      const page = await open(browser);
      const cdp = await page.createCDPSession();
      for (const [i, text] of fields.entries()) {
        if (i > 0) await typeKey(page, 'Tab');
        await typeOnLayout(page, cdp, Layouts[name], text);
      }
      await runInPage(page, [['key', 'Tab'], ['key', 'F2'], ['text', 'typed'], ['key', 'Enter']]);
      const stored = await page.evaluate(() => Array.from(FS.readFile('typed.fce')));
      assert.deepEqual(Buffer.from(stored), expected, `the fields saved on the ${name} keyboard`);
      // AltGr+G types "]", which no field takes: it is no Alt+G, nothing is drawn.
      const before = await screenText(page);
      await sendKey(cdp, 'KeyG', 'AltGr', ']');
      await idle(page);
      assert.equal(await screenText(page), before, `AltGr+G did nothing (${name})`);
      // Alt+Z is the key marked Z, at the place of the US Y: the Zoom button goes down.
      await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'z', code: 'KeyY', modifiers: 1 });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'z', code: 'KeyY', modifiers: 1 });
      await idle(page);
      assert.notEqual(await screenText(page), before, `Alt+Z pressed the Zoom button (${name})`);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test('an idle page uses no processor time; the picture is 4:3, sharp and as large as fits', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    const before = await page.evaluate(() => ({ ...window.vektaris }));
    await new Promise((r) => setTimeout(r, 1000));
    const later = await page.evaluate(() => ({ ...window.vektaris }));
    // The program wakes for the cursor's blink only: four times a second.
    assert.ok(later.wakeups - before.wakeups <= 6, `${later.wakeups - before.wakeups} wake-ups`);
    assert.ok(later.frames - before.frames <= 5, `${later.frames - before.frames} pictures`);

    const box = await page.evaluate(() => {
      const screen = document.getElementById('screen');
      const native = document.getElementById('native');
      return { cssWidth: screen.clientWidth, cssHeight: screen.clientHeight,
               width: screen.width, height: screen.height, nativeWidth: native.width,
               nativeHeight: native.height, monitorWidth: screen.parentElement.clientWidth,
               monitorHeight: screen.parentElement.clientHeight };
    });
    assert.ok(Math.abs(box.cssWidth * 3 - box.cssHeight * 4) <= 4, `4:3: ${box.cssWidth}x${box.cssHeight}`);
    assert.ok(box.cssWidth === box.monitorWidth || Math.abs(box.cssHeight - box.monitorHeight) <= 1,
              'as large as fits');
    assert.equal(box.width % box.nativeWidth, 0, 'whole pixels');
    assert.equal(box.width / box.nativeWidth, box.height / box.nativeHeight, 'the same factor');
  } finally {
    await browser.close();
  }
});

test('F1 shows the packaged help; a .fce file imported from the computer is listed', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    await typeKey(page, 'F1');
    assert.match(await screenText(page), /N A P O V E D A/);
    // A key a page, and the form again after the last.
    const form = /^ The {2}Vektaris {2}of {2}function/;
    for (let pages = 0; pages < 10 && !form.test(await screenText(page)); pages++) {
      await typeKey(page, 'Space');
    }
    assert.match(await screenText(page), form);

    const file = path.join(scratch, 'brought.fce');
    fs.writeFileSync(file, 'x^2\r\n-1\r\n1\r\n-1\r\n1\r\n10\r\n10\r\n1\r\n1\r\n1\r\n');
    const notFce = path.join(scratch, 'notes.txt');
    fs.writeFileSync(notFce, 'text');
    const input = await page.$('#import');
    await input.uploadFile(notFce);
    await page.waitForFunction(() => /nelze/.test(document.getElementById('message').textContent));
    await input.uploadFile(file);
    await page.waitForFunction(() => /Nahrano: brought/.test(document.getElementById('message').textContent));
    await page.focus('#screen');
    await typeKey(page, 'F3');
    const listing = await screenText(page);
    assert.match(listing, /brought\.fce\s+36 bytes/);
    assert.doesNotMatch(listing, /notes/);
    await runInPage(page, [['text', 'brought'], ['key', 'Enter']]);
    assert.match(await screenText(page), /x\^2 /);

    // Alt+K ends the program; the page says so and offers to start it again.
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyK');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => window.vektaris.exitCode !== null);
    assert.equal(await page.evaluate(() => window.vektaris.exitCode), 0);
    assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
  } finally {
    await browser.close();
  }
});

test('automatic turning runs at the display refresh and a key stops it', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    await runInPage(page, [...fillForm(['sin(x*y)', '-2', '2', '-2', '2', '15', '15', '1', '1', '1']),
                           ['key', 'Alt+G'], ['key', 'Space']]);
    const start = await page.evaluate(() => window.vektaris.frames);
    await page.keyboard.press('KeyA');
    await new Promise((r) => setTimeout(r, 1000));
    const turned = (await page.evaluate(() => window.vektaris.frames)) - start;
    console.log(`# automatic turning: ${turned} images in a second`);
    assert.ok(turned >= 2, 'the surface turns by itself');
    await pressOne(page, 'Space');
    const stopped = await page.evaluate(() => window.vektaris.frames);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await page.evaluate(() => window.vektaris.frames), stopped, 'a key stops it');
  } finally {
    await browser.close();
  }
});

test('a wire mesh of 61 x 61 redraws in the browser (measured)', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    await runInPage(page, [...fillForm(['sin(x)*cos(y)', '-3', '3', '-3', '3', '60', '60', '1', '2', '1']),
                           ['key', 'Alt+G'], ['key', 'Space']]);
    await page.evaluate(() => { window.vektaris.drawMs = []; });
    for (let i = 0; i < 20; i++) await typeKey(page, 'Left');
    const ms = await page.evaluate(() => window.vektaris.drawMs.slice());
    ms.sort((a, b) => a - b);
    console.log(`# wire mesh 61 x 61: median ${ms[ms.length >> 1].toFixed(2)} ms per image (${ms.length} images)`);
  } finally {
    await browser.close();
  }
});

test('a program that cannot be loaded is said on the page, not left loading', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // This page's errors are expected and are not the page's errors of the other tests.
    await page.evaluateOnNewDocument(() => {
      WebAssembly.instantiate = () => Promise.reject(new Error('no WebAssembly here'));
      WebAssembly.instantiateStreaming = WebAssembly.instantiate;
    });
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => /nelze spustit/.test(document.getElementById('loading').textContent));
    assert.equal(await page.$eval('#loading', (e) => e.hidden), false);
  } finally {
    await browser.close();
  }
});

test('the page logged no error', () => {
  assert.deepEqual(pageErrors, []);
});
