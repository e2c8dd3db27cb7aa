// The editor core with all of its features and none of the bundled languages.
// The package ships no typings for this entry; it exports the same API as
// the full editor.
declare module "monaco-editor/esm/vs/editor/edcore.main.js" {
  export * from "monaco-editor/esm/vs/editor/editor.api.js";
}

// Registers the language id and loads the tokenizer chunk on first use.
declare module "monaco-editor/esm/vs/basic-languages/python/python.contribution.js";

// The editor's service registry, for the one service the standalone editor
// lacks (see localMonaco.ts).
declare module "monaco-editor/esm/vs/platform/instantiation/common/extensions.js" {
  export function registerSingleton(id: unknown, ctor: new () => object, instantiation: 0 | 1): void;
}
declare module "monaco-editor/esm/vs/platform/product/common/productService.js" {
  export const IProductService: unknown;
}
