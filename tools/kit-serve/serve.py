#!/usr/bin/env python3
"""The live view's web server (scripts/issue.sh serve): a built site on loopback, with a small
script added to its page that reloads it when the site changes.

    serve.py SITE_DIR STATE_FILE [PORT]

SITE_DIR is served as it is, nothing cached. STATE_FILE holds "VERSION ITEM": the kit
replaces it after every good build, and /__kit/version answers with it as soon as it differs
from the version the page holds (or after 25 s: the page asks again). ITEM (MENU.ITEM, or -)
is where the page reopens. The script goes into the served page only; the site on disk, which
publish makes the same way, never holds it. Prints "serving URL" once listening; PORT 0 (the
default) takes a free one.
"""
import http.server
import json
import os
import sys
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
LIVE_SCRIPT = '<script src="/__kit/live.js"></script>'


def read_state(path):
    try:
        with open(path, encoding='ascii') as f:
            version, item = f.read().split()[:2]
        return int(version), ('' if item == '-' else item)
    except (OSError, ValueError):
        return 0, ''


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.DAT': 'application/octet-stream', '': 'application/octet-stream'}
    state_file = ''

    def end_headers(self):
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, *args):
        pass  # the editor's terminal is for the builds

    def send_bytes(self, body, kind):
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == '/__kit/version':
            held = urllib.parse.parse_qs(url.query).get('v', [''])[0]
            end = time.monotonic() + 25
            version, item = read_state(self.state_file)
            while str(version) == held and time.monotonic() < end:
                time.sleep(0.1)
                version, item = read_state(self.state_file)
            return self.send_bytes(json.dumps({'version': version, 'item': item}).encode(),
                                   'application/json')
        if url.path == '/__kit/live.js':
            with open(os.path.join(HERE, 'live.js'), 'rb') as f:
                return self.send_bytes(f.read(), 'text/javascript')
        if url.path in ('/', '/index.html'):
            try:
                with open(os.path.join(self.directory, 'index.html'), encoding='utf-8') as f:
                    page = f.read()
            except OSError:
                return self.send_error(404)
            at = page.rfind('</body>')
            page = page[:at] + LIVE_SCRIPT + page[at:] if at >= 0 else page + LIVE_SCRIPT
            return self.send_bytes(page.encode('utf-8'), 'text/html; charset=utf-8')
        return super().do_GET()

    do_HEAD = do_GET


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    site, state = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    port = int(sys.argv[3]) if len(sys.argv) == 4 else 0
    Handler.state_file = state

    def handler(*args, **kwargs):
        return Handler(*args, directory=site, **kwargs)

    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    server.daemon_threads = True
    print(f'serving http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
