#!/usr/bin/env python3
"""Holds idle connections to a local socket, as a hostile process of the same user would.

Usage: hold-connections.py SOCKET COUNT

Keeps up to COUNT connections to the AF_UNIX stream socket SOCKET open without sending a byte,
until it is ended. A connection the other side closes is replaced, and a connection the
listener's queue refuses is tried again, so the listener always faces COUNT would-be clients.
Once the listener has taken no new connection for a second, it prints one line, "held N of
COUNT, refused R", and goes on.
"""
import errno
import os
import resource
import select
import socket
import sys
import time


def connect(path):
    """A new non-blocking connection to path, or None when the listener refuses it now."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM | socket.SOCK_NONBLOCK)
    try:
        sock.connect(path)
        return sock
    except OSError as error:
        sock.close()
        if error.errno in (errno.EAGAIN, errno.ECONNREFUSED, errno.ENOENT):
            return None
        raise


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    # Our own descriptors must not be what runs out.
    _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    held = {}
    poller = select.poll()
    refused = 0
    reported = False
    last_taken = time.monotonic()
    while True:
        while len(held) < count:
            sock = connect(path)
            if sock is None:
                refused += 1
                break
            held[sock.fileno()] = sock
            poller.register(sock, select.POLLIN)
            last_taken = time.monotonic()
        # A connection the other side has closed reads as ready: replace it.
        for fd, _ in poller.poll(10):
            poller.unregister(fd)
            held.pop(fd).close()
        if not reported and time.monotonic() - last_taken >= 1:
            print(f"held {len(held)} of {count}, refused {refused}", flush=True)
            reported = True


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
