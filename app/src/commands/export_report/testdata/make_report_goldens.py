#!/usr/bin/env python3
"""Writes the golden report files from the fixed analysis of report_fixture.hpp.

Python's own JSON writer with indent=2 gives the report layout independently
of the program's writer: two spaces per level, one element per line, ": "
after keys, "1.0" for integral floats, shortest round-trip floats.
"""
import json
import pathlib

HERE = pathlib.Path(__file__).parent
VOCABULARY_DIGEST = "fedcba9876543210" * 4


def sequence_view(ids, token_count):
    retained = min(token_count, 1024)
    token_ids = ids[:retained] + [0] * (1024 - retained)
    if token_count <= 1024:
        mask = [j < token_count - 2 for j in range(1022)]
    else:
        mask = [j not in (510, 511) for j in range(1022)]
    return {
        "token_ids": token_ids,
        "retained_tokens": retained,
        "padding_tokens": 1024 - retained,
        "unknown_tokens": sum(1 for t in token_ids[:retained] if t == 1),
        "valid_window_mask": mask,
        "valid_windows": sum(mask),
        "truncated": token_count > 1024,
    }


def first_ids():
    return [1 if i % 9 == 4 else 2 + (i * 37) % 126 for i in range(40)]


def second_ids():
    return [1 if i % 50 == 0 else 2 + (i * 53 + 11) % 126 for i in range(1024)]


ANALYSIS = {
    "schema_version": 1,
    "analysis_id": "7",
    "deployment": {
        "schema_version": 1,
        "experiment_id": "E10",
        "model_family": "siamese_cnn",
        "representation": "sequence_pair",
        "parameter_count": 3649,
        "threshold": 0.5,
        "artifact_sha256": "0123456789abcdef" * 4,
        "vocabulary_digest": VOCABULARY_DIGEST,
        "artifact_bytes": 14756,
        "vocabulary_bytes": 4107,
        "max_source_bytes": 65536,
        "development": False,
        "artifact_verified": True,
    },
    "prediction": {
        "score": 0.8807970779778823,
        "logit": 2.0,
        "threshold": 0.5,
        "class_id": 1,
        "signed_margin": 0.3807970779778823,
        "parity_tolerance": 1e-05,
    },
    "timings_ns": {"validate": 41250, "represent": 1873400, "infer": 912077, "total": 2901113},
    "source_a_bytes": 143,
    "source_b_bytes": 20511,
}

DIAGNOSTICS = {
    "schema_version": 1,
    "analysis_id": "7",
    "reconstruction": "canonical_reconstruction",
    "diagnostic_ns": 655321,
    "representation": {
        "kind": "sequence_pair",
        "vocabulary_digest": VOCABULARY_DIGEST,
        "sequence_length": 1024,
        "kernel_width": 3,
        "first": sequence_view(first_ids(), 40),
        "second": sequence_view(second_ids(), 1500),
        "payload_bytes": 2048,
    },
}


def write(name, diagnostics):
    document = {"schema_version": 1, "analysis": ANALYSIS, "diagnostics": diagnostics}
    text = json.dumps(document, indent=2, ensure_ascii=False) + "\n"
    (HERE / name).write_bytes(text.encode("utf-8"))


write("report_without_representation.json", None)
write("report_with_representation.json", DIAGNOSTICS)
