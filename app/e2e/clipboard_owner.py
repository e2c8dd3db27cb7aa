"""Takes the display's clipboard with the text read from standard input and
keeps it until terminated; prints "owned" once the text is on offer."""

import signal
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

text = sys.stdin.buffer.read().decode("utf-8")
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
clipboard.set_text(text, -1)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
GLib.idle_add(lambda: print("owned", flush=True) and False)
Gtk.main()
