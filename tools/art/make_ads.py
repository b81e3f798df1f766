#!/usr/bin/env python3
"""First drafts of the three bulletin-board adverts (content/art/ad6.ans, ad7.ans, ad8.ans).

    python3 tools/art/make_ads.py content/art [--png DIR]

Each advert is one 80x25 screen: art on rows 1-24, row 25 left to the viewer's key prompt.
The data file reserves 0xFA and 0xFF as record ends, so neither may appear in an advert.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import *  # noqa: E402,F401,F403

BULLET = "\u2219"  # 0xF9, the small bullet the data file allows
LIMITS = {"ad6": 20143 - 1, "ad7": 12990 - 1, "ad8": 7973 - 1}  # slot minus the end marker


def centre(cv, row, parts, c1=1, c2=80):
    width = sum(len(s) for s, _ in parts)
    return cv.spans(c1 + (c2 - c1 + 1 - width) // 2, row, parts)


def leader(cv, col, row, label, value, width, la, da, va):
    """'label ....... value' in three colours, `width` cells wide."""
    dots = width - len(label) - len(value) - 2
    cv.spans(col, row, [(label + " ", la), ("." * dots, da), (" " + value, va)])


def gradient_logo(cv, col, row, word, colours, shadow, glyph_rows=None, bg=BLACK):
    def colour(r, c, ch):
        g = glyph_rows[r] if glyph_rows and glyph_rows[r] and ch == FULL else ch
        return g, attr(colours[r], bg)
    return draw_word(cv, col, row, word, colour, shadow=shadow)


BAYER = [[0.0, 0.5], [0.75, 0.25]]


def dither(cv, c1, r1, c2, r2, value, palette, only_blank=False):
    """Shades a region from value(col, row) in 0..1 over a palette of (glyph, attr) steps,
    with ordered dithering between neighbouring steps for a smooth gradient."""
    n = len(palette) - 1
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            if only_blank and cv.get(c, r) != BLANK:
                continue
            v = max(0.0, min(1.0, value(c, r))) * n
            i = min(n, int(v + BAYER[r % 2][c % 2]))
            cv.put(c, r, *palette[i])


WATER = [(" ", attr(LGREY, BLACK)), (LIGHT, attr(BLUE)), (MEDIUM, attr(BLUE)), (DARK, attr(BLUE)),
         (" ", attr(LGREY, BLUE)), (LIGHT, attr(CYAN, BLUE)), (MEDIUM, attr(CYAN, BLUE)),
         (LIGHT, attr(LCYAN, BLUE))]


# --- ad6: The Wreck, World HQ of the Lowtide art group, under water in blues and cyans. ---

def the_wreck():
    cv = Canvas()
    rnd = random.Random(6)
    # Deep water behind everything: ripples that darken with depth.
    def water(c, r):
        ripple = math.sin(c / 4.0 + r * 0.9) * 0.16 + math.sin(c / 9.0 - r * 0.6) * 0.12
        return 0.9 - min(r, 14) / 18.0 + ripple + rnd.uniform(-0.12, 0.12)
    dither(cv, 1, 1, 80, 24, water, WATER)
    # The surface: light broken into waves.
    for c in range(1, 81):
        cv.put(c, 1, UPPER if (c // 3) % 2 else LOWER, attr(LCYAN if c % 4 else WHITE, BLUE))
    # Bubbles rising from the hull.
    for _ in range(30):
        c, r = rnd.randint(2, 79), rnd.randint(2, 12)
        cv.put(c, r, rnd.choice("o\u00b0\u2219"), attr(rnd.choice([LCYAN, WHITE, CYAN]), BLUE))
    # "the" over "WRECK", on a plate of still water.
    x = (80 - word_width("WRECK")) // 2 + 1
    cv.fill(x - 3, 3, x + word_width("WRECK") + 2, 9, " ", attr(LGREY, BLUE))
    cv.spans(x, 3, [("t", attr(WHITE, BLUE)), ("h", attr(LCYAN, BLUE)), ("e", attr(CYAN, BLUE))])
    gradient_logo(cv, x, 4, "WRECK", [WHITE, LCYAN, LCYAN, CYAN, CYAN], shadow=(DARK, attr(BLACK, BLUE)),
                  glyph_rows=[None, None, None, None, DARK], bg=BLUE)
    # The hull on the sea bed, portholes dark.
    for c in range(14, 67):
        cv.put(c, 10, LOWER if c not in (30, 31, 52) else FULL, attr(BROWN, BLUE))
    for c in range(12, 69):
        edge = c in (12, 68)
        port = (c - 14) % 6 == 0 and 14 < c < 66
        cv.put(c, 11, UPPER if edge else "o" if port else FULL,
               attr(BLACK, BROWN) if port else attr(BROWN, BLACK) if not edge else attr(BROWN, BLUE))
    for c in range(1, 81):  # the sea bed
        cv.put(c, 12, rnd.choice([LIGHT, MEDIUM, LIGHT, DARK]), attr(rnd.choice([BROWN, DGREY, BROWN]), BLACK))
    # The information panel.
    cv.fill(2, 13, 79, 23, " ", attr(LGREY))
    frame = attr(BLUE)
    cv.fill(2, 13, 79, 13, "\u2500", frame)
    cv.fill(2, 23, 79, 23, "\u2500", frame)
    for r in range(14, 23):
        cv.put(2, r, "\u2502", frame)
        cv.put(79, r, "\u2502", frame)
    for c, ch in ((2, "\u250c"), (79, "\u2510")):
        cv.put(c, 13, ch, frame)
    for c, ch in ((2, "\u2514"), (79, "\u2518")):
        cv.put(c, 23, ch, frame)
    centre(cv, 13, [("[ ", attr(BLUE)), ("T", attr(WHITE)), ("he Wreck", attr(LCYAN)),
                    (" : ", attr(DGREY)), ("Lowtide World HQ", attr(CYAN)), (" ]", attr(BLUE))])
    la, da, va = attr(CYAN), attr(BLUE), attr(WHITE)
    rows = [("sysop", "Undertow"), ("co-sysops", "Kelp, Marrow"),
            ("node 1", "(555) 013-3370"), ("node 2", "(555) 013-3371"),
            ("node 3", "(555) 013-3372"), ("modems", "28.8k v34 / 16.8 HST"),
            ("software", "Riptide/2 v1.07"), ("online since", "March 1991")]
    for i, (label, value) in enumerate(rows):
        leader(cv, 5, 14 + i, label, value, 34, la, da, va)
    right = [("affils", "Lowtide WHQ"), ("", "DUSKHARBOR mag WHQ"), ("", "Gloom dist site"),
             ("member", "Low Tide Crew"), ("storage", "4.2 gigs"), ("conferences", "art+music+demos"),
             ("access", "no lamers, no ratios"), ("apply", "new user 'anchor'")]
    for i, (label, value) in enumerate(right):
        if label:
            leader(cv, 42, 14 + i, label, value, 35, la, da, attr(LCYAN if i < 3 else LGREY))
        else:
            cv.text(42 + 35 - len(value), 14 + i, value, attr(LCYAN))
    cv.put(40, 14, "\u2502", frame)
    for r in range(15, 22):
        cv.put(40, r, "\u2502" if r % 2 else BULLET, attr(BLUE if r % 2 else CYAN))
    centre(cv, 22, [("where the drowned files rest ", attr(DGREY)), ("-", attr(BLUE)),
                    (" 24 hours, 7 days", attr(LGREY))], 3, 78)
    # Credit under the frame.
    cv.fill(28, 24, 53, 24, " ", attr(LGREY))
    centre(cv, 24, [("ansi ", attr(DGREY)), ("H", attr(WHITE)), ("alcyon", attr(LCYAN)),
                    ("/", attr(DGREY)), ("L", attr(WHITE)), ("owtide", attr(CYAN)),
                    ("  ", attr(DGREY)), ("95", attr(BLUE))])
    return cv


# --- ad7: The Lighthouse, Euro HQ, a tower and its beam over a night sea. ---

def the_lighthouse():
    cv = Canvas()
    rnd = random.Random(7)
    # Night sky with stars.
    for _ in range(70):
        c, r = rnd.randint(1, 80), rnd.randint(1, 16)
        cv.put(c, r, rnd.choice(".\u2219+*."), attr(rnd.choice([DGREY, LGREY, WHITE, DGREY, BLUE])))
    # The beam: a fan of light from the lamp to the right.
    lamp_c, lamp_r = 12, 9
    for r in range(1, 17):
        for c in range(lamp_c + 3, 81):
            dy = (r - lamp_r) / max(1.0, (c - lamp_c) * 0.45)
            if abs(dy) < 0.32:
                k = abs(dy) * 1.4 + (c - lamp_c) / 160.0
                g = DARK if k < 0.2 else MEDIUM if k < 0.45 else LIGHT
                cv.put(c, r, g, attr(YELLOW if k < 0.3 else BROWN, BLACK))
    # The logo across the beam.
    x = (80 - word_width("LIGHTHOUSE")) // 2 + 5
    gradient_logo(cv, x, 3, "LIGHTHOUSE", [WHITE, YELLOW, YELLOW, BROWN, BROWN],
                  shadow=(LIGHT, attr(DGREY)), glyph_rows=[None, None, None, None, DARK])
    # The tower: red and white bands, lamp room on top.
    tower = [(8, "  _###_  ", LGREY), (9, " [#####] ", YELLOW), (10, " #######  ", DGREY)]
    for r, line, col in tower:
        for c, ch in enumerate(line):
            if ch != " ":
                g = {"#": FULL, "_": LOWER, "[": RIGHT, "]": LEFT}[ch]
                cv.put(8 + c, r, g, attr(col))
    for r in range(11, 21):
        half = 2 + (r - 11) // 4
        for c in range(12 - half, 13 + half):
            band = ((r - 11) // 2) % 2
            cv.put(c, r, FULL if abs(c - 12) < half else (RIGHT if c < 12 else LEFT),
                   attr(LRED if band else WHITE) if abs(c - 12) < half - 1 or half < 3 else attr(RED if band else LGREY))
    # Sea.
    for r in range(17, 25):
        for c in range(1, 81):
            if cv.get(c, r) != BLANK:
                continue
            v = math.sin(c / 3.0 + r * 1.7) + rnd.uniform(-0.5, 0.5)
            if v > 0.9:
                cv.put(c, r, "~", attr(LBLUE, BLUE))
            elif v > -0.2:
                cv.put(c, r, LIGHT, attr(BLUE, BLACK))
            else:
                cv.put(c, r, " ", attr(LGREY, BLUE) if r > 19 else BLANK[1])
    # Rocks at the foot of the tower.
    for c in range(4, 22):
        cv.put(c, 21, UPPER if c % 3 else FULL, attr(DGREY))
    # Information on a dark panel over the sea.
    cv.fill(26, 10, 78, 21, " ", attr(LGREY))
    cv.fill(26, 10, 78, 10, LOWER, attr(DGREY))
    cv.fill(26, 21, 78, 21, UPPER, attr(DGREY))
    la, da, va = attr(BROWN), attr(DGREY), attr(WHITE)
    info = [("sysop", "Nox"), ("node 1", "+44 555 019-4417"), ("node 2", "+44 555 019-4418"),
            ("speed", "28.8k v34 / isdn"), ("software", "Beacon BBS 3.2"),
            ("since", "autumn 1992"), ("affils", "Gloom EHQ  Lowtide EHQ"),
            ("", "DUSKHARBOR mag distro")]
    for i, (label, value) in enumerate(info):
        if label:
            leader(cv, 29, 11 + i, label, value, 47, la, da, va)
        else:
            cv.text(29 + 47 - len(value), 11 + i, value, attr(LGREY))
    centre(cv, 19, [("a light for lost modems", attr(YELLOW)), (" - ", attr(DGREY)),
                    ("two nodes, no busy signals", attr(LGREY))], 26, 78)
    centre(cv, 24, [("ansi ", attr(DGREY)), ("N", attr(WHITE)), ("ox", attr(YELLOW)),
                    ("/", attr(DGREY)), ("G", attr(WHITE)), ("loom", attr(BROWN))], 26, 78)
    return cv


# --- ad8: Black Pier Exchange, US HQ: a plain, dark board of greys and red. ---

def black_pier():
    cv = Canvas()
    # Planks of the pier across the top.
    for r in (1, 2):
        for c in range(1, 81):
            cv.put(c, r, UPPER if r == 1 else LOWER, attr(DGREY if (c // 8) % 2 else LGREY))
    x = (80 - word_width("BLACK") - word_width("PIER") - 3) // 2 + 1
    gradient_logo(cv, x, 4, "BLACK", [WHITE, LGREY, LGREY, DGREY, DGREY], shadow=(LIGHT, attr(RED)))
    gradient_logo(cv, x + word_width("BLACK") + 3, 4, "PIER", [LRED, LRED, RED, RED, RED],
                  shadow=(LIGHT, attr(DGREY)), glyph_rows=[None, None, None, None, DARK])
    centre(cv, 10, [(" ".join("EXCHANGE"), attr(LGREY))])
    cv.fill(12, 11, 69, 11, "\u2500", attr(RED))
    cv.put(40, 11, "\u253c", attr(LRED))
    la, da, va = attr(RED), attr(DGREY), attr(LGREY)
    rows = [("sysop", "Sable"), ("number", "(555) 014-2210"), ("speed", "28.8k v34"),
            ("nodes", "3, all lines on hunt"), ("software", "Quay/BBS 1.4"),
            ("since", "1993"), ("affils", "Low Tide Crew USHQ"), ("", "DUSKHARBOR mag USHQ")]
    for i, (label, value) in enumerate(rows):
        if label:
            leader(cv, 20, 13 + i, label, value, 41, la, da, attr(WHITE) if i < 2 else va)
        else:
            cv.text(20 + 41 - len(value), 13 + i, value, va)
    centre(cv, 22, [("trade at the end of the pier", attr(DGREY))])
    for c in range(1, 81):
        cv.put(c, 23, LOWER, attr(DGREY if (c // 8) % 2 else LGREY))
    centre(cv, 24, [("ansi ", attr(DGREY)), ("S", attr(WHITE)), ("able", attr(LRED)),
                    ("/", attr(DGREY)), ("Low Tide Crew", attr(RED))])
    return cv


ADS = [("ad6", the_wreck, "The Wreck", "Halcyon", "Lowtide"),
       ("ad7", the_lighthouse, "The Lighthouse", "Nox", "Gloom"),
       ("ad8", black_pier, "Black Pier Exchange", "Sable", "Low Tide Crew")]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/art"
    png = sys.argv[sys.argv.index("--png") + 1] if "--png" in sys.argv else None
    for name, make, board, artist, group in ADS:
        cv = make()
        data = encode(cv, skip_runs=999, exact=False, full_sgr=True)
        assert b"\xfa" not in data and b"\xff" not in data, name
        assert len(data) <= LIMITS[name], (name, len(data))
        cells, scrolls = render(data)
        assert scrolls == 0, name
        write_ans(os.path.join(out, name + ".ans"), data, board + " BBS ad", artist, group, "19951031")
        if png:
            to_png(cells, os.path.join(png, name + ".png"))
        print("%s.ans: %d bytes (slot %d)" % (name, len(data), LIMITS[name]))


if __name__ == "__main__":
    main()
