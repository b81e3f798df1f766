"""Writes NAME.gz beside each named file of a site (the page's and the program's, which only
the build makes), so a server that sends precompressed files (nginx's gzip_static) spends no
time compressing them on each request and sends the smaller -9 form. A .gz that would not
save a tenth is not written, and one left from an earlier build is removed then.

Usage: precompress.py SITE_DIR NAME...
"""
import gzip
import os
import sys

kWorthIt = 0.9  # at most this share of the original, or it is not worth a second copy


def Holds(path, data):
    try:
        with open(path, 'rb') as f:
            return f.read() == data
    except FileNotFoundError:
        return False


def main():
    site = sys.argv[1]
    for name in sys.argv[2:]:
        path = os.path.join(site, name)
        gz = path + '.gz'
        with open(path, 'rb') as f:
            data = f.read()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) <= len(data) * kWorthIt:
            if Holds(gz, packed):
                continue  # unchanged: left as it is, so whoever watches the site sees no change
            tmp = gz + '.tmp'
            with open(tmp, 'wb') as f:
                f.write(packed)
            os.replace(tmp, gz)
        elif os.path.exists(gz):
            os.remove(gz)


if __name__ == '__main__':
    main()
