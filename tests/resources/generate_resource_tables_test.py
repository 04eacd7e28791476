#!/usr/bin/env python3
"""The resource-table generator run as the build runs it, on small scripts.

Usage: generate_resource_tables_test.py PATH/TO/generate-resource-tables.py
"""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

GENERATOR = None

DIALOG_HEAD = """\
2003 DIALOG 0, 0, 334, 230
CAPTION "Dialogmo"
FONT 8, "MS Sans Serif"
BEGIN
"""


def dialog_with(line):
    """A dialog whose one line in its block, line 5 of the script, is the given one."""
    return DIALOG_HEAD + "    " + line + "\nEND\n"


# Each script is wrong on exactly one line: (what, script, that line, words of the message).
MALFORMED = [
    ("a string not closed",
     dialog_with('CONTROL "Ok, 1014, "Button", WS_CHILD, 7, 204, 51, 19'),
     5, "string not closed"),
    ("a comma missing",
     dialog_with('CONTROL "Ok", 1014, "Button", WS_CHILD, 7, 204 51, 19'),
     5, "expected ','"),
    ("the last comma before a line break missing",
     dialog_with('CONTROL "Ok", 1014, "Button"\n            WS_CHILD, 7, 204, 51, 19'),
     6, "expected ',' after the control's class"),
    ("a short form with implied styles",
     dialog_with('LTEXT "Star Mass", 1026, 7, 41, 130, 9'),
     5, "as a CONTROL statement"),
    ("NOT in a style",
     dialog_with('CONTROL "Ok", 1014, "Button", WS_CHILD | NOT WS_VISIBLE, 7, 204, 51, 19'),
     5, "NOT is not supported"),
    ("a size beyond a dialog unit's range",
     dialog_with('CONTROL "Ok", 1014, "Button", WS_CHILD, 7, 204, 40000, 19'),
     5, "out of range"),
    ("an extended style",
     dialog_with('CONTROL "Ok", 1014, "Button", WS_CHILD, 7, 204, 51, 19, WS_EX_TOPMOST'),
     5, "extended control styles"),
    ("a character the language does not have",
     dialog_with('CONTROL "Ok", 1014 @ 2, "Button", WS_CHILD, 7, 204, 51, 19'),
     5, "unexpected character '@'"),
    ("an unbalanced parenthesis",
     dialog_with('CONTROL "Ok", 1014, "Button", (WS_CHILD | WS_VISIBLE, 7, 204, 51, 19'),
     5, "')' missing"),
    ("a dialog without END",
     DIALOG_HEAD + '    CONTROL "Ok", 1014, "Button", WS_CHILD, 7, 204, 51, 19\n',
     6, "no END"),
    ("an icon without its file, before a dialog it must not swallow",
     '#include "ids.h"\n// the icon\nID_APP ICON\n' + DIALOG_HEAD + "END\n",
     3, "neither a file name nor a BEGIN block"),
    ("a define, which the Linux build would not see, after a line continued",
     '#pragma code_page(1252) \\\n    // still the pragma\n#include "ids.h"\n#define IDC_OK 1014\n',
     4, "#define is not supported"),
    ("a condition",
     "#ifdef RC_INVOKED\n#endif\n",
     1, "#ifdef is not supported"),
    ("a dialog named by a string",
     '\n"SETUP" DIALOG 0, 0, 10, 10\nBEGIN\nEND\n',
     2, "needs a number"),
    ("a string table entry without text",
     "STRINGTABLE\nBEGIN\n    1 \"Orbitalis\"\n    2\nEND\n",
     5, "the string's text"),
    ("text beyond ASCII in a string",
     dialog_with('CONTROL "Gr\u00f6\u00dfe", 1014, "Button", WS_CHILD, 7, 204, 51, 19'),
     5, "printable ASCII"),
]


def run(script_text):
    """Runs the generator on the script; its exit status, its messages and the output written
    (None when it wrote none)."""
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "test.rc")
        output = os.path.join(folder, "tables.inc")
        with open(script, "w", encoding="utf-8") as f:
            f.write(script_text)
        result = subprocess.run([sys.executable, GENERATOR, script, output], capture_output=True,
                                text=True, check=False)
        tables = None
        if os.path.exists(output):
            with open(output, encoding="ascii") as f:
                tables = f.read()
        leftovers = sorted(set(os.listdir(folder)) - {"test.rc", "tables.inc"})
        return result.returncode, result.stderr, tables, script, leftovers


class MalformedScripts(unittest.TestCase):
    def test_each_fault_names_its_line_and_writes_nothing(self):
        for what, script_text, line, words in MALFORMED:
            with self.subTest(what):
                status, messages, tables, script, leftovers = run(script_text)
                self.assertEqual(status, 1, messages)
                self.assertIn("%s:%d: error: " % (script, line), messages)
                self.assertIn(words, messages)
                self.assertIsNone(tables)
                self.assertEqual(leftovers, [])


class WellFormedScripts(unittest.TestCase):
    def test_texts_and_numbers_come_out_as_cpp_reads_them_the_same(self):
        status, messages, tables, _, _ = run(textwrap.dedent("""\
            /* a comment over
               two lines */
            #include <winres.h>
            100 ICON "saver.ico"
            7 DIALOG MOVEABLE PURE 0, 0, 010, 0x20
            STYLE WS_POPUP | (DS_SETFONT + 1)
            BEGIN
                CONTROL "say ""hi""\\n\\tC:\\\\dir \\101\\x42", -1, SOME_CLASS, 0x50000000L,
                        1, 2, 3, 4, 0
            END
            STRINGTABLE
            BEGIN
                1, "Orbitalis"
            END
            1 VERSIONINFO
            FILEVERSION 0, 1, 0, 0
            BEGIN
                BLOCK "StringFileInfo"
                BEGIN
                    VALUE "OriginalFilename", "orbitalis.scr"
                END
            END
            """))
        self.assertEqual(status, 0, messages)
        # 010 is ten to the resource compiler and eight to C++.
        self.assertIn(r'{SOME_CLASS, -1, "say \"hi\"\n\tC:\\dir AB", 1, 2, 3, 4, 0x50000000L},',
                      tables)
        self.assertIn("{7, nullptr, WS_POPUP | (DS_SETFONT + 1), 0, 0, 10, 0x20, nullptr, 0, "
                      "kDialogItems0, 1},", tables)
        self.assertIn('{1, "Orbitalis"},', tables)
        self.assertIn("kDialogCount = 1;", tables)
        self.assertIn("kStringCount = 1;", tables)

    def test_a_script_without_dialogs_or_strings_gives_empty_tables(self):
        script = '100 ICON "saver.ico"\n5 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n'
        status, messages, tables, _, _ = run(script)
        self.assertEqual(status, 0, messages)
        self.assertIn("{5, nullptr, 0, 0, 0, 1, 1, nullptr, 0, nullptr, 0},", tables)
        self.assertIn("constexpr const StringResource* kStrings = nullptr;", tables)


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
