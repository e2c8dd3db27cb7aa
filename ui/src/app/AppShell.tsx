import { ArrowUpRight } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from "react";
import { CommandBridge } from "../bridge";
import { MessageBar } from "../components";
import { createSessionController } from "../session";
import { ClassificationReport } from "../views/classification";
import { PredictionReport } from "../views/prediction";
import { WorkspaceView } from "../views/workspace";
import { AppHeader } from "./AppHeader";
import { StatusBar } from "./StatusBar";
import { STARTUP_MARKS, markAfterPaint } from "../startupMarks";
import { useRunKey } from "./useRunKey";
import { useViewFocus } from "./useViewFocus";

/** The page's root: owns the one session controller and draws the frame around the views. */
export function AppShell() {
  const [controller] = useState(() => createSessionController(CommandBridge));
  const snapshot = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  const body = useRef<HTMLDivElement>(null);
  const { info, busy, error, notice, view, analysis } = snapshot;

  // Started before the first paint, and drawn again at once: the store
  // subscription is made only after the paint, and without this the first
  // frame on screen would read "UNAVAILABLE" with a retry button.
  const [, redrawStarted] = useState(false);
  useLayoutEffect(() => {
    void controller.start();
    redrawStarted(true);
    markAfterPaint(STARTUP_MARKS.frame);
  }, [controller]);
  useEffect(() => {
    if (info !== null || (busy === null && error !== null)) markAfterPaint(STARTUP_MARKS.engine);
  }, [info, busy, error]);
  useViewFocus(view, body);
  useRunKey(controller, view);

  return (
    <div className="cabrel-shell">
      <AppHeader info={info} busy={busy} controller={controller} />
      <div className="app-body" ref={body}>
        <MessageBar error={error} notice={notice} dismiss={controller.dismiss} />
        {info === null && busy === null && (
          <div className="engine-retry">
            <button type="button" className="button primary" onClick={() => void controller.refresh()}>
              Retry engine status <ArrowUpRight size={16} aria-hidden="true" />
            </button>
          </div>
        )}
        <WorkspaceView snapshot={snapshot} controller={controller} hidden={view !== "workspace"} />
        {view === "prediction" && analysis !== null && (
          <PredictionReport key={analysis.analysis_id} snapshot={snapshot} controller={controller} />
        )}
        {view === "classification" && analysis !== null && (
          <ClassificationReport key={analysis.analysis_id} snapshot={snapshot} controller={controller} />
        )}
      </div>
      <StatusBar info={info} />
    </div>
  );
}
