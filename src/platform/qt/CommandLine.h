#pragma once

#include <optional>

namespace qt_backend {

// The program takes no arguments but --help and --version, and Qt is given none of them, so that
// Qt's own options (-display, -platform and the others) change nothing. For --help or --version,
// the first of them, prints the usage or the version and returns the exit code 0. Otherwise says
// in one line on standard error which arguments are ignored, if any, and returns nothing: the
// program runs.
std::optional<int> HandleCommandLine(int argc, char* argv[]);

}  // namespace qt_backend
