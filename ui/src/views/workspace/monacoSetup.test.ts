import { loadMonaco, withEditor } from "./__fixtures__/monacoInJsdom";
import { EDITOR_OPTIONS } from "./editorOptions";

// The editor takes itself for a desktop build when it finds Node's process
// object; hidden while it loads, it takes the web paths that the page takes.
async function loadAsInTheWebView(): Promise<void> {
  const { process } = globalThis as unknown as { process: { versions: Record<string, string | undefined> } };
  const versions = process.versions;
  Object.defineProperty(process, "versions", { value: { ...versions, node: undefined }, configurable: true });
  try {
    await loadMonaco();
    const { setUpMonaco } = await import("./monacoSetup");
    setUpMonaco();
  } finally {
    Object.defineProperty(process, "versions", { value: versions, configurable: true });
  }
}

describe("the editor menu's Paste", () => {
  it("puts the clipboard's text into the focused editor", async () => {
    const text = "pasted = 'from the menu'\n";
    const readText = vi.fn(() => Promise.resolve(text));
    // The editor offers Paste only where it finds the asynchronous clipboard.
    Object.defineProperty(navigator, "clipboard", { value: { readText }, configurable: true });
    await loadAsInTheWebView();
    // The web view's paste command reads nothing for page script; the editor
    // then reads the clipboard through the asynchronous clipboard interface.
    Object.assign(document, { execCommand: () => false });
    try {
      // No word highlighting: disposing its pending search rejects a promise nothing awaits.
      await withEditor("", { ...EDITOR_OPTIONS, occurrencesHighlight: "off" }, async (editor) => {
        editor.focus();
        editor.trigger("contextmenu", "editor.action.clipboardPasteAction", null);
        await vi.waitFor(() => expect(editor.getValue()).toBe(text));
        expect(readText).toHaveBeenCalledOnce();
      });
    } finally {
      Reflect.deleteProperty(navigator, "clipboard");
    }
  }, 60_000);
});
