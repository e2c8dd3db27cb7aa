"""Markdown tables of an evaluation.json, for the model card.

  /usr/bin/python3 -m tessor_training.report_table WORK/evaluation.json   (from tools/model)
"""

from __future__ import annotations

import json
import sys

COLUMNS = (("model", "E10 model"), ("sequence_matcher_ratio", "SequenceMatcher ratio"),
           ("bag_of_keys_cosine", "bag-of-keys cosine"), ("dolos", "Dolos"))


def tables(results: dict) -> str:
    present = [(key, title) for key, title in COLUMNS if key in results]
    out = ["| measure (test pairs) | " + " | ".join(t for _, t in present) + " |",
           "|---|" + "---|" * len(present)]
    for label, field, fmt in (("ROC-AUC", "roc_auc", "{:.4f}"), ("F1 at its threshold", "f1", "{:.4f}"),
                              ("accuracy", "accuracy", "{:.4f}"), ("threshold (from validation)", "threshold", "{:.4f}"),
                              ("pairs per second, one core", "pairs_per_second_one_core", "{:,.0f}")):
        out.append(f"| {label} | " + " | ".join(fmt.format(results[k][field]) for k, _ in present) + " |")
    out.append("")
    out.append("| pair kind | pairs | " + " | ".join(t for _, t in present) + " |")
    out.append("|---|---|" + "---|" * len(present))
    for kind, row in results["model"]["per_kind"].items():
        cells = [f"{results[k]['per_kind'][kind]['accuracy']:.3f} / {results[k]['per_kind'][kind]['auc_vs_other_class']:.3f}"
                 for k, _ in present]
        out.append(f"| {kind} | {row['pairs']} | " + " | ".join(cells) + " |")
    return "\n".join(out)


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as handle:
        print(tables(json.load(handle)))
