import { Cpu } from "lucide-react";
import type { EngineInfo } from "../bridge";
import { formatSize } from "../format";

export interface StatusBarProps {
  readonly info: EngineInfo | null;
}

function deploymentSummary(info: EngineInfo | null): string {
  if (info === null) return "ENGINE NOT READY";
  const size = formatSize(info.artifact_bytes + info.vocabulary_bytes);
  return `${size} MODEL + VOCAB / ${info.development ? "DEVELOPMENT" : "RELEASE"}`;
}

/** The engine and the model's size and kind; each empty `i` is drawn as a slanted separator. */
export function StatusBar({ info }: StatusBarProps) {
  return (
    <footer className="status-bar">
      <span>
        <Cpu size={14} aria-hidden="true" /> VANTREL ENGINE <i /> LOCAL INFERENCE
      </span>
      <span>
        {/* The blank before the separator mirrors the left span's spacing. */}
        {deploymentSummary(info)} <i /> NO REMOTE API
      </span>
    </footer>
  );
}
