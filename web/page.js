// The page around the magazine: fetches the files, shows the PC's screen on the
// canvas at 4:3, queues keys and pointer events for the PC's keyboard and mouse, and wakes the
// program's waits. The program itself (duskharbor.js/.wasm) pulls from here; nothing here
// knows what the magazine does with a key.
'use strict';
(function () {
  const kQueueLimit = 256;        // unread input beyond this is dropped, as a full keyboard buffer drops keys
  const kWheelLinesPerNotch = 3;  // a wheel notch is three Up or Down presses
  const kTextWidth = 720, kTextHeight = 400;

  const canvas = document.getElementById('screen');
  // The files, as the build found them in the issue folder.
  const kFiles = (canvas.dataset.files || '').split(' ').filter(Boolean);
  const ctx = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const mirror = document.getElementById('mirror');
  const announcer = document.getElementById('announce');

  const queue = [];
  let wake = null;        // the program's pending wait, resolved by input or its timer
  let wakeTimer = 0;
  let image = null;       // ImageData over the program's screen pixels
  let cursor = null;      // {x, y, w, h, color, phase}: the text cursor's bar, blinking on its own
  let cursorOn = false;   // the bar is drawn now
  let cursorTimer = 0;
  let rows = [];
  let ended = false;

  // --- The monitor: the largest 4:3 box the window holds. ---
  function fit() {
    const room = status.offsetHeight || 0;
    const w = Math.max(1, window.innerWidth), h = Math.max(1, window.innerHeight - room);
    const width = Math.floor(Math.min(w, h * 4 / 3));
    canvas.style.width = width + 'px';
    canvas.style.height = Math.floor(width * 3 / 4) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function blackScreen() {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
  }
  blackScreen();

  // --- Input. ---
  // Ends the program's wait. From an input handler it goes on in a task of its own, never
  // inside the handler; from its own timer it goes on at once.
  function wakeProgram(now) {
    if (!wake) return;
    const w = wake;
    wake = null;
    clearTimeout(wakeTimer);
    if (now === true) w(); else setTimeout(w, 0);
  }
  function push(ev) {
    if (queue.length >= kQueueLimit) return;
    queue.push(ev);
    wakeProgram();
  }
  function mods(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }

  // The browser's own shortcuts stay its own: F-keys and Ctrl/Alt/Meta combinations pass
  // through, except Ctrl+L, which the article reader reads.
  function isOurs(e) {
    if (e.metaKey) return false;
    if (e.ctrlKey || e.altKey) return e.ctrlKey && !e.altKey && (e.key === 'l' || e.key === 'L');
    return !/^F\d+$/.test(e.key);
  }
  window.addEventListener('keydown', (e) => {
    if (e.isComposing) return;
    push({ kind: 1, a: mods(e), key: e.key, code: e.code });
    if (isOurs(e)) e.preventDefault();
  });

  function pointer(e) {
    const r = canvas.getBoundingClientRect();
    const fx = Math.min(65535, Math.max(0, Math.floor((e.clientX - r.left) / r.width * 65536)));
    const fy = Math.min(65535, Math.max(0, Math.floor((e.clientY - r.top) / r.height * 65536)));
    const buttons = e.buttons & 7;  // DOM and DOS agree: 1 left, 2 right, 4 middle
    const last = queue[queue.length - 1];
    // Moves with the same buttons replace each other: only the latest position matters.
    if (last && last.kind === 2 && last.c === buttons) { last.a = fx; last.b = fy; return; }
    push({ kind: 2, a: fx, b: fy, c: buttons });
  }
  canvas.addEventListener('pointerdown', (e) => {
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    pointer(e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', pointer);
  canvas.addEventListener('pointerup', pointer);
  canvas.addEventListener('pointercancel', pointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (!e.deltaY) return;
    const key = e.deltaY < 0 ? 'ArrowUp' : 'ArrowDown';
    for (let i = 0; i < kWheelLinesPerNotch; ++i) push({ kind: 1, a: 0, key: key, code: key });
  }, { passive: false });

  // --- The text cursor: a bar over the pixels that blinks by itself at the VGA rate, so the
  // program sleeps while it blinks. Its phase follows the clock, as the adapter's frame count.
  function paintCursor(on) {
    if (on) {
      ctx.fillStyle = cursor.color;
      ctx.fillRect(cursor.x, cursor.y, cursor.w, cursor.h);
    } else if (cursorOn && image) {
      ctx.putImageData(image, 0, 0, cursor.x, cursor.y, cursor.w, cursor.h);
    }
    cursorOn = on;
  }
  function blinkCursor() {
    clearTimeout(cursorTimer);
    if (!cursor) return;
    const t = performance.now(), phase = Math.floor(t / cursor.phase);
    paintCursor(phase % 2 === 0);
    cursorTimer = setTimeout(blinkCursor, (phase + 1) * cursor.phase - t + 1);
  }

  // --- What the program calls (see src/platform/browser/browser_host.cpp). ---
  const dh = {
    sleep(ms, wakeUp) {
      wake = wakeUp;
      if (queue.length) { wakeProgram(); return; }
      if (ms >= 0) wakeTimer = setTimeout(() => wakeProgram(true), ms);
    },
    takeEvent(keyRoom) {
      if (!queue.length || (!keyRoom && queue[0].kind === 1)) return undefined;
      return queue.shift();
    },
    blit(buffer, ptr, x, y, w, h) {
      if (!image || image.data.buffer !== buffer || image.ptr !== ptr) {
        image = new ImageData(new Uint8ClampedArray(buffer, ptr, kTextWidth * kTextHeight * 4),
                              kTextWidth, kTextHeight);
        image.ptr = ptr;
      }
      ctx.putImageData(image, 0, 0, x, y, w, h);
      // New pixels under the bar cover it: draw it again.
      if (cursorOn && cursor && x < cursor.x + cursor.w && cursor.x < x + w &&
          y < cursor.y + cursor.h && cursor.y < y + h) paintCursor(true);
    },
    cursor(x, y, w, h, rgb, phase) {
      if (cursorOn && cursor) paintCursor(false);
      cursor = rgb < 0 ? null : { x, y, w, h, phase, color: '#' + rgb.toString(16).padStart(6, '0') };
      blinkCursor();
    },
    mirrorRow(row, text) {
      while (rows.length <= row) {
        const line = document.createElement('div');
        mirror.appendChild(line);
        rows.push(line);
      }
      rows[row].textContent = text;
    },
    mirrorRows(n) {
      while (rows.length > n) mirror.removeChild(rows.pop());
    },
    announce(text) { announcer.textContent = text; },
    showPicture(bytes, w, h) {
      cursor = null;
      cursorOn = false;
      clearTimeout(cursorTimer);
      const blob = new Blob([bytes], { type: 'image/png' });
      return createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' })
        .then((bitmap) => {
          canvas.width = w;
          canvas.height = h;
          ctx.imageSmoothingEnabled = false;
          blackScreen();
          // A picture of the mode's size fills it pixel for pixel; any other is fitted and centred.
          const scale = Math.min(w / bitmap.width, h / bitmap.height);
          const dw = Math.round(bitmap.width * scale), dh2 = Math.round(bitmap.height * scale);
          ctx.drawImage(bitmap, Math.floor((w - dw) / 2), Math.floor((h - dh2) / 2), dw, dh2);
          bitmap.close();
          announcer.textContent = 'A picture; press a key or click to go on.';
          return true;
        }, () => false);
    },
    textMode() {
      canvas.width = kTextWidth;
      canvas.height = kTextHeight;
      blackScreen();
    },
    ended(code) {
      ended = true;
      status.textContent = 'The magazine has ended. Press a key or click to read it again.';
    },
  };

  function fetchFile(name) {
    return fetch(name, { cache: 'no-cache' }).then(
      (r) => (r.ok ? r.arrayBuffer().then((b) => [name, new Uint8Array(b)]) : [name, null]),
      () => [name, null]);
  }

  Promise.all(kFiles.map(fetchFile)).then((files) => {
    status.textContent = '';
    fit();
    const M = {
      dh: dh,
      noExitRuntime: true,
      preRun: [function () {
        // A file the site lacks is simply not on the PC's disk: the magazine reports it.
        for (const [name, data] of files) if (data) M.FS.writeFile('/' + name, data);
      }],
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    };
    return createDuskharbor(M);
  }).catch((err) => {
    status.textContent = 'The magazine could not start: ' + err;
  });

  // For tests and the curious: how much input the program has not taken yet.
  window.duskharbor = { queued: () => queue.length };

  // Once the program ended, the next key or click (handled by the program's own wait)
  // starts it again; the hint goes when it does.
  window.addEventListener('keydown', () => { if (ended) { ended = false; status.textContent = ''; } });
  canvas.addEventListener('pointerdown', () => { if (ended) { ended = false; status.textContent = ''; } });
})();
