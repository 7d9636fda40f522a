/*
 * Walks the arguments in order: --help or --version returns at once, and others are gathered for a
 * single warning after the loop. An unknown argument before --help is therefore not reported.
 */
#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace qt_backend {

std::optional<int> HandleCommandLine(int argc, char* argv[]) {
  const std::string_view path = argc > 0 ? argv[0] : "satovi";
  // "/usr/bin/satovi" gives "satovi". Without a slash, find_last_of returns npos, and npos + 1
  // wraps to 0, so the whole path is the name.
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  std::string ignored;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      std::printf(
          "Usage: %.*s [--help | --version]\n"
          "Opens one window in which timers multiply and count themselves, one more every tenth of\n"
          "a second, until the window is closed. Takes no other arguments; see %.*s(1).\n",
          static_cast<int>(name.size()), name.data(), static_cast<int>(name.size()), name.data());
      return 0;
    }
    if (argument == "--version") {
      // A string_view need not end in a null character, so its length is passed for %.*s.
      std::printf("%.*s %s\n", static_cast<int>(name.size()), name.data(), SATOVI_VERSION);
      return 0;
    }
    ignored += " \"";
    ignored += argument;
    ignored += '"';
  }
  if (!ignored.empty()) {
    std::fprintf(stderr, "%.*s: takes no arguments but --help and --version; ignored:%s\n",
                 static_cast<int>(path.size()), path.data(), ignored.c_str());
  }
  return std::nullopt;
}

}  // namespace qt_backend
