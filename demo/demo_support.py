#!/usr/bin/env python3
"""Helpers of scripts/demo.sh: serving a site folder that zvpublish wrote, and the demo's checks.

  demo_support.py site-json SITE --portal PORTAL.json [--pace BYTES_PER_SECOND]
      Writes SITE/site.json for tools/e2e/e2e_servers.py: one server block per portal host,
      serving SITE/<host> (zvpublish's layout), the statistics host answered by the fault
      server, and with --pace every archive in the site sent at about that rate (so that the
      update dialog stays on screen while it downloads).
  demo_support.py page-params PAGE_JS --zvpublish ZVPUBLISH
      Prints the parameters the page's script sets, one "group<TAB>name<TAB>value" line each
      (sealed values unsealed with zvpublish).
  demo_support.py check-record RECORD --page PAGE_JS --zvpublish ZVPUBLISH --version V
      Checks the demo run wizard's record file: it loaded its parameters, runs version V, and
      holds every parameter the page set (in its group) and "BrowserName". One line per check.
  demo_support.py requests LOG [--after-line N]
      Prints "host<TAB>uri<TAB>status" for each request in a bench access log after line N.

Exit status: 0 all good; 1 a check failed; 2 bad usage or unreadable input.
"""

import argparse
import json
import os
import re
import subprocess
import sys
from urllib.parse import urlsplit

DEFAULT_GROUP = ""
# Where the update wizard installs the run wizard: the user's roaming application data.
INSTALLED_WIZARD_SUFFIX = "\\appdata\\roaming\\zarvo\\zvwizard24.exe"
# The update wizard adds this one for the run wizard.
ADDED_BY_UPDATE_WIZARD = "BrowserName"


def site_json(args):
    with open(args.portal) as f:
        portal = json.load(f)
    names = list(portal["patch_hosts"]) + [portal["cdn_host"], portal["test_server"],
                                          urlsplit(portal["web_url"]).hostname]
    hosts = [{"name": name.lower(), "folder": name.lower()} for name in names]
    routes = []
    files = "."
    if args.pace > 0:
        for top, _, found in os.walk(args.site):
            for name in sorted(found):
                if not name.lower().endswith(".zip"):
                    continue
                relative = os.path.relpath(os.path.join(top, name), args.site).replace(os.sep, "/")
                host, _, path = relative.partition("/")
                files = os.path.dirname(relative)
                routes.append({"host": host, "path": "/" + path, "query": "file=%s&rate=%d" % (name, args.pace)})
    site = {"hosts": hosts, "fault_hosts": [portal["report_host"]], "fault_routes": routes, "files": files}
    with open(os.path.join(args.site, "site.json"), "w") as f:
        json.dump(site, f, indent=2)
    return 0


def js_string(text):
    """The value of a JavaScript string literal as written by a page (quotes and escapes)."""
    return json.loads('"' + text[1:-1].replace('\\\'', '\'') + '"') if text[0] == "'" else json.loads(text)


STRING = r"""("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')"""
PROPERTY = re.compile(r"\bstarter\.(\w+)\s*=\s*" + STRING)
ADD_PARAM = re.compile(r"\bstarter\.AddParam\(\s*" + STRING + r"\s*,\s*" + STRING + r"\s*\)")
NEW_ADD_PARAM = re.compile(r"\bstarter\.NewAddParam\(\s*" + STRING + r"\s*,\s*" + STRING + r"\s*,\s*" + STRING + r"\s*\)")
# Properties that the page sets sealed; the control unseals them.
SEALED = {"runmode", "progname", "avatarurl", "downurl", "updateurl"}


def page_params(page, zvpublish):
    with open(page, encoding="utf-8") as f:
        script = f.read()
    params = []
    for line in script.splitlines():
        for match in NEW_ADD_PARAM.finditer(line):
            params.append((js_string(match.group(1)), js_string(match.group(2)), js_string(match.group(3))))
        for match in ADD_PARAM.finditer(line):
            params.append((DEFAULT_GROUP, js_string(match.group(1)), js_string(match.group(2))))
        for match in PROPERTY.finditer(line):
            name, value = match.group(1), js_string(match.group(2))
            if name.lower() in SEALED:
                value = subprocess.run([zvpublish, "unseal", value], check=True, capture_output=True,
                                       text=True).stdout.rstrip("\n")
            params.append((DEFAULT_GROUP, name, value))
    return params


def unescape(field):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), field)


def read_record(path):
    record = {"param": []}
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if not line:
                continue
            fields = [unescape(field) for field in line.split("\t")]
            if fields[0] == "param":
                record["param"].append(tuple(fields[1:4]))
            else:
                record[fields[0]] = fields[1:]
    return record


def check_record(args):
    expected = page_params(args.page, args.zvpublish)
    record = read_record(args.record)
    received = {(group.lower(), name.lower()): value for group, name, value in record["param"]}
    results = []
    results.append(("the record is complete", "end" in record))
    results.append(("the parameters arrived (load %s)" % " ".join(record.get("load", ["?"])),
                    record.get("load", [""])[0] == "0"))
    results.append(("the run wizard is version %s (it says %s)" % (args.version, record.get("version", ["?"])[0]),
                    record.get("version", [""])[0] == args.version))
    program = record.get("program", [""])[0]
    results.append(("it runs from the player's run wizard folder (%s)" % program,
                    program.lower().endswith(INSTALLED_WIZARD_SUFFIX)))
    if not expected:
        results.append(("the page sets parameters", False))
    for group, name, value in expected:
        where = "%s in group %s" % (name, group) if group else name
        got = received.get((group.lower(), name.lower()))
        results.append(("%s = %r" % (where, value) if got == value else "%s is %r, the page set %r" % (where, got, value),
                        got == value))
    results.append(("%s added by the update wizard" % ADDED_BY_UPDATE_WIZARD,
                    (DEFAULT_GROUP, ADDED_BY_UPDATE_WIZARD.lower()) in received))
    for text, good in results:
        print("%s %s" % ("ok  " if good else "FAIL", text))
    return 0 if all(good for _, good in results) else 1


def requests(args):
    with open(args.log, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for line in lines[args.after_line:]:
        fields = line.split("\t")
        if len(fields) >= 6:
            print("%s\t%s\t%s" % (fields[2], fields[4], fields[5]))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("site-json")
    p.add_argument("site")
    p.add_argument("--portal", required=True)
    p.add_argument("--pace", type=int, default=0)
    p = commands.add_parser("page-params")
    p.add_argument("page")
    p.add_argument("--zvpublish", required=True)
    p = commands.add_parser("check-record")
    p.add_argument("record")
    p.add_argument("--page", required=True)
    p.add_argument("--zvpublish", required=True)
    p.add_argument("--version", required=True)
    p = commands.add_parser("requests")
    p.add_argument("log")
    p.add_argument("--after-line", type=int, default=0)
    args = parser.parse_args()
    try:
        if args.command == "site-json":
            return site_json(args)
        if args.command == "page-params":
            for group, name, value in page_params(args.page, args.zvpublish):
                print("%s\t%s\t%s" % (group, name, value))
            return 0
        if args.command == "check-record":
            return check_record(args)
        return requests(args)
    except (OSError, ValueError, KeyError, subprocess.CalledProcessError) as error:
        sys.stderr.write("demo_support.py %s: %s\n" % (args.command, error))
        return 2


if __name__ == "__main__":
    sys.exit(main())
