// A command table whose answers the test gives by hand, one call at a time.
// It records how many calls were unanswered at once, so a test can prove
// that the controller never had two commands in flight.

import type { CommandBridge } from "../../bridge/commandBridge";

export type Operation = keyof CommandBridge;

export interface BridgeCall {
  readonly operation: Operation;
  readonly args: readonly unknown[];
  settled: boolean;
  readonly resolve: (value: unknown) => void;
  readonly reject: (reason: unknown) => void;
}

export interface ManualBridge {
  readonly bridge: CommandBridge;
  /** Every call in the order made. */
  readonly calls: BridgeCall[];
  /** The most calls ever unanswered at the same time. */
  readonly maxInFlight: () => number;
  /** The operations called so far, with their arguments, for compact comparison. */
  readonly log: () => string[];
  /** Answers the oldest unanswered call, which must be of `operation`. */
  readonly answer: (operation: Operation, value: unknown) => Promise<void>;
  /** Rejects the oldest unanswered call, which must be of `operation`. */
  readonly fail: (operation: Operation, reason: unknown) => Promise<void>;
}

/** Lets every queued promise continuation run. */
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

export function manualBridge(): ManualBridge {
  const calls: BridgeCall[] = [];
  let inFlight = 0;
  let maxInFlight = 0;

  const operation =
    (name: Operation) =>
    (...args: unknown[]): Promise<unknown> =>
      new Promise((resolve, reject) => {
        inFlight++;
        maxInFlight = Math.max(maxInFlight, inFlight);
        const call: BridgeCall = {
          operation: name,
          args,
          settled: false,
          resolve: (value) => {
            call.settled = true;
            inFlight--;
            resolve(value);
          },
          reject: (reason) => {
            call.settled = true;
            inFlight--;
            reject(reason);
          },
        };
        calls.push(call);
      });

  function oldestOpen(name: Operation): BridgeCall {
    const open = calls.find((call) => !call.settled);
    if (open === undefined) throw new Error(`no call is waiting for an answer (expected ${name})`);
    if (open.operation !== name) throw new Error(`the waiting call is ${open.operation}, not ${name}`);
    return open;
  }

  return {
    bridge: {
      info: operation("info"),
      analyze: operation("analyze"),
      inspect: operation("inspect"),
      clear: operation("clear"),
      importSource: operation("importSource"),
      exportReport: operation("exportReport"),
    },
    calls,
    maxInFlight: () => maxInFlight,
    log: () => calls.map((call) => `${call.operation}(${call.args.map((arg) => JSON.stringify(arg)).join(", ")})`),
    answer: async (name, value) => {
      oldestOpen(name).resolve(value);
      await settle();
    },
    fail: async (name, reason) => {
      oldestOpen(name).reject(reason);
      await settle();
    },
  };
}
