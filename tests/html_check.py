#!/usr/bin/env python3
"""The html page read back: by Python's HTML parser, and by a real browser.

Writes a month log whose messages hold markup, character references, a
comment's start, CR LF, control bytes, characters beyond the BMP and bytes
that are no UTF-8, runs the program with --format html (results through
--output), once for every record and once for a search in any letter case
with context, and checks the page:

  parse     every element closed in order, every record's message as its
            text, where the search hits marked and nothing else, anchors
            unique, every link to an anchor of the page, each hit's previous
            and next links, the conversations' rooms and conf ids, the
            timeline's bars per day, times with the offset of --utc-offset;
            with --manifest, each log's name, size and SHA-256 at the end;
  chromium  the page as headless Chromium builds it (--dump-dom): the same
            checks, no element that a message could have made (no script,
            image or link of its own); then the sample search of the README
            (examples/, coffee in any letter case, --context 2) and the same
            with the sample lexicon: its conversations, one mark per hit
            word, the links between hits, the bars, the hit report; and that
            Chromium asked for nothing but the page's own file (its net log),
            with no src or href on the page but its own anchors. A screenshot
            and a PDF print of the page are made. Without chromium the check
            says so and exits with 77 (skipped).

Usage: html_check.py parse|chromium PROGRAM [EMULATOR]
"""
import base64
import codecs
import hashlib
import html.parser
import json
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
    b'<script>alert(1)</script> coffee "><img src=x onerror=alert(2)> <a href="javascript:alert(3)">go</a>',
    b"javascript:alert(4) and <svg onload=alert(5)>",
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
        self.hits, self.rooms, self.bars, self.urls, self.in_message_tags = [], [], [], [], []
        self.in_h3 = self.in_hit = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags[tag] = self.tags.get(tag, 0) + 1
        if tag not in VOID:
            self.stack.append(tag)
        if "id" in a:
            self.ids.append(a["id"])
        if tag == "a" and a.get("href", "").startswith("#"):
            self.links.append(a["href"][1:])
        self.urls += [value for name, value in attrs if name in ("src", "href", "action", "srcset", "xlink:href")
                      and not (value or "").startswith("#")]
        if self.in_message:
            self.in_message_tags.append(tag)
        cls = a.get("class", "").split()
        if tag == "span" and "kind" in cls and a.get("id", "").startswith("h"):
            self.hits.append({"id": a["id"], "links": {}})
            self.in_hit = True
        if tag == "a" and self.in_hit:
            self.hits[-1]["links"][a.get("class", "")] = a.get("href")
        if tag == "h3":
            self.in_h3 = True
            self.rooms.append("")
        if tag == "rect" and "bar" in cls:
            self.bars.append((a.get("data-day"), int(a.get("data-matches", "0"))))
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
        if tag == "h3":
            self.in_h3 = False
        if tag == "span":
            self.in_hit = False
        if tag == "p":
            self.in_message = False
        if tag == "mark":
            self.in_mark = False

    def handle_data(self, data):
        if self.in_h3:
            self.rooms[-1] += data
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


def check_links_between_hits(check, page, label):
    """Hit n is anchored at hn and links to hit n-1 (the first: the top) and n+1 (after the last: the end)."""
    n = len(page.hits)
    check(f"{label}: hit anchors", [hit["id"] for hit in page.hits], [f"h{k}" for k in range(1, n + 1)])
    check(f"{label}: previous and next",
          [(hit["links"].get("previous"), hit["links"].get("next")) for hit in page.hits],
          [("#top" if k == 1 else f"#h{k - 1}", f"#h{k + 1}") for k in range(1, n + 1)])
    check(f"{label}: the header links to the first hit", "h1" in page.links and "top" in page.ids, True)
    check(f"{label}: the end is the anchor after the last hit", f"h{n + 1}" in page.ids, True)
    check(f"{label}: every link to the page itself", page.urls, [])


def check_page(check, page, label, messages, want_marks, contexts=(), stamp=None):
    check(f"{label}: nesting", page.errors + page.stack, [])
    check(f"{label}: records", len(page.records), len(messages))
    check(f"{label}: anchors unique", len(set(page.ids)), len(page.ids))
    check(f"{label}: links reach anchors", [link for link in page.links if link not in page.ids], [])
    check(f"{label}: no element a message could make", [t for t in ("script", "img", "i", "iframe", "object")
                                                         if page.tags.get(t)], [])
    check(f"{label}: no element in a message but mark", [t for t in page.in_message_tags if t != "mark"], [])
    check_links_between_hits(check, page, label)
    for k, (record, (n, message)) in enumerate(zip(page.records, messages)):
        check(f"{label}: message {n}", record["message"], text(message))
        context = n in contexts
        check(f"{label}: record {n} kind", "context" in record["class"], context)
        check(f"{label}: marks {n}", record["marks"], [] if context else want_marks(message))
        check(f"{label}: id {n}", bool(re.fullmatch(r"r[0-9a-f]{32}", record["id"] or "")), True)
        if stamp:
            check(f"{label}: time {n}", record["time"], stamp(n))


def fixture_stamp(n):
    return "2007-01-%02dT09:%02d:00+09:00" % (n + 1, n)


def check_fixture_conversations(check, page, label, shown):
    """One block per run of records of one conference (k // 3) and room, headed by its room and conf id."""
    def key(n):
        return n // 3, n % len(ROOMS)
    runs = [n for k, n in enumerate(shown) if k == 0 or key(shown[k - 1]) != key(n)]
    check(f"{label}: conversations", page.rooms,
          [text(ROOMS[n % len(ROOMS)]) + "conf id %d" % (n // 3) for n in runs])


def check_fixture_bars(check, page, label, matches):
    """A bar for each day of a match (the fixture has one record a day)."""
    check(f"{label}: timeline bars", page.bars, [("2007-01-%02d" % (n + 1), 1) for n in matches])


def coffee_marks(message):
    return re.findall("coffee", text(message), re.IGNORECASE)


# The README's sample search, and the same with the sample lexicon.
SAMPLE = ["--start", "2006_11", "--end", "2007_01", "--search", "coffee", "--ignore-case", "--context", "2"]
SAMPLE_TERMS = ["--start", "2006_11", "--end", "2007_01", "--terms", "examples/lexicon.txt", "--context", "2"]
# What the sample lexicon's terms can hit.
LEXICON_WORDS = r"coffee|kaffee|café|кофе|コーヒー|budget|q4 numbers|start\w*|bring"


def check_sample(check, label, page, only_coffee):
    """The sample page: conversations headed by room and conf id, the marks, links, bars per day. Searching for
    coffee, each "coffee" of a match in any letter case is marked, once; with the lexicon, each match has marks,
    each one of its words."""
    matches = [r for r in page.records if "match" in r["class"]]
    check(f"{label}: matches", len(matches) > 0, True)
    check(f"{label}: conversations have a room and a conf id",
          [room for room in page.rooms if not re.fullmatch(r".+conf id \d+", room)], [])
    for k, record in enumerate(page.records):
        if "context" in record["class"] or only_coffee:
            want = [] if "context" in record["class"] else re.findall("coffee", record["message"], re.IGNORECASE)
            check(f"{label}: marks of record {k}", [m.lower() for m in record["marks"]], [w.lower() for w in want])
            continue
        check(f"{label}: record {k} has marks", len(record["marks"]) > 0, True)
        check(f"{label}: marks of record {k} are lexicon words",
              [m for m in record["marks"] if not re.fullmatch(LEXICON_WORDS, m, re.IGNORECASE)], [])
    days = {}
    for record in matches:
        days[record["time"][:10]] = days.get(record["time"][:10], 0) + 1
    check(f"{label}: a bar per day of matches", page.bars, sorted(days.items()))
    check_links_between_hits(check, page, label)


def page_requests(path):
    """The URLs a page asked for, from a Chromium net log: the requests started for an origin (a file page's is
    "null"), apart from those the browser makes for itself ("not an origin"). None when there is no log."""
    try:
        with open(path, encoding="utf-8") as f:
            net_log = json.load(f)
    except (OSError, ValueError):
        return None
    start_job = net_log["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"]
    return sorted({e["params"]["url"] for e in net_log["events"]
                   if e["type"] == start_job and "url" in e.get("params", {})
                   and e["params"].get("initiator") != "not an origin"})


# A page that does ask for things: the net log check must see its requests.
REQUESTING_PAGE = '<!DOCTYPE html><p>x<img src="http://127.0.0.1:9/x.png">'


def main():
    mode, program = sys.argv[1], sys.argv[2]
    emulator = sys.argv[3] if len(sys.argv) > 3 else None
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if mode == "chromium" and chromium is None:
        print("chromium is not installed (apt-get install chromium): the page in a browser is not checked; skipped")
        sys.exit(77)
    check = Checker()
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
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
            check_page(check, page, "all", list(enumerate(MESSAGES)), lambda m: [], stamp=fixture_stamp)
            check_fixture_conversations(check, page, "all", list(range(len(MESSAGES))))
            check_fixture_bars(check, page, "all", range(len(MESSAGES)))
            check("all: month anchor", "m2007_01" in page.ids, True)
            # With --manifest, the page ends with each log's name, size and SHA-256.
            audited = run(program, emulator, folder, "audited.html",
                          ["--search", "coffee", "--manifest", ("Z:" if emulator else "") +
                           os.path.join(folder, "manifest.json")])
            with open(audited, encoding="utf-8") as f:
                audited_page = f.read()
            with open(os.path.join(folder, "mcu_event_log_2007_01.txt"), "rb") as f:
                log = f.read()
            check("audited: logs searched", re.findall(
                r'<tr><td>([^<]*)</td><td class="n">(\d+)</td><td class="hash">([^<]*)</td></tr>', audited_page),
                [("mcu_event_log_2007_01.txt", str(len(log)), hashlib.sha256(log).hexdigest())])
            check("audited: linked from the top", parse(audited_page).links.count("logs"), 1)
            with open(found, encoding="utf-8") as f:
                page = parse(f.read())
            check_page(check, page, "coffee", [(n, MESSAGES[n]) for n in shown], coffee_marks, contexts,
                       fixture_stamp)
            check_fixture_conversations(check, page, "coffee", shown)
            check_fixture_bars(check, page, "coffee", matches)
        else:
            browser = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update", "--disable-sync",
                       f"--user-data-dir={folder}/profile"]
            canary = os.path.join(folder, "requesting.html")
            with open(canary, "w") as f:
                f.write(REQUESTING_PAGE)
            subprocess.run(browser + [f"--log-net-log={canary}.json", "--dump-dom", "file://" + canary],
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
            check("the net log shows a page's requests", page_requests(canary + ".json"), ["http://127.0.0.1:9/x.png"])
            for name, args in (("sample.html", SAMPLE), ("sample-terms.html", SAMPLE_TERMS)):
                out = os.path.join(folder, name)
                result = subprocess.run([program, "--dir", "examples"] + args +
                                        ["--format", "html", "--output", out] if not emulator else
                                        [emulator, program, "--dir", "examples"] + args +
                                        ["--format", "html", "--output", "Z:" + out],
                                        cwd=source, stdin=subprocess.DEVNULL, capture_output=True)
                check(f"{name}: status", result.returncode, 0)
            for name, want, want_contexts in (("all.html", list(range(len(MESSAGES))), []),
                                              ("coffee.html", shown, contexts),
                                              ("sample.html", None, None), ("sample-terms.html", None, None)):
                path = os.path.join(folder, name)
                net_log = os.path.join(folder, name + ".netlog.json")
                dom = subprocess.run(browser + [f"--log-net-log={net_log}", "--dump-dom", "file://" + path],
                                     capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
                check(f"{name}: chromium status", dom.returncode, 0)
                check(f"{name}: requests made by the page", page_requests(net_log), [])
                page = parse(dom.stdout.decode("utf-8", "replace"))
                if want is None:
                    check_sample(check, f"{name} in chromium", page, name == "sample.html")
                    if name == "sample-terms.html":
                        check(f"{name}: hit report", "report" in page.ids and page.tags.get("table", 0) > 0, True)
                    continue
                marks = coffee_marks if name == "coffee.html" else (lambda m: [])
                check_page(check, page, f"{name} in chromium", [(n, MESSAGES[n]) for n in want], marks,
                           want_contexts, fixture_stamp)
                check_fixture_conversations(check, page, f"{name} in chromium", want)
            shot = os.path.join(folder, "page.png")
            pdf = os.path.join(folder, "page.pdf")
            subprocess.run(browser + ["--hide-scrollbars", "--window-size=1200,900", f"--screenshot={shot}",
                                      "file://" + os.path.join(folder, "sample.html")],
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
            subprocess.run(browser + [f"--print-to-pdf={pdf}", "--no-pdf-header-footer",
                                      "file://" + os.path.join(folder, "sample.html")],
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
            with open(shot, "rb") as f:
                check("screenshot is a PNG", f.read(8), b"\x89PNG\r\n\x1a\n")
            with open(pdf, "rb") as f:
                check("print is a PDF", f.read(5), b"%PDF-")
    print(f"{mode}: {check.checks - check.failures} passed, {check.failures} failed")
    sys.exit(1 if check.failures else 0)


main()
