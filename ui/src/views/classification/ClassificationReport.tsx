import type { SessionController, SessionSnapshot } from "../../session";

export interface ClassificationReportProps {
  readonly controller: SessionController;
  /** The current snapshot; the frame mounts this view only while it holds an analysis. */
  readonly snapshot: SessionSnapshot;
}

export function ClassificationReport(_props: ClassificationReportProps) {
  return (
    <main className="report view" aria-label="Classification report">
      <h1>Inside the decision</h1>
    </main>
  );
}
