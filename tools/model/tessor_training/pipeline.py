"""From the corpus to E10.bin and vocabulary.json, in one command.

Stages, each writing into the work folder: corpus and split, units, the
vocabulary, pairs, token sequences (through the engine), training, the
threshold, the export (through the engine's artifact writer) and the
evaluation on the held-out test pairs.
"""

from __future__ import annotations

import collections
import hashlib
import json
import multiprocessing
import os
import shutil
import sys
import time
from dataclasses import asdict

import numpy as np

from . import corpus, metrics, outside_corpus, vocabulary
from .baselines import bag_cosine, sequence_matcher_ratio
from .constants_file import write_expected_digest
from .engine_bridge import EngineTool
from .model import Parameters, SequenceSet, pair_scores, window_trigrams
from .outside_pairs import OutsidePool
from .pairs import SplitPool, UnitInfo, generate_pairs
from .trainer import PairSet, TrainingConfig, train
from .units import Unit, extract_units

MIN_UNIT_TOKENS = 3
ARTIFACT_FILE_BYTES = 14756
PARITY_TOLERANCE = 1e-5
BASELINES = {"sequence_matcher_ratio": sequence_matcher_ratio, "bag_of_keys_cosine": bag_cosine}


def log(message: str) -> None:
    print(f"[{time.strftime('%H:%M:%S')}] {message}", file=sys.stderr, flush=True)


def build_units(files: list[corpus.CorpusFile], tool: EngineTool) -> tuple[list[Unit], list[UnitInfo]]:
    raw = []
    for f in files:
        for kind, name, first, last, text, qualified in extract_units(f, with_qualified_names=True):
            identity = f.identity + ("::" + qualified if qualified else "")
            raw.append((f, kind, name, first, last, text, identity))
    stats = tool.token_stats([r[5] for r in raw])
    units, infos, seen = [], [], set()
    for (f, kind, name, first, last, text, identity), (tokens, key_hash) in zip(raw, stats):
        if tokens < MIN_UNIT_TOKENS:
            continue
        # Code that appears twice in a split (same key sequence) adds nothing but weight.
        if (f.split, key_hash) in seen:
            continue
        seen.add((f.split, key_hash))
        unit = Unit(len(units), f.path, f.package, f.split, kind, name, first, last, text,
                    f.library, f.release, identity)
        units.append(unit)
        infos.append(UnitInfo(unit, tokens, key_hash))
    return units, infos


def source_of(pair: dict, units: list[Unit], side: str) -> str:
    if side == "a":
        return units[pair["a_unit"]].text
    return pair["b_text"] if pair["b_text"] is not None else units[pair["b_unit"]].text


def encode_split(tool: EngineTool, vocabulary_path: str, pairs: list[dict], units: list[Unit]):
    """Distinct sources of the split's pairs as trigram sets, and each pair's two rows."""
    row_of: dict[str, int] = {}
    texts: list[str] = []
    rows = []
    for pair in pairs:
        pair_rows = []
        for side in ("a", "b"):
            text = source_of(pair, units, side)
            key = hashlib.sha256(text.encode("utf-8")).hexdigest()
            if key not in row_of:
                row_of[key] = len(texts)
                texts.append(text)
            pair_rows.append(row_of[key])
        rows.append(pair_rows)
    counts, unknown, ids, masks = tool.encode(vocabulary_path, texts)
    check_window_rule(counts, masks)
    codes, offsets = window_trigrams(ids, masks)
    rows = np.array(rows, dtype=np.int64).reshape(-1, 2)
    labels = np.array([p["label"] for p in pairs], dtype=np.float64)
    stats = {"sources": len(texts), "truncated": int(np.sum(counts > 1024)),
             "unknown_token_share": float(unknown.sum() / max(1, np.minimum(counts, 1024).sum()))}
    return PairSet(SequenceSet(codes, offsets), rows[:, 0], rows[:, 1], labels), stats


def check_window_rule(counts: np.ndarray, masks: np.ndarray) -> None:
    """The engine's masks must be the ones the trainer expects from the token counts."""
    positions = np.arange(masks.shape[1])
    for count, mask in zip(counts, masks):
        if count > 1024:
            expected = (positions != 510) & (positions != 511)
        else:
            expected = positions + 3 <= count
        if not np.array_equal(mask.astype(bool), expected):
            raise RuntimeError("the engine's window mask differs from the trainer's window rule")


def engine_sigmoid32(z: float) -> float:
    z32 = np.float32(z)
    if z32 >= 0:
        return float(np.float32(1) / (np.float32(1) + np.exp(-z32, dtype=np.float32)))
    e = np.exp(z32, dtype=np.float32)
    return float(e / (np.float32(1) + e))


def choose_threshold(params: Parameters, validation: PairSet) -> tuple[float, dict]:
    scores, _ = pair_scores(params, validation.seqs, validation.a_rows, validation.b_rows)
    threshold = metrics.best_f1_threshold(scores, validation.labels)
    identical = engine_sigmoid32(float(params.head_bias[0]))
    if threshold > identical:
        raise RuntimeError("the chosen threshold would put identical sources in class 0")
    return threshold, metrics.f1_at(scores, validation.labels, threshold)


def per_kind(pairs: list[dict], scores: np.ndarray, labels: np.ndarray, threshold: float) -> dict:
    """For each source and kind ("source/kind"): the share classified correctly,
    and the AUC of its pairs against all pairs of the other class from the
    same source."""
    out = {}
    groups = sorted({(p.get("source", "stdlib"), p["kind"]) for p in pairs})
    sources = np.array([p.get("source", "stdlib") for p in pairs])
    kinds = np.array([p["kind"] for p in pairs])
    is_pos = labels == 1
    for source, kind in groups:
        mask = (sources == source) & (kinds == kind)
        correct = (scores[mask] >= threshold) == is_pos[mask]
        other = (~is_pos if is_pos[mask][0] else is_pos) & (sources == source)
        sel = mask | other
        out[f"{source}/{kind}"] = {"pairs": int(mask.sum()), "accuracy": float(correct.mean()),
                                   "auc_vs_other_class": metrics.roc_auc(scores[sel], labels[sel])}
    return out


def per_source(pairs: list[dict], scores: np.ndarray, labels: np.ndarray, threshold: float) -> dict:
    """ROC-AUC, F1 and accuracy of each source's pairs on their own."""
    sources = np.array([p.get("source", "stdlib") for p in pairs])
    out = {}
    for source in sorted(set(sources.tolist())):
        mask = sources == source
        out[source] = {"pairs": int(mask.sum()), "roc_auc": metrics.roc_auc(scores[mask], labels[mask])}
        out[source].update(metrics.f1_at(scores[mask], labels[mask], threshold))
    return out


def evaluate(tool: EngineTool, artifact: str, vocab_path: str, params: Parameters, threshold: float,
             test: PairSet, test_pairs: list[dict], units: list[Unit], validation: PairSet,
             validation_pairs: list[dict], dolos_scores: dict | None, workers: int = 1) -> dict:
    log("evaluating on the test pairs")
    labels = test.labels
    scores, logits = pair_scores(params, test.seqs, test.a_rows, test.b_rows)
    texts = [(source_of(p, units, "a"), source_of(p, units, "b")) for p in test_pairs]
    engine_scores, engine_logits, engine_rate = tool.score(artifact, vocab_path, texts)
    parity = float(np.max(np.abs(engine_scores - scores))) if len(scores) else 0.0
    results = {"model": summary(scores, labels, threshold, test_pairs)}
    per_pair = {"model": scores}
    val_scores_model, _ = pair_scores(params, validation.seqs, validation.a_rows, validation.b_rows)
    results["model_on_validation"] = summary(val_scores_model, validation.labels, threshold, validation_pairs)
    results["model"]["pairs_per_second_one_core"] = engine_rate
    results["parity_max_abs_score_difference"] = parity

    # Baselines on the same token keys; thresholds chosen on validation as for the model.
    def keys_of(pairs_list):
        flat = [source_of(p, units, s) for p in pairs_list for s in ("a", "b")]
        keys = tool.keys(flat)
        return [(keys[2 * i], keys[2 * i + 1]) for i in range(len(pairs_list))]

    test_keys, val_keys = keys_of(test_pairs), keys_of(validation_pairs)
    for name in BASELINES:
        baseline_scores, cpu_seconds = score_baseline(name, test_keys, workers)
        val_scores, _ = score_baseline(name, val_keys, workers)
        baseline_threshold = metrics.best_f1_threshold(val_scores, validation.labels)
        results[name] = summary(baseline_scores, labels, baseline_threshold, test_pairs)
        per_pair[name] = baseline_scores
        results[name]["pairs_per_second_one_core"] = len(test_keys) / max(cpu_seconds, 1e-9)
        results[name]["note"] = "pairs per second exclude lexing, done once by the engine"
    if dolos_scores:
        results["dolos"] = dolos_summary(dolos_scores, test_pairs, validation_pairs, labels, validation.labels)
        per_pair["dolos"] = np.array([dolos_scores["test"][str(p["index"])] for p in test_pairs])
    tokens = [(len(a), len(b)) for a, b in test_keys]
    results["pair_scores"] = [
        {"index": p["index"], "source": p.get("source", "stdlib"), "kind": p["kind"], "label": p["label"],
         "tokens": list(tokens[i]), **{name: float(values[i]) for name, values in per_pair.items()}}
        for i, p in enumerate(test_pairs)]
    return results


def _baseline_chunk(job):
    name, chunk = job
    fn = BASELINES[name]
    started = time.process_time()
    scores = [fn(a, b) for a, b in chunk]
    return scores, time.process_time() - started


def score_baseline(name: str, key_pairs: list, workers: int) -> tuple[np.ndarray, float]:
    """Scores in pair order and the CPU seconds they took, summed over processes."""
    size = max(1, len(key_pairs) // (8 * max(1, workers)))
    jobs = [(name, key_pairs[i:i + size]) for i in range(0, len(key_pairs), size)]
    if workers > 1:
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            parts = pool.map(_baseline_chunk, jobs, chunksize=1)
    else:
        parts = [_baseline_chunk(job) for job in jobs]
    scores = np.array([x for part in parts for x in part[0]])
    return scores, sum(part[1] for part in parts)


def dolos_summary(dolos: dict, test_pairs, validation_pairs, test_labels, validation_labels) -> dict:
    test_scores = np.array([dolos["test"][str(p["index"])] for p in test_pairs])
    val_scores = np.array([dolos["validation"][str(p["index"])] for p in validation_pairs])
    threshold = metrics.best_f1_threshold(val_scores, validation_labels)
    out = summary(test_scores, test_labels, threshold, test_pairs)
    out["pairs_per_second_one_core"] = dolos.get("pairs_per_second")
    return out


def summary(scores: np.ndarray, labels: np.ndarray, threshold: float, pairs: list[dict]) -> dict:
    out = {"roc_auc": metrics.roc_auc(scores, labels), "threshold": threshold}
    out.update(metrics.f1_at(scores, labels, threshold))
    out["per_kind"] = per_kind(pairs, scores, labels, threshold)
    out["per_source"] = per_source(pairs, scores, labels, threshold)
    return out


def read_artifact_parameters(path: str) -> tuple[Parameters, float]:
    """Parameters and threshold of an experiment-10 artifact (fields at fixed offsets)."""
    with open(path, "rb") as handle:
        data = handle.read()
    if len(data) != ARTIFACT_FILE_BYTES or data[:8] != b"TESSORML":
        raise RuntimeError(f"{path} is not an experiment-10 artifact")
    threshold = float(np.frombuffer(data, dtype="<f8", count=1, offset=48)[0])
    values = np.frombuffer(data, dtype="<f4", count=3649, offset=128).astype(np.float64)
    return Parameters.from_flat(values), threshold


def load_corpus(args) -> list[corpus.CorpusFile]:
    """The standard library (its own hash split), then the outside corpus when
    its folder is given (split by library)."""
    if args.corpus_root == corpus.CORPUS_ROOT:
        paths = corpus.package_file_list()
    else:
        paths = sorted(os.path.relpath(os.path.join(d, f), args.corpus_root)
                       for d, _, fs in os.walk(args.corpus_root) for f in fs if f.endswith(".py"))
    files = corpus.collect_corpus(paths, args.corpus_root, limit=args.max_files)
    if getattr(args, "outside_corpus", None):
        outside, dropped = outside_corpus.collect_outside(args.outside_corpus, args.manifest, files)
        args.outside_dropped = dropped
        files = files + outside
    return files


def split_pools(infos: list[UnitInfo], splits=corpus.SPLITS) -> tuple[dict, dict]:
    """Per split: the standard library's pool, and the outside corpus's two pools."""
    pools, outside = {}, {}
    for s in splits:
        pools[s] = SplitPool([i for i in infos if i.unit.split == s and i.unit.library == "stdlib"])
        others = [i for i in infos if i.unit.split == s and i.unit.library != "stdlib"]
        if others:
            outside[s] = (SplitPool(others), OutsidePool(others))
    return pools, outside


def write_jsonl(path: str, rows) -> None:
    with open(path, "w", encoding="utf-8") as handle:
        for row in rows:
            handle.write(json.dumps(row, sort_keys=True) + "\n")


def read_jsonl(path: str) -> list[dict]:
    with open(path, encoding="utf-8") as handle:
        return [json.loads(line) for line in handle]


def run(args) -> dict:
    started = time.monotonic()
    os.makedirs(args.work, exist_ok=True)
    tool = EngineTool(args.tool)
    timings = {}

    log("collecting the corpus")
    files = load_corpus(args)
    split_counts = collections.Counter(f.split for f in files)
    log(f"{len(files)} files: {dict(split_counts)}")

    units, infos = build_units(files, tool)
    unit_counts = collections.Counter((u.split, u.kind) for u in units)
    log(f"{len(units)} units")

    log("counting token keys of the training files with the engine's lexer")
    # The vocabulary comes from the standard library's training files alone, so it stays what it is.
    key_counts = tool.count_keys([f.text for f in files if f.split == "train" and f.library == "stdlib"])
    entries = vocabulary.choose_entries(key_counts)
    vocab_path = os.path.join(args.work, "vocabulary.json")
    vocabulary.write_vocabulary(vocab_path, entries)
    covered = sum(e[2] for e in entries) / max(1, sum(key_counts.values()))
    log(f"vocabulary: {len(entries)} of {len(key_counts)} keys, covering {covered:.4%} of training tokens")

    log("generating pairs")
    pools, outside = split_pools(infos)
    counts = {"train": args.train_pairs, "validation": args.eval_pairs, "test": args.eval_pairs}
    outside_counts = {"train": (args.outside_pairs, args.outside_new_pairs),
                      "validation": (args.outside_eval_pairs, args.outside_new_eval_pairs),
                      "test": (args.outside_eval_pairs, args.outside_new_eval_pairs)}
    t0 = time.monotonic()
    generated = generate_pairs(pools, counts, args.seed, workers=args.workers,
                               outside=outside, outside_counts=outside_counts)
    timings["pairs_seconds"] = round(time.monotonic() - t0, 1)
    write_jsonl(os.path.join(args.work, "units.jsonl"), (asdict(u) for u in units))
    write_jsonl(os.path.join(args.work, "pairs.jsonl"), generated)
    log(f"pairs: {len(generated)} in {timings['pairs_seconds']} s")

    # The trainer reads the pair file back, as a separate run would.
    units = [Unit(**row) for row in read_jsonl(os.path.join(args.work, "units.jsonl"))]
    pairs = read_jsonl(os.path.join(args.work, "pairs.jsonl"))
    by_split = {s: [p for p in pairs if p["split"] == s] for s in corpus.SPLITS}
    write_jsonl(os.path.join(args.work, "evaluation_pairs.jsonl"),
                ({"split": p["split"], "index": p["index"], "a": source_of(p, units, "a"),
                  "b": source_of(p, units, "b")} for s in ("validation", "test") for p in by_split[s]))
    kind_counts = {s: dict(sorted(collections.Counter(f"{p['source']}/{p['kind']}" for p in by_split[s]).items()))
                   for s in corpus.SPLITS}
    edit_counts = {s: dict(sorted(collections.Counter(e for p in by_split[s] for e in p["edits"]).items()))
                   for s in corpus.SPLITS}

    log("building token sequences with the engine")
    t0 = time.monotonic()
    sets, encode_stats = {}, {}
    for split in corpus.SPLITS:
        sets[split], encode_stats[split] = encode_split(tool, vocab_path, by_split[split], units)
    timings["sequences_seconds"] = round(time.monotonic() - t0, 1)

    config = TrainingConfig(seed=args.seed, max_epochs=args.max_epochs)
    log("training")
    t0 = time.monotonic()
    params, history = train(sets["train"], sets["validation"], config, log=log)
    timings["training_seconds"] = round(time.monotonic() - t0, 1)

    threshold, validation_f1 = choose_threshold(params, sets["validation"])
    log(f"threshold {threshold!r} (validation F1 {validation_f1['f1']:.4f})")

    artifact = os.path.join(args.work, "E10.bin")
    tool.write_artifact(vocab_path, threshold, params.flat(), os.path.join(args.work, "parameters.f32"), artifact)
    with open(artifact, "rb") as handle:
        artifact_bytes = handle.read()
    if len(artifact_bytes) != ARTIFACT_FILE_BYTES:
        raise RuntimeError(f"the engine wrote {len(artifact_bytes)} bytes, expected {ARTIFACT_FILE_BYTES}")
    digest = hashlib.sha256(artifact_bytes).hexdigest()
    tool.check(artifact, vocab_path, digest)
    exported, exported_threshold = read_artifact_parameters(artifact)
    if not np.array_equal(exported.flat(), params.flat()) or exported_threshold != threshold:
        raise RuntimeError("the artifact does not hold the trained parameters")

    results = evaluate_work(args, tool, units, by_split, sets)

    if args.out:
        os.makedirs(args.out, exist_ok=True)
        shutil.copyfile(artifact, os.path.join(args.out, "E10.bin"))
        shutil.copyfile(vocab_path, os.path.join(args.out, "vocabulary.json"))
    if args.constants:
        write_expected_digest(args.constants, digest)

    timings["total_seconds"] = round(time.monotonic() - started, 1)
    report = {
        "artifact_sha256": digest, "threshold": threshold, "head_bias": float(params.head_bias[0]),
        "identical_score": engine_sigmoid32(float(params.head_bias[0])),
        "files": dict(split_counts), "outside_dropped_files": getattr(args, "outside_dropped", None),
        "files_per_library": dict(sorted(collections.Counter(f"{f.split}/{f.library}/{f.release}" for f in files).items())),
        "units": {f"{s}/{k}": c for (s, k), c in sorted(unit_counts.items())},
        "vocabulary_entries": len(entries), "vocabulary_coverage": covered,
        "pairs_per_kind": kind_counts, "edits_applied": edit_counts, "sequences": encode_stats,
        "history": history, "validation_f1": validation_f1, "test": results, "timings": timings,
        "config": asdict(config), "arguments": {k: v for k, v in vars(args).items()},
    }
    with open(os.path.join(args.work, "report.json"), "w", encoding="utf-8") as handle:
        json.dump(report, handle, indent=2, sort_keys=True)
    log(f"done in {timings['total_seconds']} s: test AUC {results['model']['roc_auc']:.4f}, "
        f"F1 {results['model']['f1']:.4f}, parity {results['parity_max_abs_score_difference']:.2e}")
    return report


def evaluate_work(args, tool: EngineTool, units=None, by_split=None, sets=None) -> dict:
    """Evaluation of the work folder's artifact on its validation and test pairs
    (re-read from the work folder when not handed over)."""
    vocab_path = os.path.join(args.work, "vocabulary.json")
    artifact = os.path.join(args.work, "E10.bin")
    if units is None:
        units = [Unit(**row) for row in read_jsonl(os.path.join(args.work, "units.jsonl"))]
        pairs = read_jsonl(os.path.join(args.work, "pairs.jsonl"))
        by_split = {s: [p for p in pairs if p["split"] == s] for s in ("validation", "test")}
        sets = {s: encode_split(tool, vocab_path, by_split[s], units)[0] for s in ("validation", "test")}
    params, threshold = read_artifact_parameters(artifact)
    dolos = None
    if args.dolos_scores and os.path.exists(args.dolos_scores):
        with open(args.dolos_scores, encoding="utf-8") as handle:
            dolos = json.load(handle)
    results = evaluate(tool, artifact, vocab_path, params, threshold, sets["test"], by_split["test"], units,
                       sets["validation"], by_split["validation"], dolos, workers=args.workers)
    if results["parity_max_abs_score_difference"] > PARITY_TOLERANCE:
        raise RuntimeError(f"engine and trainer disagree by {results['parity_max_abs_score_difference']}")
    write_jsonl(os.path.join(args.work, "evaluation_scores.jsonl"), results.pop("pair_scores"))
    with open(os.path.join(args.work, "evaluation.json"), "w", encoding="utf-8") as handle:
        json.dump(results, handle, indent=2, sort_keys=True)
    return results


def parity_check(args) -> float:
    """Regenerates the held-out test pairs from the corpus and compares, pair by
    pair, this code's forward pass of the given artifact with the engine's
    analyze_source_pair. Gives the largest score difference; fails above the
    deployment's parity tolerance."""
    tool = EngineTool(args.tool)
    artifact = os.path.join(args.models, "E10.bin")
    vocab_path = os.path.join(args.models, "vocabulary.json")
    files = [f for f in load_corpus(args) if f.split == "test"]
    units, infos = build_units(files, tool)
    pools, outside = split_pools(infos, ("test",))
    pairs = generate_pairs(pools, {"test": args.eval_pairs}, args.seed, workers=args.workers, outside=outside,
                           outside_counts={"test": (args.outside_eval_pairs, args.outside_new_eval_pairs)})
    test_set, _ = encode_split(tool, vocab_path, pairs, units)
    params, threshold = read_artifact_parameters(artifact)
    scores, _ = pair_scores(params, test_set.seqs, test_set.a_rows, test_set.b_rows)
    engine_scores, _, _ = tool.score(artifact, vocab_path,
                                     [(source_of(p, units, "a"), source_of(p, units, "b")) for p in pairs])
    worst = float(np.max(np.abs(engine_scores - scores))) if len(pairs) else 0.0
    agree = int(np.sum((engine_scores >= threshold) == (scores >= threshold)))
    log(f"{len(pairs)} test pairs: largest score difference {worst:.3e}, same class on {agree}")
    if worst > PARITY_TOLERANCE or not pairs:
        raise RuntimeError(f"the engine and the training code disagree by {worst} (tolerance {PARITY_TOLERANCE})")
    return worst
