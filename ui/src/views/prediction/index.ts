export { PredictionReport, type PredictionReportProps } from "./PredictionReport";
