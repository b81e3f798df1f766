// Figures of the web edition, printed, never asserted: the site's files as served (gzip by the
// guide's nginx block), time from navigation to the greeting drawn on loopback and on phone
// links (one also with a slow phone's CPU) with the bytes sent before it, key-to-screen
// latency, the tab's main thread while the magazine waits, and its memory.
//
//   node bench/web/site_bench.mjs SITE_DIR [IDLE_SECONDS] [--why]
//
// --why adds traced windows of the idle main menu (right after the start, and a minute later)
// that split the main thread's time by cause, as CPU time (a loaded machine stretches the
// wall time the figures above count, not the CPU time).
import { readdirSync, statSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import http from 'node:http';
import path from 'node:path';
import { Server, Reader, launch } from '../../tests/web/harness.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const idleSeconds = Number(process.argv[3] || 60);
const why = process.argv.includes('--why');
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

// The renderer's main thread while the main menu waits, traced: each task's CPU time by what
// ran in it — the program's wakes (its idle polls, a timer of page.js), V8's
// garbage collector, the compositor telling the page a frame was shown (the cursor's blink),
// and the browser's own housekeeping.
async function idleWhy(r) {
  await r.shows('Are you ready to chill?');
  await r.key('y');
  await r.until('the picture', async () => (await r.canvasSize())[0] === 320);
  await r.key('Space');
  await r.shows('About the Magazine');
  const cdp = await r.page.createCDPSession();
  const window = async (what) => {
    await new Promise((res) => setTimeout(res, 2000));
    const events = [];
    const take = (d) => events.push(...d.value);
    cdp.on('Tracing.dataCollected', take);
    const done = new Promise((res) => cdp.once('Tracing.tracingComplete', res));
    await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel', 'v8', 'devtools.timeline'] }, transferMode: 'ReportEvents' });
    await new Promise((res) => setTimeout(res, idleSeconds * 1000));
    await cdp.send('Tracing.end');
    await done;
    cdp.off('Tracing.dataCollected', take);
    const threads = {};
    for (const e of events) if (e.name === 'thread_name') threads[e.pid + ':' + e.tid] = e.args.name;
    const main = events.filter((e) => e.ph === 'X' && threads[e.pid + ':' + e.tid] === 'CrRendererMain').sort((a, b) => a.ts - b.ts);
    const cpu = { wakes: 0, gc: 0, compositor: 0, browser: 0 }, n = { wakes: 0, gc: 0, compositor: 0, browser: 0 };
    let j = 0;
    for (const t of main) {
      if (t.name !== 'ThreadControllerImpl::RunTask') continue;
      while (j < main.length && main[j].ts < t.ts) ++j;
      let gc = false, wake = false;
      for (let k = j; k < main.length && main[k].ts < t.ts + t.dur; ++k) {
        const e = main[k];
        if (/^(MajorGC|MinorGC|V8\.GC)/.test(e.name)) gc = true;
        if (e.name === 'FunctionCall' && /page\.js/.test((e.args && e.args.data && e.args.data.url) || '')) wake = true;
      }
      const src = (t.args && t.args.src_func) || '';
      const k = gc ? 'gc' : wake ? 'wakes' : /DidPresentCompositorFrame/.test(src) ? 'compositor' : 'browser';
      cpu[k] += t.tdur || 0;
      ++n[k];
    }
    const f = (us) => (us / 1e6 * 60 / idleSeconds).toFixed(3);
    const total = Object.values(cpu).reduce((a, b) => a + b, 0);
    console.log(`Why, ${what.padEnd(30)}: ${f(total)} s CPU of the main thread per 60 s (traced): ` +
      Object.keys(cpu).map((k) => `${k} ${f(cpu[k])} (${n[k]} tasks)`).join(', '));
  };
  await window('the main menu after the start');
  await window('the main menu a minute later');
  await r.page.close();
}

const server = await Server.start(site);
const browser = await launch();
try {
  // --- Sizes: on disk, and what nginx sends with gzip. ---
  console.log('Site files                 on disk    gzip -9    as served');
  let disk = 0, gz = 0, served = 0;
  for (const name of readdirSync(site).filter((n) => !n.endsWith('.gz')).sort()) {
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
  // Nine loads, after one that is not counted: a reader's browser is already running, and a
  // freshly launched one pays for its own start-up on its first page.
  const kLoads = 9;
  const greet = async (link) => {
    const times = [], bytes = [];
    for (let i = -1; i < kLoads; ++i) {
      const page = await browser.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      if (link) {
        const { cpu, ...net } = link;
        await cdp.send('Network.emulateNetworkConditions', { offline: false, ...net });
        if (cpu) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
      }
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
      const greeted = await page.evaluate(() => window.__greeted);
      const sent = await page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .filter((e) => e.responseEnd <= window.__greeted).reduce((n, e) => n + e.transferSize, 0));
      if (i >= 0) { times.push(greeted); bytes.push(sent); }
      await page.close();
    }
    times.sort((a, b) => a - b);
    bytes.sort((a, b) => a - b);
    return { median: times[kLoads >> 1], best: times[0], bytes: bytes[kLoads >> 1] };
  };
  const kbit = (k) => (k * 1000) / 8;  // bytes per second
  for (const [what, link] of [
    ['loopback', null],
    ['4 Mbit/s, 150 ms', { latency: 150, downloadThroughput: kbit(4000), uploadThroughput: kbit(1000) }],
    ['1.6 Mbit/s, 150 ms', { latency: 150, downloadThroughput: kbit(1600), uploadThroughput: kbit(750) }],
    // A low-end phone: its CPU about four times slower than this machine's, on the same link.
    ['same, CPU 4x slower', { latency: 150, downloadThroughput: kbit(1600), uploadThroughput: kbit(750), cpu: 4 }],
  ]) {
    const g = await greet(link);
    console.log(`Navigation to greeting drawn, ${what.padEnd(18)}: median ${g.median.toFixed(0)} ms, best ${g.best.toFixed(0)} ms; ${kb(g.bytes)} sent before it (${kLoads} loads, cache off)`);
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
  if (why) {
    await r.page.close();
    await idleWhy(await Reader.open(browser, server.url));
  }
} finally {
  await browser.close();
  server.stop();
}
