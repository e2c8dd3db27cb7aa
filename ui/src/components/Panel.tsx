import type { ReactNode } from "react";

export interface PanelProps {
  readonly title: ReactNode;
  readonly index?: string;
  readonly children?: ReactNode;
  /** Extra classes after "panel". */
  readonly className?: string;
  /** Shown at the right of the head. */
  readonly aside?: ReactNode;
}

/** A card section with an optional index line above its title. */
export function Panel({ title, index, children, className = "", aside }: PanelProps) {
  return (
    <section className={className ? `panel ${className}` : "panel"}>
      <header className="panel-head">
        <div>
          {index ? <div className="eyebrow">{index}</div> : null}
          <h2>{title}</h2>
        </div>
        {aside}
      </header>
      {children}
    </section>
  );
}
