import { withEditor } from "./__fixtures__/monacoInJsdom";
import { EDITOR_OPTIONS } from "./editorOptions";

// No word highlighting: disposing its pending search rejects a promise nothing awaits.
const OPTIONS = { ...EDITOR_OPTIONS, occurrencesHighlight: "off" } as const;

// The editor's bundle is put together by hand (and Monaco's language modules
// are cut loose from the all-in-one editor at build time): a feature left out
// by mistake, or a language-service feature brought back with the Python
// module, shows here.
describe("the source editors' Monaco", () => {
  it("offers the commands of a plain Python editor and none that need a language service", async () => {
    await withEditor("x = 1\n", OPTIONS, async (editor) => {
      // Cut, Copy and Paste exist only where the clipboard does; monacoSetup.test.ts runs the menu's Paste.
      const has = (id: string) => editor.getAction(id) !== null;
      const kept = [
        "actions.find",
        "editor.action.startFindReplaceAction",
        "editor.action.commentLine",
        "editor.action.blockComment",
        "editor.action.moveLinesUpAction",
        "editor.action.copyLinesDownAction",
        "editor.action.indentLines",
        "editor.action.reindentlines",
        "editor.action.jumpToBracket",
        "editor.fold",
        "editor.unfoldAll",
        "editor.action.wordHighlight.next",
        "editor.action.insertCursorAbove",
        "editor.action.addSelectionToNextFindMatch",
        "editor.action.smartSelect.expand",
        "cursorUndo",
        "editor.action.gotoLine",
        "editor.action.showContextMenu",
      ];
      const left = [
        "editor.action.triggerSuggest",
        "editor.action.quickCommand",
        "editor.action.formatDocument",
        "editor.action.rename",
        "editor.action.revealDefinition",
        "editor.action.quickFix",
        "editor.action.showHover",
        "editor.action.inPlaceReplace.down",
      ];
      expect(kept.filter((id) => !has(id))).toEqual([]);
      expect(left.filter(has)).toEqual([]);
      expect(editor.getContribution("editor.contrib.suggestController")).toBeNull();
      expect(editor.getContribution("store.contrib.stickyScrollController")).not.toBeNull();
    });
  }, 60_000);

  it("tokenizes Python and comments a line with its comment sign", async () => {
    await withEditor("x = 1\n", OPTIONS, async (editor, monaco) => {
      // The tokenizer and the language's settings arrive with a chunk of their own.
      await vi.waitFor(() => {
        const kinds = monaco.editor.tokenize("def f():\n", "python")[0]?.map((token) => token.type);
        expect(kinds).toContain("keyword.python");
      });
      editor.setPosition({ lineNumber: 1, column: 1 });
      await vi.waitFor(() => {
        editor.trigger("keyboard", "editor.action.commentLine", null);
        expect(editor.getValue()).toBe("# x = 1\n");
      });
    });
  }, 60_000);
});
