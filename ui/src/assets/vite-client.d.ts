/// <reference types="vite/client" />
// Typings for what the bundler resolves: style-sheet imports, `?raw` texts and import.meta.glob.
