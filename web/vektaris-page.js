// SPDX-License-Identifier: MIT
// The page around the program, in a few scripts by subject that share window.vektarisPage,
// each in the order index.html loads them: this one, the picture in the canvas, the page's
// messages and its own controls; vektaris-keys.js, the keys and the program's waits;
// vektaris-form.js, what the form holds, links to a surface and what a screen reader says;
// vektaris-files.js, the browser's storage and the downloads; vektaris-start.js, last, the
// loading of the program, which finds the page's side of it as Module.page.
'use strict';

(function () {
  const page = {};
  window.vektarisPage = page;
  page.params = new URLSearchParams(location.search);
  const params = page.params;
  // The build's name, in the address of each of its files: a page never runs with the
  // program of another build, from a cache or not.
  const buildMeta = document.querySelector('meta[name="vektaris-build"]');
  const build = buildMeta ? buildMeta.content : 'dev';
  page.ofBuild = (file) => `${file}?v=${encodeURIComponent(build)}`;
  const screen = page.screen = document.getElementById('screen');
  const screenContext = screen.getContext('2d');
  const message = page.message = document.getElementById('message');
  // Whether the program runs: from when its files are ready until it ends or stops.
  page.running = false;

  // What tests and curious users can read: when the page started and showed its first
  // picture, how many pictures and page flips (images) it showed, and how long each new
  // image took to draw.
  const stats = page.stats = { started: performance.now(), firstFrame: null, drawMs: [], frames: 0,
                  images: 0, downloads: [], stores: [], printFile: null, printPage: null, screenshots: [], errors: [], waiting: false,
                  keysTaken: 0, wakeups: 0, exitCode: null };
  // The program's exports are called directly: ccall would hand back a promise while the
  // program is suspended in one of its waits.
  stats.screenText = () => (page.running ? UTF8ToString(Module._vektaris_screen_text()) : '');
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
      if (redraw && page.running) Module._vektaris_redraw();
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

  // The picture on view as the program drew it, unscaled: `read` gives its bytes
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

  let messageTimer = null;
  function showMessage(text, ms = 4000) {
    message.textContent = text;
    clearTimeout(messageTimer);
    messageTimer = setTimeout(() => { message.textContent = ''; }, ms);
    // Said once the program has its turn back: a message may come from inside it.
    if (page.running) setTimeout(page.announce, 0);
  }

  // ---- The page's own controls ----

  document.getElementById('fullscreen').addEventListener('click', () => {
    const monitor = document.getElementById('monitor');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (monitor.requestFullscreen) monitor.requestFullscreen();
    screen.focus();
  });
  document.getElementById('shot').addEventListener('click', () => { page.screenshot(); screen.focus(); });
  document.getElementById('copy-link').addEventListener('click', () => { page.copyLink(); screen.focus(); });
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
    page.running = false;
    document.getElementById('ended-text').textContent =
        exitCode === 0 ? 'Program skoncil.' : 'Program skoncil s chybou ' + exitCode + '.';
    document.getElementById('ended').hidden = false;
    stats.exitCode = exitCode;
  }

  Object.assign(page, { screenSize, showScaled, showFrame, showMessage, programEnded });
})();
