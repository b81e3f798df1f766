"""Writes NAME.gz beside each named file of a site (the page's and the program's, which only
the build makes), so a server that sends precompressed files (nginx's gzip_static) spends no
time compressing them on each request and sends the smaller -9 form. A .gz that already holds
the same bytes is left as it is, so whoever watches the site sees no change.

Usage: precompress.py SITE_DIR NAME...
"""
import gzip
import os
import sys


def holds(path, data):
    try:
        with open(path, 'rb') as f:
            return f.read() == data
    except FileNotFoundError:
        return False


def main():
    site = sys.argv[1]
    for name in sys.argv[2:]:
        path = os.path.join(site, name)
        with open(path, 'rb') as f:
            packed = gzip.compress(f.read(), compresslevel=9, mtime=0)
        gz = path + '.gz'
        if holds(gz, packed):
            continue
        tmp = gz + '.tmp'
        with open(tmp, 'wb') as f:
            f.write(packed)
        os.replace(tmp, gz)


if __name__ == '__main__':
    main()
