export { DecisionBoundary, type DecisionBoundaryProps } from "./DecisionBoundary";
export { ExecutionProfile, type ExecutionProfileProps } from "./ExecutionProfile";
export { formatSignedMargin, PredictionReport, type PredictionReportProps } from "./PredictionReport";
export { RawRecord, type RawRecordProps } from "./RawRecord";
export { ScoreGauge, type ScoreGaugeProps } from "./ScoreGauge";
