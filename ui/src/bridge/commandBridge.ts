import { invokeCommand } from "./invoke";
import { wellFormedText } from "./wellFormed";

/**
 * The six native commands, one operation each. Operations pass their
 * arguments through unchanged, except that the sources go as well-formed
 * text (see `wellFormedText`), and return the raw promise; the caller applies
 * the contract check. Any table of the same shape can stand in for it.
 */
export interface CommandBridge {
  /** `engine_info`; check with `checkEngineInfo`. */
  readonly info: () => Promise<unknown>;
  /** `analyze_sources`; check with `checkAnalysis`. */
  readonly analyze: (sourceA: string, sourceB: string) => Promise<unknown>;
  /** `inspect_representation`; check with `checkReconstruction`. */
  readonly inspect: (analysisId: string) => Promise<unknown>;
  /** `clear_analysis`; the answer is ignored. */
  readonly clear: (analysisId: string) => Promise<unknown>;
  /** `import_source`; an `ImportedSource`, or null when the dialog was cancelled. */
  readonly importSource: () => Promise<unknown>;
  /** `export_report`; true when saved, false when the dialog was cancelled. */
  readonly exportReport: (analysisId: string, includeRepresentation: boolean) => Promise<unknown>;
}

export const CommandBridge: CommandBridge = Object.freeze({
  info: () => invokeCommand("engine_info"),
  analyze: (sourceA: string, sourceB: string) =>
    invokeCommand("analyze_sources", { sourceA: wellFormedText(sourceA), sourceB: wellFormedText(sourceB) }),
  inspect: (analysisId: string) => invokeCommand("inspect_representation", { analysisId }),
  clear: (analysisId: string) => invokeCommand("clear_analysis", { analysisId }),
  importSource: () => invokeCommand("import_source"),
  exportReport: (analysisId: string, includeRepresentation: boolean) =>
    invokeCommand("export_report", { analysisId, includeRepresentation }),
});
