// Token sequences exactly as the engine builds them for inference, so the
// trainer sees the same ids, truncation and window mask as analyze_source_pair.

#include <cstdint>
#include <cstdio>
#include <string>

#include "commands.hpp"
#include "frame_io.hpp"
#include "lexer/lexer.hpp"
#include "base/utf8.hpp"
#include "representation/token_representation.hpp"
#include "representation/vocabulary_document.hpp"

namespace tessor::model_tool {

// Writes one fixed-size record per source with no separator, so the reader matches records to
// sources by position. A failure part way leaves the earlier records in the output; only exit
// status 0 marks it as complete.
int encode_sources(Arguments args) {
  if (args.size() != 1) {
    std::fputs("encode: expected VOCABULARY\n", stderr);
    return 2;
  }
  const auto document = read_whole_file(std::string(args[0]));
  if (!document) {
    std::fputs("encode: cannot read the vocabulary file\n", stderr);
    return 1;
  }
  auto table = parse_vocabulary_json(*document);
  if (!table) {
    std::fputs("encode: the engine refused the vocabulary file\n", stderr);
    return 1;
  }
  // Per source: u64 token_count, u64 unknown_tokens, 1024 ids, 1022 mask bytes.
  std::string source;
  for (std::uint64_t index = 0;; ++index) {
    const FrameStatus status = read_frame(stdin, source, MAX_SOURCE_BYTES);
    if (status == FrameStatus::End) break;
    // The order matters: after a Broken frame `source` may hold old or partial bytes, so its text
    // is examined only when the frame was whole.
    if (status == FrameStatus::Broken || !is_valid_utf8(source)) {
      std::fprintf(stderr, "encode: source %llu is broken, too long or not UTF-8\n",
                   static_cast<unsigned long long>(index));
      return 1;
    }
    auto sequence = build_token_sequence(source, table.value());
    if (!sequence) {
      std::fprintf(stderr, "encode: source %llu: the engine could not build its sequence\n",
                   static_cast<unsigned long long>(index));
      return 1;
    }
    const WindowMask mask = valid_window_mask(sequence.value());
    // One record is 8 + 8 + 1,024 + 1,022 = 2,062 bytes, so the record of source 2 starts at byte
    // 4,124. The chain stops at the first failed write.
    if (!write_u64(stdout, sequence->token_count) || !write_u64(stdout, sequence->unknown_tokens) ||
        !write_bytes(stdout, sequence->token_ids.data(), sequence->token_ids.size()) ||
        !write_bytes(stdout, mask.data(), mask.size())) {
      std::fputs("encode: write failed\n", stderr);
      return 1;
    }
  }
  // The last records may still be buffered, so success is reported only once they have been
  // flushed.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tessor::model_tool
