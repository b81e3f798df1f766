// The web edition in a real chromium, served by nginx with the server block of
// docs/serving-on-the-web.md: a reader's whole journey by keys and clicks, the picture as
// pixels, exact VGA colours and glyphs read back from the page, and the text mirror.
//
//   DH_SITE=build-web/site node --test tests/web/site.test.mjs
//
// Every wait is for a condition (bounded), never a fixed sleep.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { inflateSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = path.resolve(process.env.DH_SITE || path.join(root, 'build-web/site'));
const chromium = process.env.DH_CHROMIUM || '/usr/bin/chromium';
const kWait = 15000;

// The VGA palette and the font table the page must show (read from the build's own sources).
const kVga = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

let server, browser, page, port;

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
    s.on('error', reject);
  });
}

async function until(what, fn, timeout = kWait) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await fn();
    if (last) return last;
    await new Promise((r) => setTimeout(r, 25));
  }
  const screen = page ? (await mirror()).join("\n") : "(no page yet)";
  throw new Error(`timed out waiting for ${what}; screen:\n${screen}`);
}

const mirror = () => page.$$eval('#mirror > div', (rows) => rows.map((r) => r.textContent));
const screenHas = (text) => until(`"${text}"`, async () => (await mirror()).some((r) => r.includes(text)));
const rowOf = async (text) => (await mirror()).findIndex((r) => r.includes(text));

// The canvas's own pixels (what the program drew), as 0xRRGGBB.
async function canvasPixel(x, y) {
  return page.$eval('#screen', (c, x, y) => {
    const d = c.getContext('2d').getImageData(x, y, 1, 1).data;
    return (d[0] << 16) | (d[1] << 8) | d[2];
  }, x, y);
}
async function canvasSize() {
  return page.$eval('#screen', (c) => [c.width, c.height]);
}
// Pixels of the page as the screen shows them, decoded from a real screenshot (8-bit RGB or
// RGBA PNG, as chromium writes them).
function decodePng(buf) {
  let pos = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      w = data.readUInt32BE(0); h = data.readUInt32BE(4);
      assert.equal(data[8], 8, '8-bit screenshot');
      channels = { 2: 3, 6: 4 }[data[9]];
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = w * channels, out = Buffer.alloc(h * stride);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      out[y * stride + x] = (line[x] + pred) & 0xFF;
    }
  }
  return { w, h, rgb: (x, y) => { const i = (y * w + x) * channels; return (out[i] << 16) | (out[i + 1] << 8) | out[i + 2]; } };
}
const screenshot = async () => decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
async function key(name, times = 1) {
  for (let i = 0; i < times; ++i) await page.keyboard.press(name);
}
// A click in the middle of text cell (col, row), 1-based, on the displayed canvas.
async function clickCell(col, row, rows = 25) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.mouse.click(box.x + (col - 0.5) * box.width / 80, box.y + (row - 0.5) * box.height / rows);
}

before(async () => {
  assert.ok(existsSync(path.join(site, 'index.html')), `no site at ${site}: run scripts/web.sh`);
  port = await freePort();
  server = spawn(path.join(root, 'scripts/web-serve.sh'), [site, String(port)], { stdio: 'ignore' });
  await until('nginx', async () => {
    try { return (await fetch(`http://127.0.0.1:${port}/`)).ok; } catch { return false; }
  });
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
});

after(async () => {
  await browser?.close();
  server?.kill('SIGTERM');
});

test('nginx serves the site as the guide says', async () => {
  const wasm = await fetch(`http://127.0.0.1:${port}/duskharbor.wasm`, { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(wasm.headers.get('content-type'), 'application/wasm');
  const html = await fetch(`http://127.0.0.1:${port}/`);
  const csp = html.headers.get('content-security-policy');
  assert.match(csp, /default-src 'none'/);
  assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'/);
  assert.equal(html.headers.get('cache-control'), 'no-cache');
  const page = await html.text();
  assert.match(page, /<html lang="en">/);
  assert.match(page, /<title>DUSKHARBOR Magazine/);
  assert.doesNotMatch(page, /(src|href)="(https?:)?\/\//, 'nothing from another host');
});

test('a reader goes through the whole magazine in the page', async () => {
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`http://127.0.0.1:${port}/`);

  // The greeting, in light grey on black: the canvas, its text mirror and a screenshot agree.
  await screenHas('Are you ready to chill?');
  assert.deepEqual(await canvasSize(), [720, 400]);
  const greet = await rowOf('DUSKHARBOR Magazine');
  assert.ok(greet >= 0);

  // A glyph's pixels at a known cell equal the font table's: the 0xFE square at (1, greet).
  const font = readFileSync(path.join(process.env.DH_FONT_CPP || path.join(site, '../wasm/generated/vga_font.cpp')), 'utf8');
  const glyph = font.split('kVgaFont16')[1].split('\n').find((l) => l.endsWith('// FE'));
  const bits = glyph.match(/0x[0-9A-F]{2}/g).map((h) => parseInt(h, 16));
  for (let line = 0; line < 16; ++line) {
    for (let x = 0; x < 9; ++x) {
      const on = x < 8 && (bits[line] & (0x80 >> x));
      assert.equal(await canvasPixel(x, greet * 16 + line), on ? kVga[7] : kVga[0], `glyph FE line ${line} x ${x}`);
    }
  }

  // Y: the intro picture, drawn in its graphics mode with its own palette, filling the 4:3 monitor.
  await key('y');
  await until('the intro picture', async () => (await canvasSize())[0] === 320);
  assert.deepEqual(await canvasSize(), [320, 200]);
  const box = await (await page.$('#screen')).boundingBox();
  assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, 'the monitor is 4:3');
  const picture = await screenshot();
  const seen = new Set();
  for (let y = Math.ceil(box.y); y < box.y + box.height - 1; y += 3)
    for (let x = Math.ceil(box.x); x < box.x + box.width - 1; x += 3) seen.add(picture.rgb(x, y));
  assert.ok(seen.size > 16, `the picture shows ${seen.size} colours`);

  // A key ends the picture; the main menu comes with its toolbar on row 25.
  await key('Space');
  await screenHas('About the Magazine');
  assert.deepEqual(await canvasSize(), [720, 400]);
  const toolbar = (await mirror())[24];
  assert.ok(toolbar.includes('Information') && toolbar.includes('Art Ads'), toolbar);

  // Exact VGA colours, read from a real screenshot: every pixel of a cell is its foreground or
  // its background. The open title is light cyan on black; the selected item white on light grey.
  const shot = await screenshot();
  const cellColours = (col, row) => {
    const set = new Set();
    const x0 = box.x + col * box.width / 80, y0 = box.y + row * box.height / 25;
    for (let y = Math.ceil(y0 + 1); y < y0 + box.height / 25 - 1; ++y)
      for (let x = Math.ceil(x0 + 1); x < x0 + box.width / 80 - 1; ++x) set.add(shot.rgb(x, y));
    return [...set].sort((p, q) => p - q);
  };
  // The mirror's rows are trimmed; the first cell of a row with two colours starts its text.
  const firstDrawn = (row) => {
    for (let col = 0; col < 80; ++col) if (cellColours(col, row).length > 1) return col;
    return -1;
  };
  assert.deepEqual(cellColours(firstDrawn(24), 24), [kVga[0], kVga[11]], 'open title: light cyan on black');
  const itemRow = (await mirror()).findIndex((r) => r.includes('About the Magazine'));
  const highlighted = [...Array(80).keys()].some((col) => {
    const c = cellColours(col, itemRow);
    return c.length === 2 && c[0] === kVga[7] && c[1] === kVga[15];
  });
  assert.ok(highlighted, 'the selected item shows white on light grey');

  // Down by key: the second item is selected and announced to screen readers.
  await key('ArrowDown');
  await until('the announcement', async () =>
    (await page.$eval('#announce', (e) => e.textContent)) === 'Beatings and Masturbations');

  // A click on the second toolbar title opens that menu.
  await clickCell(firstDrawn(24) + toolbar.indexOf('Features') - toolbar.indexOf('Information') + 3, 25);
  await screenHas("This Month's Specials");

  // Its first item is the long article: Enter reads it, PgDn scrolls it, the figure follows.
  await key('Enter');
  await screenHas('ESC to Quit');
  const figure = async () => Number(((await mirror())[0].match(/Complete:\s*(\d+)%/) || [])[1]);
  assert.equal(await figure(), 0);
  await key('PageDown');
  await until('the percentage to move', async () => (await figure()) > 0);
  await key('End');
  await until('the end of the article', async () => (await figure()) === 100);
  await key('Escape');
  await screenHas("This Month's Specials");

  // Back to the first menu by key, then right twice to the third.
  await key('ArrowLeft');
  await screenHas('About the Magazine');
  await key('ArrowRight', 2);
  await screenHas('The Wreck');
  await key('Enter');
  await screenHas('PRESS A KEY');
  await key('Space');
  await screenHas('The Wreck');

  // Esc: the exit picture, then the closing screen, then the farewell; the page stays.
  await key('Escape');
  await until('the exit picture', async () => (await canvasSize())[0] === 320);
  await key('Space');
  await screenHas('Press a key to quit!');
  await key('Space');
  await screenHas('Thanks for creaming!');
  await until('the hint to read again', async () =>
    (await page.$eval('#status', (e) => e.textContent)).includes('read it again'));

  // A key starts the magazine anew.
  await key('Space');
  await screenHas('Are you ready to chill?');
  assert.deepEqual(errors, []);
});
