#!/usr/bin/env python3
"""The Windows program's console line, seen on a terminal.

Started by wine with its standard streams on a pseudo-terminal, a console
program gets a console (wine's Unix console, which draws on the terminal in
the terminal's charset, here UTF-8). console_line_probe writes a line through
platform_console_write_line between two lines written as bytes; the terminal
must show the line's characters, between the other two.

With --expect, the program is logsift itself, run with the arguments that
follow, under the Japanese code page (whose console would show UTF-8 bytes as
other characters), both its streams on the terminal: what it prints must show
as the UTF-8 text of EXPECTED_FILE, white space aside (the console breaks long
lines), and it must end with STATUS (default 0).

Usage: wine_console.py WINE_RUN PROBE_EXE (WINE_RUN: tools/wine-run)
       wine_console.py WINE_RUN LOGSIFT_EXE --expect EXPECTED_FILE [--status STATUS] ARGS...
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
from terminal_run import shown_on_terminal  # noqa: E402

wine_run, probe = sys.argv[1], sys.argv[2]
expected = "before\nKaffee\u2615\u30b3\u30fc\u30d2\u30fc\nafter\n".encode("utf-8")
args, locale, expected_status = [], "C.UTF-8", 0
if len(sys.argv) > 3 and sys.argv[3] == "--expect":
    with open(sys.argv[4], "rb") as f:
        expected = re.sub(rb"\s", b"", f.read())
    args, locale = sys.argv[5:], "ja_JP.UTF-8"
    if args[:1] == ["--status"]:
        expected_status, args = int(args[1]), args[2:]
    # Without the host locale wine falls back to another code page, and the
    # test would prove nothing: say so and count as skipped (exit 77).
    known = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if not any(name.lower().replace("-", "") == "ja_jp.utf8" for name in known):
        print("SKIPPED: the host has no ja_JP.UTF-8 locale (make it with: localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)")
        sys.exit(77)
shown, status = shown_on_terminal([wine_run, probe] + args, dict(os.environ, LC_ALL=locale))

# The console draws with escape sequences, and may move the cursor over a
# blank instead of writing a space; the terminal adds a CR to each LF. What
# remains is the text in the order it was drawn.
text = re.sub(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b\][^\x07]*\x07|[ \r]", b"", shown)
if args:  # the console breaks long lines where it likes
    text = re.sub(rb"\s", b"", text)
if status == expected_status and text == expected:
    print("console line shown as UTF-8 between the byte lines:", text.decode("utf-8").replace("\n", " | "))
    sys.exit(0)
print(f"status {status} (2: no console, 3: console line failed, 4: non-UTF-8 text taken, 5: stdout failed)")
print("expected:", expected)
print("shown:   ", text)
print("raw:     ", shown[:2000])
sys.exit(1)
