#!/usr/bin/env python3
"""Writes page.js for the site with the page's wire protocol from the browser host's header
(every `inline constexpr int kName = value;` of page_wire.h becomes kWire.Name), and fails the
build when page.js names a constant the header lacks, so a renamed or misspelt one cannot turn
into `undefined` in the page.

Usage: page_wire.py PAGE_JS PAGE_WIRE_H OUT
"""
import json
import re
import sys

MARKER = '/*@DH_PAGE_WIRE@*/{}'


def main():
    page_js, header, out = sys.argv[1:4]
    consts = {}
    for m in re.finditer(r'^inline constexpr int k(\w+) = (-?\d+);', open(header).read(), re.M):
        consts[m.group(1)] = int(m.group(2))
    page = open(page_js, encoding='utf-8').read()
    if page.count(MARKER) != 1:
        sys.exit(f'{page_js}: needs {MARKER} once, where the wire constants go')
    unknown = sorted(set(re.findall(r'\bkWire\.(\w+)', page)) - consts.keys())
    if unknown:
        sys.exit(f'{page_js}: kWire.{", kWire.".join(unknown)} not in {header}')
    page = page.replace(MARKER, 'Object.freeze(' + json.dumps(consts, separators=(', ', ': ')) + ')')
    with open(out, 'w', encoding='utf-8') as f:
        f.write(page)


if __name__ == '__main__':
    main()
