import { useEffect, useState } from "react";

// The editor's script is most of the page's code. The frame renders without
// it; the editors show their loading element until it has been set up, and
// never mount before that, so that the React binding cannot fall back to
// fetching the editor from anywhere else.
let setUp: Promise<void> | null = null;
let done = false;

// Reading the editor's script holds the page's only thread for a good part
// of a second. Asked for once the first animation frame has run, it comes
// after the render already queued by then, the one that paints the header and
// the engine's state, instead of delaying it.
function afterFirstFrame(): Promise<void> {
  if (typeof requestAnimationFrame !== "function") return Promise.resolve();
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

/** Starts loading and setting up Monaco from the page's own bundle; called once when the page script runs. */
export function installLocalMonaco(): Promise<void> {
  setUp ??= afterFirstFrame().then(() => import("./monacoSetup")).then(({ setUpMonaco }) => {
    setUpMonaco();
    done = true;
  });
  return setUp;
}

/**
 * True once the editors may mount: Monaco is set up, or the page never asked
 * for the local set-up (tests replace the editor binding).
 */
export function useLocalMonacoReady(): boolean {
  const [ready, setReady] = useState(() => done || setUp === null);
  useEffect(() => {
    if (ready || setUp === null) return;
    let live = true;
    void setUp.then(() => live && setReady(true));
    return () => {
      live = false;
    };
  }, [ready]);
  return ready;
}
