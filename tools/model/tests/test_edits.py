import ast
import random
import unittest

from tessor_training import edits

FIXTURE = '''\
def summarise(values, limit=10):
    """Count and total the values under a limit."""
    total = 0
    count = 0
    kept = [v for v in values if v < limit]
    for index in range(len(kept)):
        if kept[index] > 0:
            total = total + kept[index]
        else:
            count += 1
    label = "sum"
    width = 4
    return label, total, count, width
'''


def statements(text):
    return [type(node).__name__ for node in ast.walk(ast.parse(text)) if isinstance(node, ast.stmt)]


class EditKindsTest(unittest.TestCase):
    def test_every_kind_gives_different_python_that_parses(self):
        for kind in edits.EDIT_KINDS:
            with self.subTest(kind=kind):
                result = edits.apply_edits(FIXTURE, [kind], random.Random(kind))
                self.assertIsNotNone(result)
                text, applied = result
                self.assertEqual(applied[0], kind)
                self.assertNotEqual(text, FIXTURE)
                ast.parse(text)

    def test_rename_is_consistent_and_leaves_attributes_alone(self):
        source = "def f(node):\n    node.value = node.value + 1\n    return node\n"
        tree = ast.parse(source)
        self.assertTrue(edits.rename_identifiers(tree, random.Random(3)))
        names = {n.id for n in ast.walk(tree) if isinstance(n, ast.Name)}
        args = {a.arg for a in ast.walk(tree) if isinstance(a, ast.arg)}
        self.assertEqual(len(names), 1)
        self.assertEqual(names, args)
        self.assertTrue(names != {"node"} or [n.name for n in tree.body] != ["f"])
        self.assertIn("value", {n.attr for n in ast.walk(tree) if isinstance(n, ast.Attribute)})

    def test_if_else_swap_negates_the_test(self):
        cases = [("if a < b:\n    x()\nelse:\n    y()\n", "if a >= b:\n    y()\nelse:\n    x()"),
                 ("if not ok:\n    x()\nelse:\n    y()\n", "if ok:\n    y()\nelse:\n    x()"),
                 ("if f(a):\n    x()\nelse:\n    y()\n", "if not f(a):\n    y()\nelse:\n    x()")]
        for source, expected in cases:
            with self.subTest(source=source):
                tree = ast.parse(source)
                self.assertTrue(edits.swap_if_else(tree, random.Random(0)))
                self.assertEqual(ast.unparse(tree), expected)

    def test_elif_chains_are_not_swapped(self):
        tree = ast.parse("if a:\n    x()\nelif b:\n    y()\n")
        self.assertFalse(edits.swap_if_else(tree, random.Random(0)))

    def test_augmented_assignment_toggles_both_ways(self):
        for source, expected in [("x = x + 1\n", "x += 1"), ("self.n -= k\n", "self.n = self.n - k")]:
            with self.subTest(source=source):
                tree = ast.parse(source)
                self.assertTrue(edits.toggle_augmented_assignments(tree, random.Random(0)))
                self.assertEqual(ast.unparse(tree), expected)
        self.assertFalse(edits.toggle_augmented_assignments(ast.parse("x = y + 1\n"), random.Random(0)))

    def test_reorder_swaps_only_independent_statements(self):
        dependent = ast.parse("a = 1\nb = a + 1\nc = b\n")
        self.assertFalse(edits.reorder_statements(dependent, random.Random(0)))
        independent = ast.parse("self.a = 1\nself.b = 2\n")
        self.assertTrue(edits.reorder_statements(independent, random.Random(0)))
        self.assertEqual(ast.unparse(independent), "self.b = 2\nself.a = 1")

    def test_loop_form_rewrites_range_loops_as_while(self):
        tree = ast.parse("for i in range(3, n):\n    use(i)\n")
        self.assertTrue(edits.change_loop_forms(tree, random.Random(0)))
        self.assertEqual(ast.unparse(tree), "i = 3\nwhile i < n:\n    use(i)\n    i += 1")

    def test_loops_with_continue_keep_their_form(self):
        tree = ast.parse("for i in range(n):\n    if i:\n        continue\n    use(i)\n")
        self.assertFalse(edits.change_loop_forms(tree, random.Random(0)))

    def test_comments_and_blank_lines_keep_the_code(self):
        for edit in (edits.add_comments, edits.change_blank_lines):
            with self.subTest(edit=edit.__name__):
                out = edit(FIXTURE, random.Random(1))
                self.assertEqual(ast.dump(ast.parse(out)), ast.dump(ast.parse(FIXTURE)))
                self.assertNotEqual(out, FIXTURE)

    def test_comments_never_land_inside_a_string(self):
        source = 'x = """\n    text\n"""\ny = 2\n'
        for seed in range(10):
            out = edits.add_comments(source, random.Random(seed))
            self.assertEqual(ast.literal_eval(ast.parse(out).body[0].value), "\n    text\n")

    def test_truncate_keeps_a_prefix_and_extend_appends(self):
        short = edits.truncate(FIXTURE, random.Random(2))
        self.assertTrue(FIXTURE.startswith(short.rstrip("\n")))
        self.assertLess(len(short), len(FIXTURE))
        donor = "def other(a, b):\n    if a:\n        return a + b\n    return a - b\n"
        longer = edits.extend(FIXTURE, donor, random.Random(2))
        self.assertTrue(longer.startswith(FIXTURE.rstrip("\n")) and longer.endswith(donor))
        self.assertIsNone(edits.extend(FIXTURE, FIXTURE, random.Random(2)))  # too large to be an extension

    def test_a_definition_unit_keeps_its_definition(self):
        # Dead code beside the def followed by a removal once dropped the def itself.
        for seed in range(40):
            result = edits.apply_edits(FIXTURE, ["dead_code", "insert", "remove"], random.Random(seed))
            body = ast.parse(result[0]).body
            self.assertEqual([type(n).__name__ for n in body], ["FunctionDef"], msg=f"seed {seed}")

    def test_removal_takes_small_statements_only(self):
        source = ("def run(items):\n    setup()\n    for item in items:\n" + "        step(item)\n" * 9 +
                  "    teardown()\n    return len(items)\n")
        for seed in range(40):
            tree = ast.parse(source)
            self.assertTrue(edits.remove_statements(tree, random.Random(seed)))
            self.assertIn("For", statements(ast.unparse(tree)), msg=f"seed {seed}")

    def test_truncation_counts_statements_not_docstring_lines(self):
        source = 'def f(a):\n    """' + "Long text.\n" * 20 + '    """\n' + "".join(
            f"    a = a + {i}\n" for i in range(8)) + "    return a\n"
        for seed in range(10):
            kept = ast.parse(edits.truncate(source, random.Random(seed)) + "    pass\n").body[0].body
            self.assertGreaterEqual(len(kept), 5, msg=f"seed {seed}")

    def test_same_seed_same_rewrite(self):
        kinds = ["rename", "insert", "comments"]
        first = edits.apply_edits(FIXTURE, kinds, random.Random("s"))
        second = edits.apply_edits(FIXTURE, kinds, random.Random("s"))
        self.assertEqual(first, second)


if __name__ == "__main__":
    unittest.main()
