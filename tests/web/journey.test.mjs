// A reader's whole journey through the web edition in chromium, by keys and clicks, served by
// the serving guide's nginx block: the greeting, the intro picture as pixels, the menus, an
// article, an art ad, the exit picture, the closing screen and a new start; exact VGA colours
// and a glyph read back from the page, and the text mirror for screen readers.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Server, Reader, launch, kVga, builtSite, siteCopy } from './harness.mjs';

let server, browser;
before(async () => {
  server = await Server.start();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

// The glyph of `byte` in the font table the build generated.
function fontGlyph(byte) {
  const font = readFileSync(process.env.DH_FONT_CPP || path.join(builtSite, '../wasm/generated/vga_font.cpp'), 'utf8');
  const hex = byte.toString(16).toUpperCase().padStart(2, '0');
  const line = font.split('kVgaFont16')[1].split('\n').find((l) => l.endsWith(`// ${hex}`));
  return line.match(/0x[0-9A-F]{2}/g).map((h) => parseInt(h, 16));
}

test('nginx serves the site as the guide says', async () => {
  const wasm = await fetch(server.url + 'duskharbor.wasm', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(wasm.headers.get('content-type'), 'application/wasm');
  const html = await fetch(server.url);
  const csp = html.headers.get('content-security-policy');
  assert.match(csp, /default-src 'none'/);
  assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'/);
  assert.equal(html.headers.get('cache-control'), 'no-cache');
  const text = await html.text();
  assert.match(text, /<html lang="en">/);
  assert.match(text, /<title>DUSKHARBOR Magazine/);
  assert.doesNotMatch(text, /(src|href)="(https?:)?\/\//, 'nothing from another host');
});

test('the guide\'s block serves no dotfile, no link out of the site, no version, no gzip for PNG', async () => {
  const site = siteCopy((dir) => {
    writeFileSync(path.join(dir, '.htpasswd'), 'editor:secret\n');
    mkdirSync(path.join(dir, '.git'));
    writeFileSync(path.join(dir, '.git', 'config'), '[core]\n');
    // Names the block's other locations match: the dotfile rule must still come first.
    writeFileSync(path.join(dir, '.git', 'hook.js'), 'secret()\n');
    mkdirSync(path.join(dir, '.old'));
    writeFileSync(path.join(dir, '.old', 'DHB1.DAT'), 'secret\n');
    symlinkSync('/etc/hostname', path.join(dir, 'outside.txt'));
    symlinkSync(path.join(dir, 'page.css'), path.join(dir, 'inside.css'));
  });
  const own = await Server.start(site.dir);
  try {
    for (const name of ['.htpasswd', '.git/config', '.git/hook.js', '.old/DHB1.DAT', 'outside.txt', 'inside.css']) {
      const res = await fetch(own.url + name);
      assert.ok(res.status === 403 || res.status === 404, `${name}: ${res.status}`);
      assert.doesNotMatch(await res.text(), /secret|core|\d+\.\d+\.\d+/, name);
    }
    const gz = { headers: { 'Accept-Encoding': 'gzip' } };
    const html = await fetch(own.url, gz);
    assert.equal(html.headers.get('server'), 'nginx', 'no version');
    // fetch() undoes the compression; the header says what was sent.
    for (const [name, gzipped] of [['duskharbor.wasm', true], ['page.js', true], ['DHB1.DAT', true],
      ['DHB3.DAT', false], ['DHB5.DAT', false]]) {
      const res = await fetch(own.url + name, gz);
      assert.equal(res.status, 200, name);
      assert.equal(res.headers.get('content-encoding') === 'gzip', gzipped, `${name} compressed: ${gzipped}`);
      assert.match(res.headers.get('content-security-policy') || '', /default-src 'none'/, name);
    }
  } finally {
    own.stop();
    site.remove();
  }
});

test('a reader goes through the whole magazine in the page', async () => {
  const r = await Reader.open(browser, server.url);

  // The greeting; its 0xFE square is the font table's glyph in light grey on black, pixel for
  // pixel, the 9th column blank.
  await r.shows('Are you ready to chill?');
  assert.deepEqual(await r.canvasSize(), [720, 400]);
  const row = await r.rowOf('DUSKHARBOR Magazine');
  const bits = fontGlyph(0xFE);
  for (let line = 0; line < 16; ++line)
    for (let x = 0; x < 9; ++x) {
      const on = x < 8 && (bits[line] & (0x80 >> x));
      assert.equal(await r.canvasPixel(x, row * 16 + line), on ? kVga[7] : kVga[0], `line ${line} x ${x}`);
    }

  // Y: the intro picture in its graphics mode, its own palette, filling the 4:3 monitor.
  await r.key('y');
  await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
  assert.deepEqual(await r.canvasSize(), [320, 200]);
  const box = await r.box();
  assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, 'the monitor is 4:3');
  const picture = await r.screenshot();
  const seen = new Set();
  for (let y = Math.ceil(box.y); y < box.y + box.height - 1; y += 3)
    for (let x = Math.ceil(box.x); x < box.x + box.width - 1; x += 3) seen.add(picture.rgb(x, y));
  assert.ok(seen.size > 16, `the picture shows ${seen.size} colours`);

  // A key ends the picture; the main menu comes with its toolbar on row 25.
  await r.key('Space');
  await r.shows('About the Magazine');
  assert.deepEqual(await r.canvasSize(), [720, 400]);
  const toolbar = (await r.screen())[24];
  assert.ok(toolbar.includes('Information') && toolbar.includes('Art Ads'), toolbar);

  // Exact VGA colours from a real screenshot: every pixel of a cell is its foreground or its
  // background. The open title is light cyan on black; the selected item white on light grey.
  const shot = await r.screenshot();
  const cellColours = (col, row) => Reader.cellColours(shot, box, col, row);
  const titleCol = await r.firstDrawn(24);
  assert.deepEqual(cellColours(titleCol, 24), [kVga[0], kVga[11]], 'open title: light cyan on black');
  const itemRow = await r.rowOf('About the Magazine');
  assert.ok([...Array(80).keys()].some((col) => {
    const c = cellColours(col, itemRow);
    return c.length === 2 && c[0] === kVga[7] && c[1] === kVga[15];
  }), 'the selected item shows white on light grey');

  // Down by key: the second item is selected and announced to screen readers.
  await r.key('ArrowDown');
  await r.until('the announcement', async () => (await r.announced()) === 'Beatings and Masturbations');

  // A click on the second toolbar title opens that menu; its first item is the long article.
  await r.clickCell((await r.titleCell('Features')) + 2, 25);
  await r.shows("This Month's Specials");
  await r.key('Enter');
  await r.shows('ESC to Quit');
  const figure = async () => Number(((await r.screen())[0].match(/Complete:\s*(\d+)%/) || [])[1]);
  assert.equal(await figure(), 0);
  await r.key('PageDown');
  await r.until('the percentage to move', async () => (await figure()) > 0);
  // The wheel scrolls too: a notch is three lines up or down.
  const scrolled = await figure();
  await r.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await r.page.mouse.wheel({ deltaY: 120 });
  await r.until('the wheel to scroll', async () => (await figure()) > scrolled);
  await r.key('End');
  await r.until('the end of the article', async () => (await figure()) === 100);
  await r.key('Escape');
  await r.shows("This Month's Specials");

  // An art ad to its prompt, in the third menu.
  await r.key('ArrowRight');
  await r.shows('The Wreck');
  await r.key('Enter');
  await r.shows('PRESS A KEY');
  await r.key('Space');
  await r.shows('The Wreck');

  // Esc: the exit picture, the closing screen, the farewell; the page stays, and offers more.
  await r.key('Escape');
  await r.until('the exit picture', async () => (await r.canvasSize())[0] === 320);
  await r.key('Space');
  await r.shows('Press a key to quit!');
  await r.key('Space');
  await r.shows('Thanks for creaming!');
  await r.until('the hint to read again', async () => (await r.status()).includes('read it again'));

  // A key starts the magazine anew, on a freshly powered-on PC.
  await r.key('Space');
  await r.shows('Are you ready to chill?');
  assert.equal(await r.status(), '');
  assert.deepEqual(r.errors, []);
  await r.page.close();
});
