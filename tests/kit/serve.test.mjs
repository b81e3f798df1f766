// scripts/issue.sh serve on a new issue from scripts/issue.sh new, read through chromium: an
// article saved on disk shows in the open page at the same item, a broken save keeps the last
// good site, a second serve of the folder is refused, and an interrupt ends it all.
// Environment (tests/kit/serve-test.sh): DH_SERVE_ROOT a folder of the test's own (the issue and
// its build tree, kept between runs), DH_ISSUE_TOOL and DH_PICGEN the kit's tools ready-built.
// Every wait is for a condition, bounded.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Reader, launch, until } from '../web/harness.mjs';

const root = process.env.DH_SERVE_ROOT;
const quoted = (s) => `'${String(s).replaceAll("'", "'\\''")}'`;
const kit = root && [`DH_ISSUE_TOOL=${quoted(process.env.DH_ISSUE_TOOL)}`, `DH_PICGEN=${quoted(process.env.DH_PICGEN)}`,
  `DH_ISSUE_BUILD=${quoted(path.join(root, 'tree'))}`, 'DH_JOBS=2',
  quoted(path.resolve(import.meta.dirname, '../../scripts/issue.sh'))].join(' ');
const issue = root && path.join(root, 'm3');
const served = root && path.join(root, 'tree/serve');
const article = issue && path.join(issue, 'articles/welcome.txt');
const kFirstBuild = 900000;  // the first serve compiles the issue's tools and the WebAssembly
const kRebuild = 120000;     // a bound, not a figure: a loaded machine may be slow

// A running serve: its output so far, and a wait for a line of it.
class Serve {
  static start() {
    const s = new Serve();
    s.out = '';
    s.proc = spawn('bash', ['-c', `${kit} serve m3`], { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
    s.ended = new Promise((resolve) => s.proc.on('exit', (code, signal) => resolve({ code, signal })));
    for (const stream of [s.proc.stdout, s.proc.stderr]) stream.on('data', (d) => { s.out += d; });
    return s;
  }
  saw(what, re, timeout = kRebuild, from = 0) {
    return until(what, async () => re.exec(this.out.slice(from)), timeout, async () => `; serve said:\n${this.out}`);
  }
}

let serve, browser, url;
before(async () => {
  if (!kit) return;
  rmSync(issue, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  const made = spawnSync('bash', ['-c', `${kit} new m3`], { cwd: root, encoding: 'utf8' });
  assert.equal(made.status, 0, made.stdout + made.stderr);
  serve = Serve.start();
  url = (await serve.saw('the link', /served on (http:\/\/127\.0\.0\.1:\d+\/)/, kFirstBuild))[1];
  browser = await launch();
});
after(async () => {
  await browser?.close();
  if (serve && serve.proc.exitCode === null) serve.proc.kill('SIGINT');
});

// The page's text screen, or nothing while it reloads.
async function screen(r) {
  try { return (await r.screen()).join('\n'); } catch { return ''; }
}

const options = { skip: !kit && 'DH_SERVE_ROOT not set', timeout: kFirstBuild + 10 * kRebuild };

test('a saved article shows in the open page at its item; a broken one keeps the last good site', options, async () => {
  // Served on loopback; the reload script is the server's, never in the site on disk.
  const page = await (await fetch(url)).text();
  assert.match(page, /__kit\/live\.js/);
  const site = (await serve.saw('the site', /the web edition is built/, 1000)) &&
    readFileSync(path.join(served, 'site/index.html'), 'utf8');
  assert.doesNotMatch(site, /__kit/);

  // The first visit greets and shows the intro as any reader's does.
  const r = await Reader.open(browser, `${url}#1.1`);
  await r.shows('Are you ready to chill?', 60000);
  await r.key('y');
  await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
  await r.key('Space');
  await r.until('article 1.1', async () => (await screen(r)).includes('Welcome to the new issue!'), 60000);

  // Saved on disk: the page reloads by itself and opens the same item with the new words,
  // the greeting and the intro passed by themselves.
  const text = readFileSync(article, 'utf8');
  let mark = serve.out.length;
  writeFileSync(article, text.replace('Welcome to the new issue!', 'Fresh from the harbour!'));
  await serve.saw('the rebuild', /rebuilt in \d+ s; the page reloads at 1\.1/, kRebuild, mark);
  await r.until('the new words at 1.1', async () => {
    const s = await screen(r);
    return s.includes('Fresh from the harbour!') && !s.includes('Welcome to the new issue!');
  }, 60000);

  // A line too long is refused by the check: nothing is rebuilt, the site keeps its last good
  // data file and the page is not reloaded.
  const good = readFileSync(path.join(served, 'site/DHB1.DAT'));
  mark = serve.out.length;
  writeFileSync(article, text.replace('Welcome to the new issue!', 'Broken! ' + 'x'.repeat(90)));
  const said = await serve.saw('the refusal', /keeps the last good build/, kRebuild, mark);
  assert.match(serve.out.slice(mark), /welcome\.txt:\d+:80: the line is \d+ characters/);
  assert.deepEqual(readFileSync(path.join(served, 'site/DHB1.DAT')), good);
  assert.ok(said && (await screen(r)).includes('Fresh from the harbour!'));

  // Fixed: shown again.
  mark = serve.out.length;
  writeFileSync(article, text.replace('Welcome to the new issue!', 'Mended and back!'));
  await serve.saw('the rebuild', /rebuilt in \d+ s/, kRebuild, mark);
  await r.until('the mended words', async () => (await screen(r)).includes('Mended and back!'), 60000);
  assert.deepEqual(r.errors.filter((e) => !/Failed to fetch|ERR_/.test(e)), []);
  await r.page.close();
});

test('a second serve of the folder is refused; an interrupt ends the first and its server', options, async () => {
  const second = spawnSync('bash', ['-c', `${kit} serve m3`], { cwd: root, encoding: 'utf8', timeout: kRebuild });
  assert.equal(second.status, 1, second.stdout + second.stderr);
  assert.match(second.stderr, /is served already/);
  assert.ok((await fetch(url)).ok, 'the first serve still serves');

  serve.proc.kill('SIGINT');
  const { code } = await serve.ended;
  assert.equal(code, 0, serve.out);
  assert.match(serve.out, /serve ended/);
  await until('the port to close', async () => {
    try { await fetch(url); return false; } catch { return true; }
  });
  assert.ok(!existsSync(path.join(served, 'serve-state.new')));
});
