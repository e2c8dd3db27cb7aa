#pragma once
// The report file's text: the stored analysis record and, when requested,
// its reconstruction, in the indented layout. The final line feed is not part
// of the text; the file writer adds it after the document bytes.

#include <string>

#include "app/src/commands/analyze_sources/analysis_record.hpp"
#include "app/src/commands/inspect_representation/reconstruction_record.hpp"
#include "base/result.hpp"

namespace tessor {

// Fails only when the text cannot be built in memory.
struct ReportDocumentError {};

// `diagnostics` null writes "diagnostics": null.
Result<std::string, ReportDocumentError> write_report_document(const AnalysisRecord& analysis,
                                                               const ReconstructionRecord* diagnostics) noexcept;

}  // namespace tessor
