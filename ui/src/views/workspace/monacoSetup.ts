import { loader } from "@monaco-editor/react";
import * as monaco from "./monacoEditor";
import EditorWorker from "monaco-editor/esm/vs/editor/editor.worker.js?worker";
import { registerSingleton } from "monaco-editor/esm/vs/platform/instantiation/common/extensions.js";
import { IProductService } from "monaco-editor/esm/vs/platform/product/common/productService.js";
import { EDITOR_THEME } from "./editorOptions";
import { TESSOR_LIGHT_THEME } from "./editorTheme";

// The service registry's InstantiationType.Eager.
const EAGER = 0;

/**
 * The product description that the editor's own Paste action asks for. The
 * standalone editor registers none, so the menu's Paste failed before it read
 * the clipboard; nothing else in the editor uses it.
 */
class EditorProduct {
  declare readonly _serviceBrand: undefined;
  readonly quality = "stable";
}

/**
 * Makes Monaco Editor run entirely from the page's own bundle: the editor
 * worker for every worker request (there are no language workers), the
 * bundled module for the React binding instead of its default remote loader,
 * and the brand theme. Lives in its own script chunk with the editor, which
 * the page loads while its frame is already on screen.
 */
export function setUpMonaco(): void {
  globalThis.MonacoEnvironment = { getWorker: () => new EditorWorker() };
  // Registered before the first editor starts the editor's services.
  registerSingleton(IProductService, EditorProduct, EAGER);
  loader.config({ monaco });
  monaco.editor.defineTheme(EDITOR_THEME, TESSOR_LIGHT_THEME);
  // Monaco measures glyphs when an editor is created; if the web font arrives
  // later the cursor drifts from the text until the editor measures again.
  void document.fonts?.load('400 14px "IBM Plex Mono"').then(
    () => monaco.editor.remeasureFonts(),
    () => undefined,
  );
}
