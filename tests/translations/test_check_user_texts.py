"""The user-text check itself, on small source trees: what it must report and what it must let
through."""

import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import check_user_texts as check  # noqa: E402


class CheckTest(unittest.TestCase):
    def run_on(self, source, rules=""):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp) / "src"
            (root / "app").mkdir(parents=True)
            (root / "app" / "Panel.cpp").write_text(source)
            exceptions = pathlib.Path(tmp) / "exceptions.txt"
            exceptions.write_text(rules)
            return check.check(root, check.load_exceptions(exceptions))

    def test_cases(self):
        rows = [
            # (source, rules, number of reports)
            ('w->setToolTip(QStringLiteral("Power Off"));', "", 1),
            ('w->setToolTip(tr("Power Off"));', "", 0),
            ('w->setToolTip(QCoreApplication::translate("TfrmMain", "Power Off"));', "", 0),
            ('const char* k = QT_TRANSLATE_NOOP("TEPAboutDialog", "System resources:");', "", 0),
            # A text split over lines inside one call, and one after a comment with a quote.
            ('x = tr("Settings cannot be saved: %1. "\n       "Changes are kept");', "", 0),
            ('// a "quoted" word in a comment\nx = QStringLiteral("Mute");', "", 1),
            ('/* "Mute" */ x = 1;', "", 0),
            ("c = '\"'; x = QStringLiteral(\"Mute\");", "", 1),
            # Words only count: numbers and formats are no text.
            ('x = QStringLiteral("%1:%2");', "", 0),
            ('#include "app/frm_Main.h"', "", 0),
            # Exceptions by call, by text and by file.
            ('setObjectName(QStringLiteral("btnMute"));', "call setObjectName -- names", 0),
            ('r.ReadValue(QStringLiteral("LastFreq"), 1);', "call ReadValue -- stored", 0),
            ('x = QStringLiteral("TrayIcon");', "text TrayIcon -- known tip", 0),
            ('x = QStringLiteral("Mute");', "file src/app/* -- all of it", 0),
            ('x = QStringLiteral("Mute");', "file src/alarm/* -- another folder", 1),
            ('x = QStringLiteral("Mute");', "in src/app/Panel.cpp Mu.e -- a pattern", 0),
        ]
        for source, rules, reports in rows:
            with self.subTest(source=source, rules=rules):
                self.assertEqual(len(self.run_on(source, rules)), reports)

    def test_report_names_file_and_line(self):
        found = self.run_on('int a;\n\nw->setToolTip(QStringLiteral("Power Off"));\n')
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].startswith('src/app/Panel.cpp:3: "Power Off"'), found[0])

    def test_a_rule_without_why_is_refused(self):
        with self.assertRaises(SystemExit):
            self.run_on('x = 1;', "call setObjectName")


if __name__ == "__main__":
    unittest.main()
