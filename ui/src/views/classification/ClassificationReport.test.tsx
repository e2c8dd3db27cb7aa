import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import {
  analysisRecord,
  engineInfo,
  handcraftedReconstruction,
  reconstructionRecord,
} from "../../bridge/__fixtures__/records";
import type { BusyKind } from "../../session";
import { LiveView, liveSession, reportSnapshot, step, stubController } from "../prediction/__fixtures__/session";
import { ClassificationReport } from "./ClassificationReport";

const analysis = analysisRecord("7", 34, 35);

function renderReport(patch: Parameters<typeof reportSnapshot>[0] = {}, shown = analysis) {
  const controller = stubController();
  render(
    <ClassificationReport controller={controller} snapshot={reportSnapshot({ view: "classification", ...patch }, shown)} />,
  );
  return controller;
}

function inspectionPanel(): HTMLElement | null {
  return screen.queryByRole("heading", { level: 2, name: "Representation inspection" })?.closest("section") ?? null;
}

describe("ClassificationReport", () => {
  it("frames the native class and the fixed texts in order", () => {
    renderReport();
    const main = screen.getByRole("main", { name: "Classification report" });
    expect(main).toHaveClass("report", "view");
    expect(main.firstElementChild).toHaveClass("report-bar");
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("Inside the decision.");
    expect(main.querySelector(".page-heading .eyebrow")).toHaveTextContent("02 / REPRESENTATION INTELLIGENCE");
    expect(main.querySelector(".page-heading p")).toHaveTextContent(
      "Explore the canonical inputs used by the active model, not a causal explanation.",
    );
    const native = screen.getByRole("heading", { level: 2, name: "Similar" }).closest("section") as HTMLElement;
    expect(native.querySelector(".eyebrow")).toHaveTextContent("01 / NATIVE CLASS");
    expect(native.querySelector(".panel-head > .tag")).toHaveTextContent("E10 / sequence pair");
    expect(within(native).getByRole("img")).toHaveAccessibleName("Score 0.75, threshold 0.5, native decision Similar");
    expect(native.lastElementChild).toHaveTextContent(
      "Binary decision supplied by the verified engine. Diagnostic extraction runs separately on the same source snapshot.",
    );
    expect(main.lastElementChild).toHaveClass("disclaimer");
    expect(main.lastElementChild).toHaveTextContent(
      "Derived representations may reveal information about source code. Export them only when intended.",
    );
  });

  it("without a record shows the loading text while the inspection runs", () => {
    renderReport({ busy: "diagnostics" });
    const panel = inspectionPanel() as HTMLElement;
    expect(panel.querySelector(".eyebrow")).toBeNull();
    expect(within(panel).getByRole("status")).toHaveTextContent("Reconstructing canonical representation…");
    expect(within(panel).queryByRole("button")).toBeNull();
    expect(screen.queryByRole("checkbox")).toBeNull();
  });

  it.each<[string, BusyKind | null, boolean]>([
    ["nothing runs", null, true],
    ["an export runs", "export", false],
    ["an analysis runs", "analysis", false],
  ])("without a record while %s offers the inspection, enabled: %s", async (_, busy, enabled) => {
    const controller = renderReport({ busy });
    const panel = inspectionPanel() as HTMLElement;
    expect(panel).toHaveTextContent("Inspect the representation for this analysis.");
    expect(screen.queryByRole("checkbox")).toBeNull();
    expect(document.querySelector(".raw-json, .diagnostic-foot")).toBeNull();
    const load = within(panel).getByRole("button", { name: "Load representation" });
    expect(load).toHaveClass("button", "primary");
    expect(load.hasAttribute("disabled")).toBe(!enabled);
    await userEvent.click(load);
    expect(controller.inspect).toHaveBeenCalledTimes(enabled ? 1 : 0);
  });

  it("with a sequence record shows its panels, the reconstruction time and the raw record", () => {
    const diagnostic = reconstructionRecord(analysis);
    renderReport({ diagnostic });
    expect(inspectionPanel()).toBeNull();
    expect(screen.getByRole("heading", { level: 2, name: "Neural representation" })).toBeInTheDocument();
    expect(screen.getAllByRole("group", { name: /grid; use arrow keys/ })).toHaveLength(2);
    const foot = document.querySelector(".diagnostic-foot") as HTMLElement;
    expect(foot.firstChild?.textContent).toBe("Canonical reconstruction · 48.21 µs");
    expect(within(foot).getByRole("tooltip", { hidden: true })).toHaveTextContent(
      "This is a deterministic reconstruction using the same inputs and verified vocabulary. Its duration is not part of the original prediction timing.",
    );
    const details = document.querySelector("details.raw-json") as HTMLDetailsElement;
    expect(details.open).toBe(false);
    expect(details.querySelector("summary")).toHaveTextContent("Raw diagnostic response / schema v1");
    expect(details.querySelector("pre")?.textContent).toBe(JSON.stringify(diagnostic, null, 2));
    expect(screen.getByRole("checkbox", { name: /Include derived representation/ })).not.toBeChecked();
    expect(screen.queryByRole("group", { name: "Canonical feature vector" })).toBeNull();
  });

  it("with a hand-crafted record shows the feature vector instead of the sequences", () => {
    const deployment = { ...engineInfo(), experiment_id: "E04", representation: "lexical_features" };
    const shown = analysisRecord("7", 34, 35, deployment);
    renderReport({ diagnostic: handcraftedReconstruction(shown, 11), info: deployment }, shown);
    expect(document.querySelector(".panel-head > .tag")).toHaveTextContent("E04 / lexical features");
    expect(screen.getByRole("heading", { level: 2, name: "11 numerical features" })).toBeInTheDocument();
    expect(screen.getByRole("group", { name: "Canonical feature vector" })).toBeInTheDocument();
    expect(screen.queryByRole("heading", { level: 2, name: "Neural representation" })).toBeNull();
    expect(document.querySelector(".diagnostic-foot")?.firstChild?.textContent).toBe("Canonical reconstruction · 0 ns");
  });

  it("loads the representation on opening and exports it only while the box is ticked, anew on each visit", async () => {
    const user = userEvent.setup();
    const { controller, manual, analysis: shown } = await liveSession();
    render(<LiveView View={ClassificationReport} view="classification" controller={controller} />);
    await step(() => {
      controller.navigate("classification");
    });
    await screen.findByText("Reconstructing canonical representation…");
    expect(manual.log().at(-1)).toBe(`inspect("${shown.analysis_id}")`);
    await step(() => manual.answer("inspect", reconstructionRecord(shown)));

    const exportButton = screen.getByRole("button", { name: "Export JSON" });
    await user.click(exportButton);
    expect(manual.log().at(-1)).toBe(`exportReport("${shown.analysis_id}", false)`);
    await step(() => manual.answer("exportReport", true));

    await user.click(screen.getByRole("checkbox", { name: /Include derived representation/ }));
    await user.click(exportButton);
    expect(manual.log().at(-1)).toBe(`exportReport("${shown.analysis_id}", true)`);
    expect(screen.getByRole("checkbox")).toBeDisabled();
    await step(() => manual.answer("exportReport", false));

    await user.click(screen.getByRole("button", { name: "Workspace" }));
    expect(screen.queryByRole("main")).toBeNull();
    await step(() => {
      controller.navigate("classification");
    });
    // The record is still held, so reopening asks nothing of the native side.
    const box = await screen.findByRole("checkbox", { name: /Include derived representation/ });
    expect(box).not.toBeChecked();
    await user.click(screen.getByRole("button", { name: "Export JSON" }));
    expect(manual.log().filter((call) => call.startsWith("inspect"))).toHaveLength(1);
    expect(manual.log().at(-1)).toBe(`exportReport("${shown.analysis_id}", false)`);
  });

  it("offers the inspection again after it failed, with the error left to the message bar", async () => {
    const { controller, manual } = await liveSession();
    render(<LiveView View={ClassificationReport} view="classification" controller={controller} />);
    await step(() => {
      controller.navigate("classification");
    });
    await step(() => manual.fail("inspect", { code: "CABREL_STALE_ANALYSIS", message: "Run a new analysis first." }));
    expect(controller.getSnapshot().error?.code).toBe("CABREL_STALE_ANALYSIS");
    const load = await screen.findByRole("button", { name: "Load representation" });
    expect(load).toBeEnabled();
    expect(screen.queryByText("Run a new analysis first.")).toBeNull();
    await userEvent.click(load);
    expect(manual.log().filter((call) => call.startsWith("inspect"))).toHaveLength(2);
  });
});
