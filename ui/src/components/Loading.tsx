import { LoaderCircle } from "lucide-react";

export interface LoadingProps {
  readonly text: string;
}

/** A turning loader with a text, announced politely. */
export function Loading({ text }: LoadingProps) {
  return (
    <div className="loading" role="status">
      <LoaderCircle size={24} className="spin" aria-hidden="true" />
      {text}
    </div>
  );
}
