import type { HandcraftedFeature } from "../../bridge/types";
import { Tip } from "../../components";
import { formatFixed, formatLabel } from "../../format";
import { FeatureFigure } from "./FeatureFigure";
import { figureFor } from "./figureKind";

export interface FeatureInspectorProps {
  readonly feature: HandcraftedFeature;
}

/** One feature explained by its operation: a conceptual figure and the formula of its kind. */
export function FeatureInspector({ feature }: FeatureInspectorProps) {
  const figure = figureFor(feature.operation);
  return (
    <div className="feature-explanation">
      <div className="eyebrow">{`${feature.id} / MATHEMATICAL INSPECTOR`}</div>
      <h3>{formatLabel(feature.name)}</h3>
      <div className="feature-value">{formatFixed(feature.value, 6)}</div>
      <div className="mono muted">{`${formatLabel(feature.orientation)} · ${formatLabel(feature.operation)}`}</div>
      <FeatureFigure kind={figure.kind} label={`${figure.title}, conceptual mathematical illustration`} />
      <div className="formula">{figure.formula}</div>
      <p className="small muted">
        Conceptual illustration, not a measured projection. See the canonical definition for edge cases and
        normalization.
      </p>
      <p>{feature.description}</p>
      <Tip text="This is a model input, not a contribution or causal explanation of the classifier decision." />
    </div>
  );
}
