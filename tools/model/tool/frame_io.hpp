#pragma once
// Framed byte records between the training scripts and this tool: each record
// is a little-endian u32 length followed by that many bytes. Sources travel
// this way so that any text (newlines, NUL bytes) passes unchanged.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace tessor::model_tool {

enum class FrameStatus { Record, End, Broken };

// Reads one record into `out`. End: the stream ended cleanly between records.
// Broken: it ended inside a record, or a length is above the cap.
FrameStatus read_frame(std::FILE* in, std::string& out, std::uint32_t max_bytes);

bool write_bytes(std::FILE* out, const void* data, std::size_t size);
bool write_u64(std::FILE* out, std::uint64_t value);

// Whole file, or nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

}  // namespace tessor::model_tool
