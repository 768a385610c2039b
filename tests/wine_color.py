#!/usr/bin/env python3
"""The Windows program's colours on a console, seen on a terminal.

Started by wine with its standard streams on a pseudo-terminal, a console
program gets a console (wine's Unix console, which draws on the terminal with
escape sequences of its own). logsift searches the sample logs for coffee in
any letter case; for each row of a table of --color and NO_COLOR, the terminal
must show the hits in red when colour is wanted and never otherwise, and the
text must never show a colour sequence as characters (which it would if the
console had not been switched to take them).

Usage: wine_color.py WINE_RUN LOGSIFT_EXE EXAMPLES_DIR
"""
import os
import re
import sys

sys.dont_write_bytecode = True
from terminal_run import shown_on_terminal  # noqa: E402

wine_run, program, examples = sys.argv[1], sys.argv[2], sys.argv[3]
SEARCH = ["--dir", "Z:" + examples, "--start", "2006_11", "--end", "2007_01", "--search", "coffee", "--ignore-case",
          "--no-progress"]
# (--color, NO_COLOR, red hits wanted)
CASES = [
    (None, None, True),
    ("auto", None, True),
    ("always", None, True),
    ("never", None, False),
    (None, "1", False),
    ("always", "1", True),
    (None, "", True),
]
# A sequence that sets the foreground red (30 + 1, or 91 bright red), as any console may write it.
RED = re.compile(rb"\x1b\[(?:[0-9;]*;)?(?:31|91|38;5;(?:1|9))(?:;[0-9;]*)?m")
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b\][^\x07]*\x07")


def shown_with(args, no_color):
    """What the terminal shows of the program run with args and NO_COLOR (None: unset), and its exit status."""
    environment = dict(os.environ, LC_ALL="C.UTF-8", TERM="xterm")
    environment.pop("NO_COLOR", None)
    if no_color is not None:
        environment["NO_COLOR"] = no_color
    return shown_on_terminal([wine_run, program] + args, environment)


failures = 0
for when, no_color, red in CASES:
    args = SEARCH + ([] if when is None else ["--color", when])
    shown, status = shown_with(args, no_color)
    text = ESCAPES.sub(b"", shown)
    label = f"--color {when or '(default)'}, NO_COLOR {'unset' if no_color is None else repr(no_color)}"
    problems = []
    if status != 0:
        problems.append(f"status {status}")
    if b"coffee" not in text.lower():
        problems.append("no hit shown")
    if bool(RED.search(shown)) != red:
        problems.append("hits in red" if not red else "no red")
    if re.search(rb"\[[0-9;]*m", text):
        problems.append("a colour sequence shown as text")
    if problems:
        failures += 1
        print(f"FAIL {label}: {', '.join(problems)}\n  raw: {shown[:1500]!r}")
    else:
        print(f"ok   {label}: {'red' if red else 'no colour'}")
sys.exit(1 if failures else 0)
