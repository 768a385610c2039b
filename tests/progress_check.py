#!/usr/bin/env python3
"""The progress line, seen on a terminal.

The month log is a FIFO that this script feeds slowly, so the search runs for
more than a second. With standard error on a pseudo-terminal the program must
draw a progress line there (the log's name, the bytes read, the matches) and
erase it at the end; with --no-progress, or with standard error in a file, it
must write nothing there. The results go to a file each time, whole.

Under wine (EMULATOR given) the program's console draws on the terminal with
escape sequences of its own, which are taken out first.

Usage: progress_check.py PROGRAM [EMULATOR]
"""
import base64
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True
from script_checks import check, emulator, finish, prefix, program  # noqa: E402

LOG = "mcu_event_log_2007_01.txt"
# Batches of 100 records, 0.8 s apart from the moment the program has read the
# first: the search runs for well over a second however long it took to start.
BATCHES = 5
RECORDS = 100 * BATCHES


def record(k):
    return b"2007-01-08 09:02:13 im_log,from id,1,to id,2,conf id,7,[Room],msg=" + \
        base64.b64encode(b"hit number %d" % k) + b"\n"


def unread(fd):
    """Bytes written to the FIFO and not yet read."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def run(extra, stderr_on_terminal, stdout_on_terminal=False):
    with tempfile.TemporaryDirectory() as folder:
        os.mkfifo(os.path.join(folder, LOG))
        # Held open for writing before the program starts, so that it finds a
        # writer whenever it opens the log and reads until this one closes
        # (a writer that came later could find the program already at the
        # end of an empty FIFO).
        log = os.open(os.path.join(folder, LOG), os.O_RDWR)
        out_path = os.path.join(folder, "out")
        err_path = os.path.join(folder, "err")
        master = slave = None
        if stderr_on_terminal:
            master, slave = pty.openpty()
            err = slave
        else:
            err = open(err_path, "wb")
        with open(out_path, "wb") as out:
            args = ["--dir", prefix + folder, "--start", "2007_01", "--end", "2007_01", "--search",
                    "hit"] + extra
            child = subprocess.Popen(emulator + [program] + args, stdin=subprocess.DEVNULL,
                                     stdout=slave if stdout_on_terminal else out, stderr=err)
        if slave is not None:
            os.close(slave)
        else:
            err.close()
        shown = b""

        def wait(seconds, until_read=False):
            """Reads the terminal for the given time; with until_read, first
            for as long as the FIFO still holds bytes the program has not
            read (it may be slow to start, under wine above all)."""
            nonlocal shown
            deadline = time.monotonic() + seconds
            started = time.monotonic()
            while time.monotonic() < deadline or (until_read and unread(log) > 0 and
                                                  time.monotonic() - started < 120):
                if master is not None and select.select([master], [], [], 0.05)[0]:
                    shown += os.read(master, 65536)
                else:
                    time.sleep(0.05)

        for k in range(BATCHES):
            os.write(log, b"".join(record(100 * k + i) for i in range(100)))
            # The first batch waits for the program to take it, so that the
            # later ones still arrive over seconds of its run however late it
            # started.
            wait(0.8, until_read=(k == 0))
        os.close(log)
        status = child.wait(timeout=30)
        while master is not None and select.select([master], [], [], 0.2)[0]:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            shown += data
        if master is not None:
            os.close(master)
        else:
            with open(err_path, "rb") as f:
                shown = f.read()
        with open(out_path, "rb") as f:
            results = f.read().count(b"\n")
        # A console under wine: the cursor hidden and shown around each
        # character, a blank drawn as "clear to the end, one step right", and
        # a line of blanks written at once as "clear the line".
        shown = re.sub(rb"\x1b\[K\x1b\[1C", b" ", shown)
        shown = re.sub(rb"\r\x1b\[K", b"\r" + b" " * 200 + b"\r", shown)
        shown = re.sub(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b\][^\x07]*\x07", b"", shown)
        return status, shown, results


status, shown, results = run([], True)
check("status", status == 0, status)
check("results", results == RECORDS + 1, results)
check("drawn", (LOG + ": ").encode() in shown and b" MB read, " in shown and b" matches" in shown, shown)
# Erased: the last thing written is a CR, blanks over the whole line and a CR.
m = re.search(rb"(?:^|\r)([^\r]*)\r( +)\r$", shown)
check("erased at the end", m is not None and len(m.group(2)) >= len(m.group(1)), shown[-200:])

for what, extra, terminal in (("--no-progress", ["--no-progress"], True), ("standard error in a file", [], False)):
    status, shown, results = run(extra, terminal)
    check(what + ": status", status == 0, status)
    check(what + ": results", results == RECORDS + 1, results)
    check(what + ": nothing on standard error", shown == b"", shown)

# Counts on the same terminal: the line is erased before the first of them,
# so that no count is left standing after it.
status, shown, results = run(["--format", "count"], True, stdout_on_terminal=True)
check("count: status", status == 0, status)
check("count: drawn", b" MB read, " in shown, shown)
counts = re.sub(rb"\r+\n", b"\n", shown)
check("count: lines", b"2007_01 %d\n" % RECORDS in counts and b"total %d\n" % RECORDS in counts, shown[-300:])
check("count: erased first", re.search(rb"matches *2007_01", shown) is None and
      re.search(rb"\r +\r2007_01 %d" % RECORDS, shown) is not None, shown[-300:])

finish("progress line")
