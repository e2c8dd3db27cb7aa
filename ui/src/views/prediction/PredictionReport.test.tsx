import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { analysisRecord } from "../../bridge/__fixtures__/records";
import type { AnalysisRecord } from "../../bridge/types";
import { LiveView, liveSession, reportSnapshot, step, stubController, withPrediction } from "./__fixtures__/session";
import { PredictionReport } from "./PredictionReport";

function renderReport(analysis: AnalysisRecord = analysisRecord("7", 34, 35), busy: "export" | null = null) {
  const controller = stubController();
  render(<PredictionReport controller={controller} snapshot={reportSnapshot({ busy }, analysis)} />);
  return controller;
}

function metrics(container: Element): Array<[string, string]> {
  return Array.from(container.querySelectorAll(".metric"), (metric) => [
    metric.querySelector(".metric-label > span")?.textContent ?? "",
    metric.querySelector(".metric-value")?.textContent ?? "",
  ]);
}

function panel(title: string): HTMLElement {
  return screen.getByRole("heading", { level: 2, name: title }).closest("section") as HTMLElement;
}

describe("PredictionReport", () => {
  it("lays out the report in order with its fixed texts", () => {
    renderReport();
    const main = screen.getByRole("main", { name: "Prediction report" });
    expect(main).toHaveClass("report", "view");
    expect(main.firstElementChild).toHaveClass("report-bar");
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("Prediction report.");
    expect(main.querySelector(".page-heading .eyebrow")).toHaveTextContent("01 / NUMERICAL INTELLIGENCE");
    expect(main.querySelector(".page-heading p")).toHaveTextContent(
      "The numerical decision, execution profile and verified model identity.",
    );
    expect(main.lastElementChild).toHaveClass("disclaimer");
    expect(main.lastElementChild).toHaveTextContent(
      "Similarity is not proof of plagiarism. The classifier is an analytical aid, not a determination of intent.",
    );
    expect(screen.queryByRole("checkbox")).toBeNull();

    const gauge = panel("Similarity score");
    expect(gauge).toHaveClass("panel", "gauge-panel");
    expect(gauge.parentElement).toHaveClass("report-grid", "prediction-top");
    expect(gauge.querySelector(".eyebrow")).toHaveTextContent("01 / NATIVE OUTPUT");
    expect(within(gauge).getByRole("tooltip", { hidden: true })).toHaveTextContent(
      "The raw score is mapped to a percentage for readability. It does not measure copied lines or necessarily a calibrated probability.",
    );
    expect(gauge.querySelector(".gauge-caption")).toHaveTextContent("Model output · Native inference");

    const decision = panel("Similar");
    expect(decision).toHaveClass("decision-panel");
    expect(decision.querySelector(".eyebrow")).toHaveTextContent("02 / DECISION");
    expect(decision.querySelector(".panel-head > .tip")).toHaveTextContent(
      "The displayed class is returned directly by the model. Threshold comparison is inclusive at equality.",
    );
    expect(metrics(decision)).toEqual([
      ["Signed margin", "+0.250000"],
      ["Class identifier", "1"],
    ]);

    const profile = panel("Execution profile");
    expect(profile.querySelector(".eyebrow")).toHaveTextContent("03 / COMPUTATION");
    expect(profile.lastElementChild).toHaveClass("small", "muted");
    expect(profile.lastElementChild).toHaveTextContent(
      "Single local execution, not an official benchmark. Native timings exclude diagnostics and UI.",
    );

    const provenance = panel("Verified deployment");
    expect(provenance.querySelector(".eyebrow")).toHaveTextContent("05 / PROVENANCE");
    expect(provenance.querySelector(".panel-head > .tag")).toHaveTextContent("E10");
    expect(within(provenance).getByText("siamese cnn")).toBeInTheDocument();
    expect(within(provenance).getByText("14,756 B")).toBeInTheDocument();
  });

  it("prints the numerical record unrounded, with the help texts the table gives", () => {
    renderReport(withPrediction({ score: 0.7500000000000001, logit: 1.0986122886681098 }));
    const record = panel("Numerical record");
    expect(record.querySelector(".eyebrow")).toHaveTextContent("04 / PRECISION");
    expect(metrics(record)).toEqual([
      ["Raw score", "0.7500000000000001"],
      ["Logit", "1.0986122886681098"],
      ["Threshold", "0.5"],
      ["Parity tolerance", "0.00001"],
      ["Source A", "34 B"],
      ["Source B", "35 B"],
    ]);
    const helps = Array.from(record.querySelectorAll(".metric"), (metric) =>
      metric.querySelector("[role=tooltip]")?.textContent ?? null,
    );
    expect(helps).toEqual([
      "Original model score from the native engine, without display rounding.",
      "Native output before the sigmoid score transformation.",
      null,
      "Predefined numerical parity tolerance, not a confidence interval.",
      null,
      null,
    ]);
  });

  it.each([
    [{ parity_tolerance: null }, "Parity tolerance", "Not supplied"],
    [{ parity_tolerance: 0 }, "Parity tolerance", "0"],
    [{ parity_tolerance: 1e-5 }, "Parity tolerance", "0.00001"],
    [{ logit: 1e-7 }, "Logit", "1e-7"],
    [{ logit: -1e21 }, "Logit", "-1e+21"],
    [{ logit: 0.000001 }, "Logit", "0.000001"],
    [{ signed_margin: 0 }, "Signed margin", "+0.000000"],
    [{ signed_margin: -0.1234567 }, "Signed margin", "-0.123457"],
    [{ signed_margin: -0.0000001 }, "Signed margin", "-0.000000"],
  ])("with %j shows %s as %s", (change, name, shown) => {
    renderReport(withPrediction(change));
    expect(metrics(document.body)).toContainEqual([name, shown]);
  });

  it.each([
    ["a score on the threshold with class 1", { score: 0.5, class_id: 1, signed_margin: 0 }, "Similar", "+0.000000"],
    ["a class 0 whatever the score", { score: 0.9, class_id: 0, signed_margin: 0.4 }, "Not similar", "+0.400000"],
    ["a class 1 below the threshold", { score: 0.2, class_id: 1, signed_margin: -0.3 }, "Similar", "-0.300000"],
  ] as const)("names the native class for %s", (_, change, label, margin) => {
    renderReport(withPrediction(change));
    const decision = document.querySelector(".decision-panel") as HTMLElement;
    expect(decision.querySelector("h2")).toHaveTextContent(label);
    expect(within(decision).getByRole("img").querySelector("title")?.textContent).toMatch(
      new RegExp(`native decision ${label}$`),
    );
    expect(metrics(decision)[0]).toEqual(["Signed margin", margin]);
  });

  it("keeps the raw record closed and prints it as received, key order included", async () => {
    const received = analysisRecord("7", 34, 35);
    // A native writer may order keys differently; the block must not reorder them.
    const reordered = Object.fromEntries(Object.entries(received).reverse()) as unknown as AnalysisRecord;
    renderReport(reordered);
    const details = document.querySelector("details.raw-json") as HTMLDetailsElement;
    expect(details.open).toBe(false);
    expect(details.querySelector("summary")).toHaveTextContent("Raw native response / schema v1");
    const pre = details.querySelector("pre") as HTMLElement;
    expect(pre.tabIndex).toBe(0);
    expect(pre.textContent).toBe(JSON.stringify(reordered, null, 2));
    expect(pre.textContent?.split("\n").slice(0, 2)).toEqual(["{", '  "source_b_bytes": 35,']);
    expect(pre.textContent).toContain('"artifact_sha256"');
    expect(pre.textContent).toContain('"represent": 35000');
  });

  it("disables the export while an operation runs, but not the way back", async () => {
    const controller = renderReport(undefined, "export");
    expect(screen.getByRole("button", { name: "Export JSON" })).toBeDisabled();
    await userEvent.click(screen.getByRole("button", { name: "Workspace" }));
    expect(controller.navigate).toHaveBeenCalledWith("workspace");
  });

  it("exports the report without the representation through the controller", async () => {
    const user = userEvent.setup();
    const { controller, manual, analysis } = await liveSession();
    controller.navigate("prediction");
    render(<LiveView View={PredictionReport} view="prediction" controller={controller} />);
    const exportButton = screen.getByRole("button", { name: "Export JSON" });
    await user.click(exportButton);
    expect(manual.log().at(-1)).toBe(`exportReport("${analysis.analysis_id}", false)`);
    expect(exportButton).toBeDisabled();
    await step(() => manual.answer("exportReport", true));
    expect(exportButton).toBeEnabled();
    expect(controller.getSnapshot().notice).toBe("JSON report saved locally.");
    await user.click(screen.getByRole("button", { name: "Workspace" }));
    expect(screen.queryByRole("main")).toBeNull();
  });
});
