"""A plain model of the header that `vorlix SOURCE [-L]` writes in direct mode.

It is written straight from the rules of the generator, step by step, and is
deliberately slow and simple so that it can be trusted by reading it.  The
differential test compares it byte for byte with the built program.

Scope: sources without NUL bytes, lines well below the length limit, fewer
than 4000 words per line, direct mode, source names that hold a "." in their
last path component and that do not end in ".h".

Entry points:
    header_name(source_argument) -> bytes
    guard_symbol(source_argument) -> bytes or None
    header(source_bytes, source_argument, line_mode) -> bytes
"""
import re

KEYWORDS = (b"typedef", b"enum", b"class", b"struct", b"union", b"inline", b"const",
            b"template")

# A pattern test only asks whether a match exists anywhere, so any matcher
# gives the same answer as the leftmost-longest one.
QUOTED_HEADER = re.compile(rb'"[A-Za-z_][A-Za-z0-9_]*.[Hh]"', re.DOTALL)


def is_letter(byte):
    return 65 <= byte <= 90 or 97 <= byte <= 122


def upper(text):
    """Only the small letters a to z become capitals."""
    return bytes(b - 32 if 97 <= b <= 122 else b for b in text)


def balance(text, left, right):
    return text.count(left) - text.count(right)


# --- names -----------------------------------------------------------------

def header_name(source):
    name = source
    if len(name) >= 2 and is_letter(name[0]) and name[1:2] == b":":
        name = name[2:]
    cut = max(name.rfind(b"/"), name.rfind(b"\\"))
    if cut >= 0:
        name = name[cut + 1:]
    dot = name.find(b".")
    if dot >= 0:
        name = name[:dot] + b".h"
    return name


def guard_symbol(source):
    components = re.split(rb"[/\\]", source)
    for component in components:
        if b"." in component:
            stem = component[:component.rfind(b".")]
            symbol = upper(stem) + b"_H"
            return bytes(b if is_letter(b) else ord("_") for b in symbol)
    return None


# --- reading ---------------------------------------------------------------

def source_lines(data):
    """The lines of a source read in text mode: every byte 26 is dropped, CR LF
    is one line end, a lone CR stays in the text, a last line needs no line end."""
    delivered = data.replace(b"\x1a", b"").replace(b"\r\n", b"\n")
    if delivered == b"":
        return []
    lines = delivered.split(b"\n")
    if delivered.endswith(b"\n"):
        lines.pop()
    return lines


def split_words(text):
    words = []
    current = bytearray()
    for b in text:
        if b in (32, 9):
            if current:
                words.append(bytes(current))
                current = bytearray()
        else:
            current.append(b)
    if current:
        words.append(bytes(current))
    return words


class Source:
    """The current source line: text, words, line number."""

    def __init__(self, data):
        self.lines = source_lines(data)
        self.next_index = 0
        self.text = b""
        self.number = 0

    def read(self):
        if self.next_index >= len(self.lines):
            self.text = b""
            return False
        self.text = self.lines[self.next_index]
        self.next_index += 1
        self.number += 1
        return True

    def word(self, n):
        words = split_words(self.text)
        return words[n - 1] if n <= len(words) else b""

    def replace_word1(self, value):
        words = split_words(self.text)
        if words:
            words[0] = value
        else:
            words = [value]
        self.text = b" ".join(words)


def suffix_to_header(text):
    """First match of a full stop, c or C, and an xx or pp where it follows,
    becomes ".h"."""
    for i in range(len(text) - 1):
        if text[i] == ord(".") and text[i + 1] in b"cC":
            end = i + 2
            if text[end:end + 2] in (b"xx", b"pp"):
                end += 2
            return text[:i] + b".h" + text[end:]
    return text


# --- the generator ---------------------------------------------------------

def header(data, source, line_mode):
    out = []
    src = Source(data)

    def line_directive():
        return b"#line " + str(src.number).encode() + b' "' + source + b'"'

    guard = guard_symbol(source)
    if guard is not None:
        out += [b"#ifndef " + guard, b"#define " + guard, b""]

    # leading comment copy; the line that ends it is dropped
    if src.read():
        old_style = src.text[:2] == b"/*"
        while old_style or b"//" in src.text:
            src.text = suffix_to_header(src.text)
            out.append(src.text)
            if b"*/" in src.text:
                old_style = False
            if not src.read():
                break

    while src.read():
        # export block
        if src.word(1) == b"#ifndef" and src.word(2) == b"EXPORT":
            out.append(b"")
            if line_mode:
                out.append(line_directive())
            out.append(b"")
            depth = 1
            while depth > 0:
                if not src.read():
                    break
                w1 = src.word(1)
                if w1[:3] == b"#if":
                    depth += 1
                elif w1 == b"#endif":
                    depth -= 1
                if w1 == b"EXPORT":
                    src.replace_word1(b"")
                if depth > 0:
                    out.append(src.text)

        # export line
        if src.word(1) != b"EXPORT":
            continue
        out.append(b"")
        if line_mode:
            out.append(line_directive())
        w2 = src.word(2)
        run = 0
        while run < len(w2) and 97 <= w2[run] <= 122:
            run += 1
        if run > 0 and w2[:run] in KEYWORDS:
            bal = balance(src.text, b"{", b"}")
            src.replace_word1(b"")
            ended = False
            while bal != 0 or (b";" not in src.text and b"}" not in src.text):
                out.append(src.text)
                if not src.read():
                    ended = True
                    break
                bal += balance(src.text, b"{", b"}")
            if not ended:
                out.append(src.text)
        elif w2[:2] in (b"/*", b"//") or w2 == b"":
            out.append(b"")
            if not src.read():
                continue
            d1 = src.word(1)
            if d1 == b"#include":
                d2 = src.word(2)
                if QUOTED_HEADER.search(d2):
                    count = max(len(d2) - 4, 0)
                    out.append(b"#ifndef " + upper(d2[1:1 + count]) + b"_H")
                    out.append(src.text)
                    out.append(b"#endif")
                else:
                    out.append(src.text)
            elif d1[:1] == b"#":
                out.append(src.text)
                while src.text.endswith(b"\\"):
                    src.read()  # at end of input the text is empty
                    out.append(src.text)
        else:
            src.replace_word1(b"" if w2 == b"extern" else b"extern")
            bal = balance(src.text, b"(", b")")
            ended = False
            while bal != 0:
                out.append(src.text)
                if not src.read():
                    ended = True
                    break
                bal += balance(src.text, b"(", b")")
            if ended:
                continue
            head = src.text.split(b"=")[0]
            if balance(head, b"(", b")") != 0 or b"operator" in head:
                out.append(src.text + b";")
            else:
                out.append(head.split(b";")[0] + b";")

    out += [b"", b"#endif"]
    return b"".join(line + b"\r\n" for line in out)
