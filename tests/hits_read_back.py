#!/usr/bin/env python3
"""The hit report and the manifest's terms read back by Python's csv and json.

Writes a month log and a lexicon whose terms overlap (so that the records a
term hits alone differ from all it hits), runs a search with --terms, --hits
and --manifest, and checks every row against counts made here from the
messages: records, unique, first and last for each term in lexicon order, then
"(any term)"; the manifest's terms must be the same rows.

Usage: hits_read_back.py PROGRAM [EMULATOR]   (EMULATOR runs a Windows program)
"""
import base64
import csv
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
from script_checks import check, emulator, finish, prefix, program  # noqa: E402

# message, and the terms (lexicon lines) it hits
RECORDS = [
    ("the bonus is paid", {2}),
    ("bonus, and wire the money", {2, 3}),
    ('a "quoted" term', {4}),
    ("nothing to see", set()),
    ("wire  the money, bonuses", {2, 3}),
    ("lunch", set()),
]
LEXICON = '# terms\nbonus*\n"wire the money"\n"\\"quoted\\""\nabsent\n'
TERM_LINES = [2, 3, 4, 5]
TERMS = ["bonus*", '"wire the money"', '"\\"quoted\\""', "absent"]


def time(k):
    return "2007-01-08 09:00:%02d" % k


with tempfile.TemporaryDirectory() as folder:
    with open(os.path.join(folder, "mcu_event_log_2007_01.txt"), "wb") as log:
        for k, (message, _) in enumerate(RECORDS):
            log.write(f"{time(k)} im_log,from id,1,to id,2,conf id,7,[Room],msg=".encode() +
                      base64.b64encode(message.encode()) + b"\r\n")
    with open(os.path.join(folder, "lexicon.txt"), "w", newline="") as f:
        f.write(LEXICON)
    hits_path = os.path.join(folder, "hits.csv")
    manifest_path = os.path.join(folder, "m.json")
    args = ["--dir", prefix + folder, "--start", "2007_01", "--end", "2007_01", "--terms",
            prefix + os.path.join(folder, "lexicon.txt"), "--hits", prefix + hits_path, "--manifest",
            prefix + manifest_path, "--format", "count", "--output", prefix + os.path.join(folder, "out.txt")]
    run = subprocess.run(emulator + [program] + args, stdin=subprocess.DEVNULL, capture_output=True)
    check("status", run.returncode == 0, (run.returncode, run.stderr))

    expected = []
    for line, term in zip(TERM_LINES, TERMS):
        hit = [k for k, (_, terms) in enumerate(RECORDS) if line in terms]
        alone = [k for k in hit if len(RECORDS[k][1]) == 1]
        expected.append([term, str(len(hit)), str(len(alone)), time(hit[0]) if hit else "",
                         time(hit[-1]) if hit else ""])
    matched = [k for k, (_, terms) in enumerate(RECORDS) if terms]
    alone = [k for k in matched if len(RECORDS[k][1]) == 1]
    expected.append(["(any term)", str(len(matched)), str(len(alone)), time(matched[0]), time(matched[-1])])
    check("some term hits fewer records alone than in all", any(r[1] != r[2] for r in expected), expected)

    with open(hits_path, "rb") as f:
        raw = f.read()
    check("CR LF line ends", raw.count(b"\r\n") == len(expected) + 1 and b"\n" not in raw.replace(b"\r\n", b""), raw)
    rows = list(csv.reader(raw.decode("utf-8", "strict").splitlines()))
    check("header", rows[:1] == [["term", "records", "unique", "first", "last"]], rows[:1])
    check("rows", rows[1:] == expected, rows[1:])

    with open(manifest_path, "rb") as f:
        manifest = json.loads(f.read().decode("utf-8", "strict"))
    terms = manifest.get("terms")
    check("manifest terms", terms == [{"term": r[0], "records": int(r[1]), "unique": int(r[2]), "first": r[3],
                                       "last": r[4]} for r in expected], terms)

finish("hit report")
