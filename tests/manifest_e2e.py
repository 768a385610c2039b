#!/usr/bin/env python3
"""--manifest as an auditor reads it: parsed by Python's json module, its
hashes held against hashlib's SHA-256 of the same files.

The range holds a log, a missing month and a month that cannot be read (a
folder in its place). Where the system can limit a file's size (not under
wine), a search whose results cannot be written whole must still leave its
manifest, with the failure's exit status.

Usage: manifest_e2e.py PROGRAM [EMULATOR]
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
from script_checks import check, emulator, finish, prefix, program, record  # noqa: E402


def run(args, wrapper=()):
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        command = list(wrapper) + emulator + [program] + args
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err).returncode
        err.seek(0)
        return status, err.read()


with tempfile.TemporaryDirectory() as folder:
    log = b"a line that is no record\r\n" + b"".join(record(k, b"hit %d" % k if k % 3 == 0 else b"miss")
                                                     for k in range(40))
    with open(os.path.join(folder, "mcu_event_log_2007_01.txt"), "wb") as f:
        f.write(log)
    os.mkdir(os.path.join(folder, "mcu_event_log_2007_03.txt"))
    manifest_path = os.path.join(folder, "m.json")
    args = ["--dir", prefix + folder, "--start", "2007_01", "--end", "2007_03", "--search", "hit", "--output",
            prefix + os.path.join(folder, "out.txt"), "--manifest", prefix + manifest_path]
    status, err = run(args)
    check("status", status == 0, (status, err))
    with open(manifest_path, "rb") as f:
        m = json.loads(f.read().decode("utf-8", "strict"))
    check("keys", list(m) == ["tool", "started", "finished", "settings", "files", "missing", "matches",
                              "exit_status"], list(m))
    check("tool", m["tool"].startswith("logsift version "), m["tool"])
    for key in ("started", "finished"):
        check(key, re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", m[key]) is not None, m[key])
    check("times in order", m["started"] <= m["finished"], (m["started"], m["finished"]))
    settings = m["settings"]
    check("settings are text", all(isinstance(v, str) for v in settings.values()), settings)
    check("settings: the search", settings.get("search1") == "hit" and settings.get("start_time") == "2007_01" and
          settings.get("end_time") == "2007_03", settings)
    check("settings: the folder", settings.get("log_dir", "").replace("\\", "/").endswith(
        os.path.basename(folder)), settings.get("log_dir"))
    absolute = settings.get("log_dir_absolute", "")
    check("settings: the folder searched, absolute", absolute.replace("\\", "/").endswith(
        "/" + os.path.basename(folder)) and (absolute.startswith("/") or absolute[1:3] == ":\\"), absolute)
    check("settings: progress", settings.get("progress") in ("yes", "no"), settings.get("progress"))
    check("settings: the settings file", settings.get("settings_file", "").endswith("search.ini"),
          settings.get("settings_file"))
    files = m["files"]
    check("files", [f["name"] for f in files] == ["mcu_event_log_2007_01.txt", "mcu_event_log_2007_03.txt"], files)
    if len(files) == 2:
        first, unreadable = files
        check("size", first["size"] == len(log), first)
        check("sha256 as sha256sum gives it", first["sha256"] == hashlib.sha256(log).hexdigest(), first)
        check("records", first["records"] == 40, first)
        check("matches", first["matches"] == 14, first)
        check("status", first["status"] == "ok", first)
        check("the unreadable month", unreadable["status"] != "ok" and unreadable["size"] == 0 and
              unreadable["sha256"] == hashlib.sha256(b"").hexdigest(), unreadable)
        check("integers", all(isinstance(f[k], int) for f in files for k in ("size", "records", "matches")), files)
    check("missing", m["missing"] == ["mcu_event_log_2007_02.txt"], m["missing"])
    check("total", m["matches"] == 14, m["matches"])
    check("exit status", m["exit_status"] == 0, m["exit_status"])
    check("no file left beside", sorted(os.listdir(folder)) == ["m.json", "mcu_event_log_2007_01.txt",
                                                                "mcu_event_log_2007_03.txt", "out.txt"],
          os.listdir(folder))

    if not emulator:
        # Results past the file size limit (as on a full disk); the manifest is smaller than the limit.
        big = b"".join(record(k, b"hit " + b"x" * 200) for k in range(100))
        with open(os.path.join(folder, "mcu_event_log_2007_01.txt"), "wb") as f:
            f.write(big)
        limited = ["bash", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$@\"", "bash"]
        status, err = run(args, limited)
        check("write error: status", status == 1, (status, err))
        check("write error: told", b"can not write to " in err, err)
        with open(manifest_path, "rb") as f:
            m = json.loads(f.read())
        check("write error: the manifest's exit status", m["exit_status"] == 1, m["exit_status"])
        check("write error: the log hashed whole", m["files"][0]["sha256"] == hashlib.sha256(big).hexdigest(),
              m["files"][0])

# Months of every size against the reader's blocks (256 KiB) and the hash's
# ring (2 MiB), in one run: each hash is of its own month's bytes.
BLOCK = 1 << 18
RING = 1 << 21


def sized_log(size):
    """size bytes of records and other lines, the last line padded to fit; and its records."""
    lines, total, records = [], 0, 0
    k = 0
    while True:
        line = record(k, b"hit" if k % 7 == 0 else b"miss") if k % 2 == 0 else b"not a record %d\r\n" % k
        if total + len(line) + 3 > size:
            break
        lines.append(line)
        total += len(line)
        records += k % 2 == 0
        k += 1
    if total < size:
        lines.append(b"x" * (size - total))
    return b"".join(lines), records


with tempfile.TemporaryDirectory() as folder:
    sizes = [0, BLOCK, 5 * BLOCK + 17, RING, 3 * RING + 999, 1]
    logs = []
    for month, size in enumerate(sizes, 1):
        logs.append(sized_log(size))
        with open(os.path.join(folder, "mcu_event_log_2007_%02d.txt" % month), "wb") as f:
            f.write(logs[-1][0])
    manifest_path = os.path.join(folder, "m.json")
    status, err = run(["--dir", prefix + folder, "--start", "2007_01", "--end", "2007_%02d" % len(sizes), "--search",
                       "hit", "--output", prefix + os.path.join(folder, "out.txt"), "--manifest",
                       prefix + manifest_path])
    check("sizes: status", status == 0, (status, err))
    with open(manifest_path, "rb") as f:
        files = json.loads(f.read())["files"]
    check("sizes: files", len(files) == len(sizes), files)
    for entry, size, (log, records) in zip(files, sizes, logs):
        check(f"sizes: {size} bytes", entry["size"] == size and entry["records"] == records and
              entry["sha256"] == hashlib.sha256(log).hexdigest() and entry["status"] == "ok", entry)

finish("manifest")
