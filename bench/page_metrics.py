#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The renderer main thread's time of one page over a span, by kind, from the page's own counters.

Connects to the web engine's remote debugging port (QTWEBENGINE_CHROMIUM_FLAGS=--remote-debugging-port=N),
picks the first page whose address contains PAGE, reads Performance.getMetrics, waits SECONDS and reads it
again; prints each counter that changed as "<name> <change>" (durations in ms, counts as they are).
  bench/page_metrics.py PORT SECONDS [PAGE]
"""
import base64
import json
import os
import socket
import struct
import sys
import time
import urllib.request


class Socket:
    """Just enough of a WebSocket client for the debugging protocol: text frames, no fragments."""

    def __init__(self, port, path):
        self.sock = socket.create_connection(("127.0.0.1", port))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                          .encode())
        self.buf = b""
        while b"\r\n\r\n" not in self.buf:
            self.buf += self.sock.recv(4096)
        self.buf = self.buf.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0

    def _need(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError("debugging connection closed")
            self.buf += chunk

    def _send(self, obj):
        data = json.dumps(obj).encode()
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + struct.pack(">H", n))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _receive(self):
        self._need(2)
        n, offset = self.buf[1] & 0x7F, 2
        if n == 126:
            self._need(4)
            n, offset = struct.unpack(">H", self.buf[2:4])[0], 4
        elif n == 127:
            self._need(10)
            n, offset = struct.unpack(">Q", self.buf[2:10])[0], 10
        self._need(offset + n)
        message, self.buf = self.buf[offset:offset + n], self.buf[offset + n:]
        return json.loads(message)

    def call(self, method, params=None):
        self.next_id += 1
        self._send({"id": self.next_id, "method": method, "params": params or {}})
        while True:
            m = self._receive()
            if m.get("id") == self.next_id:
                return m.get("result", {})


def metrics(ws):
    return {m["name"]: m["value"] for m in ws.call("Performance.getMetrics")["metrics"]}


def main():
    port, seconds = int(sys.argv[1]), float(sys.argv[2])
    wanted = sys.argv[3] if len(sys.argv) > 3 else "pet.html"
    pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
    page = next(p for p in pages if wanted in p.get("url", ""))
    ws = Socket(port, "/" + page["webSocketDebuggerUrl"].split("/", 3)[3])
    ws.call("Performance.enable")
    before = metrics(ws)
    time.sleep(seconds)
    after = metrics(ws)
    for name in sorted(after):
        change = after[name] - before.get(name, 0)
        if change and name not in ("Timestamp", "JSHeapUsedSize", "JSHeapTotalSize"):
            scale = 1000 if name.endswith("Duration") or name in ("ProcessTime", "ThreadTime") else 1
            print(name, round(change * scale, 3))


if __name__ == "__main__":
    main()
