import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { REPRESENTATION_EXPORT_WARNING, ReportBar, type ReportBarProps } from "./ReportBar";

function renderBar(props: Partial<ReportBarProps> = {}) {
  const handlers = { navigate: vi.fn(), onExport: vi.fn(), setInclude: vi.fn() };
  render(
    <ReportBar
      controller={{ navigate: handlers.navigate }}
      busy={null}
      onExport={handlers.onExport}
      include={false}
      setInclude={handlers.setInclude}
      {...props}
    />,
  );
  return {
    ...handlers,
    workspace: screen.getByRole("button", { name: "Workspace" }),
    exportButton: screen.getByRole("button", { name: "Export JSON" }),
  };
}

describe("ReportBar", () => {
  it("offers no checkbox without a representation", () => {
    const { workspace, exportButton } = renderBar();
    expect(screen.queryByRole("checkbox")).toBeNull();
    expect(workspace).toHaveClass("button", "secondary");
    expect(workspace.textContent).toBe(" Workspace");
    expect(exportButton).toHaveClass("button", "primary");
    expect(exportButton.textContent).toBe(" Export JSON");
    expect(exportButton.closest(".report-actions")).not.toBeNull();
  });

  it("navigates to the workspace and exports on click", async () => {
    const user = userEvent.setup();
    const { workspace, exportButton, navigate, onExport } = renderBar();
    await user.click(workspace);
    expect(navigate).toHaveBeenCalledWith("workspace");
    await user.click(exportButton);
    expect(onExport).toHaveBeenCalledTimes(1);
  });

  it("shows the include state with its warning and reports changes", async () => {
    const user = userEvent.setup();
    const { setInclude } = renderBar({ diagnostic: true, include: true });
    const checkbox = screen.getByRole("checkbox", { name: /Include derived representation/ });
    expect(checkbox).toBeChecked();
    const label = checkbox.closest("label");
    expect(label).toHaveClass("check-label");
    expect(within(label as HTMLElement).getByRole("tooltip", { hidden: true })).toHaveTextContent(
      REPRESENTATION_EXPORT_WARNING,
    );
    await user.click(checkbox);
    expect(setInclude).toHaveBeenCalledWith(false);
  });

  it("disables the checkbox and the export while busy, but never the way back", async () => {
    const user = userEvent.setup();
    const { workspace, exportButton, navigate, onExport, setInclude } = renderBar({ diagnostic: true, busy: "export" });
    const checkbox = screen.getByRole("checkbox");
    expect(checkbox).toBeDisabled();
    expect(exportButton).toBeDisabled();
    expect(workspace).toBeEnabled();
    await user.click(exportButton);
    await user.click(checkbox);
    await user.click(workspace);
    expect(onExport).not.toHaveBeenCalled();
    expect(setInclude).not.toHaveBeenCalled();
    expect(navigate).toHaveBeenCalledWith("workspace");
  });
});
