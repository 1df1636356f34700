#!/usr/bin/env python3
"""Serves the web build as a phone should get it (`make web-serve`):

    tools/web_serve.py [--bind ADDRESS] [--port PORT] DIRECTORY

A static file server that sends the precompressed copy the build lays beside a file (F.br,
else F.gz) when the browser accepts that encoding, with the type of F itself, and asks the
browser to check each file again before using its copy (ETag, 304). Port 0 picks a free one;
the address served is printed on the first line.
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.pack': 'application/octet-stream',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.ico': 'image/x-icon',
}
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            key, _, value = p.strip().partition('=')
            if key == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'  # keep-alive: one connection carries many requests
    root = '.'
    quiet = False

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write('%s %s\n' % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def local_path(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in posixpath.normpath(path).split('/') if p not in ('', '.', '..')]
        full = os.path.join(self.root, *parts)
        if path.endswith('/') or os.path.isdir(full):
            full = os.path.join(full, 'index.html')
        return full

    def serve(self, body):
        full = self.local_path()
        if not os.path.isfile(full) or full.endswith(('.gz', '.br')):
            self.send_error(404, 'not found')
            return
        ext = os.path.splitext(full)[1].lower()
        send, coding = full, None
        codings = accepted(self.headers.get('Accept-Encoding'))
        for name, suffix in ENCODINGS:
            candidate = full + suffix
            # A compressed copy older than its file is stale: the file itself is sent.
            if name in codings and os.path.isfile(candidate) and os.path.getmtime(candidate) >= os.path.getmtime(full):
                send, coding = candidate, name
                break
        st = os.stat(send)
        tag = '"%s"' % hashlib.sha1(('%s:%d:%d' % (send, st.st_size, st.st_mtime_ns)).encode()).hexdigest()[:20]
        if self.headers.get('If-None-Match') == tag:
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Cache-Control', 'no-cache')
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(st.st_size))
        self.send_header('ETag', tag)
        self.send_header('Last-Modified', email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if body:
            with open(send, 'rb') as f:
                while True:
                    chunk = f.read(65536)
                    if not chunk:
                        break
                    self.wfile.write(chunk)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that goes away mid-request (a closed tab, a test's stopped browser) is no fault.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description='Serves the web build, precompressed where the browser accepts it.')
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--quiet', action='store_true', help='no line per request')
    parser.add_argument('directory')
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.directory)
    Handler.quiet = args.quiet
    server = Server((args.bind, args.port), Handler)
    host, port = server.server_address[:2]
    print('Fovea at http://%s:%d/ (Ctrl-C stops it)' % (host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
