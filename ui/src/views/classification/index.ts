export { ClassificationReport, type ClassificationReportProps } from "./ClassificationReport";
