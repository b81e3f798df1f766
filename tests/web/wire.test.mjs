// The page's wire protocol is named once, in the browser host's header; page_wire.py writes it
// into page.js and refuses a page.js that names what the header lacks.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { root } from './harness.mjs';

const header = path.join(root, 'src/platform/browser/page_wire.h');
const script = path.join(root, 'web/page_wire.py');
const marker = '/*@DH_PAGE_WIRE@*/{}';

function generate(pageJs) {
  const dir = mkdtempSync(path.join(tmpdir(), 'dh-wire-'));
  try {
    writeFileSync(path.join(dir, 'page.js'), pageJs);
    const run = spawnSync('python3', [script, path.join(dir, 'page.js'), header, path.join(dir, 'out.js')], { encoding: 'utf8' });
    return { status: run.status, stderr: run.stderr, out: run.status === 0 ? readFileSync(path.join(dir, 'out.js'), 'utf8') : '' };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test("page.js gets the header's numbers, the same the host compiles", () => {
  const { status, out } = generate(`const kWire = ${marker};\nmodule.exports = kWire;`);
  assert.equal(status, 0);
  const wire = new Function('module', `${out}; return module.exports;`)({});
  // Every constant of the header, by the C++ name less its k.
  const text = readFileSync(header, 'utf8');
  const consts = [...text.matchAll(/^inline constexpr int k(\w+) = (-?\d+);/gm)];
  assert.ok(consts.length > 0);
  for (const [, name, value] of consts) assert.equal(wire[name], Number(value), name);
  assert.ok(Object.isFrozen(wire));
  // The page's own script goes through as it is.
  assert.equal(generate(readFileSync(path.join(root, 'web/page.js'), 'utf8')).status, 0);
});

test('a page.js that names a constant the header lacks, or has no place for them, fails the build', () => {
  for (const [pageJs, says] of [
    [`const kWire = ${marker};\nif (e.kind === kWire.EventKye) go();`, 'kWire.EventKye'],
    [`const kWire = ${marker};\nconst m = kWire.ModShift | kWire.ModMeta | kWire.Modz;`, 'kWire.ModMeta, kWire.Modz'],
    ['const kWire = {};\n', 'needs'],
    [`const kWire = ${marker};\nconst again = ${marker};`, 'needs'],
  ]) {
    const { status, stderr } = generate(pageJs);
    assert.notEqual(status, 0, pageJs);
    assert.ok(stderr.includes(says), stderr);
  }
});
