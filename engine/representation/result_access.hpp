#pragma once
// Access to a Result already checked with ok(), stating to the optimiser what
// the check established. Result's own accessors now do the same; new code
// should use those.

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
