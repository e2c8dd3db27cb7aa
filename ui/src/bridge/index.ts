export { CommandBridge } from "./commandBridge";
export { checkAnalysis, checkEngineInfo, checkReconstruction, checkSequence, requireContract } from "./contract";
export { CONTRACT_ERROR, EXPORT_RESPONSE_ERROR, IMPORT_RESPONSE_ERROR, IPC_ERROR, normalizeError } from "./errors";
export { invokeCommand, type ShellInvoke } from "./invoke";
export { isCount, isFiniteNumber, isHex64, isProbability, MAX_EXACT_COUNT, utf8ByteLength } from "./values";
export type * from "./types";
