// The web edition with damaged or hostile files and a rough reader: the page never hangs, the
// magazine reports what a PC would, and nothing is drawn outside the canvas.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { crc32 } from 'node:zlib';
import { Server, Reader, launch, siteCopy } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Serves a changed copy of the site for one test and opens the page on it.
async function withSite(edit, body) {
  const site = siteCopy(edit);
  const server = await Server.start(site.dir);
  const r = await Reader.open(browser, server.url);
  try {
    await body(r);
    // Only the fetches of files the copy lacks may fail; the program itself never errs.
    assert.deepEqual(r.errors.filter((e) => !/404/.test(e)), []);
  } finally {
    await r.page.close();
    server.stop();
    site.remove();
  }
}

// A PNG header that declares 65535x65535 pixels and nothing else.
function hugePng() {
  const b = Buffer.alloc(33);
  Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]).copy(b, 0);
  b.writeUInt32BE(13, 8);
  b.write('IHDR', 12, 'latin1');
  b.writeUInt32BE(65535, 16);
  b.writeUInt32BE(65535, 20);
  b[24] = 8; b[25] = 3;
  return b;
}

// A real picture made `bytes` long by a private chunk after its header, which decoders skip.
function paddedPng(png, bytes) {
  const pad = Buffer.alloc(bytes - png.length - 12);
  const head = Buffer.alloc(8);
  head.writeUInt32BE(pad.length, 0);
  head.write('prVt', 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), pad])) >>> 0, 0);
  return Buffer.concat([png.subarray(0, 33), head, pad, crc, png.subarray(33)]);
}

test('pictures of 5, 16 and 64 MiB: shown up to the kit\'s 16 MiB, refused beyond, never an abort', async () => {
  const MiB = 1 << 20;
  await withSite((dir) => {
    const intro = readFileSync(path.join(dir, 'DHB3.DAT')), feature = readFileSync(path.join(dir, 'DHB5.DAT'));
    writeFileSync(path.join(dir, 'DHB3.DAT'), paddedPng(intro, 16 * MiB));
    writeFileSync(path.join(dir, 'DHB5.DAT'), paddedPng(feature, 5 * MiB));
    writeFileSync(path.join(dir, 'DHB6.DAT'), paddedPng(feature, 64 * MiB));
  }, async (r) => {
    await r.shows('Are you ready to chill?');
    await r.key('y');
    await r.until('the 16 MiB intro picture', async () => (await r.canvasSize())[0] === 320, 60000);
    await r.key('Space');
    await r.shows('About the Magazine');
    await r.key('ArrowRight');
    await r.shows("This Month's Specials");
    await r.key('ArrowDown');
    await r.key('Enter');
    await r.until('the 5 MiB picture', async () => (await r.canvasSize())[0] === 640);
    await r.key('Space');
    await r.until('the menu', async () => (await r.canvasSize())[0] === 720 && (await r.rowOf('A Feature VGA')) >= 0);
    await r.key('ArrowDown');
    await r.until('A Feature VGA selected', async () => (await r.mirror())[0].endsWith('A Feature VGA'));
    const said = [];
    r.page.on('console', (m) => said.push(m.text()));
    await r.key('Enter');
    // Refused as the viewer refuses a picture it cannot show (its report goes to the console);
    // the menu is back by itself.
    await r.until('the refusal', async () => said.some((t) => /DHB6\.DAT: file too large for a picture/.test(t)));
    assert.deepEqual(await r.canvasSize(), [720, 400]);
    await r.key('ArrowLeft');
    await r.shows('Beatings and Masturbations');
  });
});

test('the monitor has its 4:3 place before any script runs', async () => {
  const server = await Server.start();
  const page = await browser.newPage();
  try {
    await page.setJavaScriptEnabled(false);
    for (const [width, height] of [[960, 760], [390, 844], [844, 390], [500, 300]]) {
      await page.setViewport({ width, height });
      await page.goto(server.url);
      const b = await (await page.$('#screen')).boundingBox();
      assert.ok(b.width > width / 2 || b.height > height / 2, `${b.width}x${b.height} in ${width}x${height}`);
      assert.ok(Math.abs(b.width / b.height - 4 / 3) < 0.01, `${b.width}x${b.height}`);
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= width + 0.5 && b.y + b.height <= height + 0.5);
    }
  } finally {
    await page.close();
    server.stop();
  }
});

test('without its data file the magazine reports it, and can be started again', async () => {
  await withSite((dir) => rmSync(path.join(dir, 'DHB1.DAT')), async (r) => {
    await r.shows("DHB1.DAT data file not found or can't read!");
    await r.until('the hint to read again', async () => (await r.status()).includes('read it again'));
  });
});

test('broken pictures are skipped as the viewer refuses them; the menu goes on', async () => {
  await withSite((dir) => {
    writeFileSync(path.join(dir, 'DHB3.DAT'), 'this is not a picture\n');
    writeFileSync(path.join(dir, 'DHB5.DAT'), hugePng());
    const real = readFileSync(path.join(dir, 'DHB6.DAT'));
    writeFileSync(path.join(dir, 'DHB6.DAT'), real.subarray(0, real.length >> 1));  // truncated
  }, async (r) => {
    await r.shows('Are you ready to chill?');
    await r.key('y');
    await r.shows('About the Magazine');
    assert.deepEqual(await r.canvasSize(), [720, 400]);
    await r.key('ArrowRight');
    await r.shows("This Month's Specials");
    for (const item of ['BiG DUSK!', 'A Feature VGA']) {
      await r.key('ArrowDown');
      await r.until(`${item} selected`, async () => (await r.announced()) === item);
      await r.key('Enter');
      // The refusal takes no key: the menu is back by itself, in text mode.
      await r.until(`the menu after ${item}`, async () =>
        (await r.canvasSize())[0] === 720 && (await r.rowOf("This Month's Specials")) >= 0);
    }
  });
});

test('a truncated data file shows what the PC would and never hangs the page', async () => {
  await withSite((dir) => {
    const real = readFileSync(path.join(dir, 'DHB1.DAT'));
    writeFileSync(path.join(dir, 'DHB1.DAT'), real.subarray(0, 300));
  }, async (r) => {
    await r.shows('Are you ready to chill?');
    await r.key('y');
    await r.key('Space');  // past the intro picture
    await r.shows('About the Magazine');
    await r.key('ArrowDown');
    await r.key('Enter');   // the second article lies beyond the end of the file
    await r.key('Escape');
    await r.key('ArrowRight', 2);
    await r.shows('The Wreck');
  });
});

test('a flood of keys, a tiny window and a frozen tab leave the page answering', async () => {
  await withSite(() => {}, async (r) => {
    await r.shows('Are you ready to chill?');
    await r.key('y');
    await r.key('Space');
    await r.shows('About the Magazine');

    // A thousand keys at once: the page keeps at most a keyboard buffer's worth, then answers.
    await r.page.evaluate(() => {
      for (let i = 0; i < 1000; ++i)
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', code: 'ArrowDown' }));
    });
    await r.until('the flood taken', () => r.page.evaluate(() => window.duskharbor.queued() === 0));
    await r.key('ArrowRight');
    await r.shows("This Month's Specials");

    // Resized to almost nothing and back: the monitor stays inside the window, at 4:3.
    for (const [width, height] of [[40, 30], [1, 1], [1600, 500], [960, 760]]) {
      await r.page.setViewport({ width, height });
      await r.until(`the canvas inside ${width}x${height}`, async () => {
        const b = await r.box();
        if (!b || b.width * b.height === 0) return width < 30;  // no room at all: nothing shown
        return b.x >= 0 && b.y >= 0 && b.x + b.width <= width + 0.5 && b.y + b.height <= height + 0.5;
      });
      const b = await r.box();
      if (b && b.width > 8) assert.ok(Math.abs(b.width / b.height - 4 / 3) < 0.02, `${b.width}x${b.height}`);
    }

    // A tab frozen by the browser and woken again goes on at once.
    const cdp = await r.page.createCDPSession();
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await r.key('ArrowLeft');
    await r.shows('About the Magazine');
  });
});

test('a rough finger: a thousand taps, a tap with a key, a swipe from a key; the page answers', async () => {
  const server = await Server.start();
  const r = await Reader.open(browser, server.url, { width: 390, height: 844, hasTouch: true, isMobile: true });
  try {
    await r.shows('Are you ready to chill?');
    await r.tapKey('y');
    await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
    await r.tapCell(40, 12);
    await r.shows('About the Magazine');
    const box = await r.box();
    // A thousand taps on the logo, where nothing answers a click.
    const cdp = await r.page.createCDPSession();
    for (let i = 0; i < 1000; ++i) {
      const point = [{ x: box.x + box.width / 2, y: box.y + (4 + (i % 5)) * box.height / 25 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await r.until('the taps taken', () => r.page.evaluate(() => window.duskharbor.queued() === 0), 60000);
    assert.equal((await r.mirror())[0], 'Information menu, selected: About the Magazine');
    // A tap and a key at once: both are taken, in their order.
    await Promise.all([r.tapCell(40, 6), r.tapKey('ArrowRight')]);
    await r.until('the Features menu', async () => ((await r.mirror())[0] || '').startsWith('Features menu'));
    // A swipe that starts on an on-screen key and ends on the monitor types nothing.
    const key = await (await r.page.$('.pad button[data-key="ArrowRight"]')).boundingBox();
    await r.page.touchscreen.touchStart(key.x + key.width / 2, key.y + key.height / 2);
    for (let i = 1; i <= 6; ++i) await r.page.touchscreen.touchMove(key.x, key.y - i * 60);
    await r.page.touchscreen.touchEnd();
    await r.tapKey('Enter');
    await r.until('the article', async () => (await r.mirror())[0] === "This Month's Specials");
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
    server.stop();
  }
});

test('a tap on a touch screen is a left click', async () => {
  const server = await Server.start();
  const r = await Reader.open(browser, server.url, { width: 800, height: 620, hasTouch: true });
  try {
    await r.shows('Are you ready to chill?');
    const box = await r.box();
    await r.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);  // no key: nothing
    await r.key('y');
    await r.key('Space');
    await r.shows('About the Magazine');
    const col = (await r.titleCell('Art Ads')) + 2;  // 1-based, inside the title
    await r.page.touchscreen.tap(box.x + (col - 0.5) * box.width / 80, box.y + 24.5 * box.height / 25);
    await r.shows('The Wreck');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.page.close();
    server.stop();
  }
});
