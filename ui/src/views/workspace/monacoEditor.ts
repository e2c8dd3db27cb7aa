// The editor as the source editors use it: the standalone editor's API and
// core commands, the features of a plain Python text editor, and the Python
// tokenizer. The package's all-in-one entry also brings language-service
// features (suggestions, hovers, code actions, code lens, inlay hints,
// colour picker, rename, go to definition, semantic tokens), the diff
// editor's contributions, the command palette and the minimap's section
// headers: with no language service behind the editors, and the minimap and
// links turned off, they would only be parsed at start-up, about 50 ms a
// megabyte on the page's main thread, so they stay out of the bundle.
//
// Every contribution registers itself when its module runs.
export * from "monaco-editor/esm/vs/editor/editor.api.js";
import "monaco-editor/esm/vs/editor/browser/coreCommands.js";
import "monaco-editor/esm/vs/editor/browser/widget/codeEditor/codeEditorWidget.js";
import "monaco-editor/esm/vs/editor/contrib/bracketMatching/browser/bracketMatching.js";
// Cut, Copy and Paste, in the keyboard and in the context menu.
import "monaco-editor/esm/vs/editor/contrib/clipboard/browser/clipboard.js";
import "monaco-editor/esm/vs/editor/contrib/comment/browser/comment.js";
import "monaco-editor/esm/vs/editor/contrib/contextmenu/browser/contextmenu.js";
import "monaco-editor/esm/vs/editor/contrib/cursorUndo/browser/cursorUndo.js";
// Dragging a selection to move or copy it.
import "monaco-editor/esm/vs/editor/contrib/dnd/browser/dnd.js";
// Paste and drop through the editor's own handlers, which keep the metadata
// of a copy (whole lines, one piece per cursor) and take text dropped from
// outside the editor.
import "monaco-editor/esm/vs/editor/contrib/dropOrPasteInto/browser/copyPasteContribution.js";
import "monaco-editor/esm/vs/editor/contrib/dropOrPasteInto/browser/dropIntoEditorContribution.js";
import "monaco-editor/esm/vs/editor/contrib/find/browser/findController.js";
import "monaco-editor/esm/vs/editor/contrib/folding/browser/folding.js";
import "monaco-editor/esm/vs/editor/contrib/indentation/browser/indentation.js";
import "monaco-editor/esm/vs/editor/contrib/lineSelection/browser/lineSelection.js";
import "monaco-editor/esm/vs/editor/contrib/linesOperations/browser/linesOperations.js";
import "monaco-editor/esm/vs/editor/contrib/longLinesHelper/browser/longLinesHelper.js";
import "monaco-editor/esm/vs/editor/contrib/multicursor/browser/multicursor.js";
import "monaco-editor/esm/vs/editor/contrib/smartSelect/browser/smartSelect.js";
import "monaco-editor/esm/vs/editor/contrib/stickyScroll/browser/stickyScrollContribution.js";
import "monaco-editor/esm/vs/editor/contrib/toggleTabFocusMode/browser/toggleTabFocusMode.js";
// Invisible and confusable characters are marked: the sources are compared
// byte for byte, so a character that looks like another must be visible.
import "monaco-editor/esm/vs/editor/contrib/unicodeHighlighter/browser/unicodeHighlighter.js";
import "monaco-editor/esm/vs/editor/contrib/wordHighlighter/browser/wordHighlighter.js";
import "monaco-editor/esm/vs/editor/contrib/wordOperations/browser/wordOperations.js";
import "monaco-editor/esm/vs/editor/contrib/wordPartOperations/browser/wordPartOperations.js";
import "monaco-editor/esm/vs/editor/common/standaloneStrings.js";
import "monaco-editor/esm/vs/base/browser/ui/codicons/codicon/codicon.css";
import "monaco-editor/esm/vs/base/browser/ui/codicons/codicon/codicon-modifiers.css";
// Go to line (Control+G).
import "monaco-editor/esm/vs/editor/standalone/browser/quickAccess/standaloneGotoLineQuickAccess.js";
// The Python id and settings; the tokenizer is its own chunk, loaded when a
// Python model is first made. Taken without the editor-wide imports that the
// package puts at the top of its language modules (see vite.config.ts).
import "monaco-editor/esm/vs/basic-languages/python/python.contribution.js";
