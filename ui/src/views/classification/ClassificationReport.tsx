import { useState } from "react";
import { Loading, PageHeading, Panel, ReportBar, Tip } from "../../components";
import { classLabel, formatDuration, formatLabel } from "../../format";
import type { SessionController, SessionSnapshot } from "../../session";
import { FeatureList } from "../features";
import { DecisionBoundary, RawRecord } from "../prediction";
import { SequencePairPanels } from "./SequencePairPanels";

export interface ClassificationReportProps {
  readonly controller: SessionController;
  /** The current snapshot; the frame mounts this view only while it holds an analysis. */
  readonly snapshot: SessionSnapshot;
}

/**
 * What went into the decision of the shown analysis: the native class and,
 * once loaded, the canonical representation. The frame remounts this view for
 * every visit and every analysis, so the export choice starts cleared each time.
 */
export function ClassificationReport({ controller, snapshot }: ClassificationReportProps) {
  const [include, setInclude] = useState(false);
  const { analysis, diagnostic, busy } = snapshot;
  if (analysis === null) return null;
  const { prediction, deployment } = analysis;
  return (
    <main className="report view" aria-label="Classification report">
      <ReportBar
        controller={controller}
        busy={busy}
        onExport={() => void controller.exportReport(diagnostic !== null && include)}
        include={include}
        setInclude={setInclude}
        diagnostic={diagnostic !== null}
      />
      <PageHeading
        index="02 / REPRESENTATION INTELLIGENCE"
        title="Inside the decision"
        subtitle="Explore the canonical inputs used by the active model, not a causal explanation."
      />
      <Panel
        index="01 / NATIVE CLASS"
        title={classLabel(prediction)}
        aside={<span className="tag">{`${deployment.experiment_id} / ${formatLabel(deployment.representation)}`}</span>}
      >
        <DecisionBoundary prediction={prediction} />
        <p className="small muted">
          Binary decision supplied by the verified engine. Diagnostic extraction runs separately on the same source
          snapshot.
        </p>
      </Panel>
      {diagnostic !== null ? (
        <>
          {diagnostic.representation.kind === "sequence_pair" ? (
            <SequencePairPanels representation={diagnostic.representation} experiment={deployment.experiment_id} />
          ) : (
            <FeatureList representation={diagnostic.representation} />
          )}
          <div className="diagnostic-foot">
            {`Canonical reconstruction · ${formatDuration(diagnostic.diagnostic_ns)}`}
            <Tip text="This is a deterministic reconstruction using the same inputs and verified vocabulary. Its duration is not part of the original prediction timing." />
          </div>
          <RawRecord
            summary={`Raw diagnostic response / schema v${String(diagnostic.schema_version)}`}
            record={diagnostic}
          />
        </>
      ) : (
        <Panel title="Representation inspection">
          {busy === "diagnostics" ? (
            <Loading text="Reconstructing canonical representation…" />
          ) : (
            <>
              <p>Inspect the representation for this analysis.</p>
              <div>
                <button
                  type="button"
                  className="button primary"
                  disabled={busy !== null}
                  onClick={() => void controller.inspect()}
                >
                  Load representation
                </button>
              </div>
            </>
          )}
        </Panel>
      )}
      <p className="disclaimer">
        Derived representations may reveal information about source code. Export them only when intended.
      </p>
    </main>
  );
}
