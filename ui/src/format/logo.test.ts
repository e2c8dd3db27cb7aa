import { logoMark } from "./logo";

const PREFIX = "data:image/svg+xml,";

function parseLogo(): Document {
  expect(logoMark.startsWith(PREFIX)).toBe(true);
  const source = decodeURIComponent(logoMark.slice(PREFIX.length));
  return new DOMParser().parseFromString(source, "image/svg+xml");
}

describe("logoMark", () => {
  it("is one pink shape on a transparent 1000 × 1000 square filling its box", () => {
    const document = parseLogo();
    expect(document.getElementsByTagName("parsererror")).toHaveLength(0);
    const svg = document.documentElement;
    expect(svg.localName).toBe("svg");
    expect(svg.getAttribute("viewBox")).toBe("0 0 1000 1000");
    expect(svg.getAttribute("width")).toBe("100%");
    expect(svg.getAttribute("height")).toBe("100%");
    expect(svg.getAttribute("style")).toBeNull();
    const shapes = Array.from(svg.children);
    expect(shapes).toHaveLength(1);
    expect(shapes[0]?.getAttribute("fill")?.toUpperCase()).toBe("#FE0A62");
    expect(shapes[0]?.getAttribute("stroke")).toBeNull();
  });

  it("refers to nothing outside itself", () => {
    const source = decodeURIComponent(logoMark.slice(PREFIX.length));
    expect(source).not.toMatch(/href|url\(|<image|<script|<style/i);
  });
});
