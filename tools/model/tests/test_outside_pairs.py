import random
import unittest

from tessor_training import outside_corpus, outside_pairs
from tessor_training.corpus import CorpusFile
from tessor_training.pairs import UnitInfo
from tessor_training.units import Unit

FUNCTION = '''\
def {name}(items, limit):
    total = 0
    for item in items:
        if item > limit:
            total += item * {k}
    return total
'''


def make_pool():
    """Two libraries, two releases each; every file holds three functions."""
    infos = []
    for library in ("libone", "libtwo"):
        for release in ("old", "new"):
            for f in range(4):
                functions = [FUNCTION.format(name=f"f{f}_{u}", k=u + (release == "new")) for u in range(3)]
                text = "\n\n".join(functions) + "\n" + "x = 1\n" * f
                path = f"{library}/{release}/mod{f}.py"
                rows = [("file", path, 1, text.count("\n") + 1, text, f"mod{f}.py")]
                for u, fn in enumerate(functions):
                    rows.append(("function", f"f{f}_{u}", 7 * u + 1, 7 * u + 6, fn, f"mod{f}.py::f{f}_{u}"))
                for kind, name, first, last, unit_text, identity in rows:
                    unit = Unit(len(infos), path, f"{library}/{release}", "test", kind, name, first, last,
                                unit_text, library, release, identity)
                    tokens = 40 * unit_text.count("\n") + f
                    infos.append(UnitInfo(unit, tokens, f"{library}{release}{identity}"))
    return outside_pairs.OutsidePool(infos)


class OutsidePairsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pool = make_pool()

    def draw(self, maker, tries=200):
        rng = random.Random(7)
        made = [m for m in (maker(self.pool, rng) for _ in range(tries)) if m is not None]
        self.assertTrue(made)
        return made

    def test_evolutions_pair_one_unit_with_itself_in_another_release(self):
        for name in ("evolution_file", "evolution_function"):
            for label, kind, _, a, b, text in self.draw(outside_pairs.POSITIVE_MAKERS[name]):
                ua, ub = self.pool.infos[a].unit, self.pool.infos[b].unit
                self.assertEqual((label, text), (1, None))
                self.assertTrue(kind.startswith(name))
                self.assertEqual((ua.library, ua.identity), (ub.library, ub.identity))
                self.assertNotEqual(ua.release, ub.release)

    def test_containment_pairs_hold_the_other_side(self):
        for label, _, _, a, _, text in self.draw(outside_pairs.planted_function):
            self.assertEqual(label, 1)
            self.assertIn(self.pool.infos[a].unit.text.strip(), text)
        for label, _, _, a, _, text in self.draw(outside_pairs.excerpt_file):
            self.assertEqual(label, 1)
            self.assertIn(text.strip(), self.pool.infos[a].unit.text)
            self.assertLess(len(text), len(self.pool.infos[a].unit.text))

    def test_negatives_are_other_units_of_the_same_library(self):
        for name, maker in outside_pairs.NEGATIVE_MAKERS.items():
            if name == "negative_template":
                continue  # the fixture's paths are not template-like
            with self.subTest(kind=name):
                for label, kind, _, a, b, text in self.draw(maker):
                    self.assertEqual((label, kind), (0, name))
                    ua = self.pool.infos[a].unit
                    if text is None:
                        ub = self.pool.infos[b].unit
                        self.assertEqual(ua.library, ub.library)
                        self.assertNotEqual(ua.identity, ub.identity)
                    else:
                        self.assertNotEqual(text.strip(), ua.text.strip())


class OutsideCorpusRulesTest(unittest.TestCase):
    def test_vendored_and_template_paths(self):
        cases = [("pkg/_vendor/lib.py", True), ("pkg/extern/x/y.py", True), ("six.py", True),
                 ("pkg/thirdparty/z.py", True), ("pkg/vendoring.py", False), ("pkg/core.py", False)]
        for path, vendored in cases:
            self.assertEqual(outside_corpus.is_vendored(path), vendored, path)
        self.assertTrue(outside_corpus.is_template_like("pygments/lexers/python.py"))
        self.assertTrue(outside_corpus.is_template_like("pkg/settings.py"))
        self.assertFalse(outside_corpus.is_template_like("pkg/core.py"))

    def test_files_mostly_copied_from_the_standard_library_are_recognised(self):
        library_file = CorpusFile("m.py", "train", "def copied_function(argument):\n"
                                                   "    return argument + another_value\n")
        known = outside_corpus.stdlib_lines([library_file])
        copied = "def copied_function(argument):\n    return argument + another_value\n"
        own = "def copied_function(argument):\n    return something_else_entirely(argument)\n"
        self.assertTrue(outside_corpus.mostly_stdlib(copied, known))
        self.assertTrue(outside_corpus.mostly_stdlib(own, known))  # half its long lines are copies
        self.assertFalse(outside_corpus.mostly_stdlib("x = 1\n" + own.replace("copied", "mine"), known))



if __name__ == "__main__":
    unittest.main()
