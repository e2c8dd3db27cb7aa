"""The error displays a user meets: empty, oversized and unreadable sources,
and a program whose model files are missing or damaged."""

import os
import unittest

from window import WindowTest, wait_until

LIMIT = 65536


class SourceErrors(WindowTest):

    def setUp(self):
        super().setUp()
        self.app.wait_ready()

    def run_blocked(self):
        return not self.app.button("Run analysis").is_enabled()

    def test_1_empty_sources_block_the_run(self):
        app = self.app
        app.wait_text("Source A: Enter Python source code. Source B: Enter Python source code.", ".workspace")
        self.assertTrue(self.run_blocked())
        app.paste_source(0, "value = 1\n")
        app.wait_text("Source B: Enter Python source code.", ".workspace")
        self.assertNotIn("Source A:", app.text(".workspace"))
        self.assertTrue(self.run_blocked())
        self.shot("empty-b")

    def test_2_a_source_over_the_limit_is_marked_and_blocks_the_run(self):
        app = self.app
        app.paste_source(1, "b = 2\n")
        oversized = "#" * LIMIT + "\n"
        app.paste_source(0, oversized)
        app.wait_text("Source A: Source exceeds the UTF-8 byte limit.", ".workspace")
        first = app.byte_counters()[0]
        self.assertIn("LIMIT EXCEEDED / 64.00 KiB / 64.00 KiB", first.replace("\n", " "))
        self.assertTrue(app.js("return document.querySelector('.source-card').classList.contains('source-invalid');"))
        self.assertTrue(self.run_blocked())
        self.shot("over-limit")
        app.paste_source(0, "#" * (LIMIT - 1) + "\n")  # exactly the limit is allowed
        wait_until(lambda: not self.run_blocked(), "Run to be offered at exactly 64 KiB")

    def test_3_characters_python_does_not_allow_are_analysed_as_unknown_tokens(self):
        # The engine reads any valid UTF-8; characters outside Python's
        # grammar become unknown tokens. Bytes that are not UTF-8 can only
        # come from a file: the import refuses them (test_files).
        app = self.app
        app.paste_source(0, "price = 5 $ 3 ? \u00a7\n")
        app.paste_source(1, "price = 5 * 3\n")
        app.run_analysis()
        app.wait_text("Analysis complete", ".workspace")
        self.assertRegex(app.scores()[0], r"^\d+\.\d\d%$")
        self.shot("invalid-characters")


class MissingModelFiles(WindowTest):
    models = "missing"

    def test_the_window_opens_without_an_engine(self):
        app = self.app
        app.wait_text("UNAVAILABLE", ".app-header")
        self.assertIn("NATIVE ENGINE", app.text(".app-header"))
        self.assertIn("ENGINE NOT READY", app.text(".status-bar"))
        app.wait_text("A model resource is missing.")
        self.assertIsNotNone(app.button("Retry engine status"))
        app.press("Load example")
        app.wait_text("Waiting for verified engine.", ".workspace")
        self.assertFalse(app.button("Run analysis").is_enabled())
        self.shot("missing")


class DamagedModelFiles(WindowTest):
    models = "damaged"

    def test_a_damaged_artifact_is_refused(self):
        app = self.app
        app.wait_text("UNAVAILABLE", ".app-header")
        app.wait_text("The bundled model could not be verified or initialized.")
        self.assertFalse(app.button("Run analysis").is_enabled())
        app.press("Retry engine status")
        app.wait_text("UNAVAILABLE", ".app-header")
        self.shot("damaged")


def setUpModule():
    if os.path.isdir("/usr/local/share/tessor-cabrel") or os.path.isdir("/usr/share/tessor-cabrel"):
        MissingModelFiles.__unittest_skip__ = DamagedModelFiles.__unittest_skip__ = True
        MissingModelFiles.__unittest_skip_why__ = DamagedModelFiles.__unittest_skip_why__ = \
            "an installed copy provides the model files"


if __name__ == "__main__":
    unittest.main()
