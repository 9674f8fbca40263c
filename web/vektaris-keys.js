// SPDX-License-Identifier: MIT
// The page's keys: the keyboard's, the keys the page types for the user (links, pastes, the
// touch screen's bar, taps and swipes), and the waits the program hands to the browser.
'use strict';

(function (page) {
  const { params, screen, stats } = page;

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
    else if (forKey) soon(() => { if (waitingForKey) { page.announce(); stats.waiting = true; } });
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
    const taken = page.running && callWithStrings(Module._vektaris_key, code, key, mods);
    if (taken && wake) wake();
    return taken;
  }
  // Hands the program the next key that it takes; a key it does not take (a character the
  // screen lacks) is passed over, as it would be typed.
  function feedQueued() {
    if (!page.running || !wake || !waitingForKey) return;
    while (queued.length) {
      const [code, key, mods] = queued.shift();
      if (sendKey(code, key, mods)) return;
    }
    stats.waiting = true;
    page.announce();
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

  // ---- Paste ----

  // The first line of the clipboard, typed into the current field. The graph screen reads
  // keys as commands, so a paste there does nothing.
  function pasteText(text) {
    const form = page.formState();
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
      page.showMessage('Prohlizec nedal stranke schranku. / The browser did not give the page the clipboard.');
    }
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
    const form = page.formState();
    const cell = screenCell(clientX, clientY);
    if (!form || form.graphics || !cell || !page.onForm()) return;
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
    const form = page.formState();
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
      if (!event.repeat) page.screenshot();
      printScreenDown = true;
      return;
    }
    // Ctrl combinations stay the browser's (reload, tabs, zoom, copy), and so do the function
    // keys the program never reads, F4 to F12 (F5 reloads, F11 is full screen, F12 the
    // developer tools): the program has no use for them.
    if (event.code === 'F6' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      page.toggleFocus();
      return;
    }
    if (page.running && event.ctrlKey && event.shiftKey && !event.altKey && event.code === 'KeyL') {
      event.preventDefault();
      page.copyLink();
      return;
    }
    if (page.running && event.ctrlKey && !event.shiftKey && !event.altKey && event.code === 'KeyV' &&
        !ownField(event.target) &&
        navigator.clipboard && navigator.clipboard.readText) {
      event.preventDefault();
      pasteClipboard();
      return;
    }
    if (!page.running || (event.ctrlKey && !event.altKey) || event.metaKey) return;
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
    if (!printScreenDown) page.screenshot();
    printScreenDown = false;
  });

  Object.assign(page, { waitForKey, nextRefresh, queueKeys, typedKeys, Tab, altKey, showBarFor });
})(window.vektarisPage);
