"""The house rules of the source tree, checked on the tree itself and shown to catch a breach on
small trees made for the purpose.

- Only src/app/ and the window/ folders include app/.
- Every quoted include in src/ is spelled from src/ and names a file that is there.
- No core library links Qt Gui or Widgets, or anything of the window.
- docs/ARCHITECTURE.md names every folder of src/ that is a target, and no folder that is gone,
  and each folder includes only what its row there says it may include."""

import os
import re
import shutil
import tempfile
import unittest

SOURCE_DIR = os.environ.get("WAVEDECK_SOURCE_DIR",
                            os.path.join(os.path.dirname(__file__), "..", ".."))
CLOSURES = os.environ.get("WAVEDECK_LINK_CLOSURES", "")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# What a core library may not reach: the window system's libraries and the window's own.
FORBIDDEN_LINKS = re.compile(r"^(Qt6::(Gui|GuiPrivate|Widgets|WidgetsPrivate|OpenGLWidgets)|"
                             r"wd_app|wd_mainwindow|wd_controls|wd_.*_form|wd_.*_window)$")


def sources(root):
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in files:
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), root)


def may_include_app(path):
    parts = path.split(os.sep)
    return parts[:2] == ["src", "app"] or "window" in parts[2:-1]


def include_breaches(root):
    """(file, include) pairs that break the include rules."""
    out = []
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            if inc.endswith(".moc"):
                continue
            if not os.path.isfile(os.path.join(root, "src", inc)):
                out.append((path, inc, "not spelled from src/"))
            elif inc.startswith("app/") and not may_include_app(path):
                out.append((path, inc, "includes app/ outside app/ and window/"))
    return out


def link_breaches(closures_text):
    """(core library, linked target) pairs that break the link rule."""
    out = []
    for line in closures_text.splitlines():
        if ":" not in line:
            continue
        core, _, links = line.partition(":")
        out += [(core.strip(), l) for l in links.split() if FORBIDDEN_LINKS.match(l)]
    return out


def target_folders(root):
    """Every folder under src/ that builds something (has a CMakeLists.txt), as 'src/x/y/'."""
    out = set()
    for folder, _, files in os.walk(os.path.join(root, "src")):
        if "CMakeLists.txt" in files:
            out.add(os.path.relpath(folder, root).replace(os.sep, "/") + "/")
    out.discard("src/")
    return out


def documented_folders(doc_text):
    return set(re.findall(r"`(src/[A-Za-z0-9_/]+/)`", doc_text))


def doc_mismatches(root):
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
        documented = documented_folders(f.read())
    present = target_folders(root)
    missing = sorted(present - documented)
    gone = sorted(d for d in documented if not os.path.isdir(os.path.join(root, d)))
    return missing, gone


def include_allowances(doc_text):
    """Folder -> the includes its row allows (prefixes ending in '/', or whole files); None where
    the row allows everything below it."""
    out = {}
    for line in doc_text.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 4 or not re.fullmatch(r"`src/[A-Za-z0-9_/]+/`", cells[0]):
            continue
        folder = cells[0].strip("`")[len("src/"):]
        allowed = cells[-1]
        out[folder] = None if "everything" in allowed else re.findall(r"`([^`]+)`", allowed)
    return out


def allowance_breaches(root):
    """(file, include) pairs whose folder's row does not allow them."""
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
        rows = include_allowances(f.read())
    out = []
    for path in sources(root):
        folder = os.path.dirname(path)[len("src/"):].replace(os.sep, "/") + "/"
        allowed = rows.get(folder, [])
        if allowed is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            includes = INCLUDE.findall(f.read())
        for inc in includes:
            if inc.endswith(".moc") or inc.startswith(folder):
                continue
            if not any(inc == a or (a.endswith("/") and inc.startswith(a)) for a in allowed):
                out.append((path, inc))
    return out


class TreeFixture:
    """A small source tree in a temporary folder."""

    def __init__(self, files):
        self.root = tempfile.mkdtemp(prefix="wd-arch-")
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class RulesCatchBreaches(unittest.TestCase):
    """Each rule, on a tree that breaks it and on one that keeps it."""

    def tree(self, files):
        t = TreeFixture(files)
        self.addCleanup(t.close)
        return t.root

    def test_include_rule(self):
        cases = [
            # (file, its include, breach expected)
            ("src/radio/Rules.cpp", "app/frm_Main.h", "includes app/ outside app/ and window/"),
            ("src/radio/window/Tuning.cpp", "app/frm_Main.h", None),
            ("src/app/About.cpp", "app/frm_Main.h", None),
            ("src/platform/card/Bus.cpp", "app/frm_Main.h",
             "includes app/ outside app/ and window/"),
            # A folder merely named like one does not count: window/ must be a subfolder.
            ("src/window/Odd.cpp", "app/frm_Main.h", "includes app/ outside app/ and window/"),
            ("src/radio/Rules.cpp", "Rules.h", "not spelled from src/"),
            ("src/radio/Rules.cpp", "platform/Clock.h", "not spelled from src/"),
            ("src/radio/Rules.cpp", "radio/Rules.h", None),
        ]
        for path, inc, expected in cases:
            with self.subTest(path=path, include=inc):
                root = self.tree({
                    "src/app/frm_Main.h": "", "src/radio/Rules.h": "",
                    path: f'#include "{inc}"\n#include "x.moc"\n',
                })
                found = [why for p, i, why in include_breaches(root) if p == path]
                self.assertEqual(found, [expected] if expected else [])

    def test_link_rule(self):
        text = ("wd_radio: wd_tuner Qt6::Core\n"
                "wd_appbar: Qt6::Core Qt6::Gui\n"
                "wd_alarm: wd_controls Qt6::Widgets\n"
                "wd_tuner: wd_radio_window\n")
        self.assertEqual(link_breaches(text), [
            ("wd_appbar", "Qt6::Gui"), ("wd_alarm", "wd_controls"),
            ("wd_alarm", "Qt6::Widgets"), ("wd_tuner", "wd_radio_window")])

    def test_doc_rule(self):
        root = self.tree({
            "src/radio/CMakeLists.txt": "", "src/radio/window/CMakeLists.txt": "",
            "docs/ARCHITECTURE.md": "- `src/radio/` rules\n- `src/gone/` was here\n",
        })
        self.assertEqual(doc_mismatches(root), (["src/radio/window/"], ["src/gone/"]))

    def test_allowance_rule(self):
        doc = ("| `src/app/` | a | the window | everything below |\n"
               "| `src/radio/` | b | rules | `tuner/`, `platform/core/Clock.h` |\n"
               "| `src/radio/window/` | c | handlers | `app/`, `radio/` |\n")
        root = self.tree({
            "docs/ARCHITECTURE.md": doc,
            "src/app/W.cpp": '#include "controls/X.h"\n',
            "src/radio/R.cpp": '#include "radio/R.h"\n#include "tuner/T.h"\n'
                               '#include "platform/core/Clock.h"\n#include "platform/core/X.h"\n',
            "src/radio/window/H.cpp": '#include "app/frm_Main.h"\n#include "controls/L.h"\n'
                                      '#include "radio/window/P.h"\n',
        })
        self.assertEqual(sorted(allowance_breaches(root)), [
            ("src/radio/R.cpp", "platform/core/X.h"),
            ("src/radio/window/H.cpp", "controls/L.h")])


class TreeKeepsTheRules(unittest.TestCase):
    """The rules on this source tree."""

    def test_includes(self):
        self.assertEqual(include_breaches(SOURCE_DIR), [])

    @unittest.skipUnless(CLOSURES, "the build writes the core libraries' link closures")
    def test_core_libraries_link_no_window_system(self):
        with open(CLOSURES, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("wd_radio:", text)
        self.assertEqual(link_breaches(text), [])

    def test_architecture_document_matches_the_folders(self):
        self.assertEqual(doc_mismatches(SOURCE_DIR), ([], []))

    def test_each_folder_includes_what_the_document_allows(self):
        self.assertEqual(allowance_breaches(SOURCE_DIR), [])


if __name__ == "__main__":
    unittest.main()
