#!/usr/bin/python3
"""SMTP servers for the mail client's tests, on a free loopback port.

  smtp_test_server.py aiosmtpd --folder DIR [--reject ADDRESS ...]
                      [--tls] [--auth USER:PASSWORD] [--plain-auth]
      A real aiosmtpd server. Each accepted message is written as
      DIR/mail-N.eml (the DATA bytes as received, before dot-stuffing is
      undone: original_content) and DIR/mail-N.json (sender, recipients).
      --reject answers 550 to RCPT TO of that address. --tls makes a test CA
      certificate for 127.0.0.1 (DIR/ca.pem) and offers STARTTLS. --auth
      accepts AUTH LOGIN of that user; --plain-auth allows it without TLS.

  smtp_test_server.py scripted --folder DIR --script FILE
      A scripted server (socketserver) for one connection. FILE is a JSON
      list of steps: {"say": text}, {"line": true} (read one line),
      {"data": true} (read up to CR LF . CR LF), {"split": [a, b]} (two
      sends apart), {"trickle": text} (one send per byte, a few milliseconds
      apart), {"endless": text} (text again and again until the client
      closes, for 5 seconds at most), {"pause": seconds}, {"close": true}
      (hang up at once). After the script it reads until the client closes.
      Everything received goes to DIR/received.txt.

The port is written to DIR/port once the server listens.
"""
import argparse
import json
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time


def write_port(folder, port):
    path = os.path.join(folder, "port")
    with open(path + ".tmp", "w") as out:
        out.write(str(port))
    os.rename(path + ".tmp", path)


def make_certificate(folder):
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "ca.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def run_aiosmtpd(args):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult

    class Handler:
        def __init__(self):
            self.count = 0

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in args.reject:
                return "550 mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            self.count += 1
            base = os.path.join(args.folder, "mail-%d" % self.count)
            with open(base + ".eml", "wb") as out:
                out.write(envelope.original_content)
            with open(base + ".json", "w") as out:
                json.dump({"sender": envelope.mail_from, "recipients": envelope.rcpt_tos}, out)
            return "250 Message accepted for delivery"

    def authenticator(server, session, envelope, mechanism, auth_data):
        user, _, password = (args.auth or "").partition(":")
        ok = mechanism == "LOGIN" and auth_data.login == user.encode() and auth_data.password == password.encode()
        return AuthResult(success=ok)

    options = {}
    if args.tls:
        options["tls_context"] = make_certificate(args.folder)
    if args.auth:
        options["authenticator"] = authenticator
        options["auth_require_tls"] = not args.plain_auth
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    # The sink's own name for its greeting: without one it looks up the host's
    # full name for every connection, which takes seconds on a host whose
    # name no resolver knows, past the client's wait for the greeting.
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, server_hostname="smtp-sink.test", **options)
    controller.start()
    write_port(args.folder, port)
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


def run_scripted(args):
    with open(args.script) as source:
        steps = json.load(source)
    received_path = os.path.join(args.folder, "received.txt")

    class Session(socketserver.BaseRequestHandler):
        def handle(self):
            connection = self.request
            connection.settimeout(60)
            received = bytearray()

            def save():
                with open(received_path + ".tmp", "wb") as out:
                    out.write(bytes(received))
                os.rename(received_path + ".tmp", received_path)

            def read_until(end):
                while end not in received[self.mark:]:
                    chunk = connection.recv(4096)
                    if not chunk:
                        return False
                    received.extend(chunk)
                self.mark = received.index(end, self.mark) + len(end)
                return True

            self.mark = 0
            closing = False
            try:
                for step in steps:
                    if "say" in step:
                        connection.sendall(step["say"].encode())
                    elif "trickle" in step:
                        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                        for byte in step["trickle"].encode():
                            connection.sendall(bytes([byte]))
                            time.sleep(0.005)
                    elif "endless" in step:
                        chunk = step["endless"].encode() * max(1, 65536 // len(step["endless"]))
                        until = time.monotonic() + 5
                        try:
                            while time.monotonic() < until:
                                connection.sendall(chunk)
                        except OSError:
                            pass
                    elif "split" in step:
                        connection.sendall(step["split"][0].encode())
                        time.sleep(0.3)
                        connection.sendall(step["split"][1].encode())
                    elif "pause" in step:
                        time.sleep(step["pause"])
                    elif "line" in step:
                        if not read_until(b"\n"):
                            break
                    elif "data" in step:
                        if not read_until(b"\r\n.\r\n"):
                            break
                    elif "close" in step:
                        # Hang up without waiting for the client to.
                        closing = True
                        break
                    save()
                while not closing:
                    chunk = connection.recv(4096)
                    if not chunk:
                        break
                    received.extend(chunk)
            except OSError:
                pass
            save()

    class Server(socketserver.TCPServer):
        allow_reuse_address = True

    with Server(("127.0.0.1", 0), Session) as server:
        write_port(args.folder, server.server_address[1])
        server.handle_request()
        # Stay until stopped, so that the test reads the file at its pace.
        while True:
            time.sleep(3600)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["aiosmtpd", "scripted"])
    parser.add_argument("--folder", required=True)
    parser.add_argument("--reject", action="append", default=[])
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--auth")
    parser.add_argument("--plain-auth", action="store_true")
    parser.add_argument("--script")
    args = parser.parse_args()
    if args.mode == "aiosmtpd":
        run_aiosmtpd(args)
    else:
        run_scripted(args)


if __name__ == "__main__":
    sys.exit(main())
