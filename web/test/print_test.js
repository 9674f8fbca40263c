// SPDX-License-Identifier: MIT
// Printing on the page: the print file and the printed page offered for download, byte for
// byte and dot for dot those of vektaris-headless, and Print Screen on the graph.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const {
  nativeBuild, launch, open, runInPage, runHeadless, drawnPicture, pngPicture, assertSamePicture,
  fillForm,
} = require('./harness');

test('T offers the print file of the headless driver and its printed page', async () => {
  const steps = [...fillForm(['x*x-y*y', '-1', '1', '-1', '1', '12', '12', '1', '1', '1']),
                 ['key', 'Alt+G'], ['key', 'Space'], ['text', 't'], ['snap', 'printed']];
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

    // Print Screen on the graph: the download is the picture the window saves, 1280 x 960,
    // the picture on view scaled sharp as a 4:3 monitor shows it.
    await page.keyboard.press('PrintScreen');
    await page.waitForFunction(() => window.vektaris.screenshots.length === 1);
    const shot = await page.evaluate(() => {
      const s = window.vektaris.screenshots[0];
      const rgb = [];
      for (let i = 0; i < s.rgba.length; i += 4) rgb.push((s.rgba[i] << 16) | (s.rgba[i + 1] << 8) | s.rgba[i + 2]);
      return { name: s.name, width: s.width, height: s.height, rgb };
    });
    assert.match(shot.name, /^vektaris-\d{3}\.png$/);
    const scaled = path.join(dir, 'printed-1280.png');
    execFileSync(path.join(nativeBuild, 'vektaris-screen2png'),
                 ['--size', '1280x960', path.join(dir, 'printed.png'), scaled]);
    const expectedShot = await pngPicture(page, scaled);
    assert.equal(`${shot.width}x${shot.height}`, '1280x960');
    const off = shot.rgb.reduce((n, v, i) => n + (v !== expectedShot.rgb[i] ? 1 : 0), 0);
    assert.equal(off, 0, `screenshot: ${off} pixels differ`);

    // The print's downloads leave with the graph screen.
    await runInPage(page, [['key', 'Esc']]);
    assert.equal(await page.$$eval('#downloads a', (links) => links.length), 0);
  } finally {
    await browser.close();
  }
});
