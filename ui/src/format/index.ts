export { utf8ByteLength } from "../bridge/values";
export { formatFixed } from "./fixed";
export { formatDuration, formatGroupedInteger, formatPercent, formatSize } from "./numbers";
export { classLabel, formatLabel } from "./labels";
export { timingSegments, type TimingSegment } from "./timing";
export { EMPTY_SOURCE_MESSAGE, OVERSIZED_SOURCE_MESSAGE, validateSource } from "./validateSource";
export { logoMark } from "./logo";
