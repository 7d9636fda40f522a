#include "CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The length of the UTF-8 sequence of a printable character at the start of text, or 0 for a
// control character (C0, DEL, C1) or a byte that starts no valid sequence: a terminal would act on
// those rather than show them.
std::size_t PrintableLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const unsigned lead = byte(0);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xbf) {
    return byte(i) >= low && byte(i) <= high;
  };
  if (lead >= 0xc2 && lead <= 0xdf) return continues(1, lead == 0xc2 ? 0xa0 : 0x80) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const bool second = continues(1, lead == 0xe0 ? 0xa0 : 0x80, lead == 0xed ? 0x9f : 0xbf);
    return second && continues(2) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const bool second = continues(1, lead == 0xf0 ? 0x90 : 0x80, lead == 0xf4 ? 0x8f : 0xbf);
    return second && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

// An argument as the "ignored" line quotes it: what a terminal would act on as \xHH, and the
// quote and the backslash escaped, so that the line shows exactly what was given.
void AppendQuoted(std::string& line, std::string_view argument) {
  static constexpr char kHex[] = "0123456789abcdef";
  line += '"';
  while (!argument.empty()) {
    std::size_t length = PrintableLength(argument);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(argument[0]);
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xf];
      length = 1;
    } else {
      if (argument[0] == '"' || argument[0] == '\\') line += '\\';
      line.append(argument.substr(0, length));
    }
    argument.remove_prefix(length);
  }
  line += '"';
}

}  // namespace

std::string StandardStreams::WriteAnswer(std::string_view text) {
  errno = 0;
  // A write error may show only when the buffer goes out (a full disk), or at once (a closed
  // descriptor); either leaves the stream's error flag set.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return {};
  return errno != 0 ? std::strerror(errno) : "cannot write to standard output";
}

void StandardStreams::WriteComplaint(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

std::optional<int> HandleCommandLine(int argc, char* argv[], CommandLineOutput& output) {
  const std::string_view path = argc > 0 ? argv[0] : "satovi";
  // The name as a user types it: without its folder, whichever separator the platform's starter
  // used, and without the ".exe" that Windows adds, so that the answers are the same words on
  // every platform.
  std::string_view name = path.substr(path.find_last_of("/\\") + 1);
  if (name.size() > 4) {
    std::string suffix(name.substr(name.size() - 4));
    for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (suffix == ".exe") name.remove_suffix(4);
  }
  std::string ignored;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string answer;
    if (argument == "--help") {
      answer.append("Usage: ").append(name).append(" [--help | --version]\n");
      answer.append("Opens one window in which timers multiply and count themselves, one more every tenth of\n");
      answer.append("a second, until the window is closed. Takes no other arguments; see ").append(name).append("(1).\n");
    } else if (argument == "--version") {
      answer.append(name).append(" " SATOVI_VERSION "\n");
    } else {
      ignored += ' ';
      AppendQuoted(ignored, argument);
      continue;
    }
    // As GNU programs do: an answer that did not reach its reader is a failure.
    const std::string problem = output.WriteAnswer(answer);
    if (problem.empty()) return 0;
    output.WriteComplaint(std::string(name) + ": write error: " + problem);
    return 1;
  }
  if (!ignored.empty()) {
    output.WriteComplaint(std::string(path) + ": takes no arguments but --help and --version; ignored:" + ignored);
  }
  return std::nullopt;
}
