"""The outside corpus: the Python of the Debian packages that fetch_corpus.py
unpacks, one tree per release and package, split by library (every release of
a library lands in the same split), so validation and test code comes from
libraries that training never saw.
"""

from __future__ import annotations

import hashlib
import json
import os
import re

from .corpus import CorpusFile, read_corpus_file

VALIDATION_LIBRARIES = ("python3-html5lib", "python3-tqdm", "python3-paramiko", "python3-psutil")
TEST_LIBRARIES = ("python3-tornado", "python3-coverage", "python3-dulwich", "python3-openpyxl",
                  "python3-bs4", "python3-sqlparse")
# Paths kept per library (the same paths in every release, so evolutions stay together).
PATHS_PER_LIBRARY = 140
# Folders that hold another project's code, and single-file copies of one.
VENDORED_FOLDERS = {"vendor", "_vendor", "vendored", "_vendored", "extern", "_extern", "externals",
                    "thirdparty", "third_party", "_thirdparty"}
VENDORED_FILES = {"six.py"}
PYTHON_ROOTS = ("usr/lib/python3/dist-packages/", "usr/lib/python3/site-packages/")
STDLIB_COPY_SHARE = 0.5
_TEMPLATE_PATH = re.compile(r"(lex|lexer|token|table|setting|conf|const|_data|data/|locale|unicode|codec|"
                            r"charset|entit|mapping|default|names|tz|version)", re.IGNORECASE)


def split_of_library(package: str) -> str:
    if package in TEST_LIBRARIES:
        return "test"
    if package in VALIDATION_LIBRARIES:
        return "validation"
    return "train"


def is_vendored(relative_path: str) -> bool:
    parts = relative_path.split("/")
    return bool(VENDORED_FOLDERS.intersection(parts[:-1])) or parts[-1] in VENDORED_FILES


def is_template_like(relative_path: str) -> bool:
    """Files that are mostly data or one repeated pattern: lexers, tables, settings."""
    return bool(_TEMPLATE_PATH.search(relative_path))


def _long_lines(text: str) -> list[str]:
    return [s for s in (line.strip() for line in text.splitlines()) if len(s) >= 25]


def stdlib_lines(files: list[CorpusFile]) -> set[str]:
    return {line for f in files for line in _long_lines(f.text)}


def mostly_stdlib(text: str, known: set[str]) -> bool:
    lines = _long_lines(text)
    return bool(lines) and sum(line in known for line in lines) >= STDLIB_COPY_SHARE * len(lines)


def manifest_entries(manifest_path: str) -> list[dict]:
    with open(manifest_path, encoding="utf-8") as handle:
        return [e for e in json.load(handle)["packages"] if e["version"] is not None]


def _python_files(tree_root: str) -> list[tuple[str, str]]:
    """(import root, path below it) of the package's regular Python files;
    links (often into other packages) are left out."""
    found = []
    for prefix in PYTHON_ROOTS:
        base = os.path.join(tree_root, prefix)
        for directory, folders, names in os.walk(base):
            folders.sort()
            for name in sorted(names):
                full = os.path.join(directory, name)
                if name.endswith(".py") and not os.path.islink(full):
                    found.append((base, os.path.relpath(full, base).replace(os.sep, "/")))
    return sorted(found)


def collect_outside(root: str, manifest_path: str, stdlib_files: list[CorpusFile],
                    paths_per_library: int = PATHS_PER_LIBRARY) -> tuple[list[CorpusFile], dict]:
    """Readable, unvendored files of every release of every package, the same
    hash-chosen paths in every release; and the counts of what was dropped."""
    known = stdlib_lines(stdlib_files)
    entries = manifest_entries(manifest_path)
    by_package: dict[str, list[tuple[str, str]]] = {}
    dropped = {"vendored": 0, "stdlib_copy": 0, "over_64_kib_or_not_utf8": 0}
    texts: dict[tuple[str, str, str], str] = {}
    for entry in entries:
        release, package = entry["release"], entry["package"]
        tree = os.path.join(root, release, package)
        if not os.path.isdir(tree):
            raise RuntimeError(f"{tree} is missing: run tools/model/fetch_corpus.py first")
        for base, rel in _python_files(tree):
            if is_vendored(rel):
                dropped["vendored"] += 1
                continue
            text = read_corpus_file(base, rel)
            if text is None or not text.strip():
                dropped["over_64_kib_or_not_utf8"] += 1
                continue
            if mostly_stdlib(text, known):
                dropped["stdlib_copy"] += 1
                continue
            texts[(package, release, rel)] = text
            by_package.setdefault(package, []).append((release, rel))
    files = []
    for package in sorted(by_package):
        paths = sorted({rel for _, rel in by_package[package]},
                       key=lambda r: hashlib.sha256(f"{package}/{r}".encode("utf-8")).digest())
        chosen = set(paths[:paths_per_library])
        for release, rel in sorted(by_package[package]):
            if rel in chosen:
                files.append(CorpusFile(f"{package}/{release}/{rel}", split_of_library(package),
                                        texts[(package, release, rel)], library=package, release=release,
                                        identity=rel))
    return files, dropped
