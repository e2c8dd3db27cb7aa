import type { Prediction } from "../bridge/types";

/** Any value as text with every underscore shown as a space: "siamese_cnn" gives "siamese cnn". */
export function formatLabel(value: unknown): string {
  return String(value).replaceAll("_", " ");
}

/** The native class as the page names it; only class 1 is similar. */
export function classLabel(prediction: Pick<Prediction, "class_id">): "Similar" | "Not similar" {
  return prediction.class_id === 1 ? "Similar" : "Not similar";
}
