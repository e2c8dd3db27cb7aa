"""Calls into tessor_model_tool, the engine's side of the pipeline.

Everything that must match inference exactly (lexing, token keys, token
sequences and window masks, the artifact, the engine's score) is done by the
engine's own code through this tool; nothing here lexes Python.
"""

from __future__ import annotations

import struct
import subprocess

import numpy as np

SEQUENCE_LENGTH = 1024
WINDOW_POSITIONS = 1022
_ENCODED_RECORD = 16 + SEQUENCE_LENGTH + WINDOW_POSITIONS


class EngineToolError(RuntimeError):
    pass


def frame(texts) -> bytes:
    parts = []
    for text in texts:
        data = text.encode("utf-8") if isinstance(text, str) else text
        parts.append(struct.pack("<I", len(data)))
        parts.append(data)
    return b"".join(parts)


class EngineTool:
    def __init__(self, path: str):
        self.path = path

    def _run(self, args: list[str], payload: bytes = b"") -> bytes:
        done = subprocess.run([self.path, *args], input=payload, capture_output=True)
        if done.returncode != 0:
            raise EngineToolError(f"{self.path} {' '.join(args)} failed ({done.returncode}): "
                                  f"{done.stderr.decode('utf-8', 'replace').strip()}")
        return done.stdout

    def count_keys(self, texts) -> dict[bytes, int]:
        out = self._run(["count-keys"], frame(texts)).decode("ascii")
        counts = {}
        for line in out.splitlines():
            key_hex, count = line.split("\t")
            counts[bytes.fromhex(key_hex)] = int(count)
        return counts

    def token_stats(self, texts) -> list[tuple[int, str]]:
        out = self._run(["token-stats"], frame(texts)).decode("ascii").splitlines()
        stats = []
        for line in out:
            count, digest = line.split(" ")
            stats.append((int(count), digest))
        if len(stats) != len(texts):
            raise EngineToolError("token-stats answered for a different number of sources")
        return stats

    def keys(self, texts) -> list[list[str]]:
        lines = self._run(["keys"], frame(texts)).decode("ascii").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        if len(lines) != len(texts):
            raise EngineToolError("keys answered for a different number of sources")
        return [line.split(" ") if line else [] for line in lines]

    def encode(self, vocabulary_path: str, texts):
        """token_count, unknown_tokens, ids [n, 1024] uint8, masks [n, 1022] uint8."""
        out = self._run(["encode", vocabulary_path], frame(texts))
        n = len(texts)
        if len(out) != n * _ENCODED_RECORD:
            raise EngineToolError("encode answered with an unexpected length")
        records = np.frombuffer(out, dtype=np.uint8).reshape(n, _ENCODED_RECORD)
        counts = records[:, 0:8].copy().view("<u8").reshape(n).astype(np.int64)
        unknown = records[:, 8:16].copy().view("<u8").reshape(n).astype(np.int64)
        ids = records[:, 16:16 + SEQUENCE_LENGTH].copy()
        masks = records[:, 16 + SEQUENCE_LENGTH:].copy()
        return counts, unknown, ids, masks

    def write_artifact(self, vocabulary_path: str, threshold: float, parameters: np.ndarray,
                       parameters_path: str, out_path: str) -> None:
        values = np.asarray(parameters, dtype="<f4")
        if values.shape != (3649,):
            raise EngineToolError("an artifact holds exactly 3,649 parameters")
        values.tofile(parameters_path)
        self._run(["write-artifact", vocabulary_path, repr(float(threshold)), parameters_path, out_path])

    def score(self, artifact_path: str, vocabulary_path: str, pairs) -> tuple[np.ndarray, np.ndarray, float]:
        """Engine scores and logits of (a, b) pairs, and the engine's pairs per second."""
        texts = [t for pair in pairs for t in pair]
        done = subprocess.run([self.path, "score", artifact_path, vocabulary_path],
                              input=frame(texts), capture_output=True)
        if done.returncode != 0:
            raise EngineToolError(f"score failed: {done.stderr.decode('utf-8', 'replace').strip()}")
        lines = done.stdout.decode("ascii").splitlines()
        if len(lines) != len(pairs):
            raise EngineToolError("score answered for a different number of pairs")
        scores = np.array([float(line.split(" ")[0]) for line in lines])
        logits = np.array([float(line.split(" ")[1]) for line in lines])
        rate = float("nan")
        for line in done.stderr.decode("ascii", "replace").splitlines():
            if line.startswith("pairs_per_second "):
                rate = float(line.split(" ")[1])
        return scores, logits, rate

    def check(self, artifact_path: str, vocabulary_path: str, expected_sha256: str | None = None) -> dict:
        args = ["check", artifact_path, vocabulary_path] + ([expected_sha256] if expected_sha256 else [])
        out = self._run(args).decode("ascii")
        return dict(line.split(" ", 1) for line in out.splitlines())
