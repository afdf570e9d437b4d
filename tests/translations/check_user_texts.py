"""Every text in src/ that a user can meet goes through Qt's translation system.

Reads each source file, finds its string literals and the calls around them, and reports, as
file:line, every literal with a word in it that is neither inside a translation call (tr,
QCoreApplication::translate, QT_TR_NOOP, QT_TRANSLATE_NOOP) nor covered by an exception in
user_text_exceptions.txt. Exit status 1 when there is one."""

import fnmatch
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
TRANSLATING = {"tr", "translate", "QT_TR_NOOP", "QT_TRANSLATE_NOOP", "QT_TR_N_NOOP"}
WORD = re.compile(r"[A-Za-z]{2}")


def blank_comments(text):
    """The text with comments and character literals blanked, string literals kept; positions
    (and so line numbers) stay where they were."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out[i:j] = " " * (j - i)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out[i:j] = [ch if ch == "\n" else " " for ch in text[i:j]]
            i = j
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            out[i:j + 1] = " " * (j + 1 - i)
            i = j + 1
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        else:
            i += 1
    return "".join(out)


def literals(code):
    """(start, end, body) of each string literal, raw strings aside."""
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', code):
        yield m.start(), m.end(), m.group(1)


def enclosing_calls(code, pos):
    """Names of the calls whose parentheses hold pos, innermost first, up to the statement."""
    names = []
    depth = 0
    i = pos - 1
    in_string = False
    while i >= 0:
        c = code[i]
        if c == '"' and (i == 0 or code[i - 1] != "\\"):
            in_string = not in_string
        elif not in_string:
            if c == ")":
                depth += 1
            elif c == "(":
                if depth == 0:
                    m = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*(?:<[^<>()]*>)?\s*$", code[:i])
                    names.append(m.group(1) if m else "")
                else:
                    depth -= 1
            elif c in ";{}" and depth == 0:
                break
        i -= 1
    return names


def load_exceptions(path):
    """Rules: `call NAME`, `file GLOB`, `text REGEX` or `in GLOB REGEX`, each followed by
    ` -- why`."""
    rules = []
    for n, line in enumerate(path.read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        rule, sep, why = line.partition(" -- ")
        kind, _, arg = rule.partition(" ")
        if not sep or not why.strip() or kind not in ("call", "file", "text", "in"):
            raise SystemExit(f"{path}:{n}: a rule is `call|file|text|in ... -- why`")
        if kind == "in":
            glob, _, regex = arg.partition(" ")
            rules.append((kind, (glob, re.compile(regex)), why))
        elif kind == "text":
            rules.append((kind, re.compile(arg), why))
        else:
            rules.append((kind, arg, why))
    return rules


def excepted(rules, rel, body, calls):
    for kind, arg, _ in rules:
        if kind == "call" and arg in calls:
            return True
        if kind == "file" and fnmatch.fnmatch(rel, arg):
            return True
        if kind == "text" and arg.fullmatch(body):
            return True
        if kind == "in" and fnmatch.fnmatch(rel, arg[0]) and arg[1].fullmatch(body):
            return True
    return False


def check(root, rules):
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        rel = path.relative_to(root.parent).as_posix()
        code = blank_comments(path.read_text())
        for start, _, body in literals(code):
            line_start = code.rfind("\n", 0, start) + 1
            if code[line_start:start].lstrip().startswith("#"):
                continue  # includes, pragmas, macros' own strings
            if not WORD.search(body):
                continue
            calls = enclosing_calls(code, start)
            if TRANSLATING & set(calls) or excepted(rules, rel, body, calls):
                continue
            line = code.count("\n", 0, start) + 1
            found.append(f"{rel}:{line}: \"{body}\" is not translated "
                         f"(inside {' < '.join(calls) or 'no call'})")
    return found


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "src"
    rules = load_exceptions(HERE / "user_text_exceptions.txt")
    found = check(root, rules)
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} texts outside translation: wrap each in tr() (or "
              "QCoreApplication::translate outside a QObject), or add an exception with why.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
