#!/usr/bin/env python3
"""--manifest of months stored compressed, as an auditor checks it: the
archive's size and sha256 are of the file on disk (sha256sum -c verifies
them), content_size and content_sha256 of the text Python's gzip module
inflates from it; a plain month's entry keeps its fields.

The range holds an archive of two members, a plain month, and an archive cut
short, whose fault is its status while its digest is still the whole file's.

Usage: archive_manifest.py PROGRAM [EMULATOR]
"""
import gzip
import hashlib
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
from script_checks import check, emulator, finish, prefix, program, record  # noqa: E402



def log(first, count):
    return b"".join(record(k, b"hit %d" % k if k % 4 == 0 else b"miss") for k in range(first, first + count))


january_text = [log(0, 30), log(30, 50)]
january = b"".join(gzip.compress(part) for part in january_text)
february = log(0, 20)
march = gzip.compress(log(0, 4000), compresslevel=1)
march = march[:len(march) // 2]

with tempfile.TemporaryDirectory() as folder:
    names = ["mcu_event_log_2007_01.txt.gz", "mcu_event_log_2007_02.txt", "mcu_event_log_2007_03.txt.gz"]
    for name, data in zip(names, (january, february, march)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    manifest_path = os.path.join(folder, "m.json")
    command = emulator + [
        program, "--dir", prefix + folder, "--start", "2007_01", "--end", "2007_04", "--search", "hit", "--output",
        prefix + os.path.join(folder, "out.txt"), "--manifest", prefix + manifest_path]
    with tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err).returncode
        err.seek(0)
        told = err.read()
    check("status", status == 0, (status, told))
    check("the cut archive told", told.replace(b"\\", b"/").rstrip(b"\r\n").endswith(
        b"/mcu_event_log_2007_03.txt.gz: compressed data ends early"), told)
    with open(manifest_path, "rb") as f:
        m = json.loads(f.read().decode("utf-8", "strict"))
    files = m["files"]
    check("files", [f["name"] for f in files] == names, files)
    check("missing", m["missing"] == ["mcu_event_log_2007_04.txt"], m["missing"])
    if len(files) == 3:
        jan, feb, mar = files
        check("archive: fields in order", list(jan) == ["name", "size", "sha256", "content_size", "content_sha256",
                                                        "compressed", "records", "matches", "status"], list(jan))
        check("archive: size as stored", jan["size"] == len(january), jan)
        check("archive: sha256 as stored", jan["sha256"] == hashlib.sha256(january).hexdigest(), jan)
        inflated = gzip.decompress(january)
        check("archive: content as gzip inflates it", jan["content_size"] == len(inflated) and
              jan["content_sha256"] == hashlib.sha256(inflated).hexdigest(), jan)
        check("archive: compressed", jan["compressed"] is True, jan)
        check("archive: records and matches", jan["records"] == 80 and jan["matches"] == 20, jan)
        check("archive: status", jan["status"] == "ok", jan)
        check("plain: fields as ever", list(feb) == ["name", "size", "sha256", "records", "matches", "status"],
              list(feb))
        check("plain: digest", feb["sha256"] == hashlib.sha256(february).hexdigest(), feb)
        check("cut archive: its fault", mar["status"] == "compressed data ends early", mar)
        check("cut archive: the whole file hashed", mar["size"] == len(march) and
              mar["sha256"] == hashlib.sha256(march).hexdigest(), mar)
        check("cut archive: compressed", mar["compressed"] is True, mar)
        # What a reviewer given the files runs.
        listing = "".join(f"{f['sha256']}  {f['name']}\n" for f in files)
        verified = subprocess.run(["sha256sum", "-c"], cwd=folder, input=listing.encode(), capture_output=True)
        check("sha256sum -c", verified.returncode == 0, verified.stdout + verified.stderr)
        check("total", m["matches"] == sum(f["matches"] for f in files) and feb["matches"] == 5, m["matches"])

finish("archive manifest")
