// Loads the page's real Monaco build into jsdom, for the few tests that must
// see what the editor itself does with a text. jsdom lacks the canvas, the
// resize observer, media queries and the old clipboard command test that
// Monaco touches while it starts; these stand-ins only let it start.

type MonacoModule = typeof import("../monacoEditor");
type Editor = ReturnType<MonacoModule["editor"]["create"]>;
type EditorOptions = Parameters<MonacoModule["editor"]["create"]>[1];

function fillBrowserGaps(): void {
  const context = new Proxy(
    {},
    { get: (_, key) => (key === "measureText" ? () => ({ width: 8 }) : key === "webkitBackingStorePixelRatio" ? 1 : () => undefined) },
  );
  HTMLCanvasElement.prototype.getContext = (() => context) as never;
  Object.assign(globalThis, {
    ResizeObserver: class {
      observe(): void {}
      unobserve(): void {}
      disconnect(): void {}
    },
  });
  Object.assign(document, { queryCommandSupported: () => false });
  Object.assign(window, {
    matchMedia: (media: string) => ({
      matches: false,
      media,
      addEventListener() {},
      removeEventListener() {},
      addListener() {},
      removeListener() {},
    }),
  });
}

export async function loadMonaco(): Promise<MonacoModule> {
  fillBrowserGaps();
  return import("../monacoEditor");
}

/**
 * One editor with `options` over a Python model holding `value`, in an element
 * of the document, for the length of `use`; disposed after it.
 */
export async function withEditor(
  value: string,
  options: EditorOptions,
  use: (editor: Editor, monaco: MonacoModule) => Promise<void>,
): Promise<void> {
  const monaco = await loadMonaco();
  const host = document.createElement("div");
  document.body.append(host);
  const model = monaco.editor.createModel(value, "python");
  const editor = monaco.editor.create(host, { ...options, model });
  try {
    await use(editor, monaco);
  } finally {
    editor.dispose();
    model.dispose();
    host.remove();
  }
}
