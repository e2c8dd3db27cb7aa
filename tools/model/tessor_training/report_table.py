"""Markdown tables of an evaluation.json, for the model card.

  /usr/bin/python3 -m tessor_training.report_table WORK/evaluation.json   (from tools/model)
"""

from __future__ import annotations

import json
import os
import sys

import numpy as np

from .metrics import roc_auc

COLUMNS = (("model", "E10 model"), ("sequence_matcher_ratio", "SequenceMatcher ratio"),
           ("bag_of_keys_cosine", "bag-of-keys cosine"), ("dolos", "Dolos"))


SOURCE_TITLES = {"stdlib": "standard library, today's kinds", "outside": "outside libraries, today's kinds",
                 "outside_new": "outside libraries, new kinds"}


def tables(results: dict) -> str:
    present = [(key, title) for key, title in COLUMNS if key in results]
    out = ["| measure (test pairs) | " + " | ".join(t for _, t in present) + " |",
           "|---|" + "---|" * len(present)]
    for label, field, fmt in (("ROC-AUC", "roc_auc", "{:.4f}"), ("F1 at its threshold", "f1", "{:.4f}"),
                              ("accuracy", "accuracy", "{:.4f}"), ("threshold (from validation)", "threshold", "{:.4f}"),
                              ("pairs per second, one core", "pairs_per_second_one_core", "{:,.0f}")):
        out.append(f"| {label} | " + " | ".join(fmt.format(results[k][field]) for k, _ in present) + " |")
    out.append("")
    sources = list(results["model"].get("per_source", {}))
    if sources:
        out.append("| pairs (test) | pairs | " + " | ".join(t for _, t in present) + " |")
        out.append("|---|---|" + "---|" * len(present))
        for source in sources:
            cells = [f"{results[k]['per_source'][source]['roc_auc']:.4f} (F1 {results[k]['per_source'][source]['f1']:.3f})"
                     for k, _ in present]
            out.append(f"| {SOURCE_TITLES.get(source, source)} | {results['model']['per_source'][source]['pairs']} | "
                       + " | ".join(cells) + " |")
        if "model_on_validation" in results:
            validation = results["model_on_validation"]["per_source"]
            out.append("")
            out.append("| E10 model, ROC-AUC | " + " | ".join(SOURCE_TITLES.get(s, s) for s in sources) + " |")
            out.append("|---|" + "---|" * len(sources))
            out.append("| validation | " + " | ".join(f"{validation[s]['roc_auc']:.4f}" for s in sources) + " |")
            out.append("| test | " + " | ".join(f"{results['model']['per_source'][s]['roc_auc']:.4f}"
                                               for s in sources) + " |")
        out.append("")
    out.append("| pair kind | pairs | " + " | ".join(t for _, t in present) + " |")
    out.append("|---|---|" + "---|" * len(present))
    for kind, row in results["model"]["per_kind"].items():
        cells = [f"{results[k]['per_kind'][kind]['accuracy']:.3f} / {results[k]['per_kind'][kind]['auc_vs_other_class']:.3f}"
                 for k, _ in present]
        out.append(f"| {kind} | {row['pairs']} | " + " | ".join(cells) + " |")
    return "\n".join(out)


def _subset_auc(rows: list[dict], chosen: list[dict], method: str) -> float:
    """AUC of the chosen pairs against every pair of the other class from their source."""
    if not chosen:
        return float("nan")
    label, source = chosen[0]["label"], chosen[0]["source"]
    other = [r for r in rows if r["source"] == source and r["label"] != label]
    scores = np.array([r[method] for r in chosen + other])
    labels = np.array([r["label"] for r in chosen + other])
    return roc_auc(scores, labels)


def limits(rows: list[dict], methods: list[str]) -> str:
    """Where the symmetric head and the 1,024-token window show: containment by
    size ratio, and pairs whose two sides are both longer than the window."""
    groups = []
    for kind in ("planted_function", "excerpt_file"):
        kind_rows = [r for r in rows if r["kind"] == kind]
        for low, high in ((1.0, 2.0), (2.0, 3.0), (3.0, 1e9)):
            chosen = [r for r in kind_rows if low <= max(r["tokens"]) / max(1, min(r["tokens"])) < high]
            title = f"{kind}, longer side {low:g}x to {high:g}x the shorter" if high < 1e9 else \
                f"{kind}, longer side at least {low:g}x the shorter"
            groups.append((title, chosen))
    for kind in ("evolution_file", "evolution_file_low_ratio", "negative_shape_file", "negative_edited_toward_file"):
        kind_rows = [r for r in rows if r["kind"] == kind]
        groups.append((f"{kind}, both sides over 1,024 tokens", [r for r in kind_rows if min(r["tokens"]) > 1024]))
        groups.append((f"{kind}, a side of at most 1,024 tokens", [r for r in kind_rows if min(r["tokens"]) <= 1024]))
    out = ["| subset (test) | pairs | " + " | ".join(t for k, t in COLUMNS if k in methods) + " |",
           "|---|---|" + "---|" * len(methods)]
    for title, chosen in groups:
        if not chosen:
            continue
        cells = [f"{_subset_auc(rows, chosen, k):.3f}" for k, _ in COLUMNS if k in methods]
        out.append(f"| {title} | {len(chosen)} | " + " | ".join(cells) + " |")
    return "\n".join(out)


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as handle:
        print(tables(json.load(handle)))
    scores_path = os.path.join(os.path.dirname(sys.argv[1]), "evaluation_scores.jsonl")
    if os.path.exists(scores_path):
        with open(scores_path, encoding="utf-8") as handle:
            rows = [json.loads(line) for line in handle]
        print()
        print(limits(rows, [k for k, _ in COLUMNS if k in rows[0]]))
