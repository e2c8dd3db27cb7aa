import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { analysisRecord, reconstructionRecord } from "../../bridge/__fixtures__/records";
import type { SequencePairRepresentation } from "../../bridge/types";
import { ArchitectureSchematic } from "./ArchitectureSchematic";
import { SequencePairPanels } from "./SequencePairPanels";

const representation = reconstructionRecord(analysisRecord()).representation as SequencePairRepresentation;

function panel(title: string): HTMLElement {
  return screen.getByRole("heading", { level: 2, name: title }).closest("section") as HTMLElement;
}

describe("SequencePairPanels", () => {
  it("switches both grids and the legend between token ids and window mask", async () => {
    const user = userEvent.setup();
    render(<SequencePairPanels representation={representation} experiment="E10" />);
    const neural = panel("Neural representation");
    expect(neural.querySelector(".eyebrow")).toHaveTextContent("02 / CANONICAL INPUT");
    expect(neural.querySelector(".panel-head > .small, p.small.muted")).toHaveTextContent(
      "Inspect every position with your pointer or arrow keys. Token IDs are categorical, not activation strengths.",
    );
    const group = within(neural).getByRole("group", { name: "Sequence display" });
    expect(group).toHaveClass("segment");
    const tokens = within(group).getByRole("button", { name: "Token IDs" });
    const mask = within(group).getByRole("button", { name: "Window mask" });
    const legend = neural.querySelector(".sequence-legend") as HTMLElement;
    const squares = () => Array.from(legend.querySelectorAll(".legend-square"), (square) => square.className);
    const grids = () => within(neural).getAllByRole("group", { name: /grid; use arrow keys/ }).map((g) => g.getAttribute("aria-label"));

    expect(tokens).toHaveAttribute("aria-pressed", "true");
    expect(mask).toHaveAttribute("aria-pressed", "false");
    expect(legend.textContent).toBe(" Learned token  UNK (1)  PAD (0)");
    expect(squares()).toEqual(["legend-square score", "legend-square unknown", "legend-square pad"]);
    expect(grids()).toEqual([
      "Source A tokens grid; use arrow keys to inspect cells",
      "Source B tokens grid; use arrow keys to inspect cells",
    ]);
    expect(neural.querySelector(".report-grid.sequence-pair")?.children).toHaveLength(2);

    await user.click(mask);
    expect(mask).toHaveAttribute("aria-pressed", "true");
    expect(tokens).toHaveAttribute("aria-pressed", "false");
    expect(legend.textContent).toBe(" Valid convolution window  Excluded window");
    expect(squares()).toEqual(["legend-square plum", "legend-square pad"]);
    expect(grids()).toEqual([
      "Source A mask grid; use arrow keys to inspect cells",
      "Source B mask grid; use arrow keys to inspect cells",
    ]);
  });

  it("shows the statistics, the architecture figures and the input's identity", () => {
    render(<SequencePairPanels representation={representation} experiment="E10" />);
    expect(panel("Frequency profile").querySelector(".eyebrow")).toHaveTextContent("03 / TOKEN STATISTICS");
    const architecture = panel("One encoder, two sources");
    expect(architecture).toHaveClass("architecture-panel");
    expect(architecture.querySelector(".eyebrow")).toHaveTextContent("04 / ARCHITECTURE");
    expect(
      Array.from(architecture.querySelectorAll(".metric"), (metric) => [
        metric.querySelector(".metric-label")?.textContent,
        metric.querySelector(".metric-value")?.textContent,
      ]),
    ).toEqual([
      ["Positions / source", "1024"],
      ["Kernel width", "3"],
      ["Embedding dimensions", "16"],
      ["Convolution filters", "32"],
    ]);

    const identity = panel("Sequence provenance");
    expect(identity.querySelector(".eyebrow")).toHaveTextContent("05 / IDENTITY");
    const rows = Array.from(identity.querySelectorAll(".data-list > div"), (row) => [
      row.className,
      row.querySelector("dt")?.textContent,
      row.querySelector("dd")?.textContent,
    ]);
    expect(rows).toEqual([
      ["", "Input payload", "2.00 KiB"],
      ["digest", "Canonical vocabulary digest", representation.vocabulary_digest],
    ]);
    expect(identity.lastElementChild).toHaveTextContent(
      "The native interface provides retained counts, not original pre-truncation token counts.",
    );
  });

  it("leaves out the digest row when the deployment has no vocabulary digest", () => {
    render(<SequencePairPanels representation={{ ...representation, vocabulary_digest: null }} experiment="E10" />);
    expect(panel("Sequence provenance").querySelectorAll(".data-list > div")).toHaveLength(1);
  });
});

describe("ArchitectureSchematic", () => {
  it("draws the shipped model's dimensions from L, k and the experiment", () => {
    render(<ArchitectureSchematic length={1024} kernel={3} experiment="E10" />);
    const svg = screen.getByRole("img", {
      name: "E10 shared encoder architecture, schematic; no measured activations",
    });
    expect(svg.getAttribute("viewBox")).toBe("0 0 600 244");
    const texts = Array.from(svg.querySelectorAll("text"), (text) => text.textContent);
    expect(texts).toEqual([
      "SOURCE A · 1024 TOKENS",
      "ENCODED IDS + MASK",
      "SHARED ENCODER",
      "Embedding 1024 × 16",
      "Conv1D 1022 × 32 → Pool 32",
      "SOURCE B · 1024 TOKENS",
      "ENCODED IDS + MASK",
      "SHARED ENCODER",
      "Embedding 1024 × 16",
      "Conv1D 1022 × 32 → Pool 32",
      "SYMMETRIC COMPARISON HEAD",
      "E10 / LOGIT → SCORE → CLASS",
    ]);
    const connectors = Array.from(svg.querySelectorAll("g > path"), (path) => path.getAttribute("d"));
    expect(connectors).toEqual(["M152 136V153H300V166", "M448 136V153H300V166"]);
    expect(svg.closest(".architecture")?.querySelector("p")).toHaveTextContent(
      "Architecture schematic only. Internal embedding vectors, convolution activations and feature attributions are not exposed by this native interface.",
    );
  });

  it("follows another sequence length and kernel width", () => {
    render(<ArchitectureSchematic length={512} kernel={5} experiment="E07" />);
    const texts = Array.from(document.querySelectorAll("text"), (text) => text.textContent);
    expect(texts).toContain("SOURCE B · 512 TOKENS");
    expect(texts).toContain("Conv1D 508 × 32 → Pool 32");
    expect(texts.at(-1)).toBe("E07 / LOGIT → SCORE → CLASS");
  });

  it("gives every instance a background pattern of its own that its fill refers to", () => {
    render(
      <>
        <ArchitectureSchematic length={1024} kernel={3} experiment="E10" />
        <ArchitectureSchematic length={1024} kernel={3} experiment="E10" />
      </>,
    );
    const patterns = Array.from(document.querySelectorAll("pattern"), (pattern) => pattern.id);
    expect(new Set(patterns).size).toBe(2);
    for (const id of patterns) {
      expect(id).toMatch(/^[A-Za-z0-9_-]+$/);
      expect(document.querySelectorAll(`rect[fill="url(#${id})"]`)).toHaveLength(1);
    }
    const titles = Array.from(document.querySelectorAll("svg"), (svg) => svg.getAttribute("aria-labelledby"));
    expect(new Set(titles).size).toBe(2);
  });
});
