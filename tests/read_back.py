#!/usr/bin/env python3
"""The data formats read back by real parsers: Python's csv and json modules.

Writes a month log whose messages hold commas, quotes, CR LF, lone LF and CR,
tabs, backslashes, characters beyond the BMP and bytes that are no UTF-8, runs
the program with --format csv and --format jsonl (results through --output),
and checks every row against the messages: csv fields and jsonl strings as
text, with each byte that is no UTF-8 as U+FFFD, and message_base64 giving the
exact bytes back; jsonl's @timestamp is the time in RFC 3339 with the offset
of --utc-offset, as Python's datetime reads it, and its ids are all different.
Then, on a log of its own: each offset of a table gives @timestamp with it,
no offset and a time stamp that is no real time give none, offsets out of
range are refused with a message; ids are 32 lower-case hex digits, the same
when the search runs again, and different for two lines of the same bytes.

Usage: read_back.py PROGRAM [EMULATOR]   (EMULATOR runs a Windows program)
"""
import base64
import codecs
import csv
import datetime
import io
import json
import os
import subprocess
import sys
import tempfile

codecs.register_error("per_byte", lambda e: ("\ufffd" * (e.end - e.start), e.end))

MESSAGES = [
    b"plain words",
    b"a, comma",
    b'say "hi", please',
    b"two\r\nlines",
    b"lone\nfeed and lone\rreturn",
    b"tab\there \\ backslash / slash",
    "caf\u00e9 \u30b3\u30fc\u30d2\u30fc \U0001F600 \u2028 end".encode(),
    b"latin-1 caf\xe9 and cut \xe3\x82",
    b"\x01\x1f control \x7f",
    b'"',
    b"",
]
ROOMS = [b"Weekly sync", b"Room, with comma", b'Quote "room"', b"Caf\xe9 latin-1"]


def line(k, message):
    time = b"2007-01-%02d 09:%02d:00" % (k % 28 + 1, k % 60)
    room = ROOMS[k % len(ROOMS)]
    return time + b" im_log,from id,%d,to id,20%02d,conf id,7,[" % (1000 + k, k) + room + b"],msg=" + \
        base64.b64encode(message) + b"\r\n"


def text(raw):
    return raw.decode("utf-8", "per_byte")


# Every record of January 2007.
EVERY_RECORD = ["--start", "2007_01", "--end", "2007_01", "--search", "", "--room", "", "--since", "2007-01-01"]


def run(program, emulator, folder, form, more=(), what=EVERY_RECORD, status_wanted=0):
    out = os.path.join(folder, "out." + form)
    if os.path.exists(out):
        os.remove(out)
    prefix = "Z:" if emulator else ""
    args = ([emulator] if emulator else []) + [program, "--dir", prefix + folder] + what + \
        ["--format", form, "--output", prefix + out] + list(more)
    with open(os.path.join(folder, "stdout"), "wb") as so, open(os.path.join(folder, "stderr"), "wb") as se:
        status = subprocess.run(args, stdout=so, stderr=se, stdin=subprocess.DEVNULL).returncode
    err = open(os.path.join(folder, "stderr"), "rb").read().decode("utf-8", "replace")
    if status != status_wanted:
        sys.exit(f"{form} {list(more)}: status {status}: " + err)
    if status != 0:
        return err
    with open(out, "rb") as f:
        return f.read()


# Records for @timestamp and id: (time stamp, message); the same line twice.
STAMPED = [
    (b"2007-01-08 09:02:13", b"stamp one"),
    (b"2007/01/09 23:59:59", b"stamp slashes"),
    (b"2007-01-08 09:02:13", b"stamp one"),
    (b"2008-02-29 00:00:00", b"stamp leap day"),
]
# Time stamps that are no real time: such a record has no @timestamp.
NOT_REAL_TIMES = [b"2007-02-30 09:00:00", b"2007-01-08 24:00:00", b"2007-13-01 09:00:00", b"2007-01-08 09:60:00",
                  b"2007-01-08 09:02:1x", b"not a time at all!!"]
GOOD_OFFSETS = [("+00:00", 0), ("-05:00", -300), ("+05:45", 345), ("+14:00", 840), ("-12:00", -720),
                ("Z", 0), ("+0930", 570)]
BAD_OFFSETS = ["+14:01", "-12:30", "+05:60", "+5:45", "05:00", "UTC", "+05:00 "]
FIND_STAMPS = ["--start", "2007_01", "--end", "2007_01", "--search", "stamp"]


def stamped_log(folder):
    lines = [time + b" im_log,from id,1,to id,2,conf id,7,[Room],msg=" + base64.b64encode(message) + b"\r\n"
             for time, message in STAMPED + [(time, b"stamp no time") for time in NOT_REAL_TIMES]]
    with open(os.path.join(folder, "mcu_event_log_2007_01.txt"), "wb") as f:
        f.write(b"".join(lines))
    return [line[:19].decode() for line in lines]


def check_stamps_and_ids(program, emulator, check):
    """The table of offsets and of time stamps that are no real time; the ids."""
    with tempfile.TemporaryDirectory() as folder:
        times = stamped_log(folder)
        ids_of_runs = []
        for offset, minutes in [(None, None)] + GOOD_OFFSETS:
            more = [] if offset is None else ["--utc-offset", offset]
            data = run(program, emulator, folder, "jsonl", more, FIND_STAMPS)
            rows = [json.loads(raw.decode("utf-8", "strict")) for raw in data.split(b"\n")[:-1]]
            check(f"offset {offset}: every record", [row["time"] for row in rows], times)
            for k, row in enumerate(rows):
                real = k < len(STAMPED)
                if offset is None or not real:
                    check(f"offset {offset}: no @timestamp for {row['time']}", "@timestamp" in row, False)
                    continue
                stamp = datetime.datetime.fromisoformat(row["@timestamp"])
                check(f"offset {offset}: @timestamp {k}", (stamp.strftime("%Y-%m-%d %H:%M:%S"), stamp.utcoffset()),
                      (row["time"].replace("/", "-"), datetime.timedelta(minutes=minutes)))
                check(f"offset {offset}: RFC 3339 {k}", len(row["@timestamp"]), len("2007-01-08T09:02:13+09:00"))
            ids = [row["id"] for row in rows]
            check(f"offset {offset}: ids are 32 hex digits",
                  [i for i in ids if len(i) != 32 or i.strip("0123456789abcdef")], [])
            check(f"offset {offset}: ids all different, also for a line written twice", len(set(ids)), len(ids))
            ids_of_runs.append(ids)
        check("the same search gives the same ids", [ids for ids in ids_of_runs if ids != ids_of_runs[0]], [])
        for offset in BAD_OFFSETS:
            err = run(program, emulator, folder, "jsonl", ["--utc-offset", offset], FIND_STAMPS, status_wanted=1)
            check(f"offset {offset!r} refused", err.splitlines()[-1:],
                  [f"invalid utc_offset: {offset} (give +HH:MM or -HH:MM, from -12:00 to +14:00)"])


def main():
    program = sys.argv[1]
    emulator = sys.argv[2] if len(sys.argv) > 2 else None
    failures = 0

    def check(what, got, want):
        nonlocal failures
        if got != want:
            failures += 1
            print(f"FAIL {what}:\n  got  {got!r}\n  want {want!r}")

    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "mcu_event_log_2007_01.txt"), "wb") as f:
            for k, message in enumerate(MESSAGES):
                f.write(line(k, message))

        data = run(program, emulator, folder, "csv")
        check("csv line ends", data.endswith(b"\r\n"), True)
        check("csv is UTF-8", data.decode("utf-8", "strict") is not None, True)
        rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline=""), strict=True))
        check("csv header", rows[0], ["time", "from_id", "to_id", "conf_id", "room", "message"])
        check("csv rows", len(rows) - 1, len(MESSAGES))
        for k, (row, message) in enumerate(zip(rows[1:], MESSAGES)):
            check(f"csv row {k}", row, [text(line(k, message)[:19]), str(1000 + k), "20%02d" % k, "7",
                                        text(ROOMS[k % len(ROOMS)]), text(message)])

        data = run(program, emulator, folder, "jsonl", ["--utc-offset", "-03:30"])
        lines = data.split(b"\n")
        ids = set()
        check("jsonl ends in LF", lines[-1], b"")
        check("jsonl rows", len(lines) - 1, len(MESSAGES))
        for k, (raw, message) in enumerate(zip(lines, MESSAGES)):
            record = json.loads(raw.decode("utf-8", "strict"))
            check(f"jsonl keys {k}", list(record), ["time", "from_id", "to_id", "conf_id", "room", "message",
                                                     "message_base64", "file", "@timestamp", "id"])
            stamp = datetime.datetime.fromisoformat(record["@timestamp"])
            check(f"jsonl @timestamp {k}", (stamp.strftime("%Y-%m-%d %H:%M:%S"), stamp.utcoffset()),
                  (record["time"], -datetime.timedelta(hours=3, minutes=30)))
            ids.add(record["id"])
            check(f"jsonl message {k}", record["message"], text(message))
            check(f"jsonl bytes {k}", base64.b64decode(record["message_base64"]), message)
            check(f"jsonl room {k}", record["room"], text(ROOMS[k % len(ROOMS)]))
            check(f"jsonl file {k}", record["file"], "mcu_event_log_2007_01.txt")
        check("jsonl ids all different", len(ids), len(MESSAGES))
    check_stamps_and_ids(program, emulator, check)
    print(f"{len(MESSAGES)} messages, csv and jsonl: {failures} failures")
    sys.exit(1 if failures else 0)


main()
