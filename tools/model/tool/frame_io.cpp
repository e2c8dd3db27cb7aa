/*
 * Moves bytes between stdio streams, files and memory, with integers in little-endian order on any
 * host. Short reads and writes are reported through the return value, and callers must stop on
 * them, because a stream has no marker from which to resume.
 */
#include "frame_io.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tessor::model_tool {

FrameStatus read_frame(std::FILE* in, std::string& out, std::uint32_t max_bytes) {
  std::array<unsigned char, 4> head{};
  const std::size_t got = std::fread(head.data(), 1, head.size(), in);
  // Only zero bytes at end of file is a clean end; one to three bytes, or a read error, is Broken.
  if (got == 0 && std::feof(in)) return FrameStatus::End;
  if (got != head.size()) return FrameStatus::Broken;
  // Lowest byte first: 05 01 00 00 is 5 + 256 = 261.
  const std::uint32_t length = static_cast<std::uint32_t>(head[0]) | (static_cast<std::uint32_t>(head[1]) << 8) |
                               (static_cast<std::uint32_t>(head[2]) << 16) |
                               (static_cast<std::uint32_t>(head[3]) << 24);
  // Checked before the resize, so a corrupt length cannot trigger a huge allocation.
  if (length > max_bytes) return FrameStatus::Broken;
  out.resize(length);
  if (length != 0 && std::fread(out.data(), 1, length, in) != length) return FrameStatus::Broken;
  return FrameStatus::Record;
}

bool write_bytes(std::FILE* out, const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, out) == size;
}

bool write_u64(std::FILE* out, std::uint64_t value) {
  std::array<unsigned char, 8> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return write_bytes(out, bytes.data(), bytes.size());
}

std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream buffer;
  // An empty file sets the fail bit on `buffer`, not on `file`, so it still returns an empty
  // string.
  buffer << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(buffer).str();
}

}  // namespace tessor::model_tool
