#include "shell/gtk/page_message.hpp"

#include "shell/host/argument_decoding.hpp"
#include "shell/host/invocation_text.hpp"

namespace shell::gtk {
namespace {

// What a page's call posted, looked at in the message's own context before
// anything is copied: "not a string", "not well-formed" (a lone surrogate,
// which no conversion to UTF-8 keeps), "too long" with the text's start, or
// its length in UTF-16 units. The page's JSON text is well-formed: it
// escapes lone surrogates.
constexpr const char* MESSAGE_CHECK = R"JS((function (text, max, head) {
  if (typeof text !== "string") return -1;
  if (text.length > max) return text.slice(0, head);
  return text.isWellFormed() ? text.length : -2;
}))JS";

JSCValue* message_check(JSCContext* context) {
  constexpr const char* KEY = "shell-message-check";
  auto* check = static_cast<JSCValue*>(g_object_get_data(G_OBJECT(context), KEY));
  if (check == nullptr) {
    check = jsc_context_evaluate(context, MESSAGE_CHECK, -1);
    if (check == nullptr) return nullptr;
    g_object_set_data_full(G_OBJECT(context), KEY, check, g_object_unref);
  }
  return check;
}

std::string utf8_of(JSCValue* text, std::size_t padding) {
  std::string copy;
  GBytes* bytes = jsc_value_to_string_as_bytes(text);
  if (bytes == nullptr) return copy;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  copy.reserve(size + padding);
  if (data != nullptr) copy.assign(data, size);
  g_bytes_unref(bytes);
  return copy;
}

}  // namespace

std::optional<PageMessage> read_page_message(JSCValue* message, std::size_t max_bytes) {
  JSCValue* check = message_check(jsc_value_get_context(message));
  if (check == nullptr) return std::nullopt;
  JSCValue* verdict = jsc_value_function_call(check, JSC_TYPE_VALUE, message, G_TYPE_DOUBLE,
                                              static_cast<double>(max_bytes), G_TYPE_DOUBLE,
                                              static_cast<double>(MAX_INVOCATION_HEAD_BYTES + 1), G_TYPE_NONE);
  if (verdict == nullptr) return std::nullopt;
  std::optional<PageMessage> text;
  if (jsc_value_is_string(verdict)) {
    text.emplace(PageMessage{utf8_of(verdict, 0), max_bytes + 1});
  } else if (jsc_value_is_number(verdict) && jsc_value_to_double(verdict) >= 0) {
    std::string whole = utf8_of(message, ARGUMENT_TEXT_PADDING);  // read in place on the pool
    const std::size_t size = whole.size();
    text.emplace(PageMessage{std::move(whole), size});
  }
  g_object_unref(verdict);
  return text;
}

}  // namespace shell::gtk
