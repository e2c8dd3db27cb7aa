import type { HandcraftedRepresentation } from "../../bridge/types";

export interface FeatureVectorInspectorProps {
  readonly representation: HandcraftedRepresentation;
}

export function FeatureVectorInspector(_props: FeatureVectorInspectorProps) {
  return null;
}
