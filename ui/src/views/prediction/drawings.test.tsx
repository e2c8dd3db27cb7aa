import { render, screen } from "@testing-library/react";
import { analysisRecord } from "../../bridge/__fixtures__/records";
import type { Prediction } from "../../bridge/types";
import { DecisionBoundary } from "./DecisionBoundary";
import { ExecutionProfile } from "./ExecutionProfile";
import { ScoreGauge } from "./ScoreGauge";

const basePrediction = analysisRecord().prediction;

function prediction(change: Partial<Prediction>): Prediction {
  return { ...basePrediction, ...change };
}

const num = (element: Element | null | undefined, name: string) => Number(element?.getAttribute(name));

describe("ScoreGauge", () => {
  it.each([
    [0, "0 100", "0.00%"],
    [0.75, "75 100", "75.00%"],
    [1, "100 100", "100.00%"],
  ])("draws the score %d as the dash %s of the arc", (score, dash, percent) => {
    render(<ScoreGauge score={score} />);
    const svg = screen.getByRole("img", { name: `Native model score ${percent}` });
    expect(svg).toHaveClass("score-gauge");
    expect(svg.parentElement).toHaveClass("gauge-wrap");
    expect(svg.getAttribute("viewBox")).toBe("0 0 320 202");
    const [track, arc] = Array.from(svg.querySelectorAll("path"));
    for (const path of [track, arc]) {
      expect(path?.getAttribute("d")).toBe("M34 164 A126 126 0 0 1 286 164");
      expect(path?.getAttribute("pathLength")).toBe("100");
      expect(path?.getAttribute("stroke-width")).toBe("20");
      expect(path?.getAttribute("fill")).toBe("none");
    }
    expect(track?.getAttribute("opacity")).toBe("0.16");
    expect(track?.hasAttribute("stroke-dasharray")).toBe(false);
    expect(arc).toHaveClass("gauge-arc");
    expect(arc?.getAttribute("stroke-dasharray")).toBe(dash);
    expect(arc?.style.getPropertyValue("--arc")).toBe(dash);
    expect(svg.querySelector(".gauge-number")?.textContent).toBe(percent);
  });

  it("puts eleven ticks just outside the band, from the left end over the top to the right end", () => {
    render(<ScoreGauge score={0.3} />);
    const ticks = Array.from(document.querySelectorAll(".score-gauge line"));
    expect(ticks).toHaveLength(11);
    const ends = (t: number) =>
      ["x1", "y1", "x2", "y2"].map((name) => Math.round(num(ticks[t], name) * 1e6) / 1e6);
    expect(ends(0)).toEqual([15, 164, 22, 164]);
    expect(ends(5)).toEqual([160, 19, 160, 26]);
    expect(ends(10)).toEqual([305, 164, 298, 164]);
    expect(ticks.every((tick) => tick.getAttribute("opacity") === "0.7")).toBe(true);
  });

  it("labels the scale and the number in the current text colour", () => {
    render(<ScoreGauge score={0.5} />);
    const texts = Array.from(document.querySelectorAll(".score-gauge text"), (text) => [
      text.textContent,
      text.getAttribute("x"),
      text.getAttribute("y"),
      text.getAttribute("text-anchor"),
      text.getAttribute("class"),
    ]);
    expect(texts).toEqual([
      ["50.00%", "160", "135", "middle", "gauge-number"],
      ["NATIVE SCORE", "160", "156", "middle", "gauge-label"],
      ["0.00", "25", "188", "start", "gauge-label"],
      ["1.00", "295", "188", "end", "gauge-label"],
    ]);
    const painted = document.querySelectorAll('.score-gauge [stroke="currentColor"], .score-gauge [fill="currentColor"]');
    expect(painted).toHaveLength(2 + 11 + 4);
  });

  it("gives each gauge its own title id", () => {
    render(
      <>
        <ScoreGauge score={0.1} />
        <ScoreGauge score={0.2} />
      </>,
    );
    const [first, second] = screen.getAllByRole("img");
    expect(first?.getAttribute("aria-labelledby")).not.toBe(second?.getAttribute("aria-labelledby"));
    expect(first).toHaveAccessibleName("Native model score 10.00%");
    expect(second).toHaveAccessibleName("Native model score 20.00%");
  });
});

describe("DecisionBoundary", () => {
  function drawn(change: Partial<Prediction>) {
    render(<DecisionBoundary prediction={prediction(change)} />);
    const svg = screen.getByRole("img");
    const [track, region] = Array.from(svg.querySelectorAll("rect"));
    return {
      svg,
      track,
      region,
      line: svg.querySelector(".threshold-line"),
      marker: svg.querySelector<SVGCircleElement>("circle.marker"),
    };
  }

  it("titles the drawing with both numbers in their shortest form and the native class", () => {
    const { svg } = drawn({ score: 0.75, threshold: 0.5, class_id: 1 });
    expect(svg).toHaveAccessibleName("Score 0.75, threshold 0.5, native decision Similar");
    expect(svg.getAttribute("viewBox")).toBe("0 0 400 114");
    expect(svg.parentElement).toHaveClass("boundary");
  });

  it.each([
    ["score 0", { score: 0, threshold: 0.5 }, 20, 200, 180],
    ["score 1", { score: 1, threshold: 0.5 }, 380, 200, 180],
    ["score on the threshold", { score: 0.625, threshold: 0.625 }, 245, 245, 135],
    ["threshold 0, all tinted", { score: 0.5, threshold: 0 }, 200, 20, 360],
    ["threshold 1, none tinted", { score: 0.5, threshold: 1 }, 200, 380, 0],
  ])("places the marker and the similar region for %s", (_, change, markerX, thresholdX, regionWidth) => {
    const { track, region, line, marker } = drawn(change);
    expect([num(track, "x"), num(track, "y"), num(track, "width"), num(track, "height"), num(track, "rx")]).toEqual([
      20, 41, 360, 18, 2,
    ]);
    expect(track?.style.fill).toBe("var(--surface-secondary)");
    expect([num(region, "x"), num(region, "width"), num(region, "height")]).toEqual([thresholdX, regionWidth, 18]);
    expect(region?.hasAttribute("rx")).toBe(false);
    expect(region?.style.fill).toBe("var(--brand-tint)");
    expect([num(line, "x1"), num(line, "x2"), num(line, "y1"), num(line, "y2")]).toEqual([
      thresholdX,
      thresholdX,
      24,
      76,
    ]);
    expect(line?.getAttribute("stroke-dasharray")).toBe("4 3");
    expect([num(marker, "cx"), num(marker, "cy"), num(marker, "r")]).toEqual([markerX, 50, 7]);
  });

  it("draws the marker last, over the threshold line, and the scale ticks every tenth", () => {
    const { svg, marker } = drawn({});
    const shapes = Array.from(svg.querySelectorAll("rect, line, circle"));
    expect(shapes.at(-1)).toBe(marker);
    expect(marker?.getAttribute("stroke")).toBe("#fff");
    expect(marker?.style.fill).toBe("var(--brand-hover)");
    const ticks = Array.from(svg.querySelectorAll("line:not(.threshold-line)"), (tick) => num(tick, "x1"));
    expect(ticks).toEqual([20, 56, 92, 128, 164, 200, 236, 272, 308, 344, 380]);
    const labels = Array.from(svg.querySelectorAll("text.svg-mono"), (text) => text.textContent);
    expect(labels).toEqual(["0.0", "1.0", "DECISION SPACE"]);
  });

  it("writes the legend with six decimals", () => {
    drawn({ score: 0.1234567, threshold: 0.5 });
    const legend = document.querySelector(".boundary-legend") as HTMLElement;
    expect(legend.textContent).toBe(" Threshold 0.500000  Score 0.123457");
    expect(Array.from(legend.querySelectorAll(".legend-square"), (square) => square.className)).toEqual([
      "legend-square threshold",
      "legend-square score",
    ]);
    expect(Array.from(legend.querySelectorAll("b"), (b) => b.textContent)).toEqual(["0.500000", "0.123457"]);
  });
});

describe("ExecutionProfile", () => {
  function rows() {
    return Array.from(document.querySelectorAll(".timing-rows > *"), (row) => [
      row.firstElementChild?.textContent,
      row.querySelector("b")?.textContent,
      row.lastElementChild?.textContent,
    ]);
  }

  it("rounds each share by itself and names every segment in the bar", () => {
    render(<ExecutionProfile timings={{ validate: 1000, represent: 50000, infer: 200000, total: 260000 }} />);
    expect(document.querySelector(".timing-total > strong")?.textContent).toBe("260.00 µs");
    expect(document.querySelector(".timing-total > span")?.textContent).toMatch(/^Measured native pipeline /);
    expect(rows()).toEqual([
      [" Source validation", "1.00 µs", "0.38%"],
      [" Representation", "50.00 µs", "19.23%"],
      [" Native inference", "200.00 µs", "76.92%"],
      [" Other measured time", "9.00 µs", "3.46%"],
    ]);
    const bar = screen.getByRole("img", {
      name: "Source validation: 1000 nanoseconds, Representation: 50000 nanoseconds, Native inference: 200000 nanoseconds, Other measured time: 9000 nanoseconds",
    });
    expect(bar).toHaveClass("timing-stack");
    const segments = Array.from(bar.children as HTMLCollectionOf<HTMLElement>);
    expect(segments.map((segment) => segment.style.background)).toEqual([
      "var(--graphite)",
      "var(--brand-accent)",
      "var(--brand-hover)",
      "var(--border)",
    ]);
    expect(segments.map((segment) => Number.parseFloat(segment.style.width).toFixed(4))).toEqual([
      "0.3846",
      "19.2308",
      "76.9231",
      "3.4615",
    ]);
    const squares = Array.from(
      document.querySelectorAll<HTMLElement>(".timing-rows .legend-square"),
      (square) => square.style.background,
    );
    expect(squares).toEqual(segments.map((segment) => segment.style.background));
  });

  it("shows a zero total as 0 ns with empty shares and an empty bar", () => {
    render(<ExecutionProfile timings={{ validate: 0, represent: 0, infer: 0, total: 0 }} />);
    expect(document.querySelector(".timing-total > strong")?.textContent).toBe("0 ns");
    expect(rows().map((row) => row.slice(1))).toEqual(Array(4).fill(["0 ns", "0.00%"]));
    const widths = Array.from(document.querySelectorAll<HTMLElement>(".timing-stack > span"), (s) => s.style.width);
    expect(widths).toEqual(["0%", "0%", "0%", "0%"]);
  });
});
