import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MessageBar } from "./MessageBar";

const busyError = { code: "CABREL_BUSY", message: "An analysis operation is already running." };

describe("MessageBar", () => {
  it("renders nothing without an error or a notice", () => {
    const { container } = render(<MessageBar error={null} notice="" dismiss={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("shows an error as an alert with its code below the message, even when a notice is set", () => {
    render(<MessageBar error={busyError} notice="Report exported." dismiss={() => {}} />);
    const bar = screen.getByRole("alert");
    expect(bar).toHaveClass("message", "failure");
    expect(bar).not.toHaveClass("success");
    expect(bar).toHaveTextContent("An analysis operation is already running.CABREL_BUSY");
    expect(bar.querySelector("small")).toHaveTextContent("CABREL_BUSY");
    expect(bar.querySelector("svg")).toHaveClass("lucide-circle-exclamation-point");
    expect(screen.queryByText("Report exported.")).toBeNull();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("shows a notice as a status", () => {
    render(<MessageBar error={null} notice="Report exported." dismiss={() => {}} />);
    const bar = screen.getByRole("status");
    expect(bar).toHaveClass("message", "success");
    expect(bar).toHaveTextContent("Report exported.");
    expect(bar.querySelector("small")).toBeNull();
    expect(bar.querySelector("svg")).toHaveClass("lucide-arrow-up-right");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it.each([
    ["an error", busyError, ""],
    ["a notice", null, "Report exported."],
  ])("dismisses %s through its close button", async (_, error, notice) => {
    const dismiss = vi.fn();
    render(<MessageBar error={error} notice={notice} dismiss={dismiss} />);
    const close = screen.getByRole("button", { name: "Dismiss notification" });
    expect(close).toHaveClass("icon-button");
    await userEvent.click(close);
    expect(dismiss).toHaveBeenCalledTimes(1);
  });
});
