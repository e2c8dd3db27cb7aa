import { CommandBridge } from "./commandBridge";
import { IPC_ERROR } from "./errors";
import type { ShellInvoke } from "./invoke";

type Call = (bridge: CommandBridge) => Promise<unknown>;

function installShell(invoke: ShellInvoke | undefined): void {
  globalThis.__TESSOR_INVOKE__ = invoke;
}

afterEach(() => {
  delete globalThis.__TESSOR_INVOKE__;
});

describe("CommandBridge", () => {
  // Key order of the argument objects is part of what the native side reads.
  it.each<[string, Call, string, string]>([
    ["info", (b) => b.info(), "engine_info", "{}"],
    ["analyze", (b) => b.analyze("x = 1\n", ""), "analyze_sources", '{"sourceA":"x = 1\\n","sourceB":""}'],
    ["inspect", (b) => b.inspect("4"), "inspect_representation", '{"analysisId":"4"}'],
    ["clear", (b) => b.clear("4"), "clear_analysis", '{"analysisId":"4"}'],
    ["importSource", (b) => b.importSource(), "import_source", "{}"],
    ["exportReport", (b) => b.exportReport("4", true), "export_report", '{"analysisId":"4","includeRepresentation":true}'],
  ])("%s sends %s and hands back the raw answer", async (_, call, command, args) => {
    const answer = { anything: "unchecked" };
    const invoke = vi.fn<ShellInvoke>().mockResolvedValue(answer);
    installShell(invoke);

    await expect(call(CommandBridge)).resolves.toBe(answer);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke.mock.calls[0]?.[0]).toBe(command);
    expect(JSON.stringify(invoke.mock.calls[0]?.[1])).toBe(args);
  });

  it("rejects with the native error value as decoded", async () => {
    const nativeError = { code: "CABREL_BUSY", message: "An analysis operation is already running." };
    installShell(() => Promise.reject(nativeError));
    await expect(CommandBridge.analyze("a", "b")).rejects.toBe(nativeError);
  });

  it("turns a synchronous throw of the shell into a rejection", async () => {
    installShell(() => {
      throw "invoke key refused";
    });
    await expect(CommandBridge.info()).rejects.toBe("invoke key refused");
  });

  it("rejects with the IPC error outside the desktop application", async () => {
    installShell(undefined);
    await expect(CommandBridge.clear("1")).rejects.toBe(IPC_ERROR);
  });

  it("cannot be altered", () => {
    expect(Object.isFrozen(CommandBridge)).toBe(true);
  });
});
