// SPDX-License-Identifier: MIT
// What the page shows: the form as it loads, the pictures a key script draws, compared
// with those of vektaris-headless on both adapters, and a program that cannot be loaded.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const {
  site, scratch,
  nativeBuild, pageErrors, origin, launch, open, idle, runInPage, runHeadless, drawnPicture,
  pngPicture, assertSamePicture, screenText, fillForm,
} = require('./harness');

// After Alt+G the first key only ends the wait under the first image; the keys after it act.
const Surface = fillForm(['sin(x)*cos(y)', '-3', '3', '-3', '3', '20', '20', '1', '2', '1']);

test('the page loads and shows the form, as the headless driver and the monitor do', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => pageErrors.push(`page: ${error.message}`));
    page.on('console', (m) => { if (m.type() === 'error') pageErrors.push(`console: ${m.text()}`); });
    const started = Date.now();
    await page.goto(`${origin()}/index.html`);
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
    const shown = await drawnPicture(page);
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

test('a program that cannot be loaded is said on the page, not left loading', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // This page's errors are expected and are not the page's errors of the other tests.
    await page.evaluateOnNewDocument(() => {
      WebAssembly.instantiate = () => Promise.reject(new Error('no WebAssembly here'));
      WebAssembly.instantiateStreaming = WebAssembly.instantiate;
    });
    await page.goto(`${origin()}/index.html`);
    await page.waitForFunction(() => /nelze spustit/.test(document.getElementById('loading').textContent));
    assert.equal(await page.$eval('#loading', (e) => e.hidden), false);
  } finally {
    await browser.close();
  }
});

// Each way the page can fail to start, as a user meets it: what the page then says.
const Failures = [
  { what: 'opened as a file', url: () => `file://${site}/index.html`, says: /file:\/\/.*serve-web\.sh/s },
  { what: 'vektaris.wasm missing', respond: { 'vektaris.wasm': { status: 404, body: 'not found' } },
    says: /vektaris\.wasm \(HTTP 404\).*build-web/s },
  { what: 'vektaris.wasm corrupt', respond: { 'vektaris.wasm': { status: 200, body: '<html>oops</html>' } },
    says: /damaged/ },
  { what: 'vektaris.js missing', respond: { 'vektaris.js': { status: 404, body: 'not found' } },
    says: /vektaris\.js is missing/ },
  { what: 'no WebAssembly', before: () => { delete window.WebAssembly; }, says: /no WebAssembly/ },
  { what: 'JavaScript off', noScript: true, says: /JavaScript turned off/ },
];

test('a page that cannot start says why and what to do, in Czech and English', async () => {
  // A browser each, so that no service worker of one case serves the next.
  for (const c of Failures) {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      if (c.noScript) await page.setJavaScriptEnabled(false);
      if (c.before) await page.evaluateOnNewDocument(c.before);
      if (c.respond) {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          const file = new URL(request.url()).pathname.split('/').pop();
          const answer = c.respond[file];
          if (answer) request.respond({ status: answer.status, contentType: 'text/html', body: answer.body });
          else request.continue();
        });
      }
      await page.goto(c.url ? c.url() : `${origin()}/index.html`);
      await page.waitForFunction((source) => new RegExp(source, 's').test(document.body.innerText),
                                 { timeout: 10000 }, c.says.source).catch(() => {});
      const text = await page.evaluate(() => document.body.innerText);
      assert.match(text, c.says, c.what);
      assert.match(text, /nelze spustit/, `${c.what}: in Czech too`);
    } finally {
      await browser.close();
    }
  }
});

test('vektaris.wasm served with the wrong type still runs; an import while loading is refused with a note', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setRequestInterception(true);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    page.on('request', async (request) => {
      if (!new URL(request.url()).pathname.endsWith('/vektaris.wasm')) return request.continue();
      await held;
      request.respond({ status: 200, contentType: 'application/octet-stream',
                        body: fs.readFileSync(path.join(site, 'vektaris.wasm')) });
    });
    await page.goto(`${origin()}/index.html`);
    const file = path.join(scratch, 'early.fce');
    fs.writeFileSync(file, 'x\r\n-1\r\n1\r\n-1\r\n1\r\n10\r\n10\r\n1\r\n1\r\n1\r\n');
    await (await page.$('#import')).uploadFile(file);
    await page.waitForFunction(() => /still loading/.test(document.getElementById('message').textContent));
    release();
    await page.waitForFunction(() => window.vektaris.firstFrame !== null, { timeout: 20000 });
    await idle(page);
    assert.match(await screenText(page), /Funkce z=f\(x,y\)/);
  } finally {
    await browser.close();
  }
});
