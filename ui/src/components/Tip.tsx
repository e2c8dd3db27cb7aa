import { Info } from "lucide-react";
import { useId, useState } from "react";

export interface TipProps {
  readonly text: string;
}

/**
 * An explanation behind an info button. The content stays in the document
 * while closed so the trigger's description is always available; the style
 * sheet alone shows and hides it.
 */
export function Tip({ text }: TipProps) {
  const [open, setOpen] = useState(false);
  const contentId = useId();
  const show = () => setOpen(true);
  const hide = () => setOpen(false);
  return (
    <span className="tip" onPointerEnter={show} onPointerLeave={hide}>
      <button
        type="button"
        className="tip-trigger"
        aria-label="Explanation"
        aria-describedby={contentId}
        aria-expanded={open}
        // Opens only: a second click must not hide what the pointer is reading.
        onClick={show}
        onFocus={show}
        onBlur={hide}
        onKeyDown={(event) => {
          if (event.key === "Escape") hide();
        }}
      >
        <Info size={15} aria-hidden="true" />
      </button>
      <span id={contentId} role="tooltip" className={open ? "tip-content tip-open" : "tip-content"}>
        {text}
      </span>
    </span>
  );
}
