#include "shell/gtk/web_view_footprint.hpp"

namespace shell::gtk {
void use_lean_engine_environment() {
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  g_setenv("JSC_useFTLJIT", "false", FALSE);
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

  // The X server fills a newly mapped window with its background before the
  // toolkit's first draw; without one set, that first frame is black.
  gtk_widget_realize(window);
  if (GdkWindow* native = gtk_widget_get_window(window)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    gdk_window_set_background_rgba(native, &colour);
#pragma GCC diagnostic pop
  }
}

}  // namespace shell::gtk
