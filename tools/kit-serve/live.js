// Added by scripts/issue.sh serve to the page it serves (never to a published site): waits
// for the next good build of the issue and reloads the page at the item it names, or at the
// item open now. After such a reload the greeting is answered and the intro passed by
// themselves, as the editor did on the first load, so the item opens at once.
(() => {
  const kMark = 'duskharbor-kit-reload';
  const later = (ms) => new Promise((wake) => setTimeout(wake, ms));
  async function until(fn, ms = 30000) {
    for (const end = Date.now() + ms; Date.now() < end; await later(50)) {
      const v = fn();
      if (v) return v;
    }
    return null;
  }
  const press = (key, code) => window.dispatchEvent(new KeyboardEvent('keydown', { key, code }));

  if (sessionStorage.getItem(kMark)) {
    sessionStorage.removeItem(kMark);
    (async () => {
      const screen = () => (window.duskharbor ? window.duskharbor.screen().join('\n') : '');
      const canvas = document.getElementById('screen');
      if (!(await until(() => screen().includes('Are you ready to chill?')))) return;
      const width = canvas.width;
      press('y', 'KeyY');
      // The intro picture: the canvas takes the picture's mode.
      if (await until(() => canvas.width !== width)) press(' ', 'Space');
    })();
  }

  let held = null;
  const reload = (item) => {
    const hash = item ? `#${item}` : location.hash;
    history.replaceState(null, '', location.pathname + location.search + hash);
    sessionStorage.setItem(kMark, '1');
    location.reload();
  };
  (async () => {
    for (;;) {
      try {
        const r = await fetch(`/__kit/version?v=${held ?? ''}`, { cache: 'no-store' });
        const { version, item } = await r.json();
        if (held === null) held = version;
        else if (version !== held) return reload(item);
      } catch {
        await later(1000);  // serve ended, or is starting again
      }
    }
  })();
})();
