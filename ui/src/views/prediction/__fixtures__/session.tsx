// Sessions for the report views: a fixed snapshot with a stand-in controller
// for drawing tests, and a real controller over a hand-answered bridge for
// tests of what the views ask the native side to do.

import { act, useSyncExternalStore, type ComponentType } from "react";
import { analysisRecord, engineInfo } from "../../../bridge/__fixtures__/records";
import type { AnalysisRecord } from "../../../bridge/types";
import { createSessionController, EXAMPLE_SOURCES, INITIAL_SNAPSHOT } from "../../../session";
import type { SessionController, SessionSnapshot, ViewId } from "../../../session";
import type { Mock } from "vitest";
import { manualBridge, type ManualBridge } from "../../../session/__fixtures__/manualBridge";

export interface ReportViewProps {
  readonly controller: SessionController;
  readonly snapshot: SessionSnapshot;
}

/** A snapshot that shows `analysis` (the fixture's analysis unless told) with `patch` applied. */
export function reportSnapshot(
  patch: Partial<SessionSnapshot> = {},
  analysis: AnalysisRecord = analysisRecord("7", 34, 35),
): SessionSnapshot {
  return Object.freeze({
    ...INITIAL_SNAPSHOT,
    sources: EXAMPLE_SOURCES,
    info: analysis.deployment,
    analysis,
    view: "prediction",
    ...patch,
  });
}

/** The analysis record with its prediction changed; other fields as the fixture has them. */
export function withPrediction(change: Partial<AnalysisRecord["prediction"]>): AnalysisRecord {
  const record = analysisRecord("7", 34, 35);
  return { ...record, prediction: { ...record.prediction, ...change } };
}

/** Runs a controller step that re-renders mounted views, and lets its answers settle. */
export async function step(action: () => unknown): Promise<void> {
  await act(async () => {
    await action();
  });
}

export type StubController = SessionController & { readonly [K in keyof SessionController]: Mock };

/** A controller whose every operation is a spy that does nothing. */
export function stubController(): StubController {
  return {
    subscribe: vi.fn(() => () => {}),
    getSnapshot: vi.fn(() => INITIAL_SNAPSHOT),
    start: vi.fn(),
    refresh: vi.fn(),
    edit: vi.fn(),
    clearSource: vi.fn(),
    example: vi.fn(),
    swap: vi.fn(),
    run: vi.fn(),
    navigate: vi.fn(),
    inspect: vi.fn(),
    importSource: vi.fn(),
    exportReport: vi.fn(),
    dismiss: vi.fn(),
  } as never;
}

export interface LiveSession {
  readonly controller: SessionController;
  readonly manual: ManualBridge;
  readonly analysis: AnalysisRecord;
}

/** A real controller that has run one analysis of the example sources and shows it. */
export async function liveSession(): Promise<LiveSession> {
  const manual = manualBridge();
  const controller = createSessionController(manual.bridge);
  controller.example();
  void controller.start();
  await manual.answer("info", engineInfo());
  const [a, b] = EXAMPLE_SOURCES;
  const analysis = analysisRecord("1", a.text.length, b.text.length);
  void controller.run();
  await manual.answer("analyze", analysis);
  return { controller, manual, analysis };
}

export interface LiveViewProps {
  readonly View: ComponentType<ReportViewProps>;
  readonly view: ViewId;
  readonly controller: SessionController;
}

/**
 * Mounts `View` as the frame does: with the controller's latest snapshot, only
 * while its view is current and an analysis exists, keyed by the analysis id.
 */
export function LiveView({ View, view, controller }: LiveViewProps) {
  const snapshot = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  if (snapshot.view !== view || snapshot.analysis === null) return null;
  return <View key={snapshot.analysis.analysis_id} controller={controller} snapshot={snapshot} />;
}

