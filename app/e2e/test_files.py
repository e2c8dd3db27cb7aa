"""Import and export through the real file chooser."""

import json
import os
import shutil
import tempfile
import unittest

from window import WindowTest, format_size, wait_until


class FileChooser(WindowTest):

    def setUp(self):
        super().setUp()
        self.app.wait_ready()
        self.files = tempfile.mkdtemp(prefix="tessor-e2e-files-")
        self.addCleanup(shutil.rmtree, self.files, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.files, name)
        with open(path, "wb") as file:
            file.write(data)
        return path

    def import_into(self, side, path):
        self.app.press(f"Import source {side}")
        dialog = self.app.choose_file(path)
        self.display.screenshot(f"files-{self._testMethodName}-chooser")
        self.app.accept_chooser(dialog)

    def message(self):
        return self.app.text(".message-bar") or self.app.text("[role=alert]") or ""

    def test_import_reads_the_chosen_file_into_its_editor(self):
        text = "def total(values):\n    return sum(values)\n"
        self.import_into("B", self.write("imported.py", text.encode()))
        wait_until(lambda: self.app.counter(1) == format_size(len(text)), "the imported source in B")
        self.assertIn("imported.py", self.app.text(".workspace"))
        self.shot("imported")

    def test_import_errors_are_shown_and_lose_nothing(self):
        app = self.app
        app.press("Load example")
        wait_until(lambda: app.counter(0) == "32 B", "the example")
        cases = [
            ("not-utf8.py", b"x = '\xff\xfe'\n", "Select a UTF-8 encoded source file."),
            ("too-large.py", b"#" * 65535 + b"\n\n", "Source files are limited to 64 KiB."),
        ]
        for name, data, expected in cases:
            with self.subTest(name):
                self.import_into("A", self.write(name, data))
                app.wait_text(expected)
                self.assertEqual(app.counter(0), "32 B", "the source in the editor was replaced")
                self.shot(name)

    def test_export_writes_the_report_of_the_shown_analysis(self):
        app = self.app
        app.press("Load example")
        wait_until(lambda: app.counter(1) == "33 B", "the example")
        app.run_analysis()
        app.wait_text("Analysis complete", ".workspace")
        app.press("Open prediction report")
        app.wait_text("Prediction report", "main.report")
        record = json.loads(app.js("return document.querySelector('details.raw-json pre').textContent;"))
        target = os.path.join(self.files, "report.json")
        for attempt, expected in (("new", None), ("existing", "Choose a new report filename.")):
            with self.subTest(attempt):
                app.press("Export JSON")
                dialog = app.choose_file(target)
                self.display.screenshot(f"files-export-{attempt}-chooser")
                app.accept_chooser(dialog)
                if expected is None:
                    report = json.loads(wait_until(lambda: os.path.exists(target) and open(target).read(),
                                                   "the report file"))
                    self.assertEqual(report["analysis"]["analysis_id"] if "analysis" in report
                                     else report["analysis_id"], record["analysis_id"])
                    self.assertIn(str(record["prediction"]["score"]), json.dumps(report))
                else:
                    app.wait_text(expected)
                    self.shot("export-existing")
        app.press("Tessor Cabrel workspace")


if __name__ == "__main__":
    unittest.main()
