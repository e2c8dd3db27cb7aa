#include "shell/gtk/main_thread.hpp"

#include <glib.h>

#include <memory>
#include <utility>

namespace shell::gtk {
namespace {

gboolean run_task(gpointer data) {
  auto* task = static_cast<MainThreadTask*>(data);
  try {
    if (*task) (*task)();
  } catch (...) {
    // A task that fails loses only its own work; the loop goes on.
  }
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<MainThreadTask*>(data); }

}  // namespace

void post_to_main(MainThreadTask task) {
  auto owned = std::make_unique<MainThreadTask>(std::move(task));
  // g_idle_add_full is thread-safe: it attaches the source to the default
  // main context and wakes it.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, owned.release(), delete_task);
}

}  // namespace shell::gtk
