import type { SessionController, SessionSnapshot } from "../../session";

export interface PredictionReportProps {
  readonly controller: SessionController;
  /** The current snapshot; the frame mounts this view only while it holds an analysis. */
  readonly snapshot: SessionSnapshot;
}

export function PredictionReport(_props: PredictionReportProps) {
  return (
    <main className="report view" aria-label="Prediction report">
      <h1>Prediction report</h1>
    </main>
  );
}
