#!/usr/bin/python3
"""Merges the OUT.json files of several score_pairs.mjs runs (one per slice of
the pairs file) into one, with the pairs per second over all of them.

  /usr/bin/python3 tools/dolos-eval/merge_scores.py PART.json... > dolos.json
"""
import json
import sys


def main(paths: list[str]) -> int:
    merged = {"validation": {}, "test": {}}
    pairs, seconds = 0, 0.0
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            part = json.load(handle)
        count = len(part["validation"]) + len(part["test"])
        merged["validation"].update(part["validation"])
        merged["test"].update(part["test"])
        pairs += count
        seconds += count / part["pairs_per_second"]
    merged["pairs_per_second"] = pairs / seconds if seconds else None
    json.dump(merged, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
