import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { sequenceView } from "../../bridge/__fixtures__/records";
import type { SequenceView } from "../../bridge/types";
import { SequenceGrid, type SequenceMode } from "./SequenceGrid";

// Twelve tokens with the unknown id at position 4; the rest is padding.
const short = sequenceView(12, [4]);
// 1,500 tokens: every position retained, the two seam windows excluded.
const truncated = sequenceView(1500);

function renderGrid(sequence: SequenceView = short, mode: SequenceMode = "tokens") {
  const view = render(<SequenceGrid sequence={sequence} side="A" mode={mode} kernel={3} />);
  const grid = screen.getByRole("group");
  const cells = Array.from(grid.querySelectorAll<SVGRectElement>(".token-cell"));
  const readout = () => Array.from(document.querySelector(".token-readout")?.children ?? [], (line) => line.textContent);
  const frame = () => grid.querySelector(".selection") as SVGRectElement;
  const rerender = (nextMode: SequenceMode) =>
    view.rerender(<SequenceGrid sequence={sequence} side="A" mode={nextMode} kernel={3} />);
  return { grid, cells, readout, frame, rerender, unmount: view.unmount };
}

describe("SequenceGrid", () => {
  it.each([
    ["tokens", "SOURCE A / ENCODING", "1024 positions", "Source A tokens grid; use arrow keys to inspect cells", 1024],
    ["mask", "SOURCE A / VALID WINDOWS", "1022 positions", "Source A mask grid; use arrow keys to inspect cells", 1022],
  ] as const)("in the mode %s names the card and the grid", (mode, eyebrow, tag, name, cellCount) => {
    const { grid, cells } = renderGrid(short, mode);
    const card = grid.closest("section");
    expect(card).toHaveClass("sequence-card");
    expect(card?.querySelector(".sequence-title .eyebrow")).toHaveTextContent(eyebrow);
    expect(card?.querySelector(".sequence-title .tag")).toHaveTextContent(tag);
    expect(grid).toHaveAccessibleName(name);
    expect(grid).toHaveClass("sequence-grid");
    expect(grid.tabIndex).toBe(0);
    expect(grid).toHaveAccessibleDescription(/^INDEX 0000 \/ ZERO-BASED/);
    expect(grid.getAttribute("viewBox")).toBe("0 0 320 320");
    expect(cells).toHaveLength(cellCount);
    expect(document.querySelector(".token-readout")).toHaveAttribute("aria-live", "polite");
  });

  it("places each position in a 32-column grid of 8-unit cells", () => {
    const { cells } = renderGrid();
    const box = (p: number) => ["x", "y", "width", "height", "rx"].map((name) => Number(cells[p]?.getAttribute(name)));
    expect(box(0)).toEqual([1, 1, 8, 8, 0.7]);
    expect(box(31)).toEqual([311, 1, 8, 8, 0.7]);
    expect(box(33)).toEqual([11, 11, 8, 8, 0.7]);
    expect(box(1023)).toEqual([311, 311, 8, 8, 0.7]);
  });

  it.each([
    ["tokens", short, [0, 4, 11, 12], ["--brand-hover", "--unknown-color", "--brand-hover", "--surface-secondary"]],
    ["mask", short, [0, 9, 10], ["--brand-accent", "--brand-accent", "--surface-secondary"]],
    ["tokens", truncated, [0, 1023], ["--brand-hover", "--brand-hover"]],
    ["mask", truncated, [509, 510, 511, 512], ["--brand-accent", "--surface-secondary", "--surface-secondary", "--brand-accent"]],
  ] as const)("colours the cells in the mode %s", (mode, sequence, positions, colours) => {
    const { cells } = renderGrid(sequence, mode);
    expect(positions.map((p) => cells[p]?.style.fill)).toEqual(colours.map((colour) => `var(${colour})`));
  });

  it("fills every cell of a sequence without padding with a token or unknown colour", () => {
    const full = sequenceView(1024, [7, 900]);
    const { cells } = renderGrid(full);
    const fills = new Set(cells.map((cell) => cell.style.fill));
    expect(fills).toEqual(new Set(["var(--brand-hover)", "var(--unknown-color)"]));
    expect(document.querySelector(".sequence-stats")?.children[1]?.textContent).toBe("0Padding");
  });

  it("reads out the selected id with its kind", async () => {
    const { cells, readout } = renderGrid();
    expect(readout()).toEqual(["INDEX 0000 / ZERO-BASED", "Token ID 2 · learned vocabulary entry"]);
    fireEvent.pointerOver(cells[4] as Element);
    expect(readout()).toEqual(["INDEX 0004 / ZERO-BASED", "Token ID 1 · UNK"]);
    await userEvent.click(cells[600] as Element);
    expect(readout()).toEqual(["INDEX 0600 / ZERO-BASED", "Token ID 0 · PAD"]);
    expect(document.querySelector(".token-readout strong")?.textContent).toBe("Token ID 0 · PAD");
  });

  it("reads out a window with the positions it covers", () => {
    const { cells, readout } = renderGrid(truncated, "mask");
    fireEvent.pointerOver(cells[511] as Element);
    expect(readout()).toEqual(["INDEX 0511 / ZERO-BASED", "Window 511–513 · excluded"]);
    fireEvent.pointerOver(cells[512] as Element);
    expect(readout()[1]).toBe("Window 512–514 · valid");
  });

  it.each([
    ["tokens", 0, "End", 1023],
    ["mask", 0, "End", 1021],
    ["tokens", 500, "Home", 0],
    ["tokens", 0, "ArrowUp", 0],
    ["tokens", 5, "ArrowUp", 0],
    ["tokens", 0, "ArrowLeft", 0],
    ["tokens", 40, "ArrowUp", 8],
    ["tokens", 40, "ArrowDown", 72],
    ["tokens", 1000, "ArrowDown", 1023],
    ["mask", 1021, "ArrowRight", 1021],
    ["tokens", 31, "ArrowRight", 32],
    ["tokens", 32, "ArrowLeft", 31],
  ] as const)("in the mode %s moves from %i with %s to %i", (mode, start, key, expected) => {
    const { grid, cells, frame } = renderGrid(short, mode);
    fireEvent.pointerOver(cells[start] as Element);
    const passed = fireEvent.keyDown(grid, { key });
    expect(passed).toBe(false);
    expect(document.querySelector(".token-readout span")?.textContent).toBe(
      `INDEX ${String(expected).padStart(4, "0")} / ZERO-BASED`,
    );
    expect([Number(frame().getAttribute("x")), Number(frame().getAttribute("y"))]).toEqual([
      (expected % 32) * 10 + 0.25,
      Math.floor(expected / 32) * 10 + 0.25,
    ]);
  });

  it("lets other keys through untouched", () => {
    const { grid, readout } = renderGrid();
    for (const key of ["Tab", "Enter", "a", "PageDown"]) expect(fireEvent.keyDown(grid, { key })).toBe(true);
    expect(readout()[0]).toBe("INDEX 0000 / ZERO-BASED");
  });

  it("keeps the selection across a change of mode, clamped to the shorter mask", () => {
    const { grid, readout, rerender } = renderGrid(truncated);
    fireEvent.keyDown(grid, { key: "End" });
    expect(readout()[0]).toBe("INDEX 1023 / ZERO-BASED");
    rerender("mask");
    expect(readout()).toEqual(["INDEX 1021 / ZERO-BASED", "Window 1021–1023 · valid"]);
    rerender("tokens");
    expect(readout()[0]).toBe("INDEX 1023 / ZERO-BASED");
  });

  it("draws the selection frame last and lets the pointer through it", () => {
    const { grid, frame } = renderGrid();
    expect(grid.lastElementChild).toBe(frame());
    expect(["width", "height", "rx", "fill", "stroke-width", "pointer-events"].map((a) => frame().getAttribute(a))).toEqual(
      ["9.5", "9.5", "1", "none", "1.4", "none"],
    );
    expect(frame().style.stroke).toBe("var(--carbon)");
  });

  it.each([
    ["a truncated", truncated, "Truncated: first and last 512 tokens retained; two seam-crossing convolution windows are excluded."],
    ["an untruncated", short, "No truncation reported for this sequence."],
  ])("marks %s sequence", (_, sequence, note) => {
    for (const mode of ["tokens", "mask"] as const) {
      const { grid, unmount } = renderGrid(sequence, mode);
      const seam = grid.querySelector(".seam");
      if (sequence.truncated) {
        expect([seam?.getAttribute("y1"), seam?.getAttribute("y2"), seam?.getAttribute("x2")]).toEqual(["160", "160", "320"]);
        expect(seam?.getAttribute("stroke-dasharray")).toBe("4 2");
        expect(seam?.getAttribute("pointer-events")).toBe("none");
      } else {
        expect(seam).toBeNull();
      }
      expect(grid.closest("section")?.lastElementChild).toHaveTextContent(note);
      unmount();
    }
  });

  it("shows the four counts over their labels", () => {
    renderGrid(truncated);
    const stats = Array.from(document.querySelectorAll(".sequence-stats > *"), (cell) => [
      cell.querySelector("strong")?.textContent,
      cell.lastChild?.textContent,
    ]);
    expect(stats).toEqual([
      ["1024", "Retained"],
      ["0", "Padding"],
      ["0", "Unknown"],
      ["1020", "Valid windows"],
    ]);
  });
});
