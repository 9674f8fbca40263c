// SPDX-License-Identifier: MIT
// Printing through the browser: with the page's printer on, T is printed, not refused, and
// the printed page opens in the print dialog at its true size, the downloads as before.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const {
  nativeBuild, launch, open, idle, runInPage, runHeadless, pngPicture, fillForm,
} = require('./harness');

test('T on the browser\'s printer opens the printed page in the print dialog at its true size', async () => {
  const steps = [...fillForm(['x*x-y*y', '-1', '1', '-1', '1', '12', '12', '1', '1', '1']),
                 ['key', 'Alt+G'], ['key', 'Space'], ['text', 't']];
  const browser = await launch();
  try {
    // The dialog itself is the browser's; the test counts the calls that open it.
    const page = await open(browser, '?print=browser', () => {
      window.printCalls = 0;
      window.print = () => { window.printCalls++; };
    });
    await runInPage(page, steps);
    await page.waitForFunction(() => window.vektaris.printViews === 1 && window.printCalls === 1);
    const shown = await page.evaluate(() => {
      const image = document.getElementById('print-image');
      return { message: document.getElementById('message').textContent,
               links: Array.from(document.querySelectorAll('#downloads a')).map((a) => a.download),
               bytes: Array.from(window.vektaris.printFile), natural: [image.naturalWidth, image.naturalHeight],
               size: [image.style.width, image.style.height], page: window.vektaris.printPage };
    });
    assert.doesNotMatch(shown.message, /Tiskarna neni pripravena/);
    assert.deepEqual(shown.links, ['Vektaris.PRN', 'Vektaris-PRN.png'], 'the downloads stay');
    const dir = runHeadless([...steps], ['--printer', 'none']);
    const prn = path.join(dir, 'Vektaris.PRN');
    assert.ok(Buffer.from(shown.bytes).equals(fs.readFileSync(prn)), 'the same bytes as the print file');

    // The picture is the one vektaris-prn2png makes, sized at its 72 dots an inch.
    const png = path.join(dir, 'page.png');
    execFileSync(path.join(nativeBuild, 'vektaris-prn2png'), [prn, png]);
    const drawn = await pngPicture(page, png);
    assert.deepEqual(shown.natural, [drawn.width, drawn.height]);
    const dots = Object.values(shown.page.dots);
    assert.equal(drawn.rgb.reduce((n, v, i) => n + ((v === 0 ? 1 : 0) !== dots[i] ? 1 : 0), 0), 0);
    const inches = (css) => Number(css.replace('in', ''));
    assert.ok(Math.abs(inches(shown.size[0]) * 72 - drawn.width) < 0.01, `width ${shown.size[0]}`);
    assert.ok(Math.abs(inches(shown.size[1]) * 72 - drawn.height) < 0.01, `height ${shown.size[1]}`);

    // Printed, the page shows the printed page alone.
    await page.emulateMediaType('print');
    const printed = await page.evaluate(() => ({
      view: getComputedStyle(document.getElementById('print-view')).display,
      screen: getComputedStyle(document.getElementById('monitor')).display,
      footer: getComputedStyle(document.querySelector('footer')).display }));
    assert.deepEqual(printed, { view: 'block', screen: 'none', footer: 'none' });
    await page.emulateMediaType('screen');
    assert.equal(await page.$eval('#print-view', (e) => getComputedStyle(e).display), 'none');

    // With the box off the page has no printer again, and T says so at once.
    await page.click('#browser-print');
    assert.equal(await page.evaluate(() => localStorage.getItem('vektaris-browser-print')), '0');
    await idle(page);
    await runInPage(page, [['text', 't']]);
    await page.waitForFunction(() => /Tiskarna neni pripravena/.test(document.getElementById('message').textContent));
    // A screen reader hears it too.
    await page.waitForFunction(() => /Tiskarna neni pripravena/.test(document.getElementById('live').textContent));
    assert.equal(await page.evaluate(() => window.printCalls), 1);
  } finally {
    await browser.close();
  }
});
