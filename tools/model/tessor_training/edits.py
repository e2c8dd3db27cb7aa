"""Rewrites that plagiarism and refactoring really make, one function per kind.

Every edit takes a source text and a seeded `random.Random` and gives the
rewritten text, or None when the source offers it nothing to work on. Tree
edits go through ast and ast.unparse (which also reformats, as a refactoring
tool would); comment and blank-line edits work on lines so they survive.
"""

from __future__ import annotations

import ast
import copy
import random
from typing import Callable

from .restructure import RESTRUCTURE_EDITS
from .units import parse_quietly

# ---------------------------------------------------------------- helpers

_WORDS = ("value", "item", "data", "result", "node", "count", "buf", "entry",
          "obj", "tmp", "arg", "elem", "key", "val", "res", "acc", "cur", "res",
          "state", "info", "ctx", "part", "chunk", "token", "record", "target")

_COMMENTS = ("TODO: tidy this up", "handle the common case first", "see above",
             "keep this in sync with the caller", "XXX", "fast path",
             "this is the main loop", "helper", "edge case", "note: order matters",
             "compute the result", "validate input", "cleanup", "refactored")


_DEFINITION_NODES = (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)


def protect_definition(tree: ast.Module) -> None:
    """A unit that is one function or class keeps it: edits then work inside
    the definition, never beside it (where a removal could drop it whole)."""
    if len(tree.body) == 1 and isinstance(tree.body[0], _DEFINITION_NODES):
        tree.protected_body = tree.body


def _bodies(tree: ast.AST) -> list[list[ast.stmt]]:
    """Every statement list in the tree that edits may change, in a
    deterministic walk order."""
    found = []
    protected = getattr(tree, "protected_body", None)
    for node in ast.walk(tree):
        for field in ("body", "orelse", "finalbody"):
            value = getattr(node, field, None)
            if isinstance(value, list) and value and isinstance(value[0], ast.stmt) and value is not protected:
                found.append(value)
        if isinstance(node, (ast.Try, ast.TryStar)):
            for handler in node.handlers:
                found.append(handler.body)
        if isinstance(node, ast.Match):
            for case in node.cases:
                found.append(case.body)
    return found


def _unparse(tree: ast.AST) -> str | None:
    try:
        text = ast.unparse(ast.fix_missing_locations(tree))
    except (ValueError, TypeError, AttributeError, RecursionError):
        return None
    return text + "\n"


def _parses(text: str) -> bool:
    return parse_quietly(text) is not None


def _names_in(tree: ast.AST) -> set[str]:
    names = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Name):
            names.add(node.id)
        elif isinstance(node, ast.arg):
            names.add(node.arg)
        elif isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
            names.add(node.name)
    return names


def _fresh_name(rng: random.Random, taken: set[str]) -> str:
    while True:
        name = rng.choice(_WORDS) + rng.choice(("", "_", "")) + str(rng.randrange(1, 100))
        if name not in taken:
            taken.add(name)
            return name


def _statement_lines(text: str) -> list[int]:
    """1-based first lines of statements, safe to insert a line before."""
    tree = parse_quietly(text)
    if tree is None:
        return []
    lines = text.split("\n")
    starts = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.stmt):
            line = node.lineno
            first = lines[line - 1]
            # The statement must open its line, and the line before must not continue into it.
            if first[:node.col_offset].strip() == "" and not (line >= 2 and lines[line - 2].rstrip().endswith("\\")):
                starts.add(line)
    return sorted(starts)


def _indent_of(line: str) -> str:
    return line[:len(line) - len(line.lstrip(" \t"))]


def _pick(rng: random.Random, items: list, low: int, high: int) -> list:
    """A few distinct items (between low and high) in their original order."""
    if not items:
        return []
    k = min(len(items), rng.randint(low, high))
    chosen = sorted(rng.sample(range(len(items)), k))
    return [items[i] for i in chosen]


# ---------------------------------------------------------------- text edits

def add_comments(text: str, rng: random.Random) -> str | None:
    lines = text.split("\n")
    starts = _statement_lines(text)
    if not starts:
        return None
    for line in reversed(_pick(rng, starts, 1, 4)):
        comment = _indent_of(lines[line - 1]) + "# " + rng.choice(_COMMENTS)
        lines.insert(line - 1, comment)
    return "\n".join(lines)


def change_blank_lines(text: str, rng: random.Random) -> str | None:
    lines = text.split("\n")
    starts = _statement_lines(text)
    if not starts:
        return None
    removable = [s for s in starts if s >= 2 and lines[s - 2].strip() == ""]
    removed = set(_pick(rng, removable, 0, len(removable))) if rng.random() < 0.5 else set()
    inserted = set(_pick(rng, [s for s in starts if s not in removed], 1, 4))
    out = []
    for number, line in enumerate(lines, start=1):
        if number + 1 in removed and line.strip() == "":
            continue
        if number in inserted:
            out.extend([""] * rng.randint(1, 2))
        out.append(line)
    return "\n".join(out)


def reformat(text: str, rng: random.Random) -> str | None:
    tree = parse_quietly(text)
    if tree is None:
        return None
    out = _unparse(tree)
    if out is None:
        return None
    style = rng.choice(("keep", "two", "tab"))
    if style != "keep":
        unit = "  " if style == "two" else "\t"
        reindented = []
        for line in out.split("\n"):
            stripped = line.lstrip(" ")
            depth = (len(line) - len(stripped)) // 4
            reindented.append(unit * depth + " " * ((len(line) - len(stripped)) % 4) + stripped)
        out = "\n".join(reindented)
    return out


# ---------------------------------------------------------------- tree edits
# Each takes a parsed tree, changes it in place and says whether it did anything.

def rename_identifiers(tree: ast.Module, rng: random.Random) -> bool:
    defined: list[str] = []
    for node in ast.walk(tree):
        if isinstance(node, ast.Name) and isinstance(node.ctx, ast.Store):
            defined.append(node.id)
        elif isinstance(node, ast.arg) and node.arg not in ("self", "cls"):
            defined.append(node.arg)
        elif isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
            if not node.name.startswith("__"):
                defined.append(node.name)
    unique = sorted(set(defined))
    if not unique:
        return False
    taken = _names_in(tree)
    chosen = _pick(rng, unique, max(1, len(unique) // 2), len(unique))
    mapping = {old: _fresh_name(rng, taken) for old in chosen}
    for node in ast.walk(tree):
        if isinstance(node, ast.Name) and node.id in mapping:
            node.id = mapping[node.id]
        elif isinstance(node, ast.arg) and node.arg in mapping:
            node.arg = mapping[node.arg]
        elif isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)) and node.name in mapping:
            node.name = mapping[node.name]
        elif isinstance(node, (ast.Global, ast.Nonlocal)):
            node.names = [mapping.get(n, n) for n in node.names]
        elif isinstance(node, ast.keyword) and node.arg in mapping:
            node.arg = mapping[node.arg]
    return True


def change_literals(tree: ast.Module, rng: random.Random) -> bool:
    constants = [n for n in ast.walk(tree) if isinstance(n, ast.Constant)
                 and type(n.value) in (int, float, str, bytes)]
    if not constants:
        return False
    for node in _pick(rng, constants, 1, max(1, len(constants) // 2)):
        value = node.value
        if isinstance(value, int):
            node.value = value + rng.randint(1, 9)
        elif isinstance(value, float):
            node.value = round(value * rng.uniform(0.5, 2.0) + 0.5, 3)
        elif isinstance(value, str):
            node.value = rng.choice(_WORDS) + " " + rng.choice(_COMMENTS)
        else:
            node.value = rng.choice(_WORDS).encode("ascii")
    return True


def _dotted(node: ast.AST) -> str | None:
    if isinstance(node, ast.Name):
        return node.id
    if isinstance(node, ast.Attribute):
        base = _dotted(node.value)
        return None if base is None else base + "." + node.attr
    if isinstance(node, ast.Subscript):
        return _dotted(node.value)
    return None


def _reads_writes(statement: ast.stmt) -> tuple[set[str], set[str]]:
    """Names and attribute paths a statement reads and writes. A chain such as
    self.a.b counts once, as its full path, not as reads of self and self.a."""
    reads, writes = set(), set()
    inner = set()
    for node in ast.walk(statement):
        if isinstance(node, (ast.Attribute, ast.Subscript)):
            inner.add(id(node.value))
    for node in ast.walk(statement):
        if isinstance(node, (ast.Name, ast.Attribute, ast.Subscript)):
            if id(node) in inner:
                continue
            name = _dotted(node)
            if name is None:
                continue
            if isinstance(node.ctx, (ast.Store, ast.Del)):
                writes.add(name)
            else:
                reads.add(name)
        elif isinstance(node, ast.alias):
            writes.add((node.asname or node.name).split(".")[0])
    return reads, writes


def _overlap(a: set[str], b: set[str]) -> bool:
    for x in a:
        for y in b:
            if x == y or x.startswith(y + ".") or y.startswith(x + "."):
                return True
    return False


_SIMPLE = (ast.Assign, ast.AnnAssign, ast.AugAssign, ast.Import, ast.ImportFrom)
_DEFINITIONS = (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)


def _independent(first: ast.stmt, second: ast.stmt) -> bool:
    if isinstance(first, _DEFINITIONS) and isinstance(second, _DEFINITIONS):
        return first.name != second.name
    if not (isinstance(first, _SIMPLE) and isinstance(second, _SIMPLE)):
        return False
    r1, w1 = _reads_writes(first)
    r2, w2 = _reads_writes(second)
    return not (_overlap(w1, r2 | w2) or _overlap(w2, r1))


def reorder_statements(tree: ast.Module, rng: random.Random) -> bool:
    candidates = [(body, i) for body in _bodies(tree) for i in range(len(body) - 1)
                  if _independent(body[i], body[i + 1])]
    if not candidates:
        return False
    used: set[tuple[int, int]] = set()
    for body, i in _pick(rng, candidates, 1, 3):
        key = (id(body), i)
        if key in used or (id(body), i - 1) in used or (id(body), i + 1) in used:
            continue
        used.add(key)
        body[i], body[i + 1] = body[i + 1], body[i]
    return True


_INSERT_TEMPLATES = (
    "{v} = None", "{v} = []", "{v} = {{}}", "{v} = 0", "print({u})",
    "assert {u} is not None", "{v} = len({u})", "{v} = str({u})",
    "logging.debug('%s', {u})", "{v} = {u}", "if {u} is None:\n    return None",
)


def _known_name(tree: ast.AST, rng: random.Random) -> str:
    names = sorted(n.id for n in ast.walk(tree) if isinstance(n, ast.Name))
    return rng.choice(names) if names else "None"


def _template_statement(tree: ast.AST, rng: random.Random, taken: set[str]) -> ast.stmt:
    text = rng.choice(_INSERT_TEMPLATES).format(v=_fresh_name(rng, taken), u=_known_name(tree, rng))
    return ast.parse(text).body[0]


def insert_statements(tree: ast.Module, rng: random.Random) -> bool:
    bodies = _bodies(tree)
    if not bodies:
        return False
    taken = _names_in(tree)
    simple = [s for body in bodies for s in body if isinstance(s, (ast.Assign, ast.Expr, ast.AugAssign, ast.Return))]
    for _ in range(rng.randint(1, 3)):
        body = rng.choice(bodies)
        if simple and rng.random() < 0.3:
            statement = copy.deepcopy(rng.choice(simple))
        else:
            statement = _template_statement(tree, rng, taken)
        body.insert(rng.randint(0, len(body)), statement)
    return True


def _span(statement: ast.stmt) -> int:
    return (getattr(statement, "end_lineno", None) or 0) - (getattr(statement, "lineno", None) or 0) + 1


def remove_statements(tree: ast.Module, rng: random.Random) -> bool:
    """Deletes one or two statements, each at most a fifth of the unit's lines:
    a refactoring drops a line or a small block, not most of the code."""
    lines = max((getattr(n, "end_lineno", 0) or 0) for n in ast.walk(tree)) or 1
    limit = max(1, lines // 5)
    removed = 0
    for _ in range(rng.randint(1, 2)):
        sites = [(body, i) for body in _bodies(tree) if len(body) >= 2
                 for i, s in enumerate(body) if _span(s) <= limit]
        if not sites:
            break
        body, i = rng.choice(sites)
        del body[i]
        removed += 1
    return removed > 0


def toggle_augmented_assignments(tree: ast.Module, rng: random.Random) -> bool:
    sites = []
    for body in _bodies(tree):
        for i, s in enumerate(body):
            if isinstance(s, ast.AugAssign) and isinstance(s.target, (ast.Name, ast.Attribute)):
                sites.append((body, i))
            elif (isinstance(s, ast.Assign) and len(s.targets) == 1
                  and isinstance(s.targets[0], (ast.Name, ast.Attribute))
                  and isinstance(s.value, ast.BinOp)
                  and ast.dump(s.value.left) == ast.dump(_as_load(s.targets[0]))):
                sites.append((body, i))
    if not sites:
        return False
    for body, i in _pick(rng, sites, 1, len(sites)):
        s = body[i]
        if isinstance(s, ast.AugAssign):
            body[i] = ast.Assign(targets=[s.target],
                                 value=ast.BinOp(left=_as_load(s.target), op=s.op, right=s.value))
        else:
            body[i] = ast.AugAssign(target=s.targets[0], op=s.value.op, value=s.value.right)
        ast.copy_location(body[i], s)
    return True


def _as_load(target: ast.expr) -> ast.expr:
    clone = copy.deepcopy(target)
    for node in ast.walk(clone):
        if hasattr(node, "ctx"):
            node.ctx = ast.Load()
    return clone


_INVERSE = {ast.Eq: ast.NotEq, ast.NotEq: ast.Eq, ast.Lt: ast.GtE, ast.GtE: ast.Lt,
            ast.Gt: ast.LtE, ast.LtE: ast.Gt, ast.Is: ast.IsNot, ast.IsNot: ast.Is,
            ast.In: ast.NotIn, ast.NotIn: ast.In}


def _negate(test: ast.expr) -> ast.expr:
    if isinstance(test, ast.UnaryOp) and isinstance(test.op, ast.Not):
        return test.operand
    if isinstance(test, ast.Compare) and len(test.ops) == 1 and type(test.ops[0]) in _INVERSE:
        return ast.Compare(left=test.left, ops=[_INVERSE[type(test.ops[0])]()], comparators=test.comparators)
    return ast.UnaryOp(op=ast.Not(), operand=test)


def swap_if_else(tree: ast.Module, rng: random.Random) -> bool:
    sites = [n for n in ast.walk(tree)
             if (isinstance(n, ast.If) and n.orelse and not (len(n.orelse) == 1 and isinstance(n.orelse[0], ast.If)))
             or isinstance(n, ast.IfExp)]
    if not sites:
        return False
    for node in _pick(rng, sites, 1, len(sites)):
        node.test = _negate(node.test)
        node.body, node.orelse = node.orelse, node.body
    return True


def _has_continue(body: list[ast.stmt]) -> bool:
    stack = list(body)
    while stack:
        node = stack.pop()
        if isinstance(node, ast.Continue):
            return True
        if isinstance(node, (ast.For, ast.AsyncFor, ast.While, ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef, ast.Lambda)):
            continue
        stack.extend(ast.iter_child_nodes(node))
    return False


def _for_to_while(loop: ast.For, taken: set[str], rng: random.Random) -> list[ast.stmt] | None:
    if loop.orelse or not isinstance(loop.target, ast.Name) or _has_continue(loop.body):
        return None
    var = loop.target.id
    it = loop.iter
    if (isinstance(it, ast.Call) and isinstance(it.func, ast.Name) and it.func.id == "range"
            and not it.keywords and 1 <= len(it.args) <= 2):
        start = it.args[0] if len(it.args) == 2 else ast.Constant(0)
        stop = it.args[-1]
        head = [ast.Assign(targets=[ast.Name(var, ast.Store())], value=start, lineno=0)]
        test = ast.Compare(left=ast.Name(var, ast.Load()), ops=[ast.Lt()], comparators=[stop])
        step = [ast.AugAssign(target=ast.Name(var, ast.Store()), op=ast.Add(), value=ast.Constant(1))]
        return head + [ast.While(test=test, body=loop.body + step, orelse=[])]
    # Any other iterable: walk it by index, as hand-written rewrites do.
    index, seq = _fresh_name(rng, taken), _fresh_name(rng, taken)
    head = [ast.Assign(targets=[ast.Name(seq, ast.Store())],
                       value=ast.Call(func=ast.Name("list", ast.Load()), args=[it], keywords=[]), lineno=0),
            ast.Assign(targets=[ast.Name(index, ast.Store())], value=ast.Constant(0), lineno=0)]
    test = ast.Compare(left=ast.Name(index, ast.Load()), ops=[ast.Lt()],
                       comparators=[ast.Call(func=ast.Name("len", ast.Load()), args=[ast.Name(seq, ast.Load())], keywords=[])])
    fetch = ast.Assign(targets=[ast.Name(var, ast.Store())],
                       value=ast.Subscript(value=ast.Name(seq, ast.Load()), slice=ast.Name(index, ast.Load()), ctx=ast.Load()),
                       lineno=0)
    step = ast.AugAssign(target=ast.Name(index, ast.Store()), op=ast.Add(), value=ast.Constant(1))
    return head + [ast.While(test=test, body=[fetch] + loop.body + [step], orelse=[])]


def _comprehension_to_loop(statement: ast.Assign) -> list[ast.stmt] | None:
    if not (len(statement.targets) == 1 and isinstance(statement.targets[0], ast.Name)
            and isinstance(statement.value, ast.ListComp) and len(statement.value.generators) == 1):
        return None
    target = statement.targets[0].id
    generator = statement.value.generators[0]
    if generator.is_async:
        return None
    append = ast.Expr(ast.Call(func=ast.Attribute(ast.Name(target, ast.Load()), "append", ast.Load()),
                               args=[statement.value.elt], keywords=[]))
    inner: list[ast.stmt] = [append]
    for condition in reversed(generator.ifs):
        inner = [ast.If(test=condition, body=inner, orelse=[])]
    return [ast.Assign(targets=[ast.Name(target, ast.Store())], value=ast.List([], ast.Load()), lineno=0),
            ast.For(target=generator.target, iter=generator.iter, body=inner, orelse=[], lineno=0)]


def change_loop_forms(tree: ast.Module, rng: random.Random) -> bool:
    taken = _names_in(tree)
    sites = []
    for body in _bodies(tree):
        for i, s in enumerate(body):
            if isinstance(s, ast.For) and not s.orelse and isinstance(s.target, ast.Name) and not _has_continue(s.body):
                sites.append((body, i))
            elif isinstance(s, ast.Assign) and _comprehension_to_loop(s) is not None:
                sites.append((body, i))
    if not sites:
        return False
    # Replace from the back so earlier indices in the same body stay valid.
    chosen = _pick(rng, sites, 1, 2)
    for body, i in sorted(chosen, key=lambda site: -site[1]):
        s = body[i]
        replacement = _for_to_while(s, taken, rng) if isinstance(s, ast.For) else _comprehension_to_loop(s)
        if replacement:
            body[i:i + 1] = replacement
    return True


def add_dead_code(tree: ast.Module, rng: random.Random) -> bool:
    bodies = _bodies(tree)
    if not bodies:
        return False
    taken = _names_in(tree)
    for _ in range(rng.randint(1, 2)):
        body = rng.choice(bodies)
        filler = _template_statement(tree, rng, taken)
        style = rng.random()
        returns = [i for i, s in enumerate(body) if isinstance(s, (ast.Return, ast.Raise))]
        if returns and style < 0.4:
            body.insert(returns[0] + 1, filler)  # unreachable after return
        elif style < 0.7:
            body.insert(rng.randint(0, len(body)), ast.If(test=ast.Constant(False), body=[filler], orelse=[]))
        else:
            unused = ast.Assign(targets=[ast.Name(_fresh_name(rng, taken), ast.Store())],
                                value=ast.Constant(rng.randint(0, 99)), lineno=0)
            body.insert(rng.randint(0, len(body)), unused)
    return True


TREE_EDITS: dict[str, Callable[[ast.Module, random.Random], bool]] = {
    "rename": rename_identifiers,
    "literals": change_literals,
    "reorder": reorder_statements,
    "insert": insert_statements,
    "remove": remove_statements,
    "augmented_assignment": toggle_augmented_assignments,
    "if_else_swap": swap_if_else,
    "loop_form": change_loop_forms,
    "dead_code": add_dead_code,
}

TEXT_EDITS: dict[str, Callable[[str, random.Random], str | None]] = {
    "comments": add_comments,
    "blank_lines": change_blank_lines,
}

FORMAT_EDIT = "formatting"
EDIT_KINDS = tuple(TREE_EDITS) + (FORMAT_EDIT,) + tuple(TEXT_EDITS)
# Structural rewrites only stacked edits use (the single-edit kinds above stay as they were).
ALL_TREE_EDITS = {**TREE_EDITS, **RESTRUCTURE_EDITS}
STACKED_EDIT_KINDS = tuple(ALL_TREE_EDITS) + (FORMAT_EDIT,) + tuple(TEXT_EDITS)


def apply_edits(text: str, kinds: list[str], rng: random.Random) -> tuple[str, list[str]] | None:
    """Applies the edits in a fixed order (tree, formatting, text); gives the text and
    the edits that took effect, or None when the first (primary) kind could not apply."""
    applied: list[str] = []
    tree_kinds = [k for k in kinds if k in ALL_TREE_EDITS]
    out = text
    if tree_kinds:
        tree = parse_quietly(text)
        if tree is None:
            return None
        protect_definition(tree)
        for kind in tree_kinds:
            if ALL_TREE_EDITS[kind](tree, rng):
                applied.append(kind)
            elif kind == kinds[0]:
                return None
        rendered = _unparse(tree) if applied else None
        if applied and rendered is None:
            return None
        if rendered is not None:
            out = rendered
    if FORMAT_EDIT in kinds:
        formatted = reformat(out, rng)
        if formatted is None and kinds[0] == FORMAT_EDIT:
            return None
        if formatted is not None:
            out = formatted
            applied.append(FORMAT_EDIT)
    for kind in (k for k in kinds if k in TEXT_EDITS):
        edited = TEXT_EDITS[kind](out, rng)
        if edited is None or not _parses(edited):
            if kind == kinds[0]:
                return None
            continue
        out = edited
        applied.append(kind)
    if kinds[0] not in applied or out == text or not _parses(out):
        return None
    return out, applied


# ---------------------------------------------------------------- truncation and extension

def truncate(text: str, rng: random.Random) -> str | None:
    """Cuts the text after a statement, keeping 55 to 90 percent of its statements."""
    tree = parse_quietly(text)
    if tree is None:
        return None
    lines = text.split("\n")
    statements = [n for n in ast.walk(tree) if isinstance(n, ast.stmt) and n.end_lineno]
    if len(statements) < 3:
        return None
    target = rng.uniform(0.55, 0.9)
    ends = sorted({n.end_lineno for n in statements if n.end_lineno < len(lines)})
    best = None
    for end in ends:
        if not text.split("\n", end)[-1].strip():
            continue  # nothing after this line would be cut
        kept = sum(1 for n in statements if n.end_lineno <= end) / len(statements)
        if best is None or abs(kept - target) < best[0]:
            best = (abs(kept - target), end)
    if best is None:
        return None
    out = "\n".join(lines[:best[1]]) + "\n"
    return out if out.strip() != text.strip() else None


def extend(text: str, donor: str, rng: random.Random) -> str | None:
    """Appends another unit's code, a tenth to two fifths of the text's size."""
    if not donor.strip():
        return None
    ratio = len(donor) / max(1, len(text))
    if not 0.1 <= ratio <= 0.4:
        return None
    joiner = "\n\n" if rng.random() < 0.7 else "\n"
    return text.rstrip("\n") + joiner + donor.rstrip("\n") + "\n"
