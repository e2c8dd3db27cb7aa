import { utf8ByteLength } from "../../bridge/values";
import { withEditor } from "./__fixtures__/monacoInJsdom";
import { editorOptionsFor } from "./editorOptions";

// Monaco's own editor, with the page's options: a text set from outside
// (import, example) or typed and pasted must stay exactly as it is, and the
// editor must never ask the user anything through a script dialog.

const settle = () => new Promise((resolve) => setTimeout(resolve, 50));

describe("the source editors keep every character", () => {
  it.each([
    ["line separator", "a = 1\u2028b = 2\n"],
    ["paragraph separator", "a = 1\u2029b = 2\n"],
    ["next line", "a = 1\u0085b = 2\n"],
    ["line separator, paragraph separator and next line", "s = '\u2028\u2029\u0085'\r\n"],
  ])("with a %s, set from outside and pasted, and asks nothing", async (_, text) => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    const alert = vi.spyOn(window, "alert").mockReturnValue(undefined);
    try {
      await withEditor("", editorOptionsFor(0), async (editor) => {
        const model = editor.getModel()!;
        model.setValue(text);
        await settle();
        expect(model.getValue()).toBe(text);

        editor.setPosition(model.getFullModelRange().getEndPosition());
        editor.trigger("keyboard", "paste", { text });
        await settle();
        expect(model.getValue()).toBe(text + text);
        expect(utf8ByteLength(model.getValue())).toBe(2 * new TextEncoder().encode(text).length);
      });
      expect(confirm).not.toHaveBeenCalled();
      expect(alert).not.toHaveBeenCalled();
    } finally {
      confirm.mockRestore();
      alert.mockRestore();
    }
  }, 30_000);
});
