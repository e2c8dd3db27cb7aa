import { analysisRecord, engineInfo } from "../../bridge/__fixtures__/records";
import type { EngineInfo } from "../../bridge/types";
import { INITIAL_SNAPSHOT, type BusyKind, type SessionSnapshot } from "../../session";
import { workspaceStatus } from "./workspaceStatus";

const VALID = "def f():\n    return 1\n";
const SMALL_LIMIT: EngineInfo = { ...engineInfo(), max_source_bytes: 10 };

function snapshot(patch: {
  a?: string;
  b?: string;
  info?: EngineInfo | null;
  busy?: BusyKind | null;
  analysed?: boolean;
}): SessionSnapshot {
  return {
    ...INITIAL_SNAPSHOT,
    sources: [
      { name: "a.py", text: patch.a ?? VALID },
      { name: "b.py", text: patch.b ?? VALID },
    ],
    info: patch.info === undefined ? engineInfo() : patch.info,
    busy: patch.busy ?? null,
    analysis: patch.analysed ? analysisRecord("7") : null,
  };
}

const BOTH: readonly [boolean, boolean] = [true, true];

describe("workspace status line and run guard", () => {
  it.each([
    ["nothing wrong", snapshot({}), BOTH, "Ready to compare.", false],
    ["a running analysis wins over every other rule", snapshot({ busy: "analysis", info: null, a: "" }), BOTH, "Running native inference…", true],
    ["no engine info", snapshot({ info: null }), BOTH, "Waiting for verified engine.", true],
    [
      "two empty editors name both sources",
      snapshot({ a: "", b: "" }),
      BOTH,
      "Source A: Enter Python source code. Source B: Enter Python source code.",
      true,
    ],
    ["only blanks and newlines count as empty", snapshot({ a: "  \n\t\n " }), BOTH, "Source A: Enter Python source code.", true],
    ["exactly the engine's limit is valid", snapshot({ b: "x".repeat(10), info: SMALL_LIMIT, a: "y" }), BOTH, "Ready to compare.", false],
    [
      "one byte over the engine's limit",
      snapshot({ b: "x".repeat(11), info: SMALL_LIMIT, a: "y" }),
      BOTH,
      "Source B: Source exceeds the UTF-8 byte limit.",
      true,
    ],
    ["source messages come before loading editors", snapshot({ b: "" }), [true, false], "Source B: Enter Python source code.", true],
    ["an editor still loading", snapshot({}), [true, false], "Loading local editors…", true],
    ["a finished analysis", snapshot({ analysed: true }), BOTH, "Analysis complete · 120.00 µs", false],
    ["another operation running blocks without its own text", snapshot({ busy: "import" }), BOTH, "Ready to compare.", true],
  ] as const)("%s", (_, state, ready, line, blocked) => {
    const status = workspaceStatus(state, ready);
    expect(status.line).toBe(line);
    expect(status.runBlocked).toBe(blocked);
  });

  it("measures against the built-in limit until engine info arrives", () => {
    expect(workspaceStatus(snapshot({ info: null }), BOTH).maximum).toBe(65536);
    expect(workspaceStatus(snapshot({ info: SMALL_LIMIT }), BOTH).maximum).toBe(10);
  });
});
