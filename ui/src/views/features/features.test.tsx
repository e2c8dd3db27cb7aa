import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { analysisRecord, engineInfo, handcraftedReconstruction } from "../../bridge/__fixtures__/records";
import type { HandcraftedFeature, HandcraftedRepresentation } from "../../bridge/types";
import { FeatureInspector } from "./FeatureInspector";
import { FeatureList } from "./FeatureList";
import { figureFor } from "./figureKind";

const deployment = { ...engineInfo(), experiment_id: "E04", representation: "lexical_features" };
const generated = handcraftedReconstruction(analysisRecord("3", 10, 10, deployment), 11)
  .representation as HandcraftedRepresentation;

// The generated list with a few features as a lexical deployment names them.
const named: readonly HandcraftedFeature[] = [
  {
    id: "L01",
    name: "identifier_jaccard",
    description: "Share of identifier names that both sources use.",
    operation: "jaccard_over_identifier_sets",
    orientation: "higher_is_similar",
    value: 0.5,
  },
  {
    id: "L02",
    name: "token_count_difference",
    description: "Relative difference of the two token counts.",
    operation: "Absolute_Difference",
    orientation: "lower_is_similar",
    value: 1,
  },
  {
    id: "L03",
    name: "keyword_profile_cosine",
    description: "Agreement of keyword frequency profiles.",
    operation: "COSINE_similarity",
    orientation: "higher_is_similar",
    value: 0,
  },
];
const representation: HandcraftedRepresentation = {
  ...generated,
  features: [...named, ...generated.features.slice(3)],
};

describe("figureFor", () => {
  it.each([
    ["cosine_similarity", "Vector agreement", "cos(A, B) = (A · B) / (‖A‖ ‖B‖)"],
    ["cosine distance", "Vector agreement", "cos(A, B) = (A · B) / (‖A‖ ‖B‖)"],
    ["Jaccard_Distance", "Set overlap", "J(A, B) = |A ∩ B| / |A ∪ B|"],
    ["distance over jaccard sets", "Set overlap", "J(A, B) = |A ∩ B| / |A ∪ B|"],
    ["absolute difference", "Scalar difference", "Normalized scalar difference"],
    ["EUCLIDEAN_DISTANCE", "Scalar difference", "Normalized scalar difference"],
    ["ratio_of_lengths", "Canonical operation", "Canonical representation metric"],
    ["", "Canonical operation", "Canonical representation metric"],
  ])("draws %j as %s", (operation, title, formula) => {
    expect(figureFor(operation)).toMatchObject({ title, formula });
  });
});

describe("FeatureInspector", () => {
  it("explains a feature with its labels, six decimals, figure and formula", () => {
    render(<FeatureInspector feature={named[0] as HandcraftedFeature} />);
    const box = document.querySelector(".feature-explanation") as HTMLElement;
    expect(Array.from(box.children, (child) => [child.tagName, child.getAttribute("class") ?? "", child.textContent])).toEqual([
      ["DIV", "eyebrow", "L01 / MATHEMATICAL INSPECTOR"],
      ["H3", "", "identifier jaccard"],
      ["DIV", "feature-value", "0.500000"],
      ["DIV", "mono muted", "higher is similar · jaccard over identifier sets"],
      ["svg", "", expect.any(String)],
      ["DIV", "formula", "J(A, B) = |A ∩ B| / |A ∪ B|"],
      [
        "P",
        "small muted",
        "Conceptual illustration, not a measured projection. See the canonical definition for edge cases and normalization.",
      ],
      ["P", "", "Share of identifier names that both sources use."],
      ["SPAN", "tip", expect.any(String)],
    ]);
    const figure = within(box).getByRole("img", { name: "Set overlap, conceptual mathematical illustration" });
    expect(figure.getAttribute("viewBox")).toBe("0 0 280 178");
    expect(within(box).getByRole("tooltip", { hidden: true })).toHaveTextContent(
      "This is a model input, not a contribution or causal explanation of the classifier decision.",
    );
  });

  it("shows the description exactly as received", () => {
    const feature = { ...(named[0] as HandcraftedFeature), description: "keeps_under_scores  and  spaces" };
    render(<FeatureInspector feature={feature} />);
    expect(document.querySelector(".feature-explanation > p:not(.small)")?.textContent).toBe(
      "keeps_under_scores  and  spaces",
    );
  });

  it.each([
    ["COSINE_similarity", "Vector agreement", ["A", "B", "θ"]],
    ["jaccard", "Set overlap", ["A", "B", "A ∩ B", "A ∪ B"]],
    ["Difference", "Scalar difference", ["Source A", "Source B", "Difference"]],
    ["mean", "Canonical operation", ["A", "B", "Metric"]],
  ])("draws the figure for %s whatever the value", (operation, title, labels) => {
    const feature = { ...(named[0] as HandcraftedFeature), operation };
    const { rerender } = render(<FeatureInspector feature={{ ...feature, value: 0.1 }} />);
    const figure = screen.getByRole("img", { name: `${title}, conceptual mathematical illustration` });
    expect(Array.from(figure.querySelectorAll("text"), (text) => text.textContent)).toEqual(labels);
    const drawing = figure.innerHTML;
    rerender(<FeatureInspector feature={{ ...feature, value: 0.9 }} />);
    expect(screen.getByRole("img").innerHTML).toBe(drawing);
  });
});

describe("FeatureList", () => {
  const inspected = () => document.querySelector(".feature-explanation .eyebrow")?.textContent;
  const pressed = () =>
    screen.getAllByRole("button", { pressed: true }).map((button) => button.querySelector(".eyebrow")?.textContent);

  it("lists every feature in order with its labels, four decimals and value track", () => {
    render(<FeatureList representation={representation} />);
    const panel = screen.getByRole("heading", { level: 2, name: "11 numerical features" }).closest("section") as HTMLElement;
    expect(panel.querySelector(".eyebrow")).toHaveTextContent("02 / CANONICAL INPUT");
    expect(panel.querySelector(".panel-head > .tag")).toHaveTextContent("lexical features");
    expect(panel.querySelector(".report-grid.feature-grid")).not.toBeNull();
    const list = within(panel).getByRole("group", { name: "Canonical feature vector" });
    expect(list).toHaveClass("feature-list");
    const rows = within(list).getAllByRole("button");
    expect(rows.map((row) => row.querySelector(".eyebrow")?.textContent)).toEqual(representation.features.map((f) => f.id));
    const content = (row: HTMLElement) => [
      row.querySelector(".feature-name > :first-child")?.textContent,
      row.querySelector(".feature-name small")?.textContent,
      (row.querySelector(".mini-track")?.firstElementChild as HTMLElement | null)?.style.width,
      row.querySelector("b")?.textContent,
    ];
    expect(rows.slice(0, 4).map(content)).toEqual([
      ["identifier jaccard", "higher is similar", "50%", "0.5000"],
      ["token count difference", "lower is similar", "100%", "1.0000"],
      ["keyword profile cosine", "higher is similar", "0%", "0.0000"],
      ["Feature 3", "similarity", `${(3 / 11) * 100}%`, "0.2727"],
    ]);
    expect(rows.every((row) => row.classList.contains("feature-row"))).toBe(true);
    expect(panel.lastElementChild).toHaveClass("small", "muted");
    expect(panel.lastElementChild).toHaveTextContent(
      "Input payload: 88 B. Feature values are model inputs; they are not feature importance or individual predictions.",
    );
  });

  it("inspects the feature under the pointer, under keyboard focus, or clicked", async () => {
    const user = userEvent.setup();
    render(<FeatureList representation={representation} />);
    expect(inspected()).toBe("L01 / MATHEMATICAL INSPECTOR");
    expect(pressed()).toEqual(["L01"]);
    const rows = within(screen.getByRole("group", { name: "Canonical feature vector" })).getAllByRole("button");

    fireEvent.pointerEnter(rows[2] as HTMLElement);
    expect(inspected()).toBe("L03 / MATHEMATICAL INSPECTOR");
    expect(screen.getByRole("img")).toHaveAccessibleName("Vector agreement, conceptual mathematical illustration");
    expect(pressed()).toEqual(["L03"]);

    await user.tab();
    expect(rows[0]).toHaveFocus();
    expect(inspected()).toBe("L01 / MATHEMATICAL INSPECTOR");
    await user.tab();
    expect(inspected()).toBe("L02 / MATHEMATICAL INSPECTOR");
    expect(document.querySelector(".feature-value")?.textContent).toBe("1.000000");

    await user.click(rows[10] as HTMLElement);
    expect(pressed()).toEqual(["f10"]);
  });

  it("falls back to the first feature when the selected index no longer exists", async () => {
    const wide: HandcraftedRepresentation = {
      ...representation,
      features: [...representation.features, ...generated.features.map((f) => ({ ...f, id: `x${f.id}` }))],
    };
    const { rerender } = render(<FeatureList representation={wide} />);
    expect(screen.getByRole("heading", { level: 2 })).toHaveTextContent("22 numerical features");
    await userEvent.click(screen.getAllByRole("button", { pressed: false }).at(-1) as HTMLElement);
    expect(pressed()).toEqual(["xf10"]);
    rerender(<FeatureList representation={representation} />);
    expect(pressed()).toEqual(["L01"]);
    expect(inspected()).toBe("L01 / MATHEMATICAL INSPECTOR");
  });
});
