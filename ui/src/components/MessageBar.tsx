import { ArrowUpRight, CircleExclamationPoint, X } from "lucide-react";
import type { ErrorRecord } from "../bridge/types";

export interface MessageBarProps {
  readonly error: ErrorRecord | null;
  /** The success message; empty when there is none. */
  readonly notice: string;
  readonly dismiss: () => void;
}

/** The one banner for failures and successes; a failure wins over a notice. */
export function MessageBar({ error, notice, dismiss }: MessageBarProps) {
  if (error === null && notice === "") return null;
  return (
    <div className={error ? "message failure" : "message success"} role={error ? "alert" : "status"}>
      {error ? <CircleExclamationPoint size={16} aria-hidden="true" /> : <ArrowUpRight size={16} aria-hidden="true" />}
      <div>
        {error ? (
          <>
            {error.message}
            <small>{error.code}</small>
          </>
        ) : (
          notice
        )}
      </div>
      <button type="button" className="icon-button" aria-label="Dismiss notification" onClick={dismiss}>
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
