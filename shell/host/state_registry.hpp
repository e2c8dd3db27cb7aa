#pragma once
// StateRegistry: values managed by the host, one per type. The first value
// registered for a type stays for the life of the host; a later registration
// of the same type is dropped and says so. Look-ups by type give a shared
// reference, from any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace shell {

enum class Registration : std::uint8_t {
  added,
  already_managed,  // the earlier value stays; the new one was dropped
  failed,           // no value given, or it could not be stored (out of memory)
};

class StateRegistry {
 public:
  template <class T>
  Registration manage(std::shared_ptr<T> value) noexcept {
    if (!value) return Registration::failed;
    try {
      std::unique_lock lock(mutex_);
      const auto [place, inserted] = values_.try_emplace(std::type_index(typeid(T)), std::move(value));
      return inserted ? Registration::added : Registration::already_managed;
    } catch (...) {
      return Registration::failed;
    }
  }

  // Builds the value only when the type is not managed yet.
  template <class T, class... Args>
  Registration emplace(Args&&... args) noexcept {
    try {
      std::unique_lock lock(mutex_);
      if (values_.contains(std::type_index(typeid(T)))) return Registration::already_managed;
      values_.emplace(std::type_index(typeid(T)), std::make_shared<T>(std::forward<Args>(args)...));
      return Registration::added;
    } catch (...) {
      return Registration::failed;
    }
  }

  // Null when no value of type T is managed.
  template <class T>
  std::shared_ptr<T> get() const noexcept {
    std::shared_lock lock(mutex_);
    const auto found = values_.find(std::type_index(typeid(T)));
    if (found == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(found->second);
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace shell
