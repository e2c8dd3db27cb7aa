export { EngineInfoList, type EngineInfoListProps } from "./EngineInfoList";
export { Loading, type LoadingProps } from "./Loading";
export { MessageBar, type MessageBarProps } from "./MessageBar";
export { Metric, type MetricProps } from "./Metric";
export { PageHeading, type PageHeadingProps } from "./PageHeading";
export { Panel, type PanelProps } from "./Panel";
export { REPRESENTATION_EXPORT_WARNING, ReportBar, type ReportBarProps, type WorkspaceNavigator } from "./ReportBar";
export { Tip, type TipProps } from "./Tip";
