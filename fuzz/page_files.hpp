#pragma once
// The files of the fuzz page (fuzz/page), read from the source tree, by their
// path on the app origin: what the packed asset table must hold and serve.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

inline const std::map<std::string, std::string>& page_files() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> read;
    const std::filesystem::path root = std::filesystem::path(TESSOR_SOURCE_DIR) / "fuzz" / "page";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      read["/" + entry.path().lexically_relative(root).generic_string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (read.count("/index.html") != 1) __builtin_trap();  // not the fuzz page
    return read;
  }();
  return files;
}
