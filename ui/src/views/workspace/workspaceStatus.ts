import { formatDuration, validateSource } from "../../format";
import { MAX_SOURCE_BYTES, type SessionSnapshot } from "../../session";

/** What the workspace derives from a snapshot and its editors' mount flags. */
export interface WorkspaceStatus {
  /** The engine's source limit, or the built-in one before engine info. */
  readonly maximum: number;
  /** The text of the live status line. */
  readonly line: string;
  readonly runBlocked: boolean;
}

export function workspaceStatus(snapshot: SessionSnapshot, editorsReady: readonly [boolean, boolean]): WorkspaceStatus {
  const maximum = snapshot.info?.max_source_bytes ?? MAX_SOURCE_BYTES;
  const problems = snapshot.sources.flatMap((source, index) => {
    const message = validateSource(source.text, maximum);
    return message === null ? [] : [`Source ${index === 0 ? "A" : "B"}: ${message}`];
  });
  const mounted = editorsReady[0] && editorsReady[1];
  const runBlocked = snapshot.busy !== null || snapshot.info === null || !mounted || problems.length > 0;

  let line: string;
  if (snapshot.busy === "analysis") line = "Running native inference…";
  else if (snapshot.info === null) line = "Waiting for verified engine.";
  else if (problems.length > 0) line = problems.join(" ");
  else if (!mounted) line = "Loading local editors…";
  else if (snapshot.analysis !== null) line = `Analysis complete · ${formatDuration(snapshot.analysis.timings_ns.total)}`;
  else line = "Ready to compare.";

  return { maximum, line, runBlocked };
}
