"""The example analysis through every view, read from the window."""

import json
import re
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from window import WindowTest, wait_until

SCORE = re.compile(r"^(100|[1-9]?\d)\.\d\d%$")


class ExampleAnalysis(WindowTest):
    """Tests run in order: the example is loaded and analysed once."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        app = cls.app
        app.shot("start")
        app.press("Load example")
        wait_until(lambda: app.counter(0) == "32 B" and app.counter(1) == "33 B", "the example in both editors")
        app.wait_text("Ready to compare.", ".workspace")
        app.shot("example-loaded")
        app.run_analysis()
        wait_until(lambda: SCORE.match(app.scores()[0]), "a score on the first result card")
        app.wait_text("Analysis complete", ".workspace")
        app.shot("analysed")

    def record(self):
        """The analysis record as the prediction report prints it."""
        app = self.app
        app.press("Open prediction report")
        app.wait_text("Prediction report", "main.report")
        self.wait_heading_focus("Prediction report")
        raw = app.find("details.raw-json")
        raw.find_element(By.TAG_NAME, "summary").click()
        return json.loads(raw.find_element(By.TAG_NAME, "pre").get_attribute("textContent"))

    def wait_heading_focus(self, title):
        wait_until(lambda: self.app.js("return document.activeElement.tagName") == "H1"
                   and title in self.app.js("return document.activeElement.innerText"),
                   f"the heading {title!r} to take focus")

    def go_to_workspace(self):
        self.app.press("Tessor Cabrel workspace")
        self.wait_heading_focus("Similarity analysis")

    def test_1_workspace_frame_and_result_cards(self):
        app = self.app
        header = app.text(".app-header")
        for text in ("Tessor AI.", "CABREL / VANTREL ENGINE", "E10 / SIAMESE CNN", "VERIFIED LOCAL"):
            self.assertIn(text, header)
        status = app.text(".status-bar")
        self.assertIn("VANTREL ENGINE", status)
        self.assertIn("LOCAL INFERENCE", status)
        self.assertIn("18.42 KiB MODEL + VOCAB / ", status)
        self.assertIn("NO REMOTE API", status)
        workspace = app.text(".workspace")
        for text in ("00 / WORKSPACE — SOURCE INTELLIGENCE", "Similarity analysis",
                     "Compare Python source code. Your intelligence stays on your device.",
                     "square.py", "calculate.py", "PYTHON / UTF-8", "64.00 KiB",
                     "01 / MODEL SCORE", "02 / CLASSIFICATION", "Explore native prediction"):
            self.assertIn(text, workspace)
        score, verdict = app.scores()
        self.assertRegex(score, SCORE)
        self.assertIn(verdict, ("Similar", "Not similar"))

    def test_2_prediction_report_agrees_with_the_native_record(self):
        app = self.app
        score_text, verdict = app.scores()
        record = self.record()
        prediction = record["prediction"]
        self.assertEqual(record["schema_version"], 1)
        self.assertEqual(prediction["class_id"], 1 if prediction["score"] >= prediction["threshold"] else 0)
        self.assertEqual(verdict, "Similar" if prediction["class_id"] == 1 else "Not similar")
        self.assertEqual(score_text, f"{prediction['score'] * 100:.2f}%")
        self.assertEqual((record["source_a_bytes"], record["source_b_bytes"]), (32, 33))
        report = app.text("main.report")
        for text in ("01 / NUMERICAL INTELLIGENCE", "The numerical decision, execution profile and verified model identity.",
                     "01 / NATIVE OUTPUT", "Similarity score", "Model output · Native inference",
                     "02 / DECISION", "Signed margin", "Class identifier", "03 / COMPUTATION", "Execution profile",
                     "04 / PRECISION", "Numerical record", "Raw score", "Logit", "Threshold", "Parity tolerance",
                     "05 / PROVENANCE", "Verified deployment", "Raw native response / schema v1",
                     "Similarity is not proof of plagiarism."):
            self.assertIn(text, report)
        margin = prediction["signed_margin"]
        self.assertIn(("+" if margin >= 0 else "") + f"{margin:.6f}", report)
        self.assertIn(str(prediction["threshold"]), report)
        self.shot("prediction")
        self.go_to_workspace()

    def test_3_classification_report_and_inspection_by_arrow_keys(self):
        app = self.app
        verdict = app.scores()[1]
        app.press("Open classification and representation report")
        app.wait_text("Inside the decision", "main.report")
        app.wait_text("Neural representation", "main.report")
        self.wait_heading_focus("Inside the decision")
        report = app.text("main.report")
        for text in ("02 / REPRESENTATION INTELLIGENCE", "01 / NATIVE CLASS", verdict, "E10 / sequence pair",
                     "SOURCE A / ENCODING", "SOURCE B / ENCODING", "1024 positions", "INDEX 0000 / ZERO-BASED",
                     "03 / TOKEN STATISTICS", "Frequency profile", "04 / ARCHITECTURE", "One encoder, two sources",
                     "05 / IDENTITY", "Sequence provenance", "2.00 KiB", "Canonical reconstruction · ",
                     "Raw diagnostic response / schema v1"):
            self.assertIn(text, report)
        self.shot("classification")
        grid = app.find(".sequence-card svg.sequence-grid")
        readout = lambda: app.find(".sequence-card .token-readout").text  # noqa: E731
        grid.click()  # the pointer lands on a cell and selects it
        grid.send_keys(Keys.HOME)
        wait_until(lambda: "INDEX 0000" in readout(), "position 0 after Home")
        grid.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_DOWN)
        wait_until(lambda: "INDEX 0034" in readout(), "position 34 after right, right, down")
        grid.send_keys(Keys.ARROW_UP)
        wait_until(lambda: "INDEX 0002" in readout(), "position 2 after up")
        grid.send_keys(Keys.ARROW_LEFT, Keys.ARROW_LEFT, Keys.ARROW_LEFT)  # no movement past the start
        wait_until(lambda: "INDEX 0000" in readout(), "position 0 after left three times")
        grid.send_keys(Keys.END)
        wait_until(lambda: "INDEX 1023" in readout() and "Token ID 0 · PAD" in readout(), "the last position, padding")
        self.shot("inspection-end")
        app.press("Window mask")
        wait_until(lambda: "INDEX 1021" in readout() and "Window 1021–1023 · excluded" in readout(),
                   "the last window in the mask mode")
        self.shot("inspection-mask")

    def test_4_features_view_is_not_offered_for_the_sequence_model(self):
        # The shipped model's representation is a sequence pair: the feature
        # inspector never appears, in any view.
        self.assertEqual(self.app.driver.find_elements(By.CSS_SELECTOR, ".feature-list, .feature-explanation"), [])
        self.assertNotIn("numerical features", self.app.text("body"))
        self.go_to_workspace()
        self.assertEqual(self.app.driver.find_elements(By.CSS_SELECTOR, ".feature-list"), [])


if __name__ == "__main__":
    unittest.main()
