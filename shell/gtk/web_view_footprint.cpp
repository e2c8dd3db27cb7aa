#include "shell/gtk/web_view_footprint.hpp"

namespace shell::gtk {
namespace {

// Above half the limit the engine collects garbage and drops its caches
// gently, above three quarters at once. No kill threshold: a killed web
// process would lose the user's unsaved page state.
constexpr guint MEMORY_LIMIT_MB = 256;
constexpr double CONSERVATIVE_THRESHOLD = 0.5;
constexpr double STRICT_THRESHOLD = 0.75;
constexpr double POLL_INTERVAL_S = 5.0;

WebKitMemoryPressureSettings* memory_pressure() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, MEMORY_LIMIT_MB);
  // The strict threshold first: each setter checks the order against the other.
  webkit_memory_pressure_settings_set_strict_threshold(settings, STRICT_THRESHOLD);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, CONSERVATIVE_THRESHOLD);
  webkit_memory_pressure_settings_set_poll_interval(settings, POLL_INTERVAL_S);
  return settings;
}

}  // namespace

WebKitMemoryPressureSettings* web_process_memory_pressure() { return memory_pressure(); }

void limit_network_process_memory() {
  WebKitMemoryPressureSettings* settings = memory_pressure();
  webkit_website_data_manager_set_memory_pressure_settings(settings);
  webkit_memory_pressure_settings_free(settings);
}

void use_document_cache_model(WebKitWebContext* context) {
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

void drop_unused_features(WebKitSettings* settings) {
  // GPU compositing goes through a GL stack (software GL where there is no
  // GPU) that costs the web process well over a hundred megabytes and delays
  // the first frame; one page of text and a few bars draws well on the CPU.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
}

void paint_window_background(GtkWidget* window, WebKitWebView* view, const std::string& css_colour) {
  GdkRGBA colour;
  if (css_colour.empty() || !gdk_rgba_parse(&colour, css_colour.c_str())) return;
  webkit_web_view_set_background_color(view, &colour);

  GtkCssProvider* provider = gtk_css_provider_new();
  char* rgba = gdk_rgba_to_string(&colour);
  const std::string css = std::string("window { background-color: ") + rgba + "; }";
  g_free(rgba);
  if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr)) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  g_object_unref(provider);
}

}  // namespace shell::gtk
