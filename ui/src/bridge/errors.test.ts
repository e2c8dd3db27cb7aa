import { CONTRACT_ERROR, EXPORT_RESPONSE_ERROR, IMPORT_RESPONSE_ERROR, IPC_ERROR, normalizeError } from "./errors";

describe("normalizeError", () => {
  it("keeps only the code and message of a native error record", () => {
    const native = {
      code: "CABREL_MODEL_INITIALIZATION",
      message: "The bundled model could not be verified or initialized.",
      upstream_code: "ENGINE_ARTIFACT",
    };
    expect(normalizeError(native)).toStrictEqual({ code: native.code, message: native.message });
  });

  it.each([CONTRACT_ERROR, IMPORT_RESPONSE_ERROR, EXPORT_RESPONSE_ERROR, IPC_ERROR])(
    "passes the page's own $message unchanged",
    (own) => {
      expect(normalizeError(own)).toStrictEqual({ code: own.code, message: own.message });
    },
  );

  const throwingGetter = Object.defineProperty({}, "code", {
    get() {
      throw new Error("getter fault");
    },
  });

  it.each<[string, unknown]>([
    ["a bare text rejected by the shell", "command analyze_sources not allowed"],
    ["a fault of the page's own code", new TypeError("x is undefined")],
    ["null", null],
    ["undefined", undefined],
    ["a number", 500],
    ["an engine kind in place of an application code", { code: "ENGINE_ARTIFACT", message: "Bad artifact." }],
    ["the prefix alone", { code: "CABREL_", message: "Nothing." }],
    ["the prefix followed by a digit", { code: "CABREL_1", message: "Digit." }],
    ["a lower-case code", { code: "cabrel_busy", message: "Busy." }],
    ["a code with a trailing blank", { code: "CABREL_BUSY ", message: "Busy." }],
    ["a record without a message", { code: "CABREL_BUSY" }],
    ["a message that is not text", { code: "CABREL_BUSY", message: 1 }],
    ["a record whose fields cannot be read", throwingGetter],
  ])("turns %s into the IPC error", (_, value) => {
    expect(normalizeError(value)).toStrictEqual({
      code: "CABREL_UI_IPC",
      message: "The native operation did not complete. Try again in the desktop application.",
    });
  });
});
