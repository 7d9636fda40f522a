#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "platform/RunTime.h"
#include "support/FakeBackend.h"

class TForm1Probe {
 public:
  static std::int32_t TimerCount(const TForm1& form) { return form.TimerCount; }
};

namespace {

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    RandSeed() = 0;
    app.application.CreateForm(Form1);
  }
  FakeApp app;
};

TEST_F(Form1Test, FirstTickWritesOneTimerAndThreeComponentsAndSpawnsTagTwo) {
  EXPECT_EQ(TForm1Probe::TimerCount(*Form1), 1);
  EXPECT_EQ(Form1->Label1->Caption(), "Broj satova u programu: ");
  app.Run(100);
  EXPECT_EQ(Form1->Label1->Caption(), "Broj satova u programu: 1, broj kontrola: 3");
  ASSERT_EQ(Form1->ComponentCount(), 4);
  auto* spawned = dynamic_cast<TTimer*>(Form1->Components(3));
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->Tag(), 2);
  EXPECT_EQ(spawned->Interval(), 100u);
  EXPECT_TRUE(spawned->Running());
}

}  // namespace
