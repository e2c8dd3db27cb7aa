import type { editor } from "monaco-editor";

/** Brand colours on Monaco's light theme; only the rules named here differ from it. */
export const TESSOR_LIGHT_THEME: editor.IStandaloneThemeData = {
  base: "vs",
  inherit: true,
  rules: [
    { token: "keyword", foreground: "BF0046", fontStyle: "bold" },
    { token: "string", foreground: "7A1C54" },
    { token: "comment", foreground: "656570", fontStyle: "italic" },
    { token: "number", foreground: "9B0050" },
    { token: "operator", foreground: "111111" },
  ],
  colors: {
    "editor.background": "#FFFFFF",
    "editor.foreground": "#111111",
    "editorGutter.background": "#F8F8FA",
    "editor.lineHighlightBackground": "#F9EDF2",
    "editor.lineHighlightBorder": "#00000000",
    "editor.selectionBackground": "#FE0A6230",
    "editor.inactiveSelectionBackground": "#FE0A6218",
    "editorCursor.foreground": "#FE0A62",
    "editorLineNumber.foreground": "#656570",
    "editorLineNumber.activeForeground": "#BF0046",
    "editorBracketMatch.background": "#FE0A6222",
    "editorBracketMatch.border": "#FE0A62",
    "editorIndentGuide.background1": "#D9DCE3",
    "editorIndentGuide.activeBackground1": "#FE0A62",
    "scrollbarSlider.background": "#FE0A6240",
    "scrollbarSlider.hoverBackground": "#FE0A6270",
    "scrollbarSlider.activeBackground": "#DF0052A0",
    focusBorder: "#FE0A62",
    "editorWidget.background": "#F8F8FA",
    "editorWidget.border": "#D9DCE3",
  },
};
