export { FeatureVectorInspector, type FeatureVectorInspectorProps } from "./FeatureVectorInspector";
