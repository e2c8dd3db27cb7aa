import { CircleExclamationPoint, LoaderCircle, ShieldCheck } from "lucide-react";
import type { EngineInfo } from "../bridge";
import { formatLabel, logoMark } from "../format";
import type { BusyKind, SessionController } from "../session";

export interface AppHeaderProps {
  readonly info: EngineInfo | null;
  readonly busy: BusyKind | null;
  readonly controller: SessionController;
}

function Readiness({ info, busy }: Pick<AppHeaderProps, "info" | "busy">) {
  if (info !== null) {
    return (
      <span className="ready-status ready" role="status">
        <ShieldCheck size={16} aria-hidden="true" /> VERIFIED LOCAL
      </span>
    );
  }
  if (busy !== null) {
    return (
      <span className="ready-status" role="status">
        <LoaderCircle size={16} className="spin" aria-hidden="true" /> INITIALIZING
      </span>
    );
  }
  return (
    <span className="ready-status" role="status">
      <CircleExclamationPoint size={16} aria-hidden="true" /> UNAVAILABLE
    </span>
  );
}

/** Brand, model label and engine readiness. */
export function AppHeader({ info, busy, controller }: AppHeaderProps) {
  return (
    <header className="app-header">
      <button
        type="button"
        className="brand-lockup"
        aria-label="Tessor Cabrel workspace"
        onClick={() => void controller.navigate("workspace")}
      >
        <img src={logoMark} alt="" />
        <span>
          <strong>
            Tessor <em>AI.</em>
          </strong>
          <small>CABREL / VANTREL ENGINE</small>
        </span>
      </button>
      <div className="header-status">
        <span className="header-model">
          {info ? `${info.experiment_id} / ${formatLabel(info.model_family).toUpperCase()}` : "NATIVE ENGINE"}
        </span>
        <Readiness info={info} busy={busy} />
      </div>
    </header>
  );
}
