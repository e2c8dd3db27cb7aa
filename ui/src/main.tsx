import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "./app";
import "./styles/index.css";
import { installLocalMonaco } from "./views/workspace/localMonaco";

installLocalMonaco();

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  );
}
