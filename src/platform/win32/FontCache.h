#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/application/Backend.h"

namespace win32_backend {

// GDI fonts for the layer's fonts, made once each, and text measured in them (FontMeasures: labels
// change their numbers on every tick, and a call to GDI per caption would cost more than the tick
// itself). A font whose face is not installed takes the face of the system's message font, at the
// size asked for.
class FontCache final : public TextMetrics {
 public:
  struct Entry {
    TFont font;
    HFONT handle;
    FontMeasures measures;  // a line's height with its internal leading
  };

  FontCache();
  ~FontCache() override;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  const Entry& Get(const TFont& font);

  TSize TextExtent(const TFont& font, std::string_view text) override;
  int ScreenPixelsPerInch() override;

 private:
  const std::wstring& FaceFor(const std::string& name);

  HDC dc_;
  std::deque<Entry> entries_;  // stable addresses
  const Entry* last_ = nullptr;
  std::vector<std::pair<std::string, std::wstring>> faces_;
};

// The density the program started at: the system's, as a process aware of each monitor's density
// sees it.
int SystemPixelsPerInch();

}  // namespace win32_backend
