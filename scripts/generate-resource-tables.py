#!/usr/bin/env python3
"""Turns the dialogs and string tables of a Windows resource script into the C++ tables that the
Linux platform's dialog manager builds dialogs from (platform/win32/DialogTemplate.h).

Usage: scripts/generate-resource-tables.py SCRIPT.rc OUTPUT.inc

The output defines kDialogs, kDialogCount, kStrings and kStringCount, to be included inside the
file that defines the module's resources. Ids, styles and class names are written as the script
writes them, so the headers included around the output give them their values, as the resource
compiler's headers do for the Windows build.

Only what both builds can read the same way is accepted: DIALOG and DIALOGEX with STYLE,
CAPTION, FONT and LANGUAGE; controls as CONTROL statements that name their class and every style
(the short forms such as LTEXT imply styles that only the resource compiler knows); STRINGTABLE.
#include and #pragma lines are skipped, as are icons, version blocks and other resources.
Anything else fails with "SCRIPT:LINE: error: ..." and no output is written.
"""

import os
import re
import sys
from dataclasses import dataclass, field

MEMORY_FLAGS = {"MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL", "DISCARDABLE",
                "SHARED", "NONSHARED"}
SHORT_CONTROLS = {"LTEXT", "RTEXT", "CTEXT", "PUSHBUTTON", "DEFPUSHBUTTON", "CHECKBOX",
                  "AUTOCHECKBOX", "STATE3", "AUTO3STATE", "RADIOBUTTON", "AUTORADIOBUTTON",
                  "GROUPBOX", "EDITTEXT", "COMBOBOX", "LISTBOX", "SCROLLBAR", "ICON",
                  "PUSHBOX"}
PREPROCESSOR_DIRECTIVE = re.compile(r"[ \t]*(\w*)")
NUMERIC_ESCAPE = re.compile(r"([0-7]{1,3})|x([0-9a-fA-F]{1,2})")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "\\": "\\", '"': '"'}

# The ranges of the template fields a plain number can be checked against.
SHORT = (-32768, 32767)
WORD = (0, 65535)
INT = (-(2**31), 2**31 - 1)
DWORD = (0, 2**32 - 1)


class ScriptError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line


class Token:
    def __init__(self, kind, text, line, value=None):
        self.kind = kind  # "name", "number", "string", "punct" or "end"
        self.text = text
        self.line = line
        self.value = value  # the decoded text of a string, the value of a number

    def describe(self):
        return "the end of the script" if self.kind == "end" else "'%s'" % self.text


def read_string(source, i, line):
    """The string literal that starts at source[i] (its opening quote): its decoded text and the
    index after its closing quote. A doubled quote stands for one quote."""
    text = []
    i += 1
    while True:
        if i >= len(source) or source[i] == "\n":
            raise ScriptError(line, "string not closed on its line")
        c = source[i]
        if c == '"':
            if source.startswith('""', i):
                text.append('"')
                i += 2
                continue
            return "".join(text), i + 1
        if c == "\\":
            escape = source[i + 1] if i + 1 < len(source) else ""
            if escape in ESCAPES:
                text.append(ESCAPES[escape])
                i += 2
                continue
            # Byte values: up to three octal digits, or x and up to two hexadecimal digits.
            number = NUMERIC_ESCAPE.match(source, i + 1)
            if number is None:
                raise ScriptError(line, "unsupported escape '\\%s' in a string" % escape)
            octal, hexadecimal = number.groups()
            value = int(octal, 8) if octal else int(hexadecimal, 16)
            if value > 255:
                raise ScriptError(line, "escape '\\%s' is beyond a byte" % octal)
            text.append(chr(value))
            i = number.end()
            continue
        if not (" " <= c <= "~") and c != "\t":
            raise ScriptError(line, "only printable ASCII is supported in strings")
        text.append(c)
        i += 1


def tokenize(source):
    tokens = []
    i = 0
    line = 1
    at_line_start = True
    while i < len(source):
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "#" and at_line_start:
            # A preprocessor line, with its continuations. Only includes and pragmas: a define or
            # a condition would change what windres reads and not what the Linux build reads.
            directive = PREPROCESSOR_DIRECTIVE.match(source, i + 1).group(1)
            if directive not in ("include", "pragma"):
                raise ScriptError(line, "#%s is not supported here: put defines in a header that "
                                  "both builds include" % directive)
            while i < len(source) and source[i] != "\n":
                if source.startswith("\\\n", i) or source.startswith("\\\r\n", i):
                    line += 1
                    i = source.index("\n", i)
                i += 1
            continue
        at_line_start = False
        if source.startswith("//", i):
            while i < len(source) and source[i] != "\n":
                i += 1
            continue
        if source.startswith("/*", i):
            end = source.find("*/", i + 2)
            if end < 0:
                raise ScriptError(line, "comment not closed")
            line += source.count("\n", i, end)
            i = end + 2
            continue
        if c == '"' or (c == "L" and source.startswith('L"', i)):
            start = i
            if c == "L":
                i += 1
            value, i = read_string(source, i, line)
            tokens.append(Token("string", source[start:i], line, value))
            continue
        if c.isdigit():
            start = i
            while i < len(source) and (source[i].isalnum()):
                i += 1
            tokens.append(number_token(source[start:i], line))
            continue
        if c.isalpha() or c == "_":
            start = i
            while i < len(source) and (source[i].isalnum() or source[i] == "_"):
                i += 1
            tokens.append(Token("name", source[start:i], line))
            continue
        if c in ",|()-+~{}":
            tokens.append(Token("punct", c, line))
            i += 1
            continue
        raise ScriptError(line, "unexpected character '%s'" % c)
    tokens.append(Token("end", "", line))
    return tokens


def number_token(text, line):
    """A number as the resource compiler reads it: decimal or 0x hexadecimal, with an optional L
    or U suffix. Written back without leading zeros, which C++ would read as octal."""
    digits = text.rstrip("LlUu")
    try:
        value = int(digits, 16) if digits[:2].lower() == "0x" else int(digits, 10)
    except ValueError:
        raise ScriptError(line, "'%s' is not a number" % text) from None
    if digits[:2].lower() != "0x":
        text = str(value) + text[len(digits):]
    return Token("number", text, line, value)


class Expression:
    """An id or style as written: its C++ text, and its value when it is one plain number."""

    def __init__(self, text, line, value=None):
        self.text = text
        self.line = line
        self.value = value


@dataclass
class Control:
    class_name: str  # C++ text: a name the headers define, or a string literal
    control_id: str
    text: str
    box: list  # x, y, width, height as C++ text
    style: str


@dataclass
class Dialog:
    resource_id: str
    box: list
    style: str = "0"
    caption: str = None
    font: tuple = None  # (name, point size as C++ text)
    controls: list = field(default_factory=list)


class Parser:
    def __init__(self, tokens):
        self.tokens = tokens
        self.at = 0
        self.dialogs = []
        self.strings = []  # (id as C++ text, text)

    def peek(self):
        return self.tokens[self.at]

    def next(self):
        token = self.tokens[self.at]
        if token.kind != "end":
            self.at += 1
        return token

    @staticmethod
    def is_keyword(token, *words):
        return token.kind == "name" and token.text.upper() in words

    @staticmethod
    def is_punct(token, text):
        return token.kind == "punct" and token.text == text

    def is_begin(self, token):
        return self.is_keyword(token, "BEGIN") or self.is_punct(token, "{")

    def is_end(self, token):
        return self.is_keyword(token, "END") or self.is_punct(token, "}")

    def accept_comma(self):
        if self.is_punct(self.peek(), ","):
            self.next()
            return True
        return False

    def expect_comma(self, after):
        token = self.next()
        if not self.is_punct(token, ","):
            raise ScriptError(token.line,
                              "expected ',' after %s, found %s" % (after, token.describe()))

    def expect_string(self, what):
        token = self.next()
        if token.kind != "string":
            raise ScriptError(token.line,
                              "expected %s as a string, found %s" % (what, token.describe()))
        return token.value

    def expression(self, what, bounds):
        """Numbers, names, '|', '+', unary '-' and '~' and parentheses: what ids and styles are
        made of. NOT is refused: it clears styles that the resource compiler implies."""
        start = self.peek()
        text = ""
        operands = []
        depth = 0
        expect_operand = True
        while True:
            token = self.peek()
            if expect_operand:
                if token.kind == "punct" and token.text in "-~(":
                    depth += token.text == "("
                    text += token.text
                elif self.is_keyword(token, "NOT"):
                    raise ScriptError(token.line, "NOT is not supported: write every style that "
                                      "%s has" % what)
                elif token.kind in ("number", "name"):
                    text += token.text
                    operands.append(token)
                    expect_operand = False
                else:
                    raise ScriptError(token.line,
                                      "expected %s, found %s" % (what, token.describe()))
            elif token.kind == "punct" and token.text in "|+":
                text += " %s " % token.text
                expect_operand = True
            elif self.is_punct(token, ")") and depth > 0:
                text += ")"
                depth -= 1
            else:
                break
            self.next()
        if depth > 0:
            raise ScriptError(self.peek().line, "')' missing in %s" % what)
        value = None
        if text in (operands[0].text, "-" + operands[0].text) and operands[0].kind == "number":
            value = -operands[0].value if text.startswith("-") else operands[0].value
        if value is not None and not bounds[0] <= value <= bounds[1]:
            raise ScriptError(start.line, "%s %d is out of range" % (what, value))
        return Expression(text, start.line, value)

    def box(self, whose):
        """x, y, width, height: the first after whatever came before it and its comma."""
        fields = []
        for name in ("x", "y", "width", "height"):
            if fields:
                self.expect_comma("%s %s" % (whose, fields[-1][0]))
            fields.append((name, self.expression("%s %s" % (whose, name), SHORT)))
        return [expression.text for _, expression in fields]

    def skip_memory_flags(self):
        while self.is_keyword(self.peek(), *MEMORY_FLAGS):
            self.next()

    def skip_block(self):
        """A BEGIN ... END block whose content is not read, nested blocks included."""
        opening = self.next()
        depth = 1
        while depth > 0:
            token = self.next()
            if token.kind == "end":
                raise ScriptError(opening.line, "BEGIN without END")
            if self.is_begin(token):
                depth += 1
            elif self.is_end(token):
                depth -= 1

    def script(self):
        while self.peek().kind != "end":
            token = self.peek()
            if self.is_keyword(token, "LANGUAGE"):
                self.language()
            elif self.is_keyword(token, "STRINGTABLE"):
                self.string_table()
            else:
                self.resource()

    def language(self):
        self.next()
        self.expression("the language", INT)
        self.expect_comma("the language")
        self.expression("the sublanguage", INT)

    def resource(self):
        name = self.next()
        if name.kind not in ("name", "number", "string"):
            raise ScriptError(name.line, "expected a resource, found %s" % name.describe())
        kind = self.next()
        if self.is_keyword(kind, "DIALOG", "DIALOGEX"):
            if name.kind == "string":
                raise ScriptError(name.line, "a dialog needs a number, not the name %s" % name.text)
            if name.kind == "number" and name.value > WORD[1]:
                raise ScriptError(name.line, "dialog number %d is out of range" % name.value)
            self.dialog(name.text, extended=kind.text.upper() == "DIALOGEX")
        elif kind.kind in ("name", "number"):
            self.other_resource(kind)
        else:
            raise ScriptError(kind.line, "expected the type of resource %s, found %s"
                              % (name.describe(), kind.describe()))

    def other_resource(self, kind):
        """A resource the Linux build does not carry (an icon, a version block, ...): its
        statements up to its file name or up to and through its block. A dialog or string table
        met on the way means the resource was cut short, which must not hide them."""
        while True:
            token = self.peek()
            if token.kind == "string":
                self.next()
                return
            if self.is_begin(token):
                self.skip_block()
                return
            if token.kind == "end" or self.is_keyword(token, "DIALOG", "DIALOGEX", "STRINGTABLE"):
                raise ScriptError(kind.line, "resource %s has neither a file name nor a BEGIN "
                                  "block" % kind.describe())
            self.next()

    def dialog(self, resource_id, extended):
        self.skip_memory_flags()
        dialog = Dialog(resource_id, self.box("the dialog's"))
        if extended and self.accept_comma():
            self.expression("the dialog's help id", DWORD)
        while not self.is_begin(self.peek()):
            token = self.peek()
            if self.is_keyword(token, "LANGUAGE"):
                self.language()
                continue
            self.next()
            if self.is_keyword(token, "STYLE"):
                dialog.style = self.expression("the dialog's style", DWORD).text
            elif self.is_keyword(token, "CAPTION"):
                dialog.caption = self.expect_string("the caption")
            elif self.is_keyword(token, "FONT"):
                size = self.expression("the font's size", WORD).text
                self.expect_comma("the font's size")
                dialog.font = (self.expect_string("the font's name"), size)
            elif token.kind == "end":
                raise ScriptError(token.line, "the dialog has no BEGIN")
            else:
                raise ScriptError(token.line,
                                  "dialog statement %s is not supported" % token.describe())
        self.next()
        while True:
            token = self.next()
            if self.is_end(token):
                break
            if self.is_keyword(token, "CONTROL"):
                dialog.controls.append(self.control())
            elif token.kind == "end":
                raise ScriptError(token.line, "the dialog has no END")
            elif self.is_keyword(token, *SHORT_CONTROLS):
                raise ScriptError(token.line, "write %s as a CONTROL statement with its class and "
                                  "all of its styles" % token.text)
            else:
                raise ScriptError(token.line, "expected a CONTROL statement or END, found %s"
                                  % token.describe())
        self.dialogs.append(dialog)

    def control(self):
        text = self.expect_string("the control's text")
        self.expect_comma("the control's text")
        control_id = self.expression("the control's id", INT).text
        self.expect_comma("the control's id")
        token = self.next()
        if token.kind == "string":
            class_name = cpp_string(token.value)
        elif token.kind == "name":
            class_name = token.text
        else:
            raise ScriptError(token.line,
                              "expected the control's class, found %s" % token.describe())
        self.expect_comma("the control's class")
        style = self.expression("the control's style", DWORD).text
        self.expect_comma("the control's style")
        box = self.box("the control's")
        if self.accept_comma():
            extended = self.expression("the control's extended style", DWORD)
            if extended.value != 0:
                raise ScriptError(extended.line, "extended control styles are not supported")
        return Control(class_name, control_id, text, box, style)

    def string_table(self):
        self.next()
        self.skip_memory_flags()
        while self.is_keyword(self.peek(), "LANGUAGE"):
            self.language()
        opening = self.next()
        if not self.is_begin(opening):
            raise ScriptError(opening.line, "expected BEGIN after STRINGTABLE, found %s"
                              % opening.describe())
        while not self.is_end(self.peek()):
            if self.peek().kind == "end":
                raise ScriptError(opening.line, "STRINGTABLE without END")
            string_id = self.expression("the string's id", WORD).text
            self.accept_comma()
            self.strings.append((string_id, self.expect_string("the string's text")))
        self.next()


def cpp_string(text):
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif c in "\n\t":
            out.append("\\n" if c == "\n" else "\\t")
        elif not " " <= c <= "~":
            out.append("\\%03o" % ord(c))
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def tables(parser, script_name):
    lines = ["// Generated from %s by scripts/generate-resource-tables.py; edit the script, not "
             "this file." % script_name, ""]
    dialog_rows = []
    for number, dialog in enumerate(parser.dialogs):
        controls = "nullptr, 0"
        if dialog.controls:
            name = "kDialogItems%d" % number
            lines += array("DialogItemTemplate", name, [
                "    {%s, %s, %s, %s, %s}," % (control.class_name, control.control_id,
                                              cpp_string(control.text), ", ".join(control.box),
                                              control.style)
                for control in dialog.controls])
            lines.append("")
            controls = "%s, %d" % (name, len(dialog.controls))
        caption = cpp_string(dialog.caption) if dialog.caption is not None else "nullptr"
        font = "nullptr, 0"
        if dialog.font is not None:
            font = "%s, %s" % (cpp_string(dialog.font[0]), dialog.font[1])
        dialog_rows.append("    {%s, %s, %s, %s, %s, %s}," % (
            dialog.resource_id, caption, dialog.style, ", ".join(dialog.box), font, controls))
    lines += array("DialogTemplate", "kDialogs", dialog_rows)
    lines.append("constexpr int kDialogCount = %d;" % len(dialog_rows))
    lines.append("")
    lines += array("StringResource", "kStrings", [
        "    {%s, %s}," % (string_id, cpp_string(text)) for string_id, text in parser.strings])
    lines.append("constexpr int kStringCount = %d;" % len(parser.strings))
    return "\n".join(lines) + "\n"


def array(type_name, name, rows):
    """A table, or a null pointer where it would be empty (C++ has no arrays of no elements)."""
    if not rows:
        return ["constexpr const %s* %s = nullptr;" % (type_name, name)]
    return ["constexpr %s %s[] = {" % (type_name, name)] + rows + ["};"]


def main(argv):
    if len(argv) != 3:
        print("usage: generate-resource-tables.py SCRIPT.rc OUTPUT.inc", file=sys.stderr)
        return 2
    script, output = argv[1], argv[2]
    try:
        # Bytes beyond ASCII may stand in comments; the tokenizer refuses them anywhere else.
        with open(script, encoding="latin-1") as f:
            source = f.read()
    except OSError as e:
        print("%s: error: cannot read the script: %s" % (script, e), file=sys.stderr)
        return 1
    try:
        parser = Parser(tokenize(source))
        parser.script()
    except ScriptError as e:
        print("%s:%d: error: %s" % (script, e.line, e), file=sys.stderr)
        return 1
    text = tables(parser, os.path.basename(script))
    # Written whole or not at all, so a failed run leaves no half table for the next build.
    staged = output + ".tmp"
    with open(staged, "w", encoding="ascii") as f:
        f.write(text)
    os.replace(staged, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
