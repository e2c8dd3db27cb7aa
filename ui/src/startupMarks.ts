/**
 * Start-up marks in the page's Performance timeline, one per stage, each set
 * just after the frame that shows the stage has been painted. The start-up
 * benchmark reads them; nothing in the page depends on them.
 */
export const STARTUP_MARKS = {
  /** The frame with its header is on screen. */
  frame: "tessor-frame-painted",
  /** The header shows the engine's state after the first query answered. */
  engine: "tessor-engine-state-painted",
  /** Both editors have mounted and take input. */
  editors: "tessor-editors-ready",
} as const;

const marked = new Set<string>();

export function markAfterPaint(name: string): void {
  if (marked.has(name) || typeof requestAnimationFrame !== "function") return;
  marked.add(name);
  // A frame callback runs before the paint; the task after it runs once the
  // frame is out.
  requestAnimationFrame(() => setTimeout(() => performance.mark?.(name), 0));
}
