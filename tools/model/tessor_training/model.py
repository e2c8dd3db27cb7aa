"""The Siamese CNN as the trainer computes it.

Parameters are those of the artifact: embedding [128][16] (row 0 stays zero),
conv_weight [32][16][3], conv_bias [32], head_weight [32], head_bias.

The encoder's response to a window depends only on its three token ids, and
is linear in the embedding: with P_k = E @ W[:, :, k].T, the response of the
window (t0, t1, t2) is P_0[t0] + P_1[t1] + P_2[t2] + b. A source's embedding
is the rectified maximum over its windows, so only the distinct id trigrams
of its valid windows matter. Training works on those, which is much cheaper
than a convolution over 1,022 positions and gives the same values.
"""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np

VOCABULARY_SIZE = 128
EMBEDDING_WIDTH = 16
FILTER_COUNT = 32
TAPS = 3
PARAMETER_COUNT = 3649


@dataclass
class Parameters:
    embedding: np.ndarray    # [128, 16]
    conv_weight: np.ndarray  # [32, 16, 3]
    conv_bias: np.ndarray    # [32]
    head_weight: np.ndarray  # [32]
    head_bias: np.ndarray    # [1]

    def flat(self) -> np.ndarray:
        return np.concatenate([self.embedding.ravel(), self.conv_weight.ravel(), self.conv_bias.ravel(),
                               self.head_weight.ravel(), self.head_bias.ravel()])

    @staticmethod
    def from_flat(values: np.ndarray) -> "Parameters":
        v = np.asarray(values, dtype=np.float64)
        assert v.shape == (PARAMETER_COUNT,)
        return Parameters(v[0:2048].reshape(128, 16).copy(), v[2048:3584].reshape(32, 16, 3).copy(),
                          v[3584:3616].copy(), v[3616:3648].copy(), v[3648:3649].copy())

    def copy(self) -> "Parameters":
        return Parameters.from_flat(self.flat())

    def as_float32(self) -> "Parameters":
        """The values the artifact will hold, widened back for exact reuse."""
        return Parameters.from_flat(self.flat().astype(np.float32).astype(np.float64))


def initial_parameters(seed: int) -> Parameters:
    rng = np.random.default_rng(seed)
    embedding = rng.normal(0.0, 0.5, size=(VOCABULARY_SIZE, EMBEDDING_WIDTH))
    embedding[0] = 0.0
    conv_weight = rng.normal(0.0, np.sqrt(2.0 / (EMBEDDING_WIDTH * TAPS)), size=(FILTER_COUNT, EMBEDDING_WIDTH, TAPS))
    conv_bias = np.zeros(FILTER_COUNT)
    head_weight = -np.full(FILTER_COUNT, 0.5)
    head_bias = np.array([3.0])
    return Parameters(embedding, conv_weight, conv_bias, head_weight, head_bias)


# ---------------------------------------------------------------- inputs

def window_trigrams(ids: np.ndarray, masks: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
    """Distinct id trigrams (t0 << 14 | t1 << 7 | t2) of each sequence's valid
    windows, concatenated, with the start offset of each sequence (n + 1)."""
    n = ids.shape[0]
    wide = ids.astype(np.int32)
    codes_all = (wide[:, :-2] << 14) | (wide[:, 1:-1] << 7) | wide[:, 2:]
    pieces, offsets = [], np.zeros(n + 1, dtype=np.int64)
    for s in range(n):
        codes = np.unique(codes_all[s][masks[s] != 0])
        pieces.append(codes.astype(np.int32))
        offsets[s + 1] = offsets[s] + len(codes)
    return (np.concatenate(pieces) if pieces else np.zeros(0, np.int32)), offsets


@dataclass
class SequenceSet:
    codes: np.ndarray    # distinct trigram codes of all sequences
    offsets: np.ndarray  # sequence s owns codes[offsets[s]:offsets[s + 1]]

    def select(self, rows: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
        starts, ends = self.offsets[rows], self.offsets[rows + 1]
        lengths = ends - starts
        out_offsets = np.zeros(len(rows) + 1, dtype=np.int64)
        np.cumsum(lengths, out=out_offsets[1:])
        index = np.repeat(starts - out_offsets[:-1], lengths) + np.arange(out_offsets[-1])
        return self.codes[index], out_offsets


# ---------------------------------------------------------------- forward and backward

def _projections(p: Parameters) -> np.ndarray:
    # [3, 128, 32]: P_k = E @ W[:, :, k].T
    return np.stack([p.embedding @ p.conv_weight[:, :, k].T for k in range(TAPS)])


def encode(p: Parameters, codes: np.ndarray, offsets: np.ndarray, keep: bool = False):
    """Embeddings [n, 32] of the sequences; with keep, what backward needs."""
    proj = _projections(p)
    t0, t1, t2 = codes >> 14, (codes >> 7) & 127, codes & 127
    responses = proj[0][t0] + proj[1][t1] + proj[2][t2] + p.conv_bias
    n = len(offsets) - 1
    lengths = np.diff(offsets)
    filled = np.nonzero(lengths > 0)[0]
    raw = np.zeros((n, FILTER_COUNT))
    if len(filled):
        raw[filled] = np.maximum.reduceat(responses, offsets[filled], axis=0)
    pooled = np.maximum(raw, 0.0)  # no valid window, or none above 0: component 0
    if not keep:
        return pooled
    return pooled, (proj, t0, t1, t2, responses, raw, lengths)


def encode_backward(p: Parameters, grad_pooled: np.ndarray, cache, grads: Parameters) -> None:
    proj, t0, t1, t2, responses, raw, lengths = cache
    active = raw > 0.0
    segment = np.repeat(np.arange(len(lengths)), lengths)
    # The maximum's window takes the gradient; equal maxima share it.
    winners = (responses == raw[segment]) & active[segment]
    ties = np.zeros_like(raw)
    rows, cols = np.nonzero(winners)
    np.add.at(ties, (segment[rows], cols), 1.0)
    g = grad_pooled[segment[rows], cols] / ties[segment[rows], cols]
    grads.conv_bias += np.bincount(cols, weights=g, minlength=FILTER_COUNT)
    for k, t in enumerate((t0, t1, t2)):
        d_proj = np.bincount(t[rows] * FILTER_COUNT + cols, weights=g,
                             minlength=VOCABULARY_SIZE * FILTER_COUNT).reshape(VOCABULARY_SIZE, FILTER_COUNT)
        grads.embedding += d_proj @ p.conv_weight[:, :, k]
        grads.conv_weight[:, :, k] += d_proj.T @ p.embedding
    grads.embedding[0] = 0.0


def head_logits(p: Parameters, a: np.ndarray, b: np.ndarray) -> np.ndarray:
    return np.abs(a - b) @ p.head_weight + p.head_bias[0]


def stable_sigmoid(x: np.ndarray) -> np.ndarray:
    out = np.empty_like(x)
    pos = x >= 0
    out[pos] = 1.0 / (1.0 + np.exp(-x[pos]))
    e = np.exp(x[~pos])
    out[~pos] = e / (1.0 + e)
    return out


def pair_scores(p: Parameters, seqs: SequenceSet, a_rows: np.ndarray, b_rows: np.ndarray,
                chunk: int = 2048) -> tuple[np.ndarray, np.ndarray]:
    """Scores and logits of pairs (a_rows[i], b_rows[i]) in float64."""
    scores, logits = [], []
    for start in range(0, len(a_rows), chunk):
        ra, rb = a_rows[start:start + chunk], b_rows[start:start + chunk]
        codes, offsets = seqs.select(np.concatenate([ra, rb]))
        emb = encode(p, codes, offsets)
        z = head_logits(p, emb[:len(ra)], emb[len(ra):])
        logits.append(z)
        scores.append(stable_sigmoid(z))
    if not scores:
        return np.zeros(0), np.zeros(0)
    return np.concatenate(scores), np.concatenate(logits)


def loss_and_gradients(p: Parameters, seqs: SequenceSet, a_rows: np.ndarray, b_rows: np.ndarray,
                       labels: np.ndarray, l2: float = 0.0) -> tuple[float, Parameters]:
    """Mean binary cross-entropy of a mini-batch and its gradient."""
    n = len(a_rows)
    codes, offsets = seqs.select(np.concatenate([a_rows, b_rows]))
    emb, cache = encode(p, codes, offsets, keep=True)
    ea, eb = emb[:n], emb[n:]
    diff = ea - eb
    features = np.abs(diff)
    z = features @ p.head_weight + p.head_bias[0]
    # log(1 + e^-|z|) form keeps the loss finite for large logits.
    loss = np.mean(np.maximum(z, 0) - z * labels + np.log1p(np.exp(-np.abs(z))))
    dz = (stable_sigmoid(z) - labels) / n
    grads = Parameters(np.zeros_like(p.embedding), np.zeros_like(p.conv_weight), np.zeros_like(p.conv_bias),
                       features.T @ dz, np.array([dz.sum()]))
    d_diff = np.outer(dz, p.head_weight) * np.sign(diff)
    encode_backward(p, np.concatenate([d_diff, -d_diff]), cache, grads)
    if l2:
        loss += 0.5 * l2 * (np.sum(p.embedding ** 2) + np.sum(p.conv_weight ** 2))
        grads.embedding += l2 * p.embedding
        grads.conv_weight += l2 * p.conv_weight
        grads.embedding[0] = 0.0
    return float(loss), grads
