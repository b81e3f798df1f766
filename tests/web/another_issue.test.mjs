// Another issue's site: a folder from `scripts/issue.sh new`, built by `scripts/web.sh --issue`
// (scripts/web-test.sh makes it and names it in DH_OTHER_SITE): its own title, files and menu.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Server, Reader, launch } from './harness.mjs';

const site = process.env.DH_OTHER_SITE;
const layout = process.env.DH_OTHER_LAYOUT;
let server, browser;
before(async () => {
  if (!site) return;
  server = await Server.start(site);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

test('a new issue from the kit becomes a site of its own', { skip: !site && 'DH_OTHER_SITE not set' }, async () => {
  const toml = readFileSync(layout, 'utf8');
  const number = toml.match(/^number\s*=\s*(\d+)/m)[1];
  const firstLabel = toml.match(/^label\s*=\s*"([^"]*)"/m)[1];
  const name = toml.match(/^name\s*=\s*"([^"]*)"/m)[1];
  const r = await Reader.open(browser, server.url);
  // The name is text wherever it goes, whatever it holds (scripts/web-test.sh makes it markup).
  assert.equal(await r.page.title(), `${name} Magazine \u2014 issue ${number}`);
  assert.equal(await r.page.$eval('h1', (h) => h.textContent), `${name} Magazine \u2014 issue ${number}`);
  assert.equal(await r.page.$$eval('a, head > :not(meta, title, link)', (l) => l.length), 0, 'no markup from the name');
  await r.shows('Are you ready to chill?');
  await r.key('y');
  await r.until('the intro picture', async () => (await r.canvasSize())[0] === 320);
  await r.key('Space');
  await r.shows(firstLabel);
  await r.key('Enter');
  await r.shows('ESC to Quit');
  assert.deepEqual(r.errors, []);
  await r.page.close();
});
