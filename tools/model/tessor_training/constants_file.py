"""The application's expected artifact digest, rewritten when a model is exported."""

from __future__ import annotations

import re

_PATTERN = re.compile(r'(EXPECTED_ARTIFACT_SHA256\s*=\s*")([0-9A-Fa-f]*)(")')


def read_expected_digest(path: str) -> str | None:
    with open(path, encoding="utf-8") as handle:
        found = _PATTERN.search(handle.read())
    return found.group(2) if found else None


def write_expected_digest(path: str, digest_hex: str) -> None:
    if len(digest_hex) != 64 or any(c not in "0123456789abcdef" for c in digest_hex):
        raise ValueError("an artifact digest is 64 lower-case hexadecimal digits")
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    updated, count = _PATTERN.subn(lambda m: m.group(1) + digest_hex + m.group(3), text)
    if count != 1:
        raise ValueError(f"{path} must define EXPECTED_ARTIFACT_SHA256 exactly once")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(updated)
