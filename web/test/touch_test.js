// SPDX-License-Identifier: MIT
// The page on a touch screen: the bar of the program's keys, a tap that makes a field
// current, the device's keyboard through the hidden input, and swipes that turn the graph.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const {
  launch, open, idle, runHeadless, drawnPicture, pngPicture, assertSamePicture, fillForm,
} = require('./harness');

const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Landscape = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                    isLandscape: true };
const Values = ['sin(x)*cos(y)', '-3', '3', '-3', '3', '20', '20', '1', '2', '1'];

async function openTouch(browser, viewport, query = '') {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.close();
  const opened = await open(browser, query, null);
  await opened.setViewport(viewport);
  await opened.reload();
  await opened.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null);
  await idle(opened);
  return opened;
}

async function tapKey(page, name) {
  const button = await page.$(`#keybar button[data-key="${name}"]`);
  assert.ok(button, `no key ${name} on the bar`);
  if (page.viewport() && page.viewport().hasTouch) await button.tap(); else await button.click();
  await idle(page);
}

// Where a cell of the text screen is on the page, in CSS pixels.
async function cellPoint(page, column, row) {
  return page.$eval('#screen', (canvas, c, r) => {
    const box = canvas.getBoundingClientRect();
    return { x: box.left + (c - 0.5) * box.width / 80, y: box.top + (r - 0.5) * box.height / 25 };
  }, column, row);
}

test('the key bar fits a phone upright and on its side, keys at least 40 px, the picture 4:3', async () => {
  const browser = await launch();
  try {
    for (const viewport of [Phone, Landscape]) {
      const page = await openTouch(browser, viewport);
      const layout = await page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
        return { screen: box(document.getElementById('screen')),
                 keys: Array.from(document.querySelectorAll('#keybar button'))
                     .filter((b) => !b.hidden).map((b) => ({ name: b.dataset.key, ...box(b) })),
                 width: innerWidth, height: innerHeight };
      });
      const what = `${viewport.width}x${viewport.height}`;
      assert.ok(layout.keys.length >= 19, `${what}: ${layout.keys.length} keys`);
      assert.ok(Math.abs(layout.screen.width * 3 - layout.screen.height * 4) <= 4, `${what}: 4:3`);
      assert.ok(layout.screen.width >= viewport.width * 0.4, `${what}: the picture is large enough`);
      for (const k of layout.keys) {
        assert.ok(k.width >= 40 && k.height >= 40, `${what}: ${k.name} is ${k.width}x${k.height}`);
        assert.ok(k.left >= 0 && k.right <= layout.width && k.top >= 0 && k.bottom <= layout.height,
                  `${what}: ${k.name} is off the screen`);
        const apart = k.right <= layout.screen.left || k.left >= layout.screen.right ||
                      k.bottom <= layout.screen.top || k.top >= layout.screen.bottom;
        assert.ok(apart, `${what}: ${k.name} covers the picture`);
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test('the box for on-screen keys shows the bar on a desktop and keeps the choice', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    assert.equal(await page.$eval('#keybar', (e) => e.hidden), true, 'no bar without a touch screen');
    const before = await page.$eval('#screen', (c) => c.getBoundingClientRect().height);
    await page.click('#touch-keys');
    assert.equal(await page.$eval('#keybar', (e) => e.hidden), false);
    await page.waitForFunction((h) => document.getElementById('screen').getBoundingClientRect().height < h,
                               {}, before);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    // The bar's keys are the program's keys: Alt+Z on the bar presses the Zoom button.
    await tapKey(page, 'Alt+Z');
    assert.equal((await page.evaluate(() => window.vektaris.form())).zoom, true);
    await page.reload();
    await page.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null);
    assert.equal(await page.$eval('#keybar', (e) => e.hidden), false, 'the choice is kept');
    await page.click('#touch-keys');
    assert.equal(await page.$eval('#keybar', (e) => e.hidden), true);
  } finally {
    await browser.close();
  }
});

test('on a touch screen: tap a field, type through the device keyboard, Alt+G, swipe to turn', async () => {
  const browser = await launch();
  try {
    const page = await openTouch(browser, Phone);
    // A tap on the label of Y1 makes that field current by three Tabs, and focuses the
    // hidden input that brings up the keyboard.
    const y1 = await cellPoint(page, 10, 12);
    await page.touchscreen.tap(y1.x, y1.y);
    await idle(page);
    let form = await page.evaluate(() => window.vektaris.form());
    assert.equal(form.current, 3);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'type-in');
    // What the device keyboard inserts goes in character by character, refused ones dropped.
    await page.keyboard.sendCharacter('-3 ~');
    await idle(page);
    form = await page.evaluate(() => window.vektaris.form());
    assert.equal(form.fields[3], '-3');
    assert.equal(await page.$eval('#type-in', (e) => e.value), '');
    // Deleting on the device keyboard is Backspace.
    await page.$eval('#type-in', (e) => e.dispatchEvent(new InputEvent('beforeinput',
        { inputType: 'deleteContentBackward', bubbles: true, cancelable: true })));
    await idle(page);
    assert.equal((await page.evaluate(() => window.vektaris.form())).fields[3], '-');

    // The rest of the form by the bar and the keyboard, from the formula field on.
    const formula = await cellPoint(page, 20, 8);
    await page.touchscreen.tap(formula.x, formula.y);
    await idle(page);
    for (let i = 0; i < Values.length; i++) {
      if (i === 3) await tapKey(page, 'Backspace');
      await page.keyboard.sendCharacter(Values[i]);
      await idle(page);
      await tapKey(page, 'Tab');
    }
    form = await page.evaluate(() => window.vektaris.form());
    assert.deepEqual(form.fields, Values);
    assert.equal(await page.$eval('#keybar button[data-key="A"]', (b) => b.hidden), true,
                 'the graph keys wait for the graph');

    await tapKey(page, 'Alt+G');
    const mesh = await drawnPicture(page);
    const dir = runHeadless([...fillForm(Values), ['key', 'Tab'], ['key', 'Alt+G'], ['snap', 'mesh'],
                             ['key', 'Left'], ['snap', 'left'], ['key', 'Up'], ['snap', 'up']]);
    assertSamePicture(mesh, await pngPicture(page, path.join(dir, 'mesh.png')), 'Alt+G on the bar');
    assert.equal(await page.$eval('#keybar button[data-key="A"]', (b) => b.hidden), false);
    // The bar grew by the graph's keys: the picture shrank with its box, still 4:3, and
    // the keys stay off it.
    const grown = await page.evaluate(() => {
      const s = document.getElementById('screen').getBoundingClientRect();
      const m = document.getElementById('monitor').getBoundingClientRect();
      const bar = document.getElementById('keybar').getBoundingClientRect();
      return { inside: s.top >= m.top - 0.5 && s.bottom <= m.bottom + 0.5, below: bar.top >= s.bottom - 0.5,
               ratio: s.width / s.height };
    });
    assert.deepEqual([grown.inside, grown.below], [true, true]);
    assert.ok(Math.abs(grown.ratio - 4 / 3) < 0.01);

    // A swipe to the left is Left, a swipe up is Up.
    const swipe = async (dx, dy) => {
      const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });
      const touch = await page.touchscreen.touchStart(box.x, box.y);
      await touch.move(box.x + dx / 2, box.y + dy / 2);
      await touch.move(box.x + dx, box.y + dy);
      await touch.end();
      await new Promise((r) => setTimeout(r, 50));
      await idle(page);
    };
    await swipe(-120, 0);
    assertSamePicture(await drawnPicture(page), await pngPicture(page, path.join(dir, 'left.png')), 'swipe left');
    await swipe(0, -100);
    assertSamePicture(await drawnPicture(page), await pngPicture(page, path.join(dir, 'up.png')), 'swipe up');
    assert.equal(await page.evaluate(() => window.vektaris.swipes), 2);
  } finally {
    await browser.close();
  }
});
