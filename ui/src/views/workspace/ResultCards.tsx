import { ArrowUpRight } from "lucide-react";
import type { ReactNode } from "react";
import { Tip } from "../../components";
import { classLabel, formatPercent } from "../../format";
import type { SessionController, SessionSnapshot } from "../../session";

const SCORE_TIP =
  "The model's score expressed as a percentage. It is not a percentage of copied lines or necessarily a calibrated probability.";
const CLASS_TIP =
  "The native class compares the score with its verified decision threshold. A feature or sequence report describes model inputs, not causal attribution.";

interface ResultCardProps {
  readonly tone: "result-pink" | "result-dark";
  readonly heading: string;
  readonly tip: string;
  readonly buttonName: string;
  readonly onOpen: () => void;
  readonly disabled: boolean;
  /** Keys the value so that each analysis replays its entrance. */
  readonly valueKey: string;
  readonly value: string;
  readonly caption: string;
  /** Fill of the track, 0 to 1. */
  readonly fill: number;
  readonly marker?: ReactNode;
}

function ResultCard(props: ResultCardProps) {
  return (
    <section className={`result-card ${props.tone}`}>
      <div className="result-head">
        <span>{props.heading}</span>
        <Tip text={props.tip} />
      </div>
      <button
        type="button"
        className="result-link"
        aria-label={props.buttonName}
        disabled={props.disabled}
        onClick={props.onOpen}
      >
        <span>
          <strong key={props.valueKey}>{props.value}</strong>
          <span>{props.caption}</span>
        </span>
        <ArrowUpRight size={24} aria-hidden="true" />
      </button>
      <div className="result-track" aria-hidden="true">
        <span style={{ width: `${props.fill * 100}%` }} />
        {props.marker}
      </div>
    </section>
  );
}

export interface ResultCardsProps {
  readonly snapshot: SessionSnapshot;
  readonly controller: SessionController;
}

/** The score and the class of the shown analysis, each leading to its report. */
export function ResultCards({ snapshot, controller }: ResultCardsProps) {
  const analysis = snapshot.analysis;
  const prediction = analysis?.prediction ?? null;
  const disabled = prediction === null || snapshot.busy !== null;
  const valueKey = analysis?.analysis_id ?? "";
  return (
    <div className="result-grid" aria-live="polite">
      <ResultCard
        tone="result-pink"
        heading="01 / MODEL SCORE"
        tip={SCORE_TIP}
        buttonName="Open prediction report"
        onOpen={() => void controller.navigate("prediction")}
        disabled={disabled}
        valueKey={valueKey}
        value={prediction ? formatPercent(prediction.score) : "—"}
        caption={prediction ? "Explore native prediction" : "Run an analysis to reveal the score"}
        fill={prediction?.score ?? 0}
      />
      <ResultCard
        tone="result-dark"
        heading="02 / CLASSIFICATION"
        tip={CLASS_TIP}
        buttonName="Open classification and representation report"
        onOpen={() => void controller.navigate("classification")}
        disabled={disabled}
        valueKey={valueKey}
        value={prediction ? classLabel(prediction) : "—"}
        caption={prediction ? "Explore the representation" : "Native model decision"}
        fill={prediction?.score ?? 0}
        marker={
          prediction ? <i className="threshold-track" style={{ left: `${prediction.threshold * 100}%` }} /> : undefined
        }
      />
    </div>
  );
}
