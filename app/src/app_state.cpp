/*
 * Takes and frees the store's lock through one atomic flag, marking the store as poisoned when a
 * holder unwinds.
 */
#include "app/src/app_state.hpp"

#include "app/src/errors/error_table.hpp"

#include <exception>

namespace tessor {

StoreLock::StoreLock(AnalysisStore& store) noexcept
    : store_(&store), exceptions_on_entry_(std::uncaught_exceptions()) {}

void StoreLock::release() noexcept {
  AnalysisStore* store = std::exchange(store_, nullptr);
  if (store == nullptr) return;
  // Counting from entry matters: a lock taken while one exception is already unwinding starts at 1
  // and poisons only at 2.
  if (std::uncaught_exceptions() > exceptions_on_entry_) {
    store->poisoned_.store(true, std::memory_order_release);
  }
  // Cleared last, so the next holder sees the poison flag and all earlier changes.
  store->held_.store(false, std::memory_order_release);
}

Result<StoreLock, AppError> try_lock_store(AnalysisStore& store) noexcept {
  bool expected = false;
  if (!store.held_.compare_exchange_strong(expected, true, std::memory_order_acquire,
                                           std::memory_order_relaxed)) {
    return fail(app_errors::BUSY);
  }
  StoreLock lock(store);
  // Checked only once the lock is held, when no other holder can still be setting the flag.
  if (store.poisoned()) {
    lock.release();
    return fail(app_errors::INTERNAL);
  }
  return lock;
}

}  // namespace tessor
