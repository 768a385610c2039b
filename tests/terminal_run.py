"""Runs a program with its standard streams on a pseudo-terminal, as a person
at a terminal would, for the checks of what a terminal shows.
"""
import os
import pty
import select
import subprocess
import time


def shown_on_terminal(command, environment, timeout=120):
    """Every byte the terminal gets while command runs, and its exit status.

    Read until the terminal closes; or, since a helper process of wine may
    hold the terminal open, until it has been quiet for a while after the
    program ended; at most timeout seconds.
    """
    master, slave = pty.openpty()
    child = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=environment)
    os.close(slave)
    shown = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.5)
        if not ready:
            if child.poll() is not None:
                break
            continue
        try:
            data = os.read(master, 65536)
        except OSError:  # EIO: every writer has closed the terminal
            break
        if not data:
            break
        shown += data
    status = child.wait(timeout=max(1.0, deadline - time.monotonic()))
    os.close(master)
    return shown, status
