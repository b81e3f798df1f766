// The web edition on a phone: chromium with a touch screen only (no keyboard event at all),
// in portrait and in landscape. Every item of every menu is reached by a tap on it (the item
// tapped is the item opened), the reader is scrolled by swipe and by a tap on DOWN, and the
// greeting, Esc and the closing screen are answered with the on-screen keys.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Server, Reader, launch, root } from './harness.mjs';

let server, browser;
before(async () => {
  server = await Server.start();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

// The bundled issue's menus: each item's label, kind and (for an article) its title.
function issueMenus() {
  const toml = readFileSync(path.join(root, 'content/issue.toml'), 'utf8');
  return toml.split(/^\[\[menu\]\]$/m).slice(1).map((menu) => ({
    title: menu.match(/^title = "([^"]*)"/m)[1],
    items: menu.split(/^\[\[menu\.item\]\]$/m).slice(1).map((item) => {
      const label = item.match(/^label = "([^"]*)"/m)[1];
      const article = item.match(/^article = "([^"]*)"/m);
      const kind = article ? 'article' : /^art = /m.test(item) ? 'art' : 'picture';
      const title = article &&
        readFileSync(path.join(root, 'content', article[1]), 'utf8').match(/^Title: (.*)$/m)[1];
      return { label, kind, title };
    }),
  }));
}

// A page on a phone: touch only, and any keyboard event the page sees is counted.
async function phone(width, height) {
  const r = await Reader.open(browser, 'about:blank', { width, height, hasTouch: true, isMobile: true });
  await r.page.evaluateOnNewDocument(() => {
    window.__keys = 0;
    window.addEventListener('keydown', (e) => { if (e.isTrusted) ++window.__keys; }, true);
  });
  await r.page.goto(server.url);
  return r;
}

const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
// The menu is open, its box drawn whole.
const menuShown = async (r, menu) => ((await r.mirror())[0] || '').startsWith(`${menu.title} menu`) &&
  (await Promise.all(menu.items.map((i) => r.cellOf(i.label)))).every(Boolean);
const selected = async (r) => ((await r.mirror())[0] || '').replace(/^.* menu, selected: /, '');
const position = async (r) => {
  const m = (await r.mirror()).at(-1).match(/^lines (\d+) to (\d+) of (\d+)\.$/);
  return m ? Number(m[2]) : NaN;
};

// A vertical swipe on the monitor from its middle, `rows` text rows long and a half (up:
// positive).
async function swipe(r, rows) {
  const b = await r.box(), x = b.x + b.width / 2, y = b.y + b.height / 2;
  const row = (b.height / 25) * (1 + 0.5 / Math.abs(rows));
  await r.page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 8; ++i) await r.page.touchscreen.touchMove(x, y - (rows * row * i) / 8);
  await r.page.touchscreen.touchEnd();
}

for (const [orientation, width, height] of [['portrait', 390, 844], ['landscape', 844, 390]]) {
  test(`a phone in ${orientation} reads the whole magazine by touch`, async () => {
    const r = await phone(width, height);
    try {
      await r.shows('Are you ready to chill?');

      // The keys: shown on a touch screen, each a 44x44 target at least, none over the
      // monitor; below it in portrait, at its sides in landscape.
      const box = await r.box();
      const keys = await r.page.$$eval('.pad button', (bs) => bs.map((b) => {
        const x = b.getBoundingClientRect();
        return { key: b.dataset.key, x: x.x, y: x.y, width: x.width, height: x.height };
      }));
      assert.ok(keys.length >= 12, `${keys.length} keys`);
      for (const k of ['y', 'n', 'Escape', 'Enter', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
        'PageUp', 'PageDown', 'Home', 'End']) assert.ok(keys.some((b) => b.key === k), `the ${k} key`);
      for (const k of keys) {
        assert.ok(k.width >= 44 && k.height >= 44, `${k.key} is ${k.width}x${k.height}`);
        assert.ok(!overlaps(k, box), `${k.key} covers the monitor`);
        assert.ok(k.x >= 0 && k.y >= 0 && k.x + k.width <= width && k.y + k.height <= height, `${k.key} off the screen`);
        if (orientation === 'portrait') assert.ok(k.y >= box.y + box.height, `${k.key} below the monitor`);
        else assert.ok(k.x + k.width <= box.x || k.x >= box.x + box.width, `${k.key} beside the monitor`);
      }
      if (orientation === 'portrait') assert.ok(Math.abs(box.width - width) < 1, 'the monitor is full width');
      // Kept for a look (DH_SHOTS names the folder).
      await r.page.screenshot({ path: path.join(process.env.DH_SHOTS || tmpdir(), `dh-phone-${orientation}.png`) });

      // Taps on the monitor at the greeting do nothing; the on-screen Y answers it.
      await r.tapCell(40, 12);
      await r.tapKey('y');
      await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
      await r.tapCell(40, 12);  // a tap ends a picture
      await r.shows('About the Magazine');

      // Every item of every menu, by a tap on its label: the item tapped is the item opened.
      const menus = issueMenus();
      for (const [m, menu] of menus.entries()) {
        const title = await r.cellOf(menu.title);
        if (m > 0) await r.tapCell(title.col + 1, title.row, title.rows);
        await r.until(`the ${menu.title} menu`, () => menuShown(r, menu));
        for (const item of menu.items) {
          const at = await r.cellOf(item.label);
          assert.ok(at, `${item.label} on the screen`);
          await r.tapCell(at.col + 1, at.row, at.rows);
          if (item.kind === 'article') {
            await r.until(`the article ${item.title}`, async () => (await r.mirror())[0] === item.title);
            await r.tapKey('Escape');
          } else if (item.kind === 'art') {
            await r.until(`the art ad ${item.label}`, async () => (await r.mirror())[0] === `Art ad: ${item.label}`);
            await r.shows('PRESS A KEY');
            // The prompt samples the button between its colour steps, as on a PC: a key
            // answers it at once.
            await r.tapKey('Enter');
          } else {
            await r.until(`the picture ${item.label}`, async () => (await r.mirror())[0] === `Picture: ${item.label}${/[.!?]$/.test(item.label) ? '' : '.'}`);
            assert.notEqual((await r.canvasSize())[0], 720);
            await r.tapCell(40, 12);
          }
          await r.until(`back in ${menu.title}`, async () => (await r.canvasSize())[0] === 720 && menuShown(r, menu));
          assert.equal(await selected(r), item.label, 'the item tapped is the item selected');
        }
      }

      // The long article: a swipe up reads on, a swipe down goes back, a tap on DOWN moves
      // exactly one line. A rotation mid-article keeps the place.
      const features = await r.cellOf(menus[1].title);
      await r.tapCell(features.col + 1, features.row, features.rows);
      await r.until('the Features menu', () => menuShown(r, menus[1]));
      const long = await r.cellOf(menus[1].items[0].label);
      await r.tapCell(long.col + 1, long.row, long.rows);
      await r.until('the article', async () => (await r.mirror())[0] === menus[1].items[0].title);
      assert.equal(await position(r), 18);
      await swipe(r, 6);
      await r.until('the swipe to read on', async () => (await position(r)) === 24);
      await swipe(r, -2);
      await r.until('the swipe to go back', async () => (await position(r)) === 22);
      for (let taps = 1; taps <= 3; ++taps) {
        await r.tapCell(44, 22);
        await r.until(`tap ${taps} on DOWN`, async () => (await position(r)) === 22 + taps);
        // The screen settles: one tap is one line, never more.
        await r.until('the page idle', () => r.page.evaluate(() => window.duskharbor.queued() === 0));
        await new Promise((res) => setTimeout(res, 100));
        assert.equal(await position(r), 22 + taps, 'one tap, one line');
      }
      await r.page.setViewport({ width: height, height: width, hasTouch: true, isMobile: true });
      await r.until('the rotated monitor', async () => Math.abs((await r.box()).width - (await r.box()).height * 4 / 3) < 1);
      assert.equal(await position(r), 25);
      await r.page.setViewport({ width, height, hasTouch: true, isMobile: true });
      await r.tapKey('End');
      await r.until('the end', async () => /^lines \d+ to (\d+) of \1\.$/.test((await r.mirror()).at(-1)));
      await r.tapKey('Escape');
      await r.until('the menu', () => menuShown(r, menus[1]));

      // Esc by its key: the exit picture, the closing screen, whose question a key answers,
      // and the farewell.
      await r.tapKey('Escape');
      await r.until('the exit picture', async () => (await r.canvasSize())[0] === 320);
      await r.tapCell(40, 12);
      await r.shows('Press a key to quit!');
      await r.tapKey('Enter');
      await r.shows('Thanks for creaming!');
      assert.equal(await r.page.evaluate(() => window.__keys), 0, 'no keyboard event');
      assert.deepEqual(r.errors, []);
    } finally {
      await r.page.close();
    }
  });
}
