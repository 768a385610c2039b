"""What the scripts that check the program from outside share.

The command line they are given, PROGRAM [EMULATOR...]: the program, and what
runs it when it is a Windows program (wine); prefix makes a Linux path one
such a program takes. check() says each failed check as it fails and counts
it; finish() ends the script with the tally. record() is a record line of a
month log, as the manifest scripts write them.
"""
import base64
import sys

program = sys.argv[1]
emulator = sys.argv[2:]  # empty: the program runs by itself
prefix = "Z:" if emulator else ""
_failures = 0


def check(what, ok, detail=""):
    global _failures
    if not ok:
        _failures += 1
        print(f"FAIL {what}: {detail!r}")


def finish(name):
    print(f"{name}:", "ok" if _failures == 0 else f"{_failures} failures")
    sys.exit(1 if _failures else 0)


def record(k, text):
    return (b"2007-01-08 09:%02d:00 im_log,from id,%d,to id,2,conf id,7,[Room],msg=" % (k % 60, k) +
            base64.b64encode(text) + b"\r\n")
