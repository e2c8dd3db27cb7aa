import { ArrowLeftRight, ArrowUpRight, FlaskConical, LoaderCircle, ScanLine, ShieldCheck } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { PageHeading } from "../../components";
import { STARTUP_MARKS, markAfterPaint } from "../../startupMarks";
import type { SessionController, SessionSnapshot, SourceIndex } from "../../session";
import { ResultCards } from "./ResultCards";
import { SourceEditor } from "./SourceEditor";
import { workspaceStatus } from "./workspaceStatus";

export interface WorkspaceViewProps {
  readonly snapshot: SessionSnapshot;
  readonly controller: SessionController;
  /** Hidden rather than unmounted while a report is shown, so the editors keep their models and undo history. */
  readonly hidden: boolean;
}

type ReadyFlags = readonly [boolean, boolean];

export function WorkspaceView({ snapshot, controller, hidden }: WorkspaceViewProps) {
  const [ready, setReady] = useState<ReadyFlags>([false, false]);
  // Created once, so that an edit of one source does not render the other card again.
  const onReady = useCallback((index: SourceIndex) => {
    setReady((flags) => (flags[index] ? flags : index === 0 ? [true, flags[1]] : [flags[0], true]));
  }, []);

  useEffect(() => {
    if (ready[0] && ready[1]) markAfterPaint(STARTUP_MARKS.editors);
  }, [ready]);

  const { maximum, line, runBlocked } = workspaceStatus(snapshot, ready);
  const { busy } = snapshot;
  const analyzing = busy === "analysis";

  return (
    <main className="workspace view" aria-label="Comparison workspace" hidden={hidden}>
      <PageHeading
        index="00 / WORKSPACE — SOURCE INTELLIGENCE"
        title="Similarity analysis"
        subtitle="Compare Python source code. Your intelligence stays on your device."
      >
        <div className="workspace-index" aria-hidden="true">
          00
          <ArrowUpRight />
        </div>
      </PageHeading>

      <div className="workspace-toolbar">
        <span className="mono muted">
          <ShieldCheck size={15} aria-hidden="true" /> LOCAL SOURCE ONLY
        </span>
        <div className="toolbar-actions">
          <button type="button" className="button secondary" disabled={busy !== null} onClick={() => controller.example()}>
            <FlaskConical size={15} aria-hidden="true" /> Load example
          </button>
          <button type="button" className="button secondary" disabled={busy !== null} onClick={() => controller.swap()}>
            <ArrowLeftRight size={15} aria-hidden="true" /> Swap
          </button>
        </div>
      </div>

      <div className="editors">
        {snapshot.sources.map((source, index) => (
          <SourceEditor
            key={index}
            index={index as SourceIndex}
            source={source}
            maximum={maximum}
            busy={busy}
            controller={controller}
            onReady={onReady}
          />
        ))}
      </div>

      <div className="analysis-controls">
        <div className="analysis-hint">
          <span className="mono">64 KiB MAX / SOURCE · NO CODE EXECUTION</span>
          <span role="status">{line}</span>
        </div>
        <button
          type="button"
          className="button primary run-button"
          disabled={runBlocked}
          aria-keyshortcuts="Control+Enter Meta+Enter"
          onClick={() => void controller.run()}
        >
          {analyzing ? (
            <LoaderCircle size={18} className="spin" aria-hidden="true" />
          ) : (
            <ScanLine size={18} aria-hidden="true" />
          )}{" "}
          {analyzing ? "Analyzing…" : "Run analysis"}
          <kbd aria-hidden="true">⌘/Ctrl ↵</kbd>
        </button>
      </div>

      <ResultCards snapshot={snapshot} controller={controller} />

      <p className="disclaimer">Similarity is not proof of plagiarism. Use the result as evidence for human review.</p>
    </main>
  );
}
