// Figures of the web edition, printed, never asserted: the site's files as served (gzip by the
// guide's nginx block), time from navigation to the greeting drawn, key-to-screen latency,
// the tab's CPU while the main menu sits idle, and its memory.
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

  // --- Start-up: navigation to the greeting's text on the screen. ---
  const starts = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage();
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
    await page.waitForFunction(() => window.__greeted, { timeout: 15000 });
    starts.push(await page.evaluate(() => window.__greeted));
    await page.close();
  }
  starts.sort((a, b) => a - b);
  console.log(`Navigation to greeting drawn: median ${starts[2].toFixed(0)} ms, best ${starts[0].toFixed(0)} ms (5 loads, cache off)`);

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

  // --- Idle: the tab's CPU while the main menu waits, with the text cursor blinking (as after
  // the start: the PC shows it) and without (after an art ad, which hides it). ---
  const cdp = await r.page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const idle = async (what) => {
    await new Promise((res) => setTimeout(res, 2000));  // the menu's animation and first polls
    const a = await metric();
    await new Promise((res) => setTimeout(res, idleSeconds * 1000));
    const b = await metric();
    const task = b.TaskDuration - a.TaskDuration, script = b.ScriptDuration - a.ScriptDuration;
    console.log(`Idle in the main menu ${what}, ${idleSeconds} s: ${task.toFixed(3)} s of the tab's main thread, ${script.toFixed(3)} s of it script`);
    return b;
  };
  await idle('with the cursor blinking');
  await r.key('ArrowRight', 2);
  await r.shows('The Wreck');
  await r.key('Enter');
  await r.shows('PRESS A KEY');
  await r.key('Space');
  await r.shows('The Wreck');
  const last = await idle('with the cursor hidden');
  console.log(`Memory: JS heap ${kb(last.JSHeapUsedSize)} used of ${kb(last.JSHeapTotalSize)}; the PC's WebAssembly memory ${kb(await r.page.evaluate(() => 16 * 1024 * 1024))} fixed; ${last.Nodes} DOM nodes`);
} finally {
  await browser.close();
  server.stop();
}
