// SPDX-License-Identifier: MIT
// The web page in a real browser: Debian's chromium driven by puppeteer-core. The same
// keys are typed into the page and given to vektaris-headless, and what the page shows is
// compared with what the headless driver writes. The harness is harness.js; the tests are
// in one file a subject, run here one after another in one run, each with its own browser.
//
//   node web_test.js SITE_DIR NATIVE_BUILD_DIR
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { pageErrors } = require('./harness');

require('./page_test');
require('./files_test');
require('./print_test');
require('./keys_test');
require('./pacing_test');
require('./sharp_test');
require('./offline_test');
require('./share_test');
require('./touch_test');
require('./browser_print_test');
require('./speed_test');

// Last, so that it covers the pages of every test before it.
test('the page logged no error', () => {
  assert.deepEqual(pageErrors, []);
});
