"""Structural rewrites of a refactoring: helper extraction and inlining,
statement splits and merges. Same contract as the tree edits of edits.py:
each takes the parsed tree and a seeded random stream, changes the tree in
place and says whether it found anything to change.
"""

from __future__ import annotations

import ast
import builtins
import copy
import random

_FLOW = (ast.Return, ast.Yield, ast.YieldFrom, ast.Await, ast.Break, ast.Continue,
         ast.Global, ast.Nonlocal, ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef, ast.Lambda)
_SIMPLE = (ast.Assign, ast.AugAssign, ast.AnnAssign, ast.Expr, ast.If, ast.For, ast.With)

_BUILTINS = set(dir(builtins))
_HELPER_WORDS = ("compute", "prepare", "handle", "update", "collect", "build", "check", "apply", "step")
_TEMP_WORDS = ("tmp", "value", "part", "res", "item", "arg")


def _fresh(rng: random.Random, taken: set[str], words) -> str:
    while True:
        name = "_" * rng.randint(0, 1) + rng.choice(words) + "_" + str(rng.randrange(1, 100))
        if name not in taken:
            taken.add(name)
            return name


def _names(tree: ast.AST) -> set[str]:
    return {n.id for n in ast.walk(tree) if isinstance(n, ast.Name)} | \
        {n.name for n in ast.walk(tree) if isinstance(n, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef))} | \
        {n.arg for n in ast.walk(tree) if isinstance(n, ast.arg)}


def _functions(tree: ast.AST) -> list[ast.FunctionDef]:
    return [n for n in ast.walk(tree) if isinstance(n, (ast.FunctionDef, ast.AsyncFunctionDef))]


def _free_of_flow(statements: list[ast.stmt]) -> bool:
    return not any(isinstance(n, _FLOW) for s in statements for n in ast.walk(s))


def _comprehension_names(statement: ast.AST) -> set[str]:
    """Names bound by comprehensions and lambdas: local to them, never the run's."""
    bound = set()
    for n in ast.walk(statement):
        if isinstance(n, ast.comprehension):
            bound |= {t.id for t in ast.walk(n.target) if isinstance(t, ast.Name)}
        elif isinstance(n, ast.Lambda):
            bound |= {a.arg for a in ast.walk(n.args) if isinstance(a, ast.arg)}
    return bound


def _loads_stores(statements: list[ast.stmt]) -> tuple[list[str], list[str]]:
    """Names the statements read before they set them (in order), and names they set."""
    loads, stores = [], []
    for s in statements:
        local = _comprehension_names(s)
        own_stores = [n.id for n in ast.walk(s) if isinstance(n, ast.Name) and isinstance(n.ctx, ast.Store)]
        # A loop or with target is set before its body reads it.
        early = set(own_stores) if isinstance(s, (ast.For, ast.With)) else set()
        for n in ast.walk(s):
            if isinstance(n, ast.Name) and isinstance(n.ctx, ast.Load) and n.id not in local \
                    and n.id not in stores and n.id not in early and n.id not in loads:
                loads.append(n.id)
        for name in own_stores:
            if name not in local and name not in stores:
                stores.append(name)
    return loads, stores


def extract_helper(tree: ast.Module, rng: random.Random) -> bool:
    """Moves a run of two to four statements of a function into a nested helper,
    called in their place with the names they read and returning those they set."""
    taken = _names(tree)
    candidates = []
    for fn in _functions(tree):
        body = fn.body
        for start in range(len(body)):
            for length in (2, 3, 4):
                run = body[start:start + length]
                if len(run) == length and all(isinstance(s, _SIMPLE) for s in run) and _free_of_flow(run):
                    candidates.append((fn, start, length))
    if not candidates:
        return False
    fn, start, length = rng.choice(candidates)
    run = fn.body[start:start + length]
    loads, stores = _loads_stores(run)
    params = [n for n in loads if n not in _BUILTINS]
    helper_name = _fresh(rng, taken, _HELPER_WORDS)
    helper_body = copy.deepcopy(run)
    if stores:
        value = ast.Name(stores[0], ast.Load()) if len(stores) == 1 else \
            ast.Tuple([ast.Name(s, ast.Load()) for s in stores], ast.Load())
        helper_body.append(ast.Return(value))
    helper = ast.FunctionDef(name=helper_name, args=ast.arguments(
        posonlyargs=[], args=[ast.arg(p) for p in params], vararg=None, kwonlyargs=[], kw_defaults=[],
        kwarg=None, defaults=[]), body=helper_body, decorator_list=[], returns=None, type_params=[])
    call = ast.Call(ast.Name(helper_name, ast.Load()), [ast.Name(p, ast.Load()) for p in params], [])
    if not stores:
        replacement = ast.Expr(call)
    elif len(stores) == 1:
        replacement = ast.Assign([ast.Name(stores[0], ast.Store())], call)
    else:
        replacement = ast.Assign([ast.Tuple([ast.Name(s, ast.Store()) for s in stores], ast.Store())], call)
    fn.body[start:start + length] = [helper, replacement]
    return True


def _inlinable(fn: ast.FunctionDef) -> bool:
    a = fn.args
    if a.posonlyargs or a.vararg or a.kwonlyargs or a.kwarg or a.defaults or fn.decorator_list:
        return False
    if not 1 <= len(fn.body) <= 8 or not isinstance(fn.body[-1], (ast.Return, ast.Expr, ast.Assign)):
        return False
    return _free_of_flow(fn.body[:-1]) and not any(
        isinstance(n, _FLOW) for n in ast.walk(fn.body[-1]) if not isinstance(n, ast.Return))


def inline_helper(tree: ast.Module, rng: random.Random) -> bool:
    """Replaces a call statement of a small function defined in the same code by
    the function's body (its parameters assigned first)."""
    defined = {fn.name: fn for fn in _functions(tree) if _inlinable(fn)}
    sites = []
    for holder in ast.walk(tree):
        for field in ("body", "orelse"):
            body = getattr(holder, field, None)
            if not isinstance(body, list):
                continue
            for i, s in enumerate(body):
                value = s.value if isinstance(s, (ast.Expr, ast.Assign, ast.Return)) else None
                if (isinstance(value, ast.Call) and isinstance(value.func, ast.Name) and value.func.id in defined
                        and not value.keywords and len(value.args) == len(defined[value.func.id].args.args)
                        and not any(isinstance(x, ast.Starred) for x in value.args)
                        and defined[value.func.id] is not holder):
                    sites.append((body, i, s, defined[value.func.id]))
    if not sites:
        return False
    body, i, statement, fn = rng.choice(sites)
    inlined: list[ast.stmt] = [ast.Assign([ast.Name(p.arg, ast.Store())], arg)
                               for p, arg in zip(fn.args.args, statement.value.args)
                               if not (isinstance(arg, ast.Name) and arg.id == p.arg)]
    inlined += copy.deepcopy(fn.body[:-1])
    last = copy.deepcopy(fn.body[-1])
    if isinstance(last, ast.Return):
        if isinstance(statement, ast.Assign) and last.value is not None:
            inlined.append(ast.Assign(statement.targets, last.value))
        elif isinstance(statement, ast.Return):
            inlined.append(last)
        elif last.value is not None:
            inlined.append(ast.Expr(last.value))
    else:
        inlined.append(last)
        if isinstance(statement, ast.Return):
            inlined.append(ast.Return(None))
    if not inlined:
        inlined = [ast.Pass()]
    body[i:i + 1] = inlined
    return True


def _nested_call(expr: ast.expr) -> ast.Call | None:
    if isinstance(expr, ast.Call):
        for arg in expr.args:
            if isinstance(arg, (ast.Call, ast.BinOp, ast.Subscript, ast.Attribute)) and not isinstance(arg, ast.Starred):
                return expr
    return None


def split_statements(tree: ast.Module, rng: random.Random) -> bool:
    """`a, b = x, y` into two assignments; a nested argument or a returned
    expression into a temporary first."""
    taken = _names(tree)
    sites = []
    for holder in ast.walk(tree):
        for field in ("body", "orelse", "finalbody"):
            body = getattr(holder, field, None)
            if not isinstance(body, list) or not body or not isinstance(body[0], ast.stmt):
                continue
            for i, s in enumerate(body):
                if (isinstance(s, ast.Assign) and len(s.targets) == 1 and isinstance(s.targets[0], ast.Tuple)
                        and isinstance(s.value, ast.Tuple) and len(s.targets[0].elts) == len(s.value.elts)
                        and all(isinstance(t, ast.Name) for t in s.targets[0].elts)):
                    loads, _ = _loads_stores([ast.Expr(s.value)])
                    if not set(loads) & {t.id for t in s.targets[0].elts}:
                        sites.append(("tuple", body, i))
                elif isinstance(s, (ast.Expr, ast.Assign, ast.Return)) and s.value is not None:
                    if _nested_call(s.value) is not None:
                        sites.append(("argument", body, i))
                    elif isinstance(s, ast.Return) and isinstance(s.value, (ast.Call, ast.BinOp, ast.BoolOp)):
                        sites.append(("return", body, i))
    if not sites:
        return False
    kind, body, i = rng.choice(sites)
    s = body[i]
    if kind == "tuple":
        body[i:i + 1] = [ast.Assign([ast.Name(t.id, ast.Store())], v) for t, v in zip(s.targets[0].elts, s.value.elts)]
    elif kind == "argument":
        call = s.value
        position = next(k for k, arg in enumerate(call.args)
                        if isinstance(arg, (ast.Call, ast.BinOp, ast.Subscript, ast.Attribute)))
        name = _fresh(rng, taken, _TEMP_WORDS)
        first = ast.Assign([ast.Name(name, ast.Store())], call.args[position])
        call.args[position] = ast.Name(name, ast.Load())
        body[i:i + 1] = [first, s]
    else:
        name = _fresh(rng, taken, _TEMP_WORDS)
        body[i:i + 1] = [ast.Assign([ast.Name(name, ast.Store())], s.value), ast.Return(ast.Name(name, ast.Load()))]
    return True


def merge_statements(tree: ast.Module, rng: random.Random) -> bool:
    """Two independent assignments into one tuple assignment; a temporary that
    is returned at once into the return."""
    sites = []
    for holder in ast.walk(tree):
        for field in ("body", "orelse", "finalbody"):
            body = getattr(holder, field, None)
            if not isinstance(body, list) or not body or not isinstance(body[0], ast.stmt):
                continue
            for i in range(len(body) - 1):
                a, b = body[i], body[i + 1]
                if all(isinstance(s, ast.Assign) and len(s.targets) == 1 and isinstance(s.targets[0], ast.Name)
                       for s in (a, b)):
                    loads_b, _ = _loads_stores([ast.Expr(b.value)])
                    if a.targets[0].id not in loads_b and a.targets[0].id != b.targets[0].id:
                        sites.append(("tuple", body, i))
                elif (isinstance(a, ast.Assign) and len(a.targets) == 1 and isinstance(a.targets[0], ast.Name)
                      and isinstance(b, ast.Return) and isinstance(b.value, ast.Name)
                      and b.value.id == a.targets[0].id):
                    sites.append(("return", body, i))
    if not sites:
        return False
    kind, body, i = rng.choice(sites)
    a, b = body[i], body[i + 1]
    if kind == "tuple":
        merged = ast.Assign([ast.Tuple([a.targets[0], b.targets[0]], ast.Store())],
                            ast.Tuple([a.value, b.value], ast.Load()))
    else:
        merged = ast.Return(a.value)
    body[i:i + 2] = [merged]
    return True


RESTRUCTURE_EDITS = {
    "extract_helper": extract_helper,
    "inline_helper": inline_helper,
    "split_statements": split_statements,
    "merge_statements": merge_statements,
}
