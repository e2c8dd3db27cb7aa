import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { sequenceView } from "../../bridge/__fixtures__/records";
import type { SequenceView } from "../../bridge/types";
import { TokenHistogram } from "./TokenHistogram";
import { tokenFrequencies } from "./tokenFrequencies";

/** A side holding `ids` in order and padding after them. */
function side(ids: readonly number[]): SequenceView {
  const base = sequenceView(0);
  return { ...base, token_ids: [...ids, ...Array(1024 - ids.length).fill(0)], retained_tokens: ids.length };
}

describe("tokenFrequencies", () => {
  it("counts retained ids per side, most frequent first, equal counts by ascending id", () => {
    const { rows, scale } = tokenFrequencies(side([9, 9, 1, 5, 5, 127]), side([5, 1, 1, 3, 3, 3, 9]));
    expect(rows).toEqual([
      { id: 1, a: 1, b: 2 },
      { id: 3, a: 0, b: 3 },
      { id: 5, a: 2, b: 1 },
      { id: 9, a: 2, b: 1 },
      { id: 127, a: 1, b: 0 },
    ]);
    expect(scale).toBe(3);
  });

  it("skips padding and keeps a scale of at least 1", () => {
    expect(tokenFrequencies(side([]), side([]))).toEqual({ rows: [], scale: 1 });
  });

  it("counts a full sequence in every position", () => {
    const { rows } = tokenFrequencies(sequenceView(1500), sequenceView(12, [4]));
    expect(rows.reduce((sum, row) => sum + row.a, 0)).toBe(1024);
    expect(rows.reduce((sum, row) => sum + row.b, 0)).toBe(12);
    // Ids 2 to 127 on side A, the unknown id besides on side B.
    expect(rows).toHaveLength(127);
    expect(rows.at(-1)).toEqual({ id: 1, a: 0, b: 1 });
  });
});

describe("TokenHistogram", () => {
  const rowLabels = () => Array.from(document.querySelectorAll(".hist-row > .mono:first-child"), (l) => l.textContent);

  it("lists the top 12 rows until expanded, and names the row count on the button either way", async () => {
    const user = userEvent.setup();
    render(<TokenHistogram first={sequenceView(1500)} second={sequenceView(12, [4])} />);
    expect(document.querySelector(".histogram-heading .small.muted")).toHaveTextContent(
      "Retained token IDs only; padding excluded. Sorted by combined count.",
    );
    const button = screen.getByRole("button", { name: "Show all (127)" });
    expect(button).toHaveClass("button", "secondary");
    expect(rowLabels()).toHaveLength(12);
    // Ids 2 to 13 but 6 (replaced by the unknown id in B) count 10; then 6, 14, 15, 16 and 17 count 9.
    expect(rowLabels()).toEqual([
      ...[2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13].map((id) => `ID ${String(id).padStart(3, "0")}`),
      "ID 006",
    ]);
    await user.click(button);
    expect(button).toHaveTextContent("Top 12 (127)");
    expect(rowLabels()).toHaveLength(127);
    await user.click(button);
    expect(rowLabels()).toHaveLength(12);
  });

  it("labels the unknown id and scales both bars by the largest single-side count", () => {
    render(<TokenHistogram first={side([1, 1, 1, 1, 7])} second={side([1, 7, 7])} />);
    const rows = Array.from(document.querySelectorAll(".hist-row"), (row) => ({
      label: row.firstElementChild?.textContent,
      widths: Array.from(row.querySelectorAll<HTMLElement>(".hist-bars > * > *"), (bar) => [
        bar.className,
        bar.style.width,
      ]),
      counts: row.lastElementChild?.textContent,
    }));
    expect(rows).toEqual([
      { label: "ID 001 / UNK", widths: [["hist-a", "100%"], ["hist-b", "25%"]], counts: "4 / 1" },
      { label: "ID 007", widths: [["hist-a", "25%"], ["hist-b", "50%"]], counts: "1 / 2" },
    ]);
    expect(document.querySelector(".hist-legend")?.textContent).toBe(" Source A  Source B");
  });

  it("offers Show all even for a short list, and expanding changes only the text", async () => {
    render(<TokenHistogram first={side([4, 4, 6])} second={side([6, 8])} />);
    const button = screen.getByRole("button", { name: "Show all (3)" });
    expect(rowLabels()).toEqual(["ID 004", "ID 006", "ID 008"]);
    await userEvent.click(button);
    expect(button).toHaveTextContent("Top 12 (3)");
    expect(rowLabels()).toEqual(["ID 004", "ID 006", "ID 008"]);
  });

  it("says so when both sources are all padding", () => {
    render(<TokenHistogram first={side([])} second={side([])} />);
    expect(screen.getByRole("button", { name: "Show all (0)" })).toBeInTheDocument();
    expect(document.querySelector(".histogram")?.children).toHaveLength(0);
    expect(document.querySelector(".histogram")?.nextElementSibling).toHaveTextContent("No retained non-padding tokens.");
  });
});
