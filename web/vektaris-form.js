// SPDX-License-Identifier: MIT
// What the page reads of the program's form: the link that shares a surface, and what a
// screen reader says of the field or the screen on view.
'use strict';

(function (page) {
  const { screen, message, stats } = page;

  // ---- What the form holds ----

  // The link's names of the ten fields, in their Tab order.
  const LinkFields = ['f', 'x1', 'x2', 'y1', 'y2', 'nx', 'ny', 'vx', 'vy', 'vz'];
  // What a screen reader says for each field: the form's labels repeat X and Y.
  const FieldNames = ['Funkce z=f(x,y)', 'Od X1', 'Do X2', 'Od Y1', 'Do Y2',
                      'Pocet car ve smeru osy X', 'Pocet car ve smeru osy Y',
                      'Vektor pohledu X', 'Vektor pohledu Y', 'Vektor pohledu Z'];
  function formState() {
    if (!page.running) return null;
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
    for (const name of LinkFields) keys.push(...page.typedKeys(values.get(name) || ''), page.Tab);
    if (values.get('deg') === '1') keys.push(page.altKey('r'));
    if (values.get('zoom') === '1') keys.push(page.altKey('z'));
    if (values.get('draw') === '1') keys.push(page.altKey('g'));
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
      page.showMessage('Odkaz na plochu je ve schrance. / The link to the surface is on the clipboard.');
    } catch (e) {
      // Without the clipboard the link is shown, to be copied by hand.
      page.showMessage('Odkaz / Link: ' + link, 30000);
    }
  }
  // A new fragment typed into the address bar starts the page afresh with it: the form it
  // fills is a blank one, as at the start.
  window.addEventListener('hashchange', () => {
    if (location.hash !== '') location.reload();
  });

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
    page.showBarFor(form.graphics);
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

  Object.assign(page, { formState, fragmentKeys, copyLink, toggleFocus, announce, onForm });
})(window.vektarisPage);
