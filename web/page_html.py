#!/usr/bin/env python3
"""Writes the page, index.html, from its template: the issue's name and number from the
generated catalogue (a C string of code page 437 bytes) as the page's title and heading, and
the issue's file names, every one escaped for HTML so that no name becomes markup.

Usage: page_html.py TEMPLATE CATALOGUE_HEADER OUT FILE...
"""
import html
import re
import sys


def c_string(literal):
    """The bytes of a C string literal as the catalogue writes it (octal escapes only)."""
    out = bytearray()
    i = 0
    while i < len(literal):
        if literal[i] == '\\':
            m = re.match(r'[0-7]{1,3}', literal[i + 1:])
            if m:
                out.append(int(m.group(0), 8) & 0xFF)
                i += 1 + len(m.group(0))
                continue
            out += literal[i + 1].encode('latin-1')
            i += 2
            continue
        out += literal[i].encode('latin-1')
        i += 1
    return bytes(out)


def main():
    template, header, out, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    text = open(header, encoding='latin-1').read()
    number = re.search(r'kIssueNumber = (\d+)', text).group(1)
    name = c_string(re.search(r'kIssueName = "((?:\\.|[^"\\])*)"', text).group(1)).decode('cp437')
    title = html.escape(f'{name} Magazine \u2014 issue {number}', quote=True)
    page = open(template, encoding='utf-8').read()
    page = page.replace('@DH_ISSUE_TITLE@', title)
    page = page.replace('@DH_ISSUE_FILES@', html.escape(' '.join(files), quote=True))
    with open(out, 'w', encoding='utf-8') as f:
        f.write(page)


if __name__ == '__main__':
    main()
