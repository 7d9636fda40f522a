/*
 * Turns the layer's fonts into GDI fonts and measures text in them, through one memory device
 * context. Get looks a font up among the entries and, on a miss, has FaceFor settle the face,
 * creates the font and records its line height. TextExtent builds on Get and hands the entry's
 * measures two callbacks that ask GDI for widths. Entries stay until the destructor, which deletes
 * their handles.
 */
#include "FontCache.h"

#include <cwchar>

#include "Utf16.h"

namespace win32_backend {
namespace {

// Called only when a face matches, so one call is the answer; returning 0 ends the enumeration.
int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

}  // namespace

int SystemPixelsPerInch() {
  // GetDpiForSystem is there from Windows 10 1607 on; before, the screen's device context says.
  using GetDpiForSystemFn = UINT(WINAPI*)();
  static const auto get_dpi = reinterpret_cast<GetDpiForSystemFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForSystem")));
  if (get_dpi != nullptr) return static_cast<int>(get_dpi());
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

FontCache::FontCache() : dc_(CreateCompatibleDC(nullptr)) {}

FontCache::~FontCache() {
  for (const Entry& entry : entries_) DeleteObject(entry.handle);
  DeleteDC(dc_);
}

// The reference holds only until another new name grows the vector; Get copies the face at once.
const std::wstring& FontCache::FaceFor(const std::string& name) {
  for (const auto& [asked, face] : faces_) {
    if (asked == name) return face;
  }
  std::wstring face = Widen(name);
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  // At most 31 of the 32 characters are written, so the zeroed structure keeps its terminator.
  wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(dc_, &query, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  if (!found) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
      face = metrics.lfMessageFont.lfFaceName;
    }
  }
  // Kept under the name asked for, substitute or not, so each name is enumerated once. If the
  // system's metrics can't be read, the asked name stays.
  return faces_.emplace_back(name, std::move(face)).second;
}

const FontCache::Entry& FontCache::Get(const TFont& font) {
  if (last_ != nullptr && last_->font == font) return *last_;
  for (const Entry& entry : entries_) {
    if (entry.font == font) return *(last_ = &entry);
  }
  LOGFONTW log{};
  // The layer's heights mean what a LOGFONT's do: negative for the characters, positive for the cell.
  log.lfHeight = font.height;
  log.lfWeight = font.style.bold ? FW_BOLD : FW_NORMAL;
  log.lfItalic = font.style.italic;
  log.lfUnderline = font.style.underline;
  log.lfStrikeOut = font.style.strike_out;
  log.lfCharSet = font.charset == TFontCharset::Ansi ? ANSI_CHARSET : DEFAULT_CHARSET;
  log.lfQuality = DEFAULT_QUALITY;
  wcsncpy(log.lfFaceName, FaceFor(font.name).c_str(), LF_FACESIZE - 1);
  HFONT handle = CreateFontIndirectW(&log);
  // A stock object may be passed to DeleteObject without harm, so the destructor needs no special
  // case.
  if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HGDIOBJ old = SelectObject(dc_, handle);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  // GDI won't delete a font while it is selected, so the old one goes back.
  SelectObject(dc_, old);
  return *(last_ = &entries_.emplace_back(Entry{font, handle, FontMeasures(static_cast<std::int32_t>(metrics.tmHeight))}));
}

TSize FontCache::TextExtent(const TFont& font, std::string_view text) {
  const Entry& entry = Get(font);
  auto measure = [&](const wchar_t* wide, int length) {
    const HGDIOBJ old = SelectObject(dc_, entry.handle);
    SIZE size{};
    GetTextExtentPoint32W(dc_, wide, length, &size);
    SelectObject(dc_, old);
    return static_cast<std::int32_t>(size.cx);
  };
  return entry.measures.Extent(
      text,
      [&](char c) {
        const wchar_t wide = static_cast<wchar_t>(c);
        return measure(&wide, 1);
      },
      [&](std::string_view whole) {
        const std::wstring wide = Widen(whole);
        return measure(wide.c_str(), static_cast<int>(wide.size()));
      });
}

int FontCache::ScreenPixelsPerInch() { return SystemPixelsPerInch(); }

}  // namespace win32_backend
