#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the command line's answers go. A backend whose platform gives a windowed program no
// standard streams (Windows) brings its own; elsewhere they are standard output and error.
class CommandLineOutput {
 public:
  virtual ~CommandLineOutput() = default;
  // Writes the text of --help or --version whole, lines ended by '\n'. Returns why it could not
  // ("No space left on device"), or nothing when it was written.
  virtual std::string WriteAnswer(std::string_view text) = 0;
  // Writes one line of complaint, as standard error would, where there is somewhere to write it.
  virtual void WriteComplaint(std::string_view line) = 0;
};

class StandardStreams final : public CommandLineOutput {
 public:
  std::string WriteAnswer(std::string_view text) override;
  void WriteComplaint(std::string_view line) override;
};

// The program takes no arguments but --help and --version, and the windowing system is given none
// of them, so that its own options (Qt's -display, -platform and the others) change nothing. For
// --help or --version, the first of them, writes the usage or the version and returns the exit
// code: 0, or 1 when the text could not be written, with a line that says why. Otherwise says in
// one line which arguments are ignored, if any, and returns nothing: the program runs.
std::optional<int> HandleCommandLine(int argc, char* argv[], CommandLineOutput& output);
