"""Pair kinds drawn from the outside corpus, where real code offers what
generated edits do not: the same file or function in two releases, heavy
refactorings, containment (a function planted in a larger file, an excerpt of
a file) and look-alike negatives (same library and shape, same file,
template-like files, a different unit edited toward the other).

Each kind is a function (pool, rng) -> (label, kind, edits, a unit, b unit,
b text) or None when this draw found nothing; the generator retries.
"""

from __future__ import annotations

import ast
import bisect
import copy
import difflib
import random

from . import edits
from .outside_corpus import is_template_like
from .units import parse_quietly

MAX_SOURCE_BYTES = 65536
SHAPE_TOLERANCE = 0.1           # token counts within 10 % for the same-shape negatives
CLOSE_TOLERANCE = 0.25
MIN_EVOLUTION_RATIO = 0.3       # below this a "new version" is another file
LOW_RATIO = 0.7
STRUCTURAL_EDITS = ("loop_form", "extract_helper", "inline_helper", "split_statements", "merge_statements")


class OutsidePool:
    def __init__(self, infos):
        self.infos = infos
        self.groups: dict[tuple[str, str], list[int]] = {}
        self.by_kind: dict[str, list[int]] = {"file": [], "function": []}
        self.by_library_kind: dict[tuple[str, str], list[int]] = {}
        self.by_path: dict[str, list[int]] = {}
        self.templates: list[int] = []
        for i, info in enumerate(infos):
            u = info.unit
            kind = "file" if u.kind == "file" else "function"
            if u.kind != "class":
                self.by_kind[kind].append(i)
                self.by_library_kind.setdefault((u.library, kind), []).append(i)
            if u.kind in ("file", "function"):
                self.groups.setdefault((u.library, u.identity), []).append(i)
            self.by_path.setdefault(u.path, []).append(i)
            if u.kind == "file" and is_template_like(u.identity):
                self.templates.append(i)
        self.evolutions = {"file": [], "function": []}
        for key in sorted(self.groups):
            members = self.groups[key]
            if len({infos[m].unit.release for m in members}) >= 2:
                self.evolutions["file" if infos[members[0]].unit.kind == "file" else "function"].append(key)
        self._sorted = {}
        for key, members in list(self.by_library_kind.items()) + [(("*", "template"), self.templates)]:
            order = sorted(members, key=lambda i: (infos[i].tokens, i))
            self._sorted[key] = ([infos[i].tokens for i in order], order)

    def near(self, key, tokens: int, tolerance: float) -> list[int]:
        values, order = self._sorted.get(key, ([], []))
        lo = bisect.bisect_left(values, tokens * (1 - tolerance))
        hi = bisect.bisect_right(values, tokens * (1 + tolerance))
        return order[lo:hi]


def _different(pool: OutsidePool, a: int, b: int) -> bool:
    ua, ub = pool.infos[a].unit, pool.infos[b].unit
    return (a != b and ua.identity != ub.identity and pool.infos[a].key_hash != pool.infos[b].key_hash
            and not ua.contains_or_within(ub))


def line_ratio(a: str, b: str) -> float:
    return difflib.SequenceMatcher(None, a.splitlines(), b.splitlines()).ratio()


def _evolution(level: str):
    def make(pool: OutsidePool, rng: random.Random):
        if not pool.evolutions[level]:
            return None
        members = pool.groups[rng.choice(pool.evolutions[level])]
        a, b = rng.sample(members, 2)
        if pool.infos[a].unit.release == pool.infos[b].unit.release:
            return None
        ratio = line_ratio(pool.infos[a].unit.text, pool.infos[b].unit.text)
        if ratio < MIN_EVOLUTION_RATIO:
            return None
        kind = f"evolution_{level}" + ("_low_ratio" if ratio < LOW_RATIO else "")
        return 1, kind, [], a, b, None
    return make


def _stacked(level: str):
    def make(pool: OutsidePool, rng: random.Random):
        anchor = rng.choice(pool.by_kind[level])
        primary = rng.choice(STRUCTURAL_EDITS)
        others = [k for k in edits.STACKED_EDIT_KINDS if k != primary]
        chosen = [primary] + rng.sample(others, rng.randint(3, 6))
        result = edits.apply_edits(pool.infos[anchor].unit.text, chosen, rng)
        if result is None or len(result[1]) < 4:
            return None
        return 1, f"stacked_edits_{level}", result[1], anchor, None, result[0]
    return make


def _top_level_spans(text: str) -> list[tuple[int, int]] | None:
    """0-based first and last lines of each top-level statement (decorators included)."""
    tree = parse_quietly(text)
    if tree is None or not tree.body:
        return None
    spans = []
    for node in tree.body:
        first = min([node.lineno] + [d.lineno for d in getattr(node, "decorator_list", [])])
        spans.append((first - 1, node.end_lineno - 1))
    return spans


def planted_function(pool: OutsidePool, rng: random.Random):
    """A function against an unrelated, larger file (another library) with the
    function inserted between two of its top-level statements."""
    fn = rng.choice(pool.by_kind["function"])
    tokens = pool.infos[fn].tokens
    if tokens < 20:
        return None
    hosts = [h for h in pool.by_kind["file"]
             if 1.5 * tokens <= pool.infos[h].tokens <= 4 * tokens
             and pool.infos[h].unit.library != pool.infos[fn].unit.library]
    if not hosts:
        return None
    host = pool.infos[rng.choice(hosts)].unit.text
    spans = _top_level_spans(host)
    if not spans:
        return None
    lines = host.split("\n")
    cut = rng.choice([0] + [end + 1 for _, end in spans])
    planted = "\n".join(lines[:cut]).rstrip("\n")
    planted = (planted + "\n\n\n" if planted else "") + pool.infos[fn].unit.text.strip("\n") + "\n\n\n" + \
        "\n".join(lines[cut:]).lstrip("\n")
    if len(planted.encode("utf-8")) > MAX_SOURCE_BYTES or parse_quietly(planted) is None:
        return None
    return 1, "planted_function", [], fn, None, planted


def excerpt_file(pool: OutsidePool, rng: random.Random):
    """A file against a run of its top-level statements holding 30 to 70 % of its lines."""
    anchor = rng.choice(pool.by_kind["file"])
    text = pool.infos[anchor].unit.text
    spans = _top_level_spans(text)
    if not spans or len(spans) < 4:
        return None
    lines = text.split("\n")
    share = rng.uniform(0.3, 0.7)
    start = rng.randrange(len(spans))
    end = start
    while end + 1 < len(spans) and (spans[end][1] - spans[start][0] + 1) < share * len(lines):
        end += 1
    covered = (spans[end][1] - spans[start][0] + 1) / len(lines)
    if not 0.25 <= covered <= 0.75:
        return None
    excerpt = "\n".join(lines[spans[start][0]:spans[end][1] + 1]) + "\n"
    if parse_quietly(excerpt) is None:
        return None
    return 1, "excerpt_file", [], anchor, None, excerpt


def _shape(level: str):
    def make(pool: OutsidePool, rng: random.Random):
        a = rng.choice(pool.by_kind[level])
        info = pool.infos[a]
        if info.tokens < 10:
            return None
        candidates = [c for c in pool.near((info.unit.library, level), info.tokens, SHAPE_TOLERANCE)
                      if _different(pool, a, c)]
        if not candidates:
            return None
        return 0, f"negative_shape_{level}", [], a, rng.choice(candidates), None
    return make


def negative_same_file(pool: OutsidePool, rng: random.Random):
    a = rng.choice(pool.by_kind["function"])
    info = pool.infos[a]
    candidates = [c for c in pool.by_path[info.unit.path]
                  if pool.infos[c].unit.kind != "file" and _different(pool, a, c)
                  and abs(pool.infos[c].tokens - info.tokens) <= CLOSE_TOLERANCE * info.tokens]
    if not candidates:
        return None
    return 0, "negative_same_file", [], a, rng.choice(candidates), None


def negative_template(pool: OutsidePool, rng: random.Random):
    if not pool.templates:
        return None
    a = rng.choice(pool.templates)
    candidates = [c for c in pool.near(("*", "template"), pool.infos[a].tokens, CLOSE_TOLERANCE)
                  if _different(pool, a, c)]
    if not candidates:
        return None
    return 0, "negative_template", [], a, rng.choice(candidates), None


def _statements(tree: ast.AST) -> list[ast.stmt]:
    return [n for n in ast.walk(tree) if isinstance(n, ast.stmt)
            and not isinstance(n, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef))]


def _edited_toward(level: str):
    def make(pool: OutsidePool, rng: random.Random):
        """Another unit of the same library and size with one or two of its
        statements replaced by statements of the anchor: still another unit."""
        a = rng.choice(pool.by_kind[level])
        info = pool.infos[a]
        candidates = [c for c in pool.near((info.unit.library, level), info.tokens, CLOSE_TOLERANCE)
                      if _different(pool, a, c)]
        if not candidates:
            return None
        b = rng.choice(candidates)
        tree_a, tree_b = parse_quietly(info.unit.text), parse_quietly(pool.infos[b].unit.text)
        if tree_a is None or tree_b is None:
            return None
        edits.protect_definition(tree_b)
        donors = [s for s in _statements(tree_a) if s.end_lineno - s.lineno <= 3]
        bodies = edits._bodies(tree_b)
        lines_b = pool.infos[b].unit.text.count("\n") + 1
        if not donors or not bodies:
            return None
        changed = 0
        for _ in range(rng.randint(1, 2)):
            body = rng.choice(bodies)
            i = rng.randrange(len(body))
            if edits._span(body[i]) > max(1, lines_b // 5):
                continue
            body[i] = copy.deepcopy(rng.choice(donors))
            changed += 1
        if not changed:
            return None
        out = edits._unparse(tree_b)
        if out is None or parse_quietly(out) is None:
            return None
        return 0, f"negative_edited_toward_{level}", ["replace_statements"], a, None, out
    return make


POSITIVE_MAKERS = {
    "evolution_file": _evolution("file"), "evolution_function": _evolution("function"),
    "stacked_edits_file": _stacked("file"), "stacked_edits_function": _stacked("function"),
    "planted_function": planted_function, "excerpt_file": excerpt_file,
}
NEGATIVE_MAKERS = {
    "negative_shape_file": _shape("file"), "negative_shape_function": _shape("function"),
    "negative_same_file": negative_same_file, "negative_template": negative_template,
    "negative_edited_toward_file": _edited_toward("file"),
    "negative_edited_toward_function": _edited_toward("function"),
}
