import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Tip } from "./Tip";

function renderTip() {
  render(
    <>
      <Tip text="Score minus the native threshold." />
      <button type="button">Elsewhere</button>
    </>,
  );
  const trigger = screen.getByRole("button", { name: "Explanation" });
  const content = screen.getByRole("tooltip", { hidden: true });
  const isOpen = () => {
    const expanded = trigger.getAttribute("aria-expanded");
    expect(content.classList.contains("tip-open")).toBe(expanded === "true");
    return expanded === "true";
  };
  return { trigger, content, isOpen };
}

describe("Tip", () => {
  it("describes its trigger with content that stays in the document while closed", () => {
    const { trigger, content, isOpen } = renderTip();
    expect(isOpen()).toBe(false);
    expect(trigger).toHaveAttribute("type", "button");
    expect(content.id).not.toBe("");
    expect(trigger).toHaveAttribute("aria-describedby", content.id);
    expect(trigger).toHaveAccessibleDescription("Score minus the native threshold.");
    expect(content).toHaveClass("tip-content");
    expect(trigger.querySelector("svg")).toHaveAttribute("aria-hidden", "true");
  });

  it("gives each instance its own content id", () => {
    render(
      <>
        <Tip text="one" />
        <Tip text="two" />
      </>,
    );
    const [first, second] = screen.getAllByRole("tooltip", { hidden: true });
    expect(first?.id).not.toBe(second?.id);
  });

  it("opens while the pointer is over it and closes when it leaves", async () => {
    const user = userEvent.setup();
    const { trigger, isOpen } = renderTip();
    await user.hover(trigger.parentElement as HTMLElement);
    expect(isOpen()).toBe(true);
    await user.unhover(trigger.parentElement as HTMLElement);
    expect(isOpen()).toBe(false);
  });

  it("opens on click and a second click leaves it open", () => {
    const { trigger, isOpen } = renderTip();
    fireEvent.click(trigger);
    expect(isOpen()).toBe(true);
    fireEvent.click(trigger);
    expect(isOpen()).toBe(true);
  });

  it("opens on focus, closes on Escape, and closes when the focus moves away", async () => {
    const user = userEvent.setup();
    const { trigger, isOpen } = renderTip();
    await user.tab();
    expect(trigger).toHaveFocus();
    expect(isOpen()).toBe(true);
    await user.keyboard("{Escape}");
    expect(isOpen()).toBe(false);

    await user.click(trigger);
    expect(isOpen()).toBe(true);
    await user.tab();
    expect(screen.getByRole("button", { name: "Elsewhere" })).toHaveFocus();
    expect(isOpen()).toBe(false);
  });
});
