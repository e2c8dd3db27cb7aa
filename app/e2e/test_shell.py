"""What the shell does in the user's place: script dialogs, context menus,
the clipboard, navigation of the top frame, and the network."""

import socket
import threading
import time
import unittest

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By

from window import Clipboard, WindowTest, wait_until

# A refused action has no event to wait for: the window is watched this long.
QUIET_PERIOD = 4


class Listener:
    """A loopback TCP listener that counts the connections it is offered."""

    def __init__(self):
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(16)
        self.port = self.server.getsockname()[1]
        self.connections = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            connection.settimeout(1)
            try:
                first = connection.recv(200)
            except OSError:
                first = b""
            self.connections.append(first)
            connection.close()

    def close(self):
        self.server.close()


class ShellAnswers(WindowTest):

    def setUp(self):
        super().setUp()
        self.app.wait_ready()
        self.assertTrue(self.app.driver.current_url.startswith("tessor://app/"))

    def menu_windows(self):
        """Mapped pop-up windows (menus) of the display, by id."""
        tree = self.display.run("xwininfo", "-root", "-children").stdout
        popups = set()
        for line in tree.splitlines():
            line = line.strip()
            if not line.startswith("0x"):
                continue
            window = line.split()[0]
            info = self.display.run("xwininfo", "-id", window, check=False).stdout
            attributes = self.display.run("xprop", "-id", window, "_NET_WM_WINDOW_TYPE", check=False).stdout
            if "Map State: IsViewable" in info and ("POPUP_MENU" in attributes or "DROPDOWN_MENU" in attributes
                                                   or "_NET_WM_WINDOW_TYPE_MENU" in attributes):
                popups.add(window)
        return popups

    def test_script_dialogs_are_refused_and_never_shown(self):
        answers = self.app.js("""
            const alerted = (alert('alert from the page'), 'returned');
            return [confirm('confirm from the page'), prompt('prompt from the page', 'default'), alerted];""")
        self.assertEqual(answers, [False, None, "returned"])
        with self.assertRaises(NoAlertPresentException):
            self.app.driver.switch_to.alert.text
        self.display.screenshot("shell-script-dialogs")

    def test_no_browser_menu_outside_the_editors(self):
        before = self.menu_windows()
        heading = self.app.find(".workspace h1")
        self.app.click_at(heading, button=3)
        time_left = time.monotonic() + QUIET_PERIOD
        while time.monotonic() < time_left:
            self.assertEqual(self.menu_windows() - before, set(), "a context menu opened outside the editors")
            time.sleep(0.3)
        self.display.screenshot("shell-no-context-menu")
        self.app.keys("Escape")

    def test_the_editor_shows_its_own_menu(self):
        app = self.app
        before = self.menu_windows()
        app.click_at(app.find(".source-card .monaco-editor .view-lines"), button=3)
        wait_until(lambda: self._menu_item("Copy"), "the editor's own menu")
        self.assertEqual(self.menu_windows() - before, set(), "a browser menu opened over the editor's own")
        self.display.screenshot("shell-editor-menu")
        app.keys("Escape")
        wait_until(lambda: not self._menu_item("Copy"), "the editor's menu to close")

    def test_the_editor_menu_pastes_the_clipboard(self):
        app = self.app
        if app.button("Clear source A").is_enabled():
            app.press("Clear source A")
        wait_until(lambda: app.counter(0) == "0 B", "an empty source A")
        text = "pasted = 'from the menu'\n"
        clipboard = Clipboard(self.display, text)
        try:
            app.click_at(app.find(".source-card .monaco-editor .view-lines"), button=3)
            paste = wait_until(lambda: self._menu_item("Paste"), "the editor's own menu with Paste")
            app.click_at(paste)
            wait_until(lambda: app.counter(0) == f"{len(text)} B", "the menu's Paste to fill source A")
        finally:
            clipboard.close()
        self.display.screenshot("shell-editor-menu-pasted")

    def _menu_item(self, label):
        """The editor menu's item `label`, wherever Monaco draws its menu."""
        return self.app.js("""
            const roots = [document, ...[...document.querySelectorAll('*')].map(e => e.shadowRoot).filter(Boolean)];
            for (const root of roots)
              for (const item of root.querySelectorAll('.monaco-menu .action-item a.action-menu-item'))
                if (item.innerText.split('\\n')[0].trim() === arguments[0]) return item;
            return null;""", label)

    def test_the_top_frame_stays_on_the_app_origin(self):
        app = self.app
        for target in ("about:blank", "about:srcdoc"):
            app.js("setTimeout(() => { window.location.href = arguments[0]; }, 0);", target)
            time_left = time.monotonic() + QUIET_PERIOD
            while time.monotonic() < time_left:
                self.assertTrue(app.driver.current_url.startswith("tessor://app/"), f"the window went to {target}")
                self.assertTrue(app.driver.find_elements(By.CSS_SELECTOR, ".cabrel-shell"))
                time.sleep(0.3)
        # A sub-frame may still be blank.
        self.assertEqual(app.js("""
            const frame = document.createElement('iframe');
            document.body.append(frame);
            const blank = frame.contentDocument !== null && frame.contentWindow.location.href === 'about:blank';
            frame.remove();
            return blank;"""), True)

    def test_nothing_leaves_the_page_for_another_address(self):
        listener = Listener()
        self.addCleanup(listener.close)
        with socket.create_connection(("127.0.0.1", listener.port)):
            pass
        wait_until(lambda: len(listener.connections) == 1, "the listener to answer")
        listener.connections.clear()
        app = self.app
        address = f"http://127.0.0.1:{listener.port}"
        app.js("""
            const address = arguments[0];
            for (const [rel, href] of [['preconnect', address], ['prefetch', address + '/prefetch'],
                                       ['dns-prefetch', address.replace('http:', '')], ['preload', address + '/preload']]) {
              const link = document.createElement('link');
              link.rel = rel; link.href = href;
              if (rel === 'preload') link.as = 'fetch';
              document.head.append(link);
            }
            fetch(address + '/fetch').catch(() => {});
            const request = new XMLHttpRequest();
            request.open('GET', address + '/xhr'); request.send();
            try { new WebSocket(address.replace('http:', 'ws:') + '/socket'); } catch (error) {}
            const image = new Image(); image.src = address + '/image.png';
            navigator.sendBeacon?.(address + '/beacon', 'x');
            const anchor = document.createElement('a');
            anchor.id = 'outside-link'; anchor.href = address + '/link'; anchor.textContent = 'an outside link';
            anchor.style = 'position:fixed;left:40px;top:120px;z-index:99;font-size:24px;background:#fff';
            document.body.append(anchor);""", address)
        app.click_at(app.find("#outside-link"))
        time_left = time.monotonic() + QUIET_PERIOD
        while time.monotonic() < time_left:
            self.assertEqual(listener.connections, [], "a connection reached the listener")
            time.sleep(0.3)
        self.assertTrue(app.driver.current_url.startswith("tessor://app/"))
        app.js("document.getElementById('outside-link').remove();")


    def test_the_editors_offer_no_link_to_follow(self):
        app = self.app
        app.paste_source(1, "# docs: https://example.com/guide\nvalue = 1\n")
        line = wait_until(lambda: self._line_with("example.com"), "the line with the address")
        app.click_at(line)  # the pointer rests on the address
        self.app.keys("ctrl")
        time_left = time.monotonic() + QUIET_PERIOD
        while time.monotonic() < time_left:
            found = app.js("""return document.querySelectorAll('.source-card .detected-link, .source-card .detected-link-active').length
                              + ([...document.querySelectorAll('.monaco-hover')].some(h => h.innerText.includes('Follow link')) ? 1 : 0);""")
            self.assertEqual(found, 0, "the editor offers a link to follow")
            time.sleep(0.3)
        self.display.screenshot("shell-no-editor-links")

    def _line_with(self, text):
        return self.app.js("""
            for (const line of document.querySelectorAll('.source-card .view-line'))
              for (const span of line.querySelectorAll('span span'))
                if (span.innerText.includes(arguments[0])) return span;
            return null;""", text)


if __name__ == "__main__":
    unittest.main()
