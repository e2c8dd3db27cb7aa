"""Corpus: the CPython 3.11 standard library and test suite as Debian installs them.

Files are split into train / validation / test by a hash of their path before
any pair is made, so no code of a test pair is ever seen in training.
"""

from __future__ import annotations

import hashlib
import os
import subprocess
from dataclasses import dataclass

CORPUS_PACKAGES = ("libpython3.11-stdlib", "libpython3.11-testsuite")
CORPUS_ROOT = "/usr/lib/python3.11"
MAX_FILE_BYTES = 65536
SPLITS = ("train", "validation", "test")


@dataclass(frozen=True)
class CorpusFile:
    path: str  # relative to the corpus root, '/'-separated
    split: str
    text: str
    library: str = "stdlib"
    release: str = ""
    identity: str = ""  # the file's path inside its library, the same in every release

    @property
    def package(self) -> str:
        return os.path.dirname(self.path)


def package_file_list(packages=CORPUS_PACKAGES, root=CORPUS_ROOT) -> list[str]:
    """Python files that the Debian packages install under `root`, sorted."""
    out = subprocess.run(["dpkg-query", "-L", *packages], check=True,
                         capture_output=True, text=True).stdout
    prefix = root.rstrip("/") + "/"
    paths = {line[len(prefix):] for line in out.splitlines()
             if line.startswith(prefix) and line.endswith(".py")}
    return sorted(paths)


def split_of(relative_path: str) -> str:
    """80 / 10 / 10 by a stable digest of the path (not Python's salted hash)."""
    bucket = hashlib.sha256(relative_path.encode("utf-8")).digest()[0] % 10
    if bucket == 0:
        return "test"
    if bucket == 1:
        return "validation"
    return "train"


def read_corpus_file(root: str, relative_path: str) -> str | None:
    """The file's text when it is a regular UTF-8 file of at most 64 KiB."""
    full = os.path.join(root, relative_path)
    if not os.path.isfile(full) or os.path.getsize(full) > MAX_FILE_BYTES:
        return None
    with open(full, "rb") as handle:
        data = handle.read(MAX_FILE_BYTES + 1)
    if len(data) > MAX_FILE_BYTES:
        return None
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def collect_corpus(relative_paths: list[str], root: str = CORPUS_ROOT,
                   limit: int | None = None) -> list[CorpusFile]:
    """Readable files in path order; `limit` keeps every n-th file for quick runs."""
    files = []
    for rel in sorted(relative_paths):
        text = read_corpus_file(root, rel)
        if text is not None:
            files.append(CorpusFile(rel, split_of(rel), text))
    if limit is not None and len(files) > limit:
        by_split = {s: [f for f in files if f.split == s] for s in SPLITS}
        share = {"train": max(1, limit * 6 // 10), "validation": max(1, limit * 2 // 10)}
        share["test"] = max(1, limit - share["train"] - share["validation"])
        files = []
        for split in SPLITS:
            pool = by_split[split]
            step = max(1, len(pool) // share[split])
            files.extend(pool[::step][:share[split]])
        files.sort(key=lambda f: f.path)
    return files
