// Drives a built site in Debian's chromium over the DevTools protocol, served by nginx with the
// server block of docs/serving-on-the-web.md (scripts/web-serve.sh). Every wait is for a
// condition, bounded; nothing sleeps a fixed time.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, cpSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { inflateSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const builtSite = path.resolve(process.env.DH_SITE || path.join(root, 'build-web/site'));
const chromium = process.env.DH_CHROMIUM || '/usr/bin/chromium';
export const kWait = 15000;

// The VGA palette, by DOS colour number.
export const kVga = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500,
  0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
    s.on('error', reject);
  });
}

export async function until(what, fn, timeout = kWait, describe = async () => '') {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const v = await fn();
    if (v) return v;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`timed out waiting for ${what}${await describe()}`);
}

// A copy of the built site, changed by `edit(dir)`, removed by the returned cleanup.
export function siteCopy(edit) {
  const dir = mkdtempSync(path.join(tmpdir(), 'dh-site-'));
  chmodSync(dir, 0o755);  // nginx's workers read it as another user
  cpSync(builtSite, dir, { recursive: true });
  edit(dir);
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// nginx serving one site folder on a free loopback port.
export class Server {
  static async start(site = builtSite) {
    assert.ok(existsSync(path.join(site, 'index.html')), `no site at ${site}: run scripts/web.sh`);
    const s = new Server();
    s.port = await freePort();
    s.url = `http://127.0.0.1:${s.port}/`;
    s.proc = spawn(path.join(root, 'scripts/web-serve.sh'), [site, String(s.port)], { stdio: 'ignore' });
    await until('nginx', async () => {
      try { return (await fetch(s.url)).ok; } catch { return false; }
    });
    return s;
  }
  stop() { this.proc.kill('SIGTERM'); }
}

export async function launch() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', ...(process.env.DH_CHROMIUM_ARGS ? process.env.DH_CHROMIUM_ARGS.split(' ') : [])],
  });
}

// One page of the magazine and the ways a test reads and drives it.
export class Reader {
  static async open(browser, url, viewport = { width: 960, height: 760 }) {
    const r = new Reader();
    r.page = await browser.newPage();
    r.errors = [];
    r.page.on('pageerror', (e) => r.errors.push(String(e)));
    r.page.on('console', (m) => { if (m.type() === 'error') r.errors.push(m.text()); });
    await r.page.setViewport(viewport);
    await r.page.goto(url);
    return r;
  }
  // The text screen's rows as they show, 80 glyphs each (the page keeps them for tests).
  screen() { return this.page.evaluate(() => window.duskharbor.screen()); }
  // The mirror for screen readers: its lines, and what was announced, oldest first.
  mirror() { return this.page.$$eval('#mirror > div', (rows) => rows.map((x) => x.textContent)); }
  announcements() { return this.page.evaluate(() => window.duskharbor.announced()); }
  async until(what, fn, timeout) {
    return until(what, fn, timeout, async () => `; screen:\n${(await this.screen()).join('\n')}`);
  }
  shows(text, timeout) {
    return this.until(`"${text}"`, async () => (await this.screen()).some((x) => x.includes(text)), timeout);
  }
  async rowOf(text) { return (await this.screen()).findIndex((x) => x.includes(text)); }
  // The 1-based cell where `text` starts on the screen, or null.
  async cellOf(text) {
    const rows = await this.screen();
    const row = rows.findIndex((x) => x.includes(text));
    // Every glyph of code page 437 is one UTF-16 unit: the index is the column.
    return row < 0 ? null : { col: rows[row].indexOf(text) + 1, row: row + 1, rows: rows.length };
  }
  // The canvas's own pixels (what the program drew), as 0xRRGGBB.
  canvasPixel(x, y) {
    return this.page.$eval('#screen', (c, x, y) => {
      const d = c.getContext('2d').getImageData(x, y, 1, 1).data;
      return (d[0] << 16) | (d[1] << 8) | d[2];
    }, x, y);
  }
  canvasSize() { return this.page.$eval('#screen', (c) => [c.width, c.height]); }
  async box() { return (await this.page.$('#screen')).boundingBox(); }
  status() { return this.page.$eval('#status', (e) => e.textContent); }
  announced() { return this.page.$eval('#announce', (e) => e.textContent); }
  async key(name, times = 1) {
    for (let i = 0; i < times; ++i) await this.page.keyboard.press(name);
  }
  // A click in the middle of text cell (col, row), 1-based, on the displayed canvas.
  async clickCell(col, row, rows = 25) {
    const b = await this.box();
    await this.page.mouse.click(b.x + (col - 0.5) * b.width / 80, b.y + (row - 0.5) * b.height / rows);
  }
  async screenshot() { return decodePng(Buffer.from(await this.page.screenshot({ type: 'png' }))); }
  // The colours seen inside text cell (col, row), 0-based, on a screenshot, sorted.
  static cellColours(shot, box, col, row, rows = 25) {
    const set = new Set();
    const x0 = box.x + col * box.width / 80, y0 = box.y + row * box.height / rows;
    for (let y = Math.ceil(y0 + 1); y < y0 + box.height / rows - 1; ++y)
      for (let x = Math.ceil(x0 + 1); x < x0 + box.width / 80 - 1; ++x) set.add(shot.rgb(x, y));
    return [...set].sort((p, q) => p - q);
  }
  // The first column of a row that shows a glyph: where the mirror's trimmed text starts.
  async firstDrawn(row) {
    const shot = await this.screenshot(), box = await this.box();
    return [...Array(80).keys()].find((col) => Reader.cellColours(shot, box, col, row).length > 1);
  }
  // The 1-based column of the toolbar title `title` (row 25).
  async titleCell(title) { return (await this.cellOf(title)).col; }
  // A tap (touch only) in the middle of text cell (col, row), 1-based.
  async tapCell(col, row, rows = 25) {
    const b = await this.box();
    await this.page.touchscreen.tap(b.x + (col - 0.5) * b.width / 80, b.y + (row - 0.5) * b.height / rows);
  }
  // A tap on the on-screen key that sends `key` (its KeyboardEvent.key).
  async tapKey(key) {
    const b = await (await this.page.$(`.pad button[data-key="${key}"]`)).boundingBox();
    await this.page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  }
}

// An 8-bit RGB or RGBA PNG (as chromium writes screenshots) to a pixel reader.
export function decodePng(buf) {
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
