export { createSessionController, INITIAL_SNAPSHOT } from "./controller";
export { emptySource, EXAMPLE_SOURCES, INITIAL_SOURCES, MAX_SOURCE_BYTES } from "./sources";
export type * from "./types";
