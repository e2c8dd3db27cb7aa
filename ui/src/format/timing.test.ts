import { timingSegments } from "./timing";

describe("timingSegments", () => {
  it("gives the stages in order and the residual of the total last", () => {
    const segments = timingSegments({ validate: 1000, represent: 50000, infer: 200000, total: 260000 });
    expect(segments).toEqual([
      { name: "Source validation", value: 1000, color: "var(--graphite)" },
      { name: "Representation", value: 50000, color: "var(--brand-accent)" },
      { name: "Native inference", value: 200000, color: "var(--brand-hover)" },
      { name: "Other measured time", value: 9000, color: "var(--border)" },
    ]);
  });

  it.each([
    [{ validate: 0, represent: 0, infer: 0, total: 0 }, 0],
    [{ validate: 5, represent: 10, infer: 15, total: 30 }, 0],
    // Outside the contract: the residual never goes negative.
    [{ validate: 5, represent: 10, infer: 15, total: 20 }, 0],
  ])("keeps the residual of %j at %d", (timings, residual) => {
    expect(timingSegments(timings)[3]?.value).toBe(residual);
  });
});
