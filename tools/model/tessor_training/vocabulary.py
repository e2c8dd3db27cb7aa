"""vocabulary.json: the most frequent token keys of the training files.

The document is written with one entry per line in the array form that the
format allows, and padded with trailing whitespace to the deployment's exact
file size.
"""

from __future__ import annotations

import hashlib
import struct

VOCABULARY_FILE_BYTES = 4107
MAX_ENTRIES = 126
FORMAT_ID = b"TESSOR-VOCAB-01\x00"
LEXICAL_SPEC_ID = "tessor-lexical-2026-11-29"
VOCABULARY_SIZE = 128


class VocabularyDoesNotFit(RuntimeError):
    pass


def choose_entries(counts: dict[bytes, int], limit: int = MAX_ENTRIES) -> list[tuple[int, bytes, int]]:
    """(id, key, frequency): highest frequency first, ties by ascending key bytes."""
    ordered = sorted(counts.items(), key=lambda item: (-item[1], item[0]))
    return [(i + 2, key, freq) for i, (key, freq) in enumerate(ordered[:limit]) if freq > 0]


def vocabulary_digest(entries: list[tuple[int, bytes, int]]) -> bytes:
    """SHA-256 over the canonical encoding that the engine digests."""
    h = hashlib.sha256()
    h.update(FORMAT_ID)
    h.update(struct.pack("<II", 1, len(LEXICAL_SPEC_ID)))
    h.update(LEXICAL_SPEC_ID.encode("ascii"))
    h.update(struct.pack("<IBBI", VOCABULARY_SIZE, 0, 1, len(entries)))
    for entry_id, key, freq in entries:
        h.update(struct.pack("<BQI", entry_id, freq, len(key)))
        h.update(key)
    return h.digest()


def render_document(entries: list[tuple[int, bytes, int]], size: int = VOCABULARY_FILE_BYTES) -> bytes:
    lines = ["{",
             '  "schema_version": 1,',
             f'  "lexical_spec": "{LEXICAL_SPEC_ID}",',
             f'  "vocabulary_size": {VOCABULARY_SIZE},',
             '  "pad_id": 0,',
             '  "unk_id": 1,',
             '  "entries": [']
    for n, (entry_id, key, freq) in enumerate(entries):
        comma = "," if n + 1 < len(entries) else ""
        lines.append(f'    [{entry_id}, "{key.hex()}", {freq}]{comma}')
    lines.append("  ],")
    lines.append(f'  "sha256": "{vocabulary_digest(entries).hex()}"')
    lines.append("}")
    body = ("\n".join(lines) + "\n").encode("ascii")
    if len(body) > size:
        raise VocabularyDoesNotFit(f"the vocabulary document needs {len(body)} bytes, "
                                   f"more than the deployment's {size}")
    # JSON allows whitespace after the document; the file size is fixed.
    return body + b" " * (size - len(body) - 1) + b"\n" if len(body) < size else body


def write_vocabulary(path: str, entries: list[tuple[int, bytes, int]]) -> None:
    with open(path, "wb") as handle:
        handle.write(render_document(entries))
