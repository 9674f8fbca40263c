// SPDX-License-Identifier: MIT
// The program's loading, last of the page's scripts: its code fetched and checked, each way
// it can fail told apart, and the page's side of it handed over as Module.page.
'use strict';

(function (page) {
  const { params, stats } = page;

  // ---- Loading, and what can keep the program from starting ----

  const loading = document.getElementById('loading');
  function cannotStart(czech, english) {
    page.running = false;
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
        response = await fetch(new URL(page.ofBuild('vektaris.wasm'), document.baseURI),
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

  // What the program calls (platform/web).
  window.Module = {
    page: { adapter: params.get('adapter') === 'herc' ? 'herc' : 'ega', showFrame: page.showFrame,
            waitForKey: page.waitForKey, nextRefresh: page.nextRefresh, message: page.showMessage,
            showScaled: page.showScaled, screenSize: page.screenSize,
            leftGraphics: page.leftGraphics,
            frameDrawn: (ms) => stats.drawMs.push(ms), imageShown: () => { stats.images++; },
            printFile: page.printFile, browserPrinting: page.browserPrinting,
            downloadScreen: page.downloadScreen, storeFiles: page.storeFiles,
            openFileStore: page.openFileStore, programEnded: page.programEnded },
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
    script.src = page.ofBuild('vektaris.js');
    script.async = true;
    script.onerror = () => fail(Failures.missing('vektaris.js'));
    document.body.appendChild(script);
    // Offline after the first visit, where the browser allows a service worker.
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  }
})(window.vektarisPage);
