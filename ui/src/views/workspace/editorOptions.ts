import type { editor } from "monaco-editor";
import type { SourceIndex } from "../../session";

/** The theme that the editor set-up defines; both editors use it. */
export const EDITOR_THEME = "tessor-light";

export const EDITOR_LANGUAGE = "python";

/** Monaco options shared by both source editors. */
export const EDITOR_OPTIONS = {
  automaticLayout: true,
  minimap: { enabled: false },
  fontFamily: "IBM Plex Mono, monospace",
  fontSize: 14,
  lineHeight: 22,
  scrollBeyondLastLine: false,
  wordWrap: "on",
  tabSize: 4,
  insertSpaces: true,
  autoIndent: "full",
  renderWhitespace: "selection",
  padding: { top: 12, bottom: 12 },
  accessibilitySupport: "auto",
  quickSuggestions: false,
  overviewRulerLanes: 0,
  scrollbar: { verticalScrollbarSize: 8, horizontalScrollbarSize: 8 },
  contextmenu: true,
  // No link detection: a followed link would lead nowhere, new windows are refused.
  links: false,
  fixedOverflowWidgets: true,
  // Sources are analysed byte for byte: the editor must neither remove line
  // and paragraph separators nor ask about them through a script dialog.
  unusualLineTerminators: "off",
} as const satisfies editor.IStandaloneEditorConstructionOptions;

// One object per side, built once: the editor binding re-applies its options
// whenever their identity changes.
const SIDE_OPTIONS: readonly [editor.IStandaloneEditorConstructionOptions, editor.IStandaloneEditorConstructionOptions] = [
  { ...EDITOR_OPTIONS, ariaLabel: "Python source A" },
  { ...EDITOR_OPTIONS, ariaLabel: "Python source B" },
];

export function editorOptionsFor(index: SourceIndex): editor.IStandaloneEditorConstructionOptions {
  return SIDE_OPTIONS[index];
}
