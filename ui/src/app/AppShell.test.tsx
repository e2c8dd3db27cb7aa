import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { utf8ByteLength } from "../bridge";
import { analysisRecord, engineInfo } from "../bridge/__fixtures__/records";
import { manualBridge, type ManualBridge } from "../session/__fixtures__/manualBridge";
import { EXAMPLE_SOURCES } from "../session";
import { editorStandIn } from "../views/workspace/__fixtures__/editorStandIn";
import { AppShell } from "./AppShell";

// Monaco cannot run in jsdom: the binding is replaced by a text area stand-in.
vi.mock("@monaco-editor/react", () => import("../views/workspace/__fixtures__/editorStandIn"));

const MODEL_FAILURE = {
  code: "CABREL_MODEL_INITIALIZATION",
  message: "The bundled model could not be verified or initialized.",
};

let fake: ManualBridge;

/** The desktop shell's invoke function, answered by hand through the fake command table. */
function installShell(): void {
  fake = manualBridge();
  globalThis.__TESSOR_INVOKE__ = (command, args) => {
    const text = (key: string) => String(args[key]);
    switch (command) {
      case "engine_info":
        return fake.bridge.info();
      case "analyze_sources":
        return fake.bridge.analyze(text("sourceA"), text("sourceB"));
      case "inspect_representation":
        return fake.bridge.inspect(text("analysisId"));
      case "clear_analysis":
        return fake.bridge.clear(text("analysisId"));
      case "import_source":
        return fake.bridge.importSource();
      case "export_report":
        return fake.bridge.exportReport(text("analysisId"), args.includeRepresentation === true);
      default:
        return Promise.reject({ code: "CABREL_UNKNOWN_COMMAND", message: "Unknown command." });
    }
  };
}

beforeEach(installShell);

afterEach(() => {
  expect(fake.maxInFlight()).toBeLessThanOrEqual(1);
  globalThis.__TESSOR_INVOKE__ = undefined;
  editorStandIn.reset();
});

function mount(): void {
  render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  );
}

const header = () => document.querySelector<HTMLElement>(".app-header")!;
const readiness = () => within(header()).getByRole("status");
const statusBar = () => document.querySelector<HTMLElement>(".status-bar")!;
const retry = () => screen.queryByRole("button", { name: /Retry engine status/ });
const analyzeCalls = () => fake.calls.filter((call) => call.operation === "analyze").length;

const exampleAnalysis = () =>
  analysisRecord("1", utf8ByteLength(EXAMPLE_SOURCES[0].text), utf8ByteLength(EXAMPLE_SOURCES[1].text));

/** Engine verified and the example sources loaded. */
async function ready(): Promise<void> {
  mount();
  await act(() => fake.answer("info", engineInfo()));
  fireEvent.click(screen.getByRole("button", { name: "Load example" }));
}

async function analysed(): Promise<void> {
  await ready();
  fireEvent.click(screen.getByRole("button", { name: /Run analysis/ }));
  await act(() => fake.answer("analyze", exampleAnalysis()));
}

describe("engine readiness in the frame", () => {
  it("commits its first frame already initialising, so the screen never shows it unavailable", async () => {
    // Outside act, as in the window. The browser paints once the task that
    // committed the first frame and its microtasks are done; a passive effect
    // runs in a later task, after that paint.
    const flags = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    const actEnvironment = flags.IS_REACT_ACT_ENVIRONMENT;
    flags.IS_REACT_ACT_ENVIRONMENT = false;
    const container = document.body.appendChild(document.createElement("div"));
    const root = createRoot(container);
    try {
      const firstFrame = new Promise<{ readiness: string; retry: boolean }>((resolve) => {
        const observer = new MutationObserver(async () => {
          observer.disconnect();
          for (let hop = 0; hop < 3; hop++) await Promise.resolve();
          resolve({
            readiness: container.querySelector(".app-header [role=status]")?.textContent ?? "",
            retry: container.textContent?.includes("Retry engine status") ?? false,
          });
        });
        observer.observe(container, { childList: true, subtree: true, characterData: true });
      });
      root.render(<AppShell />);
      expect(await firstFrame).toEqual({ readiness: expect.stringContaining("INITIALIZING"), retry: false });
      expect(fake.log()).toEqual(["info()"]);
    } finally {
      root.unmount();
      container.remove();
      flags.IS_REACT_ACT_ENVIRONMENT = actEnvironment;
    }
  });

  it("shows initialising, then the verified deployment, with one engine query", async () => {
    mount();
    expect(fake.log()).toEqual(["info()"]);
    expect(readiness()).toHaveTextContent("INITIALIZING");
    expect(readiness().querySelector(".spin")).not.toBeNull();
    expect(header()).toHaveTextContent("NATIVE ENGINE");
    expect(statusBar()).toHaveTextContent("ENGINE NOT READY");
    expect(retry()).toBeNull();

    await act(() => fake.answer("info", engineInfo()));
    expect(readiness()).toHaveTextContent("VERIFIED LOCAL");
    expect(readiness()).toHaveClass("ready");
    expect(within(header()).getByText("E10 / SIAMESE CNN")).toHaveClass("header-model");
    expect(statusBar().lastElementChild).toHaveTextContent("18.42 KiB MODEL + VOCAB / DEVELOPMENT NO REMOTE API");
    expect(statusBar().firstElementChild).toHaveTextContent("VANTREL ENGINE LOCAL INFERENCE");
    expect(retry()).toBeNull();
  });

  it("offers a retry after a failed start, hides it while the retry runs, and recovers", async () => {
    mount();
    await act(() => fake.fail("info", MODEL_FAILURE));
    expect(screen.getByRole("alert")).toHaveTextContent(`${MODEL_FAILURE.message}${MODEL_FAILURE.code}`);
    expect(readiness()).toHaveTextContent("UNAVAILABLE");
    expect(readiness()).not.toHaveClass("ready");
    expect(header()).toHaveTextContent("NATIVE ENGINE");
    expect(statusBar()).toHaveTextContent("ENGINE NOT READY");

    fireEvent.click(retry()!);
    expect(fake.log()).toEqual(["info()", "info()"]);
    expect(retry()).toBeNull();
    expect(readiness()).toHaveTextContent("INITIALIZING");

    await act(() => fake.answer("info", { ...engineInfo(), development: false }));
    expect(retry()).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(readiness()).toHaveTextContent("VERIFIED LOCAL");
    expect(statusBar().lastElementChild).toHaveTextContent("18.42 KiB MODEL + VOCAB / RELEASE");
  });
});

describe("global run key", () => {
  it.each([
    ["Control", { ctrlKey: true }],
    ["Command", { metaKey: true }],
  ])("%s+Enter outside the editors runs the analysis", async (_, modifier) => {
    await ready();
    const accepted = fireEvent.keyDown(document.body, { key: "Enter", ...modifier });
    expect(accepted).toBe(false);
    expect(fake.log()).toEqual([
      "info()",
      `analyze(${JSON.stringify(EXAMPLE_SOURCES[0].text)}, ${JSON.stringify(EXAMPLE_SOURCES[1].text)})`,
    ]);
  });

  it.each([
    ["a key repeat", { key: "Enter", ctrlKey: true, repeat: true }],
    ["an input-method composition", { key: "Enter", ctrlKey: true, isComposing: true }],
    ["Enter without a modifier", { key: "Enter" }],
    ["another key with Control", { key: "k", ctrlKey: true }],
  ])("ignores %s", async (_, init) => {
    await ready();
    expect(fireEvent.keyDown(document.body, init)).toBe(true);
    expect(analyzeCalls()).toBe(0);
  });

  it("ignores an event whose default action is already prevented", async () => {
    await ready();
    const claim = (event: KeyboardEvent) => event.preventDefault();
    window.addEventListener("keydown", claim, { capture: true });
    fireEvent.keyDown(document.body, { key: "Enter", ctrlKey: true });
    window.removeEventListener("keydown", claim, { capture: true });
    expect(analyzeCalls()).toBe(0);
  });

  it("starts one run for a held key, and leaves keys inside an editor to the editor", async () => {
    await ready();
    fireEvent.keyDown(document.body, { key: "Enter", ctrlKey: true });
    await act(() => fake.answer("analyze", exampleAnalysis()));
    expect(fireEvent.keyDown(document.body, { key: "Enter", ctrlKey: true, repeat: true })).toBe(true);
    expect(analyzeCalls()).toBe(1);

    // The editor's action runs; the window listener must not act on the same event.
    const inEditor = fireEvent.keyDown(screen.getByRole("textbox", { name: "Python source A" }), {
      key: "Enter",
      ctrlKey: true,
    });
    expect(inEditor).toBe(true);
    expect(analyzeCalls()).toBe(2);
  });

  it("does nothing while a report is shown", async () => {
    await analysed();
    fireEvent.click(screen.getByRole("button", { name: "Open prediction report" }));
    expect(fireEvent.keyDown(document.body, { key: "Enter", ctrlKey: true })).toBe(true);
    expect(analyzeCalls()).toBe(1);
  });
});

describe("views and focus", () => {
  const workspace = () => document.querySelector<HTMLElement>("main.workspace")!;

  it("moves no focus at start; each change of view focuses the visible view's heading without scrolling", async () => {
    const focus = vi.spyOn(HTMLElement.prototype, "focus");
    await analysed();
    expect(focus).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(document.body);

    fireEvent.click(screen.getByRole("button", { name: "Open prediction report" }));
    expect(workspace()).not.toBeVisible();
    const report = screen.getByRole("main", { name: "Prediction report" });
    expect(document.activeElement).toBe(within(report).getByRole("heading", { level: 1 }));
    expect(focus).toHaveBeenLastCalledWith({ preventScroll: true });

    fireEvent.click(screen.getByRole("button", { name: "Tessor Cabrel workspace" }));
    expect(screen.queryByRole("main", { name: "Prediction report" })).toBeNull();
    const heading = within(workspace()).getByRole("heading", { level: 1 });
    expect(document.activeElement).toBe(heading);
    expect(heading).toHaveAttribute("tabindex", "-1");
    focus.mockRestore();
  });

  it("keeps the editors mounted while a report is shown", async () => {
    await analysed();
    const editorA = screen.getByRole("textbox", { name: "Python source A" });
    fireEvent.click(screen.getByRole("button", { name: "Open classification and representation report" }));
    expect(screen.getByRole("main", { name: "Classification report" })).toBeInTheDocument();
    expect(editorA).toBeInTheDocument();
    await act(() => fake.answer("inspect", null));

    fireEvent.click(screen.getByRole("button", { name: "Tessor Cabrel workspace" }));
    expect(screen.getByRole("textbox", { name: "Python source A" })).toBe(editorA);
    expect(editorA).toHaveValue(EXAMPLE_SOURCES[0].text);
  });
});
