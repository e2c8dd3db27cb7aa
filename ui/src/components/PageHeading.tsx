import type { ReactNode } from "react";

export interface PageHeadingProps {
  readonly index: string;
  readonly title: string;
  readonly subtitle: string;
  /** Placed at the right of the heading. */
  readonly children?: ReactNode;
}

/** The head of every view; its `h1` is what receives focus when the view changes. */
export function PageHeading({ index, title, subtitle, children }: PageHeadingProps) {
  return (
    <div className="page-heading">
      <div>
        <div className="eyebrow">{index}</div>
        <h1>
          {title}
          <span className="pink">.</span>
        </h1>
        <p>{subtitle}</p>
      </div>
      {children}
    </div>
  );
}
