// Scores source pairs with Dolos, one pair at a time with default options and
// its Python parser, for the model evaluation's baseline column.
//
//   node score_pairs.mjs PAIRS.jsonl OUT.json
//
// PAIRS.jsonl: one {"split", "index", "a", "b"} object per line (written by
// train_model.py into its work folder). OUT.json: {"validation": {index: score},
// "test": {...}, "pairs_per_second": n}, the score being Dolos' pair similarity.
import { readFileSync, writeFileSync } from "node:fs";
import { Dolos } from "@dodona/dolos-lib";
import { File } from "@dodona/dolos-core";

const [pairsPath, outPath] = process.argv.slice(2);
if (!pairsPath || !outPath) {
  console.error("usage: node score_pairs.mjs PAIRS.jsonl OUT.json");
  process.exit(2);
}

const lines = readFileSync(pairsPath, "utf8").split("\n").filter((line) => line.length > 0);
const out = { validation: {}, test: {} };
let busyMs = 0;
for (const [n, line] of lines.entries()) {
  const pair = JSON.parse(line);
  const dolos = new Dolos({ language: "python" });
  const started = process.hrtime.bigint();
  const report = await dolos.analyze([new File("a.py", pair.a), new File("b.py", pair.b)]);
  const pairs = report.allPairs();
  busyMs += Number(process.hrtime.bigint() - started) / 1e6;
  // No shared fingerprint at all gives no pair: similarity 0.
  out[pair.split][String(pair.index)] = pairs.length > 0 ? pairs[0].similarity : 0;
  if ((n + 1) % 1000 === 0) console.error(`${n + 1} / ${lines.length}`);
}
out.pairs_per_second = lines.length / (busyMs / 1000);
writeFileSync(outPath, JSON.stringify(out));
