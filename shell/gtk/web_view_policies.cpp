/*
 * Connects signal handlers that settle dialogs and menus without keeping state, and turns lists of
 * address prefixes into two barriers: a JSON rule list compiled into a content filter, and a
 * script that cancels clicks in the page. The text from network_rule_list goes to
 * install_network_filter, which returns before the filter exists; its outcome arrives through
 * `done`, so showing a page has to wait for that call. Automation keeps its application name on
 * the view itself and reads it back when a session starts.
 */
#include "shell/gtk/web_view_policies.hpp"

#include <memory>
#include <string_view>
#include <utility>

namespace shell::gtk {
namespace {

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      // Both kinds take a yes/no answer: FALSE makes confirm() return false, and keeps the
      // document in place when it asks about being left.
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
    case WEBKIT_SCRIPT_DIALOG_PROMPT:  // no text set: the prompt answers null
      break;
  }
  return TRUE;  // handled: WebKit shows nothing
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer) { return TRUE; }

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// The content filter's address patterns are regular expressions.
std::string literal_pattern(const std::string& text) {
  // The pattern is tied to the start of the address and left open at the end, so it matches as a
  // prefix: `a.b/` becomes `^a\.b/`.
  std::string out = "^";
  for (const char c : text) {
    if (std::string_view(".*+?()[]{}^$|\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on
// chains of string concatenation.
void append_rule(std::string& rules, const std::string& filter, const char* action) {
  // A list that holds just its opening bracket has size 1, so the first rule gets no comma before
  // it.
  if (rules.size() > 1) rules += ',';
  // `filter` is escaped for JSON on top of its regular-expression escapes: the dot of `a.b` is
  // `\.` in the pattern and `\\.` in the rule text. `action` goes in as it stands, so it must need
  // no escaping.
  rules += R"({"trigger":{"url-filter":)";
  rules += json_string(filter);
  rules += R"(},"action":{"type":")";
  rules += action;
  rules += "\"}}";
}

// One fixed name in the store, so saving a new rule list replaces the one saved before.
constexpr const char* FILTER_ID = "own-origins-only";

// Carries what the end of the save needs. `manager` is a counted reference that this struct does
// not release itself; on_filter_saved does.
struct FilterInstall {
  WebKitUserContentManager* manager;
  std::function<void(bool)> done;
};

// Ends the ownership that install_network_filter left open: the struct, the manager's reference
// and the store's are all given up here, whether or not the save worked.
void on_filter_saved(GObject* store, GAsyncResult* result, gpointer data) {
  std::unique_ptr<FilterInstall> install(static_cast<FilterInstall*>(data));
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (filter != nullptr) {
    webkit_user_content_manager_add_filter(install->manager, filter);
    webkit_user_content_filter_unref(filter);
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(install->manager);
  g_object_unref(store);
  // The filter's own reference is gone by now, so the pointer is only compared with null.
  install->done(filter != nullptr);
}

constexpr const char* AUTOMATION_NAME_KEY = "tessor-automation-name";

GtkWidget* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return GTK_WIDGET(static_cast<WebKitWebView*>(data));
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  const auto* name = static_cast<const std::string*>(g_object_get_data(G_OBJECT(view), AUTOMATION_NAME_KEY));
  WebKitApplicationInfo* info = webkit_application_info_new();
  // allow_automation stores the name before it connects this handler; the empty name covers a view
  // without one.
  webkit_application_info_set_name(info, name != nullptr ? name->c_str() : "");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The connection holds no reference to the view, so the view must outlive the session.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), view);
}

// Following a link starts a connection to its server before the navigation
// is refused, so a click on a link that leaves the page's own origins never
// reaches its default action. Runs in a world of its own, out of the page's
// reach.
constexpr const char* LINK_GUARD = R"((() => {
  const own = %OWN%.map((prefix) => prefix.toLowerCase());
  const outside = (href) => !own.some((prefix) => href.toLowerCase().startsWith(prefix));
  const linkTarget = (event) => {
    for (const node of event.composedPath()) {
      if (!(node instanceof Element) || (node.localName !== "a" && node.localName !== "area")) continue;
      const raw = node.getAttribute("href") ?? node.getAttributeNS("http://www.w3.org/1999/xlink", "href");
      if (raw === null) continue;
      try { return new URL(raw, document.baseURI).href; } catch { return ""; }
    }
    return null;
  };
  for (const type of ["click", "auxclick"]) {
    window.addEventListener(type, (event) => {
      const href = linkTarget(event);
      if (href !== null && outside(href)) event.preventDefault();
    }, true);
  }
})();)";

constexpr const char* SHELL_WORLD = "tessor-shell";

}  // namespace

void refuse_script_dialogs(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

void suppress_browser_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

std::string network_rule_list(const std::vector<std::string>& allowed_prefixes) {
  std::string rules = "[";
  // Order matters: a later rule lifts the earlier ones for the addresses it matches, so the block
  // on everything comes first. One allowed prefix gives five rules: the block, three schemes and
  // the prefix.
  append_rule(rules, ".*", "block");
  for (const char* scheme : {"data:", "blob:", "about:"}) append_rule(rules, literal_pattern(scheme), "ignore-previous-rules");
  for (const std::string& prefix : allowed_prefixes) append_rule(rules, literal_pattern(prefix), "ignore-previous-rules");
  rules += ']';
  return rules;
}

void install_network_filter(WebKitUserContentManager* manager, const std::string& storage_path,
                            const std::string& rules, std::function<void(bool)> done) {
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(storage_path.c_str());
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  // The save goes on after this function returns, so the manager gets a reference of its own and
  // the callback takes over the raw pointer.
  auto* install = new FilterInstall{WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager)), std::move(done)};
  webkit_user_content_filter_store_save(store, FILTER_ID, source, nullptr, on_filter_saved, install);
  g_bytes_unref(source);
}

void guard_outside_links(WebKitUserContentManager* manager, const std::vector<std::string>& own_prefixes) {
  std::string own = "[";
  for (const std::string& prefix : own_prefixes) {
    if (own.size() > 1) own += ',';
    own += json_string(prefix);
  }
  own += "]";
  std::string script = LINK_GUARD;
  // 5 is the length of the placeholder. Prefixes `a` and `b` give `["a","b"]`, which is also a
  // JavaScript array literal and needs no parsing in the script.
  script.replace(script.find("%OWN%"), 5, own);
  // Injected at document start, the capturing listeners on the window are in place before the
  // page's own scripts can add theirs. The two null lists set no limit on which addresses get the
  // script.
  WebKitUserScript* guard = webkit_user_script_new_for_world(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, SHELL_WORLD,
                                                             nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, guard);
  webkit_user_script_unref(guard);
}

void allow_automation(WebKitWebContext* context, WebKitWebView* view, const std::string& application_name) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  auto* name = new std::string(application_name);
  // The view owns this copy of the name and deletes it when the view is destroyed or the key is
  // set again.
  g_object_set_data_full(G_OBJECT(view), AUTOMATION_NAME_KEY, name,
                         [](gpointer owned) { delete static_cast<std::string*>(owned); });
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
}

}  // namespace shell::gtk
