export { EDITOR_OPTIONS, EDITOR_THEME } from "./editorOptions";
export { TESSOR_LIGHT_THEME } from "./editorTheme";
export { SourceEditor, type SourceEditorProps } from "./SourceEditor";
export { WorkspaceView, type WorkspaceViewProps } from "./WorkspaceView";
