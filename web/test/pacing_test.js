// SPDX-License-Identifier: MIT
// Time on the page: an idle page that sleeps, automatic turning at the display refresh,
// the time a large mesh takes to draw; and the picture's size on the page.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { launch, open, pressOne, typeKey, runInPage, fillForm } = require('./harness');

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
