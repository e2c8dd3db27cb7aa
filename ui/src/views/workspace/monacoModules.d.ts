// The editor's service registry, for the one service the standalone editor
// lacks (see monacoSetup.ts).
declare module "monaco-editor/esm/vs/platform/instantiation/common/extensions.js" {
  export function registerSingleton(id: unknown, ctor: new () => object, instantiation: 0 | 1): void;
}
declare module "monaco-editor/esm/vs/platform/product/common/productService.js" {
  export const IProductService: unknown;
}
