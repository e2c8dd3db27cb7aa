import type { AnalysisRecord, EngineInfo, ErrorRecord, ReconstructionRecord } from "../bridge/types";

/** One editor's content. */
export interface SourceRecord {
  readonly text: string;
  /** The file name shown on the editor card. */
  readonly name: string;
}

/** 0 is source A, 1 is source B. */
export type SourceIndex = 0 | 1;

export type SourcePair = readonly [SourceRecord, SourceRecord];

/** The native operation in flight. */
export type BusyKind = "initialize" | "analysis" | "diagnostics" | "import" | "export" | "reset";

export type ViewId = "workspace" | "prediction" | "classification";

/** The page's whole state as the views read it. Frozen, and replaced as a whole on every change. */
export interface SessionSnapshot {
  readonly sources: SourcePair;
  /** Engine info that passed its contract. */
  readonly info: EngineInfo | null;
  /** The shown analysis. */
  readonly analysis: AnalysisRecord | null;
  /** The shown reconstruction of that analysis. */
  readonly diagnostic: ReconstructionRecord | null;
  readonly busy: BusyKind | null;
  readonly error: ErrorRecord | null;
  /** Success message; empty when none. */
  readonly notice: string;
  readonly view: ViewId;
}

/**
 * Resolves to true when the operation's body completed, and to false when it
 * failed or was refused because another operation was running. Never rejects.
 */
export type BusyPromise = Promise<boolean>;

export interface SessionController {
  /** Adds a listener, called synchronously after every change; returns its removal. */
  readonly subscribe: (listener: () => void) => () => void;
  /** The current snapshot; the same object until the next change. */
  readonly getSnapshot: () => SessionSnapshot;
  /** Runs `refresh` on the first call only. */
  readonly start: () => BusyPromise | undefined;
  readonly refresh: () => BusyPromise;
  readonly edit: (index: SourceIndex, text: string) => void;
  readonly clearSource: (index: SourceIndex) => void;
  readonly example: () => void;
  readonly swap: () => void;
  /** Nothing when refused: busy, no engine info, or a source that fails validation. */
  readonly run: () => BusyPromise | undefined;
  /** The promise of `inspect` when opening the classification view starts one. */
  readonly navigate: (view: ViewId) => BusyPromise | undefined;
  /** Nothing without a shown analysis, or when its reconstruction is already shown. */
  readonly inspect: () => BusyPromise | undefined;
  readonly importSource: (index: SourceIndex) => BusyPromise;
  /** Nothing without a shown analysis. */
  readonly exportReport: (includeRepresentation?: boolean) => BusyPromise | undefined;
  readonly dismiss: () => void;
}
