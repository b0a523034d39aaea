#!/usr/bin/env python3
"""Holds many connections open until killed, opening again each one the other
side closes, and writes how many are open to <status file> every second.

  hold-connections.py fastcgi <socket path> <count> <status file>
      Connections to the server's FastCGI socket that send nothing (each waits
      for its request until the server's read limit closes it).
  hold-connections.py slow-http <port> <count> <from address> <status file>
      Connections to nginx on loopback from <from address> that send a
      request's header a byte every two seconds, never its end.
"""
import errno
import os
import select
import socket
import sys
import time

mode = sys.argv[1]
count = int(sys.argv[3])
status_file = sys.argv[-1]
HEADER = b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "


def connect():
    if mode == "fastcgi":
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        sock.setblocking(False)
        try:
            sock.connect(sys.argv[2])
        except OSError as error:
            if error.errno not in (errno.EINPROGRESS,):
                sock.close()
                return None
        return sock
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind((sys.argv[4], 0))
    sock.setblocking(False)
    try:
        sock.connect(("127.0.0.1", int(sys.argv[2])))
    except OSError as error:
        if error.errno != errno.EINPROGRESS:
            sock.close()
            return None
    return sock


poller = select.epoll()
open_ = {}
sent = {}
last_status = 0.0
last_trickle = 0.0
while True:
    while len(open_) < count:
        sock = connect()
        if sock is None:
            break
        open_[sock.fileno()] = sock
        sent[sock.fileno()] = 0
        poller.register(sock.fileno(), select.EPOLLIN | select.EPOLLRDHUP)
    for fd, _ in poller.poll(0.2):
        sock = open_.pop(fd, None)
        if sock is None:
            continue
        try:
            data = sock.recv(4096)
        except OSError:
            data = b""
        if data:
            open_[fd] = sock
            continue
        poller.unregister(fd)
        sock.close()
        sent.pop(fd, None)
    now = time.monotonic()
    if mode == "slow-http" and now - last_trickle >= 2:
        last_trickle = now
        for fd, sock in list(open_.items()):
            n = sent[fd]
            piece = HEADER[n:n + 1] if n < len(HEADER) else b"x"
            try:
                sock.send(piece)
                sent[fd] = n + 1
            except OSError:
                pass
    if now - last_status >= 1:
        last_status = now
        with open(status_file + ".new", "w") as out:
            out.write("%d\n" % len(open_))
        os.replace(status_file + ".new", status_file)
