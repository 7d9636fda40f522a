#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <malloc.h>

#include "QtFormFixture.h"
#include "platform/qt/PainterSurface.h"

namespace {

using CaptionImagesTest = QtFormFixture<ManualClock>;

// Numeric captions are painted from pre-rendered pictures; what the form shows must be exactly
// what drawing the text would show, for every caption and whether a picture is new or reused.
TEST_F(CaptionImagesTest, NumbersPaintExactlyAsDrawnText) {
  const char* captions[] = {"0", "7", "12", "-42", "1000", "88888888", "2147483647", "-2147483648",
                            "12", "7", "MojaLabela2", "12345678901"};
  std::vector<TLabel*> labels;
  int top = 0;
  for (const char* caption : captions) {
    auto* label = new TLabel(Form1);
    label->SetCaption(caption);
    label->SetLeft(3 + 41 * static_cast<int>(labels.size() % 2));
    label->SetTop(top);
    label->SetParent(Form1);
    labels.push_back(label);
    top += 17;
  }
  Form1->Show();

  for (int round = 0; round < 2; ++round) {
    QImage shown(Widget()->size(), QImage::Format_RGB32);
    Widget()->render(&shown);

    QImage expected(Widget()->size(), QImage::Format_RGB32);
    const QColor background = qt_backend::PainterSurface::Resolve(Form1->Color(), Widget()->palette());
    const QColor pen = qt_backend::PainterSurface::Resolve(Form1->Font().color, Widget()->palette());
    const auto& font = backend.Fonts().Get(Form1->Font());
    for (TLabel* label : labels) {
      QPainter painter(&expected);
      const QRect rect(label->Left(), label->Top(), label->Width(), label->Height());
      painter.fillRect(rect, background);
      painter.setFont(font.qfont);
      painter.setPen(pen);
      const std::string text(label->Caption());
      painter.drawText(QPoint(rect.left(), rect.top() + font.metrics.ascent()), QString::fromStdString(text));
    }
    for (TLabel* label : labels) {
      const QRect rect(label->Left(), label->Top(), label->Width(), label->Height());
      SCOPED_TRACE(std::string(label->Caption()) + " in round " + std::to_string(round));
      ASSERT_GT(rect.width(), 0);
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
      }
    }
    // The second round paints changed numbers, some from pictures made in the first.
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i]->Caption().find('M') == std::string_view::npos) labels[i]->SetCaption(captions[(i + 3) % 8]);
    }
  }
}

// The numbers grow with every tick and never come back: painting tens of thousands of them must
// keep neither their pictures nor the memory those took.
TEST_F(CaptionImagesTest, ThousandsOfDifferentNumbersKeepTheCacheAndTheHeapBounded) {
  constexpr int kLabels = 20;
  std::vector<TLabel*> labels;
  for (int i = 0; i < kLabels; ++i) {
    auto* label = new TLabel(Form1);
    label->SetLeft(60 * (i % 8));
    label->SetTop(20 * (i / 8));
    label->SetParent(Form1);
    labels.push_back(label);
  }
  Form1->Show();
  int number = 100000;
  QImage shown(Widget()->size(), QImage::Format_RGB32);
  auto paint_new_numbers = [&] {
    for (TLabel* label : labels) label->SetCaption(IntToStr(number++));
    Widget()->render(&shown);
  };
  for (int round = 0; round < 50; ++round) paint_new_numbers();

  const qt_backend::CaptionImages& cache = Widget()->Captions();
  [[maybe_unused]] const std::size_t heap_before = mallinfo2().uordblks;
  std::size_t most_pictures = 0;
  std::size_t most_bytes = 0;
  for (int round = 0; round < 2000; ++round) {
    paint_new_numbers();
    most_pictures = std::max(most_pictures, cache.size());
    most_bytes = std::max(most_bytes, cache.bytes());
  }
  [[maybe_unused]] const std::size_t heap_after = mallinfo2().uordblks;

  EXPECT_GE(most_pictures, static_cast<std::size_t>(kLabels));  // the numbers were painted from pictures
  EXPECT_LE(most_pictures, static_cast<std::size_t>(2 * kLabels));  // those of this paint and the one before
  EXPECT_LE(most_bytes, 128u * 1024);
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator does not report to mallinfo2.
  EXPECT_LE(heap_after, heap_before + 64 * 1024) << "the heap grew by " << (heap_after - heap_before) << " bytes";
#endif
}

}  // namespace
