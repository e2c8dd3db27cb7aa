import { render } from "@testing-library/react";
import {
  EngineInfoList,
  Loading,
  MessageBar,
  Metric,
  PageHeading,
  Panel,
  ReportBar,
  Tip,
} from "../components";
import { timingSegments } from "../format";

// What the bundler would silently get wrong or drop: the layer order, the
// font faces, token references, keyframes, breakpoints and reduced motion.

// The test runner hands style sheets to tests as empty modules, so their
// text is read from disk; a computed specifier keeps node's typings out.
const { readFileSync } = (await import(/* @vite-ignore */ `node:${"fs"}`)) as {
  readFileSync(path: URL, encoding: "utf8"): string;
};
const read = (relative: string) => readFileSync(new URL(relative, import.meta.url), "utf8");
const OWN_SHEETS = [
  "index.css",
  "fonts.css",
  "tokens.css",
  "base.css",
  "frame.css",
  "views.css",
  "buttons.css",
  "components.css",
  "report.css",
  "animations.css",
  "breakpoints.css",
  "motion.css",
];
const sheets: Record<string, string> = Object.fromEntries(OWN_SHEETS.map((name) => [`./${name}`, read(name)]));
const normalizeSource = read("../../node_modules/normalize.css/normalize.css");
const fontsourceSheet = (pkg: string, weight: string) => read(`../../node_modules/@fontsource/${pkg}/${weight}.css`);

const stripComments = (css: string) => css.replace(/\/\*[\s\S]*?\*\//g, "");

function sheet(name: string): string {
  const text = sheets[`./${name}`];
  if (text === undefined) throw new Error(`missing style sheet ${name}`);
  return stripComments(text);
}

/** The entry sheet with its imports inlined in order, as the bundler joins them. */
function inlinedSheet(): string {
  return sheet("index.css").replace(/@import\s+"([^"]+)";/g, (_, target: string) =>
    target === "normalize.css" ? stripComments(normalizeSource) : sheet(target.replace(/^\.\//, "")),
  );
}

const ownRules = () =>
  Object.keys(sheets)
    .filter((path) => path !== "./fonts.css" && path !== "./index.css")
    .map((path) => sheet(path.slice(2)))
    .join("\n");

const FAMILIES = [
  { family: "Space Grotesk", pkg: "space-grotesk", weights: [400, 500, 600, 700], subsets: ["latin", "latin-ext", "vietnamese"] },
  {
    family: "Inter",
    pkg: "inter",
    weights: [400, 500, 600, 700],
    subsets: ["latin", "latin-ext", "cyrillic", "cyrillic-ext", "greek", "greek-ext", "vietnamese"],
  },
  { family: "IBM Plex Mono", pkg: "ibm-plex-mono", weights: [400, 500], subsets: ["latin", "latin-ext", "cyrillic", "cyrillic-ext", "vietnamese"] },
];

function declaration(block: string, property: string): string | undefined {
  return new RegExp(`(?:^|[;{\\s])${property}\\s*:\\s*([^;]+);`).exec(block)?.[1]?.trim();
}

/** The unicode-range that the installed package publishes for one face. */
function publishedRange(pkg: string, face: string): string | undefined {
  const weight = /-(\d00)-normal$/.exec(face)?.[1] ?? "";
  const block = fontsourceSheet(pkg, weight).split(`/* ${face} */`)[1]?.split("}")[0] ?? "";
  return declaration(block, "unicode-range");
}

describe("style sheet", () => {
  it("stacks font faces, tokens, normalize.css and the own rules in that order", () => {
    const css = inlinedSheet();
    const lastFace = css.lastIndexOf("@font-face");
    const tokens = css.indexOf(":root");
    const normalize = css.indexOf("-webkit-text-size-adjust: 100%");
    const own = css.indexOf("box-sizing: border-box");
    expect(lastFace).toBeGreaterThan(0);
    expect(lastFace).toBeLessThan(tokens);
    expect(tokens).toBeLessThan(normalize);
    expect(normalize).toBeLessThan(own);
    expect(css).not.toMatch(/@import/);
  });

  it("declares the 50 faces of the three families, each woff2 then woff, with its subset's range", () => {
    const faces = stripComments(sheet("fonts.css")).match(/@font-face\s*{[^}]*}/g) ?? [];
    const seen = faces.map((face) => {
      const src = declaration(face, "src") ?? "";
      const urls = [...src.matchAll(/url\("@fontsource\/([a-z-]+)\/files\/([a-z0-9-]+)\.(woff2?)"\)\s*format\("(woff2?)"\)/g)];
      expect(urls.map((url) => [url[3], url[4]])).toEqual([
        ["woff2", "woff2"],
        ["woff", "woff"],
      ]);
      const [pkg, file] = [urls[0]?.[1] ?? "", urls[0]?.[2] ?? ""];
      expect(urls[1]?.[2]).toBe(file);
      const family = FAMILIES.find((entry) => entry.pkg === pkg);
      const weight = Number(declaration(face, "font-weight"));
      const subset = file.slice(pkg.length + 1, file.length - `-${weight}-normal`.length);
      expect(file).toBe(`${pkg}-${subset}-${weight}-normal`);
      expect(declaration(face, "font-family")).toBe(`"${family?.family}"`);
      expect(declaration(face, "font-style")).toBe("normal");
      expect(declaration(face, "font-display")).toBe("swap");
      expect(declaration(face, "unicode-range")).toBe(publishedRange(pkg, file));
      return `${pkg}/${subset}/${weight}`;
    });
    const expected = FAMILIES.flatMap(({ pkg, weights, subsets }) =>
      weights.flatMap((weight) => subsets.map((subset) => `${pkg}/${subset}/${weight}`)),
    );
    expect(seen).toHaveLength(50);
    expect([...seen].sort()).toEqual([...expected].sort());
  });

  it("uses only colour and size tokens that the root defines", () => {
    const defined = new Set([...sheet("tokens.css").matchAll(/(--[a-z0-9-]+)\s*:/g)].map((match) => match[1]));
    // --arc is set on the gauge arc by the page itself.
    const used = [...ownRules().matchAll(/var\((--[a-z0-9-]+)\)/g)].map((match) => match[1]).filter((name) => name !== "--arc");
    const fromFormatters = timingSegments({ validate: 0, represent: 0, infer: 0, total: 0 }).map(
      (segment) => /^var\((--[a-z0-9-]+)\)$/.exec(segment.color)?.[1],
    );
    expect([...used, ...fromFormatters].filter((name) => !defined.has(name))).toEqual([]);
  });

  it("defines every animation it runs", () => {
    const css = ownRules();
    const keyframes = new Set([...css.matchAll(/@keyframes\s+([a-z-]+)/g)].map((match) => match[1]));
    const run = [...css.matchAll(/animation\s*:\s*([a-z-]+)/g)].map((match) => match[1]).filter((name) => name !== "none");
    expect(new Set(run)).toEqual(new Set(["spin", "reveal", "arc", "grow", "pulse-in"]));
    expect([...keyframes].sort()).toEqual(["arc", "grow", "pulse-in", "reveal", "spin"]);
  });

  it("applies the breakpoints in order and ends with reduced motion", () => {
    const queries = [...inlinedSheet().matchAll(/@media\s*([^{]+){/g)].map((match) => match[1]?.trim());
    expect(queries).toEqual([
      "(max-height: 730px)",
      "(max-width: 980px)",
      "(max-width: 760px)",
      "(min-width: 761px)",
      "(prefers-reduced-motion: reduce)",
    ]);
    const reduced = sheet("motion.css");
    expect(reduced).toMatch(/\*,\s*\*::before,\s*\*::after\s*{/);
    for (const rule of ["scroll-behavior: auto !important", "transition: none !important", "animation: none !important"]) {
      expect(reduced).toContain(rule);
    }
  });

  it("styles every class that the shared components put on the page", () => {
    const info = {
      schema_version: 1,
      experiment_id: "E10",
      model_family: "siamese_cnn",
      representation: "sequence_pair",
      parameter_count: 1,
      threshold: 0.5,
      artifact_sha256: "0".repeat(64),
      vocabulary_digest: "1".repeat(64),
      artifact_bytes: 1,
      vocabulary_bytes: 1,
      max_source_bytes: 65536,
      development: false,
      artifact_verified: true,
    } as const;
    const { container } = render(
      <>
        <PageHeading index="00" title="T" subtitle="S" />
        <Panel title="P" index="01" className="gauge-panel" />
        <Metric name="M" value="1" help="h" />
        <ReportBar controller={{ navigate() {} }} busy={null} onExport={() => {}} include={false} setInclude={() => {}} diagnostic />
        <MessageBar error={{ code: "CABREL_X", message: "m" }} notice="" dismiss={() => {}} />
        <Loading text="L" />
        <EngineInfoList info={info} />
        <Tip text="t" />
      </>,
    );
    container.querySelectorAll(".tip-content").forEach((element) => element.classList.add("tip-open"));
    const classes = new Set<string>();
    container.querySelectorAll("[class]").forEach((element) => {
      element.classList.forEach((name) => {
        if (!name.startsWith("lucide")) classes.add(name);
      });
    });
    const css = ownRules();
    const unstyled = [...classes].filter((name) => !new RegExp(`\\.${name}(?![\\w-])`).test(css));
    expect(unstyled).toEqual([]);
  });
});
