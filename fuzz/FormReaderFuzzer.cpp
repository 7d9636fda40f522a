// Feeds arbitrary bytes to the form reader, as the stored layout of a form of a small form class
// that has the fields and handlers a real one has. Every input must either load or end in an
// ELayoutError; anything else (another exception, a crash, a sanitizer report) is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/application/Application.h"
#include "platform/controls/CheckBox.h"
#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/timers/Timer.h"
#include "support/FakeBackend.h"

namespace {

// The tests' headless backend, with text that grows with the font, so that the reader's scaling
// of a layout made for another text height is exercised too.
class FuzzBackend final : public FakeBackend {
 public:
  TextMetrics& Metrics() override { return sizes_; }

 private:
  struct TextSizes final : TextMetrics {
    TSize TextExtent(const TFont& font, std::string_view text) override {
      const std::int64_t height = font.height < 0 ? -static_cast<std::int64_t>(font.height) : font.height;
      const auto line = static_cast<std::int32_t>(height % 64 + 2);
      return {static_cast<std::int32_t>(text.size()) * 7, line};
    }
    int ScreenPixelsPerInch() override { return 96; }
  };
  TextSizes sizes_;
};

class TFuzzForm : public TForm {
 public:
  TFuzzForm(TComponent* owner, const TFormClass& form_class) : TForm(owner, form_class) {}
  TTimer* Timer1 = nullptr;
  TLabel* Label1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  void FormCreate(TObject*) {}
  void Timer1Timer(TObject*) {}
};

const FieldBinding kFields[] = {
    FieldOf<&TFuzzForm::Timer1>("Timer1"),
    FieldOf<&TFuzzForm::Label1>("Label1"),
    FieldOf<&TFuzzForm::CheckBox1>("CheckBox1"),
};
const MethodBinding kMethods[] = {
    MethodOf<&TFuzzForm::FormCreate>("FormCreate"),
    MethodOf<&TFuzzForm::Timer1Timer>("Timer1Timer"),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view layout(reinterpret_cast<const char*>(data), size);
  const TFormClass form_class{"TForm1", layout, kFields, kMethods};
  FuzzBackend backend;
  ManualClock clock;
  // A small capacity, so that layouts with several timers meet refusals as well.
  const auto application = std::make_unique<TApplication>(backend, clock, "/usr/bin/satovi", 4);
  auto* form = new TFuzzForm(application.get(), form_class);
  try {
    LoadForm(*form);
  } catch (const ELayoutError& error) {
    if (std::string_view(error.what()).substr(0, 12) != "Layout line ") {
      std::fprintf(stderr, "layout error without its line: %s\n", error.what());
      std::abort();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the reader let through: %s\n", error.what());
    std::abort();
  }
  return 0;
}
