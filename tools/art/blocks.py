"""Half-block drawing, shaded logos and a careful encoder for the bulletin-board adverts.

Builds on ansiart's Canvas (cells of code page 437 character + PC attribute). What it adds:

- a two-pixels-per-cell view of the canvas (upper and lower half of each cell), so shapes and
  logos can be drawn at 80x50 and folded back into half blocks;
- block fonts drawn at that resolution and a logo painter that fills whole cells with shade
  blocks (0xB0-0xB2 over a darker background) row by row, the classic shaded-logo look;
- ordered dithering over a ramp of (glyph, attribute) steps for gradients;
- an encoder for canvases of any height: the picture may be taller than the screen, its first
  rows scroll away as it is drawn and its last 25 rows are what stays. The encoder follows the
  DOS console driver's rules (immediate wrap after column 80, scrolling on a line feed or wrap
  from the bottom row, new rows filled in the attribute current at the scroll), and `check`
  replays the result to prove the final screen is the canvas's last 25 rows.
"""

from ansiart import (BLACK, COLS, ESC, FULL, LOWER, UPPER, LIGHT, MEDIUM, DARK, attr, join_glyphs,
                     render, _sgr)
from pc_tables import VGA_RGB as _VGA

SCREEN_ROWS = 25
SHADES = (" ", LIGHT, MEDIUM, DARK, FULL)  # coverage 0, 1/4, 1/2, 3/4, 1


# --- Cells ---

def solid(colour):
    """A cell of one plain colour, written the cheapest way: a space for the eight dark
    colours (background), a full block for the bright ones."""
    if colour < 8:
        return (" ", attr(7, colour))
    return (FULL, attr(colour, BLACK))


def cell_colours(cell):
    """(top, bottom) colour of a cell as the eye sees it, for half-block compositing."""
    ch, a = cell
    fg, bg = a & 15, (a >> 4) & 7
    if ch == FULL:
        return fg, fg
    if ch == UPPER:
        return fg, bg
    if ch == LOWER:
        return bg, fg
    return bg, bg


def halves(top, bottom):
    """The cell that shows colour `top` over colour `bottom`. Only one of the two can be
    bright (the background has no bright colours); a clash darkens the lower one."""
    if top == bottom:
        return solid(top)
    if bottom < 8:
        return (UPPER, attr(top, bottom))
    if top < 8:
        return (LOWER, attr(bottom, top))
    return (UPPER, attr(top, bottom & 7))


class Pixels:
    """80 x 2*rows pixels over a Canvas; pixel (x, y) is 0-based, y counts half rows."""

    def __init__(self, cv):
        self.cv = cv

    def get(self, x, y):
        cell = self.cv.get(x + 1, y // 2 + 1)
        return cell_colours(cell)[y % 2]

    def set(self, x, y, colour):
        if not (0 <= x < COLS and 0 <= y < 2 * self.cv.rows):
            return
        top, bottom = cell_colours(self.cv.get(x + 1, y // 2 + 1))
        if y % 2:
            bottom = colour
        else:
            top = colour
        self.cv.put(x + 1, y // 2 + 1, *halves(top, bottom))


# --- Dithering ---

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def ramp(*pairs):
    """A gradient from pairs of (dark colour, bright colour): each pair contributes the steps
    bg only, 1/4, 1/2, 3/4 shade of the bright over the dark."""
    steps = []
    for bg, fg in pairs:
        steps.append((" ", attr(7, bg)))
        for g in (LIGHT, MEDIUM, DARK):
            steps.append((g, attr(fg, bg)))
    last_fg = pairs[-1][1]
    steps.append(solid(last_fg))
    return steps


def dither(cv, c1, r1, c2, r2, value, steps, keep=None):
    """Shades cells from value(col, row) in 0..1 over `steps`, with 4x4 ordered dithering
    between neighbouring steps. keep(col, row) -> True leaves a cell alone."""
    n = len(steps) - 1
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            if keep and keep(c, r):
                continue
            v = max(0.0, min(1.0, value(c, r))) * n
            i = min(n, int(v + BAYER4[r % 4][c % 4] / 16.0))
            cv.put(c, r, *steps[i])


# --- Block fonts at half-row resolution ('#' a pixel, '.' none) ---

def _font(src):
    font = {}
    for letter, rows in src.items():
        font[letter] = [[ch == "#" for ch in row] for row in rows]
    return font


# Six cells wide, twelve half rows (six rows) tall, strokes two pixels thick.
TALL = _font({
    "A": [".####.", "######", "##..##", "##..##", "##..##", "######", "######", "##..##",
          "##..##", "##..##", "##..##", "##..##"],
    "B": ["#####.", "######", "##..##", "##..##", "##.##.", "#####.", "######", "##..##",
          "##..##", "##..##", "######", "#####."],
    "C": [".#####", "######", "##....", "##....", "##....", "##....", "##....", "##....",
          "##....", "##....", "######", ".#####"],
    "E": ["######", "######", "##....", "##....", "##....", "#####.", "#####.", "##....",
          "##....", "##....", "######", "######"],
    "G": [".#####", "######", "##....", "##....", "##....", "##.###", "##.###", "##..##",
          "##..##", "##..##", "######", ".####."],
    "H": ["##..##", "##..##", "##..##", "##..##", "##..##", "######", "######", "##..##",
          "##..##", "##..##", "##..##", "##..##"],
    "I": ["##"] * 12,
    "K": ["##..##", "##..##", "##.##.", "##.##.", "####..", "###...", "####..", "##.##.",
          "##.##.", "##..##", "##..##", "##..##"],
    "L": ["##...."] * 10 + ["######", "######"],
    "O": [".####.", "######"] + ["##..##"] * 8 + ["######", ".####."],
    "P": ["#####.", "######", "##..##", "##..##", "##..##", "######", "#####.", "##....",
          "##....", "##....", "##....", "##...."],
    "R": ["#####.", "######", "##..##", "##..##", "##..##", "######", "#####.", "##.##.",
          "##..##", "##..##", "##..##", "##..##"],
    "S": [".#####", "######", "##....", "##....", "##....", "#####.", ".#####", "....##",
          "....##", "....##", "######", "#####."],
    "T": ["######", "######"] + ["..##.."] * 10,
    "U": ["##..##"] * 10 + ["######", ".####."],
    " ": ["...."] * 12,
})

# Ten cells wide, fourteen half rows (seven rows) tall: the big display face.
BIG = _font({
    "W": ["###....###", "###....###", "###....###", "###....###", "###....###", "###.##.###",
          "###.##.###", "###.##.###", "###.##.###", "##########", "##########", "####..####",
          "###....###", "##......##"],
    "R": ["########..", "#########.", "###...####", "###....###", "###....###", "###...####",
          "#########.", "########..", "###..###..", "###...###.", "###...###.", "###....###",
          "###....###", "###....###"],
    "E": ["##########", "##########", "###.......", "###.......", "###.......", "########..",
          "########..", "########..", "###.......", "###.......", "###.......", "###.......",
          "##########", "##########"],
    "C": ["..########", ".#########", "####......", "###.......", "###.......", "###.......",
          "###.......", "###.......", "###.......", "###.......", "###.......", "####......",
          ".#########", "..########"],
    "K": ["###....###", "###...###.", "###..###..", "###.###...", "######....", "#####.....",
          "####......", "#####.....", "######....", "###.###...", "###..###..", "###...###.",
          "###....###", "###....###"],
})


def word_mask(word, font, gap=1):
    """The pixels of a word as a list of rows of booleans."""
    return join_glyphs(word, font, gap, False)


def mask_width(word, font, gap=1):
    return len(word_mask(word, font, gap)[0])


def paint_logo(cv, col, row, mask, fill, edge, back, shadow=None, outline=None):
    """Paints a pixel mask with its top-left pixel at the upper half of cell (col, row).

    fill(cell_row, cell_col) -> (glyph, attr) for cells the mask covers fully;
    edge(cell_row, cell_col) -> bright colour of a half-covered cell;
    back(col, row) -> dark colour behind half-covered cells;
    shadow: (dx, dy, colour): the mask cast dx cells right and dy pixels down, drawn in the
    pixels the letters leave free;
    outline: a colour for every free pixel touching a letter, to lift it off a busy ground."""
    h, w = len(mask), len(mask[0])
    on = lambda x, y: 0 <= y < h and 0 <= x < w and mask[y][x]
    if outline is not None:
        px = Pixels(cv)
        for y in range(-1, h + 1):
            for x in range(-1, w + 1):
                if not on(x, y) and any(on(x + i, y + j) for i in (-1, 0, 1) for j in (-1, 0, 1)):
                    px.set(col - 1 + x, (row - 1) * 2 + y, outline)
    if shadow:
        dx, dy, sc = shadow
        px = Pixels(cv)
        for y in range(h + dy):
            for x in range(w + dx):
                if on(x - dx, y - dy) and not on(x, y):
                    px.set(col - 1 + x, (row - 1) * 2 + y, sc)
    for cr in range((h + 1) // 2):
        for x in range(w):
            top, bottom = on(x, 2 * cr), on(x, 2 * cr + 1)
            c, r = col + x, row + cr
            if top and bottom:
                cv.put(c, r, *fill(cr, x))
            elif top or bottom:
                under = cell_colours(cv.get(c, r))[1 if top else 0] if 1 <= c <= COLS else 0
                bg = under if under < 8 else back(c, r)
                cv.put(c, r, UPPER if top else LOWER, attr(edge(cr, x), bg))


# --- Frames ---

def box(cv, c1, r1, c2, r2, a, chars="\u250c\u2510\u2514\u2518\u2500\u2502"):
    tl, tr, bl, br, hz, vt = chars
    cv.fill(c1 + 1, r1, c2 - 1, r1, hz, a)
    cv.fill(c1 + 1, r2, c2 - 1, r2, hz, a)
    cv.fill(c1, r1 + 1, c1, r2 - 1, vt, a)
    cv.fill(c2, r1 + 1, c2, r2 - 1, vt, a)
    cv.put(c1, r1, tl, a)
    cv.put(c2, r1, tr, a)
    cv.put(c1, r2, bl, a)
    cv.put(c2, r2, br, a)


# --- Encoding ---

def _visible(cell):
    """What a cell looks like: plain colour fields compare equal however they are written."""
    ch, a = cell
    fg, bg = a & 15, (a >> 4) & 7
    if isinstance(ch, int):
        ch = bytes([ch]).decode("cp437")
    if ch in (" ", "\u00a0", "\0"):
        return ("solid", bg)
    if ch == FULL:
        return ("solid", fg)
    if ch in (UPPER, LOWER) and fg == bg:
        return ("solid", bg)
    return (ch, fg, bg)


def encode(cv, skip_runs=5, full_sgr=True):
    """The canvas as an ANSI stream that leaves its last 25 rows on the screen.

    A space keeps whatever foreground is current and a full block whatever background. Full rows rely on the immediate wrap; shorter rows
    end in CR LF. Runs of blanks become cursor-forward moves where the cells under them are
    already black: rows brought in by a scroll are filled in the attribute of that moment, so
    there they are written out instead. The last row never reaches column 80. With full_sgr
    every colour change spells out the whole attribute from a reset, as the classic editors
    saved it; otherwise it takes the shortest usual SGR."""
    rows = cv.rows
    out = [ESC + "[0m" + ESC + "[2J"]
    cur = 0x07
    fill_bg = [0] * rows  # background a row was created with (by the clear or by a scroll)
    for r in range(rows):
        line = cv.cells[r]
        if r == rows - 1:
            assert _visible(line[79]) == ("solid", 0), "the last row must leave column 80 blank"
        blank = [_visible(c) == ("solid", 0) for c in line]
        last = max((i for i in range(COLS) if not blank[i] or fill_bg[r]), default=-1)
        if r == rows - 1:
            last = min(last, 78)
        c = 0
        while c <= last:
            if blank[c] and not fill_bg[r]:
                run = c
                while run <= last and blank[run]:
                    run += 1
                if run - c >= skip_runs:
                    out.append(ESC + "[%dC" % (run - c))
                    c = run
                    continue
            ch, a = line[c]
            if c == COLS - 1 and r + 1 >= SCREEN_ROWS and _visible(line[c])[0] == "solid":
                # This glyph wraps and scrolls, and the new row takes the attribute of the
                # moment: show a plain colour as a full block over black to keep it black.
                ch, a = FULL, _visible(line[c])[1]
            if ch == " ":
                want = (cur & 0x0F) | (a & 0x70)
            elif ch == FULL and not (c == COLS - 1 and r + 1 >= SCREEN_ROWS):
                want = (a & 0x0F) | (cur & 0x70)
            else:
                want = a & 0x7F
            out.append(_sgr(cur, want, full_sgr) + ch)
            cur = want
            c += 1
        if r == rows - 1:
            break
        if last == COLS - 1:
            nxt = r + 1
            if nxt >= SCREEN_ROWS:
                fill_bg[nxt] = (cur >> 4) & 7
        else:
            if (cur >> 4) & 7:
                out.append(_sgr(cur, cur & 0x0F, full_sgr))
                cur &= 0x0F
            out.append("\r\n")
            if r + 1 >= SCREEN_ROWS:
                fill_bg[r + 1] = 0
    out.append(ESC + "[0m")
    return "".join(out).encode("cp437")


def check(cv, data, limit, prompt=(31, 49)):
    """Proves the stream is fit for the magazine: bytes it may not hold, its size, and that
    the screen it leaves is the canvas's last 25 rows with the key prompt's cells free."""
    assert data.startswith(b"\x1b[0m\x1b[2J") and data.endswith(b"\x1b[0m")
    for bad in (b"\xfa", b"\xff", b"\x1a"):
        assert bad not in data, "byte %r in the art" % bad
    assert len(data) <= limit, (len(data), limit)
    import re
    for params in re.findall(rb"\x1b\[([0-9;]*)([A-Za-z])", data):
        p, cmd = params
        if cmd == b"m":
            for v in p.split(b";"):
                n = int(v or b"0")
                assert n in (0, 1) or 30 <= n <= 37 or 40 <= n <= 47, n
        else:
            assert cmd in (b"C", b"J"), cmd
    screen, scrolls = render(data)
    assert scrolls == max(0, cv.rows - SCREEN_ROWS), (scrolls, cv.rows)
    want = cv.cells[cv.rows - SCREEN_ROWS:]
    for r in range(SCREEN_ROWS):
        for c in range(COLS):
            got, exp = _visible(screen[r][c]), _visible(want[r][c])
            assert got == exp, ("row %d col %d: %r, drew %r" % (r + 1, c + 1, exp, got))
    for c in range(prompt[0], prompt[1] + 1):
        assert _visible(screen[24][c - 1]) == ("solid", 0), "prompt cell %d taken" % c
    return screen


# --- Proofs ---


def to_png(cells, path, font_path="/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"):
    """A proof picture of a screen of (byte, attr) cells (needs Pillow)."""
    from PIL import Image, ImageDraw, ImageFont
    cw, chh = 8, 16
    img = Image.new("RGB", (COLS * cw, len(cells) * chh))
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(font_path, 13)
    cover = {0xB0: 0.25, 0xB1: 0.5, 0xB2: 0.75}
    for r, line in enumerate(cells):
        for c, (b, a) in enumerate(line):
            x, y = c * cw, r * chh
            fg, bg = _VGA[a & 15], _VGA[(a >> 4) & 7]
            d.rectangle([x, y, x + cw - 1, y + chh - 1], fill=bg)
            if b == 0xDB:
                d.rectangle([x, y, x + cw - 1, y + chh - 1], fill=fg)
            elif b == 0xDF:
                d.rectangle([x, y, x + cw - 1, y + chh // 2 - 1], fill=fg)
            elif b == 0xDC:
                d.rectangle([x, y + chh // 2, x + cw - 1, y + chh - 1], fill=fg)
            elif b == 0xDD:
                d.rectangle([x, y, x + cw // 2 - 1, y + chh - 1], fill=fg)
            elif b == 0xDE:
                d.rectangle([x + cw // 2, y, x + cw - 1, y + chh - 1], fill=fg)
            elif b in cover:
                k = cover[b]
                for yy in range(chh):
                    for xx in range(cw):
                        if BAYER4[yy % 4][xx % 4] < k * 16:
                            img.putpixel((x + xx, y + yy), fg)
            elif b != 0x20:
                d.text((x, y + 1), bytes([b]).decode("cp437"), font=font, fill=fg)
    img.save(path)
