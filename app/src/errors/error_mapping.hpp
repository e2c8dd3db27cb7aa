#pragma once
// Engine failures as application errors. Three places, three rules: the
// model load at set-up, a pair analysis, and the reconstruction of a stored
// analysis. Only the kind or reason is read; the rest of the detail (sizes,
// offsets, operating-system errors) is released with the error and never
// reaches the record. No mapping allocates or fails. The codes and messages
// are in error_table.hpp, the upstream codes in upstream_codes.hpp.

#include "app/src/errors/app_error.hpp"
#include "app/src/errors/upstream_codes.hpp"
#include "base/engine_error.hpp"
#include "base/representation_error.hpp"

namespace tessor {

// CABREL_MODEL_INITIALIZATION for every kind, upstream the kind's code.
AppError map_setup_error(EngineError error) noexcept;

// CABREL_ENGINE_FAILURE, a message by kind, upstream the kind's code.
AppError map_analysis_error(EngineError error) noexcept;

// CABREL_DIAGNOSTIC_FAILURE, upstream the variant's reason code.
AppError map_reconstruction_error(RepresentationError error) noexcept;

}  // namespace tessor
