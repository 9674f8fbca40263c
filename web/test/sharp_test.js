// SPDX-License-Identifier: MIT
// The picture at the common sizes of a screen: drawn at the canvas's own device pixels,
// the sharp scale the window draws, so that the browser blurs nothing.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { test } = require('node:test');
const { nativeBuild, launch, open, idle, runHeadless, pngPicture } = require('./harness');

// The picture in the canvas, device pixel for device pixel.
async function screenPicture(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = [];
    for (let i = 0; i < data.length; i += 4) rgb.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, rgb, cssWidth: box.width,
             cssHeight: box.height, left: box.left, top: box.top, ratio: window.devicePixelRatio };
  });
}

function colours(picture, width, height) {
  const seen = new Set();
  for (let y = 0; y < Math.min(height, picture.height); y++) {
    for (let x = 0; x < Math.min(width, picture.width); x++) seen.add(picture.rgb[y * picture.width + x]);
  }
  return seen.size;
}

// The text cells (80 x 25) with a pixel that differs.
function differingCells(a, b) {
  const cells = new Set();
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const i = y * a.width + x;
      if (a.rgb[i] !== b.rgb[i]) {
        cells.add(`${Math.floor(x * 80 / a.width)},${Math.floor(y * 25 / a.height)}`);
      }
    }
  }
  return [...cells].map((c) => c.split(',').map(Number));
}

const Sizes = [[1366, 768, 1], [1280, 720, 1], [800, 600, 1], [390, 844, 2]];

test('the form is sharp at 1366 x 768, 1280 x 720, 800 x 600 and 390 x 844 (ratio 2)', async () => {
  const dir = runHeadless([['snap', 'form']]);
  const browser = await launch();
  try {
    const page = await open(browser);
    for (const [width, height, ratio] of Sizes) {
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      await page.waitForFunction((w, h, r) => window.innerWidth === w && window.innerHeight === h &&
          window.devicePixelRatio === r, { timeout: 5000 }, width, height, ratio);
      // The resize is handled before the next refresh; the picture follows at once.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await idle(page);
      const shown = await screenPicture(page);
      const what = `${width} x ${height} at ratio ${ratio}`;
      // On whole device pixels, one canvas pixel to each.
      assert.equal(shown.width, Math.round(shown.cssWidth * ratio), what);
      assert.equal(shown.height, Math.round(shown.cssHeight * ratio), what);
      assert.ok(Number.isInteger(Math.round(shown.left * ratio * 1000) / 1000), `${what}: left ${shown.left}`);
      assert.ok(Math.abs(shown.width * 3 - shown.height * 4) <= 4, `${what}: 4:3`);

      const png = path.join(dir, `form-${width}.png`);
      execFileSync(path.join(nativeBuild, 'vektaris-screen2png'),
                   ['--size', `${shown.width}x${shown.height}`, path.join(dir, 'form.screen'), png]);
      const expected = await pngPicture(page, png);
      assert.equal(`${expected.width}x${expected.height}`, `${shown.width}x${shown.height}`);
      // Every cell as the window draws it; only the blinking cursor's may be in the other
      // phase (with the edge it blends into the cells around it).
      const cells = differingCells(shown, expected);
      const spread = (i) => (cells.length ? Math.max(...cells.map((c) => c[i])) -
                                            Math.min(...cells.map((c) => c[i])) : 0);
      assert.ok(spread(0) <= 2 && spread(1) <= 2, `${what}: cells differ: ${JSON.stringify(cells)}`);
      // The figure: the sharp scale blends the edges of whole-pixel strokes only, where the
      // browser's smoothing blurred every stroke.
      console.log(`# ${what}: canvas ${shown.width} x ${shown.height}, ${colours(shown, 400, 300)} colours ` +
                  `in the form's 400 x 300 crop (the window's at this size: ${colours(expected, 400, 300)})`);
    }
  } finally {
    await browser.close();
  }
});
