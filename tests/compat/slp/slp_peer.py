#!/usr/bin/python3
"""An SLPv2 peer for the tests, written from RFC 2608 alone with the Python
standard library, so that an encoding mistake of the layer under test cannot
hide on both sides.

Agent role (default): listens on the SLP multicast group and on its own
address (UDP and TCP) and answers service and attribute requests for the
services of its configuration file:
    {"services": [{"url": "service:...://host:port", "attributes": "(...)"}]}
It echoes the XID, answers language "en" only, stays silent for a multicast
request that lists it as a previous responder or that nothing matches, sets
the overflow flag on a datagram reply above 1400 bytes and answers the same
request whole over TCP. Every request is counted into the counts file.
With --answer-from, its datagram replies leave from that other address (an
agent speaking for a host it does not run on).

User-agent role (--find TYPE): sends a multicast service request, then an
attribute request to each URL found, and prints
    {"urls": [...], "attributes": {url: attributes}}
"""
import argparse
import json
import os
import select
import socket
import struct
import sys

GROUP = "239.255.255.253"
MAX_DATAGRAM = 1400
# How long a reply or a request on a stream is waited for: only a peer that
# never answers takes that long (the other side may run late on a loaded machine).
PATIENCE = 60
OVERFLOW, REQUEST_MULTICAST = 0x8000, 0x2000


def text(value):
    data = value.encode("utf-8")
    return struct.pack("!H", len(data)) + data


def message(function, xid, body, flags=0, language="en"):
    lang = language.encode("ascii")
    length = 14 + len(lang) + len(body)
    return (struct.pack("!BB", 2, function) + length.to_bytes(3, "big") + struct.pack("!H", flags)
            + (0).to_bytes(3, "big") + struct.pack("!HH", xid, len(lang)) + lang + body)


class Cursor:
    def __init__(self, data, offset):
        self.data, self.offset = data, offset

    def u8(self):
        if self.offset + 1 > len(self.data):
            raise ValueError("short")
        self.offset += 1
        return self.data[self.offset - 1]

    def u16(self):
        if self.offset + 2 > len(self.data):
            raise ValueError("short")
        self.offset += 2
        return struct.unpack("!H", self.data[self.offset - 2:self.offset])[0]

    def text(self):
        size = self.u16()
        if self.offset + size > len(self.data):
            raise ValueError("short")
        self.offset += size
        return self.data[self.offset - size:self.offset].decode("utf-8")


def header(data):
    if len(data) < 14 or data[0] != 2:
        raise ValueError("not SLPv2")
    length = int.from_bytes(data[2:5], "big")
    flags, = struct.unpack("!H", data[5:7])
    xid, lang_length = struct.unpack("!HH", data[10:14])
    if length != len(data) and not flags & OVERFLOW:
        raise ValueError("length %d != %d" % (length, len(data)))
    language = data[14:14 + lang_length].decode("ascii")
    return data[1], flags, xid, language, Cursor(data, 14 + lang_length)


def in_list(item, listed):
    return item.lower() in [entry.strip().lower() for entry in listed.split(",") if entry.strip()]


def type_matches(requested, url):
    offered = url.split("://", 1)[0].lower()
    requested = requested.lower()
    return offered == requested or offered.startswith(requested + ":")


class Agent:
    def __init__(self, address, port, services, counts_file, answer_from=None):
        self.address, self.port, self.services = address, port, services
        self.counts_file = counts_file
        self.counts = {"SrvRqst": 0, "AttrRqst": 0, "answered": 0, "stream": 0}
        self.group = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.group.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.group.bind((GROUP, port))
        self.group.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                              socket.inet_aton(GROUP) + socket.inet_aton(address))
        self.unicast = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.unicast.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.unicast.bind((address, port))
        self.stream = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.stream.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.stream.bind((address, port))
        self.stream.listen(4)
        self.replies = self.unicast
        if answer_from:
            self.replies = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.replies.bind((answer_from, 0))
        self.save()

    def save(self):
        with open(self.counts_file + ".tmp", "w") as out:
            json.dump(self.counts, out)
        os.replace(self.counts_file + ".tmp", self.counts_file)

    def answer(self, data, via_stream):
        function, flags, xid, language, cursor = header(data)
        multicast = bool(flags & REQUEST_MULTICAST)
        if function == 1:
            self.counts["SrvRqst"] += 1
            responders, service_type, scopes = cursor.text(), cursor.text(), cursor.text()
            cursor.text()
            cursor.text()
            if language.lower() != "en":
                return None if multicast else message(2, xid, struct.pack("!HH", 1, 0), language=language)
            if in_list(self.address, responders) or not in_list("DEFAULT", scopes):
                return None
            urls = [s["url"] for s in self.services if type_matches(service_type, s["url"])]
            if not urls and multicast:
                return None
            body = struct.pack("!HH", 0, len(urls))
            for url in urls:
                body += struct.pack("!BH", 0, 65535) + text(url) + b"\x00"
            reply = message(2, xid, body)
            if len(reply) > MAX_DATAGRAM and not via_stream:
                reply = message(2, xid, struct.pack("!HH", 0, 0), flags=OVERFLOW)
            return reply
        if function == 6:
            self.counts["AttrRqst"] += 1
            responders, url = cursor.text(), cursor.text()
            cursor.text()
            cursor.text()
            cursor.text()
            if language.lower() != "en":
                return None if multicast else message(7, xid, struct.pack("!H", 1) + text("") + b"\x00",
                                                      language=language)
            if in_list(self.address, responders):
                return None
            found = [s["attributes"] for s in self.services if s["url"] == url]
            if not found and multicast:
                return None
            reply = message(7, xid, struct.pack("!H", 0) + text(found[0] if found else "") + b"\x00")
            if len(reply) > MAX_DATAGRAM and not via_stream:
                reply = message(7, xid, struct.pack("!H", 0) + text("") + b"\x00", flags=OVERFLOW)
            return reply
        return None

    def serve(self):
        while True:
            readable, _, _ = select.select([self.group, self.unicast, self.stream], [], [])
            for sock in readable:
                if sock is self.stream:
                    connection, _ = sock.accept()
                    connection.settimeout(PATIENCE)
                    try:
                        data = connection.recv(5)
                        length = int.from_bytes(data[2:5], "big")
                        while len(data) < length:
                            more = connection.recv(length - len(data))
                            if not more:
                                break
                            data += more
                        self.counts["stream"] += 1
                        reply = self.answer(data, True)
                        self.save()
                        if reply:
                            connection.sendall(reply)
                    except (ValueError, OSError):
                        pass
                    connection.close()
                else:
                    data, sender = sock.recvfrom(65536)
                    try:
                        reply = self.answer(data, False)
                    except ValueError:
                        reply = None
                    if reply:
                        self.counts["answered"] += 1
                    # Counted before the reply leaves, so that whoever got it reads the counts.
                    self.save()
                    if reply:
                        self.replies.sendto(reply, sender)


def exchange_stream(address, port, request):
    with socket.create_connection((address, port), timeout=PATIENCE) as connection:
        connection.sendall(request)
        data = connection.recv(5)
        length = int.from_bytes(data[2:5], "big")
        while len(data) < length:
            data += connection.recv(length - len(data))
        return data


def find(address, port, service_type):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, 0))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(address))
    # The first reply may come late on a loaded machine; once one is in, the
    # others have a second more.
    sock.settimeout(PATIENCE)
    body = text("") + text(service_type) + text("DEFAULT") + text("") + text("")
    sock.sendto(message(1, 0x1234, body, flags=REQUEST_MULTICAST), (GROUP, port))
    urls, attributes = [], {}
    try:
        while True:
            data, sender = sock.recvfrom(65536)
            function, flags, xid, _, cursor = header(data)
            if function != 2 or xid != 0x1234:
                continue
            error, count = cursor.u16(), cursor.u16()
            for _ in range(count):
                cursor.u8()
                cursor.u16()
                urls.append(cursor.text())
                cursor.u8()
            sock.settimeout(1.0)
    except socket.timeout:
        pass
    sock.settimeout(PATIENCE)
    for number, url in enumerate(urls):
        host = url.split("://", 1)[1].split(":")[0]
        request = message(6, 0x2000 + number, text("") + text(url) + text("DEFAULT") + text("") + text(""))
        sock.sendto(request, (host, port))
        data, _ = sock.recvfrom(65536)
        function, flags, xid, _, cursor = header(data)
        if flags & OVERFLOW:
            data = exchange_stream(host, port, request)
            function, flags, xid, _, cursor = header(data)
        cursor.u16()
        attributes[url] = cursor.text()
    print(json.dumps({"urls": urls, "attributes": attributes}))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=427)
    parser.add_argument("--config")
    parser.add_argument("--counts")
    parser.add_argument("--find")
    parser.add_argument("--answer-from")
    arguments = parser.parse_args()
    if arguments.find:
        find(arguments.address, arguments.port, arguments.find)
        return
    with open(arguments.config) as source:
        services = json.load(source)["services"]
    agent = Agent(arguments.address, arguments.port, services, arguments.counts, arguments.answer_from)
    print("ready", flush=True)
    agent.serve()


if __name__ == "__main__":
    sys.exit(main())
