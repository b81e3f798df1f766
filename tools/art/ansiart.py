"""Authoring helpers for the magazine's ANSI art.

A Canvas of 80-column cells (code page 437 character + PC attribute) is drawn with Python,
then written out as an ordinary .ans file (CR LF rows, SGR colours, SAUCE record) that any
ANSI art editor can open. The committed .ans files are the sources; these scripts only made
the first drafts. `render` replays an .ans stream the way the DOS console driver draws it, so
a draft can be checked for scrolling before the build's own converter sees it.
"""

import struct

from pc_tables import PC_TO_ANSI as _PC_TO_ANSI, VGA_RGB as _VGA

ESC = "\x1b"
COLS = 80

# PC colour numbers.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LGREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

FULL, UPPER, LOWER, LEFT, RIGHT = "\u2588", "\u2580", "\u2584", "\u258c", "\u2590"
LIGHT, MEDIUM, DARK = "\u2591", "\u2592", "\u2593"
DOT = "\u00b7"  # 0xFA middle dot
SQUARE = "\u25a0"  # 0xFE


def attr(fg, bg=BLACK, blink=False):
    return (fg & 15) | ((bg & 7) << 4) | (0x80 if blink else 0)


BLANK = (" ", 0x07)


class Canvas:
    def __init__(self, rows=25):
        self.rows = rows
        self.cells = [[BLANK for _ in range(COLS)] for _ in range(rows)]

    # Columns and rows are 1-based, as on the screen.
    def put(self, col, row, ch, a):
        if 1 <= col <= COLS and 1 <= row <= self.rows:
            self.cells[row - 1][col - 1] = (ch, a)

    def get(self, col, row):
        return self.cells[row - 1][col - 1]

    def text(self, col, row, s, a):
        for i, ch in enumerate(s):
            self.put(col + i, row, ch, a)
        return col + len(s)

    def spans(self, col, row, parts):
        """parts: sequence of (text, attr)."""
        for s, a in parts:
            col = self.text(col, row, s, a)
        return col

    def fill(self, c1, r1, c2, r2, ch, a):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.put(c, r, ch, a)


# --- Block fonts: each glyph is rows of cells drawn with full and half blocks. ---

def _glyphs(drawings):
    """Builds a font from lines written with '#' full, '^' upper half, '_' lower half."""
    table = {"#": FULL, "^": UPPER, "_": LOWER, " ": " ", "[": LEFT, "]": RIGHT}
    font = {}
    for letter, rows in drawings.items():
        font[letter] = ["".join(table[c] for c in row) for row in rows]
    return font


FONT5 = _glyphs({
    "A": ["_###_", "## ##", "#####", "## ##", "## ##"],
    "B": ["####_", "## ##", "####_", "## ##", "####^"],
    "C": ["_####", "##   ", "##   ", "##   ", "^####"],
    "D": ["####_", "## ##", "## ##", "## ##", "####^"],
    "E": ["#####", "##   ", "#### ", "##   ", "#####"],
    "G": ["_####", "##   ", "## __", "## ##", "^###^"],
    "H": ["## ##", "## ##", "#####", "## ##", "## ##"],
    "I": ["##", "##", "##", "##", "##"],
    "K": ["## ##", "##_#^", "###  ", "##^#_", "## ##"],
    "L": ["##   ", "##   ", "##   ", "##   ", "#####"],
    "N": ["##_ ##", "###_##", "##^###", "## ^##", "##  ##"],
    "O": ["_###_", "## ##", "## ##", "## ##", "^###^"],
    "P": ["####_", "## ##", "####^", "##   ", "##   "],
    "R": ["####_", "## ##", "####^", "##^#_", "## ##"],
    "S": ["_####", "##   ", "^###_", "   ##", "####^"],
    "T": ["######", "  ##  ", "  ##  ", "  ##  ", "  ##  "],
    "U": ["## ##", "## ##", "## ##", "## ##", "^###^"],
    "W": ["##   ##", "##   ##", "## # ##", "#######", "^#^ ^#^"],
    "X": ["## ##", "^#_#^", " ### ", "_#^#_", "## ##"],
    " ": ["   "] * 5,
})


def join_glyphs(word, font, gap, blank):
    """The rows of a word's glyphs side by side, `gap` cells of `blank` apart."""
    height = len(next(iter(font.values())))
    rows = [[] for _ in range(height)]
    for i, letter in enumerate(word):
        glyph = font[letter]
        for r in range(height):
            if i:
                rows[r].extend([blank] * gap)
            rows[r].extend(glyph[r])
    return rows


def word_cells(word, font=FONT5, gap=1):
    """Returns the rows of a word as lists of characters (None = transparent)."""
    return [[None if ch == " " else ch for ch in row] for row in join_glyphs(word, font, gap, " ")]


def word_width(word, font=FONT5, gap=1):
    return len(word_cells(word, font, gap)[0])


def draw_word(cv, col, row, word, colour_of, font=FONT5, gap=1, shadow=None):
    """colour_of(dr, dc, ch) -> (ch, attr) for each filled cell; shadow = (ch, attr) cast one
    cell right and one below into the gaps between letters and the row beneath them, never
    into a letter's own counters, which must stay open to keep narrow letters legible."""
    rows = word_cells(word, font, gap)
    if shadow:
        height, width = len(rows), len(rows[0])
        open_col = [all(rows[r][c] is None for r in range(height)) for c in range(width)]
        for r, line in enumerate(rows):
            for c, ch in enumerate(line):
                if ch is None:
                    continue
                sc, sr = c + 1, r + 1
                if sr < height and (sc >= width or not open_col[sc]):
                    continue
                if sr < height and sc < width and rows[sr][sc] is not None:
                    continue
                cv.put(col + sc, row + sr, *shadow)
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch is not None:
                cv.put(col + c, row + r, *colour_of(r, c, ch))
    return rows


# --- Writing .ans ---

def _full_sgr(a):
    """The whole attribute spelled out from a reset, as the classic editors save colours."""
    parts = ["0"] + (["1"] if a & 8 else []) + (["5"] if a & 0x80 else [])
    parts += ["3%d" % _PC_TO_ANSI[a & 7], "4%d" % _PC_TO_ANSI[(a >> 4) & 7]]
    return ESC + "[" + ";".join(parts) + "m"


def _sgr(cur, new, full=False):
    """The SGR string taking the driver from attribute cur to new: the shortest usual one, or
    with full=True the complete attribute every time."""
    if cur == new:
        return ""
    if full:
        return _full_sgr(new)
    fg, bg, blink = new & 7, (new >> 4) & 7, bool(new & 0x80)
    bright = bool(new & 8)
    cur_bright, cur_blink = bool(cur & 8), bool(cur & 0x80)
    parts = []
    if (cur_bright and not bright) or (cur_blink and not blink):
        parts.append("0")
        cur = 0x07
        cur_bright = cur_blink = False
    if bright and not cur_bright:
        parts.append("1")
    if blink and not cur_blink:
        parts.append("5")
    if fg != (cur & 7):
        parts.append("3%d" % _PC_TO_ANSI[fg])
    if bg != ((cur >> 4) & 7):
        parts.append("4%d" % _PC_TO_ANSI[bg])
    return ESC + "[" + ";".join(parts) + "m" if parts else ""


def _is_blank(cell):
    return cell == BLANK


def encode(cv, skip_runs=4, exact=True, full_sgr=False):
    """The canvas as an ANSI stream for a cleared 80x25 screen.

    Rows that reach column 80 rely on the driver's immediate wrap; shorter rows end in CR LF.
    Runs of plain blanks become cursor-forward moves. The bottom-right cell of a 25-row
    screen is never written and the last row gets no line end, so nothing scrolls."""
    out = [ESC + "[0m" + ESC + "[2J"]
    cur = 0x07
    used = max((r for r in range(cv.rows) if any(not _is_blank(c) for c in cv.cells[r])),
               default=-1) + 1
    for r in range(used):
        row = cv.cells[r]
        last = max((i for i, c in enumerate(row) if not _is_blank(c)), default=-1)
        if cv.rows == 25 and r == 24:
            assert last < 79, "bottom-right cell would scroll the screen"
        c = 0
        while c <= last:
            if _is_blank(row[c]):
                run = c
                while run <= last and _is_blank(row[run]):
                    run += 1
                n = run - c
                if n >= skip_runs:
                    out.append(ESC + "[%dC" % n)
                    c = run
                    continue
                # Short gaps are written as spaces; a space on black shows the same in any
                # foreground, so keep the current one when the background is already black.
                for _ in range(n):
                    if not exact and (cur >> 4) & 7 == 0 and not cur & 0x80:
                        out.append(" ")
                    else:
                        out.append(_sgr(cur, 0x07, full_sgr) + " ")
                        cur = 0x07
                c = run
                continue
            ch, a = row[c]
            if not exact and ch == " " and (a & 0xF0) == (cur & 0xF0):
                out.append(" ")
            else:
                out.append(_sgr(cur, a, full_sgr) + ch)
                cur = a
            c += 1
        if last < 79 and r < used - 1:
            if cur != 0x07 and (cur >> 4) & 7:
                out.append(_sgr(cur, 0x07, full_sgr))
                cur = 0x07
            out.append("\r\n")
    out.append(ESC + "[0m")
    return "".join(out).encode("cp437")


def sauce(title, author, group, date, rows):
    def field(s, n):
        return s.encode("cp437")[:n].ljust(n, b" ")
    rec = b"SAUCE00" + field(title, 35) + field(author, 20) + field(group, 20) + field(date, 8)
    rec += struct.pack("<IBBHHHHBB", 0, 1, 1, 80, rows, 0, 0, 0, 0)
    rec += b"IBM VGA".ljust(22, b"\0")
    assert len(rec) == 128
    return rec


def write_ans(path, data, title, author, group, date, rows=25):
    with open(path, "wb") as f:
        f.write(data + b"\x1a" + sauce(title, author, group, date, rows))


# --- Reading back: what the DOS console driver would leave on an 80x25 screen. ---

def strip_sauce(data):
    if len(data) >= 128 and data[-128:-123] == b"SAUCE":
        comments = data[-128 + 104]
        data = data[:-128]
        if comments and data[-(5 + 64 * comments):].startswith(b"COMNT"):
            data = data[:-(5 + 64 * comments)]
    cut = data.find(b"\x1a")
    return data if cut < 0 else data[:cut]


def render(data, rows=25):
    """Returns (cells, scrolls): the screen after the stream and how often it scrolled."""
    scr = [[(0x20, 0x07)] * COLS for _ in range(rows)]
    row = col = 0
    a = 0x07
    wrap = True
    scrolls = 0
    saved = (0, 0)
    i = 0

    def lf():
        nonlocal row, scrolls
        if row == rows - 1:
            scr.pop(0)
            scr.append([(0x20, a)] * COLS)
            scrolls += 1
        else:
            row += 1

    while i < len(data):
        b = data[i]
        i += 1
        if b == 0x1B and i < len(data) and data[i] == ord("["):
            i += 1
            params = [0]
            while i < len(data):
                x = data[i]
                i += 1
                if 48 <= x <= 57:
                    params[-1] = (params[-1] * 10 + x - 48) % 256
                elif x == ord(";"):
                    params.append(0)
                elif x in b"=?":
                    continue
                else:
                    break
            cmd = chr(x)
            p1 = params[0] or 1
            if cmd == "m":
                for p in params:
                    if p == 0:
                        a = 0x07
                    elif p == 1:
                        a |= 8
                    elif p == 5:
                        a |= 0x80
                    elif 30 <= p <= 37:
                        a = (a & 0xF8) | _PC_TO_ANSI.index(p - 30)
                    elif 40 <= p <= 47:
                        a = (a & 0x8F) | (_PC_TO_ANSI.index(p - 40) << 4)
            elif cmd in "Hf":
                r = (params[0] or 1)
                c = (params[1] if len(params) > 1 else 0) or 1
                if r <= rows:
                    row, col = r - 1, min(c, COLS) - 1
            elif cmd == "A":
                row = max(0, row - p1)
            elif cmd == "B":
                row = min(rows - 1, row + p1)
            elif cmd == "C":
                col = min(COLS - 1, col + p1)
            elif cmd == "D":
                col = max(0, col - p1)
            elif cmd == "J":
                scr = [[(0x20, a)] * COLS for _ in range(rows)]
                row = col = 0
            elif cmd == "K":
                for c in range(col, COLS):
                    scr[row][c] = (0x20, a)
            elif cmd == "s":
                saved = (row, col)
            elif cmd == "u":
                row, col = saved
            elif cmd in "hl" and params[0] == 7:
                wrap = cmd == "h"
            continue
        if b == 0x0D:
            col = 0
        elif b == 0x0A:
            lf()
        elif b == 0x08:
            col = max(0, col - 1)
        elif b == 0x07:
            pass
        else:
            scr[row][col] = (b, a)
            col += 1
            if col == COLS:
                if wrap:
                    col = 0
                    lf()
                else:
                    col = COLS - 1
    return scr, scrolls


def to_terminal(cells):
    """The screen as UTF-8 with 24-bit colours, for a quick look in a terminal."""
    lines = []
    for line in cells:
        s = []
        for b, a in line:
            fg, bg = _VGA[a & 15], _VGA[(a >> 4) & 7]
            ch = bytes([b]).decode("cp437") if b >= 32 else " "
            s.append("\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dm%s" % (fg + bg + (ch,)))
        lines.append("".join(s) + "\x1b[0m")
    return "\n".join(lines)


def to_png(cells, path, scale=1):
    """The screen as a picture (needs Pillow), glyphs from a monospace TrueType font."""
    from PIL import Image, ImageDraw, ImageFont
    cw, ch_ = 9, 16
    img = Image.new("RGB", (COLS * cw, len(cells) * ch_))
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype("DejaVuSansMono.ttf", 13)
    for r, line in enumerate(cells):
        for c, (b, a) in enumerate(line):
            x, y = c * cw, r * ch_
            fg, bg = _VGA[a & 15], _VGA[(a >> 4) & 7]
            d.rectangle([x, y, x + cw - 1, y + ch_ - 1], fill=bg)
            u = bytes([b]).decode("cp437") if b >= 32 else " "
            if u == FULL:
                d.rectangle([x, y, x + cw - 1, y + ch_ - 1], fill=fg)
            elif u == UPPER:
                d.rectangle([x, y, x + cw - 1, y + ch_ // 2 - 1], fill=fg)
            elif u == LOWER:
                d.rectangle([x, y + ch_ // 2, x + cw - 1, y + ch_ - 1], fill=fg)
            elif u == LEFT:
                d.rectangle([x, y, x + cw // 2 - 1, y + ch_ - 1], fill=fg)
            elif u == RIGHT:
                d.rectangle([x + cw // 2, y, x + cw - 1, y + ch_ - 1], fill=fg)
            elif u in (LIGHT, MEDIUM, DARK):
                step = {LIGHT: 4, MEDIUM: 2, DARK: 0}[u]
                for yy in range(ch_):
                    for xx in range(cw):
                        on = ((xx + yy * 2) % 4 == 0) if u == LIGHT else ((xx + yy) % 2 == 0)
                        if u == DARK:
                            on = (xx + yy * 2) % 4 != 0
                        if on:
                            img.putpixel((x + xx, y + yy), fg)
            elif u != " ":
                d.text((x, y + 1), u, font=font, fill=fg)
    if scale != 1:
        img = img.resize((img.width * scale, img.height * scale))
    img.save(path)
