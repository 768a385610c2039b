#!/usr/bin/env python3
"""The html page read back: by Python's HTML parser, and by a real browser.

Writes a month log whose messages hold markup, character references, a
comment's start, CR LF, control bytes, characters beyond the BMP and bytes
that are no UTF-8, runs the program with --format html (results through
--output), once for every record and once for a search in any letter case
with context, and checks the page:

  parse     every element closed in order, every record's message as its
            text, where the search hits marked and nothing else, anchors
            unique, every link to an anchor of the page, the timeline's
            months, times with the offset of --utc-offset;
  chromium  the page as headless Chromium builds it (--dump-dom): the same
            records and messages, no element that a message could have made
            (no script, no bold), and a screenshot and a PDF print of it.
            Without chromium the check says so and exits with 77 (skipped).

Usage: html_check.py parse|chromium PROGRAM [EMULATOR]
"""
import base64
import codecs
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

codecs.register_error("per_byte", lambda e: ("\ufffd" * (e.end - e.start), e.end))

MESSAGES = [
    b"Coffee at ten?",
    b"</p></div><script>alert('x')</script><b>bold</b>",
    b"a &amp; b &lt; c <!-- not a comment",
    b"two\r\nlines and a lone\rreturn",
    b"\x01\x1b[31m red \x7f COFFEE",
    "caf\u00e9 \u30b3\u30fc\u30d2\u30fc \U0001F600 coffee, coffee".encode(),
    b"latin-1 caf\xe9 and cut \xe3\x82",
    b'"quoted" and \'single\' <mark>fake</mark>',
    b"",
]
ROOMS = [b"Weekly sync", b"<i>Room</i> & co", b"Caf\xe9 latin-1"]
VOID = {"meta", "br", "img", "link", "input", "hr"}


def line(k, message):
    time = b"2007-01-%02d 09:%02d:00" % (k + 1, k)
    room = ROOMS[k % len(ROOMS)]
    return time + b" im_log,from id,%d,to id,20%02d,conf id,%d,[" % (1000 + k, k, k // 3) + room + \
        b"],msg=" + base64.b64encode(message) + b"\r\n"


def text(raw):
    """A message as the page shows it: UTF-8 with U+FFFD, CR LF as LF, controls shown."""
    out = raw.replace(b"\r\n", b"\n").decode("utf-8", "per_byte")
    shown = {"\r": "\\r", "\x1b": "\\e"}
    return "".join(shown.get(c, "\\x%02x" % ord(c)) if (ord(c) < 0x20 and c not in "\t\n") or c == "\x7f" else c
                   for c in out)


class Page(html.parser.HTMLParser):
    """The records of a page: their class, id, message text and marks; every id and link."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.ids, self.links = [], [], [], []
        self.records, self.tags = [], {}
        self.in_message = self.in_mark = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags[tag] = self.tags.get(tag, 0) + 1
        if tag not in VOID:
            self.stack.append(tag)
        if "id" in a:
            self.ids.append(a["id"])
        if tag == "a" and a.get("href", "").startswith("#"):
            self.links.append(a["href"][1:])
        cls = a.get("class", "").split()
        if tag == "div" and "record" in cls:
            self.records.append({"class": cls, "id": a.get("id"), "message": "", "marks": [], "time": None})
        if tag == "time" and self.records:
            self.records[-1]["time"] = a.get("datetime")
        if tag == "p" and "message" in cls:
            self.in_message = True
        if tag == "mark" and self.in_message:
            self.in_mark = True
            self.records[-1]["marks"].append("")

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append(f"</{tag}> closes {self.stack[-1] if self.stack else 'nothing'}")
            return
        self.stack.pop()
        if tag == "p":
            self.in_message = False
        if tag == "mark":
            self.in_mark = False

    def handle_data(self, data):
        if self.in_message:
            self.records[-1]["message"] += data
        if self.in_mark:
            self.records[-1]["marks"][-1] += data


def parse(page_text):
    page = Page()
    page.feed(page_text)
    page.close()
    return page


def run(program, emulator, folder, name, more):
    out = os.path.join(folder, name)
    prefix = "Z:" if emulator else ""
    args = ([emulator] if emulator else []) + [program, "--dir", prefix + folder, "--start", "2007_01", "--end",
                                                 "2007_02", "--format", "html", "--output", prefix + out] + more
    result = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True)
    if result.returncode != 0:
        sys.exit(f"{name}: status {result.returncode}: {result.stderr.decode('utf-8', 'replace')}")
    return out


class Checker:
    def __init__(self):
        self.failures = 0
        self.checks = 0

    def __call__(self, what, got, want):
        self.checks += 1
        if got != want:
            self.failures += 1
            print(f"FAIL {what}:\n  got  {got!r}\n  want {want!r}")


def check_page(check, page, label, messages, want_marks, contexts=()):
    check(f"{label}: nesting", page.errors + page.stack, [])
    check(f"{label}: records", len(page.records), len(messages))
    check(f"{label}: anchors unique", len(set(page.ids)), len(page.ids))
    check(f"{label}: links reach anchors", [link for link in page.links if link not in page.ids], [])
    check(f"{label}: no script", page.tags.get("script", 0), 0)
    check(f"{label}: no bold or italics", (page.tags.get("b", 0), page.tags.get("i", 0)), (0, 0))
    for k, (record, (n, message)) in enumerate(zip(page.records, messages)):
        check(f"{label}: message {n}", record["message"], text(message))
        context = n in contexts
        check(f"{label}: record {n} kind", "context" in record["class"], context)
        check(f"{label}: marks {n}", record["marks"], [] if context else want_marks(message))
        check(f"{label}: id {n}", bool(re.fullmatch(r"r[0-9a-f]{16}", record["id"] or "")), True)
        check(f"{label}: time {n}", record["time"], "2007-01-%02dT09:%02d:00+09:00" % (n + 1, n))


def coffee_marks(message):
    return re.findall("coffee", text(message), re.IGNORECASE)


def main():
    mode, program = sys.argv[1], sys.argv[2]
    emulator = sys.argv[3] if len(sys.argv) > 3 else None
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if mode == "chromium" and chromium is None:
        print("chromium is not installed (apt-get install chromium): the page in a browser is not checked; skipped")
        sys.exit(77)
    check = Checker()
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "mcu_event_log_2007_01.txt"), "wb") as f:
            for k, message in enumerate(MESSAGES):
                f.write(line(k, message))
        everything = run(program, emulator, folder, "all.html", ["--since", "2007-01-01", "--utc-offset", "+09:00"])
        found = run(program, emulator, folder, "coffee.html",
                    ["--search", "coffee", "--ignore-case", "--context", "1", "--utc-offset", "+0900"])
        with open(everything, "rb") as f:
            raw = f.read()
        check("page is UTF-8", raw.decode("utf-8", "strict") is not None, True)
        check("page lines end in LF", b"\r" in raw, False)
        matches = [k for k, m in enumerate(MESSAGES) if coffee_marks(m)]
        # With one record of context on each side, within its conference (k // 3).
        shown = sorted({n for k in matches for n in (k - 1, k, k + 1) if 0 <= n < len(MESSAGES) and n // 3 == k // 3})
        contexts = [n for n in shown if n not in matches]
        if mode == "parse":
            page = parse(raw.decode("utf-8"))
            check_page(check, page, "all", list(enumerate(MESSAGES)), lambda m: [])
            check("all: timeline months", re.findall(r'<span class="label">(\d{4}_\d\d)</span>', raw.decode()),
                  ["2007_01", "2007_02"])
            check("all: month anchor", "m2007_01" in page.ids, True)
            with open(found, encoding="utf-8") as f:
                page = parse(f.read())
            check_page(check, page, "coffee", [(n, MESSAGES[n]) for n in shown], coffee_marks, contexts)
        else:
            for name, want, want_contexts in (("all.html", list(range(len(MESSAGES))), []),
                                              ("coffee.html", shown, contexts)):
                path = os.path.join(folder, name)
                browser = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                           f"--user-data-dir={folder}/profile"]
                dom = subprocess.run(browser + ["--dump-dom", "file://" + path], capture_output=True,
                                     stdin=subprocess.DEVNULL, timeout=120)
                check(f"{name}: chromium status", dom.returncode, 0)
                page = parse(dom.stdout.decode("utf-8", "replace"))
                marks = coffee_marks if name == "coffee.html" else (lambda m: [])
                check_page(check, page, f"{name} in chromium", [(n, MESSAGES[n]) for n in want], marks,
                           want_contexts)
            shot = os.path.join(folder, "page.png")
            pdf = os.path.join(folder, "page.pdf")
            subprocess.run(browser + ["--hide-scrollbars", "--window-size=1200,900", f"--screenshot={shot}",
                                      "file://" + os.path.join(folder, "coffee.html")],
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
            subprocess.run(browser + [f"--print-to-pdf={pdf}", "--no-pdf-header-footer",
                                      "file://" + os.path.join(folder, "coffee.html")],
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
            with open(shot, "rb") as f:
                check("screenshot is a PNG", f.read(8), b"\x89PNG\r\n\x1a\n")
            with open(pdf, "rb") as f:
                check("print is a PDF", f.read(5), b"%PDF-")
    print(f"{mode}: {check.checks - check.failures} passed, {check.failures} failed")
    sys.exit(1 if check.failures else 0)


main()
