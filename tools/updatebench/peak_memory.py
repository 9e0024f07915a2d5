#!/usr/bin/env python3
"""Samples the peak resident memory (VmHWM from /proc/PID/status) of every process whose
name (/proc/PID/comm, which Wine sets to the Windows program's file name) is NAME, until the
file STOP appears; then writes "PID KIB" per process seen into OUT.

  peak_memory.py NAME OUT STOP

VmHWM only grows, so a sample shortly before the process ends holds its peak; processes are
looked for every 10 ms and sampled every 2 ms.
"""

import os
import sys
import time


def read_hwm(pid):
    try:
        with open("/proc/%s/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def find(name, known):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or pid in known:
            continue
        try:
            with open("/proc/%s/comm" % pid) as f:
                if f.read().strip() == name:
                    found.append(pid)
        except OSError:
            pass
    return found


def main():
    name, out, stop = sys.argv[1:4]
    peaks = {}
    live = set()
    last_scan = 0.0
    while not os.path.exists(stop):
        now = time.monotonic()
        if now - last_scan >= 0.01:
            live.update(find(name, peaks))
            last_scan = now
        for pid in list(live):
            hwm = read_hwm(pid)
            if hwm is None:
                live.discard(pid)
                continue
            peaks[pid] = max(peaks.get(pid, 0), hwm)
        time.sleep(0.002)
    with open(out, "w") as f:
        for pid, kib in peaks.items():
            f.write("%s %d\n" % (pid, kib))
    return 0


if __name__ == "__main__":
    sys.exit(main())
