import { EngineInfoList, Metric, PageHeading, Panel, ReportBar, Tip } from "../../components";
import { classLabel, formatFixed, formatSize } from "../../format";
import type { SessionController, SessionSnapshot } from "../../session";
import { DecisionBoundary } from "./DecisionBoundary";
import { ExecutionProfile } from "./ExecutionProfile";
import { RawRecord } from "./RawRecord";
import { ScoreGauge } from "./ScoreGauge";

export interface PredictionReportProps {
  readonly controller: SessionController;
  /** The current snapshot; the frame mounts this view only while it holds an analysis. */
  readonly snapshot: SessionSnapshot;
}

/** "+" only for a margin that is not negative; a negative one brings its own minus, even when it rounds to zero. */
export function formatSignedMargin(margin: number): string {
  return `${margin >= 0 ? "+" : ""}${formatFixed(margin, 6)}`;
}

/** The numerical side of the shown analysis. It keeps no state: everything comes from the snapshot. */
export function PredictionReport({ controller, snapshot }: PredictionReportProps) {
  const analysis = snapshot.analysis;
  if (analysis === null) return null;
  const { prediction, deployment } = analysis;
  return (
    <main className="report view" aria-label="Prediction report">
      <ReportBar
        controller={controller}
        busy={snapshot.busy}
        onExport={() => void controller.exportReport(false)}
        include={false}
        setInclude={() => {}}
      />
      <PageHeading
        index="01 / NUMERICAL INTELLIGENCE"
        title="Prediction report"
        subtitle="The numerical decision, execution profile and verified model identity."
      />
      <div className="report-grid prediction-top">
        <section className="panel gauge-panel">
          <header className="panel-head">
            <div>
              <div className="eyebrow">01 / NATIVE OUTPUT</div>
              <h2>Similarity score</h2>
            </div>
            <Tip text="The raw score is mapped to a percentage for readability. It does not measure copied lines or necessarily a calibrated probability." />
          </header>
          <ScoreGauge score={prediction.score} />
          <div className="gauge-caption">Model output · Native inference</div>
        </section>
        <Panel
          index="02 / DECISION"
          title={classLabel(prediction)}
          className="decision-panel"
          aside={<Tip text="The displayed class is returned directly by the model. Threshold comparison is inclusive at equality." />}
        >
          <DecisionBoundary prediction={prediction} />
          <div className="metric-grid">
            <Metric
              name="Signed margin"
              value={formatSignedMargin(prediction.signed_margin)}
              help="Score minus the native threshold."
            />
            <Metric name="Class identifier" value={String(prediction.class_id)} help="1 = similar, 0 = not similar." />
          </div>
        </Panel>
      </div>
      <div className="report-grid">
        <Panel index="03 / COMPUTATION" title="Execution profile">
          <ExecutionProfile timings={analysis.timings_ns} />
          <p className="small muted">
            Single local execution, not an official benchmark. Native timings exclude diagnostics and UI.
          </p>
        </Panel>
        <Panel index="04 / PRECISION" title="Numerical record">
          {/* Exact numbers in their shortest round-trip form, which is what String gives. */}
          <div className="metric-grid">
            <Metric
              name="Raw score"
              value={String(prediction.score)}
              help="Original model score from the native engine, without display rounding."
            />
            <Metric
              name="Logit"
              value={String(prediction.logit)}
              help="Native output before the sigmoid score transformation."
            />
            <Metric name="Threshold" value={String(prediction.threshold)} />
            <Metric
              name="Parity tolerance"
              value={prediction.parity_tolerance === null ? "Not supplied" : String(prediction.parity_tolerance)}
              help="Predefined numerical parity tolerance, not a confidence interval."
            />
            <Metric name="Source A" value={formatSize(analysis.source_a_bytes)} />
            <Metric name="Source B" value={formatSize(analysis.source_b_bytes)} />
          </div>
        </Panel>
      </div>
      <Panel index="05 / PROVENANCE" title="Verified deployment" aside={<span className="tag">{deployment.experiment_id}</span>}>
        <EngineInfoList info={deployment} />
      </Panel>
      <RawRecord summary={`Raw native response / schema v${String(analysis.schema_version)}`} record={analysis} />
      <p className="disclaimer">
        Similarity is not proof of plagiarism. The classifier is an analytical aid, not a determination of intent.
      </p>
    </main>
  );
}
