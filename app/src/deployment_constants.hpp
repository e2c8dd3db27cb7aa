#pragma once
// The one model deployment this build ships: where its two resource files
// lie, their exact sizes, the artifact's expected SHA-256 and the values the
// deployment record reports. Nothing here is configurable at run time.

#include <cstdint>
#include <string_view>

namespace tessor::deployment {

inline constexpr std::string_view RESOURCE_FOLDER = "resources/models";
inline constexpr std::string_view ARTIFACT_FILE = "E10.bin";
inline constexpr std::string_view VOCABULARY_FILE = "vocabulary.json";

// Exact sizes the two files must have on disk.
inline constexpr std::uint64_t ARTIFACT_FILE_BYTES = 14756;
inline constexpr std::uint64_t VOCABULARY_FILE_BYTES = 4107;

// SHA-256 of the shipped E10.bin, 64 hexadecimal digits (either case). It
// changes whenever that file does.
inline constexpr std::string_view EXPECTED_ARTIFACT_SHA256 =
    "0e4e7c52fde1a7ce00ebf0ec1237b5eb853f898dadf0ebd7455eac2c44152391";
static_assert(EXPECTED_ARTIFACT_SHA256.size() == 64);

inline constexpr std::uint64_t PARAMETER_COUNT = 3649;
inline constexpr std::uint64_t MAX_SOURCE_BYTES = 65536;

inline constexpr std::string_view EXPERIMENT_ID = "E10";
inline constexpr std::string_view MODEL_FAMILY = "siamese_cnn";
inline constexpr std::string_view REPRESENTATION_KIND = "sequence_pair";

inline constexpr std::uint32_t SCHEMA_VERSION = 1;

}  // namespace tessor::deployment
