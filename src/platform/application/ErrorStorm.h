#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

// What keeps a storm of errors from opening boxes without end, the same for every backend; a
// backend only shows a box and sets its text.
//
// Errors that come now and then each get a box of their own. A storm of refused timers opens ten
// boxes a second, each a window (and, where boxes are modal, a level of nested loops), which would
// run the machine out of memory in hours; from kMaxOpen open boxes on, an error is counted into the
// newest box that shows the same message, so a storm costs no more than that many boxes.
class ErrorStorm {
 public:
  static constexpr std::size_t kMaxOpen = 100;

  // A box is made, or counted into, only while the process could still take this many bytes more,
  // several times what a box with its window takes; the backend's probe gives the memory back
  // untouched. Otherwise the backend throws before it calls the system, and the caller writes the
  // error elsewhere. That also leaves the system this much for its own work while memory is short.
  static constexpr std::size_t kHeadroom = std::size_t{4} << 20;

  // The box of open (oldest first; each with a title and a text in UTF-8) that an error with this
  // title and text is counted into: the newest that shows the same, once kMaxOpen are open. Null
  // while fewer are open or none shows it: the error gets a box of its own.
  template <class Boxes>
  static auto CountInto(Boxes& open, std::string_view title, std::string_view text) -> decltype(&*std::begin(open)) {
    if (std::size(open) < kMaxOpen) return nullptr;
    for (auto it = std::rbegin(open); it != std::rend(open); ++it) {
      if (it->text == text && it->title == title) return &*it;
    }
    return nullptr;
  }

  // A counted box shows its new count at most this often, and a screen reader, which hears the
  // storm's first box as an alert, is told the rest no more often than that: a box's text that
  // changes ten times a second, or boxes that open and take the focus ten times a second, flood a
  // reader's queue of events and leave it silent while the storm lasts.
  static constexpr std::int64_t kCountShownEveryMs = 1000;

  // The text of a box that stands for repeats of its error as well: "Not enough timers available.
  // (and 1,234 more)".
  static std::string WithRepeats(std::string_view text, std::int64_t repeats);
};
