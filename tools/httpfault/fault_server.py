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
  file=NAME       serve the bytes of file NAME (a bare name) from the server's file folder
                  instead of the pattern; 404 when there is no such file
  stallfor=S      how long a stall lasts, in seconds (default: the server's stall limit)
  rate=N          send the body at about N bytes a second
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

Given a log path, the server also appends one line per request as it arrives, in the
layout of the end-to-end bench's access log (tools/e2e/server_log.h): tab-separated fields
time, "fault", host, method, uri, "-", "-", "-", cookie, range, agent, escaped as nginx does.
"""

import http
import os
import re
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


FILE_NAME = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]*$")
RATE_TICK = 0.1


def log_escape(text):
    """nginx's default escaping of a log field: '"', '\\' and bytes outside 0x20-0x7E as \\xHH;
    an empty value is "-"."""
    if not text:
        return "-"
    out = []
    for b in text.encode("latin-1"):
        if b in (0x22, 0x5C) or b < 0x20 or b > 0x7E:
            out.append("\\x%02X" % b)
        else:
            out.append(chr(b))
    return "".join(out)


class FaultServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, stall_limit=120.0, files_dir=None, log_path=None):
        super().__init__(address, FaultHandler)
        self.stall_limit = stall_limit
        self.files_dir = files_dir
        self.log_path = log_path
        self.records = []
        self.lock = threading.Lock()

    def file_bytes(self, name):
        """The content of a file of the file folder, or None."""
        if self.files_dir is None or not FILE_NAME.match(name):
            return None
        try:
            with open(os.path.join(self.files_dir, name), "rb") as f:
                return f.read()
        except OSError:
            return None

    def log_line(self, method, target, headers):
        if self.log_path is None:
            return
        fields = ["%.3f" % time.time(), "fault", log_escape(headers.get("host", "")), log_escape(method),
                  log_escape(target), "-", "-", "-", log_escape(headers.get("cookie", "")),
                  log_escape(headers.get("range", "")), log_escape(headers.get("user-agent", ""))]
        with self.lock:
            with open(self.log_path, "a", encoding="latin-1", newline="\n") as f:
                f.write("\t".join(fields) + "\n")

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
        self.server.log_line(parts[0], target, headers)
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
        content = None
        if "file" in q:
            content = self.server.file_bytes(q["file"])
            if content is None:
                self.send_all(sock, b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                              b"Connection: close\r\n\r\n")
                return 0
        size = len(content) if content is not None else int(q.get("size", "1000"))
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
            body = chunked_body(content[start:start + length] if content is not None else pattern(start, length))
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
        rate = int(q["rate"]) if "rate" in q else None
        sent = self.send_body(sock, start, send, content, rate)
        if stall is not None and sent == send:
            self.stall(sock, float(q["stallfor"]) if "stallfor" in q else None)
        return sent

    def send_head(self, sock, head, pause_ms):
        if not pause_ms:
            return self.send_all(sock, head)
        for i in range(len(head)):
            if not self.send_all(sock, head[i:i + 1]):
                return False
            time.sleep(pause_ms / 1000.0)
        return True

    def send_body(self, sock, start, count, content=None, rate=None):
        sent = 0
        while sent < count:
            slow = sent >= FULL_SPEED_BYTES
            take = min(SLOW_CHUNK if slow else CHUNK, count - sent)
            if rate is not None:
                take = min(take, max(1, int(rate * RATE_TICK)))
            if content is not None:
                piece = content[start + sent:start + sent + take]
                if not piece:
                    break  # a file has no bytes past its end to send
            else:
                piece = pattern(start + sent, take)
            if not self.send_all(sock, piece):
                break
            sent += len(piece)
            if rate is not None:
                time.sleep(RATE_TICK)
            elif slow:
                time.sleep(SLOW_PAUSE)
        return sent

    def stall(self, sock, seconds=None):
        """Keeps the connection open and silent until the client closes it or the limit ends."""
        deadline = time.monotonic() + (self.server.stall_limit if seconds is None else seconds)
        sock.settimeout(1)
        while time.monotonic() < deadline:
            try:
                if not sock.recv(4096):
                    return
            except socket.timeout:
                continue
            except OSError:
                return


def serve(port=0, stall_limit=120.0, files_dir=None, log_path=None):
    """Starts the server on 127.0.0.1 in a background thread; returns it (server_address holds
    the port). files_dir is the folder of file=NAME; log_path the request log file."""
    server = FaultServer(("127.0.0.1", port), stall_limit, files_dir, log_path)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server
