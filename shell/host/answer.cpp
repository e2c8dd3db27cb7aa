/*
 * Turns plain error text into a JSON string; the replace handler keeps ill-formed UTF-8 from
 * throwing.
 */
#include "shell/host/answer.hpp"

#include <nlohmann/json.hpp>

namespace shell {

Answer Answer::error_message(std::string_view text) {
  const nlohmann::json value = std::string(text);
  return Answer(Outcome::error, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace shell
