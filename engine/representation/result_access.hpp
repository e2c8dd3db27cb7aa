#pragma once
// Result reaches its value and error through std::get_if, which GCC cannot
// prove non-null after an ok() check and flags under -Wnull-dereference.
// These accessors state what the check established.

#include <utility>

namespace tessor::detail {

template <class R>
decltype(auto) checked_error(R&& result) {
  auto* error = &result.error();
  if (error == nullptr) __builtin_unreachable();
  return std::move(*error);
}

template <class R>
auto& checked_value(R& result) {
  auto* value = &result.value();
  if (value == nullptr) __builtin_unreachable();
  return *value;
}

}  // namespace tessor::detail
