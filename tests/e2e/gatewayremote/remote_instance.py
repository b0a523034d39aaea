#!/usr/bin/python3
"""A stand-in for the instance on a managed server, for the gateway's tests:
an HTTP server (Python standard library only) on the given address that
answers by path and writes every request it receives, one JSON line each,
to the log file. It plays an honest server and a hostile one alike: it
keeps whatever it is sent.

  .../login                  200, Set-Cookie SESSIONID=<a new session>, one
                             more each time ("SESSIONID=00000000-0000-0000-0000-00000000000<n>")
  ?behaviour=trickle         200 without a declared length, then a blank every 50 ms until the file
                             <log>.release exists (two minutes at most), and the connection closed
  ?behaviour=gone            410 unless the Cookie holds the newest session
  ?behaviour=hang            no answer until the file <log>.release exists (two minutes at most),
                             then 200 {"remote": true, "held": true}
  ?behaviour=hostile         the query's "status" (200 without one), a Location header of the query's
                             "location" (a page elsewhere without one), control bytes in its Link header
                             and in a text and a member name of its body
  ?behaviour=huge&bytes=N    200, a document of N bytes: {"values":[{"a":1},...]} ("&kind=text": one
                             long text), its Content-Length declared unless "&length=none"; with
                             "&hold=1" the last bytes wait for <log>.release; writes {"sent": <bytes the
                             gateway took>} to <log>.sent when done or cut
  ?behaviour=huge&kind=numbers&bytes=N
                             200, {"values":[1,1,...]} of N bytes: a value in every two bytes
  ?behaviour=deep&depth=N    200, {"a": N nested arrays}
  ?behaviour=notjson&body=B  200 with a Link header and a body that is no JSON object: "open" ({),
                             "garbage", "surrogate" (a lone \ud800 escape), "trailing" (an object and
                             more); "object" is the JSON object the others spoil
  ?behaviour=longlink&bytes=N
                             200 {}, with a Link header of N bytes
  ?behaviour=unicode         200, U+0085, U+009B, U+2028 and U+202E raw in a text and a member name, raw
                             0x85 and 0x9B bytes outside any UTF-8 character in a text, and a raw 0x85
                             byte in its Link header
  .../operations/upload-file 200 {"received": <bytes of the body>, "file": <whether FILE-CONTENT is in it>,
                             "fileName": <the file part's file name>}
  .../REPORT                 200, Location: the query's "location" or "/report/r1.txt"
  /report/..., /logs/...     200, the body "REPORT-BODY"
  anything else              200 {"remote": true, "path": ...}, Set-Cookie, Location and Link headers
"""
import argparse
import json
import os
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse


def session(number):
    return "SESSIONID=00000000-0000-0000-0000-%012d" % number


class Handler(BaseHTTPRequestHandler):
    lock = threading.Lock()
    sessions = 0

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {"method": self.command, "path": self.path, "cookie": self.headers.get("Cookie", ""),
                 "contentType": self.headers.get("Content-Type", ""), "body": body.decode("latin-1")}
        with Handler.lock, open(self.server.log_file, "a") as out:
            out.write(json.dumps(entry) + "\n")

    def answer(self, status, document, headers=()):
        self.raw(json.dumps(document).encode(), headers, status)

    def raw(self, data, headers=(), status=200):
        """The bytes as they are, with their Content-Length and the given headers."""
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def huge(self, query):
        size = int(query.get("bytes", ["0"])[0])
        text = query.get("kind", [""])[0] == "text"
        numbers = query.get("kind", [""])[0] == "numbers"
        head, tail = (b'{"text":"', b'"}') if text else (b'{"values":[', b'1]}' if numbers else b'{"a":1}]}')
        piece = b"x" * 65536 if text else (b"1," * 32768 if numbers else b'{"a":1},' * 8192)
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        if query.get("length", [""])[0] != "none":
            self.send_header("Content-Length", str(size))
        self.end_headers()
        sent = 0
        try:
            self.wfile.write(head)
            sent += len(head)
            while sent + len(piece) + len(tail) < size:
                self.wfile.write(piece)
                sent += len(piece)
            rest = size - sent - len(tail)
            # Whole elements to the end (a short filler of blanks).
            self.wfile.write((b"x" * rest) if text else (b" " * rest))
            sent += rest
            self.wfile.flush()
            if query.get("hold", [""])[0] == "1":
                waited = 0.0
                while not os.path.exists(self.server.log_file + ".release") and waited < 120:
                    time.sleep(0.05)
                    waited += 0.05
            self.wfile.write(tail)
            self.wfile.flush()
            sent += len(tail)
        except OSError:
            pass
        with Handler.lock, open(self.server.log_file + ".sent", "a") as out:
            out.write(json.dumps({"sent": sent}) + "\n")

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        self.record(body)
        url = urlparse(self.path)
        path = url.path
        if path.endswith("/login"):
            with Handler.lock:
                Handler.sessions += 1
                issued = session(Handler.sessions)
            self.answer(200, {"status": [{"code": 0, "description": "success"}]},
                        [("Set-Cookie", issued + "; Path=/; HttpOnly")])
        elif "behaviour=hang" in url.query:
            waited = 0.0
            while not os.path.exists(self.server.log_file + ".release") and waited < 120:
                time.sleep(0.05)
                waited += 0.05
            self.answer(200, {"remote": True, "held": True})
        elif "behaviour=trickle" in url.query:
            self.send_response(200)
            self.end_headers()
            waited = 0.0
            try:
                while not os.path.exists(self.server.log_file + ".release") and waited < 120:
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.05)
                    waited += 0.05
            except OSError:
                pass
            self.close_connection = True
        elif "behaviour=gone" in url.query:
            with Handler.lock:
                newest = session(Handler.sessions)
            if Handler.sessions > 0 and newest in self.headers.get("Cookie", ""):
                self.answer(200, {"renewed": True})
            else:
                self.answer(410, {"status": [{"code": 401, "description": "InvalidSession"}]})
        elif "behaviour=hostile" in url.query:
            query = parse_qs(url.query)
            self.answer(int(query.get("status", ["200"])[0]),
                        {"remote": True, "text": "a\x01b\x1b[31m", "na\x07me": "v\x7f"},
                        [("Location", query.get("location", ["http://evil.example/phish"])[0]),
                         ("Link", "</api/next>;\x01 rel=next\x1b")])
        elif "behaviour=huge" in url.query:
            self.huge(parse_qs(url.query))
        elif "behaviour=deep" in url.query:
            depth = int(parse_qs(url.query).get("depth", ["1"])[0])
            data = ('{"a":' + "[" * depth + "]" * depth + "}").encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        elif "behaviour=notjson" in url.query:
            bodies = {"open": b"{", "garbage": b"garbage", "surrogate": b'{"a": "\\ud800"}',
                      "trailing": b'{"a": 1} {"b": 2}', "object": b'{"a": 1}'}
            self.raw(bodies[parse_qs(url.query).get("body", ["open"])[0]], [("Link", "</api/next>; rel=next")])
        elif "behaviour=longlink" in url.query:
            size = int(parse_qs(url.query).get("bytes", ["5000"])[0])
            self.answer(200, {}, [("Link", "</api/next>; rel=next" + " " * max(0, size - 21))])
        elif "behaviour=unicode" in url.query:
            data = '{"text": "a\u0085b\u009bc\u2028d\u202ee", "n\u0085me": 1, '.encode() + \
                b'"raw": "x\x85y\x9bz\xc2", "kept": "\xc3\xa9\xe2\x82\xac"}'
            self.raw(data, [("Link", "</api/next>; rel=\x85next")])
        elif path.endswith("/operations/upload-file"):
            name = re.search(rb'filename="([^"]*)"', body)
            self.answer(200, {"received": len(body), "file": b"FILE-CONTENT" in body,
                              "fileName": name.group(1).decode("latin-1") if name else ""})
        elif path.endswith("/REPORT"):
            location = parse_qs(url.query).get("location", ["/report/r1.txt"])[0]
            self.answer(200, {"report": True}, [("Location", location)])
        elif path.startswith("/report/") or path.startswith("/logs/"):
            data = b"REPORT-BODY"
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        else:
            self.answer(200, {"remote": True, "path": path},
                        [("Set-Cookie", "SESSIONID=aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee; Path=/"),
                         ("Location", "/api/servers/remote1/elsewhere"), ("Link", "</api/next>; rel=next")])

    do_GET = do_POST = do_PUT = do_DELETE = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--log", required=True)
    arguments = parser.parse_args()
    server = ThreadingHTTPServer((arguments.address, 0), Handler)
    server.log_file = arguments.log
    print("port %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
