import { render, screen } from "@testing-library/react";
import type { EngineInfo } from "../bridge/types";
import { EngineInfoList } from "./EngineInfoList";

const shipped: EngineInfo = {
  schema_version: 1,
  experiment_id: "E10",
  model_family: "siamese_cnn",
  representation: "sequence_pair",
  parameter_count: 3585,
  threshold: 0.5,
  artifact_sha256: "a".repeat(64),
  vocabulary_digest: "b".repeat(64),
  artifact_bytes: 14756,
  vocabulary_bytes: 4107,
  max_source_bytes: 65536,
  development: true,
  artifact_verified: true,
};

function rows(): Array<[string, string]> {
  return Array.from(document.querySelectorAll(".data-list > div")).map((row) => [
    row.querySelector("dt")?.textContent ?? "",
    row.querySelector("dd")?.textContent ?? "",
  ]);
}

describe("EngineInfoList", () => {
  it("lists the deployment in order with its digests last", () => {
    render(<EngineInfoList info={shipped} />);
    expect(rows()).toEqual([
      ["Experiment", "E10"],
      ["Model family", "siamese cnn"],
      ["Representation", "sequence pair"],
      ["Parameters", "3,585"],
      ["Artifact size", "14,756 B"],
      ["Vocabulary size", "4,107 B"],
      ["Integrity", "Verified"],
      ["Deployment", "Development / provisional"],
      ["Artifact SHA-256", "a".repeat(64)],
      ["Canonical vocabulary digest", "b".repeat(64)],
    ]);
    const digests = document.querySelectorAll(".data-list > .digest");
    expect(Array.from(digests, (row) => row.querySelector("dt")?.textContent)).toEqual([
      "Artifact SHA-256",
      "Canonical vocabulary digest",
    ]);
  });

  it("omits the vocabulary digest row when the digest is null and names the other states", () => {
    render(
      <EngineInfoList info={{ ...shipped, vocabulary_digest: null, development: false, artifact_verified: false }} />,
    );
    expect(screen.queryByText("Canonical vocabulary digest")).toBeNull();
    expect(document.querySelectorAll(".digest")).toHaveLength(1);
    expect(rows()).toContainEqual(["Integrity", "Unverified"]);
    expect(rows()).toContainEqual(["Deployment", "Release"]);
  });
});
