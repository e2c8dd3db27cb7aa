"""ROC-AUC, F1 and the threshold that maximises F1."""

from __future__ import annotations

import numpy as np


def roc_auc(scores: np.ndarray, labels: np.ndarray) -> float:
    """Probability that a random similar pair outscores a random other one (ties count half)."""
    scores, labels = np.asarray(scores, dtype=np.float64), np.asarray(labels)
    pos, neg = int(labels.sum()), int(len(labels) - labels.sum())
    if pos == 0 or neg == 0:
        return float("nan")
    order = np.argsort(scores, kind="mergesort")
    ranks = np.empty(len(scores))
    sorted_scores = scores[order]
    i = 0
    while i < len(scores):
        j = i
        while j + 1 < len(scores) and sorted_scores[j + 1] == sorted_scores[i]:
            j += 1
        ranks[order[i:j + 1]] = (i + j) / 2.0 + 1.0
        i = j + 1
    return float((ranks[labels == 1].sum() - pos * (pos + 1) / 2.0) / (pos * neg))


def f1_at(scores: np.ndarray, labels: np.ndarray, threshold: float) -> dict:
    predicted = np.asarray(scores) >= threshold
    labels = np.asarray(labels) == 1
    tp = int(np.sum(predicted & labels))
    fp = int(np.sum(predicted & ~labels))
    fn = int(np.sum(~predicted & labels))
    tn = int(np.sum(~predicted & ~labels))
    f1 = 2 * tp / (2 * tp + fp + fn) if tp else 0.0
    return {"f1": f1, "tp": tp, "fp": fp, "fn": fn, "tn": tn,
            "accuracy": (tp + tn) / max(1, len(labels))}


def best_f1_threshold(scores: np.ndarray, labels: np.ndarray) -> float:
    """Threshold (class 1 when score >= threshold) with the highest F1; midway
    between the two neighbouring distinct scores, so small numeric noise
    does not move a pair across it. Ties in F1 go to the higher threshold."""
    scores = np.asarray(scores, dtype=np.float64)
    labels = np.asarray(labels)
    distinct = np.unique(scores)[::-1]  # descending
    order = np.argsort(-scores, kind="mergesort")
    s, y = scores[order], labels[order]
    positives = int(y.sum())
    best_f1, best_index = -1.0, 0
    tp = fp = 0
    cursor = 0
    for k, value in enumerate(distinct):
        while cursor < len(s) and s[cursor] >= value:
            tp += int(y[cursor] == 1)
            fp += int(y[cursor] != 1)
            cursor += 1
        f1 = 2 * tp / (2 * tp + fp + (positives - tp)) if tp else 0.0
        if f1 > best_f1:
            best_f1, best_index = f1, k
    upper = distinct[best_index]
    lower = distinct[best_index + 1] if best_index + 1 < len(distinct) else 0.0
    return float((upper + lower) / 2.0)
