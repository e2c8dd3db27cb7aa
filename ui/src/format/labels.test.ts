import { classLabel, formatLabel } from "./labels";

describe("formatLabel", () => {
  it.each([
    ["siamese_cnn", "siamese cnn"],
    ["sequence_pair", "sequence pair"],
    ["__a__b", "  a  b"],
    [42, "42"],
    [null, "null"],
  ])("%j shows as %j", (value, expected) => {
    expect(formatLabel(value)).toBe(expected);
  });
});

describe("classLabel", () => {
  it.each([
    [1, "Similar"],
    [0, "Not similar"],
    [2, "Not similar"],
    [-1, "Not similar"],
    [1.5, "Not similar"],
  ])("class %s is %s", (classId, expected) => {
    expect(classLabel({ class_id: classId as 0 | 1 })).toBe(expected);
  });

  it("does not take the text 1 for class 1", () => {
    expect(classLabel({ class_id: "1" as unknown as 1 })).toBe("Not similar");
  });
});
