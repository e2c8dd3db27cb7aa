import { render, screen } from "@testing-library/react";
import { Loading } from "./Loading";
import { Metric } from "./Metric";
import { PageHeading } from "./PageHeading";
import { Panel } from "./Panel";

describe("layout components", () => {
  it("ends every page title in a pink full stop and puts extra content after the text block", () => {
    render(
      <PageHeading index="01 / NUMERICAL INTELLIGENCE" title="Prediction report" subtitle="The numerical decision.">
        <span data-testid="extra" />
      </PageHeading>,
    );
    const heading = screen.getByRole("heading", { level: 1 });
    expect(heading).toHaveTextContent("Prediction report.");
    expect(heading.lastElementChild).toHaveClass("pink");
    const block = heading.closest(".page-heading");
    expect(block?.lastElementChild).toBe(screen.getByTestId("extra"));
    expect(block?.querySelector(".eyebrow")).toHaveTextContent("01 / NUMERICAL INTELLIGENCE");
  });

  it.each([
    [{ index: "05 / PROVENANCE", className: "decision-panel" }, "panel decision-panel", "05 / PROVENANCE"],
    [{}, "panel", null],
  ])("draws a panel with %j", (props, classes, eyebrow) => {
    const { container } = render(
      <Panel title="Verified deployment" aside={<span className="tag">E10</span>} {...props}>
        <p>body</p>
      </Panel>,
    );
    const section = container.firstElementChild as HTMLElement;
    expect(section.tagName).toBe("SECTION");
    expect(section.className).toBe(classes);
    const head = section.querySelector(":scope > header.panel-head");
    expect(head?.querySelector("h2")).toHaveTextContent("Verified deployment");
    expect(head?.lastElementChild).toHaveClass("tag");
    expect(head?.querySelector(".eyebrow")?.textContent ?? null).toBe(eyebrow);
    expect(section.lastElementChild?.tagName).toBe("P");
  });

  it.each([
    ["Signed margin", "Score minus the native threshold.", 1],
    ["Threshold", undefined, 0],
  ])("labels the metric %s with %i tips", (name, help, tips) => {
    const { container } = render(<Metric name={name} value="+0.250000" help={help} />);
    const metric = container.querySelector(".metric");
    expect(metric?.querySelector(".metric-label")).toHaveTextContent(name);
    expect(metric?.querySelector(".metric-value")).toHaveTextContent("+0.250000");
    expect(metric?.querySelectorAll(".metric-label .tip")).toHaveLength(tips);
  });

  it("announces loading with a turning icon", () => {
    render(<Loading text="Loading local editor…" />);
    const status = screen.getByRole("status");
    expect(status).toHaveClass("loading");
    expect(status).toHaveTextContent("Loading local editor…");
    expect(status.querySelector("svg")).toHaveClass("spin");
  });
});
