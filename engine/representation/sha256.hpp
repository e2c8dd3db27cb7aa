#pragma once
// SHA-256 through libcrypto's EVP interface: a streaming hasher for data that
// arrives in pieces, and a one-shot digest of a byte range.
//
// libcrypto can refuse (its context could not be allocated, or no provider
// offers SHA-256); that is reported as an empty optional, never by throwing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessor {

inline constexpr std::size_t SHA256_DIGEST_BYTES = 32;
using Sha256Digest = std::array<std::uint8_t, SHA256_DIGEST_BYTES>;

class Sha256Hasher {
 public:
  Sha256Hasher() noexcept;
  ~Sha256Hasher();
  Sha256Hasher(Sha256Hasher&& other) noexcept;
  Sha256Hasher& operator=(Sha256Hasher&& other) noexcept;
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  // After a refusal further updates are ignored and finish() gives nothing.
  void update(std::span<const std::uint8_t> bytes) noexcept;
  void update(std::string_view bytes) noexcept;

  // The digest of everything fed so far. The hasher is spent afterwards:
  // a second finish() gives nothing.
  [[nodiscard]] std::optional<Sha256Digest> finish() noexcept;

 private:
  void* context_ = nullptr;  // EVP_MD_CTX, kept opaque so callers need no OpenSSL headers
  bool failed_ = false;
};

[[nodiscard]] std::optional<Sha256Digest> sha256(std::span<const std::uint8_t> bytes) noexcept;
[[nodiscard]] std::optional<Sha256Digest> sha256(std::string_view bytes) noexcept;

}  // namespace tessor
