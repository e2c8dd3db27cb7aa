import unittest

import numpy as np

from tessor_training import model
from tessor_training.model import Parameters, SequenceSet


def random_sequences(rng, lengths):
    ids = np.zeros((len(lengths), 1024), dtype=np.uint8)
    masks = np.zeros((len(lengths), 1022), dtype=np.uint8)
    for s, n in enumerate(lengths):
        ids[s, :n] = rng.integers(1, 12, size=n)  # few ids, so trigrams repeat
        masks[s, :max(0, n - 2)] = 1
    return ids, masks


def direct_embedding(p: Parameters, ids: np.ndarray, mask: np.ndarray) -> np.ndarray:
    """Plain convolution over every valid window, for comparison."""
    pooled = np.zeros(32)
    for position in np.nonzero(mask)[0]:
        window = p.embedding[ids[position:position + 3]]  # [3, 16]
        response = np.einsum("fck,kc->f", p.conv_weight, window) + p.conv_bias
        pooled = np.maximum(pooled, np.maximum(response, 0.0))
    return pooled


class EncoderTest(unittest.TestCase):
    def setUp(self):
        self.rng = np.random.default_rng(7)
        self.params = model.initial_parameters(3)
        self.params.conv_bias[:] = self.rng.normal(0, 0.5, 32)

    def test_trigram_encoding_equals_the_convolution(self):
        # 0, 1 and 2 tokens have no window; 3 has exactly one.
        ids, masks = random_sequences(self.rng, [0, 1, 2, 3, 7, 60])
        codes, offsets = model.window_trigrams(ids, masks)
        got = model.encode(self.params, codes, offsets)
        for s in range(len(ids)):
            np.testing.assert_allclose(got[s], direct_embedding(self.params, ids[s], masks[s]), atol=1e-12)
        np.testing.assert_array_equal(got[:3], 0.0)

    def test_the_mask_decides_which_windows_count(self):
        ids, masks = random_sequences(self.rng, [40])
        masks[0, 10:12] = 0  # as across the seam of a truncated sequence
        codes, offsets = model.window_trigrams(ids, masks)
        np.testing.assert_allclose(model.encode(self.params, codes, offsets)[0],
                                   direct_embedding(self.params, ids[0], masks[0]), atol=1e-12)

    def test_selecting_rows_keeps_each_sequence_intact(self):
        ids, masks = random_sequences(self.rng, [5, 0, 30, 9])
        seqs = SequenceSet(*model.window_trigrams(ids, masks))
        codes, offsets = seqs.select(np.array([3, 1, 2, 3]))
        full = model.encode(self.params, seqs.codes, seqs.offsets)
        np.testing.assert_array_equal(model.encode(self.params, codes, offsets), full[[3, 1, 2, 3]])

    def test_identical_sources_score_the_sigmoid_of_the_bias(self):
        ids, masks = random_sequences(self.rng, [50, 2, 1])
        seqs = SequenceSet(*model.window_trigrams(ids, masks))
        scores, logits = model.pair_scores(self.params, seqs, np.array([0, 1]), np.array([0, 2]))
        np.testing.assert_array_equal(logits, self.params.head_bias[0])


class GradientTest(unittest.TestCase):
    def test_gradients_match_finite_differences(self):
        rng = np.random.default_rng(11)
        params = model.initial_parameters(5)
        params.conv_bias[:] = rng.normal(0, 0.3, 32)
        params.head_weight[:] = -rng.uniform(0.1, 1.0, 32)
        ids, masks = random_sequences(rng, [20, 35, 8, 50, 3, 27])
        seqs = SequenceSet(*model.window_trigrams(ids, masks))
        a, b, y = np.array([0, 2, 4]), np.array([1, 3, 5]), np.array([1.0, 0.0, 1.0])
        _, grads = model.loss_and_gradients(params, seqs, a, b, y, l2=1e-3)
        flat, analytic = params.flat(), grads.flat()
        # A sample of coordinates of every block (embedding row 0 excluded: it is pinned to zero).
        for index in list(rng.choice(np.arange(16, 2048), 12)) + list(rng.choice(np.arange(2048, 3649), 20)) + [3648]:
            step = 1e-6
            plus, minus = flat.copy(), flat.copy()
            plus[index] += step
            minus[index] -= step
            numeric = (model.loss_and_gradients(Parameters.from_flat(plus), seqs, a, b, y, l2=1e-3)[0]
                       - model.loss_and_gradients(Parameters.from_flat(minus), seqs, a, b, y, l2=1e-3)[0]) / (2 * step)
            self.assertAlmostEqual(analytic[index], numeric, delta=1e-6 + 1e-4 * abs(numeric), msg=f"index {index}")
        np.testing.assert_array_equal(grads.embedding[0], 0.0)


if __name__ == "__main__":
    unittest.main()
