#!/usr/bin/env python3
"""Drafts of the three bulletin-board adverts (content/art/ad6.ans, ad7.ans, ad8.ans).

    python3 tools/art/make_ads.py content/art [--png DIR]
    python3 tools/art/make_ads.py --template tools/issue/template/art

With --template it draws the one-screen sample advert a new issue starts from (ad.ans).

The Wreck is a short scroller: the dusk sky and the dive down scroll away while it streams
and its last 25 rows are the finished advert. The Lighthouse and Black Pier Exchange are one
screen each. Row 25, columns 31-49, stays black for the viewer's key prompt, and the data
file reserves 0xFA and 0xFF as record ends, so neither may appear in an advert.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import *  # noqa: E402,F401,F403
from blocks import (BIG, TALL, Pixels, box, check, dither, encode, halves, mask_width,  # noqa: E402
                    paint_logo, ramp, solid, to_png as proof_png, word_mask)

BULLET = "\u2219"  # 0xF9, the small bullet the data file allows
LIMITS = {"ad6": 20143 - 1, "ad7": 12990 - 1, "ad8": 7973 - 1}  # slot minus the end marker
H, V = "\u2500", "\u2502"


def centre(cv, row, parts, c1=1, c2=80):
    width = sum(len(s) for s, _ in parts)
    return cv.spans(c1 + (c2 - c1 + 1 - width) // 2, row, parts)


def leader(cv, col, row, label, value, width, la, da, va, dot="."):
    """'label ....... value' in three colours, `width` cells wide; without a label, the value
    alone, ending where a labelled one does (a second line of the one above)."""
    if not label:
        cv.text(col + width - len(value), row, value, va)
        return
    dots = width - len(label) - len(value) - 2
    cv.spans(col, row, [(label + " ", la), (dot * dots, da), (" " + value, va)])


def credit(cv, row, col, artist, group, bright, dark, year="95"):
    return cv.spans(col, row, [("ansi ", attr(DGREY)), (artist[0], attr(WHITE)),
                               (artist[1:], attr(bright)), ("/", attr(DGREY)),
                               (group[0], attr(WHITE)), (group[1:], attr(dark)),
                               (" '" + year, attr(DGREY))])


def shade_fill(styles):
    """fill() for paint_logo: one (glyph, fg, bg) style per cell row of the logo, with a
    glint (the style of the row above) sweeping diagonally across the letters."""
    def fill(cr, x):
        g, fg, bg = styles[min(cr, len(styles) - 1)]
        if (x - cr * 2) % 23 in (0, 1) and cr:
            g, fg, bg = styles[cr - 1]
        return (g, attr(fg, bg))
    return fill


# --- ad6: The Wreck, World HQ of the Lowtide art group: a dive from the dusk surface down to
# a wreck on the sea bed. 62 rows: rows 38-62 are the final screen. ---

def the_wreck():
    rows = 62
    top = rows - 24  # canvas row of the final screen's row 1
    cv = Canvas(rows)
    rnd = random.Random(6)
    px = Pixels(cv)

    # Dusk sky, rows 1-9: night blue above, a red and brown glow over the horizon.
    sky = [(BLACK, BLUE), (BLUE, MAGENTA), (MAGENTA, RED), (RED, BROWN), (BROWN, YELLOW)]
    dither(cv, 1, 1, 80, 9, lambda c, r: (r - 1) / 9.0 + 0.04 * math.sin(c / 5.0)
           - 0.05 * abs(c - 58) / 20.0, ramp(*sky[:4]))
    for _ in range(40):
        c, r = rnd.randint(1, 80), rnd.randint(1, 3)
        if cv.get(c, r)[0] == " ":
            cv.put(c, r, rnd.choice([".", BULLET, "+", "."]),
                   attr(rnd.choice([WHITE, LGREY, DGREY]), (cv.get(c, r)[1] >> 4) & 7))
    # The sun going down behind the horizon, a half disc at column 58.
    for y in range(8, 20):
        for x in range(46, 72):
            d = math.hypot((x - 58) * 1.0, (y - 19) * 1.1)
            if d < 9.5:
                px.set(x, y, YELLOW if d < 6 else BROWN if d < 8 else RED)
    # Gulls.
    for c, r in ((12, 3), (16, 4), (20, 2), (33, 5), (70, 3)):
        cv.spans(c, r, [("\\", attr(WHITE, (cv.get(c, r)[1] >> 4) & 7)),
                        ("/", attr(LGREY, (cv.get(c + 1, r)[1] >> 4) & 7))])
    # The surface, row 10: broken light, the sun's reflection, a marker buoy over the wreck.
    for x in range(80):
        near = abs(x - 58) < 10
        for y in (18, 19):
            wave = math.sin(x / 2.3 + y) > 0.2
            px.set(x, y, (YELLOW if near else LCYAN) if wave else (BROWN if near else BLUE))
    for y, colours in ((14, LRED), (15, WHITE), (16, LRED), (17, RED), (18, WHITE), (19, RED)):
        px.set(24, y, colours)
        px.set(25, y, colours if colours != WHITE else LGREY)
    cv.put(25, 6, "|", attr(DGREY, (cv.get(25, 6)[1] >> 4) & 7))
    cv.put(25, 7, "\x10", attr(LRED, (cv.get(25, 7)[1] >> 4) & 7))

    # Under water, rows 11 to the sea bed: light fades with depth, shafts slant down.
    water = ramp((BLACK, BLUE), (BLUE, CYAN), (CYAN, LCYAN))

    def depth(c, r):
        d = (r - 11) / float(top + 10 - 11)
        shaft = max(0.0, math.cos((c - 0.6 * (r - 11) - 40) / 6.0)) ** 4 * 0.25 * (1 - d)
        ripple = 0.05 * math.sin(c / 3.7 + r * 0.8)
        return 0.74 - 0.7 * d ** 0.8 + shaft + ripple + rnd.uniform(-0.03, 0.03)
    dither(cv, 1, 11, 80, top + 11, depth, water)
    # Fish and bubbles on the way down.
    for c, r, d in ((8, 13, 1), (14, 14, 1), (60, 16, -1), (66, 15, -1), (36, 19, 1), (44, 33, -1),
                    (49, 34, -1), (46, 35, -1), (52, 33, -1), (20, 31, 1)):
        shape = [("<", LGREY), ("\u00ab", WHITE), ("<", YELLOW)] if d < 0 else \
            [(">", YELLOW), ("\u00bb", WHITE), (">", LGREY)]
        for i, (ch, fg) in enumerate(shape):
            cv.put(c + i, r, ch, attr(fg, (cv.get(c + i, r)[1] >> 4) & 7))
    for _ in range(70):
        c, r = rnd.randint(2, 79), rnd.randint(11, top + 8)
        if 30 < c < 50 and r > top:
            continue
        cv.put(c, r, rnd.choice(["o", "\u00b0", BULLET, "o"]),
               attr(rnd.choice([LCYAN, WHITE, CYAN]), (cv.get(c, r)[1] >> 4) & 7))
    # A reef wall down the left side, coral on its ledges.
    for r in range(19, top + 8):
        width = int(4 + 3 * math.sin(r / 3.0) + (r - 19) * 0.15)
        for c in range(1, width + 1):
            edge = c == width
            g = rnd.choice([DARK, MEDIUM, DARK]) if not edge else rnd.choice([MEDIUM, LIGHT])
            cv.put(c, r, g, attr(rnd.choice([DGREY, BROWN, DGREY]), BLACK))
        if r % 3 == 0:
            cv.put(width, r, rnd.choice(["*", "\x05", "\x06"]),
                   attr(rnd.choice([LRED, LMAGENTA, YELLOW]), BLACK))
    # A jellyfish drifting up through the middle water.
    for x, y, colour in ((60, 46, LMAGENTA), (61, 45, LMAGENTA), (62, 45, WHITE), (63, 45, LMAGENTA),
                         (64, 46, MAGENTA), (59, 47, MAGENTA), (60, 47, LMAGENTA),
                         (61, 47, LMAGENTA), (62, 47, LMAGENTA), (63, 47, MAGENTA),
                         (64, 47, MAGENTA), (65, 47, MAGENTA)):
        px.set(x, y, colour)
    for i, c in enumerate((59, 61, 63, 65)):
        for r in range(24, 27 + i % 2):
            cv.put(c, r, ")" if (r + i) % 2 else "(", attr(MAGENTA if r > 24 else LMAGENTA,
                                                          (cv.get(c, r)[1] >> 4) & 7))
    # The way down, told as it scrolls past.
    for r, parts in ((22, [("~ ", attr(BLUE)), ("L", attr(WHITE)), ("owtide presents", attr(LCYAN)),
                          (" ~", attr(BLUE))]),
                     (29, [("their world headquarters", attr(CYAN)), (", ", attr(BLUE)),
                           ("thirty fathoms down", attr(LCYAN))])):
        width = sum(len(t) for t, _ in parts)
        c0 = (80 - width) // 2 - 1
        cv.fill(c0, r, c0 + width + 1, r, " ", attr(LGREY))
        cv.spans(c0 + 1, r, parts)
    # A depth gauge down the right edge.
    for r, label in ((12, "5"), (17, "10"), (22, "15"), (27, "20"), (32, "25"), (top + 1, "30")):
        cv.spans(75, r, [("\u2500\u2524", attr(CYAN, BLACK)), (label.ljust(3), attr(LCYAN, BLACK))])
        for k in range(1, 5):
            if r + k < top + 3:
                cv.put(76, r + k, "\u2502", attr(BLUE, (cv.get(76, r + k)[1] >> 4) & 7))

    # "the" over the big WRECK: the final screen's rows 1-8.
    w = mask_width("WRECK", BIG, gap=2)
    x0 = (80 - w) // 2 + 1
    styles = [(FULL, WHITE, BLACK), (DARK, WHITE, CYAN), (MEDIUM, LCYAN, CYAN),
              (FULL, LCYAN, BLACK), (DARK, LCYAN, BLUE), (MEDIUM, CYAN, BLUE), (LIGHT, CYAN, BLUE)]
    edges = [WHITE, LCYAN, LCYAN, LCYAN, CYAN, CYAN, LBLUE]
    centre(cv, top, [(" t ", attr(WHITE, BLACK)), ("h", attr(LCYAN, BLACK)),
                         (" e ", attr(CYAN, BLACK))], x0, x0 + 20)
    paint_logo(cv, x0, top + 1, word_mask("WRECK", BIG, gap=2), shade_fill(styles),
               lambda cr, x: edges[min(cr, 6)], lambda c, r: BLACK, shadow=(1, 1, BLACK))

    # The wreck on the sea bed, rows 9-13: a hull lying tilted, its bow raised.
    base = (top + 8 - 1) * 2
    streaks = {x for x in range(6, 76) if rnd.random() < 0.22}
    for x in range(6, 76):
        deck = int(round(3 - (x - 6) * 0.03 - (max(0, x - 62) ** 2) * 0.05))
        for y in range(max(0, deck), 10):
            depth_in = y - deck
            if depth_in == 0:
                colour = WHITE if x % 6 == 0 else LGREY  # the rail catching the light
            elif depth_in == 3 and x % 7 == 3 and 8 < x < 66:
                colour = BLACK  # portholes
            elif x % 9 == 0 or depth_in == 5:
                colour = DGREY  # plate seams
            elif x in streaks and depth_in < 3 + (x % 4):
                colour = RED if depth_in % 2 else LRED if depth_in == 1 else RED  # rust runs
            elif y >= 8:
                colour = DGREY if (x + y) % 3 else BLACK  # the hull sinking into the sand
            else:
                colour = BROWN
            px.set(x, base + y, colour)
    # A broken mast leaning over the stern and a trailing chain.
    for i in range(9):
        px.set(20 - i, base + 2 - i // 2, BROWN if i % 3 else YELLOW)
    for i in range(12):
        px.set(68 + i // 2, base + 4 + i // 3, DGREY if i % 2 else LGREY)
    # Sand and rocks, with weed swaying over the hull.
    sand = ramp((BLACK, DGREY), (BROWN, YELLOW))
    dither(cv, 1, top + 12, 80, top + 12, lambda c, r: 0.35 + rnd.uniform(-0.2, 0.25), sand)
    for c in (3, 5, 9, 28, 31, 47, 52, 73, 78):
        for r in range(top + 8 + rnd.randint(0, 2), top + 12):
            cv.put(c, r, rnd.choice(["(", ")", "\x15"]),
                   attr(rnd.choice([GREEN, LGREEN]), (cv.get(c, r)[1] >> 4) & 7))

    # The information panel, rows 14-23.
    r0, r1 = top + 13, top + 22
    cv.fill(1, r0, 80, r1, " ", attr(LGREY))
    dither(cv, 1, r0, 80, r1, lambda c, r: 0.45 + rnd.uniform(-0.3, 0.3) if c < 4 or c > 77 else 0,
           sand[:5], keep=lambda c, r: 3 < c < 78)
    box(cv, 4, r0, 77, r1, attr(CYAN), "\u2552\u2555\u2558\u255b\u2550\u2502")
    for c in range(5, 77):
        cv.put(c, r0, "\u2550", attr(LCYAN if c < 20 else CYAN if c < 50 else BLUE))
        cv.put(c, r1, "\u2550", attr(BLUE if c < 30 else CYAN if c < 60 else LCYAN))
    centre(cv, r0, [("\u2561 ", attr(CYAN)), ("T", attr(WHITE)), ("he ", attr(LCYAN)),
                    ("W", attr(WHITE)), ("reck", attr(LCYAN)), (" \u25a0 ", attr(BLUE)),
                    ("Lowtide World HQ", attr(CYAN)), (" \u255e", attr(CYAN))], 4, 77)
    la, da = attr(CYAN), attr(BLUE)
    left = [("sysop", "Undertow"), ("co-sysops", "Kelp, Marrow"),
            ("node 1", "(555) 013-3370"), ("node 2", "(555) 013-3371"),
            ("node 3", "(555) 013-3372"), ("modems", "28.8k v34 / 16.8 HST"),
            ("software", "Riptide/2 v1.07"), ("online since", "March 1991")]
    for i, (label, value) in enumerate(left):
        leader(cv, 6, r0 + 1 + i, label, value, 34, la, da, attr(WHITE if i < 5 else LGREY))
    right = [("affils", "Lowtide WHQ"), ("", "DUSKHARBOR mag WHQ"), ("", "Gloom dist site"),
             ("member", "Low Tide Crew"), ("storage", "4.2 gigs"),
             ("conferences", "art+music+demos"), ("access", "no lamers, no ratios"),
             ("apply", "new user 'anchor'")]
    for i, (label, value) in enumerate(right):
        leader(cv, 43, r0 + 1 + i, label, value, 33, la, da,
               attr(LCYAN if i < 3 or not label else LGREY))
    for r in range(r0 + 1, r1):
        cv.put(41, r, V if r % 2 else BULLET, attr(BLUE if r % 2 else CYAN))
    centre(cv, r1 - 0, [("\u2561 ", attr(CYAN)), ("where the drowned files rest", attr(LGREY)),
                        (" \u25a0 ", attr(BLUE)), ("24 hours, 7 days", attr(WHITE)),
                        (" \u255e", attr(CYAN))], 4, 77)
    # Credit and the bottom edge: sand either side of the key prompt.
    cv.fill(1, top + 23, 80, top + 24, " ", attr(LGREY))
    dither(cv, 1, top + 23, 80, top + 24, lambda c, r: 0.3 + rnd.uniform(-0.25, 0.25), sand,
           keep=lambda c, r: (r == top + 23 and 27 < c < 54) or (r == top + 24 and 29 < c < 51)
           or (r == top + 24 and c == 80))
    credit(cv, top + 23, 29, "Halcyon", "Lowtide", LCYAN, CYAN)
    return cv


def starfield_intro(rnd, lines, rows=16):
    """Rows of night sky with the moon behind drifting cloud and centred lines of text, to
    scroll away above an advert."""
    cv = Canvas(rows)
    px = Pixels(cv)
    for cy, cx, length in ((3, 50, 30), (5, 44, 26), (9, 2, 30), (10, 12, 24), (12, 40, 34),
                           (1, 8, 22), (14, 4, 40), (15, 50, 28)):
        for c in range(cx, min(81, cx + length)):
            k = math.sin(math.pi * (c - cx) / length)
            for r in (cy, cy + 1):
                if rnd.random() < 0.2 + 0.7 * k - 0.3 * (r - cy):
                    g = LIGHT if k < 0.5 else MEDIUM
                    cv.put(c, r, g, attr(rnd.choice([DGREY, BLUE, BLUE]) if k < 0.8 else LBLUE))
    for y in range(2, 14):
        for x in range(64, 78):
            d = math.hypot(x - 70.5, (y - 7.5) * 1.0)
            if d < 5.8:
                px.set(x, y, WHITE if math.hypot(x - 69, y - 6) < 3.6 else LGREY if d < 4.9 else DGREY)
    for x, y in ((68, 8), (72, 5), (71, 10), (73, 9)):
        px.set(x, y, LGREY)  # craters
    for _ in range(rows * 9):
        c, r = rnd.randint(1, 80), rnd.randint(1, rows)
        if cv.get(c, r) != BLANK:
            continue
        cv.put(c, r, rnd.choice([".", BULLET, "+", "*", ".", BULLET]),
               attr(rnd.choice([DGREY, LGREY, WHITE, DGREY, BLUE, LBLUE])))
    for i, parts in enumerate(lines):
        r = 3 + i * 3
        width = sum(len(t) for t, _ in parts)
        c0 = (80 - width) // 2
        cv.fill(c0 - 1, r, c0 + width + 1, r, " ", attr(LGREY))
        cv.spans(c0 + 1, r, parts)
    return cv


def with_intro(final, intro):
    """The advert's 25 rows under rows that scroll away while it streams."""
    cv = Canvas(intro.rows + final.rows)
    cv.cells = intro.cells + final.cells
    return cv


# --- ad7: The Lighthouse, Euro HQ: a tower and its beam over a night sea. One screen. ---

def the_lighthouse():
    cv = Canvas()
    rnd = random.Random(7)
    px = Pixels(cv)
    # Night sky: black overhead to deep blue at the horizon (row 16).
    night = ramp((BLACK, BLUE), (BLUE, LBLUE))
    dither(cv, 1, 1, 80, 16, lambda c, r: (r - 1) / 19.0 + 0.06 * math.sin(c / 7.0 + r / 3.0)
           + rnd.uniform(-0.04, 0.04), night)
    for _ in range(130):
        c, r = rnd.randint(1, 80), rnd.randint(1, 14)
        bg = (cv.get(c, r)[1] >> 4) & 7
        cv.put(c, r, rnd.choice([".", BULLET, "+", "*", "."]),
               attr(rnd.choice([DGREY, LGREY, WHITE, DGREY, LBLUE]), bg))
    # The moon, high on the right.
    for y in range(1, 8):
        for x in range(70, 79):
            d = math.hypot(x - 74, (y - 4) * 1.0)
            if d < 3.6:
                lit = math.hypot(x - 73, (y - 3.2)) < 2.6
                px.set(x, y, WHITE if lit else LGREY)
    # The beam: a fan of light from the lamp to the right, brightest near its axis.
    lamp_c, lamp_r = 9, 6
    for r in range(1, 17):
        for c in range(lamp_c + 4, 81):
            spread = max(1.0, (c - lamp_c) * 0.28)
            k = abs(r - lamp_r - (c - lamp_c) * 0.04) / spread
            if k < 1.0:
                bg = (cv.get(c, r)[1] >> 4) & 7
                g = DARK if k < 0.25 else MEDIUM if k < 0.55 else LIGHT
                fade = (c - lamp_c) / 70.0
                fg = YELLOW if k + fade < 0.6 else BROWN
                if k + fade > 1.2:
                    continue
                cv.put(c, r, g, attr(fg, bg))
    # LIGHTHOUSE across the beam, yellow fading to brown, a black shadow.
    mask = word_mask("LIGHTHOUSE", TALL, gap=1)
    x0 = 80 - len(mask[0])
    # Wisps of cloud drifting across the sky and the moon.
    for cy, cx, length in ((1, 20, 26), (10, 44, 36), (9, 58, 20)):
        for c in range(cx, min(81, cx + length)):
            k = math.sin(math.pi * (c - cx) / length)
            if rnd.random() < 0.3 + 0.6 * k:
                bg = (cv.get(c, cy)[1] >> 4) & 7
                cv.put(c, cy, LIGHT if k < 0.5 else MEDIUM, attr(DGREY if k < 0.7 else LGREY, bg))
    styles = [(FULL, YELLOW, BLACK), (DARK, YELLOW, BROWN), (MEDIUM, YELLOW, BROWN),
              (LIGHT, YELLOW, BROWN), (DARK, BROWN, RED), (MEDIUM, BROWN, RED)]
    edges = [YELLOW, YELLOW, YELLOW, BROWN, BROWN, RED]
    paint_logo(cv, x0, 2, mask, shade_fill(styles), lambda cr, x: edges[cr],
               lambda c, r: BLACK, shadow=(1, 1, BLACK), outline=BLACK)
    cv.spans(x0, 9, [("t", attr(WHITE)), ("he", attr(YELLOW)), (" light for lost modems", attr(BROWN))])
    # The tower, centred on column 8: red and white bands shaded as a cylinder lit from the left.
    tc = 8
    white = [solid(WHITE), (DARK, attr(WHITE, LGREY)), (MEDIUM, attr(WHITE, LGREY)),
             solid(LGREY), (MEDIUM, attr(DGREY, LGREY)), (DARK, attr(DGREY, LGREY)),
             solid(DGREY), (MEDIUM, attr(DGREY, BLACK))]
    red = [solid(LRED), (DARK, attr(LRED, RED)), (MEDIUM, attr(LRED, RED)), solid(RED),
           (MEDIUM, attr(BLACK, RED)), (DARK, attr(BLACK, RED)), (DARK, attr(RED, BLACK)),
           (LIGHT, attr(RED, BLACK))]
    for r in range(8, 21):
        half = 2.4 + (r - 8) * 0.2
        c1, c2 = int(round(tc + 0.5 - half)), int(round(tc + 0.5 + half))
        band = red if ((r - 8) // 3) % 2 == 0 else white
        for c in range(c1, c2 + 1):
            t = (c - c1) / float(max(1, c2 - c1))
            cv.put(c, r, *band[min(7, int(t * 8))])
        if r in (11, 16):
            cv.put(tc, r, *halves(YELLOW, BROWN))  # a lit window
    # Gallery, lamp room with its glass panes, and the red cap.
    cv.fill(tc - 4, 7, tc + 5, 7, "\u2564", attr(LGREY))
    cv.put(tc - 4, 7, "\u2552", attr(WHITE))
    cv.put(tc + 5, 7, "\u2555", attr(DGREY))
    for c in range(tc - 2, tc + 4):
        bright = c in (tc, tc + 1)
        cv.put(c, 6, FULL if bright else DARK if c in (tc - 1, tc + 2) else MEDIUM,
               attr(WHITE if bright else YELLOW, BROWN))
    cv.put(tc - 3, 6, RIGHT, attr(DGREY))
    cv.put(tc + 4, 6, LEFT, attr(DGREY))
    for x in range(tc - 3, tc + 5):
        px.set(x - 1, 9, LRED if x <= tc else RED)
    for x in range(tc - 2, tc + 4):
        px.set(x - 1, 8, LRED if x <= tc else RED)
    for x in range(tc - 1, tc + 3):
        px.set(x - 1, 7, LRED if x <= tc else RED)
    px.set(tc, 6, LGREY)
    px.set(tc, 5, DGREY)
    # The sea, rows 17-25: glints of the moon and the beam, rocks at the foot of the tower.
    sea = ramp((BLACK, BLUE), (BLUE, LBLUE), (BLUE, LCYAN))
    dither(cv, 1, 17, 80, 25, lambda c, r: 0.42 - (r - 17) * 0.035
           + 0.18 * math.sin(c / 2.1 + r * 1.9) + 0.1 * math.sin(c / 7.0 - r)
           + (0.3 if abs(c - 74) < 4 - (r - 17) * 0.2 else 0) + rnd.uniform(-0.08, 0.08), sea,
           keep=lambda c, r: r == 25 and (30 < c < 50 or c == 80))
    for x in range(0, 80):
        px.set(x, 32, LCYAN if math.sin(x / 1.7) > 0.55 else BLUE)
    # Boulders, lit by the moon from the upper right.
    for bx, by, rx, ry in ((3, 42, 4, 3.5), (10, 41, 5, 4), (16, 43, 4, 3), (1, 45, 3, 2.5),
                           (20, 45, 3, 2), (8, 46, 5, 2.5)):
        for y in range(int(by - ry), int(by + ry) + 1):
            for x in range(bx - rx, bx + rx + 1):
                d = ((x - bx) / float(rx)) ** 2 + ((y - by) / float(ry)) ** 2
                if d <= 1.0:
                    light = (x - bx) / float(rx) - (y - by) / float(ry)
                    colour = LGREY if light > 0.9 else DGREY if light > -0.2 else BLACK
                    if d > 0.75 and light < 0.5:
                        colour = BLACK
                    px.set(x, y, colour)
    for c in range(1, 24):
        if rnd.random() < 0.55:
            cv.put(c, 24, rnd.choice(["~", "\u00f7", "\u2219"]),
                   attr(rnd.choice([WHITE, LCYAN]), (cv.get(c, 24)[1] >> 4) & 7))
    # The information panel over the sea, cols 24-79, rows 11-22.
    c1, c2, r1, r2 = 24, 79, 11, 22
    cv.fill(c1, r1, c2, r2, " ", attr(LGREY))
    for c in range(c1, c2 + 1):
        cv.put(c, r1, LOWER, attr([BROWN, YELLOW, BROWN, RED][c % 4] if c % 9 else WHITE, BLACK))
        cv.put(c, r2, UPPER, attr(DGREY if c % 3 else BROWN, BLACK))
    for r in range(r1 + 1, r2):
        cv.put(c1, r, RIGHT, attr(BROWN))
        cv.put(c2, r, LEFT, attr(DGREY))
    la, da, va = attr(BROWN), attr(DGREY), attr(WHITE)
    info = [("sysop", "Nox"), ("node 1", "+44 555 019-4417"), ("node 2", "+44 555 019-4418"),
            ("speed", "28.8k v34 / isdn"), ("software", "Beacon BBS 3.2"),
            ("since", "autumn 1992"), ("affils", "Gloom EHQ  Lowtide EHQ"),
            ("", "DUSKHARBOR mag distro")]
    for i, (label, value) in enumerate(info):
        leader(cv, c1 + 3, r1 + 1 + i, label, value, 50, la, da,
               va if i < 3 else attr(YELLOW if i < 6 else LGREY), dot=BULLET)
    centre(cv, r2 - 1, [("two nodes", attr(YELLOW)), (" \u25a0 ", attr(BROWN)),
                        ("no busy signals", attr(LGREY)), (" \u25a0 ", attr(BROWN)),
                        ("Euro HQ", attr(WHITE))], c1, c2)
    credit(cv, 24, 55, "Nox", "Gloom", YELLOW, BROWN)
    return with_intro(cv, starfield_intro(rnd, [
        [("G", attr(WHITE)), ("loom", attr(YELLOW)), (" presents", attr(BROWN))],
        [("the ", attr(DGREY)), ("E", attr(WHITE)), ("uro ", attr(LGREY)), ("HQ", attr(WHITE)),
         (" of the Gloom and Lowtide art groups", attr(DGREY))],
        [("keep watching the sky", attr(BLUE))]]))


# --- ad8: Black Pier Exchange, US HQ: a dark pier of greys and red. One screen. ---

def black_pier():
    cv = Canvas()
    rnd = random.Random(8)
    # A dark sky, a few faint stars, red-lit fog round the title and thickening at the deck.
    fog = [(" ", attr(LGREY)), (LIGHT, attr(DGREY)), (LIGHT, attr(RED)), (MEDIUM, attr(DGREY)),
           (MEDIUM, attr(RED))]
    dither(cv, 1, 1, 80, 10, lambda c, r: 0.3 * (1 - abs(r - 5) / 5.0) + max(0.0, (r - 7) / 6.0)
           + 0.15 * math.sin(c / 4.0 + r) + rnd.uniform(-0.08, 0.08), fog)
    for _ in range(14):
        c, r = rnd.randint(1, 80), rnd.randint(1, 4)
        cv.put(c, r, rnd.choice([".", BULLET]), attr(rnd.choice([DGREY, LGREY])))
    mask_a = word_mask("BLACK", TALL, gap=1)
    mask_b = word_mask("PIER", TALL, gap=1)
    wa, wb = len(mask_a[0]), len(mask_b[0])
    x0 = (80 - wa - wb - 4) // 2 + 1
    grey = [(FULL, WHITE, BLACK), (DARK, WHITE, LGREY), (MEDIUM, WHITE, LGREY),
            (FULL, LGREY, BLACK), (DARK, DGREY, LGREY), (MEDIUM, DGREY, BLACK)]
    reds = [(FULL, LRED, BLACK), (DARK, LRED, RED), (MEDIUM, LRED, RED), (FULL, RED, BLACK),
            (DARK, RED, BLACK), (MEDIUM, RED, BLACK)]
    paint_logo(cv, x0, 2, mask_a, shade_fill(grey),
               lambda cr, x: [WHITE, WHITE, LGREY, LGREY, DGREY, DGREY][cr],
               lambda c, r: BLACK, shadow=(1, 1, RED), outline=BLACK)
    paint_logo(cv, x0 + wa + 4, 2, mask_b, shade_fill(reds),
               lambda cr, x: [LRED, LRED, LRED, RED, RED, RED][cr],
               lambda c, r: BLACK, shadow=(1, 1, DGREY), outline=BLACK)
    centre(cv, 9, [("\u2500\u2500\u2550\u2550\u2561 ", attr(RED)),
                   (" ".join("EXCHANGE"), attr(LGREY)), (" \u255e\u2550\u2550\u2500\u2500", attr(RED))])
    # A railing along the deck: posts and a sagging rope, cut for the lamps and the title.
    for c in range(1, 81):
        if 20 < c < 61:
            continue
        post = c % 6 == 1
        cv.put(c, 10, "\u2551" if post else "_" if c % 6 in (3, 4, 5) else "\u2500",
               attr(LGREY if post else BROWN))
    # The deck, row 11: dark planks with grain, lamp posts at both ends.
    for c in range(1, 81):
        cv.put(c, 11, UPPER if c % 6 else FULL, attr(DGREY if (c // 6) % 2 else LGREY, BLACK if c % 6 else BLACK))
    for c in (4, 77):
        cv.put(c, 10, "\u2502", attr(DGREY))
        cv.put(c, 9, "\u2502", attr(DGREY))
        cv.put(c, 8, "\x0f", attr(YELLOW))
        cv.put(c - 1, 8, LIGHT, attr(BROWN))
        cv.put(c + 1, 8, LIGHT, attr(BROWN))
    # Pilings down into black water on both sides of the panel, ropes wound round them.
    for c in (3, 8, 73, 78):
        for r in range(12, 25):
            cv.put(c, r, DARK if r % 3 else MEDIUM, attr(DGREY, BLACK))
            cv.put(c + 1, r, MEDIUM if r % 2 else LIGHT, attr(DGREY, BLACK))
        for r in (14, 15, 16):
            cv.put(c, r, MEDIUM if r % 2 else DARK, attr(BROWN, BLACK))
            cv.put(c + 1, r, DARK if r % 2 else MEDIUM, attr(BROWN, BLACK))
        cv.put(c + 1, 17, "\x15", attr(BROWN))
        for r in (20, 22):
            cv.put(c + (r // 2) % 2, r, "o", attr(rnd.choice([LGREY, GREEN]), BLACK))
    for r in range(18, 26):
        for c in range(1, 81):
            inside = 12 < c < 69 and r < 24
            if cv.get(c, r) == BLANK and not inside and not (r == 25 and (c == 80 or 29 < c < 51)):
                v = math.sin(c / 2.5 + r * 1.3) + rnd.uniform(-0.6, 0.6) + (r - 18) * 0.1
                if c in (4, 77) and r > 19:
                    cv.put(c, r, LIGHT if r % 2 else MEDIUM, attr(BROWN, BLACK))  # lamp reflections
                elif v > 0.2:
                    cv.put(c, r, rnd.choice([LIGHT, LIGHT, MEDIUM, "~"]),
                           attr(rnd.choice([BLUE, DGREY, BLUE]), BLACK))
    # The panel.
    c1, c2, r1, r2 = 13, 68, 12, 23
    box(cv, c1, r1, c2, r2, attr(DGREY), "\u00da\u00bf\u00c0\u00d9\u00c4\u00b3".encode("latin-1").decode("cp437"))
    for c in range(c1 + 1, c2):
        cv.put(c, r1, H, attr(RED if (c - c1) % 8 else LRED))
    for (c, r) in ((c1, r1), (c2, r1), (c1, r2), (c2, r2)):
        cv.put(c, r, SQUARE, attr(LGREY))
    la, da = attr(RED), attr(DGREY)
    rows = [("sysop", "Sable"), ("number", "(555) 014-2210"), ("speed", "28.8k v34"),
            ("nodes", "3, all lines on hunt"), ("software", "Quay/BBS 1.4"),
            ("since", "1993"), ("affils", "Low Tide Crew USHQ"), ("", "DUSKHARBOR mag USHQ")]
    for i, (label, value) in enumerate(rows):
        leader(cv, c1 + 3, r1 + 1 + i, label, value, 50, la, da,
               attr(WHITE) if i < 2 else attr(LGREY))
    centre(cv, r2 - 1, [("trade at the end of the pier", attr(DGREY))], c1, c2)
    credit(cv, 24, 13, "Sable", "Low Tide Crew", LRED, RED)
    return cv


# --- The sample advert of a new issue's folder: one screen, rows 2 to 22 drawn, a board's panel under
# a word in block letters, meant to be painted over. ---

def sample_ad():
    cv = Canvas()
    mask = word_mask("HERE", TALL, gap=1)
    x0 = (80 - len(mask[0])) // 2 + 1
    blues = [(FULL, LCYAN, BLACK), (DARK, LCYAN, CYAN), (MEDIUM, LCYAN, CYAN), (FULL, CYAN, BLACK),
             (DARK, CYAN, BLACK), (MEDIUM, BLUE, BLACK)]
    paint_logo(cv, x0, 2, mask, shade_fill(blues),
               lambda cr, x: [WHITE, LCYAN, LCYAN, CYAN, CYAN, BLUE][cr],
               lambda c, r: BLACK, shadow=(1, 1, DGREY), outline=BLACK)
    centre(cv, 9, [("\u2500\u2500\u2550\u2550\u2561 ", attr(CYAN)),
                   (" ".join("YOUR BOARD"), attr(LGREY)), (" \u255e\u2550\u2550\u2500\u2500", attr(CYAN))])
    c1, c2, r1, r2 = 13, 68, 11, 20
    box(cv, c1, r1, c2, r2, attr(DGREY), "\u00da\u00bf\u00c0\u00d9\u00c4\u00b3".encode("latin-1").decode("cp437"))
    for (c, r) in ((c1, r1), (c2, r1), (c1, r2), (c2, r2)):
        cv.put(c, r, SQUARE, attr(LCYAN))
    la, da = attr(CYAN), attr(DGREY)
    rows = [("sysop", "Your Handle"), ("number", "(555) 010-0000"), ("speed", "14.4k"),
            ("nodes", "1"), ("since", "1995"), ("affils", "DUSKHARBOR mag")]
    for i, (label, value) in enumerate(rows):
        leader(cv, c1 + 3, r1 + 1 + i, label, value, 50, la, da,
               attr(WHITE) if i < 2 else attr(LGREY))
    centre(cv, r2 - 1, [("paint over me in any ANSI editor", attr(DGREY))], c1, c2)
    credit(cv, 22, 13, "You", "Your Group", LCYAN, CYAN)
    return cv


ADS = [("ad6", the_wreck, "The Wreck", "Halcyon", "Lowtide"),
       ("ad7", the_lighthouse, "The Lighthouse", "Nox", "Gloom"),
       ("ad8", black_pier, "Black Pier Exchange", "Sable", "Low Tide Crew")]


def main():
    if "--template" in sys.argv:
        out = sys.argv[sys.argv.index("--template") + 1]
        cv = sample_ad()
        data = encode(cv)
        check(cv, data, 20000)
        write_ans(os.path.join(out, "ad.ans"), data, "Sample BBS ad", "DUSKHARBOR", "DUSKHARBOR",
                  "19951031", rows=cv.rows)
        print("ad.ans: %d bytes, %d rows" % (len(data), cv.rows))
        return
    out = sys.argv[1] if len(sys.argv) > 1 else "content/art"
    png = sys.argv[sys.argv.index("--png") + 1] if "--png" in sys.argv else None
    for name, make, board, artist, group in ADS:
        cv = make()
        data = encode(cv)
        screen = check(cv, data, LIMITS[name])
        write_ans(os.path.join(out, name + ".ans"), data, board + " BBS ad", artist, group,
                  "19951031", rows=cv.rows)
        if png:
            proof_png(screen, os.path.join(png, name + ".png"))
            if cv.rows > 25:
                whole = [[(ch.encode("cp437")[0], a) for ch, a in line] for line in cv.cells]
                proof_png(whole, os.path.join(png, name + "-whole.png"))
        print("%s.ans: %d bytes, %d rows (slot %d)" % (name, len(data), cv.rows, LIMITS[name]))


if __name__ == "__main__":
    main()
