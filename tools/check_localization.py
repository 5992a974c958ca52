#!/usr/bin/env python3
"""Check the localization string tables against the English one.

Reads resources/localization/values-<code>/strings.xml for every locale the
app ships and reports, per table:
  * files that do not parse, or whose layout the loader would misread
    (the XML declaration must come first and the root element right after
    it, so nothing may sit outside the root, not even a comment);
  * entries the loader would skip or reject (no name, empty text, key with
    whitespace, duplicate key);
  * markup elements inside an entry (the loader keeps only the inner text,
    so rich-text tags must be written escaped, as &lt;color=...&gt;);
  * keys missing from a table, or present only there, compared with English;
  * format placeholders ({0}, {1:N0} ...) that differ from the English entry,
    and stray braces that would make formatting fail;
  * texts that break the language's glossary (tools/glossary/<code>.json): one
    word per thing (hand names, game words, the way home) and one form of
    address for the player.

A glossary holds, per language:
  "address": {"form": the form used, "not": patterns of the other form}
  "numbers": {"group": the mark between groups of three digits}: numbers of
             four digits or more are written grouped, with that mark, as
             the game's own figures are
  "words": [{"thing": what it names, "word": the word for it,
             "keys": entries whose text must hold the word,
             "not": patterns of other words for it, found in any entry
                    (or only in those whose key matches "scope")}]
  "exempt": keys no pattern is looked for in (the legal documents)
Patterns are regular expressions, matched without regard to case (unless
they say "(?-i:...)") against the text with its rich-text tags removed.

Entries holding the untranslated marker "<<<>>>" are allowed and skipped in
the placeholder comparison.

Exit status is 0 when no errors were found, 1 otherwise.

Usage: check_localization.py [--root DIR] [--glossary DIR] [--quiet]
"""

import argparse
import json
import os
import re
import sys
import xml.dom.minidom
from xml.parsers.expat import ExpatError

LOCALES = ["en", "de", "es", "fr", "it", "pt", "ru"]
REFERENCE = "en"
UNTRANSLATED = "<<<>>>"

# A placeholder as the composite formatter reads it: {index} or {index:format}.
PLACEHOLDER = re.compile(r"\{(\d+)(?::[^{}]*)?\}")
RICH_TAGS = ("color", "noparse", "link")


class Table:
    def __init__(self, locale, path):
        self.locale = locale
        self.path = path
        self.entries = {}  # key -> text as the loader would store it
        self.order = []
        self.errors = []
        self.warnings = []
        self.parsed = False

    def error(self, msg):
        self.errors.append(msg)

    def warn(self, msg):
        self.warnings.append(msg)


def inner_text(node):
    parts = []
    for child in node.childNodes:
        if child.nodeType in (child.TEXT_NODE, child.CDATA_SECTION_NODE):
            parts.append(child.data)
        elif child.nodeType == child.ELEMENT_NODE:
            parts.append(inner_text(child))
    return "".join(parts)


def loaded_text(element):
    """The text the app's loader stores for one entry element."""
    # Whitespace-only text nodes are dropped by the reader.
    children = [c for c in element.childNodes
                if not (c.nodeType == c.TEXT_NODE and not c.data.strip())
                and c.nodeType != c.COMMENT_NODE]
    text = inner_text(element)
    mixed = len(children) > 1 or (len(children) == 1 and children[0].nodeType == children[0].ELEMENT_NODE)
    if mixed:
        text = text.replace("{space}", " ").replace("{newline}", "\n")
    return text.replace("\\n", "\n"), mixed


def load(locale, root_dir):
    path = os.path.join(root_dir, "values-" + locale, "strings.xml")
    table = Table(locale, path)
    if not os.path.isfile(path):
        table.error("file not found: %s" % path)
        return table
    with open(path, "rb") as f:
        raw = f.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        table.warn("file starts with a byte-order mark")
        raw = raw[3:]
    if not raw.lstrip().startswith(b"<?xml"):
        table.error("the XML declaration must be the first node (the loader takes the second node as the root)")
    try:
        doc = xml.dom.minidom.parseString(raw)
    except ExpatError as e:
        table.error("not well-formed XML: %s" % e)
        return table
    table.parsed = True

    top = [n for n in doc.childNodes]
    if len(top) != 1:
        kinds = ", ".join(n.nodeName for n in top)
        table.error("only the root element may follow the declaration, found: %s" % kinds)
    root = doc.documentElement

    for node in root.childNodes:
        if node.nodeType != node.ELEMENT_NODE:
            if node.nodeType == node.TEXT_NODE and node.data.strip():
                table.warn("text outside any entry is ignored: %r" % node.data.strip()[:40])
            continue
        key = node.getAttribute("name") if node.hasAttribute("name") else ""
        text, mixed = loaded_text(node)
        line = "<%s name=%r>" % (node.tagName, key)
        if not key:
            table.error("%s: entry without a name attribute is skipped" % line)
            continue
        if re.search(r"\s", key):
            table.error("%s: key contains whitespace; lookups of it always fail" % line)
        if mixed:
            table.error("%s: contains markup elements; the loader keeps only their text "
                        "(escape rich-text tags as &lt;...&gt;)" % line)
        if text == "":
            table.error("%s: empty text; the loader skips the entry" % line)
            continue
        if not mixed and ("{space}" in text or "{newline}" in text):
            table.warn("%s: {space}/{newline} stay literal in a plain entry" % line)
        if key in table.entries:
            table.error("%s: duplicate key; the loader stops at it" % line)
            continue
        table.entries[key] = text
        table.order.append(key)
    return table


def placeholders(text):
    return sorted(set(int(i) for i in PLACEHOLDER.findall(text)))


def brace_problem(text):
    """Braces that are neither a placeholder nor an escaped {{ or }}."""
    rest = PLACEHOLDER.sub("", text).replace("{{", "").replace("}}", "")
    return "{" in rest or "}" in rest


def tag_balance(text):
    problems = []
    for tag in RICH_TAGS:
        opened = len(re.findall(r"<%s(?:[=>\s])" % tag, text))
        closed = text.count("</%s>" % tag)
        if opened != closed:
            problems.append("%s opened %d, closed %d" % (tag, opened, closed))
    return problems


def check(tables):
    ref = tables[REFERENCE]
    ref_keys = set(ref.entries)
    for locale, table in tables.items():
        if not table.parsed:
            continue  # its load error says it all
        for key in ref.order:
            if key not in table.entries:
                if locale != REFERENCE:
                    table.error("missing key %r" % key)
                continue
        for key in table.order:
            text = table.entries[key]
            if locale != REFERENCE and key not in ref_keys:
                table.error("key %r is not in the %s table" % (key, REFERENCE))
            if text == UNTRANSLATED:
                continue
            if brace_problem(text):
                table.error("%r: stray brace; formatting with arguments would fail" % key)
            for p in tag_balance(text):
                table.warn("%r: unbalanced rich-text tag (%s)" % (key, p))
            if locale == REFERENCE or key not in ref_keys:
                continue
            ref_text = ref.entries[key]
            if ref_text == UNTRANSLATED:
                continue
            got, want = placeholders(text), placeholders(ref_text)
            if got != want:
                table.error("%r: placeholders %s, %s has %s" % (
                    key, fmt(got), REFERENCE, fmt(want)))


TAG = re.compile(r"<[^<>]*>")


def load_glossary(locale, folder):
    path = os.path.join(folder, locale + ".json")
    if not os.path.isfile(path):
        return None, None
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f), None
    except (OSError, ValueError) as e:
        return None, "glossary %s does not read: %s" % (path, e)


def check_glossary(table, glossary):
    """Errors for the table's texts that break its glossary."""
    exempt = set(glossary.get("exempt", []))
    texts = {k: TAG.sub("", v) for k, v in table.entries.items() if v != UNTRANSLATED}
    # Words are compared as read: a no-break space or hyphen (a term kept on one line) counts
    # as its plain form.
    read = {k: v.replace("\u00a0", " ").replace("\u2011", "-") for k, v in texts.items()}

    def search(pattern, thing, word, scope=None):
        rx = re.compile(pattern, re.IGNORECASE)
        for key in table.order:
            if key in exempt or key not in read or (scope and not re.search(scope, key)):
                continue
            m = rx.search(read[key])
            if m:
                table.error("%r: %r names %s; this table's word is %r" % (
                    key, m.group(0).strip(), thing, word))

    group = glossary.get("numbers", {}).get("group")
    if group is not None:
        names = {",": "a comma", ".": "a full stop", "\u00a0": "a no-break space"}
        want = names.get(group, repr(group))
        for key in table.order:
            if key in exempt or key not in texts:
                continue
            text = texts[key]
            for m in re.finditer(r"(?<![\d.,\u00a0\u202f])\d{4,}(?!\d)", text):
                table.error("%r: %r is not grouped; this table groups thousands with %s" % (
                    key, m.group(0), want))
            for m in re.finditer(r"(?<![\d.,\u00a0\u202f])\d{1,3}((?:[ ,.\u00a0\u202f]\d{3})+)(?![\d])", text):
                marks = set(re.sub(r"\d", "", m.group(1)))
                if marks != {group}:
                    table.error("%r: %r groups thousands with another mark; this table uses %s" % (
                        key, m.group(0), want))

    address = glossary.get("address", {})
    for pattern in address.get("not", []):
        search(pattern, "the player in another form of address", address.get("form", "?"))
    for entry in glossary.get("words", []):
        thing, word = entry["thing"], entry["word"]
        for key in entry.get("keys", []):
            text = read.get(key)
            if text is not None and word.lower() not in text.lower():
                table.error("%r: %r should name %s %r, as the glossary does" % (key, text, thing, word))
        for pattern in entry.get("not", []):
            search(pattern, thing, word, entry.get("scope"))


def fmt(indices):
    return "none" if not indices else " ".join("{%d}" % i for i in indices)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(here, "..", "resources", "localization"),
                        help="folder holding the values-<code> folders")
    parser.add_argument("--glossary", default=os.path.join(here, "glossary"),
                        help="folder holding the <code>.json glossaries")
    parser.add_argument("--quiet", action="store_true", help="print only problems and the summary")
    args = parser.parse_args(argv)

    tables = {loc: load(loc, args.root) for loc in LOCALES}
    if tables[REFERENCE].parsed:
        check(tables)
    for loc in LOCALES:
        glossary, problem = load_glossary(loc, args.glossary)
        if problem:
            tables[loc].error(problem)
        elif glossary is None:
            tables[loc].error("no glossary for %s in %s" % (loc, args.glossary))
        elif tables[loc].parsed:
            check_glossary(tables[loc], glossary)

    failed = 0
    for loc in LOCALES:
        t = tables[loc]
        untranslated = sum(1 for v in t.entries.values() if v == UNTRANSLATED)
        status = "FAIL" if t.errors else "ok"
        if t.errors:
            failed += 1
        if t.errors or t.warnings or not args.quiet:
            print("%-4s %-4s %4d keys, %d untranslated marker(s), %d error(s), %d warning(s)  %s" % (
                loc, status, len(t.entries), untranslated, len(t.errors), len(t.warnings),
                os.path.relpath(t.path)))
        for e in t.errors:
            print("     error: " + e)
        for w in t.warnings:
            print("     warning: " + w)
    print("%d passed, %d failed" % (len(LOCALES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
