// SPDX-License-Identifier: MIT
// The keyboard on the page: keys the program does not know, keys it keeps from the browser,
// Print Screen, and Czech and German layouts typing what their keys show.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const {
  launch, open, idle, typeKey, runInPage, runHeadless, screenText, fillForm,
} = require('./harness');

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

    // F1 to F3, Tab, Backspace, the arrows and Alt+letters go to the program and not to the
    // browser; the keys it never reads (F4 to F12, Ctrl combinations) go to the browser.
    const prevented = await page.evaluate(() => {
      const result = {};
      const keys = [['F1', { code: 'F1', key: 'F1' }], ['F3', { code: 'F3', key: 'F3' }],
                    ['Tab', { code: 'Tab', key: 'Tab' }], ['Backspace', { code: 'Backspace', key: 'Backspace' }],
                    ['Left', { code: 'ArrowLeft', key: 'ArrowLeft' }],
                    ['Alt+Z', { code: 'KeyZ', key: 'z', altKey: true }],
                    ['F4', { code: 'F4', key: 'F4' }], ['F5', { code: 'F5', key: 'F5' }],
                    ['F10', { code: 'F10', key: 'F10' }], ['F11', { code: 'F11', key: 'F11' }],
                    ['F12', { code: 'F12', key: 'F12' }], ['Ctrl+R', { code: 'KeyR', key: 'r', ctrlKey: true }],
                    ['Ctrl+Plus', { code: 'Equal', key: '+', ctrlKey: true }]];
      for (const [name, init] of keys) {
        const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
        document.dispatchEvent(event);
        result[name] = event.defaultPrevented;
      }
      return result;
    });
    assert.deepEqual(prevented, { F1: true, F3: true, Tab: true, Backspace: true, Left: true, 'Alt+Z': true,
                                  F4: false, F5: false, F10: false, F11: false, F12: false,
                                  'Ctrl+R': false, 'Ctrl+Plus': false });
    // What the program was given: F1 shows its help, F3 its listing, Esc leaves them.
    await idle(page);
    for (const key of ['Esc', 'Esc', 'Esc']) await typeKey(page, key);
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
