/*
 * Checks the text that write_report_document builds, first against stored golden files, then for
 * line layout and for the spelling of special numbers. Each test starts from the fixed records of
 * the report fixture and gets its text through document_of. Two tests split that text with
 * lines_of and address lines by offset, so a field added to the report shifts the positions they
 * expect.
 */
#include "app/src/commands/export_report/report_document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/src/commands/export_report/report_fixture.hpp"
#include "app/src/commands/import_source/scratch_directory.hpp"

namespace tessor {
namespace {

using testing::fixed_analysis_record;
using testing::fixed_reconstruction;
using testing::read_file_bytes;

// A file that cannot be read comes back as an empty string, so the caller has to rule that out
// before comparing.
std::string golden(const char* name) {
  return read_file_bytes(std::string(TESSOR_SOURCE_DIR) + "/app/src/commands/export_report/testdata/" + name);
}

std::string document_of(const AnalysisRecord& analysis, const ReconstructionRecord* diagnostics) {
  auto document = write_report_document(analysis, diagnostics);
  EXPECT_TRUE(document.ok());
  return document ? document.value() : std::string();
}

// std::getline drops the line feeds and gives the same lines whether or not the text ends with
// one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ReportDocument, MatchesTheGoldenFilesByteForByte) {
  const ReconstructionRecord diagnostics = fixed_reconstruction();
  struct Case {
    const char* golden;
    const ReconstructionRecord* diagnostics;
  };
  for (const Case& c : {Case{"report_without_representation.json", nullptr},
                        Case{"report_with_representation.json", &diagnostics}}) {
    SCOPED_TRACE(c.golden);
    const std::string expected = golden(c.golden);
    ASSERT_FALSE(expected.empty());
    // The file writer adds the final line feed.
    EXPECT_EQ(document_of(fixed_analysis_record(), c.diagnostics) + "\n", expected);
  }
}

TEST(ReportDocument, WithoutRepresentationEndsWithNullDiagnosticsOnItsOwnLine) {
  const std::string text = document_of(fixed_analysis_record(), nullptr);
  const std::vector<std::string> lines = lines_of(text);
  // Guards the indexing below: three lines at the start and two at the end are read.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "{");
  EXPECT_EQ(lines[1], "  \"schema_version\": 1,");
  EXPECT_EQ(lines[2], "  \"analysis\": {");
  EXPECT_EQ(lines[lines.size() - 2], "  \"diagnostics\": null");
  EXPECT_EQ(lines.back(), "}");
  // Splitting into lines would hide a trailing line feed, so the last character is checked on the
  // text itself.
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(ReportDocument, PutsEachTokenIdAndMaskEntryOnItsOwnLineAtTenSpaces) {
  const ReconstructionRecord diagnostics = fixed_reconstruction();
  const std::vector<std::string> lines = lines_of(document_of(fixed_analysis_record(), &diagnostics));
  for (const char* sequence : {"      \"first\": {", "      \"second\": {"}) {
    SCOPED_TRACE(sequence);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != sequence) ++at;
    // The search stops at lines.size() when the key is missing; going on would index past the end.
    ASSERT_LT(at, lines.size());
    ASSERT_EQ(lines[at + 1], "        \"token_ids\": [");
    for (std::size_t i = 0; i < 1024; ++i) {
      const std::string& line = lines[at + 2 + i];
      // rfind with position 0 can match only at the start, so this and the next check together
      // mean exactly ten spaces.
      ASSERT_EQ(line.rfind("          ", 0), 0u) << line;
      ASSERT_NE(line[10], ' ') << line;
      // Entries 0 to 1022 end in a comma and entry 1023 does not.
      ASSERT_EQ(line.back() == ',', i + 1 < 1024) << line;
    }
    EXPECT_EQ(lines[at + 2 + 1024], "        ],");
    // The ids fill lines at + 2 to at + 1025 and their closing bracket is at + 1026; three more
    // lines follow, which puts the mask key at at + 1030.
    const std::size_t mask = at + 2 + 1024 + 4;
    ASSERT_EQ(lines[mask], "        \"valid_window_mask\": [");
    // A window of width 3 has 1024 - 3 + 1 = 1022 start positions.
    for (std::size_t j = 0; j < 1022; ++j) {
      const std::string& line = lines[mask + 1 + j];
      ASSERT_TRUE(line == "          true," || line == "          false," || line == "          true" ||
                  line == "          false")
          << line;
    }
    EXPECT_EQ(lines[mask + 1 + 1022], "        ],");
  }
}

TEST(ReportDocument, WritesAbsentAndNonFiniteValuesAsNullAndIntegralDoublesWithAPoint) {
  AnalysisRecord record = fixed_analysis_record();
  record.deployment.vocabulary_digest.reset();
  record.deployment.threshold = 1.0;
  // JSON has no spelling for NaN or infinity.
  record.prediction.score = std::numeric_limits<double>::quiet_NaN();
  record.prediction.logit = -std::numeric_limits<double>::infinity();
  record.prediction.threshold = 0.0;
  // A shortest-form conversion such as std::to_chars would give -1e+05, so this value pins plain
  // decimal notation.
  record.prediction.signed_margin = -100000.0;
  record.prediction.parity_tolerance.reset();
  const std::string text = document_of(record, nullptr);
  // The line feeds on both sides make each entry match a whole line. "threshold" occurs at the
  // same depth in two objects, and the values 1.0 and 0.0 tell them apart.
  for (const char* line : {"\n      \"threshold\": 1.0,\n", "\n      \"vocabulary_digest\": null,\n",
                           "\n      \"score\": null,\n", "\n      \"logit\": null,\n",
                           "\n      \"threshold\": 0.0,\n", "\n      \"signed_margin\": -100000.0,\n",
                           "\n      \"parity_tolerance\": null\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace tessor
