import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The page is served from the program's own origin under a strict
// content-security policy: root-relative asset paths, classic workers, no inline script or style,
// and every font and worker emitted as a file of the bundle.
export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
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
