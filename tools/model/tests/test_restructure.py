import ast
import random
import unittest

from tessor_training import edits, restructure

FIXTURE = '''\
def report(rows, width):
    header, rule = "name", "-" * width
    total = sum(len(r) for r in rows)
    text = format_row(header, width)
    out = [text, rule]
    for row in rows:
        out.append(format_row(row, width))
    return join_lines(out, total)


def format_row(row, width):
    padded = str(row).ljust(width)
    return padded.strip()
'''


def run(fixture):
    """What each function that the fixture's code calls returns, by running it."""
    namespace = {"join_lines": lambda out, total: ("\\n".join(out), total)}
    exec(compile(fixture, "<fixture>", "exec"), namespace)
    return namespace["report"](["a", "bb"], 5)


class RestructureTest(unittest.TestCase):
    def test_every_rewrite_changes_the_code_and_keeps_its_behaviour(self):
        expected = run(FIXTURE)
        for kind in restructure.RESTRUCTURE_EDITS:
            for seed in range(5):
                with self.subTest(kind=kind, seed=seed):
                    result = edits.apply_edits(FIXTURE, [kind], random.Random(seed))
                    self.assertIsNotNone(result)
                    text, applied = result
                    self.assertEqual(applied, [kind])
                    self.assertNotEqual(ast.dump(ast.parse(text)), ast.dump(ast.parse(FIXTURE)))
                    self.assertEqual(run(text), expected)

    def test_code_without_a_site_is_left_alone(self):
        source = "def f(a):\n    return a\n"
        for kind, rewrite in restructure.RESTRUCTURE_EDITS.items():
            with self.subTest(kind=kind):
                tree = ast.parse(source)
                self.assertFalse(rewrite(tree, random.Random(0)))
                self.assertEqual(ast.unparse(tree), ast.unparse(ast.parse(source)))


if __name__ == "__main__":
    unittest.main()
