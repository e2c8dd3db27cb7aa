// Calls from the page, end to end: the invoke key check, the argument JSON
// text, argument decoding and the six commands, against the real engine with
// the shipped model, through a real host with its blocking pool and scripted
// file dialogs. One input is up to four calls, one per line:
//
//   <command><key><dialog><wait> <argument JSON text>
//
//   command  i engine_info, a analyze_sources, r inspect_representation,
//            c clear_analysis, m import_source, x export_report,
//            I "Engine_info" (case differs); anything else an unknown name
//   key      - a wrong invoke key, 0 an empty one; anything else the right one
//   dialog   the answer queued for the call's file dialog (see dialog_choice)
//   wait     & sends the next call before this one is answered
//
// "$ID" in the argument text stands for the id of the last stored analysis.
// Checked: every call is answered exactly once; each answer is valid JSON of
// the command's kind, the shell's own error text, or one error record of the
// application's tables; successful analyses are numbered "1", "2", ... in
// the order they ran; the store is free afterwards; a report that an
// export wrote holds an analysis answered in the same input; the files the
// dialogs point at are never changed.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/src/app_state.hpp"
#include "app/src/commands/dispatch_command.hpp"
#include "app/src/model_resources.hpp"
#include "shell/host/testing/host_harness.hpp"
#include "shell/host/testing/scripted_dialog_service.hpp"

namespace {

namespace fs = std::filesystem;
using ordered = nlohmann::ordered_json;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr std::size_t MAX_CALLS = 4;
// Far beyond any real answer, yet inside the run's -timeout, so a call that
// is never answered shows as such rather than as a slow input.
constexpr std::chrono::milliseconds ANSWER_TIMEOUT{25000};
constexpr std::string_view ID_PLACEHOLDER = "$ID";

// The application's error records: code, message, and whether the engine
// caused it (then "upstream_code" must be present, and only then).
struct ErrorRow {
  std::string_view code;
  std::string_view message;
  bool upstream;
};
constexpr ErrorRow ERROR_TABLE[] = {
    {"CABREL_INTERNAL", "An internal operation failed.", false},
    {"CABREL_BUSY", "An analysis operation is already running.", false},
    {"CABREL_STALE_ANALYSIS", "Run a new analysis first.", false},
    {"CABREL_SOURCE_TOO_LARGE", "Source A exceeds 64 KiB of UTF-8 data.", false},
    {"CABREL_SOURCE_TOO_LARGE", "Source B exceeds 64 KiB of UTF-8 data.", false},
    {"CABREL_SOURCE_TOO_LARGE", "Source files are limited to 64 KiB.", false},
    {"CABREL_EMPTY_SOURCE", "Enter source A before running analysis.", false},
    {"CABREL_EMPTY_SOURCE", "Enter source B before running analysis.", false},
    {"CABREL_ENGINE_FAILURE", "A source exceeds the supported input contract.", true},
    {"CABREL_ENGINE_FAILURE", "The native engine could not represent these sources.", true},
    {"CABREL_ENGINE_FAILURE", "Native model execution failed.", true},
    {"CABREL_DIAGNOSTIC_FAILURE", "The native representation could not be reconstructed.", true},
    {"CABREL_IMPORT_PATH", "Select a local source file.", false},
    {"CABREL_IMPORT_IO", "The source file could not be read.", false},
    {"CABREL_IMPORT_TYPE", "Select a regular source file.", false},
    {"CABREL_SOURCE_ENCODING", "Select a UTF-8 encoded source file.", false},
    {"CABREL_EXPORT_PATH", "Choose a local report destination.", false},
    {"CABREL_EXPORT_EXISTS", "Choose a new report filename.", false},
    {"CABREL_EXPORT_IO", "The report could not be created.", false},
    {"CABREL_EXPORT_IO", "The report may be incomplete; choose a new filename to retry.", false},
};
constexpr std::string_view ENGINE_CODES[] = {
    "ENGINE_CONFIGURATION",        "ENGINE_SOURCE_VALIDATION", "ENGINE_ARTIFACT",
    "ENGINE_EXPERIMENT_MISMATCH",  "ENGINE_MISSING_VOCABULARY", "ENGINE_UNEXPECTED_VOCABULARY",
    "ENGINE_VOCABULARY_IO",        "ENGINE_VOCABULARY_TOO_LARGE", "ENGINE_VOCABULARY",
    "ENGINE_VOCABULARY_MISMATCH",  "ENGINE_REPRESENTATION",    "ENGINE_INFERENCE",
    "ENGINE_ALLOCATION"};
constexpr std::string_view REASON_CODES[] = {
    "lexer_error",          "allocation_failed",          "invalid_experiment",
    "disabled_route",       "representation_mismatch",    "invalid_feature_count",
    "invalid_feature_value", "feature_not_in_representation", "vocabulary_capacity_exceeded",
    "empty_vocabulary_token", "duplicate_vocabulary_token", "duplicate_vocabulary_id",
    "invalid_vocabulary_id", "unassigned_vocabulary_id",   "invalid_vocabulary_order",
    "missing_vocabulary",   "invalid_sequence_length",    "invalid_token_id",
    "unexpected_padding",   "missing_padding",            "invalid_sequence_metadata",
    "invalid_mask_length",  "invalid_mask_value",         "invalid_window_index",
    "specification_mismatch", "integrity_mismatch",       "invalid_artifact",
    "artifact_io"};

template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view value) {
  for (std::string_view entry : list) {
    if (entry == value) return true;
  }
  return false;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// TESSOR_FUZZ_VERBOSE=1 prints every answer, for reading a failing input.
bool verbose() {
  static const bool on = std::getenv("TESSOR_FUZZ_VERBOSE") != nullptr;
  return on;
}

std::vector<std::string> keys_of(const ordered& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// One error record of the tables, keys in order, "upstream_code" exactly
// when the engine or the representation layer caused the failure.
void check_error_record(const ordered& record) {
  require(record.is_object());
  const std::vector<std::string> keys = keys_of(record);
  require(keys == std::vector<std::string>{"code", "message"} ||
          keys == std::vector<std::string>{"code", "message", "upstream_code"});
  require(record["code"].is_string() && record["message"].is_string());
  const std::string code = record["code"];
  const std::string message = record["message"];
  const ErrorRow* row = nullptr;
  for (const ErrorRow& candidate : ERROR_TABLE) {
    if (candidate.code == code && candidate.message == message) row = &candidate;
  }
  require(row != nullptr);
  require(row->upstream == (keys.size() == 3));
  if (!row->upstream) return;
  require(record["upstream_code"].is_string());
  const std::string upstream = record["upstream_code"];
  require(code == "CABREL_DIAGNOSTIC_FAILURE" ? contains(REASON_CODES, upstream) : contains(ENGINE_CODES, upstream));
}

// A command name as the shell's error texts show it: ill-formed UTF-8
// replaced, as every answer must be valid JSON.
std::string shown(std::string_view name) {
  const std::string dumped =
      nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(dumped).get<std::string>();
}

// The shell's own errors are JSON strings with one of its fixed openings.
void check_shell_error(const ordered& text, std::string_view command) {
  require(text.is_string());
  const std::string message = text;
  const std::string quoted = "`" + shown(command) + "`";
  require(starts_with(message, "unknown command " + quoted) ||
          starts_with(message, "invalid invoke key for command " + quoted) ||
          starts_with(message, "invalid args for command " + quoted + ": ") ||
          (starts_with(message, "invalid args `") && message.find(" for command " + quoted + ": ") != std::string::npos) ||
          message == "command " + quoted + " failed" || message == "command " + quoted + " ended without an answer");
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(out.good());
}

// Files the dialogs can point at, made once per process and never changed.
struct Fixtures {
  fs::path root;
  fs::path out;  // emptied before each input; exports go here
  std::map<std::string, std::string> files;

  Fixtures() {
    std::string pattern = (fs::temp_directory_path() / "tessor-fuzz-command-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr);
    root = pattern;
    out = root / "out";
    files["small.py"] = "def f(x):\n    return x + 1\n";
    files["latin1.py"] = "caf\xe9 = 1\n";
    files["exact.py"] = std::string(65535, ' ') + "x";
    files["over.py"] = std::string(65537, 'x');
    for (const auto& [name, bytes] : files) write_bytes(root / name, bytes);
  }
  Fixtures(const Fixtures&) = delete;
  Fixtures& operator=(const Fixtures&) = delete;
  ~Fixtures() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  void check_unchanged() const {
    for (const auto& [name, bytes] : files) require(read_bytes(root / name) == bytes);
  }
};

const Fixtures& fixtures() {
  static const Fixtures made;
  return made;
}

shell::DialogChoice dialog_choice(char letter, bool save, std::size_t call) {
  const Fixtures& f = fixtures();
  switch (letter) {
    case 'o': return shell::DialogChoice::other_location("https://example.invalid/source.py");
    case 'r': return shell::DialogChoice::local_path("relative.py");
    case 'd': return shell::DialogChoice::local_path(save ? f.out : f.root);
    case 'm': return shell::DialogChoice::local_path(f.root / "missing" / "file.py");
    case 'b': return shell::DialogChoice::local_path(f.root / "latin1.py");
    case 'e': return shell::DialogChoice::local_path(f.root / "exact.py");
    case 'l': return shell::DialogChoice::local_path(f.root / "over.py");
    case 'f':
      if (save) return shell::DialogChoice::local_path(f.out / ("report-" + std::to_string(call) + ".json"));
      return shell::DialogChoice::local_path(f.root / "small.py");
    default: return shell::DialogChoice::nothing();
  }
}

struct Call {
  std::string command;
  char key = '+';
  char dialog = 'n';
  bool wait = true;
  std::string arguments;
};

std::string command_name(char letter) {
  switch (letter) {
    case 'i': return "engine_info";
    case 'a': return "analyze_sources";
    case 'r': return "inspect_representation";
    case 'c': return "clear_analysis";
    case 'm': return "import_source";
    case 'x': return "export_report";
    case 'I': return "Engine_info";
    default: return std::string("unknown_") + letter;
  }
}

std::vector<Call> parse_calls(std::string_view input) {
  std::vector<Call> calls;
  while (!input.empty() && calls.size() < MAX_CALLS) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    Call call;
    call.command = command_name(line.empty() ? 'i' : line[0]);
    if (line.size() > 1) call.key = line[1];
    if (line.size() > 2) call.dialog = line[2];
    if (line.size() > 3) call.wait = line[3] != '&';
    call.arguments = std::string(line.substr(line.size() > 5 ? 5 : line.size()));
    calls.push_back(std::move(call));
  }
  return calls;
}

std::string with_id(std::string text, const std::string& id) {
  for (std::size_t at = text.find(ID_PLACEHOLDER); at != std::string::npos;
       at = text.find(ID_PLACEHOLDER, at + id.size())) {
    text.replace(at, ID_PLACEHOLDER.size(), id);
  }
  return text;
}

// What a successful answer must look like for its command.
void check_success(const std::string& command, const ordered& value, const std::string& arguments) {
  if (command == "engine_info") {
    require(value.is_object() && value.size() == 13 && value["schema_version"] == 1);
    require(value["artifact_verified"] == true && value["experiment_id"] == "E10");
  } else if (command == "analyze_sources") {
    require(value.is_object());
    require(keys_of(value) == std::vector<std::string>{"schema_version", "analysis_id", "deployment", "prediction",
                                                       "timings_ns", "source_a_bytes", "source_b_bytes"});
    const std::string id = value["analysis_id"];
    require(!id.empty() && id.find_first_not_of("0123456789") == std::string::npos && id[0] != '0');
    const ordered& prediction = value["prediction"];
    const double score = prediction["score"];
    require(score >= 0.0 && score <= 1.0);
    require(prediction["class_id"] == (score >= prediction["threshold"].get<double>() ? 1 : 0));
  } else if (command == "inspect_representation") {
    const ordered args = ordered::parse(arguments.empty() ? "{}" : arguments);
    require(value.is_object() && value["analysis_id"] == args["analysisId"]);
    const ordered& representation = value["representation"];
    require(representation["first"]["token_ids"].size() == 1024);
    require(representation["second"]["valid_window_mask"].size() == 1022);
  } else if (command == "clear_analysis") {
    require(value.is_null());
  } else if (command == "import_source") {
    if (value.is_null()) return;
    require(keys_of(value) == std::vector<std::string>{"name", "text", "bytes"});
    require(value["bytes"] == value["text"].get<std::string>().size());
    require(value["bytes"].get<std::uint64_t>() <= 65536);
  } else if (command == "export_report") {
    require(value.is_boolean());
  } else {
    require(false);  // an unknown name is never handled
  }
}

void run(std::string_view input) {
  const Fixtures& f = fixtures();
  std::error_code ignored;
  fs::remove_all(f.out, ignored);
  fs::create_directory(f.out);

  auto dialogs = std::make_shared<shell::testing::ScriptedDialogService>();
  shell::HostBuilder builder;
  builder.dialogs(dialogs)
      .resources(shell::PathResolver::at(TESSOR_SOURCE_DIR))
      .blocking_threads(2)
      .setup([](shell::Host& host) { tessor::load_model_resources(host); });
  tessor::use_command_table(builder);
  shell::testing::HostHarness harness(std::move(builder));
  require(harness.ok());
  shell::Host& host = harness.host();
  require(host.start());  // as the window does when its loop starts
  const std::string key = host.invoke_key();

  const std::vector<Call> calls = parse_calls(input);
  std::string stored_id = "1";
  std::vector<ordered> analyses;  // every analysis answered in this input
  std::vector<shell::CallId> pending;
  std::map<shell::CallId, std::pair<const Call*, std::string>> sent;  // call, argument text sent

  auto settle = [&](shell::CallId id) {
    const std::optional<shell::Answer> answer = harness.wait_for(id, ANSWER_TIMEOUT);
    const auto& [call, arguments] = sent.at(id);
    if (verbose() && !answer) std::fprintf(stderr, "%s: no answer\n", call->command.c_str());
    require(answer.has_value());
    if (verbose()) std::fprintf(stderr, "%s -> %s %.300s\n", call->command.c_str(), answer->is_success() ? "ok" : "error", answer->json().c_str());
    const ordered value = ordered::parse(answer->json(), nullptr, /*allow_exceptions=*/false);
    require(!value.is_discarded());
    if (call->key == '-' || call->key == '0') {
      require(!answer->is_success() && value.is_string() &&
              value.get<std::string>() == "invalid invoke key for command `" + shown(call->command) + "`");
      return;
    }
    if (answer->is_success()) {
      check_success(call->command, value, arguments);
      if (call->command == "analyze_sources") {
        stored_id = value["analysis_id"];
        analyses.push_back(value);
      }
    } else if (value.is_string()) {
      check_shell_error(value, call->command);
      // Names outside the table reach no command: the shell refuses the
      // argument text first, or the name.
      if (call->command == "Engine_info" || starts_with(call->command, "unknown_")) {
        const std::string message = value;
        require(message == "unknown command `" + shown(call->command) + "`" ||
                starts_with(message, "invalid args for command `" + shown(call->command) + "`: "));
      }
    } else {
      require(call->command != "engine_info");  // the shipped model always loads
      check_error_record(value);
    }
  };

  shell::CallId next = 1;
  for (const Call& call : calls) {
    const shell::CallId id = next++;
    const std::string arguments = with_id(call.arguments, stored_id);
    sent.emplace(id, std::make_pair(&call, arguments));
    if (call.command == "import_source" || call.command == "export_report") {
      dialogs->queue_answer(dialog_choice(call.dialog, call.command == "export_report", id));
    }
    std::string presented = key;
    if (call.key == '-') presented.back() = presented.back() == 'A' ? 'B' : 'A';
    if (call.key == '0') presented.clear();
    host.invoke(id, call.command, arguments, presented);
    pending.push_back(id);
    if (call.wait) {
      for (shell::CallId waiting : pending) settle(waiting);
      pending.clear();
    }
  }
  for (shell::CallId waiting : pending) settle(waiting);

  // Nothing answers twice, even once the pool has stopped.
  std::shared_ptr<tessor::AppState> state = host.state().get<tessor::AppState>();
  require(state != nullptr);
  host.shutdown();
  harness.main_thread().run_pending();
  // Each call was read once above; a second answer to any would count here.
  require(harness.delivered_count() == calls.size() && harness.unread_count() == 0);

  // Ids count the successful analyses: "1", "2", ... in the order they ran.
  std::set<std::uint64_t> ids;
  for (const ordered& analysis : analyses) ids.insert(std::stoull(analysis["analysis_id"].get<std::string>()));
  require(ids.size() == analyses.size() && (ids.empty() || *ids.rbegin() == ids.size()));

  // The store is free and sound.
  require(!state->store.poisoned());
  {
    auto lock = tessor::try_lock_store(*state);
    require(lock.ok());
  }

  // Reports hold an analysis the page received; nothing else was written.
  for (const fs::directory_entry& entry : fs::directory_iterator(f.out)) {
    const std::string text = read_bytes(entry.path());
    require(!text.empty() && text.back() == '\n' && text.find('\r') == std::string::npos);
    const ordered report = ordered::parse(text, nullptr, false);
    require(!report.is_discarded());
    require(keys_of(report) == std::vector<std::string>{"schema_version", "analysis", "diagnostics"});
    bool known = false;
    for (const ordered& analysis : analyses) known |= analysis == report["analysis"];
    require(known);
  }
  f.check_unchanged();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
