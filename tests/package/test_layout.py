"""The release program's code: the functions named in src/app/startup-order.txt lie together at
the head of the code, and the list still names the program's functions (a list that fell behind
the code costs resident memory, not a failed build)."""

import os
import subprocess
import unittest

SOURCE = os.environ["WAVEDECK_SOURCE_DIR"]
PROGRAM = os.environ["WAVEDECK_BIN"]
ORDER = os.path.join(SOURCE, "src", "app", "startup-order.txt")
SECTION = ".text.startup_order"
# Below this share of the list found in the program, it is time to write it again.
STILL_NAMED = 0.9


def section(program, name):
    """(address, size) of the named section, or None."""
    out = subprocess.run(["readelf", "-SW", program], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        fields = line.replace("[ ", "[").split()
        if len(fields) > 5 and fields[1] == name:
            return int(fields[3], 16), int(fields[5], 16)
    return None


def functions(program):
    """Function symbols defined in the program: name -> address."""
    out = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True,
                         check=True).stdout
    found = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tTwW":
            found[fields[2]] = int(fields[0], 16)
    return found


class StartupLayoutTest(unittest.TestCase):
    def setUp(self):
        self.head = section(PROGRAM, SECTION)
        if self.head is None:
            self.skipTest("a build without the layout (Debug, or WD_ORDER_FUNCTIONS=OFF)")
        with open(ORDER) as f:
            self.listed = [l.strip() for l in f if l.strip()]
        self.defined = functions(PROGRAM)

    def test_listed_functions_lie_at_the_head(self):
        start, size = self.head
        outside = [n for n in self.listed
                   if n in self.defined and not start <= self.defined[n] < start + size]
        self.assertEqual(outside, [])

    def test_list_still_names_the_programs_functions(self):
        named = [n for n in self.listed if n in self.defined]
        self.assertGreaterEqual(len(named), STILL_NAMED * len(self.listed),
                                "write src/app/startup-order.txt again "
                                "(bench/startup_order.py)")


if __name__ == "__main__":
    unittest.main()
