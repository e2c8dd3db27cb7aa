#pragma once
// The web view's footprint: what the one window of a local page does not
// need from a browser engine (GPU compositing, WebGL, Web Audio, a page
// cache, a browsing cache model), and the window's colour before the page's
// first paint.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace shell::gtk {

// Before the toolkit starts, for this process and the web view's processes
// it starts (they inherit the environment): no OpenGL for the toolkit
// (nothing here draws with it) and the shared-memory path for the web view's
// frames, which CPU drawing needs no more than; and no optimizing tier in the
// script engine, whose compiled code and compiler memory grew the web process
// by about 50 MB over a thousand analyses with no analysis made faster. A
// value the user has set is kept.
void use_lean_engine_environment();

// The context serves one local page: no browsing caches.
void use_document_cache_model(WebKitWebContext* context);

// Features off that the page does not use, and drawing on the CPU.
void drop_unused_features(WebKitSettings* settings);

// Gives the window and the web view `css_colour` (e.g. "#F8F8FA") until the
// page paints, so the window never shows a frame of another colour. An empty
// or unreadable colour keeps the defaults.
void paint_window_background(GtkWidget* window, WebKitWebView* view, const std::string& css_colour);

}  // namespace shell::gtk
