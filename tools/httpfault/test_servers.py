#!/usr/bin/env python3
"""Starts and stops the download tests' servers on loopback: nginx serving static files with
real byte ranges, and the fault-injecting server (fault_server.py).

  test_servers.py start DIR   start both in the background; returns once they answer
  test_servers.py stop DIR    stop what `start DIR` started (by its recorded process id)
  test_servers.py run DIR     run in the foreground until SIGTERM (what `start` launches)

DIR receives everything: servers.txt ("fault PORT", "nginx PORT", "www PATH" lines, written
once both answer), the nginx configuration, logs and temporary folders, and www/, the static
files nginx serves. Ports are picked free on 127.0.0.1 each run, so parallel runs never meet.
The supervisor ends by itself after --lifetime seconds in case nobody stops it.
"""

import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fault_server  # noqa: E402
from pattern import pattern, write_sparse_with_tail  # noqa: E402

SUPERVISOR_PID = "supervisor.pid"
SERVERS_FILE = "servers.txt"
TAIL = 1 << 16

# Static files: name -> (size, bytes of pattern at the end; the rest is a hole).
STATIC_FILES = {
    "small.bin": (100000, 100000),
    "empty.bin": (0, 0),
    "tail_2g.bin": (2147483647, TAIL),
    "tail_2g_less.bin": (2147483646, TAIL),
    "tail_5g.bin": (5 * (1 << 30) + 12345, TAIL),
}

NGINX_CONF = """\
daemon off;
master_process on;
worker_processes 1;
{user}
pid {dir}/nginx.pid;
error_log {dir}/nginx-error.log warn;
events {{ worker_connections 256; }}
http {{
  access_log {dir}/nginx-access.log;
  client_body_temp_path {dir}/tmp/body;
  proxy_temp_path {dir}/tmp/proxy;
  fastcgi_temp_path {dir}/tmp/fastcgi;
  uwsgi_temp_path {dir}/tmp/uwsgi;
  scgi_temp_path {dir}/tmp/scgi;
  default_type application/octet-stream;
  sendfile on;
  server {{
    listen 127.0.0.1:{port};
    root {dir}/www;
    location / {{ }}
  }}
}}
"""


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def answers(port, timeout=0.2):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout):
            return True
    except OSError:
        return False


def process_alive(pid, marker):
    """True when pid runs and its command line holds marker (guards against a reused id)."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return marker.encode() in f.read()
    except OSError:
        return False


def read_pid(path):
    try:
        with open(path) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def stop_pid(pid, marker, sig=signal.SIGTERM, wait=15.0):
    if pid is None or not process_alive(pid, marker):
        return
    try:
        os.kill(pid, sig)
    except OSError:
        return
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline and process_alive(pid, marker):
        time.sleep(0.05)
    if process_alive(pid, marker):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def prepare_www(www):
    os.makedirs(www, exist_ok=True)
    for name, (size, tail) in STATIC_FILES.items():
        path = os.path.join(www, name)
        if name == "small.bin":
            with open(path, "wb") as f:
                f.write(pattern(0, size))
        else:
            write_sparse_with_tail(path, size, tail)


def nginx_user_line():
    """Run as root, nginx would hand its workers to an unprivileged user that cannot read the
    build tree."""
    return "user root;" if os.geteuid() == 0 else ""


def start_nginx(directory, make_conf=None):
    """Starts nginx on a free loopback port with the configuration make_conf(port) (by default
    the static file server of NGINX_CONF); returns (process, port)."""
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    if not os.path.exists(nginx):
        raise SystemExit("nginx is not installed: run scripts/setup.sh")
    for sub in ("body", "proxy", "fastcgi", "uwsgi", "scgi"):
        os.makedirs(os.path.join(directory, "tmp", sub), exist_ok=True)
    if make_conf is None:
        def make_conf(port):
            return NGINX_CONF.format(dir=directory, port=port, user=nginx_user_line())
    for _ in range(5):
        port = free_port()
        conf = os.path.join(directory, "nginx.conf")
        with open(conf, "w") as f:
            f.write(make_conf(port))
        proc = subprocess.Popen(
            [nginx, "-p", directory, "-c", conf, "-e", os.path.join(directory, "nginx-error.log")],
            stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and proc.poll() is None:
            if answers(port):
                return proc, port
            time.sleep(0.05)
        if proc.poll() is None:
            proc.terminate()
            proc.wait()
    raise SystemExit("nginx did not start; see %s/nginx-error.log" % directory)


def termination_event():
    """An event that SIGTERM and SIGINT set: the supervisor runs until it is set."""
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    return done


def serve_until_done(directory, servers_text, nginx, fault, done, lifetime):
    """Announces the servers in the servers file, waits for the end, and stops both."""
    try:
        tmp = os.path.join(directory, SERVERS_FILE + ".tmp")
        with open(tmp, "w") as f:
            f.write(servers_text)
        os.replace(tmp, os.path.join(directory, SERVERS_FILE))
        done.wait(lifetime)
    finally:
        try:
            os.remove(os.path.join(directory, SERVERS_FILE))
        except OSError:
            pass
        nginx.terminate()
        try:
            nginx.wait(10)
        except subprocess.TimeoutExpired:
            nginx.kill()
            nginx.wait()
        fault.shutdown()


def stop_supervised(directory, marker):
    """Stops the supervisor started in directory (its command line holds marker)."""
    stop_pid(read_pid(os.path.join(directory, SUPERVISOR_PID)), marker)
    # An nginx left behind by a supervisor that was killed outright.
    stop_pid(read_pid(os.path.join(directory, "nginx.pid")), "nginx")
    for name in (SUPERVISOR_PID, SERVERS_FILE):
        try:
            os.remove(os.path.join(directory, name))
        except OSError:
            pass


def start_supervised(directory, script, run_arguments, what):
    """Starts `script run DIR <run_arguments>` in the background and returns 0 once it has
    written the servers file (printed to standard output), 1 when it did not start."""
    marker = os.path.basename(script)
    stop_supervised(directory, marker)
    os.makedirs(directory, exist_ok=True)
    log = open(os.path.join(directory, "supervisor.log"), "w")
    proc = subprocess.Popen(
        [sys.executable, os.path.abspath(script), "run", directory] + run_arguments,
        stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    with open(os.path.join(directory, SUPERVISOR_PID), "w") as f:
        f.write("%d\n" % proc.pid)
    servers = os.path.join(directory, SERVERS_FILE)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if os.path.exists(servers):
            with open(servers) as f:
                sys.stdout.write(f.read())
            return 0
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    stop_supervised(directory, marker)
    with open(os.path.join(directory, "supervisor.log")) as f:
        sys.stderr.write(f.read())
    sys.stderr.write("%s did not start\n" % what)
    return 1


def run(directory, lifetime):
    directory = os.path.abspath(directory)
    os.makedirs(directory, exist_ok=True)
    done = termination_event()
    prepare_www(os.path.join(directory, "www"))
    fault = fault_server.serve(0)
    nginx, nginx_port = start_nginx(directory)
    servers_text = ("fault %d\nnginx %d\nwww %s\n"
                    % (fault.server_address[1], nginx_port, os.path.join(directory, "www")))
    serve_until_done(directory, servers_text, nginx, fault, done, lifetime)


def stop(directory):
    stop_supervised(directory, os.path.basename(__file__))


def start(directory, lifetime):
    return start_supervised(os.path.abspath(directory), __file__, ["--lifetime", str(lifetime)], "test servers")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=("start", "stop", "run"))
    parser.add_argument("dir")
    parser.add_argument("--lifetime", type=float, default=3600.0)
    args = parser.parse_args()
    if args.command == "start":
        return start(args.dir, args.lifetime)
    if args.command == "stop":
        stop(os.path.abspath(args.dir))
        return 0
    run(args.dir, args.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
