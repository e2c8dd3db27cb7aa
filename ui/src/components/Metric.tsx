import type { ReactNode } from "react";
import { Tip } from "./Tip";

export interface MetricProps {
  readonly name: string;
  readonly value: ReactNode;
  /** When given, explained by a tip beside the name. */
  readonly help?: string;
  readonly children?: ReactNode;
}

/** A label and value tile. */
export function Metric({ name, value, help, children }: MetricProps) {
  return (
    <div className="metric">
      <div className="metric-label">
        <span>{name}</span>
        {help !== undefined ? <Tip text={help} /> : null}
      </div>
      <div className="metric-value">{value}</div>
      {children}
    </div>
  );
}
