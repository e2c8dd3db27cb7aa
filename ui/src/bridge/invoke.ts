import { IPC_ERROR } from "./errors";

/** The shell's invoke function: resolves with the decoded result, rejects with the decoded error value. */
export type ShellInvoke = (command: string, args: Readonly<Record<string, unknown>>) => Promise<unknown>;

declare global {
  // Installed by the desktop shell's page-bootstrap script before the page's
  // own scripts run; it carries the shell's invoke key, which the page never sees.
  var __TESSOR_INVOKE__: ShellInvoke | undefined;
}

/**
 * The page's only call into the native side. The shell's function is looked
 * up on every call, at this one place, so a page opened outside the desktop
 * application fails each command with the IPC error instead of at load.
 */
export function invokeCommand(command: string, args: Readonly<Record<string, unknown>> = {}): Promise<unknown> {
  const invoke = globalThis.__TESSOR_INVOKE__;
  if (typeof invoke !== "function") return Promise.reject(IPC_ERROR);
  try {
    return Promise.resolve(invoke(command, args));
  } catch (thrown) {
    return Promise.reject(thrown);
  }
}
