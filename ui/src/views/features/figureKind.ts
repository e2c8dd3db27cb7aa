export type FigureKind = "vector" | "set" | "scalar" | "canonical";

export interface FigureDescription {
  readonly kind: FigureKind;
  readonly title: string;
  readonly formula: string;
}

// In order: the first rule whose word the operation contains decides.
const RULES: ReadonlyArray<{ readonly words: readonly string[]; readonly figure: FigureDescription }> = [
  {
    words: ["cosine"],
    figure: { kind: "vector", title: "Vector agreement", formula: "cos(A, B) = (A · B) / (‖A‖ ‖B‖)" },
  },
  {
    words: ["jaccard"],
    figure: { kind: "set", title: "Set overlap", formula: "J(A, B) = |A ∩ B| / |A ∪ B|" },
  },
  {
    words: ["difference", "distance"],
    figure: { kind: "scalar", title: "Scalar difference", formula: "Normalized scalar difference" },
  },
];

const CANONICAL: FigureDescription = {
  kind: "canonical",
  title: "Canonical operation",
  formula: "Canonical representation metric",
};

/** The conceptual figure that explains a feature's operation, matched without regard to case. */
export function figureFor(operation: string): FigureDescription {
  const text = operation.toLowerCase();
  return RULES.find((rule) => rule.words.some((word) => text.includes(word)))?.figure ?? CANONICAL;
}
