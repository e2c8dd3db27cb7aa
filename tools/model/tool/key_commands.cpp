// Token keys through the engine's own lexer and vocabulary_key: the pipeline
// never lexes Python itself.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "commands.hpp"
#include "frame_io.hpp"
#include "lexer/lexer.hpp"
#include "base/utf8.hpp"

namespace tessor::model_tool {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

std::string to_hex(std::string_view bytes) {
  std::string out;
  out.reserve(2 * bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(HEX_DIGITS[b >> 4]);
    out.push_back(HEX_DIGITS[b & 0x0f]);
  }
  return out;
}

// Reads every source, lexes it and hands its tokens to `visit`. Fails on a
// broken stream, a source that is not UTF-8 or a lexer failure: none of these
// may pass silently into training data.
template <class Visit>
int for_each_lexed_source(Visit&& visit) {
  std::string source;
  std::uint64_t index = 0;
  for (;;) {
    const FrameStatus status = read_frame(stdin, source, MAX_SOURCE_BYTES);
    if (status == FrameStatus::End) return 0;
    if (status == FrameStatus::Broken) {
      std::fprintf(stderr, "source %llu: broken record or longer than %zu bytes\n",
                   static_cast<unsigned long long>(index), MAX_SOURCE_BYTES);
      return 1;
    }
    if (!is_valid_utf8(source)) {
      std::fprintf(stderr, "source %llu: not valid UTF-8\n", static_cast<unsigned long long>(index));
      return 1;
    }
    auto tokens = scan_python_tokens(source);
    if (!tokens) {
      std::fprintf(stderr, "source %llu: the lexer refused it\n", static_cast<unsigned long long>(index));
      return 1;
    }
    if (!visit(std::string_view(source), tokens.value())) {
      std::fprintf(stderr, "write failed\n");
      return 1;
    }
    ++index;
  }
}

}  // namespace

int count_keys(Arguments) {
  std::map<std::string, std::uint64_t> counts;
  const int status = for_each_lexed_source([&](std::string_view source, const TokenList& tokens) {
    for (const Token& token : tokens) ++counts[std::string(vocabulary_key(source, token))];
    return true;
  });
  if (status != 0) return status;
  for (const auto& [key, count] : counts) {
    std::printf("%s\t%llu\n", to_hex(key).c_str(), static_cast<unsigned long long>(count));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int token_stats(Arguments) {
  return for_each_lexed_source([](std::string_view source, const TokenList& tokens) {
    // FNV-1a over the keys, each closed by a 0xff byte (never inside UTF-8).
    std::uint64_t hash = 14695981039346656037ull;
    for (const Token& token : tokens) {
      for (const char c : vocabulary_key(source, token)) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
      }
      hash = (hash ^ 0xffu) * 1099511628211ull;
    }
    return std::printf("%zu %016llx\n", tokens.size(), static_cast<unsigned long long>(hash)) > 0;
  });
}

int dump_keys(Arguments) {
  return for_each_lexed_source([](std::string_view source, const TokenList& tokens) {
    std::string line;
    for (const Token& token : tokens) {
      if (!line.empty()) line.push_back(' ');
      line += to_hex(vocabulary_key(source, token));
    }
    line.push_back('\n');
    return write_bytes(stdout, line.data(), line.size());
  });
}

}  // namespace tessor::model_tool
