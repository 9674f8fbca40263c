// SPDX-License-Identifier: MIT
// The page around the program: the canvas and its scaling, the keyboard, the waits the
// program hands to the browser, the browser's storage and the downloads. vektaris.js (the
// program) finds all of it as Module.page.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const screen = document.getElementById('screen');
  const native = document.getElementById('native');
  const nativeContext = native.getContext('2d');
  const screenContext = screen.getContext('2d');
  const message = document.getElementById('message');
  const downloads = document.getElementById('downloads');

  // What tests and curious users can read: when the page started and showed its first
  // picture, how many pictures and page flips (images) it showed, and how long each new
  // image took to draw.
  const stats = { started: performance.now(), firstFrame: null, drawMs: [], frames: 0,
                  images: 0, printFile: null, printPage: null, screenshots: [], errors: [], waiting: false,
                  keysTaken: 0, wakeups: 0, exitCode: null };
  // The program's exports are called directly: ccall would hand back a promise while the
  // program is suspended in one of its waits.
  stats.screenText = () => (running ? UTF8ToString(Module._vektaris_screen_text()) : '');
  window.vektaris = stats;
  window.addEventListener('error', (e) => stats.errors.push(String(e.message)));

  // ---- The picture ----

  // Sharp, then smooth: the native picture is enlarged by the largest whole factor that
  // fits the 4:3 box (every pixel the same size), and the browser scales that to the box.
  function layout() {
    const box = document.getElementById('monitor');
    const width = Math.min(box.clientWidth, box.clientHeight * 4 / 3);
    const cssWidth = Math.max(1, Math.floor(width));
    const cssHeight = Math.max(1, Math.floor(width * 3 / 4));
    screen.style.width = cssWidth + 'px';
    screen.style.height = cssHeight + 'px';
    const ratio = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min(cssWidth * ratio / native.width,
                                                   cssHeight * ratio / native.height)));
    if (screen.width !== native.width * factor || screen.height !== native.height * factor) {
      screen.width = native.width * factor;
      screen.height = native.height * factor;
    }
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(native, 0, 0, screen.width, screen.height);
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  function showFrame(rgba, width, height) {
    if (native.width !== width || native.height !== height) {
      native.width = width;
      native.height = height;
    }
    nativeContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    layout();
    stats.frames++;
    if (stats.firstFrame === null) {
      stats.firstFrame = performance.now();
      document.getElementById('loading').hidden = true;
      screen.focus();
    }
  }

  // ---- Waits ----

  // While the program waits for input, stats.waiting is true: it has dealt with every key
  // so far. A delay wakes at a key too, so that keys typed during it are not held up.
  let wake = null;
  function waitForKey(timeoutMs, forKey) {
    stats.waiting = forKey;
    stats.wakeups++;
    return new Promise((resolve) => {
      const done = () => { clearTimeout(timer); wake = null; stats.waiting = false; resolve(); };
      const timer = setTimeout(done, timeoutMs);
      wake = done;
    });
  }
  function nextRefresh() {
    return new Promise((resolve) => requestAnimationFrame(() => resolve()));
  }

  // ---- Keys ----

  function modifiers(event) {
    const state = (name) => (event.getModifierState ? event.getModifierState(name) : false);
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (state('CapsLock') ? 8 : 0) | (state('AltGraph') ? 16 : 0);
  }
  // Two short texts in a buffer of the program's memory, then the number.
  let textBuffer = 0;
  const TextBytes = 64;
  function callWithStrings(exported, first, second, number) {
    if (!textBuffer) textBuffer = Module._malloc(2 * TextBytes);
    stringToUTF8(String(first), textBuffer, TextBytes);
    stringToUTF8(String(second), textBuffer + TextBytes, TextBytes);
    return exported(textBuffer, textBuffer + TextBytes, number);
  }
  let running = false;
  function onKeyDown(event) {
    if (event.code === 'PrintScreen') {
      event.preventDefault();
      if (!event.repeat) screenshot();
      printScreenDown = true;
      return;
    }
    // Ctrl combinations stay the browser's (reload, tabs, zoom, copy); the program has no
    // use for them.
    if (!running || (event.ctrlKey && !event.altKey) || event.metaKey) return;
    // The page's own controls keep their keys while they have the focus.
    if (event.target instanceof Element && event.target.closest('input, select, button')) return;
    const taken = callWithStrings(Module._vektaris_key, event.code, event.key, modifiers(event));
    if (taken) {
      stats.keysTaken++;
      event.preventDefault();
      if (wake) wake();
    }
  }
  document.addEventListener('keydown', onKeyDown);
  // Some systems deliver Print Screen only as it is released.
  let printScreenDown = false;
  document.addEventListener('keyup', (event) => {
    if (event.code !== 'PrintScreen') return;
    event.preventDefault();
    if (!printScreenDown) screenshot();
    printScreenDown = false;
  });

  // ---- Downloads ----

  function download(blob, name) {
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
    if (running) Module._vektaris_screenshot();
  }
  async function downloadScreen(rgba, width, height) {
    const name = nextScreenshotName();
    const blob = await pngOf(rgba, width, height);
    stats.screenshots.push({ name: name, width: width, height: height, rgba: rgba });
    download(blob, name);
    showMessage('Obrazovka ulozena do ' + name);
  }

  // A print: the print file itself and the printed page as a picture, black on white.
  async function printFile(bytes, dots, width, height) {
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
      link(await pngOf(rgba, width, height), 'Vektaris-PRN.png');
      stats.printPage = { width: width, height: height, dots: dots };
    }
  }

  let messageTimer = null;
  function showMessage(text) {
    message.textContent = text;
    clearTimeout(messageTimer);
    messageTimer = setTimeout(() => { message.textContent = ''; }, 4000);
  }

  // ---- Storage ----

  let storeOpen = false;
  let storeFolder = '/';
  function sync(populate) {
    return new Promise((resolve) => {
      try {
        FS.syncfs(populate, (error) => resolve(!error));
      } catch (e) {
        resolve(false);
      }
    });
  }
  async function openFileStore(folder) {
    storeFolder = folder;
    FS.mkdir(folder);
    try {
      FS.mount(IDBFS, {}, folder);
      storeOpen = await sync(true);
    } catch (e) {
      storeOpen = false;
    }
    FS.chdir(folder);
    if (!storeOpen) showMessage('Prohlizec nedovoli ukladat soubory; ulozene funkce nevydrzi.');
    running = true;
    return storeOpen;
  }
  // One store at a time: an import and a save of the program may overlap.
  let storing = Promise.resolve(true);
  function storeFiles() {
    const next = storing.then(() => storeOpen && sync(false));
    storing = next;
    return next;
  }

  function functionFiles() {
    try {
      return FS.readdir(storeFolder).filter((name) => /\.fce$/i.test(name)).sort();
    } catch (e) {
      return [];
    }
  }
  const exportList = document.getElementById('export');
  exportList.addEventListener('focus', () => {
    exportList.length = 1;
    for (const name of functionFiles()) exportList.add(new Option(name, name));
  });
  exportList.addEventListener('change', () => {
    const name = exportList.value;
    exportList.selectedIndex = 0;
    if (!name) return;
    const data = FS.readFile(storeFolder + '/' + name);
    download(new Blob([data], { type: 'text/plain' }), name);
    screen.focus();
  });
  document.getElementById('import').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    screen.focus();
    if (!file) return;
    // Only a plain name ending in .fce goes into the program's folder; an existing file of
    // that name is kept.
    const name = file.name.replace(/^.*[\\/]/, '');
    if (!/^[^/]+\.fce$/i.test(name) || functionFiles().includes(name)) {
      showMessage('Soubor ' + name + ' nelze nahrat (neni .fce nebo uz existuje).');
      return;
    }
    FS.writeFile(storeFolder + '/' + name, new Uint8Array(await file.arrayBuffer()));
    showMessage(await storeFiles() ? 'Nahrano: ' + name : 'Nahrano jen do teto stranky: ' + name);
  });

  // ---- The page's own controls ----

  document.getElementById('fullscreen').addEventListener('click', () => {
    const monitor = document.getElementById('monitor');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (monitor.requestFullscreen) monitor.requestFullscreen();
    screen.focus();
  });
  document.getElementById('shot').addEventListener('click', () => { screenshot(); screen.focus(); });
  const hercules = document.getElementById('hercules');
  hercules.checked = params.get('adapter') === 'herc';
  hercules.addEventListener('change', () => {
    // The adapter is found when the program starts: the page starts it again.
    const next = new URLSearchParams(location.search);
    if (hercules.checked) next.set('adapter', 'herc'); else next.delete('adapter');
    location.search = next.toString();
  });
  document.getElementById('restart').addEventListener('click', () => location.reload());

  function programEnded(exitCode) {
    running = false;
    document.getElementById('ended-text').textContent =
        exitCode === 0 ? 'Program skoncil.' : 'Program skoncil s chybou ' + exitCode + '.';
    document.getElementById('ended').hidden = false;
    stats.exitCode = exitCode;
  }

  window.Module = {
    page: { adapter: params.get('adapter') === 'herc' ? 'herc' : 'ega', showFrame, waitForKey,
            nextRefresh, message: showMessage, printFile, downloadScreen, frameDrawn: (ms) =>
            stats.drawMs.push(ms), imageShown: () => { stats.images++; }, storeFiles, openFileStore, programEnded },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // The program could not be loaded or stopped on an internal error.
    onAbort: (what) => {
      running = false;
      const loading = document.getElementById('loading');
      loading.textContent = 'Vektaris nelze spustit: ' + what;
      loading.hidden = false;
    },
  };
})();
