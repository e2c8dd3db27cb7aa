import type { CommandBridge } from "../bridge/commandBridge";
import { checkAnalysis, checkEngineInfo, checkReconstruction } from "../bridge/contract";
import { EXPORT_RESPONSE_ERROR, IMPORT_RESPONSE_ERROR, normalizeError } from "../bridge/errors";
import type { AnalysisRecord, EngineInfo } from "../bridge/types";
import { utf8ByteLength } from "../bridge/values";
import { validateSource } from "../format/validateSource";
import { emptySource, EXAMPLE_SOURCES, INITIAL_SOURCES, MAX_SOURCE_BYTES } from "./sources";
import type {
  BusyKind,
  BusyPromise,
  SessionController,
  SessionSnapshot,
  SourceIndex,
  SourcePair,
  SourceRecord,
  ViewId,
} from "./types";

const VIEWS: readonly string[] = ["workspace", "prediction", "classification"];

export const INITIAL_SNAPSHOT: SessionSnapshot = Object.freeze({
  sources: INITIAL_SOURCES,
  info: null,
  analysis: null,
  diagnostic: null,
  busy: null,
  error: null,
  notice: "",
  view: "workspace",
});

function isSourceIndex(index: unknown): index is SourceIndex {
  return index === 0 || index === 1;
}

function analysisIdOf(result: unknown): string | undefined {
  if (typeof result !== "object" || result === null) return undefined;
  const id = (result as { analysis_id?: unknown }).analysis_id;
  return typeof id === "string" ? id : undefined;
}

/**
 * The page's one store of state and its only caller of native commands.
 * At most one command is in flight; results that belong to since-edited
 * sources are dropped; every analysis id the page stops showing is released
 * with `clear`, always after the command in flight has answered.
 */
export function createSessionController(bridge: CommandBridge): SessionController {
  let snapshot = INITIAL_SNAPSHOT;
  // Raised by every source change; a result whose start saw another value is stale.
  let generation = 0;
  // Ids still held natively, released oldest first.
  const pendingClears = new Set<string>();
  const listeners = new Set<() => void>();
  let started = false;

  function update(patch: Partial<SessionSnapshot>): void {
    snapshot = Object.freeze({ ...snapshot, ...patch });
    for (const listener of Array.from(listeners)) {
      try {
        listener();
      } catch (thrown) {
        // A failing view must neither stop the others nor leave a busy
        // operation half done; its fault is reported off this stack.
        queueMicrotask(() => {
          throw thrown;
        });
      }
    }
  }

  async function releasePending(): Promise<void> {
    for (let next = pendingClears.values().next(); !next.done; next = pendingClears.values().next()) {
      const id = next.value;
      pendingClears.delete(id);
      try {
        await bridge.clear(id);
      } catch (thrown) {
        update({ error: normalizeError(thrown) });
      }
    }
  }

  async function runBusy(kind: BusyKind, body: () => Promise<void>): BusyPromise {
    if (snapshot.busy !== null) return false;
    update({ busy: kind, error: null, notice: "" });
    let completed = true;
    try {
      await body();
    } catch (thrown) {
      completed = false;
      update({ error: normalizeError(thrown) });
    }
    // Clears go out only now, once the body's own command has answered.
    await releasePending();
    update({ busy: null });
    return completed;
  }

  function replaceSources(sources: SourcePair): void {
    generation += 1;
    if (snapshot.analysis !== null) pendingClears.add(snapshot.analysis.analysis_id);
    update({ sources, analysis: null, diagnostic: null, view: "workspace", error: null, notice: "" });
    // While an operation runs, its own release step takes these ids.
    if (pendingClears.size > 0 && snapshot.busy === null) void runBusy("reset", async () => {});
  }

  function replaceSource(index: SourceIndex, source: SourceRecord): void {
    const [a, b] = snapshot.sources;
    replaceSources(Object.freeze(index === 0 ? [source, b] : [a, source]));
  }

  function edit(index: SourceIndex, text: string): void {
    if (!isSourceIndex(index)) return;
    const current = snapshot.sources[index];
    if (current.text === text) return;
    replaceSource(index, Object.freeze({ text, name: current.name }));
  }

  function clearSource(index: SourceIndex): void {
    if (!isSourceIndex(index)) return;
    replaceSource(index, emptySource(snapshot.sources[index].name));
  }

  function example(): void {
    const [a, b] = EXAMPLE_SOURCES;
    replaceSources(Object.freeze([Object.freeze({ ...a }), Object.freeze({ ...b })]));
  }

  function swap(): void {
    const [a, b] = snapshot.sources;
    replaceSources(Object.freeze([b, a]));
  }

  function refresh(): BusyPromise {
    return runBusy("initialize", async () => {
      const info = checkEngineInfo(await bridge.info());
      update({ info });
    });
  }

  function start(): BusyPromise | undefined {
    if (started) return undefined;
    started = true;
    return refresh();
  }

  function canRun(info: EngineInfo | null): info is EngineInfo {
    if (snapshot.busy !== null || info === null) return false;
    const [a, b] = snapshot.sources;
    return validateSource(a.text, info.max_source_bytes) === null && validateSource(b.text, info.max_source_bytes) === null;
  }

  function run(): BusyPromise | undefined {
    const info = snapshot.info;
    if (!canRun(info)) return undefined;
    const startGeneration = generation;
    const [{ text: sourceA }, { text: sourceB }] = snapshot.sources;
    if (snapshot.analysis !== null) pendingClears.add(snapshot.analysis.analysis_id);
    update({ analysis: null, diagnostic: null, view: "workspace" });

    return runBusy("analysis", async () => {
      let result: unknown;
      let analysis: AnalysisRecord;
      try {
        result = await bridge.analyze(sourceA, sourceB);
        analysis = checkAnalysis(result, info, sourceA, sourceB);
      } catch (thrown) {
        // Whatever the page thinks of the answer, the native store holds its id.
        const heldId = analysisIdOf(result);
        if (heldId !== undefined) pendingClears.add(heldId);
        if (generation === startGeneration) throw thrown;
        return;
      }
      if (generation === startGeneration) {
        update({ analysis, notice: "Analysis complete." });
      } else {
        pendingClears.add(analysis.analysis_id);
      }
    });
  }

  function inspect(): BusyPromise | undefined {
    const analysis = snapshot.analysis;
    const startGeneration = generation;
    if (analysis === null || snapshot.diagnostic !== null) return undefined;

    return runBusy("diagnostics", async () => {
      try {
        const diagnostic = checkReconstruction(await bridge.inspect(analysis.analysis_id), analysis);
        if (generation === startGeneration && snapshot.analysis?.analysis_id === analysis.analysis_id) {
          update({ diagnostic });
        }
      } catch (thrown) {
        if (generation === startGeneration) throw thrown;
      }
    });
  }

  function navigate(view: ViewId): BusyPromise | undefined {
    if (!VIEWS.includes(view)) return undefined;
    if (view !== "workspace" && snapshot.analysis === null) return undefined;
    update({ view });
    if (view === "classification" && snapshot.diagnostic === null && snapshot.busy === null) return inspect();
    return undefined;
  }

  function importSource(index: SourceIndex): BusyPromise {
    if (!isSourceIndex(index)) return Promise.resolve(false);
    const startGeneration = generation;

    return runBusy("import", async () => {
      // A rejection is shown even when the sources changed meanwhile.
      const result: unknown = await bridge.importSource();
      if (result === null || generation !== startGeneration) return;
      const limit = snapshot.info?.max_source_bytes ?? MAX_SOURCE_BYTES;
      const { text, name, bytes } = (typeof result === "object" ? result : {}) as Record<string, unknown>;
      if (typeof text !== "string" || typeof name !== "string" || bytes !== utf8ByteLength(text) || bytes > limit) {
        throw IMPORT_RESPONSE_ERROR;
      }
      replaceSource(index, Object.freeze({ text, name }));
      update({ notice: "Source imported." });
    });
  }

  function exportReport(includeRepresentation: boolean = false): BusyPromise | undefined {
    const analysis = snapshot.analysis;
    if (analysis === null) return undefined;
    // Only the boolean true asks for the representation; an event object or a text does not.
    const flag = includeRepresentation === true;

    return runBusy("export", async () => {
      const saved: unknown = await bridge.exportReport(analysis.analysis_id, flag);
      if (saved === true) update({ notice: "JSON report saved locally." });
      else if (saved !== false) throw EXPORT_RESPONSE_ERROR;
    });
  }

  function dismiss(): void {
    update({ error: null, notice: "" });
  }

  function subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  }

  return Object.freeze({
    subscribe,
    getSnapshot: () => snapshot,
    start,
    refresh,
    edit,
    clearSource,
    example,
    swap,
    run,
    navigate,
    inspect,
    importSource,
    exportReport,
    dismiss,
  });
}
