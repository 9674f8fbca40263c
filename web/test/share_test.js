// SPDX-License-Identifier: MIT
// Links that share a surface, the clipboard's paste, and a page a screen reader can follow:
// each types into the form only what the keyboard would, and cuts and refuses as it does.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { test } = require('node:test');
const {
  nativeBuild, origin, launch, open, idle, typeKey, typeText, runHeadless, drawnPicture,
  pngPicture, assertSamePicture, screenText, fillForm,
} = require('./harness');

const Values = ['sin(x)*cos(y)', '-3', '3', '-3', '3', '20', '20', '1', '2', '1'];
const Names = ['f', 'x1', 'x2', 'y1', 'y2', 'nx', 'ny', 'vx', 'vy', 'vz'];
const linkOf = (values, extra = '') =>
  '#' + values.map((v, i) => `${Names[i]}=${encodeURIComponent(v)}`).join('&') + extra;

async function form(page) {
  return page.evaluate(() => window.vektaris.form());
}

// The text screen of the page against the headless driver's after the same keys typed.
async function assertSameForm(page, steps, what) {
  const dir = runHeadless([...steps, ['snap', 'form']]);
  const png = path.join(dir, 'form.png');
  execFileSync(path.join(nativeBuild, 'vektaris-screen2png'), [path.join(dir, 'form.screen'), png]);
  const expected = await pngPicture(page, png);
  const shown = await drawnPicture(page);
  assert.equal(`${shown.width}x${shown.height}`, `${expected.width}x${expected.height}`, what);
  const differing = shown.rgb.reduce((n, v, i) => n + (v !== expected.rgb[i] ? 1 : 0), 0);
  // The text cursor blinks: its underline (8 x 2 pixels) may be in the other phase.
  assert.ok(differing <= 16, `${what}: ${differing} pixels of the form differ`);
}

test('a link fills all ten fields as typing would, and &draw=1 draws them', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, linkOf(Values, '&draw=1'));
    await idle(page);
    const dir = runHeadless([...fillForm(Values), ['key', 'Tab'], ['key', 'Alt+G'], ['snap', 'mesh']]);
    const expected = await pngPicture(page, path.join(dir, 'mesh.png'));
    assertSamePicture(await drawnPicture(page), expected, 'the drawn link');
    assert.deepEqual((await form(page)).fields, Values);
    await page.close();

    // Too long, refused and control characters: cut and dropped as the keys would be, and
    // the buttons pressed as Alt+R and Alt+Z press them.
    const odd = ['x*y + sin(x), ' + 'x'.repeat(70), '1e3', '-2.5', '%41', '4', '1234567',
                 'a\nb', '1.0', '2', '3'];
    const typed = ['x*y + sin(x), ' + 'x'.repeat(70), '1e3', '-2.5', '%41', '4', '1234567',
                   'ab', '1.0', '2', '3'];
    const cut = await open(browser, linkOf(odd, '&deg=1&zoom=1'));
    await idle(cut);
    const state = await form(cut);
    assert.equal(state.fields[0], ('x*y+sin(x)' + 'x'.repeat(70)).slice(0, 64));
    assert.deepEqual(state.fields.slice(1), ['1e3', '-2.5', '41', '4', '12345', 'ab', '1.0', '2', '3']);
    assert.deepEqual([state.degrees, state.zoom, state.current], [true, true, 0]);
    await assertSameForm(cut, [...fillForm(typed), ['key', 'Tab'], ['key', 'Alt+R'], ['key', 'Alt+Z']],
                         'the cut link');
    await cut.close();

    // A value far longer than any field is typed up to its 1024th character, and the
    // fields after it are filled all the same.
    const long = await open(browser, `#f=${'1'.repeat(20000)}&x1=${' '.repeat(1000)}-1&vz=5`);
    await idle(long);
    const filled = await form(long);
    assert.deepEqual([filled.fields[0], filled.fields[1], filled.fields[9]], ['1'.repeat(64), '-1', '5']);
    await long.close();

    // Characters the screen lacks, a bad escape and names the page does not know type
    // nothing; a link of some fields leaves the others blank.
    const partial = await open(browser, '#f=x%C3%A9%E2%82%AC*y&nx=%ZZ5&vz=7&other=9&deg=0');
    await idle(partial);
    const some = await form(partial);
    assert.deepEqual(some.fields, ['x*y', '', '', '', '', 'ZZ5', '', '', '', '7']);
    assert.equal(some.degrees, false);
    // A new fragment typed into the address bar starts the page afresh with it.
    await partial.evaluate(() => { location.hash = 'f=x-y&ny=3'; });
    await partial.waitForNavigation();
    await partial.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null);
    await idle(partial);
    assert.deepEqual((await form(partial)).fields, ['x-y', '', '', '', '', '', '3', '', '', '']);
    await partial.close();
  } finally {
    await browser.close();
  }
});

test('the copy link button and Ctrl+Shift+L put the link of the form on the clipboard', async () => {
  const browser = await launch();
  try {
    await browser.defaultBrowserContext().overridePermissions(origin(),
                                                               ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await open(browser);
    for (const [kind, value] of fillForm(['x^2-y^2', '-1.5', '1.5', '-1', '1', '12', '14', '2', '-1', '3'])) {
      if (kind === 'text') await typeText(page, value); else await typeKey(page, value);
    }
    await typeKey(page, 'Alt+R');
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.keyboard.press('KeyL');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.vektaris.link);
    const link = await page.evaluate(() => window.vektaris.link);
    assert.equal(link, `${origin()}/index.html#f=x%5E2-y%5E2&x1=-1.5&x2=1.5&y1=-1&y2=1&nx=12&ny=14` +
                       '&vx=2&vy=-1&vz=3&deg=1&draw=1');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    const drawn = await drawnPicture(page);
    assert.equal(drawn.width, 640, 'the form stays as it was');

    // The button gives the same link, and the link opened elsewhere draws the same surface.
    await page.evaluate(() => { window.vektaris.link = ''; });
    await page.click('#copy-link');
    await page.waitForFunction(() => window.vektaris.link);
    assert.equal(await page.evaluate(() => window.vektaris.link), link);
    // A clipboard the browser refuses: the link is shown to be copied by hand, and a
    // refused paste says why and types nothing.
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('no', 'NotAllowedError'));
      navigator.clipboard.readText = () => Promise.reject(new DOMException('no', 'NotAllowedError'));
    });
    await page.click('#copy-link');
    await page.waitForFunction((l) => document.getElementById('message').textContent === 'Odkaz / Link: ' + l,
                               {}, link);
    const before = await form(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyV');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => /did not give the page the clipboard/.test(
        document.getElementById('message').textContent));
    await idle(page);
    assert.deepEqual(await form(page), before);
    const other = await open(browser, link.slice(link.indexOf('#')));
    await idle(other);
    await typeKey(page, 'Alt+G');
    assertSamePicture(await drawnPicture(other), await drawnPicture(page), 'the shared surface');
  } finally {
    await browser.close();
  }
});

test('paste types the first line of the clipboard into the current field', async () => {
  const browser = await launch();
  try {
    await browser.defaultBrowserContext().overridePermissions(origin(),
                                                               ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await open(browser);
    await page.evaluate(() => navigator.clipboard.writeText('x * y, (cos x)\nsin(y)'));
    await page.focus('#screen');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyV');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.vektaris.pastes === 1);
    await idle(page);
    assert.equal((await form(page)).fields[0], 'x*y(cosx)');

    // The browser's own paste (a menu, a long press), with a text too long for the field.
    await typeKey(page, 'Tab');
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '-12345678901234567890\r\n5');
      document.getElementById('screen').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await idle(page);
    const state = await form(page);
    assert.equal(state.fields[1], '-12345678901234');
    assert.equal(state.current, 1);
    await assertSameForm(page, [['text', 'x * y, (cos x)'], ['key', 'Tab'], ['text', '-12345678901234567890']],
                         'the pasted form');
    // A paste into the hidden input of the device's keyboard types into the form too.
    await typeKey(page, 'Tab');
    await page.focus('#type-in');
    await page.$eval('#type-in', (input) => {
      const data = new DataTransfer();
      data.setData('text/plain', '2.5\n7');
      input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await idle(page);
    assert.equal((await form(page)).fields[2], '2.5');
    assert.equal(await page.$eval('#type-in', (e) => e.value), '');

    // On the graph screen keys are commands: a paste there does nothing.
    const graph = await open(browser, linkOf(Values, '&draw=1'));
    await idle(graph);
    const before = await drawnPicture(graph);
    await graph.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'v');
      document.getElementById('screen').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await new Promise((r) => setTimeout(r, 200));
    await idle(graph);
    assert.equal(await graph.evaluate(() => window.vektaris.pastes), undefined);
    assertSamePicture(await drawnPicture(graph), before, 'the graph after a paste');
  } finally {
    await browser.close();
  }
});

test('F6 moves between the picture and the controls, which a screen reader can name and follow', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    await page.focus('#screen');
    const focused = () => page.evaluate(() => document.activeElement.id);
    const ring = () => page.evaluate(() => getComputedStyle(document.getElementById('screen')).outlineStyle);
    assert.equal(await ring(), 'solid', 'the picture shows that it has the focus');
    await page.keyboard.press('F6');
    assert.equal(await focused(), 'fullscreen');
    assert.equal(await ring(), 'none');
    // Tab walks the page's controls now, and F6 goes back to the picture.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'shot');
    await page.keyboard.press('F6');
    assert.equal(await focused(), 'screen');

    // Every control has a name in the accessibility tree, and the live region is there.
    await page.$eval('#file-panel', (panel) => { panel.open = true; });
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const nodes = [];
    const walk = (node) => { nodes.push(node); (node.children || []).forEach(walk); };
    walk(tree);
    const controls = nodes.filter((n) => ['button', 'checkbox', 'textbox'].includes(n.role));
    assert.ok(controls.length >= 5, `controls: ${controls.map((n) => n.role).join(' ')}`);
    for (const n of controls) assert.ok(n.name && n.name.trim(), `a ${n.role} without a name`);
    for (const name of [/Full screen/, /Screenshot/, /Copy the link/, /Import a function file/, /Hercules/]) {
      assert.ok(controls.some((n) => name.test(n.name)), `no control named ${name}`);
    }
    assert.ok(nodes.some((n) => n.role === 'application' && /F6/.test(n.name)), 'the picture is named');
    const status = nodes.find((n) => n.role === 'status');
    assert.ok(status, 'a live region');
    // Each stored file's buttons say which file they act on.
    for (const file of ['Download', 'Delete']) {
      assert.ok(nodes.some((n) => n.role === 'button' && new RegExp(`${file} \\S+\\.fce`).test(n.name)),
                `no ${file} button names its file`);
    }

    // The live region follows the current field and its contents, and the program's errors.
    const live = () => page.$eval('#live', (e) => e.textContent);
    await typeText(page, 'x*y');
    assert.match(await live(), /Pole Funkce z=f\(x,y\): x\*y/);
    await typeKey(page, 'Tab');
    assert.match(await live(), /Pole Od X1: prazdne/);
    for (let i = 0; i < 5; i++) await typeKey(page, 'Tab');
    await typeText(page, '7');
    assert.match(await live(), /Pole Pocet car ve smeru osy Y: 7/);
    assert.equal(await page.$eval('#live', (e) => e.getAttribute('aria-live')), 'polite');
    // An error box is said in its words, and the form after it again.
    await typeKey(page, 'Alt+G');
    assert.match(await live(), /Vstupni udaje jsou chybne !!!\. "Od X" neni cislo !\. Press any key\./);
    await typeKey(page, 'Esc');
    assert.match(await live(), /^Pole Funkce z=f\(x,y\): x\*y$/);
  } finally {
    await browser.close();
  }
});
