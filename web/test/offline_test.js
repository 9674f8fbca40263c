// SPDX-License-Identifier: MIT
// The site as it is served and installed: compressed by scripts/serve-web.sh, from a
// sub-path, offline after one visit, and installable.
'use strict';

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { site, scratch, launch, idle, screenText } = require('./harness');

// scripts/serve-web.sh's server for `folder`, on a free port: its address.
function serve(folder) {
  const server = spawn('python3', ['-u', path.join(__dirname, '../../scripts/lib/serve-web.py'), folder, '0'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      const match = /http:\/\/localhost:(\d+)\//.exec(String(data));
      if (match) resolve({ server, origin: `http://127.0.0.1:${match[1]}` });
    });
  });
}

// Opens `url` in a new page and waits for the form; the bytes that came over the network
// and the time to the form.
async function visit(browser, url, offline = false) {
  const page = await browser.newPage();
  const session = await page.target().createCDPSession();
  await session.send('Network.enable');
  if (offline) {
    await session.send('Network.emulateNetworkConditions',
                       { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
  let bytes = 0;
  const encodings = {};
  session.on('Network.responseReceived', (event) => {
    const name = new URL(event.response.url).pathname.split('/').pop();
    encodings[name] = event.response.headers['content-encoding'] || event.response.headers['Content-Encoding'] || '';
  });
  session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await page.goto(url);
  await page.waitForFunction(() => window.vektaris && window.vektaris.firstFrame !== null, { timeout: 20000 });
  const formMs = await page.evaluate(() => window.vektaris.firstFrame);
  await idle(page);
  assert.match(await screenText(page), /Funkce z=f\(x,y\)/);
  return { page, session, bytes, encodings, formMs };
}

test('served compressed from a sub-path, then offline, and installable', async () => {
  // The site under /sub/path/ of the server.
  const root = fs.mkdtempSync(path.join(scratch, 'host-'));
  fs.mkdirSync(path.join(root, 'sub'));
  fs.symlinkSync(site, path.join(root, 'sub', 'path'));
  const { server, origin } = await serve(root);
  const browser = await launch();
  try {
    const url = `${origin}/sub/path/`;
    const first = await visit(browser, url);
    console.log(`# first visit: ${first.bytes} bytes over the network, form in ${first.formMs.toFixed(0)} ms`);
    assert.equal(first.encodings['vektaris.wasm'], 'gzip');
    assert.equal(first.encodings['vektaris.js'], 'gzip');
    const plain = fs.statSync(path.join(site, 'vektaris.wasm')).size + fs.statSync(path.join(site, 'vektaris.js')).size;
    assert.ok(first.bytes < plain * 0.6, `${first.bytes} bytes sent for ${plain} bytes of program`);

    // Installable, as Chromium judges it.
    const { installabilityErrors } = await first.session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    // The service worker has cached the site.
    await first.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      if (!names.some((n) => n.startsWith('vektaris-'))) throw new Error('nothing cached');
    });
    await first.page.close();

    // The network off, and the server gone too.
    server.kill();
    const offline = await visit(browser, `${url}index.html?adapter=ega`, true);
    console.log(`# offline visit: form in ${offline.formMs.toFixed(0)} ms`);
  } finally {
    server.kill();
    await browser.close();
  }
});
