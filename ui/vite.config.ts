import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";

/**
 * Monaco's language modules (the Python tokenizer and its registration)
 * start with side-effect imports of every editor contribution, so importing
 * one of them would bring the whole editor back beside the page's chosen
 * set (see src/views/workspace/monacoEditor.ts). Those bare imports are
 * dropped; the modules' own imports and exports stay as they are.
 */
export function languageModulesWithoutEditor(): Plugin {
  const languageModule = /[\\/]monaco-editor[\\/]esm[\\/]vs[\\/]basic-languages[\\/].*\.js$/;
  const editorImport = /^import '(?:\.\.\/)+(?:editor|base)\/[^']*';[ \t]*\r?\n/gm;
  return {
    name: "tessor-monaco-language-modules",
    enforce: "pre",
    transform(code, id) {
      if (!languageModule.test(id.split("?")[0] ?? id)) return null;
      const stripped = code.replace(editorImport, "");
      return stripped === code ? null : { code: stripped, map: null };
    },
  };
}

// The page is served from the program's own origin under a strict
// content-security policy: root-relative asset paths, classic workers, no inline script or style,
// and every font and worker emitted as a file of the bundle.
export default defineConfig({
  plugins: [react(), languageModulesWithoutEditor()],
  base: "/",
  build: {
    outDir: "dist",
    assetsInlineLimit: 0,
    // The web view never hands a preloaded module to the import that asks for
    // it, so a preload of the editor's script fetched and held its 3 MB a
    // second time; only its style sheet is loaded ahead, which the import waits for.
    modulePreload: { polyfill: false, resolveDependencies: (_file, deps) => deps.filter((dep) => dep.endsWith(".css")) },
    sourcemap: false,
  },
  worker: { format: "iife" },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./src/test-setup.ts"],
    css: false,
  },
});
