#pragma once
// AppState: the engine slot written once at set-up, and the analysis store,
// the only state more than one command shares. The store has one lock that
// nobody ever waits for: try_lock_store either takes it at once or fails with
// CABREL_BUSY. A holder that unwinds from an exception poisons the store for
// the rest of the process.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/src/commands/analyze_sources/analysis_record.hpp"
#include "app/src/commands/inspect_representation/reconstruction_record.hpp"
#include "app/src/errors/app_error.hpp"
#include "app/src/errors/error_table.hpp"
#include "base/result.hpp"
#include "inference/loading/load_model_artifact.hpp"

namespace tessor {

// The last successful analysis, with what inspection and export need.
struct StoredAnalysis {
  AnalysisRecord record;  // its analysis_id names the entry
  std::string source_a;   // the texts exactly as analysed
  std::string source_b;
  std::optional<ReconstructionRecord> reconstruction;  // filled on first use, then kept
};

// What the store's lock guards.
struct StoreContents {
  std::optional<StoredAnalysis> current;
  std::uint64_t last_analysis_id = 0;  // rises by one per successful analysis, never reset
};

class StoreLock;

class AnalysisStore {
 public:
  AnalysisStore() = default;
  AnalysisStore(const AnalysisStore&) = delete;
  AnalysisStore& operator=(const AnalysisStore&) = delete;

  bool poisoned() const noexcept { return poisoned_.load(std::memory_order_acquire); }

 private:
  friend class StoreLock;
  friend Result<StoreLock, AppError> try_lock_store(AnalysisStore& store) noexcept;

  std::atomic<bool> held_{false};
  std::atomic<bool> poisoned_{false};
  StoreContents contents_;
};

// Ownership of the store's contents until release() or destruction. When it
// is destroyed during stack unwinding, the store is poisoned before the lock
// is freed: whatever the holder was changing may be half done.
class [[nodiscard]] StoreLock {
 public:
  StoreLock(StoreLock&& other) noexcept
      : store_(std::exchange(other.store_, nullptr)), exceptions_on_entry_(other.exceptions_on_entry_) {}
  StoreLock& operator=(StoreLock&&) = delete;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock() { release(); }

  StoreContents& operator*() const noexcept { return store_->contents_; }
  StoreContents* operator->() const noexcept { return &store_->contents_; }

  // Frees the lock early; the guard is empty afterwards.
  void release() noexcept;

 private:
  friend Result<StoreLock, AppError> try_lock_store(AnalysisStore& store) noexcept;
  explicit StoreLock(AnalysisStore& store) noexcept;

  AnalysisStore* store_;
  int exceptions_on_entry_;
};

// Takes the lock without waiting: CABREL_BUSY when anyone holds it,
// CABREL_INTERNAL (and the lock released at once) when it is poisoned.
Result<StoreLock, AppError> try_lock_store(AnalysisStore& store) noexcept;

// The set-up's outcome: the loaded engine or the error that stopped it.
using EngineSlot = std::variant<LoadedEngine, AppError>;

struct AppState {
  explicit AppState(EngineSlot engine_slot) : engine(std::move(engine_slot)) {}
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  const EngineSlot engine;  // written once, read by every command without a lock
  AnalysisStore store;

  const LoadedEngine* loaded_engine() const noexcept { return std::get_if<LoadedEngine>(&engine); }
  const AppError* setup_error() const noexcept { return std::get_if<AppError>(&engine); }
};

// The set-up's error; meaningful only when no engine loaded.
inline AppError setup_failure(const AppState& state) noexcept {
  const AppError* error = state.setup_error();
  return error != nullptr ? *error : app_errors::INTERNAL;
}

inline Result<StoreLock, AppError> try_lock_store(AppState& state) noexcept { return try_lock_store(state.store); }

// The stored analysis whose id equals `analysis_id` byte for byte, or
// CABREL_STALE_ANALYSIS when nothing or another analysis is stored.
inline Result<StoredAnalysis*, AppError> find_stored_analysis(StoreLock& store, std::string_view analysis_id) noexcept {
  if (!store->current || store->current->record.analysis_id != analysis_id) return fail(app_errors::STALE_ANALYSIS);
  return &*store->current;
}

}  // namespace tessor
