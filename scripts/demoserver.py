#!/usr/bin/env python3
"""Demo server for ./run.sh, on 127.0.0.1 only: the three live feeds of the
demo (scripts/demo/rss/*.xml, dated today) and a stand-in map page at /maps
that shows the place, route or coordinates the street window asked for.

    python3 scripts/demoserver.py [PORT]      (default 8118)
"""
import datetime
import email.utils
import html
import os
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FEEDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo", "rss")


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/rss/"):
            self.feed(os.path.basename(url.path))
        elif url.path == "/maps":
            self.map_page(urllib.parse.parse_qs(url.query))
        else:
            self.answer(404, "text/plain; charset=utf-8", b"not found")

    def feed(self, name):
        path = os.path.join(FEEDS, name)
        if not name.endswith(".xml") or not os.path.isfile(path):
            self.answer(404, "text/plain; charset=utf-8", b"not found")
            return
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # Items are dated a little before now, so the demo always looks fresh.
        now = datetime.datetime.now().astimezone()
        for minutes in range(0, 600, 5):
            stamp = email.utils.format_datetime(now - datetime.timedelta(minutes=minutes))
            text = text.replace("@%d@" % minutes, stamp)
        self.answer(200, "application/rss+xml; charset=utf-8", text.encode("utf-8"))

    def map_page(self, query):
        rows = []
        for key, caption in (("q", "Luogo"), ("saddr", "Partenza"), ("daddr", "Destinazione"),
                             ("sll", "Coordinate")):
            for value in query.get(key, []):
                rows.append("<tr><th>%s</th><td>%s</td></tr>" % (caption, html.escape(value)))
        body = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Mappa dimostrativa</title></head>"
                "<body style='font-family:sans-serif'><h1>Mappa dimostrativa</h1>"
                "<p>Pagina del server dimostrativo: il servizio di mappe vero si imposta in "
                "Amministrazione &gt; Opzioni &gt; Mappe.</p><table border='1' cellpadding='4'>%s</table>"
                "</body></html>") % "".join(rows)
        self.answer(200, "text/html; charset=utf-8", body.encode("utf-8"))

    def answer(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8118
    ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
