#!/usr/bin/env python3
"""Writes the zip archives that the zip reader tests open, made by independent tools:
Info-ZIP zip, Python's zipfile and, when installed, 7z. Some items are damaged on purpose
after writing. Usage: make_zip_fixtures.py <output folder>

Besides the archives the folder gets payload/<name> (the bytes each item must yield) and
tools.txt (which tools were found). The times in the archives do not depend on the
machine's time zone: tools run with TZ=UTC.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

MTIME = 1600000000  # 2020-09-13 12:26:40 UTC
ATIME = 1500000000
CTIME = 1400000000
DOS_DATE_TIME = (2021, 6, 15, 10, 20, 30)


def text_payload(size, label):
    out = bytearray()
    line = 0
    while len(out) < size:
        out += b"%s payload line %05d: the quick brown fox jumps over the lazy dog\n" % (label, line)
        line += 1
    return bytes(out[:size])


def noise_payload(size, seed):
    out = bytearray()
    state = seed
    while len(out) < size:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state >> 16) & 0xFF)
    return bytes(out)


PAYLOADS = {
    "wizard": text_payload(10000, b"ZVWizard24"),
    "exact4096": noise_payload(4096, 7),
    "exact4096_text": text_payload(4096, b"exact"),
    "big": text_payload(50000, b"big") + noise_payload(20000, 11),
    "small": b"small item\n",
    "empty": b"",
    "damaged_good_part": text_payload(10000, b"damaged"),
    "lying": text_payload(200000, b"lying"),
}


def write_payloads(out):
    folder = os.path.join(out, "payload")
    os.makedirs(folder, exist_ok=True)
    for name, data in PAYLOADS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def ut_block(flags, *times):
    data = bytes([flags]) + b"".join(struct.pack("<i", t) for t in times)
    return b"UT" + struct.pack("<H", len(data)) + data


def info(name, create_system=3, external=0o100644 << 16, extra=b"", method=zipfile.ZIP_DEFLATED):
    zi = zipfile.ZipInfo(name, DOS_DATE_TIME)
    zi.create_system = create_system
    zi.external_attr = external
    zi.extra = extra
    zi.compress_type = method
    return zi


def make_python_archive(path):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(info("zvwizard24.EXE"), PAYLOADS["wizard"])
        z.writestr(info("exact4096_text.dat"), PAYLOADS["exact4096_text"])
        z.writestr(info("big.dat"), PAYLOADS["big"])
        z.writestr(info("empty_deflated.dat"), b"")
        # Attributes by host system.
        z.writestr(info("dos_attrs.txt", 0, 0x27, method=zipfile.ZIP_STORED), PAYLOADS["small"])
        z.writestr(info("dos_dir/", 0, 0x10, method=zipfile.ZIP_STORED), b"")
        z.writestr(info("host7.txt", 7, 0x01, method=zipfile.ZIP_STORED), PAYLOADS["small"])
        z.writestr(info("ntfs.txt", 11, 0x06, method=zipfile.ZIP_STORED), PAYLOADS["small"])
        z.writestr(info("vfat.txt", 14, 0x21, method=zipfile.ZIP_STORED), PAYLOADS["small"])
        z.writestr(info("unix_ro.txt", 3, 0o100444 << 16, method=zipfile.ZIP_STORED), PAYLOADS["small"])
        z.writestr(info("unix_rw.txt", 3, (0o100644 << 16) | 0x01, method=zipfile.ZIP_STORED), PAYLOADS["small"])
        z.writestr(info("unix_dir/", 3, (0o40755 << 16) | 0x10, method=zipfile.ZIP_STORED), b"")
        # Extended timestamps.
        z.writestr(info("mtime_only.txt", extra=ut_block(1, MTIME)), PAYLOADS["small"])
        unix_block = b"ux" + struct.pack("<H", 11) + bytes([1, 4]) + struct.pack("<I", 1000) + bytes([4]) + struct.pack("<I", 1000)
        z.writestr(info("all_times.txt", extra=unix_block + ut_block(7, MTIME, ATIME, CTIME)), PAYLOADS["small"])
        # Flags announce three times but the block holds only the first.
        short_ut = b"UT" + struct.pack("<H", 5) + bytes([7]) + struct.pack("<i", MTIME)
        z.writestr(info("short_ut.txt", extra=short_ut), PAYLOADS["small"])
        # A block that claims more data than the field holds.
        z.writestr(info("overrun_extra.txt", extra=b"ZZ" + struct.pack("<H", 200) + b"abcd"), PAYLOADS["small"])
        # A name in an ANSI code page (no UTF-8 flag): byte 0xB1, then a letter. Written with a
        # placeholder, since zipfile writes only ASCII names without the flag.
        z.writestr(info("kana_#A.txt", method=zipfile.ZIP_STORED), PAYLOADS["small"])
    replace_name_bytes(path, b"kana_#A.txt", b"kana_\xb1A.txt")


# --- damaging items after writing -------------------------------------------------------

def central_entries(data):
    eocd = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, eocd + 10)
    pos = offset
    for _ in range(count):
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, pos + 28)
        local = struct.unpack_from("<I", data, pos + 42)[0]
        name = data[pos + 46:pos + 46 + name_len].decode("cp437")
        yield name, pos, local
        pos += 46 + name_len + extra_len + comment_len


def patch_item(path, name, method=None, crc=None, uncompressed=None, local_signature=None):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    for entry_name, central, local in central_entries(bytes(data)):
        if entry_name != name:
            continue
        if local_signature is not None:
            data[local:local + 4] = local_signature
        if method is not None:
            struct.pack_into("<H", data, local + 8, method)
            struct.pack_into("<H", data, central + 10, method)
        if crc is not None:
            struct.pack_into("<I", data, local + 14, crc)
            struct.pack_into("<I", data, central + 16, crc)
        if uncompressed is not None:
            struct.pack_into("<I", data, local + 22, uncompressed)
            struct.pack_into("<I", data, central + 24, uncompressed)
    with open(path, "wb") as f:
        f.write(data)


def replace_name_bytes(path, old, new):
    """Replaces an item's stored name (same length) in its local and central headers."""
    assert len(old) == len(new)
    with open(path, "rb") as f:
        data = f.read()
    assert data.count(old) == 2
    with open(path, "wb") as f:
        f.write(data.replace(old, new))


def raw_deflate(data, finish=True):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    out = c.compress(data)
    out += c.flush(zlib.Z_FINISH if finish else zlib.Z_FULL_FLUSH)
    return out


def make_damaged_archive(path):
    good = PAYLOADS["damaged_good_part"]
    # Intact deflate blocks for the first 10000 bytes, then a block of the reserved type 3.
    broken_stream = raw_deflate(good, finish=False) + bytes([0x07]) + bytes(64)
    short_stream = raw_deflate(PAYLOADS["wizard"][:5000])
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(info("damaged.bin", method=zipfile.ZIP_STORED), broken_stream)
        z.writestr(info("short_stream.bin", method=zipfile.ZIP_STORED), short_stream)
        z.writestr(info("bad_crc.bin", method=zipfile.ZIP_STORED), PAYLOADS["wizard"])
        z.writestr(info("bad_crc_deflated.bin"), PAYLOADS["wizard"])
        z.writestr(info("bad_local_header.bin", method=zipfile.ZIP_STORED), PAYLOADS["small"])
        z.writestr(info("intact.txt", method=zipfile.ZIP_STORED), PAYLOADS["small"])
    patch_item(path, "damaged.bin", method=8, crc=zlib.crc32(good + b"tail"), uncompressed=len(good) + 4096)
    patch_item(path, "short_stream.bin", method=8, crc=zlib.crc32(PAYLOADS["wizard"][:5000]), uncompressed=8192)
    patch_item(path, "bad_crc.bin", crc=zlib.crc32(PAYLOADS["wizard"]) ^ 1)
    patch_item(path, "bad_crc_deflated.bin", crc=zlib.crc32(PAYLOADS["wizard"]) ^ 0x80000000)
    patch_item(path, "bad_local_header.bin", local_signature=b"PK\x09\x09")


# --- sizes: a bomb, a size that lies, an entry past 4 GiB ------------------------------

ZEROS_8M = 8 << 20
HUGE_SIZE = 5 * (1 << 30) + 12345


def make_limits_archive(path):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(info("zeros_8m.bin"), bytes(ZEROS_8M))
        z.writestr(info("lying_size.bin", method=zipfile.ZIP_STORED), raw_deflate(PAYLOADS["lying"]))
    # The directory names only the first 1000 bytes (and their CRC) of a longer stream.
    patch_item(path, "lying_size.bin", method=8, crc=zlib.crc32(PAYLOADS["lying"][:1000]), uncompressed=1000)


def dos_date_time():
    year, month, day, hour, minute, second = DOS_DATE_TIME
    return ((year - 1980) << 9) | (month << 5) | day, (hour << 11) | (minute << 5) | (second // 2)


def make_zip64_archive(path):
    """One deflated item whose zip64 sizes say HUGE_SIZE bytes, over a short stream."""
    name = b"huge.bin"
    data = raw_deflate(bytes(1024))
    dos_date, dos_time = dos_date_time()
    sizes = struct.pack("<HHQQ", 1, 16, HUGE_SIZE, len(data))  # zip64 extra: sizes in full
    local = struct.pack("<I5H3I2H", 0x04034B50, 45, 0, 8, dos_time, dos_date, 0, 0xFFFFFFFF, 0xFFFFFFFF,
                        len(name), len(sizes)) + name + sizes
    central = struct.pack("<I6H3I5H2I", 0x02014B50, 45, 45, 0, 8, dos_time, dos_date, 0, 0xFFFFFFFF,
                          0xFFFFFFFF, len(name), len(sizes), 0, 0, 0, 0, 0) + name + sizes
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local) + len(data), 0)
    with open(path, "wb") as f:
        f.write(local + data + central + end)


# --- archives of the command-line tools -------------------------------------------------

def stage_files(folder):
    files = {
        "ZVWizard24.exe": PAYLOADS["wizard"],
        "exact4096.bin": PAYLOADS["exact4096"],
        "empty.txt": PAYLOADS["empty"],
        "readonly.txt": PAYLOADS["small"],
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        os.utime(os.path.join(folder, name), (ATIME, MTIME))
    os.chmod(os.path.join(folder, "readonly.txt"), 0o444)
    os.mkdir(os.path.join(folder, "sub"))
    os.utime(os.path.join(folder, "sub"), (ATIME, MTIME))
    return ["ZVWizard24.exe", "exact4096.bin", "empty.txt", "readonly.txt", "sub"]


def run(tool, args, cwd):
    subprocess.run([tool] + args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, env=os.environ.copy())


def make_tool_archives(out, stage, names):
    found = {}
    zip_tool = shutil.which("zip")
    if zip_tool is None:
        sys.exit("make_zip_fixtures: Info-ZIP zip is not installed (scripts/setup.sh installs it)")
    found["zip"] = True
    # -n .bin: items named *.bin are stored, the others deflated.
    run(zip_tool, ["-q", "-9", "-n", ".bin", os.path.join(out, "infozip.zip")] + names, stage)

    seven = shutil.which("7z") or shutil.which("7za")
    found["7z"] = seven is not None
    if seven:
        files = [n for n in names if n != "sub"]
        run(seven, ["a", "-tzip", "-mm=Deflate", "-mx=9", os.path.join(out, "seven_deflate.zip")] + files, stage)
        run(seven, ["a", "-tzip", "-mx=0", os.path.join(out, "seven_store.zip")] + files, stage)
        run(seven, ["a", "-tzip", "-mm=LZMA", os.path.join(out, "seven_lzma.zip"), "ZVWizard24.exe"], stage)
        run(seven, ["a", "-tzip", "-mem=ZipCrypto", "-pSecret", os.path.join(out, "seven_enciphered.zip"),
                    "ZVWizard24.exe"], stage)
    return found


def make_broken_files(out):
    with open(os.path.join(out, "not_a_zip.zip"), "wb") as f:
        f.write(b"This is a text file, not a zip archive.\n" * 20)
    open(os.path.join(out, "empty_file.zip"), "wb").close()
    with open(os.path.join(out, "infozip.zip"), "rb") as f:
        data = f.read()
    with open(os.path.join(out, "cut_off.zip"), "wb") as f:
        f.write(data[: len(data) * 2 // 3])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = os.path.abspath(sys.argv[1])
    os.environ["TZ"] = "UTC"
    time.tzset()
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    write_payloads(out)
    make_python_archive(os.path.join(out, "python.zip"))
    make_damaged_archive(os.path.join(out, "damaged.zip"))
    make_limits_archive(os.path.join(out, "limits.zip"))
    make_zip64_archive(os.path.join(out, "zip64.zip"))
    with tempfile.TemporaryDirectory() as stage:
        found = make_tool_archives(out, stage, stage_files(stage))
        os.chmod(os.path.join(stage, "readonly.txt"), 0o644)
    make_broken_files(out)
    with open(os.path.join(out, "tools.txt"), "w") as f:
        for tool, present in sorted(found.items()):
            f.write("%s=%s\n" % (tool, "yes" if present else "no"))


if __name__ == "__main__":
    main()
