#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# A static web server for the site in build-web/: each file as any static server sends it,
# but compressed where the browser accepts gzip and the build wrote NAME.gz beside it.
#   serve-web.py FOLDER PORT     (PORT 0: any free port; the address is printed)
import http.server
import os
import sys

folder = os.path.abspath(sys.argv[1])
port = int(sys.argv[2])

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
         '.svg': 'image/svg+xml', '.css': 'text/css', '.html': 'text/html; charset=utf-8'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        packed = path + '.gz'
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not (accepts and os.path.isfile(packed) and os.path.isfile(path)):
            return super().send_head()
        try:
            f = open(packed, 'rb')
        except OSError:
            return super().send_head()
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], self.guess_type(path)))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(size))
        self.end_headers()
        return f

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1]) or super().guess_type(path)


with http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler) as server:
    print(f'Vektaris is at http://localhost:{server.server_address[1]}/ (Ctrl+C stops the server)',
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
