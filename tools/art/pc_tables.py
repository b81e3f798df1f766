"""The PC's colour tables, read from the C++ headers that hold them, so the drafts draw with
the very numbers the program uses: the DOS-to-ANSI colour order and the VGA palette."""

import os
import re

_PLATFORM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "platform")


def _table(header, name):
    with open(os.path.join(_PLATFORM, header)) as f:
        text = f.read()
    m = re.search(r"\b%s\[\d+\]\s*=\s*\{([^}]*)\}" % name, text)
    if not m:
        raise ImportError("no table %s in src/platform/%s" % (name, header))
    return [int(v, 0) for v in m.group(1).split(",") if v.strip()]


# PC colour 0-7 -> ANSI colour digit (the driver's order is blue = 1, red = 4).
PC_TO_ANSI = _table("ansi_colours.h", "kAnsiOfDos")
# PC colour 0-15 -> (r, g, b) of the default VGA palette.
VGA_RGB = [((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in _table("vga_look.h", "kVgaRgb")]
