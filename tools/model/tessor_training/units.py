"""Units: whole files, classes and functions, cut out with Python's ast."""

from __future__ import annotations

import ast
import textwrap
import warnings
from dataclasses import dataclass

from .corpus import CorpusFile


@dataclass(frozen=True)
class Unit:
    index: int
    path: str       # corpus file it comes from
    package: str    # directory of that file
    split: str
    kind: str       # "file", "class" or "function"
    name: str
    first_line: int
    last_line: int
    text: str
    library: str = "stdlib"
    release: str = ""
    identity: str = ""  # file path inside the library, with "::" and the qualified name for definitions

    def contains_or_within(self, other: "Unit") -> bool:
        """True when one unit's lines lie inside the other's (same file)."""
        if self.path != other.path:
            return False
        return not (self.last_line < other.first_line or other.last_line < self.first_line)


def parse_quietly(text: str) -> ast.Module | None:
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            return ast.parse(text)
        except (SyntaxError, ValueError, RecursionError, MemoryError):
            return None


def _segment(lines: list[str], node: ast.AST) -> str:
    """The node's lines, its first line blanked before the node and its last
    cut after it (ast offsets count UTF-8 bytes), dedented to stand alone."""
    first, last = node.lineno - 1, node.end_lineno - 1
    chosen = lines[first:last + 1]
    tail = chosen[-1].encode("utf-8")[:node.end_col_offset].decode("utf-8", "replace")
    chosen[-1] = tail
    head = chosen[0].encode("utf-8")
    chosen[0] = " " * len(head[:node.col_offset].decode("utf-8", "replace")) + \
        head[node.col_offset:].decode("utf-8", "replace") if len(chosen) > 1 else \
        " " * node.col_offset + tail.encode("utf-8")[node.col_offset:].decode("utf-8", "replace")
    return textwrap.dedent("".join(chosen))


def qualified_names(tree: ast.Module) -> dict[int, str]:
    """Dotted names of every definition, by the id of its node."""
    names: dict[int, str] = {}

    def visit(node: ast.AST, prefix: str) -> None:
        for child in ast.iter_child_nodes(node):
            if isinstance(child, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
                names[id(child)] = prefix + child.name
                visit(child, prefix + child.name + ".")
            else:
                visit(child, prefix)

    visit(tree, "")
    return names


def extract_units(file: CorpusFile, with_qualified_names: bool = False) -> list[tuple]:
    """(kind, name, first line, last line, text) of the file and its definitions,
    with the qualified name as a sixth field when asked (the file's gives "").

    Files that Python cannot parse give no units: the rewrites need a tree.
    """
    tree = parse_quietly(file.text)
    if tree is None:
        return []
    line_count = file.text.count("\n") + 1
    found = [("file", file.path, 1, line_count, file.text, "")]
    qualified = qualified_names(tree) if with_qualified_names else {}
    lines = ast._splitlines_no_ff(file.text)  # the line split that ast's offsets follow
    for node in ast.walk(tree):
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
            text = _segment(lines, node)
            kind = "class" if isinstance(node, ast.ClassDef) else "function"
            found.append((kind, node.name, node.lineno, node.end_lineno or node.lineno, text,
                          qualified.get(id(node), "")))
    # ast.walk is breadth-first; sort so the order depends only on the file.
    found.sort(key=lambda u: (u[2], -u[3], u[0], u[1]))
    return found if with_qualified_names else [u[:5] for u in found]
