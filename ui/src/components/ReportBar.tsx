import { ArrowLeft, Download } from "lucide-react";
import { Tip } from "./Tip";

export const REPRESENTATION_EXPORT_WARNING =
  "Token IDs and feature values may reveal information about your code. Export them only when intended.";

/** The one controller operation the bar needs; any session controller fits. */
export interface WorkspaceNavigator {
  navigate(view: "workspace"): void;
}

export interface ReportBarProps {
  readonly controller: WorkspaceNavigator;
  /** The operation in flight, if any; export and the checkbox wait for it. */
  readonly busy: string | boolean | null;
  readonly onExport: () => void;
  readonly include: boolean;
  readonly setInclude: (include: boolean) => void;
  /** Offers the representation for export; only a loaded reconstruction has one. */
  readonly diagnostic?: boolean;
}

/** The bar at the top of both reports. Going back to the workspace is always possible. */
export function ReportBar({ controller, busy, onExport, include, setInclude, diagnostic = false }: ReportBarProps) {
  const disabled = busy !== null && busy !== false;
  return (
    <div className="report-bar">
      <button type="button" className="button secondary" onClick={() => controller.navigate("workspace")}>
        <ArrowLeft size={16} aria-hidden="true" />
        {" Workspace"}
      </button>
      <div className="report-actions">
        {diagnostic ? (
          <label className="check-label">
            <input
              type="checkbox"
              checked={include}
              disabled={disabled}
              onChange={(event) => setInclude(event.currentTarget.checked)}
            />
            {" Include derived representation "}
            <Tip text={REPRESENTATION_EXPORT_WARNING} />
          </label>
        ) : null}
        <button type="button" className="button primary" disabled={disabled} onClick={onExport}>
          <Download size={16} aria-hidden="true" />
          {" Export JSON"}
        </button>
      </div>
    </div>
  );
}
