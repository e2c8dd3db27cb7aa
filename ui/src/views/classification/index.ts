export { ArchitectureSchematic, type ArchitectureSchematicProps } from "./ArchitectureSchematic";
export { ClassificationReport, type ClassificationReportProps } from "./ClassificationReport";
export { SequenceGrid, GRID_COLUMNS, type SequenceGridProps, type SequenceMode } from "./SequenceGrid";
export { SequencePairPanels, type SequencePairPanelsProps } from "./SequencePairPanels";
export { TokenHistogram, type TokenHistogramProps } from "./TokenHistogram";
export { tokenFrequencies, type FrequencyProfile, type FrequencyRow } from "./tokenFrequencies";
