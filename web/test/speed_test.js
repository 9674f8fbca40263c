// SPDX-License-Identifier: MIT
// How fast the page is where people feel it, beside the native program in the same run:
// Alt+G to the first image of a 61 x 61 sin(x)*cos(y), and a turn of its wire mesh, each
// a redraw. The page's own figures are the program's (from taking the key to the drawn
// image, window.vektaris.drawMs); the native ones come from the native build's app bench,
// which times the same keys on the same form. The two take turns, round after round, so
// that a machine busier at one moment than another weighs on both. The figures are
// printed, not judged: the machine running the tests may be busy.
'use strict';

const { test } = require('node:test');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { launch, open, nativeBuild, typeKey, runInPage, fillForm } = require('./harness');

const Form = ['sin(x)*cos(y)', '-3', '3', '-3', '3', '60', '60', '1', '2', '1'];

// The mean as well: the page's clock counts in steps of about 0.1 ms, and a redraw is but a
// few of them; the mean of many is finer than any one.
function summary(ms) {
  const sorted = ms.slice().sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[sorted.length >> 1], count: sorted.length,
           mean: sorted.reduce((sum, v) => sum + v, 0) / sorted.length };
}

function show(figure) {
  return `min ${figure.min.toFixed(2)} ms, median ${figure.median.toFixed(2)} ms, ` +
         `mean ${figure.mean.toFixed(3)} ms (${figure.count})`;
}

// The native figures in milliseconds, one a repetition, or null without the bench binary
// (a build without the benchmarks).
function nativeFigures(repetitions) {
  const binary = path.join(nativeBuild, 'bench', 'app_bench');
  if (!fs.existsSync(binary)) return null;
  const out = execFileSync(binary, ['--benchmark_filter=BM_TurnRedraw|BM_AltGToFirstImage/sin_cos',
                                    `--benchmark_repetitions=${repetitions}`, '--benchmark_min_time=0.05',
                                    '--benchmark_format=json'],
                           { stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 24 });
  const runs = JSON.parse(String(out)).benchmarks.filter((b) => b.run_type === 'iteration');
  const of = (name) => runs.filter((b) => b.run_name.startsWith(name))
    .map((b) => b.real_time * (b.time_unit === 'ms' ? 1 : b.time_unit === 'us' ? 1e-3 : 1e-6));
  return { altG: of('BM_AltGToFirstImage/sin_cos'), turn: of('BM_TurnRedraw') };
}

const mean = (values) => values.reduce((sum, v) => sum + v, 0) / values.length;

// From each key (not a modifier) to the program's next wait for a key, in the page's
// milliseconds: window.vektaris.askMs, the time the native figures take too. The first image
// of Alt+G is drawn without a page flip, so drawMs has nothing for it; it is in the canvas
// when the program asks for the next key. And to the page's notice that the program waits
// (window.vektaris.answerMs): that notice is a task of its own, which the browser runs only
// after its next frame, the moment the image goes on view.
function timeAnswers() {
  const stats = window.vektaris, program = window.Module.page, waitForKey = program.waitForKey;
  let waiting = stats.waiting, keyAt = null, askedAt = null;
  stats.askMs = [];
  stats.answerMs = [];
  window.addEventListener('keydown', (e) => {
    if (keyAt === null && !['Alt', 'Shift', 'Control'].includes(e.key)) {
      keyAt = askedAt = performance.now();
    }
  }, true);
  program.waitForKey = function (timeoutMs, forKey) {
    if (forKey && askedAt !== null) {
      stats.askMs.push(performance.now() - askedAt);
      askedAt = null;
    }
    return waitForKey.call(this, timeoutMs, forKey);
  };
  Object.defineProperty(stats, 'waiting', {
    configurable: true, enumerable: true, get: () => waiting,
    set: (value) => {
      waiting = value;
      if (value && keyAt !== null) {
        stats.answerMs.push(performance.now() - keyAt);
        keyAt = null;
      }
    },
  });
}

const Rounds = 3;

test('Alt+G to the first image and a wire-mesh redraw on the page, beside the native program (measured)', async () => {
  const browser = await launch();
  try {
    const page = await open(browser);
    await page.evaluate(timeAnswers);
    await runInPage(page, fillForm(Form));
    const altG = [], altGOnView = [], turns = [], answers = [], nativeAltG = [];
    const turnRounds = [];  // [the page's mean turn, the native one]
    let nativeMissing = false;
    for (let round = 0; round < Rounds; round++) {
      // Alt+G from the form, again and again: a key under the first image, then Esc back to
      // the form.
      for (let i = 0; i < 3; i++) {
        await page.evaluate(() => { window.vektaris.askMs = []; window.vektaris.answerMs = []; });
        await typeKey(page, 'Alt+G');
        const [ask, answer] = await page.evaluate(() => [window.vektaris.askMs[0], window.vektaris.answerMs[0]]);
        altG.push(ask);
        altGOnView.push(answer);
        await typeKey(page, 'Space');
        await typeKey(page, 'Esc');
      }
      // The page's clock is coarse: many turns, each timed, as the redraw (drawMs: from
      // taking the key to the drawn image) and as the whole answer to the key (the image on
      // view).
      await typeKey(page, 'Alt+G');
      await typeKey(page, 'Space');
      await page.evaluate(() => { window.vektaris.drawMs = []; window.vektaris.answerMs = []; });
      for (let i = 0; i < 100; i++) await typeKey(page, 'Left');
      const turn = await page.evaluate(() => window.vektaris.drawMs.slice());
      turns.push(...turn);
      answers.push(...await page.evaluate(() => window.vektaris.answerMs.slice()));
      await typeKey(page, 'Esc');
      await typeKey(page, 'Esc');

      const native = nativeFigures(3);
      if (!native) {
        nativeMissing = true;
        continue;
      }
      nativeAltG.push(...native.altG);
      turnRounds.push([mean(turn), mean(native.turn)]);
    }

    const pageAltG = summary(altG);
    console.log(`# page: Alt+G to the first image of a 61 x 61 sin(x)*cos(y): ${show(pageAltG)}, ` +
                `the first after the page loaded ${altG[0].toFixed(2)} ms; the key to the browser's ` +
                `next frame: ${show(summary(altGOnView))}`);
    console.log(`# page: a turn of its wire mesh, the redraw: ${show(summary(turns))}; ` +
                `the key to the image on view: ${show(summary(answers))}`);
    if (nativeMissing) {
      console.log(`# no native figures: ${nativeBuild} has no bench/app_bench`);
      return;
    }
    const native = summary(nativeAltG);
    console.log(`# native: Alt+G to the first image: ${show(native)}`);
    // A round's turns by their means: the page's clock is too coarse for the median of one.
    const ratios = summary(turnRounds.map(([onPage, natively]) => onPage / natively));
    console.log(`# a turn, round by round, page / native (mean ms): ` +
                turnRounds.map(([onPage, natively]) => `${onPage.toFixed(3)} / ${natively.toFixed(3)}`).join(', '));
    console.log(`# page over native: Alt+G ${(pageAltG.median / native.median).toFixed(2)} (medians), ` +
                `a turn min ${ratios.min.toFixed(2)}, median ${ratios.median.toFixed(2)} over ${Rounds} rounds`);
  } finally {
    await browser.close();
  }
});
