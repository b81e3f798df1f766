// The web edition for a mouse at the pace a reader sees, and for the ear: a click on the
// reader's DOWN moves one line and a held button about one a frame; the page's accessibility
// tree (as chromium gives it to screen readers) holds the screen's words only, in reading
// order, and each screen change is announced once, in order; Tab leaves the page. The
// pictures are fetched after the first screen, and a launch waits for one still on its way.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Server, Reader, launch } from './harness.mjs';

let server, browser;
before(async () => {
  server = await Server.start();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

const kDrawing = /[\u2500-\u25FF]/;  // box drawing, blocks, shades, geometric shapes

// Where the reader is in the article: the last line shown, from the mirror's position line.
async function position(r) {
  const m = (await r.mirror()).at(-1).match(/^lines (\d+) to (\d+) of (\d+)\.$/);
  return m ? Number(m[2]) : NaN;
}

async function toTheLongArticle(r) {
  await r.shows('Are you ready to chill?');
  await r.key('y');
  await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
  await r.key('Space');
  await r.shows('About the Magazine');
  await r.key('ArrowRight');
  await r.shows("This Month's Specials");
  await r.key('Enter');
  await r.until('the article', async () => (await position(r)) === 18);
}

test('a click on DOWN moves one line, a held button about one line a frame', async () => {
  const r = await Reader.open(browser, server.url);
  try {
    await toTheLongArticle(r);
    const settled = async () => {
      await r.until('the page idle', () => r.page.evaluate(() => window.duskharbor.queued() === 0));
      await r.page.evaluate(() => new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res))));
    };
    for (let clicks = 1; clicks <= 5; ++clicks) {
      await r.clickCell(44, 22);
      await r.until(`click ${clicks}`, async () => (await position(r)) === 18 + clicks);
      await settled();
      assert.equal(await position(r), 18 + clicks, 'one click, one line');
    }

    // Held for a while: the lines follow the frames the page showed meanwhile.
    const b = await r.box();
    await r.page.mouse.move(b.x + 43.5 * b.width / 80, b.y + 21.5 * b.height / 25);
    await r.page.evaluate(() => {
      window.__frames = 0;
      const count = () => { ++window.__frames; if (window.__counting) requestAnimationFrame(count); };
      window.__counting = true;
      requestAnimationFrame(count);
    });
    const before = await position(r);
    await r.page.mouse.down();
    await r.until('a few lines', async () => (await position(r)) >= before + 10);
    await r.page.mouse.up();
    const frames = await r.page.evaluate(() => { window.__counting = false; return window.__frames; });
    await settled();
    const lines = (await position(r)) - before;
    assert.ok(lines >= 10 && lines <= frames + 2, `${lines} lines in ${frames} frames`);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
  }
});

// Every name and value of the page's accessibility tree, in tree order.
async function treeText(r) {
  const snap = await r.page.accessibility.snapshot({ interestingOnly: false });
  const out = [];
  (function walk(n) {
    if (n.name) out.push(n.name);
    if (typeof n.value === 'string' && n.value) out.push(n.value);
    for (const c of n.children || []) walk(c);
  })(snap);
  return out;
}

// `words` appear in `list` in this order (each an exact entry, or a /regex/).
function inOrder(list, words, what) {
  let at = 0;
  for (const w of words) {
    const i = list.findIndex((x, k) => k >= at && (w instanceof RegExp ? w.test(x) : x === w));
    assert.ok(i >= 0, `${what}: "${w}" after entry ${at} of:\n${list.join('\n')}`);
    at = i + 1;
  }
}

test('the accessibility tree holds words in reading order, and every screen change is said once', async () => {
  const r = await Reader.open(browser, server.url);
  try {
    const place = async (what, words) => {
      const text = await treeText(r);
      for (const t of text) assert.doesNotMatch(t, kDrawing, `${what}: a drawing character in "${t}"`);
      // A screen reader reads a text of blanks as "blank", a line with nothing on the screen.
      assert.deepEqual(text.filter((t) => !t.trim()), [], `${what}: a text of blanks`);
      inOrder(text, words, what);
    };
    assert.equal(await r.page.$eval('#announce', (e) => e.getAttribute('aria-live')), 'polite');

    await r.shows('Are you ready to chill?');
    await place('the greeting', [/DUSKHARBOR Magazine/, 'Are you ready to chill?', /Y Yes, lemme at the magazine!/, /N No/]);
    await r.key('y');
    await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
    await place('the intro picture', ['The opening picture.']);
    await r.key('Space');
    await r.shows('About the Magazine');
    await place('the main menu', ['Information menu, selected: About the Magazine', 'About the Magazine',
      'Beatings and Masturbations', 'Information Features Art Ads']);
    await r.key('ArrowDown');
    await r.until('the selection', async () => (await r.mirror())[0].endsWith('Beatings and Masturbations'));
    await r.key('ArrowRight');
    await r.key('Enter');
    await r.until('the article', async () => (await position(r)) === 18);
    const total = (await r.mirror()).at(-1).match(/of (\d+)/)[1];
    await place('an article', ["This Month's Specials", 'by The DUSKHARBOR Crew', /Issue #2 is here/,
      `lines 1 to 18 of ${total}.`]);
    await r.key('ArrowDown');
    await r.until('the scroll', async () => (await position(r)) === 19);
    await r.key('Escape');
    await r.until('the menu', async () => (await r.mirror())[0].startsWith('Features menu'));
    await r.key('ArrowDown');
    await r.until('the picture item', async () => (await r.mirror())[0].endsWith('BiG DUSK!'));
    await r.key('Enter');
    await r.until('the picture', async () => (await r.canvasSize())[0] === 640);
    await place('a picture', ['Picture: BiG DUSK!']);
    await r.key('Space');
    await r.until('the menu', async () => (await r.mirror())[0] === 'Features menu, selected: BiG DUSK!');
    await r.key('ArrowRight');
    await r.key('Enter');
    await r.shows('PRESS A KEY');
    await place('an art ad', ['Art ad: The Wreck [Halcyon/Lowtide]']);
    await r.key('Space');
    await r.until('the menu', async () => (await r.mirror())[0].startsWith('Art Ads menu'));
    await r.key('Escape');
    await r.until('the exit picture', async () => (await r.canvasSize())[0] === 320);
    await r.key('Space');
    await r.shows('Press a key to quit!');
    await place('the closing screen', [/Press a key to quit!/]);
    await r.key('Space');
    await r.shows('Thanks for creaming!');
    await place('the farewell', ['Thanks for creaming!']);

    // Said once each, politely, in the order the screens came.
    const said = await r.announcements();
    for (const s of said) assert.doesNotMatch(s, kDrawing, s);
    inOrder(said, [/Are you ready to chill\?/, 'The opening picture. Press a key or tap to go on.',
      'Information menu: About the Magazine', 'Beatings and Masturbations',
      "Features menu: This Month's Specials",
      `This Month's Specials, by The DUSKHARBOR Crew. lines 1 to 18 of ${total}.`,
      `Lines 2 to 19 of ${total}.`, "Features menu: This Month's Specials", 'BiG DUSK!',
      'Picture: BiG DUSK! Press a key or tap to go on.', 'Features menu: BiG DUSK!',
      'Art Ads menu: The Wreck [Halcyon/Lowtide]', 'Art ad: The Wreck [Halcyon/Lowtide]',
      'Art Ads menu: The Wreck [Halcyon/Lowtide]', 'The closing picture. Press a key or tap to go on.',
      /Press a key to quit!/, 'Thanks for creaming!'], 'the announcements');
    assert.equal(said.filter((s) => s === 'Beatings and Masturbations').length, 1, 'said once');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
  }
});

test('a reader with a mouse and no keyboard shows the keys and clicks them', async () => {
  const r = await Reader.open(browser, server.url);
  try {
    await r.shows('Are you ready to chill?');
    const visible = () => r.page.$eval('.pad button[data-key="y"]', (b) => b.getBoundingClientRect().width > 0);
    assert.equal(await visible(), false, 'hidden with a fine pointer');
    const before = await r.box();
    await r.page.click('#keys-toggle');
    await r.until('the keys', visible);
    assert.equal(await r.page.$eval('#keys-toggle', (b) => b.getAttribute('aria-pressed')), 'true');
    const monitor = await r.box();
    assert.ok(monitor.width <= before.width, 'the monitor makes room');
    await r.page.click('.pad button[data-key="y"]');
    await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
  }
});

test('Tab leaves the page, a Meta combination is the browser\'s, and the PC sees neither', async () => {
  const r = await Reader.open(browser, server.url);
  try {
    await r.shows('Are you ready to chill?');
    // Heard after the page's own handler: whether it kept the browser from acting on the key.
    await r.page.evaluate(() => {
      window.__kept = [];
      window.addEventListener('keydown', (e) => {
        if (e.key !== 'Shift' && e.key !== 'Meta') window.__kept.push(`${e.key} ${e.defaultPrevented}`);
      });
    });
    // [modifier held, key, whether the focus leaves the monitor]. A PC keyboard has no Meta
    // key: Cmd+Y typed as Y would answer the greeting, Cmd+Left as Left would move in the
    // magazine while the browser goes back.
    const keys = [[null, 'Tab', true], ['Shift', 'Tab', true], ['Meta', 'y', false], ['Meta', 'ArrowLeft', false]];
    for (const [modifier, key, leaves] of keys) {
      await r.page.focus('#screen');
      if (modifier) await r.page.keyboard.down(modifier);
      await r.page.keyboard.press(key);
      if (modifier) await r.page.keyboard.up(modifier);
      const focused = await r.page.evaluate(() => document.activeElement && document.activeElement.id);
      if (leaves) assert.notEqual(focused, 'screen', `${modifier}+${key}`);
      else assert.equal(focused, 'screen', `${modifier}+${key}`);
    }
    assert.deepEqual(await r.page.evaluate(() => window.__kept), keys.map(([, key]) => `${key} false`));
    await r.until('the Shift key taken', () => r.page.evaluate(() => window.duskharbor.queued() === 0));
    assert.equal((await r.screen()).find((row) => row.includes('Choice:'))?.trim(), 'Choice:', 'still the greeting');
    // The first answer the greeting gets is the N typed now, and the magazine ends; had the
    // PC seen the Y, the opening picture would show instead.
    await r.page.focus('#screen');
    await r.key('n');
    await r.until('the answer to the greeting', async () => (await r.status()).includes('read it again') ||
      (await r.mirror())[0] === 'The opening picture.');
    assert.match(await r.status(), /read it again/);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
  }
});

// Through the greeting and the intro picture, as every reader comes in.
async function greetAndIntro(r) {
  await r.shows('Are you ready to chill?');
  await r.key('y');
  await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
  await r.key('Space');
}
const hash = (r) => r.page.evaluate(() => location.hash);

test('a link opens its item after the greeting; a reload comes back to it; back leaves it', async () => {
  const r = await Reader.open(browser, server.url + '#2.2');
  try {
    await greetAndIntro(r);
    await r.until('the linked picture', async () => (await r.canvasSize())[0] === 640);
    assert.equal((await r.mirror())[0], 'Picture: BiG DUSK!');
    assert.equal(await hash(r), '#2.2');
    await r.key('Space');
    await r.until('the menu', async () => (await r.mirror())[0] === 'Features menu, selected: BiG DUSK!');
    await r.until('the address of the menu', async () => (await hash(r)) === '');

    // The address follows the item opened and the reader's line once the scroll rests; a
    // reload mid-article returns to that article and that line.
    await r.key('ArrowUp');
    await r.key('Enter');
    await r.until('the article', async () => (await r.mirror())[0] === "This Month's Specials");
    assert.equal(await hash(r), '#2.1');
    await r.key('PageDown', 2);
    await r.key('ArrowDown', 3);
    await r.until('the line in the address', async () => (await hash(r)) === '#2.1.55');
    await r.page.reload();
    await greetAndIntro(r);
    const position = async () => (await r.mirror()).at(-1);
    await r.until('the article again at its line', async () => (await position()) === 'lines 38 to 55 of 160.');
    assert.equal(await hash(r), '#2.1.55');
    // Where it lands is said once, not the steps on the way.
    const said = await r.announcements();
    assert.equal(said.at(-1), 'Lines 38 to 55 of 160.');
    assert.equal(said.filter((a) => a.startsWith('Lines')).length, 1, said.join(' | '));
    // Back at the top, the address names the article alone.
    await r.key('Home');
    await r.until('the address of the top', async () => (await hash(r)) === '#2.1');

    // Back leaves the article for the menu; the address names no item.
    await r.page.goBack();
    await r.until('the menu', async () => ((await r.mirror())[0] || '').startsWith('Features menu'));
    assert.equal(await hash(r), '');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
  }
});

test("a link's line past the article's end lands on its last line", async () => {
  const r = await Reader.open(browser, server.url + '#2.1.99999');
  try {
    await greetAndIntro(r);
    await r.until('the end of the article', async () => (await r.mirror()).at(-1) === 'lines 143 to 160 of 160.');
    await r.until('the address of the end', async () => (await hash(r)) === '#2.1.160');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
  }
});

test('a fragment that names no item is ignored and never reaches the document', async () => {
  for (const fragment of ['#99.99', '#2.9', '#0.1', '#<script>alert(1)</script>', `#${'7'.repeat(10000)}`, '#1.1.0', '#1.1.1.1', '#2.1.1234567', '#%32.%32']) {
    const r = await Reader.open(browser, server.url + fragment);
    try {
      await greetAndIntro(r);
      await r.until('the main menu', async () => (await r.mirror())[0] === 'Information menu, selected: About the Magazine');
      // Still the main menu a moment later: nothing was opened.
      await r.page.evaluate(() => new Promise((res) => setTimeout(res, 300)));
      assert.equal((await r.mirror())[0], 'Information menu, selected: About the Magazine', fragment.slice(0, 20));
      const body = await r.page.evaluate(() => document.documentElement.outerHTML);
      assert.ok(!body.includes('alert(1)') && !body.includes('7777777') && !body.includes('99.99'), fragment.slice(0, 20));
      assert.deepEqual(r.errors, []);
    } finally {
      await r.page.close();
    }
  }
});

test('the pictures come after the greeting; one still on its way is waited for, the page answering', async () => {
  const r = await Reader.open(browser, 'about:blank');
  try {
    let held = null;
    const asked = [];
    await r.page.setRequestInterception(true);
    r.page.on('request', (req) => {
      const name = new URL(req.url()).pathname.slice(1);
      if (/^DHB[3-9]\.DAT$/.test(name)) asked.push(name);
      if (name === 'DHB3.DAT') held = req; else req.continue();
    });
    // When the page asks for each file, and when the greeting is up.
    await r.page.evaluateOnNewDocument(() => {
      window.__asked = [];
      const fetch = window.fetch;
      window.fetch = function (url, ...rest) {
        window.__asked.push([String(url), !!window.__greeted]);
        return fetch.call(this, url, ...rest);
      };
      new MutationObserver((_, obs) => {
        if (document.getElementById('mirror')?.textContent.includes('Are you ready')) {
          window.__greeted = true;
          obs.disconnect();
        }
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await r.page.goto(server.url);
    await r.shows('Are you ready to chill?');
    await r.until('the pictures asked for', async () => held !== null && asked.length === 4);
    const early = (await r.page.evaluate(() => window.__asked)).filter(([url, greeted]) => /DHB[3-9]/.test(url) && !greeted);
    assert.deepEqual(early, [], 'pictures asked for before the greeting');

    // Y launches the intro picture, which has not arrived: the launch waits for it, the text
    // screen stays (no report of a missing file) and the page goes on answering.
    await r.key('y');
    await r.page.evaluate(() => new Promise((res) => setTimeout(res, 400)));
    assert.deepEqual(await r.canvasSize(), [720, 400]);
    assert.ok(!(await r.screen()).some((x) => /DHB3|not found|missing/i.test(x)), (await r.screen()).join('\n'));
    await held.continue();
    await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
    await r.key('Space');
    await r.until('the main menu', async () => (await r.mirror())[0] === 'Information menu, selected: About the Magazine');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
  }
});
