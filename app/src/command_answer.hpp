#pragma once
// CommandAnswer: what a command gives back to the shell, either its success
// value or its rejection (an AppError record), both as compact JSON text.

#include <string>
#include <utility>

#include "app/src/errors/app_error.hpp"
#include "app/src/json/json_writer.hpp"

namespace tessor {

struct CommandAnswer {
  bool ok = false;   // true: resolve with `json`; false: reject with it
  std::string json;

  static CommandAnswer success(std::string json) { return {true, std::move(json)}; }
  static CommandAnswer failure(const AppError& error) { return {false, app_error_json(error)}; }
};

// The writer's document as a success; CABREL_INTERNAL when the writer failed
// (out of memory or misuse), so the page never receives broken JSON.
CommandAnswer finish_answer(JsonWriter& writer);

}  // namespace tessor
