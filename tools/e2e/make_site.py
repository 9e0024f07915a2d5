#!/usr/bin/env python3
"""Makes the portal site that the end-to-end bench's servers serve, and the C++ header that
names its cases. One table below (CASES) lists every case: its update-information script,
its hash-information list and the run wizard archive it points at.

  make_site.py header --portal PORTAL.json --out e2e_site.h
  make_site.py site   --portal PORTAL.json --wizard ZVWizard24.exe --out SITE_DIR
  make_site.py bench  --portal PORTAL.json --wizard ZVWizard24.exe --out SITE_DIR --sizes 1,64,256

The bench site (scripts/bench-update.sh) holds one case per size, "bench_<N>m": a script and
hash list like the current case's and an archive of at most N MiB whose run wizard is the
given one padded with incompressible bytes after its image, so it still starts.

PORTAL.json holds the build's portal configuration (cmake/PortalConfig.cmake): patch_hosts
(three), cdn_host, test_server, web_url, cookie_domain, report_host.

The site folder gets one folder per kind of host (patch/, cdn/, testserver/, web/), files/
(the archives that the fault server serves with faults applied), site.json (which host
serves which folder and which paths go to the fault server; read by e2e_servers.py) and
cases.txt (the table, for people). Digests are enciphered with openssl, archives written
with Python's zipfile, and the damaged ones byte by byte.

Signed cases also get a release signature next to the script (ZVUpdate_sign.htm), made with
`openssl pkeyutl -sign -rawin` from fixed test keys. The header step also writes
e2e_release_keys.h next to e2e_site.h: the public keys that the test build of the update
wizard has built in (ZV_RELEASE_KEYS) and the key ids, for the tests.
"""

import argparse
import base64
import hashlib
import io
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

PROGRAM_NAME = "ZarvoE2EGame"
# The update wizard reads its script as the one of this program, whatever game it starts.
SCRIPT_PROGRAM_NAME = "ZarvoAvatar"
WIZARD_VERSION = "1.0.2.3"
WIZARD_ITEM = "ZVWizard24.exe"
# The update procedure stores the archive as the run wizard's path + ".zip", and the
# verifier looks entries up by bare file name.
LIST_ENTRY = WIZARD_ITEM + ".zip"
SCRIPT_NAME = "ZVUpdate.htm"
HASH_LIST_NAME = "ZVUpdate_hash.htm"
SIGNATURE_NAME = "ZVUpdate_sign.htm"
ARCHIVE_NAME = "ZVWizard24.zip"

HASH_KEY = b"key=M7c;Pd1&Xv3Q"
HASH_IV = b"iv%T8*wHb4Nq!s6Y"

# Time stamps of the run wizard item (seconds since 1970, UTC), distinct so that a test can
# tell which one landed where; even seconds, as MS-DOS times have a 2-second step.
WRITE_TIME = 1615525568   # 2021-03-12 05:06:08
ACCESS_TIME = 1617000000  # 2021-03-29 06:40:00
CREATION_TIME = 1600000000  # 2020-09-13 12:26:40

# Bytes after the run wizard's image in the large archive's item (files/large_item.exe): past
# two of the update wizard's 1 MiB pieces, and not a whole number of them.
LARGE_PADDING = 2560 * 1024 + 123
LARGE_ITEM = "large_item.exe"

# Pace of the slow archive, bytes a second, and how long the stalling one stays silent.
SLOW_RATE = 2048
STALL_SECONDS = 300


# Test keys of release signatures, from fixed seeds: the test build of the update wizard has
# "release" and "rotated" built in (a portal in the middle of a key change); "stranger" is
# anyone else's key.
RELEASE_KEY_NAMES = ("release", "rotated", "stranger")
BUILT_IN_KEY_NAMES = ("release", "rotated")
# The DER form of a PKCS #8 Ed25519 private key is this prefix and the 32-byte seed.
ED25519_PKCS8_PREFIX = bytes.fromhex("302e020100300506032b657004220420")


class Signing:
    """How a signed case's release signature is made: by key, with serial; then "script" or
    "hash_list" has one byte changed after signing, or "missing" leaves the file out, or
    "malformed" serves an HTML page in its place."""

    def __init__(self, key="release", serial=5, tamper=None):
        self.key = key
        self.serial = serial
        self.tamper = tamper


class Case:
    """One case of the site.

    script: "standard", or one of the variants in script_text; list_entry and script_hash:
    "good" (the archive's digest), "wrong" (another digest) or "absent"; hash_list: False
    when no list lies next to the script; archive: the archive file (files/<archive>);
    serve: "cdn" (static, under /Common/), "other" (static, outside the accepted bases),
    "testserver" (static, on the internal test server), "missing" (nothing there) or a
    fault server query for that file ("cut=...", "stall=...", "rate=..."); signing: a
    Signing, or None for a release without signature.
    """

    def __init__(self, name, summary, script="standard", list_entry="good", script_hash="good",
                 hash_list=True, archive="current.zip", serve="cdn", rejected_line=0, signing=None):
        self.name = name
        self.summary = summary
        self.script = script
        self.list_entry = list_entry
        self.script_hash = script_hash
        self.hash_list = hash_list
        self.archive = archive
        self.serve = serve
        self.rejected_line = rejected_line
        self.signing = signing


CASES = [
    Case("current", "run wizard 1.0.2.3, hash list and script digest both right"),
    Case("list_without_entry", "the hash list has no entry for the archive: the script's digest "
         "(right) decides", list_entry="absent"),
    Case("script_hash_mismatch", "the hash list has no entry and the script's digest is wrong",
         list_entry="absent", script_hash="wrong"),
    Case("list_over_script_hash", "the hash list's entry is right and the script's digest wrong: "
         "the list decides", script_hash="wrong"),
    Case("hash_mismatch", "the hash list's entry is wrong (the script's digest is right)",
         list_entry="wrong"),
    Case("hash_list_missing", "no hash list next to the script, and the script's digest is wrong",
         hash_list=False, script_hash="wrong"),
    Case("no_header", "a script of comments and blank lines only: no header", script="no_header"),
    Case("name_mismatch", "the script names another program", script="name_mismatch"),
    Case("no_install_url", "the script has no full install file URL", script="no_install_url"),
    Case("rejected_line", "line 6 of the script has an unknown key outside a group",
         script="rejected_line", rejected_line=6),
    Case("wizard_url_outside", "the archive URL is outside both accepted bases (the archive is "
         "there all the same)", serve="other"),
    Case("test_server_archive", "the archive comes from the internal test server", serve="testserver"),
    Case("archive_404", "the archive URL answers 404", serve="missing"),
    Case("archive_cut", "the archive's body ends half-way (its length announced in full)",
         serve="cut=HALF"),
    Case("archive_stall", "the archive's body stops half-way and the connection stays open "
         "for %d s" % STALL_SECONDS, serve="stall=HALF&stallfor=%d" % STALL_SECONDS),
    Case("archive_slow", "the archive arrives at %d bytes a second" % SLOW_RATE,
         serve="rate=%d" % SLOW_RATE),
    Case("not_zip", "the archive is an HTML page, with its right digest", archive="not_zip.zip"),
    Case("no_item", "the archive lacks ZVWizard24.exe (it holds ZVWizard24.ex_ and readme.txt)",
         archive="no_item.zip"),
    Case("inflate_crc", "ZVWizard24.exe inflates in full but its CRC-32 is wrong",
         archive="inflate_crc.zip"),
    Case("inflate_stream", "ZVWizard24.exe's deflate data break off after 12 KiB",
         archive="inflate_stream.zip"),
    Case("large_archive", "the run wizard with %d KiB of incompressible bytes after its image: "
         "the archive and the item take several of the update wizard's pieces" % (LARGE_PADDING // 1024),
         archive="large.zip"),
    Case("signed", "release 5 signed with the built-in release key", signing=Signing()),
    Case("signed_rotated", "release 6 signed with the second built-in key", signing=Signing("rotated", 6)),
    Case("signed_older", "release 3, rightly signed: older than release 5", signing=Signing(serial=3)),
    Case("signed_script_changed", "release 5 whose script had one byte changed after signing",
         signing=Signing(tamper="script")),
    Case("signed_list_changed", "release 5 whose hash list says CheckType=1 after signing",
         signing=Signing(tamper="hash_list")),
    Case("signed_missing", "release 5 without its signature file", signing=Signing(tamper="missing")),
    Case("signed_malformed", "release 5 with an HTML page as its signature file",
         signing=Signing(tamper="malformed")),
    Case("signed_stranger", "release 5 signed with a key that is not built in", signing=Signing("stranger")),
    Case("signed_list_decides", "release 5 whose signed hash list alone gives the archive's digest, a wrong "
         "one (the script gives none)", list_entry="wrong", script_hash="absent", signing=Signing()),
]


# ---- portal ---------------------------------------------------------------------------

def load_portal(path):
    with open(path) as f:
        portal = json.load(f)
    web = portal["web_url"]
    portal["web_host"] = web.split("://", 1)[-1].split("/", 1)[0].split(":", 1)[0]
    portal["patch_base"] = "http://%s:30109" % portal["patch_hosts"][0]
    return portal


def case_paths(case):
    folder = "/e2e/%s/" % case.name
    return folder + SCRIPT_NAME, folder + HASH_LIST_NAME


def signature_path(case):
    return "/e2e/%s/%s" % (case.name, SIGNATURE_NAME)


def wizard_location(case, portal):
    """(host, path) of the case's archive URL."""
    if case.serve == "other":
        return portal["cdn_host"], "/Other/%s/%s" % (case.name, ARCHIVE_NAME)
    if case.serve == "testserver":
        return portal["test_server"], "/e2e/%s/%s" % (case.name, ARCHIVE_NAME)
    return portal["cdn_host"], "/Common/e2e/%s/%s" % (case.name, ARCHIVE_NAME)


def wizard_url(case, portal):
    host, path = wizard_location(case, portal)
    return "http://%s%s" % (host, path)


def statistics_url(portal):
    return "http://%s/e2e/statistics.asp" % portal["report_host"]


def update_url(portal):
    return "http://%s/e2e/update.htm" % portal["web_host"]


# ---- archives ---------------------------------------------------------------------------

def ut_extra(*times):
    """An extended-timestamp block with the modification, access and creation times."""
    data = bytes([7]) + b"".join(struct.pack("<i", t) for t in times)
    return b"UT" + struct.pack("<H", len(data)) + data


def dos_date_time(unix_time):
    t = time.gmtime(unix_time)
    date = ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday
    clock = (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2)
    return date, clock


def wizard_info(name=WIZARD_ITEM):
    zi = zipfile.ZipInfo(name, time.gmtime(WRITE_TIME)[:6])
    zi.compress_type = zipfile.ZIP_DEFLATED
    zi.create_system = 0
    zi.external_attr = 0x20
    zi.extra = ut_extra(WRITE_TIME, ACCESS_TIME, CREATION_TIME)
    return zi


def zip_with(items):
    """A zip archive (bytes) of (ZipInfo, data) written by zipfile."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for info, data in items:
            z.writestr(info, data)
    return buffer.getvalue()


def raw_zip(name, stream, crc, size):
    """A one-item archive whose item holds the deflate stream as given, with the CRC-32 and
    size given: how damaged items are made."""
    date, clock = dos_date_time(WRITE_TIME)
    extra = ut_extra(WRITE_TIME, ACCESS_TIME, CREATION_TIME)
    encoded = name.encode("ascii")
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, clock, date, crc, len(stream), size,
                        len(encoded), len(extra)) + encoded + extra
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, clock, date, crc,
                          len(stream), size, len(encoded), len(extra), 0, 0, 0, 0x20, 0)
    central += encoded + extra
    offset = len(local) + len(stream)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), offset, 0)
    return local + stream + central + end


def deflate(data, flush=zlib.Z_FINISH):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush(flush)


def large_item(wizard):
    """The run wizard padded after its image; it still starts and reports its version."""
    return wizard + random.Random(LARGE_PADDING).randbytes(LARGE_PADDING)


def make_archives(wizard):
    readme = b"ZVWizard24 is not in this archive.\r\n"
    page = (b"<html><head><title>503 Service Unavailable</title></head><body>"
            b"<h1>Service Unavailable</h1><p>The download is busy. Please try again.</p>"
            + b"<!-- padding -->" * 64 + b"</body></html>\r\n")
    crc = zlib.crc32(wizard) & 0xFFFFFFFF
    # Three whole 4096-byte pieces and some more inflate; then a block of the reserved type
    # 3 (final bit set) ends the stream with an error.
    good_part = 3 * 4096 + 1000
    broken = deflate(wizard[:good_part], zlib.Z_FULL_FLUSH) + b"\x07" + b"\x00" * 16
    return {
        "large.zip": zip_with([(wizard_info(), large_item(wizard))]),
        "current.zip": zip_with([(wizard_info(), wizard)]),
        "no_item.zip": zip_with([(wizard_info("readme.txt"), readme),
                                 (wizard_info(WIZARD_ITEM[:-1] + "_"), wizard)]),
        "not_zip.zip": page,
        "inflate_crc.zip": raw_zip(WIZARD_ITEM, deflate(wizard), crc ^ 0xFFFFFFFF, len(wizard)),
        "inflate_stream.zip": raw_zip(WIZARD_ITEM, broken, crc, len(wizard)),
    }


# ---- digests, scripts and lists ----------------------------------------------------------

def sha1(data):
    return hashlib.sha1(data).digest()


def encipher_digest(digest):
    """Base64 of AES-128-CBC (PKCS #7) under the patch servers' key, made by openssl."""
    result = subprocess.run(
        ["openssl", "enc", "-aes-128-cbc", "-K", HASH_KEY.hex(), "-iv", HASH_IV.hex(), "-a", "-A"],
        input=digest, stdout=subprocess.PIPE, check=True)
    return result.stdout.decode("ascii").strip()


WRONG_DIGEST = sha1(b"not the run wizard archive")


def digest_for(choice, archive_digest):
    return archive_digest if choice == "good" else WRONG_DIGEST


def script_text(case, portal, archive_digest):
    """The case's update-information script, CP949 text with CR LF line ends."""
    lines = ["; Update information of %s for the end-to-end tests: %s" % (PROGRAM_NAME, case.name)]
    if case.script == "no_header":
        lines += ["", "; ProgramName %s" % PROGRAM_NAME, "; WizardVersion %s" % WIZARD_VERSION, ""]
        return "\r\n".join(lines).encode("cp949") + b"\r\n"
    lines.append("[ZarvoUpdateFile]")
    program = "AnotherGame" if case.script == "name_mismatch" else SCRIPT_PROGRAM_NAME
    lines.append("ProgramName        %s" % program)
    lines.append("DisplayName        자르보 시험 게임")
    if case.script == "rejected_line":
        lines.append("    ")
        lines.append("WizardSize         4096")
    if case.script != "no_install_url":
        lines.append("FullInstallFileURL http://%s/Common/%s/Setup.exe" % (portal["cdn_host"], PROGRAM_NAME))
    lines.append("WizardFile         %s" % wizard_url(case, portal))
    lines.append("WizardVersion      %s" % WIZARD_VERSION)
    if case.script_hash != "absent":
        lines.append("WizardFileHash     %s" % encipher_digest(digest_for(case.script_hash, archive_digest)))
    lines += ["UpdateFileList     3", "{", "  data/a.pak:1, data/b.pak:2", "}", "WizardBackColor    EBEAEA"]
    return "\r\n".join(lines).encode("cp949") + b"\r\n"


def hash_list_text(case, archive_digest):
    entries = [("ZVUpdate26.exe", encipher_digest(sha1(b"another file of the portal")))]
    if case.list_entry != "absent":
        entries.append((LIST_ENTRY, encipher_digest(digest_for(case.list_entry, archive_digest))))
    lines = ["[ZarvoHashInfo]"] + ["%s=%s" % entry for entry in entries]
    lines += ["", "[ZarvoHashConfig]", "CheckType=0"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


# ---- release signatures -------------------------------------------------------------------

def key_seed(name):
    return hashlib.sha256(("zvkit e2e release key " + name).encode("ascii")).digest()


def key_pem(name):
    body = base64.encodebytes(ED25519_PKCS8_PREFIX + key_seed(name)).decode("ascii")
    return "-----BEGIN PRIVATE KEY-----\n%s-----END PRIVATE KEY-----\n" % body


def openssl_with_key(name, args, data):
    """Runs openssl with the named private key in a scratch file as "KEY" in args."""
    with tempfile.TemporaryDirectory() as work:
        pem = os.path.join(work, "key.pem")
        with open(pem, "w") as f:
            f.write(key_pem(name))
        return subprocess.run(["openssl"] + [pem if a == "KEY" else a for a in args], input=data,
                              stdout=subprocess.PIPE, check=True).stdout


def public_key(name):
    return openssl_with_key(name, ["pkey", "-in", "KEY", "-pubout", "-outform", "DER"], b"")[-32:]


def key_id(name):
    return hashlib.sha256(public_key(name)).hexdigest()[:16]


def signature_file(signing, script, hash_list):
    """The signature file's bytes over script and hash_list, as a shell script would make it."""
    kid = key_id(signing.key)
    message = "ZarvoReleaseSignature 1\nserial %d\nkey %s\nscript %s\nhashlist %s\n" % (
        signing.serial, kid, hashlib.sha256(script).hexdigest(), hashlib.sha256(hash_list).hexdigest())
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "message")
        with open(path, "wb") as f:
            f.write(message.encode("ascii"))
        signature = openssl_with_key(signing.key, ["pkeyutl", "-sign", "-inkey", "KEY", "-rawin", "-in", path], b"")
    assert len(signature) == 64
    return ("[ZarvoReleaseSignature]\r\nSerial=%d\r\nKeyId=%s\r\nSignature=%s\r\n"
            % (signing.serial, kid, signature.hex())).encode("ascii")


def signed_release(case, script, hash_list):
    """(script, hash list, signature or None) as served: signed first, then tampered."""
    signature = signature_file(case.signing, script, hash_list)
    tamper = case.signing.tamper
    if tamper == "script":
        # One letter of the first comment line: the script still reads as before.
        at = script.index(b"end-to-end")
        script = script[:at] + b"End" + script[at + 3:]
    elif tamper == "hash_list":
        # The list turns its check off: exactly what an attacker would change.
        script, hash_list = script, hash_list.replace(b"CheckType=0", b"CheckType=1")
    elif tamper == "missing":
        signature = None
    elif tamper == "malformed":
        signature = b"<html><body><h1>404 Not Found</h1></body></html>\r\n"
    return script, hash_list, signature


def write_keys_header(out):
    built_in = " ".join("%s," % c_string(public_key(name).hex()) for name in BUILT_IN_KEY_NAMES)
    text = """// Generated by tools/e2e/make_site.py; do not edit. The release keys of the end-to-end site:
// those the test build of the update wizard has built in (release_keys.h).
#pragma once

#define ZV_RELEASE_KEYS %s
""" % built_in
    write_if_changed(out, text)


# ---- output -----------------------------------------------------------------------------

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def fault_query(case, archives):
    size = len(archives[case.archive])
    return "file=%s&%s" % (case.archive, case.serve.replace("HALF", str(size // 2)))


def make_site(portal, wizard_path, out):
    with open(wizard_path, "rb") as f:
        wizard = f.read()
    archives = make_archives(wizard)
    # Written next to the final folder and moved in at once, so that servers never see half
    # a site.
    work = out.rstrip("/") + ".tmp"
    shutil.rmtree(work, ignore_errors=True)
    for name, data in archives.items():
        write(os.path.join(work, "files", name), data)
    # What the large archive's item holds, for the tests to compare the run wizard with.
    write(os.path.join(work, "files", LARGE_ITEM), large_item(wizard))

    folders = {"patch": "patch", "cdn": "cdn", "testserver": "testserver", "web": "web"}
    fault_routes = []
    for case in CASES:
        archive = archives[case.archive]
        script_path, list_path = case_paths(case)
        digest = sha1(archive)
        script, hash_list, signature = script_text(case, portal, digest), hash_list_text(case, digest), None
        if case.signing is not None:
            script, hash_list, signature = signed_release(case, script, hash_list)
        write(os.path.join(work, "patch") + script_path, script)
        if case.hash_list:
            write(os.path.join(work, "patch") + list_path, hash_list)
        if signature is not None:
            write(os.path.join(work, "patch") + signature_path(case), signature)
        host, path = wizard_location(case, portal)
        if case.serve in ("cdn", "other"):
            write(os.path.join(work, "cdn") + path, archive)
        elif case.serve == "testserver":
            write(os.path.join(work, "testserver") + path, archive)
        elif case.serve != "missing":
            fault_routes.append({"host": host, "path": path, "query": fault_query(case, archives)})
    write(os.path.join(work, "web", "e2e", "update.htm"),
          b"<html><body>Update page of the end-to-end tests.</body></html>\r\n")

    hosts = [{"name": h, "folder": folders["patch"]} for h in portal["patch_hosts"]]
    hosts.append({"name": portal["cdn_host"], "folder": folders["cdn"]})
    hosts.append({"name": portal["test_server"], "folder": folders["testserver"]})
    hosts.append({"name": portal["web_host"], "folder": folders["web"]})
    site = {
        "hosts": hosts,
        # Every request to these hosts goes to the fault server, which logs it.
        "fault_hosts": [portal["report_host"]],
        "fault_routes": fault_routes,
        "files": "files",
    }
    write(os.path.join(work, "site.json"), json.dumps(site, indent=2).encode("ascii"))
    table = ["%-22s %s" % (case.name, case.summary) for case in CASES]
    write(os.path.join(work, "cases.txt"), ("\n".join(table) + "\n").encode("utf-8"))
    shutil.rmtree(out, ignore_errors=True)
    os.replace(work, out)


# ---- the benchmark's large archives -----------------------------------------------------

# Room left in an archive of the size limit for its headers and the deflate stream's block
# headers over incompressible data (5 bytes per stored block of at most 64 KiB).
def bench_archive_slack(size):
    return 64 * 1024 + size // 1024

BENCH_PAD_SEED = 20240611


def write_padded_archive(path, wizard, size):
    """A one-item archive of at most size bytes: the run wizard with random bytes after it,
    deflated (as stored blocks, the data being incompressible) in pieces, never whole."""
    item_size = max(len(wizard), size - bench_archive_slack(size))
    padding = random.Random(BENCH_PAD_SEED)
    piece = 4 << 20
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        with z.open(wizard_info(), "w", force_zip64=False) as item:
            item.write(wizard)
            left = item_size - len(wizard)
            while left > 0:
                item.write(padding.randbytes(min(piece, left)))
                left -= min(piece, left)
    if os.path.getsize(path) > size:
        raise SystemExit("%s is %d bytes, above %d" % (path, os.path.getsize(path), size))


def file_sha1(path):
    digest = hashlib.sha1()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.digest()


def make_bench_site(portal, wizard_path, out, sizes):
    """The bench site; kept when it was made from the same run wizard and sizes."""
    with open(wizard_path, "rb") as f:
        wizard = f.read()
    stamp = "%s %s %d\n" % (hashlib.sha1(wizard).hexdigest(), ",".join(str(s) for s in sizes),
                             bench_archive_slack(1 << 20))
    stamp_path = os.path.join(out, "stamp.txt")
    if os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return
    work = out.rstrip("/") + ".tmp"
    shutil.rmtree(work, ignore_errors=True)
    lines = []
    for mib in sizes:
        case = Case("bench_%dm" % mib, "run wizard padded into an archive of at most %d MiB" % mib)
        host, path = wizard_location(case, portal)
        archive_path = os.path.join(work, "cdn") + path
        os.makedirs(os.path.dirname(archive_path), exist_ok=True)
        write_padded_archive(archive_path, wizard, mib << 20)
        digest = file_sha1(archive_path)
        script_path, list_path = case_paths(case)
        write(os.path.join(work, "patch") + script_path, script_text(case, portal, digest))
        write(os.path.join(work, "patch") + list_path, hash_list_text(case, digest))
        lines.append("%s %s %s %d" % (case.name, portal["patch_base"] + script_path, wizard_url(case, portal),
                                     os.path.getsize(archive_path)))
    hosts = [{"name": h, "folder": "patch"} for h in portal["patch_hosts"]]
    hosts.append({"name": portal["cdn_host"], "folder": "cdn"})
    hosts.append({"name": portal["web_host"], "folder": "web"})
    write(os.path.join(work, "web", "e2e", "update.htm"), b"<html><body>Update page.</body></html>\r\n")
    os.makedirs(os.path.join(work, "files"), exist_ok=True)
    site = {"hosts": hosts, "fault_hosts": [portal["report_host"]], "fault_routes": [], "files": "files"}
    write(os.path.join(work, "site.json"), json.dumps(site, indent=2).encode("ascii"))
    # One line per case: name, script URL, archive URL, archive bytes.
    write(os.path.join(work, "cases.txt"), ("\n".join(lines) + "\n").encode("ascii"))
    write(stamp_path.replace(out, work, 1), stamp.encode("ascii"))
    shutil.rmtree(out, ignore_errors=True)
    os.replace(work, out)


def c_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    return '"%s"' % escaped


def enum_name(name):
    return "k" + "".join(part[:1].upper() + part[1:] for part in name.split("_"))


def make_header(portal, out):
    rows = []
    for case in CASES:
        script_path, list_path = case_paths(case)
        host, path = wizard_location(case, portal)
        rows.append("    {SiteCase::%s, %s,\n     %s,\n     %s,\n     %s,\n     %s, %s, %s,\n     %s, %d},"
                    % (enum_name(case.name), c_string(case.name),
                       c_string(portal["patch_base"] + script_path),
                       c_string(portal["patch_base"] + list_path),
                       c_string(portal["patch_base"] + signature_path(case)),
                       c_string(wizard_url(case, portal)), c_string(host), c_string(path),
                       c_string(case.summary), case.rejected_line))
    text = """// Generated by tools/e2e/make_site.py from its case table; do not edit. The cases of the
// portal site that the end-to-end bench's servers serve, with the build's host names.
#pragma once

#include <cstdint>

namespace zve2e {

// The game of the tests' starts ("ProgName"; the "GameCode" of hash-check reports).
constexpr char kSiteProgramName[] = %(program)s;
// The program every script names (but the one of the name_mismatch case).
constexpr char kSiteScriptProgramName[] = %(script_program)s;
// The run wizard version of the scripts, and the file version of the current fake wizard.
constexpr char kSiteWizardVersion[] = %(version)s;
// A statistics page ("StatisticsURL") and an update page ("UpdateURL") of the site.
constexpr char kSiteStatisticsUrl[] = %(statistics)s;
constexpr char kSiteUpdateUrl[] = %(update)s;
// The portal's web address and cookie domain, as the build configures them.
constexpr char kSiteWebUrl[] = %(web)s;
constexpr char kSiteCookieDomain[] = %(cookie)s;
// Hosts whose every request the fault server receives (and logs).
constexpr char kSiteStatisticsHost[] = %(report)s;
// Time stamps of ZVWizard24.exe in every archive, seconds since 1970 UTC.
constexpr int64_t kSiteWizardWriteTime = %(write)d;
constexpr int64_t kSiteWizardAccessTime = %(access)d;
constexpr int64_t kSiteWizardCreationTime = %(creation)d;
// The item of the large archive case, as a file of the site ("files/" + this name).
constexpr char kSiteLargeItem[] = %(large_item)s;
// The slow archive's pace in bytes a second; how long the stalling one stays silent.
constexpr int kSiteSlowRate = %(rate)d;
constexpr int kSiteStallSeconds = %(stall)d;

enum class SiteCase {
%(enums)s
};

struct SiteCaseInfo {
  SiteCase id;
  const char* name;
  const char* script_url;     // "AvatarURL" of a start
  const char* hash_list_url;  // next to the script (absent for some cases)
  const char* signature_url;  // next to the script (signed cases only)
  const char* wizard_url;     // "WizardFile" of the script
  const char* wizard_host;    // the host and path of wizard_url, as the access log shows them
  const char* wizard_path;
  const char* summary;
  int rejected_line;          // the script line the parser rejects, or 0
};

constexpr SiteCaseInfo kSiteCases[] = {
%(rows)s
};

inline const SiteCaseInfo& GetSiteCase(SiteCase id) { return kSiteCases[static_cast<int>(id)]; }

}  // namespace zve2e
""" % {
        "program": c_string(PROGRAM_NAME), "script_program": c_string(SCRIPT_PROGRAM_NAME), "version": c_string(WIZARD_VERSION),
        "statistics": c_string(statistics_url(portal)), "update": c_string(update_url(portal)),
        "report": c_string(portal["report_host"]),
        "web": c_string(portal["web_url"]), "cookie": c_string(portal["cookie_domain"]),
        "write": WRITE_TIME, "access": ACCESS_TIME, "creation": CREATION_TIME,
        "rate": SLOW_RATE, "stall": STALL_SECONDS, "large_item": c_string(LARGE_ITEM),
        "enums": "\n".join("  %s," % enum_name(case.name) for case in CASES),
        "rows": "\n".join(rows),
    }
    write_if_changed(out, text)
    write_keys_header(os.path.join(os.path.dirname(os.path.abspath(out)), "e2e_release_keys.h"))


def write_if_changed(out, text):
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    if os.path.exists(out):
        with open(out) as f:
            if f.read() == text:
                return  # unchanged: spare the rebuild of everything that includes it
    with open(out + ".tmp", "w") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=("header", "site", "bench"))
    parser.add_argument("--portal", required=True)
    parser.add_argument("--wizard")
    parser.add_argument("--out", required=True)
    parser.add_argument("--sizes", default="1,64,256", help="bench: archive sizes in MiB")
    args = parser.parse_args()
    portal = load_portal(args.portal)
    if args.what == "header":
        make_header(portal, args.out)
    elif args.what == "bench":
        if not args.wizard:
            parser.error("bench needs --wizard")
        make_bench_site(portal, args.wizard, os.path.abspath(args.out), [int(s) for s in args.sizes.split(",")])
    else:
        if not args.wizard:
            parser.error("site needs --wizard")
        make_site(portal, args.wizard, os.path.abspath(args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
