import unittest

import numpy as np

from tessor_training import metrics


class MetricsTest(unittest.TestCase):
    def test_auc_counts_ties_as_half(self):
        cases = [([0.9, 0.8, 0.2, 0.1], [1, 1, 0, 0], 1.0),
                 ([0.1, 0.2, 0.8, 0.9], [1, 1, 0, 0], 0.0),
                 ([0.5, 0.5, 0.5, 0.5], [1, 0, 1, 0], 0.5),
                 ([0.9, 0.5, 0.5, 0.1], [1, 1, 0, 0], 0.875)]
        for scores, labels, expected in cases:
            with self.subTest(scores=scores):
                self.assertAlmostEqual(metrics.roc_auc(np.array(scores), np.array(labels)), expected)

    def test_threshold_maximises_f1_and_sits_between_scores(self):
        scores = np.array([0.95, 0.9, 0.7, 0.6, 0.4, 0.3, 0.2])
        labels = np.array([1, 1, 1, 0, 1, 0, 0])
        threshold = metrics.best_f1_threshold(scores, labels)
        self.assertAlmostEqual(threshold, 0.35)  # keeps 0.4 (F1 8/9), drops 0.3
        self.assertAlmostEqual(metrics.f1_at(scores, labels, threshold)["f1"], 8 / 9)

    def test_threshold_of_separable_scores_separates_them(self):
        scores = np.array([0.99, 0.98, 0.2, 0.1])
        labels = np.array([1, 1, 0, 0])
        threshold = metrics.best_f1_threshold(scores, labels)
        self.assertTrue(0.2 < threshold < 0.98)
        self.assertEqual(metrics.f1_at(scores, labels, threshold)["f1"], 1.0)


if __name__ == "__main__":
    unittest.main()
