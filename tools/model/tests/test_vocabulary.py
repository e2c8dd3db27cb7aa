import json
import unittest

from tessor_training import vocabulary


class VocabularyTest(unittest.TestCase):
    def test_entries_by_frequency_then_key_bytes_capped_at_126(self):
        counts = {b"b": 5, b"a": 5, b"ab": 5, b"IDENT": 9, b"(": 7}
        counts.update({bytes([0x41 + i % 26]) * (2 + i // 26): 1 for i in range(200)})
        entries = vocabulary.choose_entries(counts)
        self.assertEqual(len(entries), 126)
        self.assertEqual([e[1] for e in entries[:5]], [b"IDENT", b"(", b"a", b"ab", b"b"])
        self.assertEqual([e[0] for e in entries], list(range(2, 128)))

    def test_document_has_the_exact_size_and_reads_back(self):
        entries = vocabulary.choose_entries({b"IDENT": 100, b"(": 50, b"def": 7})
        data = vocabulary.render_document(entries)
        self.assertEqual(len(data), vocabulary.VOCABULARY_FILE_BYTES)
        doc = json.loads(data)
        self.assertEqual(doc["entries"], [[2, "4944454e54", 100], [3, "28", 50], [4, "646566", 7]])
        self.assertEqual(doc["sha256"], vocabulary.vocabulary_digest(entries).hex())
        self.assertEqual(set(data[data.rindex(b"}") + 1:]), {0x20, 0x0a})

    def test_a_vocabulary_that_cannot_fit_fails_loudly(self):
        entries = vocabulary.choose_entries({bytes([65 + i % 26]) * (20 + i): 10**15 for i in range(126)})
        with self.assertRaises(vocabulary.VocabularyDoesNotFit):
            vocabulary.render_document(entries)

    def test_digest_covers_ids_frequencies_and_bytes(self):
        base = [(2, b"IDENT", 10), (3, b"(", 5)]
        variants = [[(2, b"IDENT", 11), (3, b"(", 5)], [(2, b"IDENT", 10), (3, b")", 5)],
                    [(2, b"IDENT", 10)], []]
        digests = {vocabulary.vocabulary_digest(v) for v in [base] + variants}
        self.assertEqual(len(digests), 5)


if __name__ == "__main__":
    unittest.main()
