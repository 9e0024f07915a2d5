#!/usr/bin/env python3
"""Starts and stops the end-to-end bench's servers on loopback: one nginx that stands in for
every host of the portal, and the fault server behind it.

  e2e_servers.py start DIR --site SITE   start in the background; returns once they answer
  e2e_servers.py stop DIR                stop what `start DIR` started
  e2e_servers.py run DIR --site SITE     run in the foreground until SIGTERM (what `start` runs)

A program under Wine reaches the portal's host names through nginx as its HTTP proxy
(http_proxy=http://127.0.0.1:PORT): WinInet then sends the absolute URL in the request line,
and nginx picks the server block by the host named there. SITE (made by make_site.py) says
in site.json which host serves which folder of the site, which paths go to the fault server
(archives served with faults) and which hosts go there entirely (the statistics page).
Requests for any other host answer 404 from a catch-all block named "_unknown_host".

DIR receives servers.txt (written once everything answers), with the lines

  proxy PORT        nginx, the proxy for every host
  fault PORT        the fault server
  access_log PATH   nginx's access log, one line per answered request
  fault_log PATH    the fault server's request log, one line per arrived request
  site PATH         the site folder

and the nginx configuration, error log and temporary folders. Both logs have the layout that
tools/e2e/server_log.h describes. The supervisor ends by itself after --lifetime seconds.
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
HTTPFAULT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "httpfault")
sys.path.insert(0, os.path.abspath(HTTPFAULT))
import fault_server  # noqa: E402
import test_servers  # noqa: E402

# Longer than any stall the site asks for, so that a stall always ends at the fault server.
PROXY_TIMEOUT = 900
FAULT_STALL_LIMIT = 600.0

LOG_FORMAT = ("'$msec\\t$server_name\\t$host\\t$request_method\\t$request_uri\\t$status\\t"
              "$body_bytes_sent\\t$request_completion\\t$http_cookie\\t$http_range\\t$http_user_agent'")

NGINX_HEAD = """\
daemon off;
master_process on;
worker_processes 1;
{user}
pid {dir}/nginx.pid;
error_log {dir}/nginx-error.log warn;
events {{ worker_connections 256; }}
http {{
  log_format e2e escape=default {log_format};
  access_log {dir}/access.log e2e;
  client_body_temp_path {dir}/tmp/body;
  proxy_temp_path {dir}/tmp/proxy;
  fastcgi_temp_path {dir}/tmp/fastcgi;
  uwsgi_temp_path {dir}/tmp/uwsgi;
  scgi_temp_path {dir}/tmp/scgi;
  types {{ text/html htm html; application/zip zip; }}
  default_type application/octet-stream;
  sendfile on;
  # The fault server's faults reach the client as they happen.
  proxy_buffering off;
  proxy_request_buffering off;
  proxy_read_timeout {timeout}s;
  proxy_send_timeout {timeout}s;
  proxy_set_header Host $host;
  server {{
    listen 127.0.0.1:{port} default_server;
    server_name _unknown_host;
    return 404;
  }}
"""


def nginx_conf(directory, site_dir, site, fault_port, port):
    parts = [NGINX_HEAD.format(user=test_servers.nginx_user_line(), dir=directory, port=port,
                               log_format=LOG_FORMAT, timeout=PROXY_TIMEOUT)]
    fault = "http://127.0.0.1:%d" % fault_port
    for host in site["hosts"]:
        routes = ""
        for route in site["fault_routes"]:
            if route["host"] == host["name"]:
                routes += ("    location = %s {\n      rewrite ^ %s?%s break;\n      proxy_pass %s;\n"
                           "    }\n" % (route["path"], route["path"], route["query"], fault))
        parts.append("  server {\n    listen 127.0.0.1:%d;\n    server_name %s;\n    root %s;\n"
                     "    location / { }\n%s  }\n"
                     % (port, host["name"], os.path.join(site_dir, host["folder"]), routes))
    for name in site["fault_hosts"]:
        parts.append("  server {\n    listen 127.0.0.1:%d;\n    server_name %s;\n"
                     "    location / { proxy_pass %s; }\n  }\n" % (port, name, fault))
    parts.append("}\n")
    return "".join(parts)


def run(directory, site_dir, lifetime):
    directory = os.path.abspath(directory)
    site_dir = os.path.abspath(site_dir)
    os.makedirs(directory, exist_ok=True)
    done = test_servers.termination_event()

    with open(os.path.join(site_dir, "site.json")) as f:
        site = json.load(f)
    access_log = os.path.join(directory, "access.log")
    fault_log = os.path.join(directory, "fault.log")
    for log in (access_log, fault_log):
        open(log, "w").close()
    fault = fault_server.serve(0, FAULT_STALL_LIMIT, os.path.join(site_dir, site["files"]), fault_log)
    fault_port = fault.server_address[1]
    nginx, port = test_servers.start_nginx(
        directory, lambda p: nginx_conf(directory, site_dir, site, fault_port, p))
    servers_text = ("proxy %d\nfault %d\naccess_log %s\nfault_log %s\nsite %s\n"
                    % (port, fault_port, access_log, fault_log, site_dir))
    test_servers.serve_until_done(directory, servers_text, nginx, fault, done, lifetime)


def stop(directory):
    test_servers.stop_supervised(directory, os.path.basename(__file__))


def start(directory, site_dir, lifetime):
    if not os.path.exists(os.path.join(site_dir, "site.json")):
        sys.stderr.write("no site in %s: build the target zv_e2e_site first\n" % site_dir)
        return 1
    return test_servers.start_supervised(
        os.path.abspath(directory), __file__,
        ["--site", os.path.abspath(site_dir), "--lifetime", str(lifetime)], "end-to-end servers")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=("start", "stop", "run"))
    parser.add_argument("dir")
    parser.add_argument("--site")
    parser.add_argument("--lifetime", type=float, default=3600.0)
    args = parser.parse_args()
    if args.command == "stop":
        stop(os.path.abspath(args.dir))
        return 0
    if not args.site:
        parser.error("%s needs --site" % args.command)
    if args.command == "start":
        return start(args.dir, args.site, args.lifetime)
    run(args.dir, args.site, args.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
