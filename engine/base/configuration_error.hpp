#pragma once
// Why a deployment manifest was refused before any file was opened.

#include <cstdint>
#include <string_view>

namespace tessor {

struct ConfigurationError {
  enum class Reason : std::uint8_t {
    unsupported_experiment,
    missing_vocabulary_path,
    empty_vocabulary_path,
    limit_above_maximum,
    limit_below_minimum,
  };

  std::uint8_t experiment;
  Reason reason;
  // Only for the two limit reasons: the limit's name, the bound it broke and
  // the value found.
  std::string_view limit_name{};
  std::uint64_t bound = 0;
  std::uint64_t value = 0;

  static ConfigurationError plain(std::uint8_t experiment, Reason reason) {
    return ConfigurationError{experiment, reason, {}, 0, 0};
  }
  static ConfigurationError limit(std::uint8_t experiment, Reason reason, std::string_view name, std::uint64_t bound,
                                  std::uint64_t value) {
    return ConfigurationError{experiment, reason, name, bound, value};
  }

  friend bool operator==(const ConfigurationError&, const ConfigurationError&) = default;
};

}  // namespace tessor
