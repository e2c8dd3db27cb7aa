"""Simple baselines over the same token keys the model reads."""

from __future__ import annotations

import difflib
import math
from collections import Counter


def sequence_matcher_ratio(a: list[str], b: list[str]) -> float:
    # autojunk off: with it, keys seen in more than 1% of a long sequence are ignored.
    return difflib.SequenceMatcher(None, a, b, autojunk=False).ratio()


def bag_cosine(a: list[str], b: list[str]) -> float:
    ca, cb = Counter(a), Counter(b)
    dot = sum(count * cb[key] for key, count in ca.items())
    na = math.sqrt(sum(c * c for c in ca.values()))
    nb = math.sqrt(sum(c * c for c in cb.values()))
    return dot / (na * nb) if na and nb else 0.0
