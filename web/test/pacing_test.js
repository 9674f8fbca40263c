// SPDX-License-Identifier: MIT
// Time on the page: an idle page that sleeps, automatic turning at the window's pace,
// the time a large mesh takes to draw; and the picture's size on the page.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { launch, open, pressOne, typeKey, runInPage, fillForm } = require('./harness');

test('an idle page uses no processor time; the picture is 4:3, at its device pixels and as large as fits', async () => {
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
      return { cssWidth: screen.clientWidth, cssHeight: screen.clientHeight,
               width: screen.width, height: screen.height, ratio: window.devicePixelRatio,
               monitorWidth: screen.parentElement.clientWidth,
               monitorHeight: screen.parentElement.clientHeight };
    });
    assert.ok(Math.abs(box.cssWidth * 3 - box.cssHeight * 4) <= 4, `4:3: ${box.cssWidth}x${box.cssHeight}`);
    assert.ok(box.cssWidth === box.monitorWidth || Math.abs(box.cssHeight - box.monitorHeight) <= 1,
              'as large as fits');
    // The canvas has a pixel for each device pixel it covers: the browser scales nothing.
    assert.equal(box.width, Math.round(box.cssWidth * box.ratio), 'the canvas at its device pixels');
    assert.equal(box.height, Math.round(box.cssHeight * box.ratio), 'the canvas at its device pixels');
  } finally {
    await browser.close();
  }
});

// The display's refresh at `hz`, whatever the screen's: requestAnimationFrame on a timer.
function refreshAt(hz) {
  return `(() => { const period = 1000 / ${hz}; let next = performance.now();
    window.requestAnimationFrame = (callback) => {
      next = Math.max(next + period, performance.now());
      return setTimeout(() => callback(performance.now()), next - performance.now());
    }; })();`;
}

// Samples the canvas every few milliseconds for `ms`: how many images went on view, and in
// how many samples "Prepocitavam" (white, at (MaxX - 250, MaxY - 25) of the graph area) was
// on view between them.
async function sampleTurning(page, ms) {
  return page.evaluate((duration) => new Promise((resolve) => {
    const start = window.vektaris.images;
    let samples = 0, said = 0;
    const timer = setInterval(() => {
      const white = window.vektaris.picture(390, 325, 96, 8).rgb.filter((rgb) => rgb === 0xFFFFFF).length;
      samples++;
      if (white >= 50) said++;
    }, 7);
    setTimeout(() => {
      clearInterval(timer);
      resolve({ images: window.vektaris.images - start, samples, said });
    }, duration);
  }), ms);
}

for (const hz of [null, 30, 144]) {
  const what = hz ? `a ${hz} Hz display` : 'the browser\'s own refresh';
  test(`automatic turning paces like the window on ${what}, "Prepocitavam" on view, and a key stops it`, async () => {
    const browser = await launch();
    try {
      const page = await open(browser, '', hz ? refreshAt(hz) : null);
      await runInPage(page, [...fillForm(['sin(x*y)', '-2', '2', '-2', '2', '15', '15', '1', '1', '1']),
                             ['key', 'Alt+G'], ['key', 'Space']]);
      await page.keyboard.press('KeyA');
      await new Promise((r) => setTimeout(r, 300));
      const turning = await sampleTurning(page, 2000);
      const rate = turning.images / 2;
      console.log(`# automatic turning on ${what}: ${rate} images a second, "Prepocitavam" on view in ${turning.said} of ${turning.samples} samples`);
      assert.ok(rate >= 6 && rate <= 15, `${rate} images a second`);
      assert.ok(turning.said >= turning.samples / 4, `"Prepocitavam" in ${turning.said} of ${turning.samples} samples`);
      // A turning key is answered at once, not at the pace of automatic turning.
      const before = await page.evaluate(() => window.vektaris.images);
      const pressed = Date.now();
      await page.keyboard.press('ArrowLeft');
      await page.waitForFunction((n) => window.vektaris.images > n && window.vektaris.waiting,
                                 { polling: 2, timeout: 5000 }, before);
      const answered = Date.now() - pressed;
      console.log(`# a turning key during automatic turning: its image in ${answered} ms`);
      const stopped = await page.evaluate(() => window.vektaris.frames);
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await page.evaluate(() => window.vektaris.frames), stopped, 'a key stops it');
    } finally {
      await browser.close();
    }
  });
}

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
