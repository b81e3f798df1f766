#!/usr/bin/env python3
"""First drafts of the three screen images (content/screens/*.ans).

    python3 tools/art/make_screens.py content/screens [--png DIR]
    python3 tools/art/make_screens.py --template tools/issue/template/screens

The texts and positions that the program draws over or tests with the mouse are laid down
here cell for cell; everything else is decoration and may be reworked in an art editor.
With --template the screens leave out what names one issue (the logo's caption, the reader's
issue line, the closing screen's boards): a new issue's layout file writes those in.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import *  # noqa: E402,F401,F403

DATE = "19951031"
ARTIST = "Kestrel"
GROUP = "Lowtide"
H_RULE = "\u2500"  # 0xC4
WAVE = "\u2248"  # 0xF7


def fade(word, bright, dark):
    """A word that starts white and fades through bright and dark to dark grey."""
    shades = [WHITE, bright, dark]
    return [(ch, attr(shades[i] if i < 3 else DGREY)) for i, ch in enumerate(word)]


def put_faded(cv, col, row, words):
    """words: sequence of (text, bright, dark) or (text, attr) items laid out in order."""
    for item in words:
        if len(item) == 3:
            for ch, a in fade(*item):
                cv.put(col, row, ch, a)
                col += 1
        else:
            col = cv.text(col, row, item[0], item[1])
    return col


def gradient_bar(cv, row, c1, c2, ch_for, shades):
    """A horizontal bar whose shade grows from both ends towards the middle."""
    mid = (c1 + c2) / 2
    half = (c2 - c1) / 2
    for c in range(c1, c2 + 1):
        k = 1 - abs(c - mid) / half  # 0 at the ends, 1 in the middle
        i = min(len(shades) - 1, int(k * len(shades)))
        cv.put(c, row, ch_for(i), shades[i])


def logo(cv, col, row, rows_attr, shadow, bottom_glyph=None):
    def colour(r, c, ch):
        if bottom_glyph and r == 4 and ch == FULL:
            return bottom_glyph, rows_attr[r]
        return ch, rows_attr[r]
    return draw_word(cv, col, row, "DUSKHARBOR", colour, shadow=shadow)


def reflection(cv, col, row, rows, glyphs):
    """Water under the logo: the letters' lowest rows mirrored, rippled one cell sideways."""
    for i, (src, (glyph, a)) in enumerate(zip(reversed(rows[-len(glyphs):]), glyphs)):
        shift = i % 2
        for c, ch in enumerate(src):
            if ch is not None:
                cv.put(col + c + shift, row + i, glyph, a)


def waves(cv, row, c1, c2, attrs):
    for c in range(c1, c2 + 1):
        cv.put(c, row, WAVE if c % 3 else "~", attrs[(c // 3) % len(attrs)])


def menu1(template=False):
    cv = Canvas()
    # Row 1: the way out.
    cv.spans(27, 1, [("Please press ", attr(LGREY)), ("ESCAPE", attr(WHITE)),
                     (" to quit", attr(LGREY)), ("!", attr(WHITE))])
    # Rows 2-13, columns 6-74: the framed banner.
    edge = [attr(DGREY), attr(DGREY), attr(CYAN), attr(CYAN), attr(LCYAN), attr(WHITE)]
    gradient_bar(cv, 2, 6, 74, lambda i: LOWER, edge)
    gradient_bar(cv, 13, 6, 74, lambda i: UPPER, edge)
    for r in range(3, 13):
        cv.put(6, r, FULL, attr(DGREY))
        cv.put(74, r, FULL, attr(DGREY))
    left = 7 + (67 - word_width("DUSKHARBOR")) // 2
    rows = logo(cv, left, 4, [attr(WHITE), attr(LCYAN), attr(LCYAN), attr(CYAN), attr(CYAN)],
                shadow=(LIGHT, attr(DGREY)), bottom_glyph=DARK)
    reflection(cv, left, 10, rows, [(LIGHT, attr(CYAN))])
    waves(cv, 11, 9, 71, [attr(DGREY), attr(CYAN), attr(DGREY), attr(DGREY)])
    caption = [("DUSKHARBOR", attr(LCYAN)), (" Magazine", attr(CYAN)),
               ("  " + DOT + "  ", attr(DGREY)), ("Issue #2", attr(WHITE)),
               ("  " + DOT + "  ", attr(DGREY)), ("logo by ", attr(DGREY)),
               (ARTIST, attr(LCYAN))]
    width = sum(len(s) for s, _ in caption)
    if not template:
        cv.spans(7 + (67 - width) // 2, 12, caption)
    return cv


def reader(template=False):
    cv = Canvas()
    cv.spans(67, 1, [("Complete", attr(DGREY)), (":", attr(LGREY))])
    cv.put(79, 1, "%", attr(WHITE))

    def rule(row, c1, c2, bright_end):
        # Light cyan where the rule meets the bracket, cyan further out.
        for c in range(c1, c2 + 1):
            near = abs(c - bright_end) < (c2 - c1 + 1) // 2
            cv.put(c, row, H_RULE, attr(LCYAN if near else CYAN))

    brk = attr(DGREY)
    for row, label, bright, dark in ((2, "Author", LCYAN, CYAN), (3, "Title ", LMAGENTA, MAGENTA)):
        rule(row, 1, 18, 18)
        rule(row, 60, 80, 60)
        cv.put(19, row, "[", brk)
        put_faded(cv, 20, row, [(label.rstrip(), bright, dark)])
        cv.put(26, row, ":", attr(LGREY))
        cv.put(59, row, "]", brk)
    rule(22, 1, 21, 21)
    rule(22, 60 - 1, 80, 59)
    dot = (DOT, attr(LBLUE))
    sp = (" ", attr(LGREY))
    put_faded(cv, 22, 22, [("[", brk), sp, dot, sp, ("ESC", LBLUE, BLUE), sp, ("to", LBLUE, BLUE), sp,
                           ("Quit", LBLUE, BLUE), sp, dot, sp, ("UP", LCYAN, CYAN),
                           ("/", brk), ("DOWN", LCYAN, CYAN), sp, ("Scrolls", LCYAN, CYAN), sp,
                           dot, sp, ("]", brk)])
    if not template:
        put_faded(cv, 30, 23, [dot, sp, ("DUSKHARBOR", LMAGENTA, MAGENTA), sp,
                               ("Issue", LMAGENTA, MAGENTA), sp, ("2", attr(WHITE)), sp, dot])
    return cv


BOARDS = [("The Wreck", "World HQ", "555-013-3370"),
          ("The Lighthouse", "Euro HQ", "555-019-4417"),
          ("Black Pier Exchange", "US HQ", "555-014-2210")]


def closer(template=False):
    cv = Canvas()
    greens = [attr(DGREY), attr(DGREY), attr(GREEN), attr(GREEN), attr(LGREEN), attr(WHITE)]
    gradient_bar(cv, 2, 5, 76, lambda i: LOWER, greens)
    gradient_bar(cv, 15, 5, 76, lambda i: UPPER, greens)
    left = 5 + (72 - word_width("DUSKHARBOR")) // 2
    rows = logo(cv, left, 4, [attr(WHITE), attr(LGREEN), attr(LGREEN), attr(GREEN), attr(GREEN)],
                shadow=(LIGHT, attr(DGREY)), bottom_glyph=DARK)
    reflection(cv, left, 10, rows, [(MEDIUM, attr(GREEN)), (LIGHT, attr(DGREY))])
    waves(cv, 12, 7, 74, [attr(DGREY), attr(GREEN), attr(DGREY), attr(DGREY)])
    credit1 = [("closing logo by ", attr(DGREY)), (ARTIST, attr(LGREEN)),
               (" of ", attr(DGREY)), (GROUP, attr(GREEN))]
    credit2 = [("'", attr(DGREY)), ("lights out on the quay, see you next tide", attr(LGREY)),
               ("'", attr(DGREY))]
    for row, parts in ((13, credit1), (14, credit2)):
        width = sum(len(s) for s, _ in parts)
        cv.spans(5 + (72 - width) // 2, row, parts)
    if template:
        return cv
    grey, white = attr(LGREY), attr(WHITE)
    cv.spans(18, 18, [("For more spoogies", grey), (",", white),
                      (" contact the following boards", grey), (":", white)])
    for i, (name, role, phone) in enumerate(BOARDS):
        parts = [(name[0], white), (name[1:], attr(LGREEN)), (" - ", attr(DGREY)),
                 (role, attr(GREEN)), (" - ", attr(DGREY)), (phone, grey)]
        width = sum(len(s) for s, _ in parts)
        cv.spans(20 + (42 - width) // 2, 20 + i, parts)
    return cv


def main():
    args = [a for a in sys.argv[1:] if a != "--template"]
    template = "--template" in sys.argv
    png = args[args.index("--png") + 1] if "--png" in args else None
    if png:
        args = args[:args.index("--png")] + args[args.index("--png") + 2:]
    out = args[0] if args else "content/screens"
    screens = (("menu" if template else "menu1", menu1(template), "DUSKHARBOR main menu"),
               ("reader", reader(template), "DUSKHARBOR reader frame"),
               ("closer", closer(template), "DUSKHARBOR closing screen"))
    for name, cv, title in screens:
        data = encode(cv)
        cells, scrolls = render(data)
        want = [[(ch.encode("cp437")[0], a) for ch, a in row] for row in cv.cells]
        assert scrolls == 0 and cells == want, name + ": the stream does not redraw the canvas"
        write_ans(os.path.join(out, name + ".ans"), data, title, ARTIST, GROUP, DATE)
        if png:
            to_png(cells, os.path.join(png, name + ".png"))
        print("%s.ans: %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
