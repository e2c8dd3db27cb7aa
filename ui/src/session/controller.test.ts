import {
  analysisRecord,
  engineInfo,
  handcraftedReconstruction,
  reconstructionRecord,
} from "../bridge/__fixtures__/records";
import { CONTRACT_ERROR, IPC_ERROR } from "../bridge/errors";
import type { EngineInfo } from "../bridge/types";
import { manualBridge, settle, type ManualBridge } from "./__fixtures__/manualBridge";
import { createSessionController } from "./controller";
import { EXAMPLE_SOURCES } from "./sources";
import type { SessionController, SessionSnapshot } from "./types";

const SOURCE_A = "def f(a):\n    return a\n";
const SOURCE_B = "def g(b):\n    return b\n";
const BUSY = { code: "CABREL_BUSY", message: "An analysis operation is already running." };
const STALE = { code: "CABREL_STALE_ANALYSIS", message: "Run a new analysis first." };
const IMPORT_INVALID = { code: "CABREL_UI_CONTRACT", message: "The imported source response is invalid." };
const EXPORT_INVALID = { code: "CABREL_UI_CONTRACT", message: "Invalid export response." };

interface Session {
  readonly fake: ManualBridge;
  readonly controller: SessionController;
  readonly state: () => SessionSnapshot;
}

let fakes: ManualBridge[] = [];

afterEach(() => {
  // However a test drove it, the controller never had two commands in flight.
  for (const fake of fakes) expect(fake.maxInFlight()).toBeLessThanOrEqual(1);
  fakes = [];
});

function session(): Session {
  const fake = manualBridge();
  fakes.push(fake);
  const controller = createSessionController(fake.bridge);
  return { fake, controller, state: () => controller.getSnapshot() };
}

/** Engine info held and both editors filled. */
async function ready(info: EngineInfo = engineInfo()): Promise<Session> {
  const s = session();
  void s.controller.start();
  await s.fake.answer("info", info);
  s.controller.edit(0, SOURCE_A);
  s.controller.edit(1, SOURCE_B);
  return s;
}

function analysisFor(id: string) {
  return analysisRecord(id, SOURCE_A.length, SOURCE_B.length);
}

/** An analysis with the given id shown. */
async function shown(id = "1"): Promise<Session> {
  const s = await ready();
  void s.controller.run();
  await s.fake.answer("analyze", analysisFor(id));
  expect(s.state().analysis?.analysis_id).toBe(id);
  return s;
}

describe("snapshot and listeners", () => {
  it("starts with two empty named sources and nothing else", () => {
    const { state } = session();
    expect(state()).toEqual({
      sources: [
        { text: "", name: "source_a.py" },
        { text: "", name: "source_b.py" },
      ],
      info: null,
      analysis: null,
      diagnostic: null,
      busy: null,
      error: null,
      notice: "",
      view: "workspace",
    });
    expect(Object.keys(state())).toEqual(["sources", "info", "analysis", "diagnostic", "busy", "error", "notice", "view"]);
  });

  it("replaces the frozen snapshot whole and leaves the old one as it was", () => {
    const { controller, state } = session();
    const before = state();
    expect(state()).toBe(before);
    expect(Object.isFrozen(before)).toBe(true);
    expect(Object.isFrozen(before.sources)).toBe(true);

    controller.edit(0, "x = 1\n");
    const after = state();
    expect(after).not.toBe(before);
    expect(before.sources[0].text).toBe("");
    expect(after.sources[0].text).toBe("x = 1\n");
    expect(Object.isFrozen(after)).toBe(true);
  });

  it("calls listeners synchronously, in subscription order, until removed", () => {
    const { controller, state } = session();
    const seen: string[] = [];
    controller.subscribe(() => seen.push(`first:${state().sources[0].text}`));
    const removeSecond = controller.subscribe(() => seen.push(`second:${state().sources[0].text}`));

    controller.edit(0, "a");
    expect(seen).toEqual(["first:a", "second:a"]);

    removeSecond();
    controller.edit(0, "b");
    expect(seen).toEqual(["first:a", "second:a", "first:b"]);
  });

  it("keeps other listeners and its own state when a listener throws", async () => {
    const { controller, state } = session();
    const later = vi.fn();
    controller.subscribe(() => {
      throw new Error("view fault");
    });
    controller.subscribe(later);
    const deferred: Array<() => void> = [];
    vi.spyOn(globalThis, "queueMicrotask").mockImplementation((callback) => void deferred.push(callback));

    controller.edit(0, "a");
    vi.restoreAllMocks();
    expect(later).toHaveBeenCalledTimes(1);
    expect(state().sources[0].text).toBe("a");
    // The fault is not swallowed: it is rethrown off the controller's stack.
    expect(deferred).toHaveLength(1);
    expect(() => deferred[0]?.()).toThrow("view fault");
  });
});

describe("start and refresh", () => {
  it("sends one engine_info however often start is called, and holds the checked info", async () => {
    const { fake, controller, state } = session();
    const first = controller.start();
    expect(controller.start()).toBeUndefined();
    expect(state().busy).toBe("initialize");

    const info = engineInfo();
    await fake.answer("info", info);
    await expect(first).resolves.toBe(true);
    expect(fake.log()).toEqual(["info()"]);
    expect(state().info).toBe(info);
    expect(state().busy).toBeNull();
  });

  it.each<[string, (fake: ManualBridge) => Promise<void>, unknown]>([
    ["an info that fails its contract", (f) => f.answer("info", { ...engineInfo(), artifact_verified: false }), CONTRACT_ERROR],
    [
      "a native error, without its upstream code",
      (f) =>
        f.fail("info", {
          code: "CABREL_RESOURCE_MISSING",
          message: "A model resource is missing.",
          upstream_code: "ENGINE_IO",
        }),
      { code: "CABREL_RESOURCE_MISSING", message: "A model resource is missing." },
    ],
    ["a bare text from the shell", (f) => f.fail("info", "denied"), IPC_ERROR],
  ])("keeps the previous info and shows the error for %s", async (_, failure, error) => {
    const { fake, controller, state } = await ready();
    const held = state().info;
    const retry = controller.refresh();
    await failure(fake);
    await expect(retry).resolves.toBe(false);
    expect(state().info).toBe(held);
    expect(state().error).toEqual(error);
    expect(state().busy).toBeNull();
  });
});

describe("source operations", () => {
  type Side = "a" | "b" | null;
  it.each<[string, (c: SessionController) => void, [string, string], [string, string], [Side, Side]]>([
    ["edit keeps the name and the other side", (c) => c.edit(1, "y = 2\n"), ["a = 1\n", "y = 2\n"], ["left.py", "right.py"], ["a", null]],
    ["clearSource keeps the name", (c) => c.clearSource(0), ["", "b = 2\n"], ["left.py", "right.py"], [null, "b"]],
    ["swap exchanges text and name together", (c) => c.swap(), ["b = 2\n", "a = 1\n"], ["right.py", "left.py"], ["b", "a"]],
    ["example loads both examples", (c) => c.example(), [EXAMPLE_SOURCES[0].text, EXAMPLE_SOURCES[1].text], ["square.py", "calculate.py"], [null, null]],
  ])("%s", async (_, operation, texts, names, carried) => {
    const { fake, controller, state } = await ready();
    void controller.importSource(0);
    await fake.answer("importSource", { name: "left.py", text: "a = 1\n", bytes: 6 });
    void controller.importSource(1);
    await fake.answer("importSource", { name: "right.py", text: "b = 2\n", bytes: 6 });
    const [a, b] = state().sources;
    const before = { a, b };

    operation(controller);
    const sources = state().sources;
    expect(sources.map((source) => source.text)).toEqual(texts);
    expect(sources.map((source) => source.name)).toEqual(names);
    // A record the operation did not change is the same object, so an editor can skip it.
    carried.forEach((side, index) => {
      if (side === null) expect([a, b]).not.toContain(sources[index]);
      else expect(sources[index]).toBe(before[side]);
    });
  });

  it("gives fresh copies of the examples each time", () => {
    const { controller, state } = session();
    controller.example();
    expect(state().sources[0]).not.toBe(EXAMPLE_SOURCES[0]);
    expect(EXAMPLE_SOURCES).toEqual([
      { name: "square.py", text: "def square(x):\n    return x * x\n" },
      { name: "calculate.py", text: "def square(n):\n    return n ** 2\n" },
    ]);
  });

  it("ignores an edit to the same text: no listener, no staleness", async () => {
    const { fake, controller, state } = await ready();
    const listener = vi.fn();
    controller.subscribe(listener);
    const before = state();
    void controller.run();
    listener.mockClear();

    controller.edit(0, SOURCE_A);
    expect(listener).not.toHaveBeenCalled();
    await fake.answer("analyze", analysisFor("1"));
    expect(state().analysis?.analysis_id).toBe("1");
    expect(before.sources).toBe(state().sources);
  });

  it("clears the shown analysis and releases its id on a source change", async () => {
    const { fake, controller, state } = await shown("1");
    controller.navigate("prediction");
    controller.clearSource(0);
    expect(state()).toMatchObject({ analysis: null, diagnostic: null, view: "workspace", busy: "reset", notice: "" });
    await settle();
    expect(fake.log().at(-1)).toBe('clear("1")');

    await fake.answer("clear", null);
    expect(state().busy).toBeNull();
    expect(fake.log().filter((call) => call.startsWith("clear"))).toEqual(['clear("1")']);
    expect(state().error).toBeNull();
  });

  it("counts clearing an already empty source as a change", async () => {
    const { fake, controller, state } = await ready();
    controller.clearSource(1);
    void controller.importSource(0);
    const listener = vi.fn();
    controller.subscribe(listener);

    controller.clearSource(1);
    expect(listener).toHaveBeenCalledTimes(1);
    await fake.answer("importSource", { name: "late.py", text: "x = 1\n", bytes: 6 });
    expect(state().sources[0].text).toBe(SOURCE_A);
  });
});

describe("run", () => {
  async function withSources(a: string, b: string): Promise<Session> {
    const s = await ready();
    s.controller.edit(0, a);
    s.controller.edit(1, b);
    return s;
  }

  it.each<[string, () => Promise<Session>]>([
    ["no engine info is held", async () => {
      const s = session();
      void s.controller.start();
      await s.fake.fail("info", BUSY);
      s.controller.edit(0, SOURCE_A);
      s.controller.edit(1, SOURCE_B);
      return s;
    }],
    ["source A is empty", () => withSources("", SOURCE_B)],
    ["source B is only white space", () => withSources(SOURCE_A, " \n\t\u00a0\u3000\n")],
    ["source A is over the engine's limit", () => withSources("x".repeat(65537), SOURCE_B)],
    ["another operation runs", async () => {
      const s = await ready();
      void s.controller.refresh();
      return s;
    }],
  ])("sends nothing and changes nothing when %s", async (_, arrange) => {
    const s = await arrange();
    const before = s.state();
    const sent = s.fake.calls.length;

    expect(s.controller.run()).toBeUndefined();
    expect(s.state()).toBe(before);
    expect(s.fake.calls.length).toBe(sent);
  });

  it("measures the limit in UTF-8 bytes with the engine's own maximum", async () => {
    const { fake, controller } = await ready({ ...engineInfo(), max_source_bytes: 4 });
    controller.edit(0, "\u00e9\u00e9\u00e9");
    controller.edit(1, "\u00e9\u00e9");
    expect(controller.run()).toBeUndefined();
    controller.edit(0, "\u00e9\u00e9");
    expect(controller.run()).toBeDefined();
    expect(fake.log().at(-1)).toBe('analyze("éé", "éé")');
  });

  it("sends both texts, shows the checked result and its notice", async () => {
    const { fake, controller, state } = await ready();
    const running = controller.run();
    expect(state().busy).toBe("analysis");
    expect(fake.log().at(-1)).toBe(`analyze(${JSON.stringify(SOURCE_A)}, ${JSON.stringify(SOURCE_B)})`);

    const result = analysisFor("1");
    await fake.answer("analyze", result);
    await expect(running).resolves.toBe(true);
    expect(state()).toMatchObject({ busy: null, error: null, notice: "Analysis complete.", view: "workspace" });
    expect(state().analysis).toBe(result);
  });

  it("queues the shown id, shows the new result, then releases the old id", async () => {
    const { fake, controller, state } = await shown("1");
    controller.navigate("prediction");
    const second = controller.run();
    expect(state()).toMatchObject({ analysis: null, diagnostic: null, view: "workspace" });
    // The old id waits until the analysis in flight has answered.
    await settle();
    expect(fake.log().at(-1)?.startsWith("analyze")).toBe(true);

    await fake.answer("analyze", analysisFor("2"));
    expect(state().analysis?.analysis_id).toBe("2");
    expect(fake.log().at(-1)).toBe('clear("1")');
    expect(state().busy).toBe("analysis");
    expect(controller.run()).toBeUndefined();

    await fake.answer("clear", null);
    await expect(second).resolves.toBe(true);
    expect(state()).toMatchObject({ busy: null, notice: "Analysis complete." });
  });

  it("drops a result that arrives after an edit and still releases its id afterwards", async () => {
    const { fake, controller, state } = await ready();
    const running = controller.run();
    controller.edit(1, "def g(b):\n    return b * 2\n");
    expect(state().busy).toBe("analysis");

    await fake.answer("analyze", analysisFor("1"));
    expect(state()).toMatchObject({ analysis: null, notice: "", error: null });
    expect(fake.log().at(-1)).toBe('clear("1")');
    await fake.answer("clear", null);
    await expect(running).resolves.toBe(true);
    expect(state()).toMatchObject({ busy: null, analysis: null, notice: "", error: null });
  });

  it("drops the error of an analysis that the user edited away", async () => {
    const { fake, controller, state } = await ready();
    const running = controller.run();
    controller.edit(0, "x = 3\n");
    await fake.fail("analyze", BUSY);
    await expect(running).resolves.toBe(true);
    expect(state().error).toBeNull();
    expect(fake.log().filter((call) => call.startsWith("clear"))).toEqual([]);
  });

  it("releases a stale result's id even when it fails its contract", async () => {
    const { fake, controller, state } = await ready();
    void controller.run();
    controller.edit(0, "x = 3\n");
    await fake.answer("analyze", { ...analysisFor("5"), schema_version: 2 });
    expect(fake.log().at(-1)).toBe('clear("5")');
    await fake.answer("clear", null);
    expect(state().error).toBeNull();
  });

  it.each<[string, unknown, string[]]>([
    ["another model's deployment", { ...analysisFor("4"), deployment: { ...engineInfo(), threshold: 0.25 } }, ['clear("4")']],
    ["byte counts of other texts", { ...analysisFor("4"), source_a_bytes: 1 }, ['clear("4")']],
    ["no usable record", "4", []],
    ["an id that is not text", { ...analysisFor("4"), analysis_id: 4 }, []],
  ])("shows the contract error for %s and releases what the native store holds", async (_, answer, clears) => {
    const { fake, controller, state } = await ready();
    const running = controller.run();
    await fake.answer("analyze", answer);
    for (const _clear of clears) await fake.answer("clear", null);
    await expect(running).resolves.toBe(false);
    expect(state()).toMatchObject({ analysis: null, view: "workspace", busy: null, error: CONTRACT_ERROR });
    expect(fake.log().filter((call) => call.startsWith("clear"))).toEqual(clears);
  });

  it("lets the error of a failing clear replace the analysis error", async () => {
    const { fake, controller, state } = await shown("1");
    const running = controller.run();
    await fake.fail("analyze", { code: "CABREL_ENGINE_FAILURE", message: "The engine failed." });
    expect(state().error).toEqual({ code: "CABREL_ENGINE_FAILURE", message: "The engine failed." });
    await fake.fail("clear", BUSY);
    await expect(running).resolves.toBe(false);
    expect(state()).toMatchObject({ error: BUSY, analysis: null, busy: null });
  });

  it("releases ids oldest first, going on past a failing clear", async () => {
    const { fake, controller, state } = await shown("1");
    const running = controller.run();
    controller.edit(0, "x = 3\n");
    await fake.answer("analyze", analysisFor("2"));
    await fake.fail("clear", STALE);
    await fake.answer("clear", null);
    await expect(running).resolves.toBe(true);
    expect(fake.log().filter((call) => call.startsWith("clear"))).toEqual(['clear("1")', 'clear("2")']);
    expect(state().error).toEqual(STALE);
  });

  it("never rejects, even when the command table itself throws", async () => {
    const fake = manualBridge();
    fakes.push(fake);
    const controller = createSessionController({
      ...fake.bridge,
      analyze: () => {
        throw new TypeError("table fault");
      },
    });
    void controller.start();
    await fake.answer("info", engineInfo());
    controller.edit(0, SOURCE_A);
    controller.edit(1, SOURCE_B);
    await expect(controller.run()).resolves.toBe(false);
    expect(controller.getSnapshot()).toMatchObject({ error: IPC_ERROR, busy: null });
  });
});

describe("navigate and inspect", () => {
  it.each(["prediction", "classification", "report"])("ignores %s without an analysis", (view) => {
    const { controller, state } = session();
    const before = state();
    expect(controller.navigate(view as never)).toBeUndefined();
    expect(state()).toBe(before);
  });

  it("ignores a view outside the three with an analysis shown", async () => {
    const { controller, state } = await shown();
    const before = state();
    controller.navigate("settings" as never);
    expect(state()).toBe(before);
  });

  it("opens the classification view and loads the reconstruction of the shown analysis", async () => {
    const { fake, controller, state } = await shown("3");
    const loading = controller.navigate("classification");
    expect(state()).toMatchObject({ view: "classification", busy: "diagnostics" });
    expect(fake.log().at(-1)).toBe('inspect("3")');

    const record = reconstructionRecord(analysisFor("3"));
    await fake.answer("inspect", record);
    await expect(loading).resolves.toBe(true);
    expect(state().diagnostic).toBe(record);
    expect(controller.inspect()).toBeUndefined();
    expect(controller.navigate("classification")).toBeUndefined();
    expect(fake.log().filter((call) => call.startsWith("inspect"))).toHaveLength(1);
  });

  it("changes the view during another operation but starts no inspection", async () => {
    const { fake, controller, state } = await shown("1");
    void controller.exportReport();
    expect(controller.navigate("classification")).toBeUndefined();
    expect(state()).toMatchObject({ view: "classification", busy: "export" });
    await fake.answer("exportReport", false);
    expect(fake.log().filter((call) => call.startsWith("inspect"))).toEqual([]);
  });

  it("shows a reconstruction that fails its contract as the contract error", async () => {
    const { fake, controller, state } = await shown("1");
    const loading = controller.inspect();
    await fake.answer("inspect", handcraftedReconstruction(analysisFor("1"), 11));
    await expect(loading).resolves.toBe(false);
    expect(state()).toMatchObject({ diagnostic: null, error: CONTRACT_ERROR, busy: null });
  });

  it.each<[string, (fake: ManualBridge) => Promise<void>]>([
    ["result", (f) => f.answer("inspect", reconstructionRecord(analysisFor("1")))],
    ["error", (f) => f.fail("inspect", STALE)],
  ])("drops the %s of an inspection overtaken by an edit, releasing the id only after it", async (_, outcome) => {
    const { fake, controller, state } = await shown("1");
    const loading = controller.inspect();
    controller.edit(0, "x = 3\n");
    expect(fake.log().at(-1)).toBe('inspect("1")');

    await outcome(fake);
    expect(fake.log().at(-1)).toBe('clear("1")');
    await fake.answer("clear", null);
    await expect(loading).resolves.toBe(true);
    expect(state()).toMatchObject({ diagnostic: null, error: null, analysis: null, busy: null });
  });
});

describe("importSource", () => {
  it("puts the checked file into its side with a notice", async () => {
    const { fake, controller, state } = await ready();
    const other = state().sources[0];
    const importing = controller.importSource(1);
    expect(state().busy).toBe("import");
    await fake.answer("importSource", { name: "caf\u00e9.py", text: "s = '\u00e9'\n", bytes: 9 });
    await expect(importing).resolves.toBe(true);
    expect(state().sources[1]).toEqual({ text: "s = '\u00e9'\n", name: "caf\u00e9.py" });
    expect(state().sources[0]).toBe(other);
    expect(state().notice).toBe("Source imported.");
  });

  it("accepts an empty file", async () => {
    const { fake, controller, state } = await ready();
    void controller.importSource(0);
    await fake.answer("importSource", { name: "empty.py", text: "", bytes: 0 });
    expect(state().sources[0]).toEqual({ text: "", name: "empty.py" });
  });

  it("leaves everything as it was when the dialog is cancelled", async () => {
    const { fake, controller, state } = await ready();
    const sources = state().sources;
    await expect(Promise.all([controller.importSource(0), fake.answer("importSource", null)])).resolves.toEqual([
      true,
      undefined,
    ]);
    expect(state()).toMatchObject({ notice: "", error: null, busy: null });
    expect(state().sources).toBe(sources);
  });

  it("drops a file chosen while the user edited, unchecked", async () => {
    const { fake, controller, state } = await ready();
    void controller.importSource(0);
    controller.edit(0, "typed meanwhile\n");
    await fake.answer("importSource", { name: "broken.py", text: 7, bytes: "x" });
    expect(state().sources[0].text).toBe("typed meanwhile\n");
    expect(state()).toMatchObject({ notice: "", error: null, busy: null });
  });

  it("shows a rejection even when the user edited meanwhile", async () => {
    const { fake, controller, state } = await ready();
    void controller.importSource(0);
    controller.edit(0, "typed meanwhile\n");
    const tooLarge = { code: "CABREL_SOURCE_TOO_LARGE", message: "Source files are limited to 64 KiB." };
    await fake.fail("importSource", tooLarge);
    expect(state().error).toEqual(tooLarge);
  });

  it.each<[string, unknown]>([
    ["bytes counted in characters", { name: "a.py", text: "\u00e9", bytes: 1 }],
    ["bytes as text", { name: "a.py", text: "x", bytes: "1" }],
    ["no name", { text: "x", bytes: 1 }],
    ["a text that is not text", { name: "a.py", text: ["x"], bytes: 1 }],
    ["a bare text", "x = 1"],
    ["true", true],
  ])("refuses a response with %s", async (_, response) => {
    const { fake, controller, state } = await ready();
    const sources = state().sources;
    const importing = controller.importSource(0);
    await fake.answer("importSource", response);
    await expect(importing).resolves.toBe(false);
    expect(state().error).toEqual(IMPORT_INVALID);
    expect(state().sources).toBe(sources);
  });

  it("holds a file to 65,536 bytes while no engine info is held, and to the engine's limit after", async () => {
    const s = session();
    void s.controller.start();
    await s.fake.fail("info", IPC_ERROR);
    void s.controller.importSource(0);
    await s.fake.answer("importSource", { name: "big.py", text: "x".repeat(65537), bytes: 65537 });
    expect(s.state().error).toEqual(IMPORT_INVALID);
    void s.controller.importSource(0);
    await s.fake.answer("importSource", { name: "full.py", text: "x".repeat(65536), bytes: 65536 });
    expect(s.state().sources[0].name).toBe("full.py");

    const limited = await ready({ ...engineInfo(), max_source_bytes: 8 });
    void limited.controller.importSource(0);
    await limited.fake.answer("importSource", { name: "nine.py", text: "123456789", bytes: 9 });
    expect(limited.state().error).toEqual(IMPORT_INVALID);
  });

  it("releases the shown analysis that an import replaces, after the import", async () => {
    const { fake, controller, state } = await shown("1");
    const importing = controller.importSource(0);
    await fake.answer("importSource", { name: "new.py", text: "n = 1\n", bytes: 6 });
    expect(state()).toMatchObject({ analysis: null, notice: "Source imported.", busy: "import" });
    expect(fake.log().at(-1)).toBe('clear("1")');
    await fake.answer("clear", null);
    await expect(importing).resolves.toBe(true);
  });
});

describe("exportReport", () => {
  it("does nothing without an analysis", () => {
    const { fake, controller } = session();
    expect(controller.exportReport(true)).toBeUndefined();
    expect(fake.calls).toEqual([]);
  });

  it.each<[string, unknown, string]>([
    ["the boolean true", true, 'exportReport("1", true)'],
    ["no argument", undefined, 'exportReport("1", false)'],
    ["a text in place of true", "true", 'exportReport("1", false)'],
    ["a click event", { type: "click" }, 'exportReport("1", false)'],
  ])("asks for the representation only with %s", async (_, flag, call) => {
    const { fake, controller } = await shown("1");
    void controller.exportReport(flag as boolean);
    expect(fake.log().at(-1)).toBe(call);
    await fake.answer("exportReport", false);
  });

  it.each<[string, unknown, boolean, string, unknown]>([
    ["true", true, true, "JSON report saved locally.", null],
    ["false (cancelled)", false, true, "", null],
    ["1", 1, false, "", EXPORT_INVALID],
    ["the text true", "true", false, "", EXPORT_INVALID],
    ["null", null, false, "", EXPORT_INVALID],
  ])("answers %s", async (_, answer, completed, notice, error) => {
    const { fake, controller, state } = await shown("1");
    const exporting = controller.exportReport();
    expect(state()).toMatchObject({ busy: "export", notice: "" });
    await fake.answer("exportReport", answer);
    await expect(exporting).resolves.toBe(completed);
    expect(state()).toMatchObject({ notice, error, busy: null });
    expect(state().analysis?.analysis_id).toBe("1");
  });

  it("shows a failing release after a successful export, keeping its notice", async () => {
    const { fake, controller, state } = await shown("1");
    const exporting = controller.exportReport(true);
    controller.edit(0, "x = 3\n");
    expect(fake.log().at(-1)).toBe('exportReport("1", true)');

    await fake.answer("exportReport", true);
    expect(fake.log().at(-1)).toBe('clear("1")');
    await fake.fail("clear", BUSY);
    await expect(exporting).resolves.toBe(true);
    expect(state()).toMatchObject({ notice: "JSON report saved locally.", error: BUSY, busy: null });
  });
});

describe("dismiss", () => {
  it("clears an error and a notice shown together", async () => {
    const { fake, controller, state } = await shown("1");
    void controller.exportReport();
    controller.clearSource(1);
    await fake.answer("exportReport", true);
    await fake.fail("clear", BUSY);
    expect(state()).toMatchObject({ error: BUSY, notice: "JSON report saved locally." });

    controller.dismiss();
    expect(state()).toMatchObject({ error: null, notice: "" });
  });
});
