/*
 * Computes SHA-256 with an EVP context that one hasher owns at a time, and folds libcrypto's
 * refusals into the flag failed_. The constructor prepares the context, update feeds it and finish
 * closes it; the last two test the flag first, so a null context_ never reaches a digest call. The
 * one-shot functions run this sequence on a local hasher.
 */
#include "representation/sha256.hpp"

#include <openssl/evp.h>

#include <utility>

namespace tessor {
namespace {

EVP_MD_CTX* as_context(void* context) { return static_cast<EVP_MD_CTX*>(context); }

}  // namespace

Sha256Hasher::Sha256Hasher() noexcept {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // EVP_MD_CTX_free accepts null, so one branch serves both a failed allocation and a failed init.
  if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(context);
    failed_ = true;
    return;
  }
  context_ = context;
}

Sha256Hasher::~Sha256Hasher() { EVP_MD_CTX_free(as_context(context_)); }

// The source keeps a null context and a set failed_, so its destructor frees nothing.
Sha256Hasher::Sha256Hasher(Sha256Hasher&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)), failed_(std::exchange(other.failed_, true)) {}

Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&& other) noexcept {
  if (this != &other) {
    EVP_MD_CTX_free(as_context(context_));
    context_ = std::exchange(other.context_, nullptr);
    failed_ = std::exchange(other.failed_, true);
  }
  return *this;
}

void Sha256Hasher::update(std::span<const std::uint8_t> bytes) noexcept {
  if (failed_ || bytes.empty()) return;
  if (EVP_DigestUpdate(as_context(context_), bytes.data(), bytes.size()) != 1) failed_ = true;
}

void Sha256Hasher::update(std::string_view bytes) noexcept {
  update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Sha256Digest> Sha256Hasher::finish() noexcept {
  if (failed_) return std::nullopt;
  // A finalised context takes no more data without a new init, so the flag also stops later
  // updates.
  failed_ = true;  // spent, whatever happens below
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(as_context(context_), digest.data(), &length) != 1 || length != digest.size()) {
    return std::nullopt;
  }
  return digest;
}

std::optional<Sha256Digest> sha256(std::span<const std::uint8_t> bytes) noexcept {
  Sha256Hasher hasher;
  hasher.update(bytes);
  return hasher.finish();
}

std::optional<Sha256Digest> sha256(std::string_view bytes) noexcept {
  Sha256Hasher hasher;
  hasher.update(bytes);
  return hasher.finish();
}

}  // namespace tessor
