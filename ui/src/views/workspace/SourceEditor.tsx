import Editor, { type OnChange, type OnMount } from "@monaco-editor/react";
import { Eraser, FolderOpen } from "lucide-react";
import { memo, useCallback } from "react";
import { Loading } from "../../components";
import { formatSize, utf8ByteLength } from "../../format";
import type { BusyKind, SessionController, SourceIndex, SourceRecord } from "../../session";
import { EDITOR_LANGUAGE, EDITOR_THEME, editorOptionsFor } from "./editorOptions";
import { useLocalMonacoReady } from "./localMonaco";

export interface SourceEditorProps {
  readonly index: SourceIndex;
  readonly source: SourceRecord;
  readonly maximum: number;
  readonly busy: BusyKind | null;
  readonly controller: SessionController;
  /** Called with the index once the editor has mounted. */
  readonly onReady: (index: SourceIndex) => void;
}

/** Control+Enter or Command+Enter, the editor's run key. */
function isRunKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && event.key === "Enter";
}

/**
 * Monaco runs a key binding on every key event, repeats included, so a held
 * run key would start one analysis per repeat. The repeats are taken away in
 * the capture phase, before the editor's own key handling sees them; a press
 * still reaches the editor's action once.
 */
function dropRunKeyRepeats(container: HTMLElement, onDispose: (listener: () => void) => unknown): void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!event.repeat || !isRunKey(event)) return;
    event.preventDefault();
    event.stopPropagation();
  };
  container.addEventListener("keydown", onKeyDown, true);
  onDispose(() => container.removeEventListener("keydown", onKeyDown, true));
}

/** The card of one source: head with import and clear, the Monaco editor, and its byte counter. */
export const SourceEditor = memo(function SourceEditor({
  index,
  source,
  maximum,
  busy,
  controller,
  onReady,
}: SourceEditorProps) {
  const side = index === 0 ? "A" : "B";
  const bytes = utf8ByteLength(source.text);
  const overLimit = bytes > maximum;
  const monacoReady = useLocalMonacoReady();
  const loading = <Loading text="Loading local editor…" />;

  // The binding re-subscribes whenever this callback changes identity.
  const handleChange = useCallback<OnChange>((value) => controller.edit(index, value ?? ""), [controller, index]);

  const handleMount: OnMount = (editor, monaco) => {
    dropRunKeyRepeats(editor.getContainerDomNode(), editor.onDidDispose.bind(editor));
    editor.addAction({
      id: `tessor-analyze-${side}`,
      label: "Run Tessor analysis",
      keybindings: [monaco.KeyMod.CtrlCmd | monaco.KeyCode.Enter],
      run: () => {
        void controller.run();
      },
    });
    onReady(index);
  };

  return (
    <section className={overLimit ? "source-card source-invalid" : "source-card"} aria-label={`Source ${side}`}>
      <header className="editor-head">
        <div className="source-title">
          <span className="eyebrow">{index === 0 ? "01 /" : "02 /"}</span>
          <h2>Source {side}</h2>
          <span className="filename" title={source.name}>
            {source.name}
          </span>
        </div>
        <div className="editor-tools">
          <button
            type="button"
            className="icon-button"
            title={`Import source ${side}`}
            aria-label={`Import source ${side}`}
            disabled={busy !== null}
            onClick={() => void controller.importSource(index)}
          >
            <FolderOpen size={17} aria-hidden="true" />
          </button>
          <button
            type="button"
            className="icon-button"
            title={`Clear source ${side}`}
            aria-label={`Clear source ${side}`}
            // Clearing is a local edit, so it stays available while an operation runs.
            disabled={source.text === ""}
            onClick={() => controller.clearSource(index)}
          >
            <Eraser size={17} aria-hidden="true" />
          </button>
        </div>
      </header>
      <div className="editor-body">
        {monacoReady ? (
          <Editor
            path={`tessor-source-${side}.py`}
            height="100%"
            language={EDITOR_LANGUAGE}
            theme={EDITOR_THEME}
            value={source.text}
            options={editorOptionsFor(index)}
            loading={loading}
            onChange={handleChange}
            onMount={handleMount}
          />
        ) : (
          loading
        )}
      </div>
      <footer className="editor-foot">
        <span>PYTHON / UTF-8</span>
        <span className={overLimit ? "text-error" : undefined}>
          {overLimit ? "LIMIT EXCEEDED / " : ""}
          {formatSize(bytes)} / {formatSize(maximum)}
        </span>
      </footer>
    </section>
  );
});
