// Added by scripts/issue.sh serve to the page it serves (never to a published site): waits
// for the next good build of the issue and reloads the page at the item it names, or at the
// item open now.
(() => {
  let held = null;
  const reload = (item) => {
    const hash = item ? `#${item}` : location.hash;
    history.replaceState(null, '', location.pathname + location.search + hash);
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
        await new Promise((wake) => setTimeout(wake, 1000));  // serve ended or restarts
      }
    }
  })();
})();
