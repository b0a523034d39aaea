#!/usr/bin/python3
"""A stand-in for the instance on a managed server, for the gateway's tests:
an HTTP server (Python standard library only) on the given address that
answers by path and writes every request it receives, one JSON line each,
to the log file.

  .../login                  200, Set-Cookie SESSIONID=<the renewed session>
  ?behaviour=gone            410 unless the Cookie holds the renewed session
  ?upload-file               200 {"received": <bytes of the multipart body>, "file": <whether FILE-CONTENT is in it>}
  .../REPORT                 200, Location: the query's "location" or "/report/r1.txt"
  /report/..., /logs/...     200, the body "REPORT-BODY"
  anything else              200 {"remote": true, "path": ...}, Set-Cookie, Location and Link headers
"""
import argparse
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

RENEWED = "SESSIONID=11111111-2222-3333-4444-555555555555"


class Handler(BaseHTTPRequestHandler):
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {"method": self.command, "path": self.path, "cookie": self.headers.get("Cookie", ""),
                 "contentType": self.headers.get("Content-Type", ""), "body": body.decode("latin-1")}
        with Handler.log_lock, open(self.server.log_file, "a") as out:
            out.write(json.dumps(entry) + "\n")

    def answer(self, status, document, headers=()):
        data = json.dumps(document).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        self.record(body)
        url = urlparse(self.path)
        path = url.path
        if path.endswith("/login"):
            self.answer(200, {"status": [{"code": 0, "description": "success"}]},
                        [("Set-Cookie", RENEWED + "; Path=/; HttpOnly")])
        elif "behaviour=gone" in url.query:
            if RENEWED in self.headers.get("Cookie", ""):
                self.answer(200, {"renewed": True})
            else:
                self.answer(410, {"status": [{"code": 401, "description": "InvalidSession"}]})
        elif "upload-file" in url.query:
            self.answer(200, {"received": len(body), "file": b"FILE-CONTENT" in body})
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
