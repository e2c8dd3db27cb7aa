#pragma once
// What the web view lets the page do beyond its own document, and what the
// shell answers in the user's place: script dialogs, context menus,
// the rule list that keeps every load on the page's own
// origins, and the automation mode a WebDriver client uses to drive the
// window.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace shell::gtk {

// Every alert, confirm, prompt and before-unload dialog is answered by the
// shell and never shown: confirm and before-unload get "no", prompt gets no
// text.
void refuse_script_dialogs(WebKitWebView* view);

// The web view's own context menu (back, forward, stop, reload, inspect) is
// never shown. The editors draw their own menus inside the page.
void suppress_browser_context_menu(WebKitWebView* view);

// The rule list for the content filter: every load is blocked unless its
// address begins with one of `allowed_prefixes` (each matched literally),
// or is a data:, blob: or about: address.
std::string network_rule_list(const std::vector<std::string>& allowed_prefixes);

// Compiles the rule list into a store under `storage_path` and adds the
// filter to `manager`; `done` runs on the main loop afterwards, with false
// when the filter could not be made (the caller then shows no page).
void install_network_filter(WebKitUserContentManager* manager, const std::string& storage_path,
                            const std::string& rules, std::function<void(bool)> done);

// A click on a link to an address outside `own_prefixes` does nothing: not
// even the connection that following it would open first.
void guard_outside_links(WebKitUserContentManager* manager, const std::vector<std::string>& own_prefixes);

// Lets a WebDriver client drive `view`, which must have been built with
// "is-controlled-by-automation" set: each automation session gets this view
// as its browsing context.
void allow_automation(WebKitWebContext* context, WebKitWebView* view, const std::string& application_name);

}  // namespace shell::gtk
