#!/usr/bin/python3
"""Trains the shipped model: corpus -> pairs -> training -> E10.bin + vocabulary.json.

Run with Debian's interpreter (/usr/bin/python3 with python3-numpy):

  /usr/bin/python3 tools/model/train_model.py --tool build/release/tools/model/tessor_model_tool \\
      --work build/model-work --outside-corpus build/outside-corpus --train-pairs 100000 --workers 6 \\
      --out resources/models --constants app/src/deployment_constants.hpp

Without --outside-corpus only the standard library is used (the quick CTest
run). The same command on the same corpus writes byte-identical files.
"""

import argparse
import os
import subprocess
import sys

# Single-threaded BLAS: the few matrix products then sum in one fixed order.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("OMP_NUM_THREADS", "1")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tessor_training import corpus, outside_corpus  # noqa: E402
from tessor_training.engine_bridge import EngineTool  # noqa: E402
from tessor_training.pipeline import evaluate_work, parity_check, run  # noqa: E402


def ensure_outside_corpus(folder: str, manifest: str) -> None:
    """Fetches the manifest's packages into `folder` unless they are unpacked there already."""
    entries = outside_corpus.manifest_entries(manifest)
    if all(os.path.isdir(os.path.join(folder, e["release"], e["package"])) for e in entries):
        return
    fetcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fetch_corpus.py")
    subprocess.run([sys.executable, fetcher, "--work", folder, "--manifest", manifest], check=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True, help="path of the built tessor_model_tool")
    parser.add_argument("--work", help="work folder for the pairs, the model and the reports")
    parser.add_argument("--out", help="folder that receives E10.bin and vocabulary.json")
    parser.add_argument("--constants", help="header whose EXPECTED_ARTIFACT_SHA256 is set to the new digest")
    parser.add_argument("--corpus-root", default=corpus.CORPUS_ROOT)
    parser.add_argument("--outside-corpus", help="folder of the unpacked outside corpus (tools/model/fetch_corpus.py); "
                        "fetched there first when it is missing")
    parser.add_argument("--manifest", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "corpus_manifest.json"))
    parser.add_argument("--outside-pairs", type=int, default=60000, help="training pairs of today's kinds, outside")
    parser.add_argument("--outside-new-pairs", type=int, default=100000, help="training pairs of the outside kinds")
    parser.add_argument("--outside-eval-pairs", type=int, default=3000)
    parser.add_argument("--outside-new-eval-pairs", type=int, default=6000)
    parser.add_argument("--max-files", type=int, help="use an evenly spread slice of the corpus (quick runs)")
    parser.add_argument("--train-pairs", type=int, default=160000)
    parser.add_argument("--eval-pairs", type=int, default=6000, help="pairs each for validation and test")
    parser.add_argument("--max-epochs", type=int, default=30)
    parser.add_argument("--seed", type=int, default=20261130)
    parser.add_argument("--workers", type=int, default=8, help="processes for the pair generator")
    parser.add_argument("--dolos-scores", help="scores from tools/dolos-eval, merged into the evaluation")
    parser.add_argument("--evaluate-only", action="store_true",
                        help="evaluate the work folder's model again (for example with Dolos scores added)")
    parser.add_argument("--parity", metavar="MODELS",
                        help="only compare this code with the engine on every test pair, for the model in MODELS")
    args = parser.parse_args()
    if not args.parity and not args.work:
        parser.error("--work is required")
    if args.outside_corpus:
        ensure_outside_corpus(args.outside_corpus, args.manifest)
    if args.parity:
        args.models = args.parity
        parity_check(args)
    elif args.evaluate_only:
        evaluate_work(args, EngineTool(args.tool))
    else:
        run(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
