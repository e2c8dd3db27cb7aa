export interface RawRecordProps {
  /** The disclosure's summary line. */
  readonly summary: string;
  /** A native record as received; its keys print in their received order. */
  readonly record: object;
}

/** A closed disclosure holding a record as indented JSON, focusable so that it can be scrolled by keyboard. */
export function RawRecord({ summary, record }: RawRecordProps) {
  return (
    <details className="raw-json">
      <summary>{summary}</summary>
      <pre tabIndex={0}>{JSON.stringify(record, null, 2)}</pre>
    </details>
  );
}
