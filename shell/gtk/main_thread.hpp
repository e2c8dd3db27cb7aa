#pragma once
// Hands work to the GTK main loop from any thread. Never blocks and never
// runs the task in the caller's stack, even on the main thread.

#include "shell/host/responder.hpp"

namespace shell::gtk {

void post_to_main(MainThreadTask task);

}  // namespace shell::gtk
