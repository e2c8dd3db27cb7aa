"""Faults a user met in the editors: unusual line terminators, a held run
key, and sources made only of white space."""

import json
import os
import shutil
import tempfile
import time
import unittest

from selenium.common.exceptions import NoAlertPresentException

from window import WindowTest, format_size, wait_until


class EditorBehaviour(WindowTest):

    def setUp(self):
        super().setUp()
        self.app.wait_ready()

    def analysis_id(self):
        """The id of the shown analysis, read from the prediction report's raw record."""
        app = self.app
        app.press("Open prediction report")
        app.wait_text("Raw native response", "main.report")
        record = json.loads(app.js("return document.querySelector('details.raw-json pre').textContent;"))
        app.press("Tessor Cabrel workspace")
        app.wait_text("Similarity analysis", ".workspace")
        return record["analysis_id"]

    def test_unusual_line_terminators_are_kept_byte_for_byte(self):
        folder = tempfile.mkdtemp(prefix="tessor-e2e-lines-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        data = "a = 1\u2028b = 2\u2029\nc = '\u0085'\n".encode()
        path = os.path.join(folder, "terminators.py")
        with open(path, "wb") as file:
            file.write(data)
        app = self.app
        app.press("Import source A")
        app.accept_chooser(app.choose_file(path))
        wait_until(lambda: "terminators.py" in app.text(".workspace"), "the imported file")
        wait_until(lambda: app.counter(0) == format_size(len(data)), f"source A to keep its {len(data)} bytes")
        with self.assertRaises(NoAlertPresentException):
            app.driver.switch_to.alert.text
        self.shot("terminators-kept")

    def test_a_held_run_key_in_an_editor_runs_once(self):
        app = self.app
        app.press("Load example")
        wait_until(lambda: app.counter(1) == "33 B", "the example")
        app.run_analysis()
        app.wait_text("Analysis complete", ".workspace")
        first = self.analysis_id()
        app.focus_editor(0)
        window = app.window_id()
        self.display.xdotool("windowactivate", "--sync", window)
        self.display.xdotool("keydown", "ctrl+Return")
        time.sleep(2.5)  # held as a user holds it: the server repeats the key
        # Enter first: let go of Control first and the server's next repeat is
        # a plain Enter, a line break in the source (as in any editor).
        self.display.xdotool("keyup", "Return")
        self.display.xdotool("keyup", "ctrl")
        app.wait_text("Analysis complete", ".workspace")
        wait_until(lambda: app.button("Run analysis").is_enabled(), "the run to end")
        second = self.analysis_id()
        self.assertNotEqual(first, second, "the held key ran no analysis")
        if first.isdigit() and second.isdigit():
            self.assertEqual(int(second), int(first) + 1, "the held key ran more than one analysis")

    def test_blank_sources_are_judged_as_the_engine_judges_them(self):
        app = self.app
        app.paste_source(1, "b = 2\n")
        for text, blank in (("\u0085", True), ("\u00a0\u2003\u3000", True), ("\u2028\u2029", True),
                            ("\ufeff", False)):
            with self.subTest(text=ascii(text)):
                app.paste_source(0, text)
                if blank:
                    app.wait_text("Source A: Enter Python source code.", ".workspace")
                    self.assertFalse(app.button("Run analysis").is_enabled())
                else:
                    app.wait_text("Ready to compare.", ".workspace")
                    app.run_analysis()
                    app.wait_text("Analysis complete", ".workspace")


if __name__ == "__main__":
    unittest.main()
