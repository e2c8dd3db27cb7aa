import { useEffect } from "react";
import type { SessionController, ViewId } from "../session";

function insideEditor(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(".monaco-editor") !== null;
}

/**
 * Control+Enter or Command+Enter on the workspace runs the analysis. Inside an
 * editor the editor's own action takes the key; whether a run can start is
 * the controller's decision, not the editors' loading state.
 */
export function useRunKey(controller: SessionController, view: ViewId): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.repeat || event.isComposing || insideEditor(event.target)) return;
      if (!(event.ctrlKey || event.metaKey) || event.key !== "Enter" || view !== "workspace") return;
      event.preventDefault();
      void controller.run();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [controller, view]);
}
