// SPDX-License-Identifier: MIT
// Function files in the browser's storage: saved, listed and loaded again after a reload
// or a later visit, storage that refuses a save or a reload in the middle of one, and a file
// imported from the computer (with the packaged help on the way).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const {
  scratch, launch, open, idle, typeKey, runInPage, screenText, fillForm,
} = require('./harness');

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
    // The page says why, in words a user understands, before anything is saved.
    const note = await page.$eval('#storage-note', (e) => (e.hidden ? '' : e.textContent));
    assert.match(note, /nedovoli ukladat.*private window/s);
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

// Ways the browser refuses a store, set up before the page loads: a transaction that
// aborts (how IndexedDB reports a full store: an `abort` event, no `error`), and one that
// never reports at all.
const Refusals = {
  aborted: () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      if (window.refuseStores) this.transaction.abort();
      return request;
    };
  },
  silent: () => {
    for (const name of ['oncomplete', 'onabort']) {
      const setter = Object.getOwnPropertyDescriptor(IDBTransaction.prototype, name).set;
      Object.defineProperty(IDBTransaction.prototype, name, {
        set(handler) { setter.call(this, () => { if (!window.refuseStores) handler(); }); },
      });
    }
  },
};

// The browser's quota is DevTools' storage quota override set to what the page uses; the
// Chromium of the tests does not enforce it on IndexedDB (a 5 MB write completes), so the
// refusals above make sure the refused store is seen whatever the browser does.
for (const [refusal, setUp] of Object.entries(Refusals)) {
  test(`a store the browser refuses (${refusal}): F2 and an import say so within a second, nothing is lost`, async () => {
    const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
    const browser = await launch(profile);
    try {
      let page = await open(browser, '', setUp);
      await runInPage(page, [...fillForm(['x+1']), ['key', 'F2'], ['text', 'kept'], ['key', 'Enter']]);
      const session = await page.target().createCDPSession();
      const origin = new URL(page.url()).origin;
      const { usage } = await session.send('Storage.getUsageAndQuota', { origin });
      await session.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: usage });
      await page.evaluate(() => { window.refuseStores = true; });

      const stores = await page.evaluate(() => window.vektaris.stores.length);
      await runInPage(page, [['key', 'Home'], ['text', 'x+y'.repeat(40)], ['key', 'F2'], ['text', 'kept']]);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => /Lituji, ale soubor nelze ulozit\./.test(window.vektaris.screenText()),
                                 { timeout: 5000, polling: 10 });
      // The store's answer, before the program's own pause after a save.
      const store = await page.evaluate((n) => window.vektaris.stores[n], stores);
      console.log(`# a refused store (${refusal}): refused in ${store.ms.toFixed(0)} ms`);
      assert.equal(store.ok, false);
      assert.ok(store.ms < 1000, `the refusal took ${store.ms} ms`);
      await idle(page);
      await typeKey(page, 'Space');
      assert.match(await screenText(page), /Funkce z=f\(x,y\)/, 'the program goes on');
      assert.equal(await page.$eval('#storage-note', (e) => e.hidden), false, 'the page says why');

      // An import that is not stored: a note, and nothing kept or listed.
      const file = path.join(scratch, 'late.fce');
      fs.writeFileSync(file, 'x*y\r\n-1\r\n1\r\n-1\r\n1\r\n10\r\n10\r\n1\r\n1\r\n1\r\n');
      await (await page.$('#import')).uploadFile(file);
      await page.waitForFunction(() => /late\.fce.*nelze/.test(document.getElementById('message').textContent),
                                 { timeout: 3000 });
      assert.equal(await page.evaluate(() => FS.analyzePath('late.fce').exists), false);

      await session.send('Storage.overrideQuotaForOrigin', { origin });
      await page.close();
      page = await open(browser);
      await runInPage(page, [['key', 'F3'], ['text', 'kept'], ['key', 'Enter']]);
      assert.match(await screenText(page), /x\+1 /, 'the file stored before is intact');
      assert.equal(await page.evaluate(() => FS.analyzePath('late.fce').exists), false);
    } finally {
      await browser.close();
    }
  });
}

// The stored function file `name`'s button for `what` (Download, Delete) in the page's list.
async function fileButton(page, name, what) {
  await page.evaluate(() => { document.getElementById('file-panel').open = true; });
  return page.evaluateHandle((n, w) => {
    for (const li of document.querySelectorAll('#files li')) {
      if (li.firstChild.textContent === n) return li.querySelector(`button[title^="${w}"]`);
    }
    return null;
  }, name, what);
}

test('the examples are there on a first visit, and never written over a file of the user', async () => {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const browser = await launch(profile);
  try {
    let page = await open(browser);
    // The README's first session: F3, sedlo, Enter.
    await typeKey(page, 'F3');
    const listing = await screenText(page);
    for (const name of fs.readdirSync(path.join(__dirname, '../../examples'))) {
      assert.ok(listing.includes(name), `${name} listed`);
    }
    await runInPage(page, [['text', 'sedlo'], ['key', 'Enter']]);
    const sedlo = fs.readFileSync(path.join(__dirname, '../../examples/sedlo.fce'), 'latin1').split('\r\n')[0];
    assert.ok((await screenText(page)).includes(sedlo.trim()), 'the form holds sedlo');

    // The user's own sedlo, saved over the example; then the record of the examples offered
    // is lost (as in a store from before the examples came): the user's file stays.
    await runInPage(page, [['key', 'Home'], ['text', 'x-y'], ['key', 'F2'], ['text', 'sedlo'],
                           ['key', 'Enter']]);
    const mine = await page.evaluate(() => new TextDecoder().decode(FS.readFile('sedlo.fce')));
    // A deleted example does not come back.
    page.on('dialog', (dialog) => dialog.accept());
    await (await fileButton(page, 'vlny.fce', 'Delete')).click();
    await page.waitForFunction(() => /Smazano: vlny/.test(document.getElementById('message').textContent));
    await page.close();
    page = await open(browser);
    assert.equal(await page.evaluate(() => FS.analyzePath('vlny.fce').exists), false,
                 'a deleted example stays deleted');
    await page.evaluate(() => new Promise((resolve) => {
      const request = indexedDB.open('/vektaris');
      request.onsuccess = () => {
        const t = request.result.transaction(['FILE_DATA'], 'readwrite');
        t.objectStore('FILE_DATA').delete('/vektaris/.examples-offered');
        t.oncomplete = () => { request.result.close(); resolve(); };
      };
    }));
    await page.close();
    page = await open(browser);
    assert.equal(await page.evaluate(() => new TextDecoder().decode(FS.readFile('sedlo.fce'))), mine,
                 'the user\'s sedlo.fce is kept');
  } finally {
    await browser.close();
  }
});

test('imports are checked; a stored file can be downloaded, and deleted after a confirmation', async () => {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const browser = await launch(profile);
  try {
    let page = await open(browser);
    const input = await page.$('#import');
    const cases = [['příliš žluťoučký.fce', 'x'], ['big.fce', 'x'.repeat(64 * 1024 + 1)],
                   ['notes.txt', 'x'], ['sedlo.fce', 'x']];
    for (const [name, text] of cases) {
      const file = path.join(scratch, name);
      fs.writeFileSync(file, text);
      const before = await page.evaluate(() => FS.analyzePath('sedlo.fce').exists &&
                                               FS.readFile('sedlo.fce').length);
      await input.uploadFile(file);
      await page.waitForFunction((n) => document.getElementById('message').textContent.includes(n) &&
                                        /nelze/.test(document.getElementById('message').textContent),
                                 { timeout: 3000 }, name);
      if (name === 'sedlo.fce') {
        assert.equal(await page.evaluate(() => FS.readFile('sedlo.fce').length), before, 'kept');
      } else {
        assert.equal(await page.evaluate((n) => FS.analyzePath(n).exists, name), false, name);
      }
    }
    const fits = path.join(scratch, 'fits.fce');
    fs.writeFileSync(fits, 'x*y\r\n-1\r\n1\r\n-1\r\n1\r\n10\r\n10\r\n1\r\n1\r\n1\r\n');
    await input.uploadFile(fits);
    await page.waitForFunction(() => /Nahrano: fits/.test(document.getElementById('message').textContent));

    await (await fileButton(page, 'fits.fce', 'Download')).click();
    assert.deepEqual(await page.evaluate(() => window.vektaris.downloads), ['fits.fce']);

    // Refused, then confirmed.
    let answer = false;
    page.on('dialog', (dialog) => (answer ? dialog.accept() : dialog.dismiss()));
    await (await fileButton(page, 'fits.fce', 'Delete')).click();
    assert.equal(await page.evaluate(() => FS.analyzePath('fits.fce').exists), true, 'kept when refused');
    answer = true;
    await (await fileButton(page, 'fits.fce', 'Delete')).click();
    await page.waitForFunction(() => /Smazano: fits/.test(document.getElementById('message').textContent));
    await page.close();
    page = await open(browser);
    assert.equal(await page.evaluate(() => FS.analyzePath('fits.fce').exists), false, 'gone after a reload');
  } finally {
    await browser.close();
  }
});
