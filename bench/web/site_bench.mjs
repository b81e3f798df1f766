// Figures of the web edition, printed, never asserted: the site's files as served (gzip by the
// guide's nginx block), time from navigation to the greeting drawn on loopback and on phone
// links with the bytes sent before it, key-to-screen latency, the tab's main thread while the
// magazine waits, and its memory.
//
//   node bench/web/site_bench.mjs SITE_DIR [IDLE_SECONDS]
import { readdirSync, statSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import http from 'node:http';
import path from 'node:path';
import { Server, Reader, launch } from '../../tests/web/harness.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const idleSeconds = Number(process.argv[3] || 60);
const kb = (n) => (n / 1024).toFixed(1).padStart(7) + ' KB';

// The bytes nginx sends for a file to a browser that takes gzip (body only, as compressed).
function wireBytes(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
      let n = 0;
      res.on('data', (c) => { n += c.length; });
      res.on('end', () => resolve(n));
    }).on('error', reject);
  });
}

const server = await Server.start(site);
const browser = await launch();
try {
  // --- Sizes: on disk, and what nginx sends with gzip. ---
  console.log('Site files                 on disk    gzip -9    as served');
  let disk = 0, gz = 0, served = 0;
  for (const name of readdirSync(site).sort()) {
    const size = statSync(path.join(site, name)).size;
    const g = gzipSync(readFileSync(path.join(site, name)), { level: 9 }).length;
    const sent = await wireBytes(server.url + name);
    disk += size; gz += Math.min(g, size);
    served += sent;
    console.log(`  ${name.padEnd(22)} ${kb(size)} ${kb(Math.min(g, size))} ${kb(sent)}`);
  }
  console.log(`  ${'total'.padEnd(22)} ${kb(disk)} ${kb(gz)} ${kb(served)}`);

  // --- Start-up: navigation to the greeting's text on the screen, on loopback and on phone
  // links (chromium's throttling: latency each way, bandwidth), and the bytes that came over
  // the wire before it. ---
  const greet = async (link) => {
    const times = [], bytes = [];
    for (let i = 0; i < 5; ++i) {
      const page = await browser.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      if (link) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...link });
      await page.evaluateOnNewDocument(() => {
        new MutationObserver((_, obs) => {
          const m = document.getElementById('mirror');
          if (m && m.textContent.includes('Are you ready')) {
            window.__greeted = performance.now();
            obs.disconnect();
          }
        }).observe(document, { subtree: true, childList: true, characterData: true });
      });
      await page.goto(server.url);
      await page.waitForFunction(() => window.__greeted, { timeout: 60000 });
      times.push(await page.evaluate(() => window.__greeted));
      bytes.push(await page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .filter((e) => e.responseEnd <= window.__greeted).reduce((n, e) => n + e.transferSize, 0)));
      await page.close();
    }
    times.sort((a, b) => a - b);
    bytes.sort((a, b) => a - b);
    return { median: times[2], best: times[0], bytes: bytes[2] };
  };
  const kbit = (k) => (k * 1000) / 8;  // bytes per second
  for (const [what, link] of [
    ['loopback', null],
    ['4 Mbit/s, 150 ms', { latency: 150, downloadThroughput: kbit(4000), uploadThroughput: kbit(1000) }],
    ['1.6 Mbit/s, 150 ms', { latency: 150, downloadThroughput: kbit(1600), uploadThroughput: kbit(750) }],
  ]) {
    const g = await greet(link);
    console.log(`Navigation to greeting drawn, ${what.padEnd(18)}: median ${g.median.toFixed(0)} ms, best ${g.best.toFixed(0)} ms; ${kb(g.bytes)} sent before it (5 loads, cache off)`);
  }

  // --- Keys: keydown to the screen answering (the announced highlight moves). ---
  const r = await Reader.open(browser, server.url);
  await r.shows('Are you ready to chill?');
  await r.key('y');
  await r.until('the picture', async () => (await r.canvasSize())[0] === 320);
  await r.key('Space');
  await r.shows('About the Magazine');
  await r.page.evaluate(() => {
    window.__lat = [];
    let down = 0;
    window.addEventListener('keydown', () => { down = performance.now(); }, true);
    new MutationObserver(() => { if (down) { window.__lat.push(performance.now() - down); down = 0; } })
      .observe(document.getElementById('announce'), { childList: true, characterData: true, subtree: true });
  });
  for (let i = 0; i < 20; ++i) {
    await r.key('ArrowDown');
    await new Promise((res) => setTimeout(res, 60));
  }
  const lat = (await r.page.evaluate(() => window.__lat)).sort((a, b) => a - b);
  if (lat.length)
    console.log(`Key to screen: median ${lat[lat.length >> 1].toFixed(1)} ms, worst ${lat[lat.length - 1].toFixed(1)} ms (${lat.length} keys; a display frame is 16.7 ms)`);

  // --- Idle: the tab's main thread while the magazine waits: the main menu right after the
  // start (the PC shows the text cursor there), after an art ad (which hides it), and the art
  // ad's prompt, which the magazine itself animates ten times a second. ---
  const cdp = await r.page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const idle = async (what) => {
    await new Promise((res) => setTimeout(res, 2000));  // the menu's animation and first polls
    const a = await metric();
    await new Promise((res) => setTimeout(res, idleSeconds * 1000));
    const b = await metric();
    const task = b.TaskDuration - a.TaskDuration, script = b.ScriptDuration - a.ScriptDuration;
    const per60 = 60 / idleSeconds;
    console.log(`Idle ${what.padEnd(44)}: ${(task * per60).toFixed(3)} s of the tab's main thread per 60 s, ${(script * per60).toFixed(3)} s of it script (measured over ${idleSeconds} s)`);
    return b;
  };
  await idle('in the main menu right after the start');
  await r.key('ArrowRight', 2);
  await r.shows('The Wreck');
  await r.key('Enter');
  await r.shows('PRESS A KEY');
  await idle("at an art ad's prompt (its own animation)");
  await r.key('Space');
  await r.shows('The Wreck');
  const last = await idle('in the main menu after an art ad');
  const wasm = await r.page.evaluate(() => window.duskharbor.memory());
  console.log(`Memory: JS heap ${kb(last.JSHeapUsedSize)} used of ${kb(last.JSHeapTotalSize)}; the PC's WebAssembly memory ${kb(wasm)} (16 MiB at the start, at most 64 MiB); ${last.Nodes} DOM nodes`);
} finally {
  await browser.close();
  server.stop();
}
