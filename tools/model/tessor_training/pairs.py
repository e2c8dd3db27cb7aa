"""The deterministic pair generator.

Similar (label 1): a unit against a rewritten copy of itself (one primary edit
kind, sometimes with a few more edits on top), or against a truncated or an
extended version. Not similar (label 0): two different units of comparable
token length (within a factor of two); half of them from the same module or
package (hard negatives). Every pair draws from its own random stream seeded
by (seed, split, index), so the set does not depend on worker scheduling.
"""

from __future__ import annotations

import bisect
import multiprocessing
import random
from dataclasses import dataclass

from . import edits, outside_pairs
from .units import Unit

MAX_SOURCE_BYTES = 65536
POSITIVE_KINDS = edits.EDIT_KINDS + ("truncate", "extend")
NEGATIVE_KINDS = ("negative_same_module", "negative_same_package", "negative_random", "negative_random")
MAX_TRIES = 60


@dataclass(frozen=True)
class UnitInfo:
    unit: Unit
    tokens: int
    key_hash: str


@dataclass
class Pair:
    split: str
    index: int
    label: int
    kind: str
    edits: list[str]
    a_unit: int
    b_unit: int | None      # set for negatives
    b_text: str | None      # set for positives
    source: str = "stdlib"  # "stdlib", or "outside" (today's kinds on the outside corpus), or "outside_new"

    def to_json(self) -> dict:
        return {"split": self.split, "index": self.index, "label": self.label, "kind": self.kind,
                "edits": self.edits, "a_unit": self.a_unit, "b_unit": self.b_unit, "b_text": self.b_text,
                "source": self.source}


class SplitPool:
    """The units of one split with the look-ups the generator needs."""

    def __init__(self, infos: list[UnitInfo]):
        self.infos = infos
        by_tokens = sorted(range(len(infos)), key=lambda i: (infos[i].tokens, i))
        self.sorted_tokens = [infos[i].tokens for i in by_tokens]
        self.by_tokens = by_tokens
        by_bytes = sorted(range(len(infos)), key=lambda i: (len(infos[i].unit.text), i))
        self.sorted_bytes = [len(infos[i].unit.text) for i in by_bytes]
        self.by_bytes = by_bytes
        self.by_path: dict[str, list[int]] = {}
        self.by_package: dict[str, list[int]] = {}
        for i, info in enumerate(infos):
            self.by_path.setdefault(info.unit.path, []).append(i)
            self.by_package.setdefault(info.unit.package, []).append(i)

    def in_token_range(self, low: float, high: float) -> list[int]:
        lo = bisect.bisect_left(self.sorted_tokens, low)
        hi = bisect.bisect_right(self.sorted_tokens, high)
        return self.by_tokens[lo:hi]

    def in_byte_range(self, low: float, high: float) -> list[int]:
        lo = bisect.bisect_left(self.sorted_bytes, low)
        hi = bisect.bisect_right(self.sorted_bytes, high)
        return self.by_bytes[lo:hi]


def _comparable(a: UnitInfo, b: UnitInfo) -> bool:
    small, large = sorted((a.tokens, b.tokens))
    return (large <= 2 * small and a.key_hash != b.key_hash
            and not a.unit.contains_or_within(b.unit))


def _positive(pool: SplitPool, split: str, index: int, kind: str, rng: random.Random) -> Pair | None:
    for _ in range(MAX_TRIES):
        anchor = rng.randrange(len(pool.infos))
        text = pool.infos[anchor].unit.text
        if kind == "truncate":
            applied = [kind]
            out = edits.truncate(text, rng)
        elif kind == "extend":
            donors = [d for d in pool.in_byte_range(0.1 * len(text), 0.4 * len(text))
                      if pool.infos[d].unit.path != pool.infos[anchor].unit.path]
            if not donors:
                continue
            applied = [kind]
            out = edits.extend(text, pool.infos[rng.choice(donors)].unit.text, rng)
        else:
            extra_count = rng.choices((0, 1, 2, 3), weights=(4, 3, 2, 1))[0]
            others = [k for k in edits.EDIT_KINDS if k != kind]
            result = edits.apply_edits(text, [kind] + rng.sample(others, extra_count), rng)
            if result is None:
                continue
            out, applied = result
        if out is None or out == text or len(out.encode("utf-8")) > MAX_SOURCE_BYTES:
            continue
        return Pair(split, index, 1, kind, applied, pool.infos[anchor].unit.index, None, out)
    return None


def _negative(pool: SplitPool, split: str, index: int, kind: str, rng: random.Random) -> Pair | None:
    for _ in range(MAX_TRIES):
        anchor = rng.randrange(len(pool.infos))
        a = pool.infos[anchor]
        if kind == "negative_same_module":
            candidates = pool.by_path[a.unit.path]
        elif kind == "negative_same_package":
            candidates = [c for c in pool.by_package[a.unit.package] if pool.infos[c].unit.path != a.unit.path]
        else:
            candidates = pool.in_token_range(a.tokens / 2, a.tokens * 2)
        candidates = [c for c in candidates if c != anchor and _comparable(a, pool.infos[c])]
        if not candidates:
            continue
        other = rng.choice(candidates)
        return Pair(split, index, 0, kind, [], a.unit.index, pool.infos[other].unit.index, None)
    return None


_WORK: dict = {}


def _make_pair(job: tuple) -> dict | None:
    split, source, local, index = job
    seed = _WORK["seed"]
    if source == "outside_new":
        return _make_outside_new(split, local, index)
    pool = _WORK["pools"][split] if source == "stdlib" else _WORK["outside"][split][0]
    # The standard library's streams keep their original seeds, so its pairs stay as they were.
    rng = random.Random(f"{seed}:{split}:{local}" if source == "stdlib" else f"{seed}:{split}:{source}:{local}")
    if local % 2 == 0:
        kind = POSITIVE_KINDS[(local // 2) % len(POSITIVE_KINDS)]
        pair = _positive(pool, split, index, kind, rng)
    else:
        # Half the negatives are hard: from the same module or the same package.
        kind = NEGATIVE_KINDS[(local // 2) % len(NEGATIVE_KINDS)]
        pair = _negative(pool, split, index, kind, rng)
    if pair is None:
        return None
    pair.source = source
    return pair.to_json()


def _make_outside_new(split: str, local: int, index: int) -> dict | None:
    pool = _WORK["outside"][split][1]
    rng = random.Random(f"{_WORK['seed']}:{split}:outside_new:{local}")
    makers = outside_pairs.POSITIVE_MAKERS if local % 2 == 0 else outside_pairs.NEGATIVE_MAKERS
    names = sorted(makers)
    name = names[(local // 2) % len(names)]
    for _ in range(MAX_TRIES):
        made = makers[name](pool, rng)
        if made is None:
            continue
        label, kind, applied, a, b, b_text = made
        if b_text is not None and (b_text == pool.infos[a].unit.text
                                   or len(b_text.encode("utf-8")) > MAX_SOURCE_BYTES):
            continue
        return Pair(split, index, label, kind, applied, pool.infos[a].unit.index,
                    None if b is None else pool.infos[b].unit.index, b_text, "outside_new").to_json()
    return None


def generate_pairs(pools: dict[str, SplitPool], counts: dict[str, int], seed: int,
                   workers: int = 1, outside: dict | None = None,
                   outside_counts: dict[str, tuple[int, int]] | None = None) -> list[dict]:
    """Pairs of every split in (split, index) order; even local indices are similar.

    `outside` maps a split to its (SplitPool, OutsidePool) of outside units;
    `outside_counts` to how many pairs of today's kinds and of the new kinds
    to draw from them. Their indices follow the standard library's."""
    jobs = []
    for split in pools:
        jobs += [(split, "stdlib", i, i) for i in range(counts[split])]
        if outside and split in outside:
            classic, new = outside_counts[split]
            jobs += [(split, "outside", i, counts[split] + i) for i in range(classic)]
            jobs += [(split, "outside_new", i, counts[split] + classic + i) for i in range(new)]
    _WORK.update(seed=seed, pools=pools, outside=outside or {})
    if workers > 1:
        with multiprocessing.get_context("fork").Pool(workers) as workers_pool:
            results = workers_pool.map(_make_pair, jobs, chunksize=64)
    else:
        results = [_make_pair(job) for job in jobs]
    return [r for r in results if r is not None]
