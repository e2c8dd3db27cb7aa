import unittest

from tessor_training import pairs
from tessor_training.units import Unit

TEMPLATE = '''\
def {name}(a, b):
    total = a
    for i in range(b):
        total = total + i * {k}
    if total > {k}:
        return total
    else:
        return -total
'''


def make_pools():
    infos, index = [], 0
    for split in ("train", "test"):
        for f in range(6):
            path = f"pkg{f % 2}/mod{f}.py"
            for u in range(5):
                text = TEMPLATE.format(name=f"f{u}", k=u) + "\n    x = 1\n" * (u % 3)
                unit = Unit(index, path, path.split("/")[0], split, "function", f"f{u}", 10 * u + 1, 10 * u + 9, text)
                # Token counts spread so some units are not comparable.
                infos.append(pairs.UnitInfo(unit, 30 + 15 * u, f"{split}{f}{u}"))
                index += 1
    return {s: pairs.SplitPool([i for i in infos if i.unit.split == s]) for s in ("train", "test")}, infos


class PairGeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pools, cls.infos = make_pools()
        cls.generated = pairs.generate_pairs(cls.pools, {"train": 60, "test": 30}, seed=1)

    def test_the_same_seed_gives_the_same_pairs(self):
        again = pairs.generate_pairs(self.pools, {"train": 60, "test": 30}, seed=1)
        self.assertEqual(again, self.generated)
        other = pairs.generate_pairs(self.pools, {"train": 60, "test": 30}, seed=2)
        self.assertNotEqual(other, self.generated)

    def test_pairs_stay_inside_their_split(self):
        for pair in self.generated:
            for unit in (pair["a_unit"], pair["b_unit"]):
                if unit is not None:
                    self.assertEqual(self.infos[unit].unit.split, pair["split"])

    def test_negatives_are_comparable_different_units(self):
        negatives = [p for p in self.generated if p["label"] == 0]
        self.assertTrue(negatives)
        for pair in negatives:
            a, b = self.infos[pair["a_unit"]], self.infos[pair["b_unit"]]
            self.assertLessEqual(max(a.tokens, b.tokens), 2 * min(a.tokens, b.tokens))
            self.assertNotEqual(a.key_hash, b.key_hash)
            if pair["kind"] == "negative_same_module":
                self.assertEqual(a.unit.path, b.unit.path)
            elif pair["kind"] == "negative_same_package":
                self.assertEqual(a.unit.package, b.unit.package)
                self.assertNotEqual(a.unit.path, b.unit.path)

    def test_negatives_never_pair_a_unit_with_code_around_it(self):
        outer = Unit(0, "m.py", "", "train", "class", "C", 1, 20, "class C: ...")
        inner = Unit(1, "m.py", "", "train", "function", "f", 5, 8, "def f(): ...")
        self.assertFalse(pairs._comparable(pairs.UnitInfo(outer, 10, "x"), pairs.UnitInfo(inner, 10, "y")))

    def test_positives_are_rewrites_of_every_kind_that_applies(self):
        positives = [p for p in self.generated if p["label"] == 1]
        for pair in positives:
            self.assertNotEqual(pair["b_text"], self.infos[pair["a_unit"]].unit.text)
            self.assertIn(pair["kind"], pair["edits"])
        # The fixture has no independent neighbours to reorder and no unit small
        # enough to extend another; those pairs are dropped, not mislabelled.
        expected = set(pairs.POSITIVE_KINDS) - {"reorder", "extend"}
        self.assertEqual({p["kind"] for p in positives}, expected)


if __name__ == "__main__":
    unittest.main()
