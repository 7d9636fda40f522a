/*
 * Builds Form1 on a fresh TApplication before each test and takes both down afterwards, so no test
 * inherits another's timers or windows.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/objects/RunTime.h"
#include "platform/qt/NativeFormWindow.h"
#include "platform/qt/QtBackend.h"
#include "support/Form1Probe.h"
#include "support/ManualClock.h"

// Form1 on the real Qt backend, with the clock given. Ends by checking that no window is left.
template <class ClockType>
class QtFormFixture : public ::testing::Test {
 protected:
  explicit QtFormFixture(std::size_t capacity = TimerService::kDefaultCapacity) : capacity_(capacity) {}

  void SetUp() override {
    RandSeed() = 0;
    application = std::make_unique<TApplication>(backend, clock, "/usr/bin/satovi", capacity_);
    application->CreateForm(Form1);
  }
  void TearDown() override {
    application.reset();
    Form1 = nullptr;
    // Deletions put off with deleteLater are only posted events, and no loop runs here to deliver
    // them, so they are carried out before the widgets are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  }

  qt_backend::NativeFormWindow* Widget() const { return static_cast<qt_backend::NativeFormWindow*>(Form1->Window()); }

  // Backend and clock come before application, which is built on them, so they are destroyed after
  // it.
  qt_backend::QtBackend backend;
  ClockType clock;
  std::unique_ptr<TApplication> application;

 private:
  std::size_t capacity_;
};
