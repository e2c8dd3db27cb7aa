import { useState } from "react";
import type { HandcraftedRepresentation } from "../../bridge/types";
import { Panel } from "../../components";
import { formatFixed, formatLabel, formatSize } from "../../format";
import { FeatureInspector } from "./FeatureInspector";

export interface FeatureListProps {
  readonly representation: HandcraftedRepresentation;
}

/** The hand-crafted feature vector, with the feature under the pointer or focus explained beside it. */
export function FeatureList({ representation }: FeatureListProps) {
  const [selected, setSelected] = useState(0);
  const { features } = representation;
  const index = selected < features.length ? selected : 0;
  const feature = features[index];
  return (
    <Panel
      index="02 / CANONICAL INPUT"
      title={`${features.length} numerical features`}
      aside={<span className="tag">{formatLabel(representation.representation)}</span>}
    >
      <div className="report-grid feature-grid">
        <div className="feature-list" role="group" aria-label="Canonical feature vector">
          {features.map((item, i) => {
            const select = () => setSelected(i);
            return (
              <button
                key={item.id}
                type="button"
                className="feature-row"
                aria-pressed={i === index}
                onClick={select}
                onFocus={select}
                onPointerEnter={select}
              >
                <span className="eyebrow">{item.id}</span>
                <span className="feature-name">
                  <span>{formatLabel(item.name)}</span>
                  <small className="muted">{formatLabel(item.orientation)}</small>
                  <span className="mini-track">
                    <span style={{ width: `${item.value * 100}%` }} />
                  </span>
                </span>
                <b>{formatFixed(item.value, 4)}</b>
              </button>
            );
          })}
        </div>
        {feature !== undefined ? <FeatureInspector feature={feature} /> : null}
      </div>
      <p className="small muted">
        {`Input payload: ${formatSize(representation.payload_bytes)}. Feature values are model inputs; they are not feature importance or individual predictions.`}
      </p>
    </Panel>
  );
}
