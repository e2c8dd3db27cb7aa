// Monaco's React editor cannot run in jsdom. Tests replace the binding's
// module with this text area, which keeps the parts of its contract that the
// workspace relies on: the loading element until mount, one mount callback
// with an editor that takes actions, a change report per user edit, and the
// value replaced from outside without being reported back. It sits inside an
// element of class `monaco-editor`, as the real editor's input does.

import type { EditorProps } from "@monaco-editor/react";
import { useEffect, useRef, useState } from "react";

/** Monaco's values for the modifier and the key. */
export const KEY_MOD_CTRL_CMD = 2048;
export const KEY_CODE_ENTER = 3;

interface StandInAction {
  readonly id: string;
  readonly label: string;
  readonly keybindings: readonly number[];
  readonly run: () => void;
}

interface StandInState {
  /** Paths whose mount waits for `releaseMount`. */
  held: Set<string>;
  release: Map<string, () => void>;
  actions: Map<string, StandInAction[]>;
  renders: Map<string, number>;
}

const state: StandInState = { held: new Set(), release: new Map(), actions: new Map(), renders: new Map() };

export const editorStandIn = {
  /** Keeps the editors at these model paths loading until released. */
  holdMount(...paths: string[]): void {
    for (const path of paths) state.held.add(path);
  },
  releaseMount(path: string): void {
    state.held.delete(path);
    state.release.get(path)?.();
  },
  actions(path: string): readonly StandInAction[] {
    return state.actions.get(path) ?? [];
  },
  renders(path: string): number {
    return state.renders.get(path) ?? 0;
  },
  reset(): void {
    state.held.clear();
    state.release.clear();
    state.actions.clear();
    state.renders.clear();
  },
};

export default function EditorStandIn({ path = "", value, options, loading, onMount, onChange }: EditorProps) {
  state.renders.set(path, (state.renders.get(path) ?? 0) + 1);
  const [mounted, setMounted] = useState(false);
  const container = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const mount = () => setMounted(true);
    if (state.held.has(path)) state.release.set(path, mount);
    else mount();
  }, [path]);

  useEffect(() => {
    if (!mounted) return;
    const actions: StandInAction[] = [];
    state.actions.set(path, actions);
    const editor = {
      addAction: (action: StandInAction) => actions.push(action),
      getContainerDomNode: () => container.current,
      onDidDispose: () => ({ dispose: () => undefined }),
    };
    const monaco = { KeyMod: { CtrlCmd: KEY_MOD_CTRL_CMD }, KeyCode: { Enter: KEY_CODE_ENTER } };
    onMount?.(editor as never, monaco as never);
    // Called once, like the binding's own mount callback.
  }, [mounted]);

  if (!mounted) return <>{loading}</>;
  return (
    <div className="monaco-editor" ref={container}>
      <textarea
        aria-label={options?.ariaLabel}
        value={value ?? ""}
        onChange={(event) => onChange?.(event.target.value, undefined as never)}
        onKeyDown={(event) => {
          if (!(event.ctrlKey || event.metaKey) || event.key !== "Enter") return;
          // Runs the bound action on every key event, repeats included, as
          // Monaco's key bindings do, and, unlike Monaco, leaves the event
          // alone, so that the page's own key handling has to ignore it by itself.
          for (const action of state.actions.get(path) ?? []) {
            if (action.keybindings.includes(KEY_MOD_CTRL_CMD | KEY_CODE_ENTER)) action.run();
          }
        }}
      />
    </div>
  );
}
