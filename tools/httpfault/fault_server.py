"""A fault-injecting HTTP server for the download tests (loopback only, standard library only).

Every path serves the test pattern (pattern.py) as a resource of `size` bytes, honouring
"Range: bytes=S-" (206, or 416 past the end; an empty resource answers 200, as nginx does). The query string bends the answer:

  size=N          resource length (default 1000); may be huge, nothing is stored
  status=N        answer with this status code instead of 200/206/416
  statusline=T    send T (percent-decoded) as the status line, verbatim
  length=M        the length header: normal, omit, lower ("content-length"), nospace
                  ("Content-Length:N"), misspell ("Content-Lenght"), garbage ("Content-Length: x")
  location=U      add "Location: U"
  headerline=N    add one header line of exactly N bytes (without its CR LF)
  cut=N           send only N body bytes, then close
  stall=N         send only N body bytes, then keep the connection open and silent
  norange=1       ignore the Range header (always 200 and the whole resource)
  silent=1        answer nothing; keep the connection open until the client closes it
  length=conflict two Content-Length headers that disagree (length=twice: the same one twice)
  rangestart=K    answer a range request from byte K instead (Content-Range says so)
  multipart=1     answer a range request with a multipart/byteranges body of two parts
  chunked=1       send the body in chunks ("Transfer-Encoding: chunked", no length)
  extra=N         send N bytes more than the length announces
  endless=1       after the announced body keep sending until the client closes
  flood=N         add N filler header lines
  slowhead=MS     send the head one byte at a time, MS milliseconds apart
  faultfrom=K     only the K-th and later requests of the path see the options above;
                  earlier ones get the plain resource of the given size (a size probe, say)

Query keys are read without regard to case, so the same resource answers in any letter case.
Every request except those to /__log is recorded; GET /__log?prefix=P answers, for the
recorded requests whose path starts with P (case-insensitive):

  count N CR LF, then per request "=== request sent=S ===" CR LF and its head as received

where S is the number of body bytes sent (-1 while still sending).
"""

import http
import socket
import socketserver
import threading
import time
import urllib.parse

from pattern import pattern

MAX_HEAD = 65536
CHUNK = 1 << 16
# Past this many body bytes the server slows down to a trickle (16 KiB every 5 ms). A client
# that drops a huge body after reading its header (the size probe does) then finds the
# connection idle: some HTTP libraries drain whatever has already arrived before closing,
# and against a loopback server at full speed that drain could run for minutes.
FULL_SPEED_BYTES = 1 << 20
SLOW_CHUNK = 1 << 14
SLOW_PAUSE = 0.005


class Record:
    def __init__(self, path, head):
        self.path = path
        self.head = head
        self.sent = -1


class FaultServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, stall_limit=120.0):
        super().__init__(address, FaultHandler)
        self.stall_limit = stall_limit
        self.records = []
        self.lock = threading.Lock()

    def record(self, path, head):
        rec = Record(path, head)
        with self.lock:
            self.records.append(rec)
        return rec

    def count(self, path):
        """How many requests of this path (any letter case) have been recorded."""
        with self.lock:
            return sum(1 for r in self.records if r.path.lower() == path.lower())

    def log_text(self, prefix):
        prefix = prefix.lower()
        with self.lock:
            matching = [r for r in self.records if r.path.lower().startswith(prefix)]
            parts = [b"count %d\r\n" % len(matching)]
            for r in matching:
                parts.append(b"=== request sent=%d ===\r\n" % r.sent)
                parts.append(r.head)
        return b"".join(parts)


def parse_range(value, size):
    """(start, status) for a "bytes=S-" or "bytes=S-E" header; None when it does not parse."""
    value = value.strip()
    if not value.lower().startswith("bytes="):
        return None
    first_range = value[6:].split(",")[0].strip()
    start_text, _, _ = first_range.partition("-")
    if not start_text.strip().isdigit():
        return None
    start = int(start_text)
    if start >= size:
        return start, 416
    return start, 206


def multipart_body(start, size):
    """[start, size) as two parts of a multipart/byteranges body, and its content type."""
    middle = start + (size - start) // 2
    out = b""
    for first, end in ((start, middle), (middle, size)):
        out += (b"--SPLIT\r\nContent-Type: application/octet-stream\r\n"
                b"Content-Range: bytes %d-%d/%d\r\n\r\n" % (first, end - 1, size))
        out += pattern(first, end - first) + b"\r\n"
    return out + b"--SPLIT--\r\n", "multipart/byteranges; boundary=SPLIT"


def chunked_body(data, piece=1000):
    out = b"".join(b"%x\r\n" % len(data[i:i + piece]) + data[i:i + piece] + b"\r\n"
                   for i in range(0, len(data), piece))
    return out + b"0\r\n\r\n"


class FaultHandler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.settimeout(30)
        try:
            head = self.read_head(sock)
        except OSError:
            return
        if not head:
            return
        request_line = head.split(b"\r\n", 1)[0].decode("latin-1")
        parts = request_line.split(" ")
        target = parts[1] if len(parts) > 1 else "/"
        url = urllib.parse.urlsplit(target)
        if url.path == "/__log":
            query = urllib.parse.parse_qs(url.query)
            body = self.server.log_text(query.get("prefix", [""])[0])
            self.send_all(sock, b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n"
                          b"Connection: close\r\n\r\n" % len(body) + body)
            return
        rec = self.server.record(url.path, head)
        headers = {}
        for line in head.decode("latin-1").split("\r\n")[1:]:
            name, sep, value = line.partition(":")
            if sep:
                headers[name.strip().lower()] = value.strip()
        query = {k.lower(): v[-1] for k, v in urllib.parse.parse_qs(url.query).items()}
        if self.server.count(url.path) < int(query.get("faultfrom", "1")):
            query = {k: v for k, v in query.items() if k == "size"}
        rec.sent = self.answer(sock, query, headers)

    @staticmethod
    def read_head(sock):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = sock.recv(4096)
            if not chunk:
                return None
            data += chunk
            if len(data) > MAX_HEAD:
                return None
        return data[:data.index(b"\r\n\r\n") + 4]

    @staticmethod
    def send_all(sock, data):
        try:
            sock.sendall(data)
            return True
        except OSError:
            return False

    def answer(self, sock, q, headers):
        if q.get("silent") == "1":
            self.stall(sock)
            return 0
        size = int(q.get("size", "1000"))
        start, status = 0, 200
        # Like nginx, an empty resource answers 200 to any range.
        if "range" in headers and q.get("norange") != "1" and size > 0:
            parsed = parse_range(headers["range"], size)
            if parsed:
                start, status = parsed
                if status == 206 and "rangestart" in q:
                    start = int(q["rangestart"])
        if status == 416:
            length, extra = 0, "Content-Range: bytes */%d\r\n" % size
        else:
            length = size - start
            extra = ("Content-Range: bytes %d-%d/%d\r\n" % (start, size - 1, size)
                     if status == 206 else "")
        if "status" in q:
            status = int(q["status"])
        if "statusline" in q:
            status_line = q["statusline"]
        else:
            try:
                reason = http.HTTPStatus(status).phrase
            except ValueError:
                reason = "Status"
            status_line = "HTTP/1.1 %d %s" % (status, reason)

        length_header = {
            "normal": "Content-Length: %d\r\n" % length,
            "omit": "",
            "lower": "content-length: %d\r\n" % length,
            "nospace": "Content-Length:%d\r\n" % length,
            "misspell": "Content-Lenght: %d\r\n" % length,
            "garbage": "Content-Length: x%d\r\n" % length,
            "conflict": "Content-Length: %d\r\nContent-Length: %d\r\n" % (length, length + 7),
            "twice": "Content-Length: %d\r\n" % length * 2,
        }[q.get("length", "normal")]
        content_type = "application/octet-stream"
        body = None  # bytes sent instead of the pattern
        if q.get("multipart") == "1" and status == 206:
            body, content_type = multipart_body(start, size)
            extra, length_header = "", "Content-Length: %d\r\n" % len(body)
        if q.get("chunked") == "1":
            length_header = "Transfer-Encoding: chunked\r\n"
            body = chunked_body(pattern(start, length))
        lines = [status_line + "\r\n", "Content-Type: %s\r\n" % content_type,
                 extra, length_header]
        lines += ["X-Flood-%d: f\r\n" % i for i in range(int(q.get("flood", "0")))]
        if "location" in q:
            lines.append("Location: %s\r\n" % q["location"])
        if "headerline" in q:
            n = int(q["headerline"])
            name = "X-Filler: "
            lines.append(name + "a" * max(0, n - len(name)) + "\r\n")
        stall = int(q["stall"]) if "stall" in q else None
        if stall is None:
            lines.append("Connection: close\r\n")
        lines.append("\r\n")
        if not self.send_head(sock, "".join(lines).encode("latin-1"), int(q.get("slowhead", "0"))):
            return 0
        if body is not None:
            return len(body) if self.send_all(sock, body) else 0

        send = length + int(q.get("extra", "0"))
        if q.get("endless") == "1":
            send = 1 << 62
        if "cut" in q:
            send = min(send, int(q["cut"]))
        if stall is not None:
            send = min(send, stall)
        sent = self.send_body(sock, start, send)
        if stall is not None and sent == send:
            self.stall(sock)
        return sent

    def send_head(self, sock, head, pause_ms):
        if not pause_ms:
            return self.send_all(sock, head)
        for i in range(len(head)):
            if not self.send_all(sock, head[i:i + 1]):
                return False
            time.sleep(pause_ms / 1000.0)
        return True

    def send_body(self, sock, start, count):
        sent = 0
        while sent < count:
            slow = sent >= FULL_SPEED_BYTES
            piece = pattern(start + sent, min(SLOW_CHUNK if slow else CHUNK, count - sent))
            if not self.send_all(sock, piece):
                break
            sent += len(piece)
            if slow:
                time.sleep(SLOW_PAUSE)
        return sent

    def stall(self, sock):
        """Keeps the connection open and silent until the client closes it or the limit ends."""
        deadline = time.monotonic() + self.server.stall_limit
        sock.settimeout(1)
        while time.monotonic() < deadline:
            try:
                if not sock.recv(4096):
                    return
            except socket.timeout:
                continue
            except OSError:
                return


def serve(port=0, stall_limit=120.0):
    """Starts the server on 127.0.0.1 in a background thread; returns it (server_address holds
    the port)."""
    server = FaultServer(("127.0.0.1", port), stall_limit)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server
