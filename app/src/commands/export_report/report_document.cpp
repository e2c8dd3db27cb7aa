/*
 * Builds the report text as one indented JSON object: the schema version, then the analysis, then
 * the diagnostics. Both record serializers write into the same writer, each supplying the value
 * for the key written just before it. Without a reconstruction the diagnostics key stays and holds
 * null.
 */
#include "app/src/commands/export_report/report_document.hpp"

#include "app/src/json/json_writer.hpp"

namespace tessor {
namespace {

// The export test with a real engine expects this number, so the two change together.
constexpr std::uint32_t REPORT_SCHEMA_VERSION = 1;
// A report with both sequences runs to about 62 KiB, one without them to
// about 1 KiB; one allocation holds either.
constexpr std::size_t REPORT_CAPACITY = 64 * 1024;
constexpr std::size_t REPORT_CAPACITY_WITHOUT_DIAGNOSTICS = 2 * 1024;

}  // namespace

Result<std::string, ReportDocumentError> write_report_document(const AnalysisRecord& analysis,
                                                               const ReconstructionRecord* diagnostics) noexcept {
  JsonWriter writer(JsonLayout::indented,
                    diagnostics != nullptr ? REPORT_CAPACITY : REPORT_CAPACITY_WITHOUT_DIAGNOSTICS);
  writer.begin_object();
  writer.key("schema_version").integer(REPORT_SCHEMA_VERSION);
  writer.key("analysis");
  serialize_analysis_record(analysis, writer);
  writer.key("diagnostics");
  if (diagnostics != nullptr) {
    serialize_reconstruction_record(*diagnostics, writer);
  } else {
    writer.null();
  }
  writer.end_object();
  // The writer's outcome is checked once, here; on failure no partial text is returned.
  JsonDocument document = writer.finish();
  if (!document.ok()) return fail(ReportDocumentError{});
  return std::move(document).text();
}

}  // namespace tessor
