export { FeatureInspector, type FeatureInspectorProps } from "./FeatureInspector";
export { FeatureList, FeatureList as FeatureVectorInspector, type FeatureListProps, type FeatureListProps as FeatureVectorInspectorProps } from "./FeatureList";
export { figureFor, type FigureDescription, type FigureKind } from "./figureKind";
