#include "inference/encoder/encoder_plan.hpp"

namespace tessor::encoder {

void transpose_conv_weights(CnnParameters parameters, TermMajorWeights& out) noexcept {
  const float* weight = parameters.data() + CnnModel::CONV_WEIGHT_OFFSET;
  for (std::size_t f = 0; f < FILTER_COUNT; ++f) {
    for (std::size_t term = 0; term < CONV_TERMS; ++term) {
      out.values[term][f] = weight[CONV_TERMS * f + term];
    }
  }
}

namespace {

// Open addressing over the id triples. Four times as many slots as there can
// be windows keeps nearly every lookup at its first slot, so the probe loop
// rarely branches the other way. A slot holds triple + 1; 0 is empty.
constexpr std::size_t SLOT_BITS = 12;
constexpr std::size_t SLOT_COUNT = std::size_t{1} << SLOT_BITS;
static_assert(SLOT_COUNT >= 4 * WINDOW_POSITIONS);

inline std::uint32_t slot_of(std::uint32_t triple) noexcept {
  return (triple * 0x9E3779B1u) >> (32 - SLOT_BITS);
}

}  // namespace

void plan_distinct_windows(const TokenRepresentation& sequence, WindowPlan& plan) noexcept {
  std::array<std::uint32_t, SLOT_COUNT> slots{};
  const std::uint8_t* ids = sequence.token_ids.data();
  std::size_t count = 0;
  for (std::size_t p = 0; p < WINDOW_POSITIONS; ++p) {
    if (!window_is_valid(sequence, p)) continue;
    const std::uint32_t triple = (std::uint32_t{ids[p]} << 16) | (std::uint32_t{ids[p + 1]} << 8) | ids[p + 2];
    const std::uint32_t tag = triple + 1;
    std::uint32_t slot = slot_of(triple);
    std::uint32_t held = slots[slot];
    while (held != 0 && held != tag) {
      slot = (slot + 1) & (SLOT_COUNT - 1);
      held = slots[slot];
    }
    // Without a branch on new versus repeated: real code mixes both at random.
    slots[slot] = tag;
    plan.starts[count] = static_cast<std::uint16_t>(p);
    count += held == 0 ? 1 : 0;
  }
  plan.count = count;
}

}  // namespace tessor::encoder
