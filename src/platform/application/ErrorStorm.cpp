#include "ErrorStorm.h"

std::string ErrorStorm::WithRepeats(std::string_view text, std::int64_t repeats) {
  // Grouped by thousands with commas whatever the locale, as the program's other texts are fixed too.
  const std::string digits = std::to_string(repeats);
  std::string result(text);
  result.append(" (and ");
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result.push_back(',');
    result.push_back(digits[i]);
  }
  result.append(" more)");
  return result;
}
