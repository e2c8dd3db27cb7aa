import { useEffect, useRef, type RefObject } from "react";
import type { ViewId } from "../session";

/**
 * After each render in which the view has changed, moves the keyboard focus
 * to the visible view's main heading, without scrolling. The first render
 * counts as the workspace, so nothing is focused at start.
 */
export function useViewFocus(view: ViewId, body: RefObject<HTMLElement | null>): void {
  const previous = useRef<ViewId>("workspace");
  useEffect(() => {
    if (view === previous.current) return;
    previous.current = view;
    const heading = body.current?.querySelector<HTMLElement>(".view:not([hidden]) h1");
    if (!heading) return;
    heading.tabIndex = -1;
    heading.focus({ preventScroll: true });
  });
}
