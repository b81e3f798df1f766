// The page around the magazine: fetches the files, shows the PC's screen on the
// canvas at 4:3, queues keys and pointer events for the PC's keyboard and mouse, and wakes the
// program's waits. The program itself (duskharbor.js/.wasm) pulls from here; nothing here
// knows what the magazine does with a key.
'use strict';
(function () {
  // The wire protocol's numbers, written in at build time from the browser host's
  // src/platform/browser/page_wire.h (web/page_wire.py).
  const kWire = /*@DH_PAGE_WIRE@*/{};
  const kQueueLimit = 256;        // unread input beyond this is dropped, as a full keyboard buffer drops keys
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
  const cursorBar = document.getElementById('cursor');
  let rows = [];          // the mirror's lines
  const shown = [];       // the screen's rows as drawn
  const announced = [];   // the latest announcements, oldest first
  let ended = false;

  // --- The monitor: the stylesheet gives it its 4:3 place; under its own pixel size it is
  // smoothed rather than losing pixel columns. ---
  function fit() {
    canvas.classList.toggle('shrunk', canvas.getBoundingClientRect().width < canvas.width - 0.5);
  }
  new ResizeObserver(fit).observe(canvas);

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
    // Once the program ended, the next key or press (taken by the program's own wait) starts
    // it again; the hint goes when it does.
    if (ended && (ev.kind !== kWire.EventPointer || ev.n[kWire.PointerButtons])) {
      ended = false;
      status.textContent = '';
    }
    if (queue.length >= kQueueLimit) return;
    queue.push(ev);
    wakeProgram();
  }
  // The events the PC takes, as page_wire.h lays them out.
  const numbers = () => new Array(kWire.EventNumbers).fill(0);
  function keyEvent(key, code, mods = 0) {
    const n = numbers();
    n[kWire.KeyMods] = mods;
    return { kind: kWire.EventKey, n: n, key: key, code: code };
  }
  function pointerEvent(fx, fy, buttons) {
    const n = numbers();
    n[kWire.PointerX] = fx;
    n[kWire.PointerY] = fy;
    n[kWire.PointerButtons] = buttons;
    return { kind: kWire.EventPointer, n: n };
  }
  function wheelEvent(towardReader) {
    const n = numbers();
    n[kWire.WheelNotch] = towardReader ? 1 : -1;
    return { kind: kWire.EventWheel, n: n };
  }
  function mods(e) {
    return (e.shiftKey ? kWire.ModShift : 0) | (e.ctrlKey ? kWire.ModCtrl : 0) | (e.altKey ? kWire.ModAlt : 0);
  }

  // The browser's own shortcuts stay its own: F-keys and Ctrl/Alt combinations pass through,
  // except Ctrl+L, which the article reader reads.
  function isOurs(e) {
    if (e.ctrlKey || e.altKey) return e.ctrlKey && !e.altKey && (e.key === 'l' || e.key === 'L');
    return !/^F\d+$/.test(e.key);
  }
  window.addEventListener('keydown', (e) => {
    // Tab and Shift+Tab move the keyboard's focus, in and out of the page, as everywhere; a
    // focused button of the page takes its own keys. A PC keyboard had no Meta (Cmd) key: a
    // key with it held is the browser's alone (Cmd+Left goes back, and must not also type Left).
    if (e.isComposing || e.key === 'Tab' || e.metaKey || e.target instanceof HTMLButtonElement) return;
    push(keyEvent(e.key, e.code, mods(e)));
    if (isOurs(e)) e.preventDefault();
  });

  // A pointer event for the mouse driver: where, as fractions of the screen, and the buttons held.
  function pointerAt(clientX, clientY, buttons) {
    const r = canvas.getBoundingClientRect();
    const f = kWire.Fraction;
    const fx = Math.min(f - 1, Math.max(0, Math.floor((clientX - r.left) / r.width * f)));
    const fy = Math.min(f - 1, Math.max(0, Math.floor((clientY - r.top) / r.height * f)));
    const last = queue[queue.length - 1];
    // Moves with the same buttons replace each other: only the latest position matters.
    if (last && last.kind === kWire.EventPointer && last.n[kWire.PointerButtons] === buttons) {
      last.n[kWire.PointerX] = fx;
      last.n[kWire.PointerY] = fy;
      return;
    }
    push(pointerEvent(fx, fy, buttons));
  }
  const kButtons = kWire.ButtonLeft | kWire.ButtonRight | kWire.ButtonMiddle;
  function pointer(e) {
    if (e.pointerType === 'touch') return touch(e);
    pointerAt(e.clientX, e.clientY, e.buttons & kButtons);
  }
  function arrowKey(down) {
    const key = down ? 'ArrowDown' : 'ArrowUp';
    push(keyEvent(key, key));
  }

  // A finger has no hover: it moves the pointer where it lands, and presses only once it is
  // clearly not a swipe (lifted where it landed: a tap; or held still: a held button). The PC
  // takes a press in a pass after the move, so the program sees the pointer there at rest
  // first, as a mouse user's move-then-click. A vertical swipe scrolls as the wheel does, a
  // line per text row the finger travels (up to read on, as a phone scrolls).
  const kTapSlop = 10;      // CSS px a finger may wander and still tap
  const kHoldMs = 250;      // a finger held still this long holds the button
  let finger = null;        // {id, x0, y0, x, y, lines, swipe, pressed, timer}
  function touch(e) {
    if (e.type === 'pointerdown') {
      if (finger) return;   // one finger drives the pointer; others are ignored
      finger = { id: e.pointerId, x0: e.clientX, y0: e.clientY, lines: 0, swipe: false, pressed: false };
      pointerAt(e.clientX, e.clientY, 0);
      finger.timer = setTimeout(() => {
        if (finger && !finger.swipe) { finger.pressed = true; pointerAt(finger.x0, finger.y0, kWire.ButtonLeft); }
      }, kHoldMs);
      return;
    }
    if (!finger || e.pointerId !== finger.id) return;
    const dy = e.clientY - finger.y0;
    if (e.type === 'pointermove') {
      if (finger.pressed) { pointerAt(e.clientX, e.clientY, kWire.ButtonLeft); return; }
      if (!finger.swipe && Math.hypot(e.clientX - finger.x0, dy) > kTapSlop) {
        finger.swipe = true;
        clearTimeout(finger.timer);
      }
      if (finger.swipe) {
        const row = canvas.getBoundingClientRect().height / 25;
        const lines = Math.trunc(-dy / Math.max(1, row));
        for (; finger.lines < lines; ++finger.lines) arrowKey(true);
        for (; finger.lines > lines; --finger.lines) arrowKey(false);
      }
      return;
    }
    // Lifted or taken away.
    clearTimeout(finger.timer);
    if (e.type === 'pointerup' && !finger.swipe && !finger.pressed) pointerAt(finger.x0, finger.y0, kWire.ButtonLeft);
    if (finger.pressed || e.type === 'pointerup') pointerAt(e.clientX, e.clientY, 0);
    finger = null;
  }
  canvas.addEventListener('pointerdown', (e) => {
    canvas.focus();
    if (e.pointerType !== 'touch') canvas.setPointerCapture(e.pointerId);
    pointer(e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', pointer);
  canvas.addEventListener('pointerup', pointer);
  canvas.addEventListener('pointercancel', pointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (e.deltaY) push(wheelEvent(e.deltaY > 0));
  }, { passive: false });

  // --- The on-screen keys: each sends what the real key sends. Shown on a coarse pointer
  // (a touch screen) and whenever the reader asks for them with the Keys button. ---
  // A key is typed when the finger or button that went down on it comes up on it (any finger:
  // a second finger's touch makes no click); a click without a pointer (the keyboard, a screen
  // reader) types it too.
  const typeKey = (b) => push(keyEvent(b.dataset.key, b.dataset.code));
  for (const b of document.querySelectorAll('.pad button')) {
    const down = new Set();
    // Never take the focus from the monitor (a focused button would also answer Enter).
    b.addEventListener('pointerdown', (e) => { e.preventDefault(); down.add(e.pointerId); b.classList.add('down-now'); });
    b.addEventListener('pointerup', (e) => {
      if (!down.delete(e.pointerId)) return;
      b.classList.toggle('down-now', down.size > 0);
      const r = b.getBoundingClientRect();
      if (e.clientX >= r.left && e.clientX <= r.right && e.clientY >= r.top && e.clientY <= r.bottom) typeKey(b);
    });
    b.addEventListener('pointercancel', (e) => { down.delete(e.pointerId); b.classList.toggle('down-now', down.size > 0); });
    b.addEventListener('click', (e) => { if (e.detail === 0) typeKey(b); });
  }
  const toggle = document.getElementById('keys-toggle');
  function showKeys(on) {
    document.body.classList.toggle('keys', on);
    toggle.setAttribute('aria-pressed', String(on));
  }
  toggle.addEventListener('click', () => showKeys(!document.body.classList.contains('keys')));
  showKeys(window.matchMedia('(pointer: coarse)').matches);

  // --- The text cursor: an element over the canvas that the browser's compositor blinks
  // (a CSS animation of its opacity), so neither the program nor the page's thread wakes for
  // it. Its phase follows the clock, as the adapter's frame count does. ---
  let cursorPhase = 0;
  function showCursor(x, y, w, h, rgb, phase) {
    if (rgb < 0) { cursorBar.hidden = true; return; }
    const st = cursorBar.style;
    st.left = (x / kTextWidth * 100) + '%';
    st.top = (y / kTextHeight * 100) + '%';
    st.width = (w / kTextWidth * 100) + '%';
    st.height = (h / kTextHeight * 100) + '%';
    st.background = '#' + rgb.toString(16).padStart(6, '0');
    if (phase !== cursorPhase) {
      cursorPhase = phase;
      st.animationDuration = (2 * phase) + 'ms';
      st.animationDelay = -(performance.now() % (2 * phase)) + 'ms';
    }
    cursorBar.hidden = false;
  }

  // --- Links: the address's fragment names the open item (#2.3: menu 2, item 3), and in an
  // article the reader's line once it moved from the top (#2.3.40: line 40 at the bottom of the
  // view). A link with one goes through the greeting and the intro, then the program opens the
  // item (and scrolls to the line); the back button leaves it. Only the numbers are read, and
  // only the program's own numbers are ever written to the address; nothing of it goes into
  // the document. ---
  const kLink = /^#([1-9])\.([1-9][0-9]?)(?:\.([1-9][0-9]{0,5}))?$/;
  const kLineWriteMs = 300;  // a scroll writes its line once it rests, not at every step
  let wanted = 0;         // menu * 256 + item, until the program asks for it
  let wantedLine = 0;     // the reader's line in it, until the program asks for it
  let linkedLine = 0;     // that line, once asked for, until the item opens
  let itemOpen = '';      // the address names the item open now ('#2.3'), or ''
  let lineTimer = 0;
  let leaving = false;    // the page itself went back in the history
  {
    const m = kLink.exec(location.hash);
    if (m) {
      wanted = Number(m[1]) * 256 + Number(m[2]);
      wantedLine = Number(m[3] || 0);
      // The entry the reader came by is the menu's; opening the item adds its own.
      history.replaceState(null, '', location.pathname + location.search);
    }
  }
  window.addEventListener('popstate', () => {
    if (leaving) { leaving = false; return; }
    // Back from an open item: Esc leaves every viewer of the magazine.
    if (itemOpen) { itemOpen = ''; clearTimeout(lineTimer); push(keyEvent('Escape', 'Escape')); }
  });

  // --- What the program calls (see src/platform/browser/browser_host.cpp). ---
  const dh = {
    sleep(ms, wakeUp) {
      if (!later) setTimeout(fetchPictures, 0);
      wake = wakeUp;
      if (queue.length) { wakeProgram(); return; }
      if (ms >= 0) wakeTimer = setTimeout(() => wakeProgram(true), ms);
    },
    // The next event; a key stays while the keyboard buffer is full (a wheel notch while it
    // has no room for the notch's keys), and with keepButtons >= 0 a pointer event with other
    // buttons stays for the program's next pass.
    takeEvent(keyRoom, notchRoom, keepButtons) {
      const e = queue[0];
      if (!e || (!keyRoom && e.kind === kWire.EventKey) || (!notchRoom && e.kind === kWire.EventWheel)) return undefined;
      if (keepButtons >= 0 && e.kind === kWire.EventPointer && e.n[kWire.PointerButtons] !== keepButtons) return undefined;
      return queue.shift();
    },
    // Wakes once the display has shown what was drawn so far: after the next frame's paint
    // (a task queued from the frame's callback runs after it), or after a while in a hidden
    // tab, which paints no frames.
    frame(wakeUp) {
      let woken = false;
      const go = () => { if (!woken) { woken = true; clearTimeout(late); wakeUp(); } };
      const late = setTimeout(go, 100);
      requestAnimationFrame(() => setTimeout(go, 0));
    },
    blit(buffer, ptr, x, y, w, h) {
      if (!image || image.data.buffer !== buffer || image.ptr !== ptr) {
        image = new ImageData(new Uint8ClampedArray(buffer, ptr, kTextWidth * kTextHeight * 4),
                              kTextWidth, kTextHeight);
        image.ptr = ptr;
      }
      ctx.putImageData(image, 0, 0, x, y, w, h);
    },
    cursor: showCursor,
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
    // The screen's rows as they show, glyph for glyph (for tests; the mirror has the words).
    screenRow(row, text) { shown[row] = text; },
    screenRows(n) { shown.length = n; },
    // Said once: a repeat of the last words is made new for the reader's screen reader.
    announce(text) {
      announcer.textContent = announcer.textContent === text ? text + '\u00a0' : text;
      announced.push(text);
      if (announced.length > 64) announced.shift();
    },
    showPicture(bytes, w, h) {
      cursorBar.hidden = true;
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
          fit();
          return true;
        }, () => false);
    },
    textMode() {
      canvas.width = kTextWidth;
      canvas.height = kTextHeight;
      blackScreen();
      fit();
    },
    linkWanted() { const w = wanted; wanted = 0; return w; },
    // The line goes on naming the address while the reader is on its way there.
    linkLineWanted() { linkedLine = wantedLine; wantedLine = 0; return linkedLine; },
    linkOpened(menu, item) {
      clearTimeout(lineTimer);
      if (menu > 0) {
        if (!itemOpen) {
          itemOpen = '#' + (menu | 0) + '.' + (item | 0);
          history.pushState({ item: true }, '', itemOpen + (linkedLine ? '.' + linkedLine : ''));
        }
        linkedLine = 0;
      } else if (itemOpen) {
        itemOpen = '';
        if (history.state && history.state.item) { leaving = true; history.back(); }
      }
    },
    // The reader's line in the open article (0: at the top), written to the address when the
    // scroll rests, so a reload comes back to it.
    linkLine(line) {
      clearTimeout(lineTimer);
      if (!itemOpen) return;
      const address = itemOpen + (line > 0 ? '.' + (line | 0) : '');
      lineTimer = setTimeout(() => {
        if (itemOpen && location.hash !== address) history.replaceState(history.state, '', address);
      }, kLineWriteMs);
    },
    ended(code) {
      ended = true;
      status.textContent = 'The magazine has ended. Press a key or click to read it again.';
    },
  };

  // The server marks every file no-cache, so each fetch asks whether it changed; the first
  // screen's two are the page's preloads (index.html), which a fetch with the same mode takes over.
  function fetchFile(name) {
    return fetch(name).then(
      (r) => (r.ok ? r.arrayBuffer().then((b) => [name, new Uint8Array(b)]) : [name, null]),
      () => [name, null]);
  }

  // First screen first: the program (compiled as it streams in) and the data file the
  // greeting opens are fetched at once and together. The pictures follow in the background
  // once the program first waits (the greeting is up), so they share neither the link nor the
  // page's thread with the first screen; each goes to the PC's disk as it arrives. A program
  // launch waits for those still on their way (dh.filesReady), so none is reported missing
  // for being late.
  const kFirst = 'DHB1.DAT';
  const program = WebAssembly.compileStreaming(fetch('duskharbor.wasm'));
  const first = fetchFile(kFirst);
  // The program's loader (duskharbor.js) is a deferred script after this one: in once the
  // document is parsed, while the fetches above are already under way.
  const loader = new Promise((res) => {
    if (typeof createDuskharbor === 'function') res(); else document.addEventListener('DOMContentLoaded', res);
  });
  let disk = null;         // the PC's disk once the program runs
  let later = null;        // the pictures, once asked for (the program runs by then)
  function fetchPictures() {
    if (!later) {
      later = Promise.all(kFiles.filter((n) => n !== kFirst).map((name) => fetchFile(name).then(([n, data]) => {
        // A file the site lacks is simply not on the PC's disk: the magazine reports it.
        if (data) disk.writeFile('/' + n, data);
      })));
    }
    return later;
  }
  dh.filesReady = (wakeUp) => { fetchPictures().then(() => setTimeout(wakeUp, 0)); };

  Promise.all([first, program, loader]).then(([[name, data], compiled]) => {
    status.textContent = '';
    const M = {
      dh: dh,
      noExitRuntime: true,
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
        return {};
      },
      preRun: [function () {
        if (data) M.FS.writeFile('/' + name, data);
        disk = M.FS;
      }],
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    };
    return createDuskharbor(M);
  }).catch((err) => {
    status.textContent = 'The magazine could not start: ' + err;
  });

  // For tests and the curious: how much input the program has not taken yet.
  window.duskharbor = {
    queued: () => queue.length,
    screen: () => shown.slice(),
    announced: () => announced.slice(),
    memory: () => (image ? image.data.buffer.byteLength : 0),  // the program's memory
  };

})();
