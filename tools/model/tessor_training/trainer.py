"""Adam on mini-batches of pairs, early stopping on the validation loss."""

from __future__ import annotations

import sys
import time
from dataclasses import dataclass

import numpy as np

from .model import Parameters, SequenceSet, initial_parameters, loss_and_gradients, pair_scores


@dataclass
class PairSet:
    seqs: SequenceSet
    a_rows: np.ndarray
    b_rows: np.ndarray
    labels: np.ndarray


@dataclass
class TrainingConfig:
    seed: int = 20261130
    batch_pairs: int = 128
    learning_rate: float = 3e-3
    max_epochs: int = 30
    patience: int = 4          # epochs without a better validation loss before stopping
    decay_patience: int = 1    # epochs without one before the learning rate halves
    l2: float = 1e-5
    beta1: float = 0.9
    beta2: float = 0.999
    epsilon: float = 1e-8


def _fields(p: Parameters):
    return (p.embedding, p.conv_weight, p.conv_bias, p.head_weight, p.head_bias)


def validation_loss(p: Parameters, data: PairSet) -> float:
    scores, logits = pair_scores(p, data.seqs, data.a_rows, data.b_rows)
    z, y = logits, data.labels
    return float(np.mean(np.maximum(z, 0) - z * y + np.log1p(np.exp(-np.abs(z)))))


def train(train_set: PairSet, validation_set: PairSet, config: TrainingConfig,
          log=lambda message: print(message, file=sys.stderr, flush=True)) -> tuple[Parameters, list[dict]]:
    params = initial_parameters(config.seed)
    moments = [np.zeros_like(f) for f in _fields(params)]
    squares = [np.zeros_like(f) for f in _fields(params)]
    step = 0
    best, best_loss, since_best, history = params.copy(), float("inf"), 0, []
    learning_rate = config.learning_rate
    order_rng = np.random.default_rng(config.seed + 1)
    n = len(train_set.labels)
    for epoch in range(1, config.max_epochs + 1):
        started = time.monotonic()
        order = order_rng.permutation(n)
        total = 0.0
        for start in range(0, n, config.batch_pairs):
            batch = order[start:start + config.batch_pairs]
            loss, grads = loss_and_gradients(params, train_set.seqs, train_set.a_rows[batch],
                                             train_set.b_rows[batch], train_set.labels[batch], config.l2)
            total += loss * len(batch)
            step += 1
            for value, grad, m, v in zip(_fields(params), _fields(grads), moments, squares):
                m *= config.beta1
                m += (1 - config.beta1) * grad
                v *= config.beta2
                v += (1 - config.beta2) * grad * grad
                m_hat = m / (1 - config.beta1 ** step)
                v_hat = v / (1 - config.beta2 ** step)
                value -= learning_rate * m_hat / (np.sqrt(v_hat) + config.epsilon)
            params.embedding[0] = 0.0
            # Non-positive head weights: a larger difference never raises the
            # score, so identical sources always get the highest score.
            np.minimum(params.head_weight, 0.0, out=params.head_weight)
        val = validation_loss(params.as_float32(), validation_set)
        record = {"epoch": epoch, "train_loss": total / n, "validation_loss": val,
                  "learning_rate": learning_rate, "seconds": round(time.monotonic() - started, 2)}
        history.append(record)
        log(f"epoch {epoch}: train loss {record['train_loss']:.5f}, validation loss {val:.5f} ({record['seconds']} s)")
        if val < best_loss - 1e-6:
            best, best_loss, since_best = params.copy(), val, 0
        else:
            since_best += 1
            if since_best % config.decay_patience == 0:
                learning_rate *= 0.5
            if since_best >= config.patience:
                log(f"early stop after epoch {epoch}; best validation loss {best_loss:.5f}")
                break
    return best.as_float32(), history
