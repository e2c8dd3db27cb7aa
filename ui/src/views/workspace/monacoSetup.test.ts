import { loadMonaco } from "./__fixtures__/monacoInJsdom";
import { EDITOR_OPTIONS } from "./editorOptions";

type Monaco = Awaited<ReturnType<typeof loadMonaco>>;

// The editor takes itself for a desktop build when it finds Node's process
// object; hidden while it loads, it takes the web paths that the page takes.
async function loadAsInTheWebView(): Promise<Monaco> {
  const { process } = globalThis as unknown as { process: { versions: Record<string, string | undefined> } };
  const versions = process.versions;
  Object.defineProperty(process, "versions", { value: { ...versions, node: undefined }, configurable: true });
  try {
    const monaco = await loadMonaco();
    const { setUpMonaco } = await import("./monacoSetup");
    setUpMonaco();
    return monaco;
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
    const monaco = await loadAsInTheWebView();
    // The web view's paste command reads nothing for page script; the editor
    // then reads the clipboard through the asynchronous clipboard interface.
    Object.assign(document, { execCommand: () => false });
    const host = document.createElement("div");
    document.body.append(host);
    // No word highlighting: disposing its pending search rejects a promise nothing awaits.
    const editor = monaco.editor.create(host, { ...EDITOR_OPTIONS, occurrencesHighlight: "off", value: "" });
    try {
      editor.focus();
      editor.trigger("contextmenu", "editor.action.clipboardPasteAction", null);
      await vi.waitFor(() => expect(editor.getValue()).toBe(text));
      expect(readText).toHaveBeenCalledOnce();
    } finally {
      editor.dispose();
      host.remove();
      Reflect.deleteProperty(navigator, "clipboard");
    }
  }, 60_000);
});
