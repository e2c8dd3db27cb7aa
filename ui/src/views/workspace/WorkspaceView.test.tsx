import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useSyncExternalStore } from "react";
import { analysisRecord, engineInfo } from "../../bridge/__fixtures__/records";
import type { EngineInfo } from "../../bridge/types";
import { manualBridge, type ManualBridge } from "../../session/__fixtures__/manualBridge";
import { createSessionController, type SessionController } from "../../session";
import { editorStandIn } from "./__fixtures__/editorStandIn";
import { WorkspaceView } from "./WorkspaceView";

// Monaco cannot run in jsdom: the binding is replaced by a text area stand-in.
vi.mock("@monaco-editor/react", () => import("./__fixtures__/editorStandIn"));

const A_PATH = "tessor-source-A.py";
const B_PATH = "tessor-source-B.py";
const SOURCE_A = "def f(a):\n    return a\n";
const SOURCE_B = "def g(b):\n    return b\n";

interface Workspace {
  readonly fake: ManualBridge;
  readonly controller: SessionController;
}

function Bound({ controller }: { readonly controller: SessionController }) {
  const snapshot = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  return <WorkspaceView snapshot={snapshot} controller={controller} hidden={false} />;
}

function workspace(): Workspace {
  const fake = manualBridge();
  const controller = createSessionController(fake.bridge);
  render(<Bound controller={controller} />);
  return { fake, controller };
}

/** Engine info held and both sources filled. */
async function ready(info: EngineInfo = engineInfo()): Promise<Workspace> {
  const w = workspace();
  await act(async () => {
    void w.controller.start();
    await w.fake.answer("info", info);
  });
  act(() => {
    w.controller.edit(0, SOURCE_A);
    w.controller.edit(1, SOURCE_B);
  });
  return w;
}

async function analysed(w: Workspace, id = "1"): Promise<void> {
  act(() => void w.controller.run());
  await act(() => w.fake.answer("analyze", analysisRecord(id, SOURCE_A.length, SOURCE_B.length)));
  if (w.fake.calls.some((call) => call.operation === "clear" && !call.settled)) {
    await act(() => w.fake.answer("clear", null));
  }
}

const card = (side: "A" | "B") => screen.getByRole("region", { name: `Source ${side}` });
const editor = (side: "A" | "B") => screen.getByRole("textbox", { name: `Python source ${side}` });
const runButton = () => screen.getByRole("button", { name: /Run analysis|Analyzing…/ });
const statusLine = () => within(screen.getByText("64 KiB MAX / SOURCE · NO CODE EXECUTION").parentElement!).getByRole("status");
const counter = (side: "A" | "B") => within(card(side)).getByText(/\/ \d/);

afterEach(() => editorStandIn.reset());

describe("source editor cards", () => {
  it.each([
    ["counts UTF-8 bytes, against 64 KiB before engine info", null, "é".repeat(1024), "2.00 KiB / 64.00 KiB", false],
    ["accepts exactly the engine's limit", 10, "x".repeat(10), "10 B / 10 B", false],
    ["flags one byte over the limit", 10, "x".repeat(11), "LIMIT EXCEEDED / 11 B / 10 B", true],
  ] as const)("%s", async (_, limit, text, shown, invalid) => {
    const w = limit === null ? workspace() : await ready({ ...engineInfo(), max_source_bytes: limit });
    act(() => {
      w.controller.edit(0, text);
      w.controller.edit(1, "y");
    });
    expect(counter("A")).toHaveTextContent(shown);
    expect(counter("A").classList.contains("text-error")).toBe(invalid);
    expect(card("A").classList.contains("source-invalid")).toBe(invalid);
    expect(card("B").classList.contains("source-invalid")).toBe(false);
    if (limit !== null) expect(runButton()).toHaveProperty("disabled", invalid);
  });

  it("reports each user edit to the controller and shows texts set from outside", async () => {
    const w = await ready();
    fireEvent.change(editor("A"), { target: { value: "x = 1\n" } });
    expect(w.controller.getSnapshot().sources[0].text).toBe("x = 1\n");

    act(() => w.controller.example());
    expect(editor("A")).toHaveValue("def square(x):\n    return x * x\n");
    expect(within(card("B")).getByTitle("calculate.py")).toHaveTextContent("calculate.py");
  });

  it("does not render the other card again while one source is typed", async () => {
    await ready();
    const before = editorStandIn.renders(B_PATH);
    fireEvent.change(editor("A"), { target: { value: "y = 2\n" } });
    fireEvent.change(editor("A"), { target: { value: "y = 3\n" } });
    expect(editorStandIn.renders(B_PATH)).toBe(before);
  });

  it("swaps texts and file names together", async () => {
    const w = await ready();
    act(() => w.controller.example());
    fireEvent.click(screen.getByRole("button", { name: "Swap" }));
    expect(editor("A")).toHaveValue("def square(n):\n    return n ** 2\n");
    expect(within(card("A")).getByTitle("calculate.py")).toBeInTheDocument();
    expect(within(card("B")).getByTitle("square.py")).toBeInTheDocument();
  });

  it("imports into the chosen side and clears only a non-empty text", async () => {
    const w = await ready();
    fireEvent.click(screen.getByRole("button", { name: "Import source B" }));
    await act(() => w.fake.answer("importSource", { text: "z = 3\n", name: "mine.py", bytes: 6 }));
    expect(editor("B")).toHaveValue("z = 3\n");
    expect(within(card("B")).getByTitle("mine.py")).toBeInTheDocument();

    const clearB = screen.getByRole("button", { name: "Clear source B" });
    fireEvent.click(clearB);
    expect(editor("B")).toHaveValue("");
    expect(clearB).toBeDisabled();
    // Blanks are not the empty text: still clearable, though not runnable.
    act(() => w.controller.edit(1, "  \n"));
    expect(clearB).toBeEnabled();
    expect(statusLine()).toHaveTextContent("Source B: Enter Python source code.");
  });

  it("keeps only Clear usable while an operation runs", async () => {
    const w = await ready();
    await analysed(w);
    fireEvent.click(screen.getByRole("button", { name: "Import source A" }));
    expect(w.controller.getSnapshot().busy).toBe("import");

    for (const name of ["Clear source A", "Clear source B"]) expect(screen.getByRole("button", { name })).toBeEnabled();
    for (const name of [
      "Import source A",
      "Import source B",
      "Load example",
      "Swap",
      "Open prediction report",
      "Open classification and representation report",
    ]) {
      expect(screen.getByRole("button", { name })).toBeDisabled();
    }
    expect(runButton()).toBeDisabled();

    await act(() => w.fake.answer("importSource", null));
    expect(screen.getByRole("button", { name: "Swap" })).toBeEnabled();
    expect(runButton()).toBeEnabled();
  });
});

describe("running from the workspace", () => {
  it("waits for both editors before enabling the run button, but the editor key runs at once", async () => {
    editorStandIn.holdMount(B_PATH);
    const w = await ready();
    expect(within(card("B")).getByRole("status")).toHaveTextContent("Loading local editor…");
    expect(statusLine()).toHaveTextContent("Loading local editors…");
    expect(runButton()).toBeDisabled();

    expect(editorStandIn.actions(A_PATH)).toEqual([
      expect.objectContaining({ id: "tessor-analyze-A", label: "Run Tessor analysis", keybindings: [2048 | 3] }),
    ]);
    fireEvent.keyDown(editor("A"), { key: "Enter", ctrlKey: true });
    expect(w.fake.log()).toContain(`analyze(${JSON.stringify(SOURCE_A)}, ${JSON.stringify(SOURCE_B)})`);

    act(() => editorStandIn.releaseMount(B_PATH));
    expect(editorStandIn.actions(B_PATH).map((action) => action.id)).toEqual(["tessor-analyze-B"]);
  });

  it("runs once for a held Control+Enter inside an editor: key repeats are dropped", async () => {
    const w = await ready();
    const analyses = () => w.fake.calls.filter((call) => call.operation === "analyze").length;
    fireEvent.keyDown(editor("A"), { key: "Enter", ctrlKey: true });
    await act(() => w.fake.answer("analyze", analysisRecord("1", SOURCE_A.length, SOURCE_B.length)));
    for (const side of ["A", "A", "B"] as const) {
      // A repeat is neither handled by the editor nor passed on to the window.
      expect(fireEvent.keyDown(editor(side), { key: "Enter", ctrlKey: true, repeat: true })).toBe(false);
    }
    expect(analyses()).toBe(1);

    // A fresh press after the key was released runs again.
    fireEvent.keyDown(editor("B"), { key: "Enter", ctrlKey: true });
    expect(analyses()).toBe(2);
  });

  it("shows the run in progress, then the score and the class", async () => {
    const w = await ready();
    fireEvent.click(runButton());
    expect(runButton()).toHaveTextContent("Analyzing…");
    expect(runButton()).toBeDisabled();
    expect(runButton().querySelector(".spin")).not.toBeNull();
    expect(statusLine()).toHaveTextContent("Running native inference…");

    await act(() => w.fake.answer("analyze", analysisRecord("1", SOURCE_A.length, SOURCE_B.length)));
    expect(runButton()).toHaveTextContent("Run analysis");
    expect(statusLine()).toHaveTextContent("Analysis complete · 120.00 µs");
  });
});

describe("result cards", () => {
  const score = () => screen.getByRole("button", { name: "Open prediction report" });
  const verdict = () => screen.getByRole("button", { name: "Open classification and representation report" });
  const track = (button: HTMLElement) => button.closest(".result-card")!.querySelector(".result-track")!;

  it("show placeholders and lead nowhere without an analysis", () => {
    workspace();
    expect(score()).toHaveTextContent("—Run an analysis to reveal the score");
    expect(verdict()).toHaveTextContent("—Native model decision");
    expect(score()).toBeDisabled();
    expect(verdict()).toBeDisabled();
    expect(track(score()).querySelector("span")).toHaveStyle({ width: "0%" });
    expect(track(verdict()).querySelector("i")).toBeNull();
  });

  it("show the score and class, lead to the reports, and return to placeholders on an edit", async () => {
    const w = await ready();
    await analysed(w);
    expect(score()).toHaveTextContent("75.00%Explore native prediction");
    expect(verdict()).toHaveTextContent("SimilarExplore the representation");
    expect(track(score()).querySelector("span")).toHaveStyle({ width: "75%" });
    expect(track(verdict()).querySelector("i.threshold-track")).toHaveStyle({ left: "50%" });

    fireEvent.click(score());
    expect(w.controller.getSnapshot().view).toBe("prediction");
    act(() => void w.controller.navigate("workspace"));
    fireEvent.click(verdict());
    expect(w.controller.getSnapshot().view).toBe("classification");
    await act(() => w.fake.answer("inspect", null));

    fireEvent.change(editor("A"), { target: { value: "changed = True\n" } });
    expect(score()).toHaveTextContent("—");
    expect(score()).toBeDisabled();
  });

  it("draw each new analysis's value afresh", async () => {
    const w = await ready();
    await analysed(w, "1");
    const first = within(score()).getByText("75.00%");
    await analysed(w, "2");
    const second = within(score()).getByText("75.00%");
    expect(second).not.toBe(first);
  });
});
