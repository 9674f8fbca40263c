// SPDX-License-Identifier: MIT
// The page's files: the function files in the browser's storage, their list, imports and
// downloads, and what the page offers to download or print: screenshots and prints.
'use strict';

(function (page) {
  const { params, screen, stats } = page;
  const downloads = document.getElementById('downloads');

  // ---- Downloads ----

  function download(blob, name) {
    stats.downloads.push(name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }
  function pngOf(rgba, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  }
  function nextScreenshotName() {
    let n = 1;
    try { n = Number(localStorage.getItem('vektaris-screenshot') || '0') + 1; } catch (e) {}
    if (!(n >= 1 && n <= 999)) n = 1;
    try { localStorage.setItem('vektaris-screenshot', String(n)); } catch (e) {}
    return 'vektaris-' + String(n).padStart(3, '0') + '.png';
  }
  function screenshot() {
    if (page.running) Module._vektaris_screenshot();
  }
  async function downloadScreen(rgba, width, height) {
    const name = nextScreenshotName();
    const blob = await pngOf(rgba, width, height);
    stats.screenshots.push({ name: name, width: width, height: height, rgba: rgba });
    download(blob, name);
    page.showMessage('Obrazovka ulozena do ' + name);
  }

  // A print: the print file itself and the printed page as a picture, black on white.
  async function printFile(bytes, dots, width, height, dpiX = 0, dpiY = 0, dialog = false) {
    stats.printFile = bytes;
    downloads.textContent = '';
    const link = (blob, name) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      a.textContent = name;
      downloads.appendChild(a);
    };
    link(new Blob([bytes], { type: 'application/octet-stream' }), 'Vektaris.PRN');
    if (dots) {
      const rgba = new Uint8ClampedArray(width * height * 4);
      for (let i = 0; i < width * height; i++) {
        const shade = dots[i] ? 0 : 255;
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = shade;
        rgba[4 * i + 3] = 255;
      }
      const png = await pngOf(rgba, width, height);
      link(png, 'Vektaris-PRN.png');
      stats.printPage = { width: width, height: height, dots: dots };
      if (dialog && dpiX > 0 && dpiY > 0) openPrintView(png, width / dpiX, height / dpiY);
    } else if (dialog) {
      page.showMessage('Tisk nelze prevest na obrazek. / The print could not be made a picture.');
    }
  }
  // The printed page alone on the page that the browser prints, at its true size in inches.
  const printView = document.getElementById('print-view');
  const printImage = document.getElementById('print-image');
  function openPrintView(png, inchesWide, inchesHigh) {
    if (printImage.src) URL.revokeObjectURL(printImage.src);
    printImage.style.width = inchesWide + 'in';
    printImage.style.height = inchesHigh + 'in';
    printImage.onload = () => {
      stats.printViews = (stats.printViews || 0) + 1;
      // The dialog holds the page until it closes; the program waits on its own.
      setTimeout(() => window.print(), 0);
    };
    printImage.src = URL.createObjectURL(png);
  }
  // The box on the page that makes the page's printer the browser's; kept for later visits.
  const browserPrint = document.getElementById('browser-print');
  try { browserPrint.checked = localStorage.getItem('vektaris-browser-print') === '1'; } catch (e) {}
  if (params.get('print') === 'browser') browserPrint.checked = true;
  browserPrint.addEventListener('change', () => {
    try { localStorage.setItem('vektaris-browser-print', browserPrint.checked ? '1' : '0'); } catch (e) {}
    screen.focus();
  });
  const browserPrinting = () => browserPrint.checked && typeof window.print === 'function';

  // ---- Storage ----

  // The function files live in the program's folder in memory and are stored in the
  // browser's IndexedDB, one record a file, in the layout of Emscripten's IDBFS (so that
  // what earlier versions of the page stored is found). A store is one transaction: all of
  // it or none. It reports success only on the transaction's `complete` event, failure on
  // `abort` (a full store reports itself that way), `error`, an exception or no word within
  // StoreTimeoutMs, after which the transaction is aborted if it still can be. A store whose
  // outcome stays unknown counts as failed; once the folder is back as it was (the program
  // undoes a save that failed), one more store writes every file afresh, so that what is
  // stored is what the user was told.
  const DbVersion = 21;
  const DbStore = 'FILE_DATA';
  const StoreTimeoutMs = 600;
  const StoreGraceMs = 300;
  const OpenTimeoutMs = 3000;
  // The examples packaged with the page, and the record of the ones offered before: an
  // example the user deleted, or a file of that name the user saved, is never written again.
  const ExamplesFolder = '/package/examples';
  const OfferedKey = '.examples-offered';
  const FileMode = 0o100666;

  let db = null;
  let storeFolder = '/';
  let stored = new Map();  // name -> bytes, as the store holds them
  let offered = [];
  let storeProblem = '';
  let storedUnknown = false;  // a store ended without word: what the store holds is unsure

  function withTimeout(promise, ms, fallback) {
    return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(fallback), ms))]);
  }
  function openDb(name) {
    return new Promise((resolve) => {
      try {
        const request = indexedDB.open(name, DbVersion);
        request.onupgradeneeded = () => {
          const base = request.result;
          if (!base.objectStoreNames.contains(DbStore)) {
            base.createObjectStore(DbStore).createIndex('timestamp', 'timestamp', { unique: false });
          }
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    });
  }
  function readAll(base) {
    return new Promise((resolve) => {
      try {
        const transaction = base.transaction([DbStore], 'readonly');
        const store = transaction.objectStore(DbStore);
        const records = new Map();
        const cursor = store.openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) return;
          records.set(String(at.key), at.value);
          at.continue();
        };
        transaction.oncomplete = () => resolve(records);
        transaction.onabort = transaction.onerror = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    });
  }
  // The plain names of the program's folder with their bytes (no folders, no hidden files).
  function folderFiles() {
    const files = new Map();
    for (const name of FS.readdir(storeFolder)) {
      if (name.startsWith('.')) continue;
      const path = storeFolder + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) files.set(name, FS.readFile(path));
    }
    return files;
  }
  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  // One transaction that makes the store hold `files` (and the record of examples offered).
  function writeStore(files) {
    if (!db) return Promise.resolve(false);
    return new Promise((resolve) => {
      let transaction;
      let settled = false;
      const settle = (ok) => { if (!settled) { settled = true; resolve(ok); } };
      try {
        transaction = db.transaction([DbStore], 'readwrite');
        transaction.oncomplete = () => settle(true);
        transaction.onabort = () => settle(false);
        transaction.onerror = (event) => { event.preventDefault(); };
        const store = transaction.objectStore(DbStore);
        const now = new Date();
        if (storedUnknown) {
          store.clear();
          stored = new Map();
        }
        for (const [name, bytes] of files) {
          if (!sameBytes(stored.get(name), bytes)) {
            store.put({ timestamp: now, mode: FileMode, contents: bytes }, storeFolder + '/' + name);
          }
        }
        for (const name of stored.keys()) {
          if (!files.has(name)) store.delete(storeFolder + '/' + name);
        }
        store.put({ timestamp: now, mode: FileMode, contents: new TextEncoder().encode(
            JSON.stringify(offered)) }, storeFolder + '/' + OfferedKey);
      } catch (e) {
        try { if (transaction) transaction.abort(); } catch (ignored) {}
        settle(false);
        return;
      }
      setTimeout(() => {
        if (settled) return;
        // abort() throws once the transaction is committing: its own event should follow.
        try {
          transaction.abort();
          settle(false);
        } catch (e) {
          setTimeout(() => {
            if (!settled) storedUnknown = true;
            settle(false);
          }, StoreGraceMs);
        }
      }, StoreTimeoutMs);
    });
  }

  async function openFileStore(folder) {
    storeFolder = folder;
    FS.mkdir(folder);
    FS.chdir(folder);
    let records = null;
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      db = await withTimeout(openDb(folder), OpenTimeoutMs, null);
      records = db ? await withTimeout(readAll(db), OpenTimeoutMs, null) : null;
    } catch (e) {
      records = null;
    }
    if (!records) {
      db = null;
      storeProblem = 'unavailable';
    } else {
      const prefix = folder + '/';
      for (const [key, value] of records) {
        const name = key.slice(prefix.length);
        if (!key.startsWith(prefix) || name.includes('/') || !value || !value.contents) continue;
        if (!FS.isFile(value.mode)) continue;
        const bytes = new Uint8Array(value.contents);
        if (name === OfferedKey) {
          try { offered = JSON.parse(new TextDecoder().decode(bytes)); } catch (e) { offered = []; }
          if (!Array.isArray(offered)) offered = [];
          continue;
        }
        FS.writeFile(prefix + name, bytes);
        stored.set(name, bytes);
      }
    }
    const added = offerExamples();
    if (added && db && !(await storeFiles())) storeProblem = 'full';
    page.running = true;
    page.queueKeys(page.fragmentKeys(location.hash));
    showStoreProblem();
    refreshFileList();
    return db !== null;
  }
  function offerExamples() {
    let added = false;
    let names = [];
    try { names = FS.readdir(ExamplesFolder).filter((n) => /\.fce$/i.test(n)); } catch (e) {}
    for (const name of names) {
      if (offered.includes(name)) continue;
      offered.push(name);
      const path = storeFolder + '/' + name;
      if (FS.analyzePath(path).exists) continue;
      FS.writeFile(path, FS.readFile(ExamplesFolder + '/' + name));
      added = true;
    }
    return added;
  }
  function showStoreProblem() {
    const note = document.getElementById('storage-note');
    if (storeProblem === 'unavailable') {
      note.textContent = 'Prohlizec nedovoli ukladat soubory: co ulozite, zmizi se zavrenim stranky. ' +
          '/ The browser does not let the page store files (a private window, or storage turned off ' +
          'in its settings): what you save is lost when the page closes.';
    } else if (storeProblem === 'full') {
      note.textContent = 'Uloziste prohlizece je plne: smazte nektere soubory. / The browser\'s ' +
          'storage for this page is full: delete some files, or free space in the browser\'s settings.';
    } else {
      note.textContent = '';
    }
    note.hidden = note.textContent === '';
  }

  // One store at a time: an import and a save of the program may overlap.
  let storing = Promise.resolve(true);
  function storeFiles(reconciling = false) {
    const next = storing.then(async () => {
      if (!db) return false;
      const files = folderFiles();
      const started = performance.now();
      const ok = await writeStore(files);
      stats.stores.push({ ok, ms: performance.now() - started });
      if (ok) {
        stored = files;
        storedUnknown = false;
      } else if (storedUnknown && !reconciling) {
        setTimeout(() => storeFiles(true), 0);
      }
      if (storeProblem !== 'unavailable') storeProblem = ok ? '' : 'full';
      showStoreProblem();
      refreshFileList();
      return ok;
    });
    storing = next.catch(() => false);
    return next;
  }

  function functionFiles() {
    try {
      return FS.readdir(storeFolder).filter((name) => /\.fce$/i.test(name)).sort();
    } catch (e) {
      return [];
    }
  }

  // The stored function files, each with a download and a delete.
  const fileList = document.getElementById('files');
  function refreshFileList() {
    if (!page.running) return;
    fileList.textContent = '';
    for (const name of functionFiles()) {
      const item = document.createElement('li');
      const label = document.createElement('span');
      label.textContent = name;
      const get = document.createElement('button');
      get.textContent = 'Stahnout';
      get.title = 'Download ' + name;
      get.setAttribute('aria-label', 'Stahnout ' + name + ' / Download ' + name);
      get.addEventListener('click', () => {
        download(new Blob([FS.readFile(storeFolder + '/' + name)], { type: 'text/plain' }), name);
        screen.focus();
      });
      const drop = document.createElement('button');
      drop.textContent = 'Smazat';
      drop.title = 'Delete ' + name;
      drop.setAttribute('aria-label', 'Smazat ' + name + ' / Delete ' + name);
      drop.addEventListener('click', () => deleteFile(name));
      item.append(label, get, drop);
      fileList.appendChild(item);
    }
  }
  async function deleteFile(name) {
    if (!confirm('Smazat ' + name + '? / Delete ' + name + '?')) { screen.focus(); return; }
    const path = storeFolder + '/' + name;
    let bytes;
    try { bytes = FS.readFile(path); FS.unlink(path); } catch (e) { refreshFileList(); return; }
    if (db && !(await storeFiles())) {
      FS.writeFile(path, bytes);
      page.showMessage('Soubor ' + name + ' nelze smazat z uloziste prohlizece. / ' + name +
                  ' could not be deleted from the browser\'s storage.');
    } else {
      page.showMessage('Smazano: ' + name + ' / Deleted: ' + name);
    }
    refreshFileList();
    screen.focus();
  }

  // A name that F3 lists and its prompt can type: plain ASCII, as F2 accepts, no folder.
  const ImportBytes = 64 * 1024;
  function importProblem(name, size) {
    if (!/\.fce$/i.test(name)) return 'neni soubor .fce / it is not a .fce file';
    if (!/^[A-Za-z0-9_\-][A-Za-z0-9_\-.]{0,58}\.fce$/i.test(name)) {
      return 'jmeno smi mit jen pismena bez hacku a carek, cislice, - a _ / the name may have ' +
             'only the letters A to Z, digits, - and _';
    }
    if (size > ImportBytes) return 'je vetsi nez 64 KiB / it is larger than 64 KiB';
    if (functionFiles().some((n) => n.toLowerCase() === name.toLowerCase())) {
      return 'soubor tohoto jmena uz existuje / a file of this name exists already';
    }
    return '';
  }
  document.getElementById('import').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    screen.focus();
    if (!file) return;
    const name = file.name.replace(/^.*[\\/]/, '');
    if (!page.running) {
      page.showMessage('Soubor ' + name + ' nelze nahrat: program se jeste nacita. / ' + name +
                  ' was not imported: the program is still loading; try again in a moment.');
      return;
    }
    const problem = importProblem(name, file.size);
    if (problem) {
      page.showMessage('Soubor ' + name + ' nelze nahrat: ' + problem + '.');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // Checked again, as the folder may have changed while the file was read.
    const late = importProblem(name, bytes.length);
    if (late) {
      page.showMessage('Soubor ' + name + ' nelze nahrat: ' + late + '.');
      return;
    }
    const path = storeFolder + '/' + name;
    FS.writeFile(path, bytes);
    if (!db) {
      page.showMessage('Nahrano jen do teto stranky: ' + name + ' / Imported for this visit only: ' + name);
    } else if (await storeFiles()) {
      page.showMessage('Nahrano: ' + name + ' / Imported: ' + name);
    } else {
      try { FS.unlink(path); } catch (e) {}
      refreshFileList();
      page.showMessage('Soubor ' + name + ' nelze ulozit: uloziste prohlizece je plne. / ' + name +
                  ' was not stored: the browser\'s storage is full.');
    }
  });

  // The graph screen's downloads go with it.
  const leftGraphics = () => { downloads.textContent = ''; };
  Object.assign(page, { screenshot, downloadScreen, printFile, browserPrinting, openFileStore,
                        storeFiles, leftGraphics });
})(window.vektarisPage);
