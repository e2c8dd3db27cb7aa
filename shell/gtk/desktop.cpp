/*
 * Runs one GTK window whose WebKit view shows the application's page, and carries the page's calls
 * to a host and the answers back. Desktop::build sets up GTK, then the host, then the window; run
 * queues the host's start, has the page loaded from the network filter's callback and stays in the
 * main loop until the window is destroyed. A call goes from on_invoke into the reply book and on
 * to the host; its answer comes back through the delivery callback, which finds the waiting reply
 * by call id. The callbacks share one State through a raw pointer, so it must outlive the window
 * and the view.
 */
#include "shell/gtk/desktop.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/gtk/file_dialogs.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/page_message.hpp"
#include "shell/gtk/web_view_footprint.hpp"
#include "shell/gtk/web_view_policies.hpp"
#include "shell/host/invocation_text.hpp"
#include "shell/host/shell_errors.hpp"
#include "shell/web/app_origin.hpp"
#include "shell/web/origin_server.hpp"
#include "shell/web/page_bootstrap.hpp"

namespace shell::gtk {
namespace {

// Exit status when the probe script fails.
constexpr int PROBE_FAILED = 3;
// A page whose web process keeps failing is not reloaded forever.
constexpr int MAX_RELOADS_AFTER_CRASH = 3;

// The page's calls waiting for their answers, by call id. Main thread only.
class ReplyBook {
 public:
  ReplyBook() = default;
  // Each pending entry stands for one reference to a reply and one to a context, so a copied book
  // would release them twice.
  ReplyBook(const ReplyBook&) = delete;
  ReplyBook& operator=(const ReplyBook&) = delete;
  ~ReplyBook() { release_all(); }

  // The book takes its own references because the reply and the context are needed after the
  // signal handler has returned. Ids count up from 1 and are not handed out again after a release,
  // so a late answer cannot land on another call.
  CallId add(WebKitScriptMessageReply* reply, JSCContext* context) {
    const CallId call = ++last_;
    pending_.emplace(call, Pending{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))});
    return call;
  }

  // A call is answered at most once: the entry leaves the map before the answer is sent, so a
  // second answer, or one that comes after release_all, finds nothing and is dropped.
  void deliver(CallId call, const Answer& answer) {
    const auto it = pending_.find(call);
    if (it == pending_.end()) return;
    // Copies the two pointers, since erasing destroys the map's entry. The references they stand
    // for now belong to this function, which gives them back after sending.
    const Pending pending = it->second;
    pending_.erase(it);
    send(pending, answer);
    release(pending);
  }

  // Answers without touching the book. The reply and the context are borrowed from the caller, so
  // nothing is referenced or released here.
  static void send_now(WebKitScriptMessageReply* reply, JSCContext* context, const Answer& answer) {
    send(Pending{reply, context}, answer);
  }

  // Unanswered calls get WebKit's automatic empty reply, which the
  // bootstrap script turns into a rejection.
  void release_all() {
    for (auto& [call, pending] : pending_) release(pending);
    // Without this, a second release_all or the destructor would drop the same references again.
    pending_.clear();
  }

 private:
  // Plain pointers without a destructor: references are counted by hand, so an entry of the book
  // must pass through release exactly once. The temporary made in send_now only borrows and is not
  // released.
  struct Pending {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
  };

  // The text travels as bytes with their length, so a zero byte inside it does not end it early.
  // The value and the bytes are dropped here; the references in `pending` stay the caller's
  // concern.
  static void send(const Pending& pending, const Answer& answer) {
    const std::string text = encode_page_reply(answer);
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(pending.context, bytes);
    webkit_script_message_reply_return_value(pending.reply, value);
    g_object_unref(value);
    g_bytes_unref(bytes);
  }

  static void release(const Pending& pending) {
    webkit_script_message_reply_unref(pending.reply);
    g_object_unref(pending.context);
  }

  std::unordered_map<CallId, Pending> pending_;
  CallId last_ = 0;
};

// Returns a new reference that the caller must drop, or null if there is no PNG loader or the
// bytes do not decode.
GdkPixbuf* decode_icon(const std::string& png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
  // The close stands first in the condition so that it runs even after a failed write; a loader
  // has to be closed before its last reference goes.
  if (gdk_pixbuf_loader_close(loader, nullptr) && written) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The pixbuf belongs to the loader, so it needs a reference of its own to outlast the unref
    // below.
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

// What the GTK and WebKit callbacks work on. `window` and `view` are not owned: on_destroy sets
// both to null, and code that can run after that has to test them first.
struct Desktop::State {
  ShellContext context;
  DesktopOptions options;
  std::unique_ptr<Host> host;
  // Shared so that the answer delivery can hold the book weakly and notice when it is gone.
  std::shared_ptr<ReplyBook> replies = std::make_shared<ReplyBook>();
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool probe_started = false;
  int reloads_after_crash = 0;
  int exit_status = 0;

  bool development() const { return context.build_kind == BuildKind::development; }

  // Where the page may be: the app origin, or the development server.
  bool is_own_page(std::string_view uri) const {
    if (is_app_origin_uri(uri, context.origin)) return true;
    const std::string& server = context.development.server_url;
    return development() && !server.empty() && uri.substr(0, server.size()) == server;
  }

  std::string start_uri() const {
    return development() ? context.development.server_url : context.origin.root() + context.window.page;
  }

  // The access grant: the window is one the grant names, and it shows the
  // application's own content.
  bool page_may_invoke() const {
    bool window_granted = false;
    for (const std::string& label : context.grant.windows) window_granted |= label == context.window.label;
    if (!window_granted) return false;
    if (!context.grant.local_content_only) return true;
    // Reached only when the grant is limited to local content; otherwise the window's label alone
    // decides. A view that is gone or has no address yet may not invoke.
    const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    return uri != nullptr && is_own_page(uri);
  }

  // Destroying the window runs on_destroy, which ends the main loop, and run then returns this
  // status. A window the user closes leaves the status at 0.
  void quit(int status) {
    exit_status = status;
    if (window != nullptr) gtk_widget_destroy(window);
  }
};

namespace {

using State = Desktop::State;

// Serves the scheme's requests from the embedded assets. A missing address, another origin, absent
// assets, an exception and an empty response all end in the same "not found" error, so the request
// is finished on every path.
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<State*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<OriginResponse> response;
  if (uri != nullptr && is_app_origin_uri(uri, state->context.origin) && state->context.assets) {
    // An exception must not travel up into WebKit's C code, which called this function.
    try {
      response = serve_origin_request(*state->context.assets, app_origin_path(uri, state->context.origin),
                                      state->context.active_policy());
    } catch (...) {
      response.reset();
    }
  }
  if (!response) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // WebKit may read the stream after this function has returned, so the body moves to the heap.
  // The GBytes uses the string's buffer without copying it and deletes the string when its last
  // reference goes.
  auto* body = new std::string(std::move(response->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer owned) { delete static_cast<std::string*>(owned); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, 200, "OK");
  webkit_uri_scheme_response_set_content_type(answer, response->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response->content_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (response->content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", response->content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
  // The request keeps the answer, the answer keeps the stream and the stream keeps the bytes, so
  // these calls drop only the references made here.
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Takes one message from the page. Malformed or disallowed calls are answered on the spot; the
// others wait in the reply book for the host's answer. TRUE tells WebKit that the reply is dealt
// with here, now or later.
gboolean on_invoke(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* state = static_cast<State*>(data);
  JSCContext* context = jsc_value_get_context(message);
  try {
    const std::size_t max_bytes = state->host ? state->host->max_invocation_bytes() : 0;
    std::optional<PageMessage> text = read_page_message(message, max_bytes);
    if (!text || text->text.empty()) {
      ReplyBook::send_now(reply, context, Answer::error_message(malformed_invocation_message()));
      return TRUE;
    }
    if (!state->page_may_invoke() || !state->host) {
      // The head is read only to name the command in the refusal; if it cannot be read, the name
      // between the backquotes is empty.
      const auto head = read_invocation_head(text->text);
      const std::string command = head ? head->command : std::string();
      ReplyBook::send_now(reply, context,
                          Answer::error_message("command `" + command + "` is not allowed for this page"));
      return TRUE;
    }
    // The reply is booked before the host sees the call, because the host needs the id and an
    // answer can only be delivered to an entry that exists.
    const CallId call = state->replies->add(reply, context);
    state->host->invoke(call, std::move(text->text), text->full_size);
  } catch (...) {
    ReplyBook::send_now(reply, context, Answer::error_message("the shell could not take the invocation"));
  }
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* state = static_cast<State*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // A navigation action cannot tell the top frame from a sub-frame, so
      // none may go to a blank document; a new sub-frame gets its initial
      // blank document without a navigation.
      if (uri != nullptr && state->is_own_page(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    // FALSE leaves other decisions, such as those on responses, to WebKit's default handling; TRUE
    // above means that the decision was made here.
    default:
      return FALSE;
  }
}

// With no widget returned, WebKit opens no second view for the page.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Every request is refused except a clipboard read by the app's own page. The
// web view asks for that one only while a user gesture is being handled (the
// editor menu's Paste); without one the read is refused before it gets here.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  const auto* state = static_cast<const State*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request) && uri != nullptr && state->is_own_page(uri)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// Ends the run either way: the script's result goes to stdout with status 0, or the error goes to
// stderr with PROBE_FAILED. If the script returns a promise, WebKit settles it before this is
// called.
void on_probe_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto* state = static_cast<State*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    std::fprintf(stderr, "probe failed: %s\n", error != nullptr ? error->message : "no result");
    if (error != nullptr) g_error_free(error);
    state->quit(PROBE_FAILED);
    return;
  }
  char* text = jsc_value_to_string(value);
  std::fprintf(stdout, "%s\n", text != nullptr ? text : "");
  std::fflush(stdout);
  g_free(text);
  g_object_unref(value);
  state->quit(0);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* state = static_cast<State*>(data);
  if (event != WEBKIT_LOAD_FINISHED || state->options.probe_script.empty() || state->probe_started) return;
  // Set before the script starts, so that a later load, such as a reload after a crash, does not
  // run the probe a second time. WebKit also reports a failed load as finished, so the probe may
  // meet an error page.
  state->probe_started = true;
  webkit_web_view_call_async_javascript_function(view, state->options.probe_script.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_probe_done, state);
}

// The page's calls in flight died with its process: they get WebKit's empty
// reply. The page is loaded anew, a few times at most.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* state = static_cast<State*>(data);
  // A termination requested through WebKit's API is no crash: waiting calls and the reload count
  // stay as they are.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  state->replies->release_all();
  // The count is not set back after a good load. With a limit of 3, the first three crashes raise
  // it from 0 to 3 and reload; the fourth finds 3 and leaves the page down, though its waiting
  // calls have been released.
  if (state->reloads_after_crash >= MAX_RELOADS_AFTER_CRASH) return;
  ++state->reloads_after_crash;
  // Loads the start address, not the one that was showing when the process ended.
  webkit_web_view_load_uri(view, state->start_uri().c_str());
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* state = static_cast<State*>(data);
  // The destructor tests `window` and the network filter's callback tests `view`, so both must be
  // null once the widgets are gone.
  state->window = nullptr;
  state->view = nullptr;
  gtk_main_quit();
}

// Keeps the site data and the cache in "webview" directories under the user's data and cache
// directories, by package name. The caller owns the returned reference.
WebKitWebContext* make_web_context(State& state) {
  const std::string& package = state.context.identity.package_name;
  char* data_dir = g_build_filename(g_get_user_data_dir(), package.c_str(), "webview", nullptr);
  char* cache_dir = g_build_filename(g_get_user_cache_dir(), package.c_str(), "webview", nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir,
                                                                   "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  // The data manager can only be given while the context is constructed, hence g_object_new with
  // the property; the context keeps its own reference.
  auto* web_context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  g_object_unref(data);
  use_document_cache_model(web_context);

  const std::string& scheme = state.context.origin.scheme;
  // Must happen before the view loads its first address of this scheme. The state is passed
  // without a destroy function, so WebKit never frees it.
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve_request, &state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // WebKit knows nothing about a custom scheme: these calls let it count as a secure origin and
  // take part in cross-origin requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return web_context;
}

// Needs state.host to be set already, as the bootstrap script is built from the host's key and
// argument limit. The caller owns the returned reference.
WebKitUserContentManager* make_content_manager(State& state) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string script =
      page_bootstrap_script(state.context.bridge, state.host->invoke_key(), state.host->max_argument_bytes());
  std::string own = state.context.origin.root() + "*";
  std::string server = state.context.development.server_url + "*";
  // The list ends at its first null, so in a release build the null in second place leaves only
  // the app origin's pattern.
  const char* allow[] = {own.c_str(), state.development() ? server.c_str() : nullptr, nullptr};
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, user_script);
  webkit_user_script_unref(user_script);

  const std::string& channel = state.context.bridge.message_channel;
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, channel.c_str(), nullptr);
  // The part after "::" is the signal's detail, which limits on_invoke to messages from this one
  // channel.
  const std::string signal = "script-message-with-reply-received::" + channel;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_invoke), &state);
  return manager;
}

WebKitSettings* make_settings(const State& state) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, state.development());
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_modal_dialogs(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, state.options.console_to_stdout);
  drop_unused_features(settings);
  return settings;
}

// What the shell answers in the user's place.
void attach_view_policies(WebKitWebView* view) {
  refuse_script_dialogs(view);
  suppress_browser_context_menu(view);
}

// Loads outside the page's own origins are blocked before the page loads.
void load_page_when_filtered(State& state) {
  std::vector<std::string> own = {state.context.origin.root()};
  const std::string& server = state.context.development.server_url;
  if (state.development() && !server.empty()) {
    own.push_back(server);
    // The development server's live-reload socket.
    if (server.rfind("http:", 0) == 0) own.push_back("ws:" + server.substr(5));
    // substr(6) drops the six characters of "https:" and keeps the slashes, host and port, so the
    // socket's entry differs from the server's only in its scheme.
    if (server.rfind("https:", 0) == 0) own.push_back("wss:" + server.substr(6));
  }
  guard_outside_links(webkit_web_view_get_user_content_manager(state.view), own);
  char* store = g_build_filename(g_get_user_cache_dir(), state.context.identity.package_name.c_str(),
                                 "content-filters", nullptr);
  // The first load is made in the callback rather than after this call, so that an installed
  // filter is in place before the page's first request.
  install_network_filter(webkit_web_view_get_user_content_manager(state.view), store, network_rule_list(own),
                         [&state](bool installed) {
                           if (!installed) std::fputs("the page's network filter could not be installed\n", stderr);
                           // The window may have been closed in the meantime; on_destroy has then
                           // cleared the view and there is nothing to load.
                           if (state.view != nullptr) webkit_web_view_load_uri(state.view, state.start_uri().c_str());
                         });
  g_free(store);
}

void build_window(State& state) {
  const WindowConfig& config = state.context.window;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  if (config.centred) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_role(GTK_WINDOW(window), config.label.c_str());
  if (state.context.icon) {
    // An icon that does not decode is skipped, and the window is built without it.
    if (GdkPixbuf* icon = decode_icon(state.context.icon->png)) {
      gtk_window_set_icon(GTK_WINDOW(window), icon);
      g_object_unref(icon);
    }
  }

  WebKitWebContext* web_context = make_web_context(state);
  WebKitUserContentManager* manager = make_content_manager(state);
  WebKitSettings* settings = make_settings(state);
  // The web context, the content manager and the automation flag can only be set at construction,
  // so the view is made with g_object_new. It holds its own references, and the local ones are
  // dropped below, after allow_automation has used the context.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                            manager, "settings", settings, "is-controlled-by-automation",
                                            state.options.automation ? TRUE : FALSE, nullptr));
  if (state.options.automation) allow_automation(web_context, view, state.context.identity.product_name);
  g_object_unref(settings);
  g_object_unref(manager);
  g_object_unref(web_context);
  // The minimum applies to the page's area, the window's inner size.
  gtk_widget_set_size_request(GTK_WIDGET(view), config.min_width, config.min_height);

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &state);
  g_signal_connect(view, "create", G_CALLBACK(on_create), &state);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), &state);
  attach_view_policies(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &state);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &state);

  paint_window_background(window, view, config.background);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Neither pointer owns anything: GTK keeps a top-level window until it is destroyed, and the
  // window keeps the view as its child.
  state.window = window;
  state.view = view;
}

// Runs once, from inside the main loop; G_SOURCE_REMOVE takes it off the loop again.
gboolean start_host(gpointer data) {
  auto* state = static_cast<State*>(data);
  if (state->host) state->host->start();
  return G_SOURCE_REMOVE;
}

}  // namespace

DesktopBuild Desktop::build(HostBuilder builder, ShellContext context, DesktopOptions options) {
  use_lean_engine_environment();
  // Unlike gtk_init, this returns when no display can be opened instead of ending the process, so
  // the caller gets an error it can report.
  if (!gtk_init_check(nullptr, nullptr)) return DesktopError{DesktopError::Reason::no_display};
  // These names are read before `context` is moved into the state below.
  g_set_prgname(context.identity.package_name.c_str());
  g_set_application_name(context.identity.product_name.c_str());

  std::unique_ptr<Desktop> desktop(new Desktop());
  desktop->state_ = std::make_unique<State>();
  State& state = *desktop->state_;
  state.context = std::move(context);
  state.options = std::move(options);

  // An answer may arrive after the desktop is gone. The weak pointer then yields nothing and the
  // answer is dropped, and a queued answer does not keep the book alive.
  std::weak_ptr<ReplyBook> replies = state.replies;
  builder.answer_delivery(post_to_main, [replies](CallId call, Answer answer) {
    if (std::shared_ptr<ReplyBook> book = replies.lock()) book->deliver(call, answer);
  });
  builder.resources(PathResolver::for_application(state.context.identity.package_name));
  BuildResult host = std::move(builder).build();
  // Returning here destroys the half-built desktop, whose destructor therefore has to cope with
  // having neither host nor window.
  if (!host) return DesktopError{DesktopError::Reason::host, host.error()};
  state.host = host.take_host();

  // Comes after the host is stored, because the page's bootstrap script asks the host for its key
  // and limits.
  build_window(state);
  FileDialogs::shared()->attach(GTK_WINDOW(state.window));
  return desktop;
}

int Desktop::run() {
  State& state = *state_;
  // Queued rather than called, so that the host starts once the loop is running; the high priority
  // puts it ahead of sources with default or idle priority.
  g_idle_add_full(G_PRIORITY_HIGH, start_host, &state, nullptr);
  load_page_when_filtered(state);
  gtk_widget_show_all(state.window);
  gtk_widget_grab_focus(GTK_WIDGET(state.view));
  // Blocks until on_destroy calls gtk_main_quit, whether the user closed the window or quit
  // destroyed it.
  gtk_main();
  return state.exit_status;
}

Desktop::~Desktop() {
  if (!state_) return;
  // Dialogs first, so that no pool thread waits on a loop that has ended;
  // then the pool, whose running bodies finish.
  FileDialogs::shared()->attach(nullptr);
  FileDialogs::shared()->close();
  if (state_->host) state_->host->shutdown();
  // Null if the window has already been closed. Otherwise on_destroy runs inside this call and
  // writes to the state, which must still exist at this point.
  if (state_->window != nullptr) gtk_widget_destroy(state_->window);
  state_->replies->release_all();
}

}  // namespace shell::gtk
