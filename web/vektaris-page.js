// SPDX-License-Identifier: MIT
// The page around the program: the canvas and its scaling, the keyboard, the waits the
// program hands to the browser, the browser's storage and the downloads. vektaris.js (the
// program) finds all of it as Module.page.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  // The build's name, in the address of each of its files: a page never runs with the
  // program of another build, from a cache or not.
  const buildMeta = document.querySelector('meta[name="vektaris-build"]');
  const build = buildMeta ? buildMeta.content : 'dev';
  const ofBuild = (file) => `${file}?v=${encodeURIComponent(build)}`;
  const screen = document.getElementById('screen');
  const screenContext = screen.getContext('2d');
  const message = document.getElementById('message');
  const downloads = document.getElementById('downloads');

  // What tests and curious users can read: when the page started and showed its first
  // picture, how many pictures and page flips (images) it showed, and how long each new
  // image took to draw.
  const stats = { started: performance.now(), firstFrame: null, drawMs: [], frames: 0,
                  images: 0, downloads: [], stores: [], printFile: null, printPage: null, screenshots: [], errors: [], waiting: false,
                  keysTaken: 0, wakeups: 0, exitCode: null };
  // The program's exports are called directly: ccall would hand back a promise while the
  // program is suspended in one of its waits.
  stats.screenText = () => (running ? UTF8ToString(Module._vektaris_screen_text()) : '');
  window.vektaris = stats;
  window.addEventListener('error', (e) => stats.errors.push(String(e.message)));

  // ---- The picture ----

  // The picture is drawn by the program at the canvas's own size in device pixels (sharp:
  // whole pixels, then an area-weighted step), so the browser scales nothing. The canvas
  // is the largest 4:3 box that fits, in whole device pixels, placed on whole device pixels.
  let screenWidth = 0, screenHeight = 0;
  // `redraw`: a new size has the program draw the picture again (not when the program
  // itself asks for the size, about to draw).
  function layout(redraw = true) {
    const box = document.getElementById('monitor');
    const ratio = window.devicePixelRatio || 1;
    const boxWidth = Math.floor(box.clientWidth * ratio);
    const boxHeight = Math.floor(box.clientHeight * ratio);
    let width = boxWidth, height = Math.floor(boxWidth * 3 / 4);
    if (height > boxHeight) { height = boxHeight; width = Math.floor(boxHeight * 4 / 3); }
    width = Math.max(1, width);
    height = Math.max(1, height);
    screen.style.width = width / ratio + 'px';
    screen.style.height = height / ratio + 'px';
    screen.style.left = Math.floor((boxWidth - width) / 2) / ratio + 'px';
    screen.style.top = Math.floor((boxHeight - height) / 2) / ratio + 'px';
    if (width !== screenWidth || height !== screenHeight) {
      screenWidth = width;
      screenHeight = height;
      if (redraw && running) Module._vektaris_redraw();
    }
  }
  // The device pixel ratio changes with the zoom and from one screen to another; a media
  // query of the present ratio reports it.
  function watchRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => { layout(); watchRatio(); }, { once: true });
  }
  window.addEventListener('resize', () => layout());
  // The box also changes without a resize of the window: the touch key bar grows by the
  // graph screen's keys, or comes and goes.
  if (window.ResizeObserver) new ResizeObserver(() => layout()).observe(document.getElementById('monitor'));
  document.addEventListener('fullscreenchange', () => layout());
  watchRatio();
  function screenSize() {
    if (!screenWidth) layout(false);
    return [screenWidth, screenHeight];
  }
  // `rgba`: a view of the program's memory, which the canvas copies.
  function showScaled(rgba, width, height) {
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;
      screen.height = height;
    }
    screenContext.putImageData(new ImageData(rgba, width, height), 0, 0);
  }

  // The picture on view at the pages' own size, before its scaling: `read` gives its bytes
  // (red, green, blue, alpha) where the program keeps them, until the next picture.
  let shownPicture = null;
  // What tests read of it: a rectangle (the whole picture by default), each pixel as its
  // RGB value.
  stats.picture = (x = 0, y = 0, width = null, height = null) => {
    if (!shownPicture) return null;
    const bytes = shownPicture.read();
    const w = width === null ? shownPicture.width - x : width;
    const h = height === null ? shownPicture.height - y : height;
    const rgb = [];
    for (let row = y; row < y + h; row++) {
      for (let i = (row * shownPicture.width + x) * 4, end = i + w * 4; i < end; i += 4) {
        rgb.push((bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2]);
      }
    }
    return { width: w, height: h, rgb };
  };
  function showFrame(read, width, height) {
    shownPicture = { read, width, height };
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
  // Runs a function as soon as the browser has its turn, without the 4 ms that nested
  // timers wait: the keys the page types go at the program's pace.
  const soonChannel = new MessageChannel();
  const soonTasks = [];
  soonChannel.port1.onmessage = () => { const task = soonTasks.shift(); if (task) task(); };
  function soon(task) {
    soonTasks.push(task);
    soonChannel.port2.postMessage(0);
  }
  function waitForKey(timeoutMs, forKey) {
    // The page says what the form shows once the program has shown it, before it counts
    // as waiting.
    if (forKey && queued.length) soon(feedQueued);
    else if (forKey) soon(() => { if (waitingForKey) { announce(); stats.waiting = true; } });
    stats.waiting = false;
    waitingForKey = forKey;
    stats.wakeups++;
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        wake = null;
        stats.waiting = waitingForKey = false;
        resolve();
      };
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

  // Keys the page types for the user (a link, a paste): one at a time, each only when the
  // program waits for input having dealt with the one before, through the same path as a
  // key of the keyboard, so that a field cuts and refuses them as it does typed keys.
  let queued = [];
  const QueuedKeys = 16384;
  // No field holds more than 65 characters: a text is typed up to this many, so that a
  // long value in a link cannot push the fields after it out of the queue.
  const TypedChars = 1024;
  let waitingForKey = false;  // the program's present wait is for input, not a delay
  function sendKey(code, key, mods) {
    const taken = running && callWithStrings(Module._vektaris_key, code, key, mods);
    if (taken && wake) wake();
    return taken;
  }
  // Hands the program the next key that it takes; a key it does not take (a character the
  // screen lacks) is passed over, as it would be typed.
  function feedQueued() {
    if (!running || !wake || !waitingForKey) return;
    while (queued.length) {
      const [code, key, mods] = queued.shift();
      if (sendKey(code, key, mods)) return;
    }
    stats.waiting = true;
    announce();
  }
  function queueKeys(keys) {
    if (!keys.length) return;
    queued = queued.concat(keys).slice(0, QueuedKeys);
    if (wake && waitingForKey) {
      stats.waiting = false;
      soon(feedQueued);
    }
  }
  // The characters of a text as typed keys. A line end or another control character is no
  // character of a field: it is dropped rather than pressed as Enter or Tab.
  function typedKeys(text) {
    const keys = [];
    let count = 0;
    for (const c of String(text)) {
      if (++count > TypedChars) break;
      if (c < ' ' || c === '\x7f') continue;
      keys.push(['', c, 0]);
    }
    return keys;
  }
  const Tab = ['Tab', 'Tab', 0];
  const altKey = (letter) => ['Key' + letter.toUpperCase(), letter, 4];

  // ---- What the form holds ----

  // The link's names of the ten fields, in their Tab order.
  const LinkFields = ['f', 'x1', 'x2', 'y1', 'y2', 'nx', 'ny', 'vx', 'vy', 'vz'];
  // What a screen reader says for each field: the form's labels repeat X and Y.
  const FieldNames = ['Funkce z=f(x,y)', 'Od X1', 'Do X2', 'Od Y1', 'Do Y2',
                      'Pocet car ve smeru osy X', 'Pocet car ve smeru osy Y',
                      'Vektor pohledu X', 'Vektor pohledu Y', 'Vektor pohledu Z'];
  function formState() {
    if (!running) return null;
    const lines = UTF8ToString(Module._vektaris_form()).split('\n');
    if (lines.length < 14) return null;
    return { fields: lines.slice(0, 10), current: Number(lines[10]), zoom: lines[11] === '1',
             degrees: lines[12] === '1', graphics: lines[13] === '1' };
  }
  stats.form = formState;

  // ---- Links that share a surface ----

  // #f=x*y&x1=-2&...: the fragment is typed into the blank form when the page starts, a
  // field after another with Tab between them, then Alt+R, Alt+Z and Alt+G as asked for.
  function decodeValue(text) {
    try { return decodeURIComponent(text); } catch (e) { return text; }
  }
  function fragmentKeys(hash) {
    const values = new Map();
    for (const part of String(hash).replace(/^#/, '').split('&')) {
      const equals = part.indexOf('=');
      if (equals < 0) continue;
      const name = decodeValue(part.slice(0, equals)).toLowerCase();
      if (!values.has(name)) values.set(name, decodeValue(part.slice(equals + 1)));
    }
    const named = LinkFields.some((n) => values.has(n)) ||
                  ['deg', 'zoom', 'draw'].some((n) => values.get(n) === '1');
    if (!named) return [];
    const keys = [];
    for (const name of LinkFields) keys.push(...typedKeys(values.get(name) || ''), Tab);
    if (values.get('deg') === '1') keys.push(altKey('r'));
    if (values.get('zoom') === '1') keys.push(altKey('z'));
    if (values.get('draw') === '1') keys.push(altKey('g'));
    return keys;
  }
  function linkOfForm() {
    const form = formState();
    if (!form) return '';
    const parts = [];
    form.fields.forEach((text, i) => {
      if (text !== '') parts.push(LinkFields[i] + '=' + encodeURIComponent(text));
    });
    if (form.degrees) parts.push('deg=1');
    if (form.zoom) parts.push('zoom=1');
    parts.push('draw=1');
    return location.origin + location.pathname + location.search + '#' + parts.join('&');
  }
  async function copyLink() {
    const link = linkOfForm();
    if (!link) return;
    stats.link = link;
    try {
      await navigator.clipboard.writeText(link);
      showMessage('Odkaz na plochu je ve schrance. / The link to the surface is on the clipboard.');
    } catch (e) {
      // Without the clipboard the link is shown, to be copied by hand.
      showMessage('Odkaz / Link: ' + link, 30000);
    }
  }
  // A new fragment typed into the address bar starts the page afresh with it: the form it
  // fills is a blank one, as at the start.
  window.addEventListener('hashchange', () => {
    if (location.hash !== '') location.reload();
  });

  // ---- Paste ----

  // The first line of the clipboard, typed into the current field. The graph screen reads
  // keys as commands, so a paste there does nothing.
  function pasteText(text) {
    const form = formState();
    if (!form || form.graphics) return;
    const line = String(text).split(/\r\n|\n|\r/)[0];
    stats.pastes = (stats.pastes || 0) + 1;
    queueKeys(typedKeys(line));
  }
  // The page's own text fields paste as usual; the hidden input of the device's keyboard
  // types into the form.
  const ownField = (target) => target instanceof Element && target.id !== 'type-in' &&
                               target.closest('input, select, textarea') !== null;
  document.addEventListener('paste', (event) => {
    if (ownField(event.target)) return;
    event.preventDefault();
    pasteText(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
  });
  async function pasteClipboard() {
    try {
      pasteText(await navigator.clipboard.readText());
    } catch (e) {
      showMessage('Prohlizec nedal stranke schranku. / The browser did not give the page the clipboard.');
    }
  }

  // ---- Focus, and what a screen reader says ----

  // F6 moves between the picture and the page's controls.
  function toggleFocus() {
    if (document.activeElement === screen) {
      const first = document.querySelector('#controls button, #controls input:not([hidden])');
      if (first) first.focus();
    } else {
      screen.focus();
    }
  }
  const live = document.getElementById('live');
  const SpokenChars = 400;
  let spoken = '';
  function announce() {
    const form = formState();
    if (!form) return;
    showBarFor(form.graphics);
    let text = message.textContent;
    if (!form.graphics && form.current >= 0 && form.current < 10 && onForm()) {
      const contents = form.fields[form.current];
      text = (text ? text + '. ' : '') + 'Pole ' + FieldNames[form.current] + ': ' +
             (contents === '' ? 'prazdne' : contents);
    } else if (!form.graphics) {
      // Another text screen over the form (an error box, a file prompt or message, the
      // help): what it says, a line after another.
      const lines = stats.screenText().split('\n').slice(1, 24).map((l) => l.trim())
                        .filter((l) => l !== '');
      const said = lines.join('. ').slice(0, SpokenChars);
      text = (text ? text + '. ' : '') + said;
    }
    if (text !== spoken) {
      spoken = text;
      live.textContent = text;
    }
  }
  // The form is on view when its title is on the top row and its key row at the bottom.
  function onForm() {
    const rows = stats.screenText().split('\n');
    return /Vektaris/.test(rows[0] || '') && /F1 napoveda/.test(rows[24] || '') &&
           /Funkce z=f\(x,y\)/.test(rows.join(''));
  }

  // ---- Touch ----

  // The keys a finger can press: [label, code, key, modifiers, shown on the graph screen only].
  const BarKeys = [
    ['Esc', 'Escape', 'Escape', 0], ['Tab', 'Tab', 'Tab', 0], ['\u21e4 Tab', 'Tab', 'Tab', 1],
    ['Enter', 'Enter', 'Enter', 0], ['\u232b', 'Backspace', 'Backspace', 0],
    ['\u2190', 'ArrowLeft', 'ArrowLeft', 0], ['\u2191', 'ArrowUp', 'ArrowUp', 0],
    ['\u2193', 'ArrowDown', 'ArrowDown', 0], ['\u2192', 'ArrowRight', 'ArrowRight', 0],
    ['PgUp', 'PageUp', 'PageUp', 0], ['PgDn', 'PageDown', 'PageDown', 0],
    ['F1', 'F1', 'F1', 0], ['F2', 'F2', 'F2', 0], ['F3', 'F3', 'F3', 0],
    ['Alt+G', 'KeyG', 'g', 4], ['Alt+Z', 'KeyZ', 'z', 4], ['Alt+R', 'KeyR', 'r', 4],
    ['Alt+K', 'KeyK', 'k', 4],
    ['A', 'KeyA', 'a', 0, true], ['V', 'KeyV', 'v', 0, true], ['R', 'KeyR', 'r', 0, true],
    ['3', 'Digit3', '3', 0, true], ['+', 'Equal', '+', 0, true], ['\u2212', 'Minus', '-', 0, true],
    ['T', 'KeyT', 't', 0, true]];
  const KeyNames = { Esc: 'Escape', '\u21e4 Tab': 'Shift+Tab', '\u232b': 'Backspace',
                     '\u2190': 'Left', '\u2191': 'Up', '\u2193': 'Down', '\u2192': 'Right',
                     '\u2212': 'Minus' };
  const keybar = document.getElementById('keybar');
  const typeIn = document.getElementById('type-in');
  const touchAsked = params.get('touch');
  const touchScreen = touchAsked === '1' || (touchAsked !== '0' &&
      (matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0));
  const graphKeys = [];
  for (const [label, code, key, mods, graphOnly] of BarKeys) {
    const button = document.createElement('button');
    button.textContent = label;
    button.dataset.key = KeyNames[label] || label;
    button.setAttribute('aria-label', KeyNames[label] || label);
    // The press does not take the focus: the device's keyboard stays where it was.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => queueKeys([[code, key, mods]]));
    if (graphOnly) { button.hidden = true; graphKeys.push(button); }
    keybar.appendChild(button);
  }
  const keyboardButton = document.createElement('button');
  keyboardButton.textContent = '\u2328';
  keyboardButton.dataset.key = 'Keyboard';
  keyboardButton.setAttribute('aria-label', 'Klavesnice / Keyboard');
  keyboardButton.addEventListener('click', () => typeIn.focus());
  keybar.appendChild(keyboardButton);
  // The box on the page shows or hides the bar, whatever the screen; kept for later visits.
  const touchKeys = document.getElementById('touch-keys');
  let touchStored = null;
  try { touchStored = localStorage.getItem('vektaris-touch-keys'); } catch (e) {}
  function showKeybar(on) {
    document.body.classList.toggle('touch', on);
    keybar.hidden = !on;
    touchKeys.checked = on;
  }
  showKeybar(touchAsked !== null || touchStored === null ? touchScreen : touchStored === '1');
  touchKeys.addEventListener('change', () => {
    showKeybar(touchKeys.checked);
    try { localStorage.setItem('vektaris-touch-keys', touchKeys.checked ? '1' : '0'); } catch (e) {}
    screen.focus();
  });
  function showBarFor(graphics) {
    for (const button of graphKeys) button.hidden = !graphics;
  }

  // The device's keyboard types into the hidden input; its characters go to the program one
  // by one, as typed keys, and the input itself stays empty.
  typeIn.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if (event.inputType === 'deleteContentBackward') queueKeys([['Backspace', 'Backspace', 0]]);
    else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      queueKeys([['Enter', 'Enter', 0]]);
    } else if (event.data) queueKeys(typedKeys(event.data));
  });

  // A tap on a field of the form makes it current, by the Tabs the keyboard would press,
  // and brings up the device's keyboard; a swipe on the graph turns it as the arrows do.
  let touchStart = null;
  function screenCell(clientX, clientY) {
    const box = screen.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return null;
    const column = Math.floor((clientX - box.left) / box.width * 80) + 1;
    const row = Math.floor((clientY - box.top) / box.height * 25) + 1;
    return column >= 1 && column <= 80 && row >= 1 && row <= 25 ? [column, row] : null;
  }
  // The fields' cells on the screen (the form window starts at column 5, row 5): label
  // column, text column, row, length.
  const FieldCells = [[3, 3, 4, 65], [5, 10, 6, 16], [35, 40, 6, 16], [5, 10, 8, 16],
                      [35, 40, 8, 16], [3, 4, 11, 6], [15, 16, 11, 6], [3, 4, 14, 8],
                      [15, 16, 14, 8], [27, 28, 14, 8]];
  function fieldAt(column, row) {
    for (let i = 0; i < FieldCells.length; i++) {
      const [label, text, textRow, length] = FieldCells[i];
      const labelRow = i === 0 ? 3 : textRow;
      const onText = row === textRow + 4 && column >= text + 4 && column < text + 4 + length;
      const onLabel = row === labelRow + 4 && column >= label + 4 && column < text + 4;
      if (onText || onLabel) return i;
    }
    return -1;
  }
  function tapped(clientX, clientY) {
    const form = formState();
    const cell = screenCell(clientX, clientY);
    if (!form || form.graphics || !cell || !onForm()) return;
    const field = fieldAt(cell[0], cell[1]);
    if (field < 0) return;
    const tabs = (field - form.current + 10) % 10;
    queueKeys(Array.from({ length: tabs }, () => Tab));
    typeIn.focus();
  }
  const SwipePx = 30;
  screen.addEventListener('touchstart', (event) => {
    if (event.touches.length !== 1) { touchStart = null; return; }
    touchStart = { x: event.touches[0].clientX, y: event.touches[0].clientY };
  }, { passive: true });
  screen.addEventListener('touchend', (event) => {
    if (!touchStart || event.changedTouches.length !== 1) return;
    const dx = event.changedTouches[0].clientX - touchStart.x;
    const dy = event.changedTouches[0].clientY - touchStart.y;
    const start = touchStart;
    touchStart = null;
    if (event.cancelable) event.preventDefault();
    const form = formState();
    if (!form) return;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SwipePx) {
      tapped(start.x, start.y);
    } else if (form.graphics) {
      const arrow = Math.abs(dx) > Math.abs(dy) ? (dx < 0 ? 'ArrowLeft' : 'ArrowRight')
                                                : (dy < 0 ? 'ArrowUp' : 'ArrowDown');
      stats.swipes = (stats.swipes || 0) + 1;
      queueKeys([[arrow, arrow, 0]]);
    }
  });

  function onKeyDown(event) {
    if (event.code === 'PrintScreen') {
      event.preventDefault();
      if (!event.repeat) screenshot();
      printScreenDown = true;
      return;
    }
    // Ctrl combinations stay the browser's (reload, tabs, zoom, copy), and so do the function
    // keys the program never reads, F4 to F12 (F5 reloads, F11 is full screen, F12 the
    // developer tools): the program has no use for them.
    if (event.code === 'F6' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      toggleFocus();
      return;
    }
    if (running && event.ctrlKey && event.shiftKey && !event.altKey && event.code === 'KeyL') {
      event.preventDefault();
      copyLink();
      return;
    }
    if (running && event.ctrlKey && !event.shiftKey && !event.altKey && event.code === 'KeyV' &&
        !ownField(event.target) &&
        navigator.clipboard && navigator.clipboard.readText) {
      event.preventDefault();
      pasteClipboard();
      return;
    }
    if (!running || (event.ctrlKey && !event.altKey) || event.metaKey) return;
    if (/^F([4-9]|1[0-2])$/.test(event.code)) return;
    // The page's own controls keep their keys while they have the focus.
    if (event.target instanceof Element && event.target !== typeIn &&
        event.target.closest('input, select, button')) return;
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
      showMessage('Tisk nelze prevest na obrazek. / The print could not be made a picture.');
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

  let messageTimer = null;
  function showMessage(text, ms = 4000) {
    message.textContent = text;
    clearTimeout(messageTimer);
    messageTimer = setTimeout(() => { message.textContent = ''; }, ms);
    // Said once the program has its turn back: a message may come from inside it.
    if (running) setTimeout(announce, 0);
  }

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
    running = true;
    queueKeys(fragmentKeys(location.hash));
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
    if (!running) return;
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
      showMessage('Soubor ' + name + ' nelze smazat z uloziste prohlizece. / ' + name +
                  ' could not be deleted from the browser\'s storage.');
    } else {
      showMessage('Smazano: ' + name + ' / Deleted: ' + name);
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
    if (!running) {
      showMessage('Soubor ' + name + ' nelze nahrat: program se jeste nacita. / ' + name +
                  ' was not imported: the program is still loading; try again in a moment.');
      return;
    }
    const problem = importProblem(name, file.size);
    if (problem) {
      showMessage('Soubor ' + name + ' nelze nahrat: ' + problem + '.');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // Checked again, as the folder may have changed while the file was read.
    const late = importProblem(name, bytes.length);
    if (late) {
      showMessage('Soubor ' + name + ' nelze nahrat: ' + late + '.');
      return;
    }
    const path = storeFolder + '/' + name;
    FS.writeFile(path, bytes);
    if (!db) {
      showMessage('Nahrano jen do teto stranky: ' + name + ' / Imported for this visit only: ' + name);
    } else if (await storeFiles()) {
      showMessage('Nahrano: ' + name + ' / Imported: ' + name);
    } else {
      try { FS.unlink(path); } catch (e) {}
      refreshFileList();
      showMessage('Soubor ' + name + ' nelze ulozit: uloziste prohlizece je plne. / ' + name +
                  ' was not stored: the browser\'s storage is full.');
    }
  });

  // ---- The page's own controls ----

  document.getElementById('fullscreen').addEventListener('click', () => {
    const monitor = document.getElementById('monitor');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (monitor.requestFullscreen) monitor.requestFullscreen();
    screen.focus();
  });
  document.getElementById('shot').addEventListener('click', () => { screenshot(); screen.focus(); });
  document.getElementById('copy-link').addEventListener('click', () => { copyLink(); screen.focus(); });
  document.getElementById('import-button').addEventListener('click', () => {
    document.getElementById('import').click();
  });
  // The ring shows whenever the picture has the focus, however it got it: the page gives
  // it back after each of its controls.
  screen.addEventListener('focus', () => screen.classList.add('focused'));
  screen.addEventListener('blur', () => screen.classList.remove('focused'));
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

  // ---- Loading, and what can keep the program from starting ----

  const loading = document.getElementById('loading');
  function cannotStart(czech, english) {
    running = false;
    loading.textContent = '';
    const title = document.createElement('strong');
    title.textContent = 'Vektaris nelze spustit / Vektaris cannot start';
    const cs = document.createElement('p');
    cs.textContent = czech;
    const en = document.createElement('p');
    en.textContent = english;
    en.lang = 'en';
    loading.append(title, cs, en);
    loading.classList.add('failed');
    loading.hidden = false;
    stats.failed = english;
  }
  const Failures = {
    file: ['Stranka je otevrena primo ze souboru (file://) a prohlizec ji nedovoli nacist program. ' +
           'Spustte scripts/serve-web.sh a otevrete http://localhost:8000/, nebo dejte slozku ' +
           'build-web/ na webovy server.',
           'The page was opened as a file (file://), and the browser does not let it load the ' +
           'program. Run scripts/serve-web.sh and open http://localhost:8000/, or put the folder ' +
           'build-web/ on a web server.'],
    webassembly: ['Tento prohlizec neumi WebAssembly, nebo je v nem vypnute; bez nej Vektaris ' +
                  'nebezi. Zapnete WebAssembly v nastaveni prohlizece nebo pouzijte novejsi prohlizec.',
                  'This browser has no WebAssembly, or it is turned off, and Vektaris needs it. ' +
                  'Turn WebAssembly on in the browser\'s settings, or use a current browser.'],
    missing: (what) => [`Na serveru chybi soubor programu ${what}. Stranka je na serveru neuplna: ` +
                        'nahrajte tam vsechny soubory ze slozky build-web/.',
                        `The program's file ${what} is missing on the server. The site is ` +
                        'incomplete there: upload every file of the folder build-web/.'],
    corrupt: ['Soubor programu vektaris.wasm je poskozeny (neni to WebAssembly). Nahrajte na ' +
              'server znovu soubory ze slozky build-web/ a obnovte stranku.',
              'The program\'s file vektaris.wasm is damaged (it is no WebAssembly). Upload the ' +
              'files of the folder build-web/ to the server again and reload the page.'],
    internal: (what) => [`Program se zastavil na vnitrni chybe (${what}). Obnovte stranku; ` +
                         'ulozene soubory zustavaji.',
                         `The program stopped on an internal error (${what}). Reload the page; ` +
                         'the stored files are kept.'],
  };
  let failedToLoad = false;
  function fail(failure) {
    failedToLoad = true;
    cannotStart(...failure);
  }

  // The program's code, fetched and checked here so that each way it can fail is told apart.
  // The type the server gives it does not matter: compiling from the bytes needs none.
  function instantiateWasm(imports, done) {
    (async () => {
      let response;
      try {
        response = await fetch(new URL(ofBuild('vektaris.wasm'), document.baseURI),
                               { credentials: 'same-origin' });
      } catch (e) {
        return fail(Failures.missing('vektaris.wasm'));
      }
      if (!response.ok) return fail(Failures.missing(`vektaris.wasm (HTTP ${response.status})`));
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.length < 8 || bytes[0] !== 0 || bytes[1] !== 0x61 || bytes[2] !== 0x73 || bytes[3] !== 0x6d) {
        return fail(Failures.corrupt);
      }
      let result;
      try {
        result = await WebAssembly.instantiate(bytes, imports);
      } catch (e) {
        return fail(e instanceof WebAssembly.CompileError || e instanceof WebAssembly.LinkError
            ? Failures.corrupt : Failures.internal(String(e.message || e)));
      }
      done(result.instance, result.module);
    })();
    return {};
  }

  window.Module = {
    page: { adapter: params.get('adapter') === 'herc' ? 'herc' : 'ega', showFrame, waitForKey,
            nextRefresh, message: showMessage, showScaled, screenSize,
            leftGraphics: () => { downloads.textContent = ''; },
            frameDrawn: (ms) => stats.drawMs.push(ms), imageShown: () => { stats.images++; },
            printFile, browserPrinting, downloadScreen, storeFiles, openFileStore, programEnded },
    instantiateWasm,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // The program stopped on an internal error, or could not be started.
    onAbort: (what) => {
      if (!failedToLoad) cannotStart(...Failures.internal(String(what).split('.')[0]));
    },
  };

  if (location.protocol === 'file:') {
    fail(Failures.file);
  } else if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail(Failures.webassembly);
  } else {
    const script = document.createElement('script');
    script.src = ofBuild('vektaris.js');
    script.async = true;
    script.onerror = () => fail(Failures.missing('vektaris.js'));
    document.body.appendChild(script);
    // Offline after the first visit, where the browser allows a service worker.
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  }
})();
