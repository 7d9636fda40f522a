#include "platform/application/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps what is written; an answer fails with the given reason, when one is set.
struct RecordedOutput : CommandLineOutput {
  std::string refusal;
  std::string answers;
  std::vector<std::string> complaints;
  std::string WriteAnswer(std::string_view text) override {
    if (!refusal.empty()) return refusal;
    answers += text;
    return {};
  }
  void WriteComplaint(std::string_view line) override { complaints.emplace_back(line); }
};

std::optional<int> Answer(std::vector<const char*> arguments, RecordedOutput& output) {
  std::vector<char*> argv;
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  return HandleCommandLine(static_cast<int>(argv.size()), argv.data(), output);
}

TEST(CommandLineTest, AnswersHelpAndVersionAndNamesWhatItIgnores) {
  struct Row {
    std::vector<const char*> arguments;
    std::optional<int> code;
    const char* answer;     // the start of what goes to standard output
    const char* complaint;  // the line for standard error, or empty
  };
  const Row rows[] = {
      {{"/usr/bin/satovi", "--help"}, 0, "Usage: satovi [--help | --version]\n", ""},
      {{"C:\\Program Files\\satovi\\SATOVI.EXE", "--version"}, 0, "SATOVI " SATOVI_VERSION "\n", ""},
      {{"satovi", "--version", "--help"}, 0, "satovi " SATOVI_VERSION "\n", ""},
      {{"satovi"}, std::nullopt, "", ""},
      {{"./satovi", "-display", ":9", "a\"b\x1b"}, std::nullopt, "",
       "./satovi: takes no arguments but --help and --version; ignored: \"-display\" \":9\" \"a\\\"b\\x1b\""},
  };
  for (const Row& row : rows) {
    RecordedOutput output;
    EXPECT_EQ(Answer(row.arguments, output), row.code) << row.arguments.back();
    EXPECT_EQ(output.answers.substr(0, std::string_view(row.answer).size()), row.answer);
    if (*row.complaint == '\0') {
      EXPECT_TRUE(output.complaints.empty()) << output.complaints.front();
    } else {
      EXPECT_EQ(output.complaints, std::vector<std::string>{row.complaint});
    }
  }
}

// As GNU programs do: an answer written to a full disk or a closed descriptor is a failure.
TEST(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithOneAndSaysWhy) {
  for (const char* argument : {"--help", "--version"}) {
    RecordedOutput output;
    output.refusal = "No space left on device";
    EXPECT_EQ(Answer({"/usr/bin/satovi", argument}, output), 1) << argument;
    EXPECT_EQ(output.complaints, std::vector<std::string>{"satovi: write error: No space left on device"});
  }
}

}  // namespace
