/*
 * Builds a form whose main timer adds another 100 ms timer on each tick, while each added timer
 * finds or creates its own label by name and writes the current count into it. The timer callbacks
 * wrap the plain handlers with timing and counting, so calling a handler directly leaves the
 * figures untouched.
 */
#include "NaiveForm.h"

#include <QRandomGenerator>

#include "Measure.h"

// Tags start at 2, so two extra slots let a tag index the vector directly.
NaiveForm::NaiveForm(int spawned) : counts(static_cast<std::size_t>(spawned) + 2) {
  setWindowTitle("Form1");
  move(532, 374);
  resize(567, 375);
  label1_ = new QLabel("Broj satova u programu: ", this);
  QFont bold = font();
  bold.setBold(true);
  label1_->setFont(bold);
  label1_->move(152, 320);
  label1_->adjustSize();
  check_box1_ = new QCheckBox("CheckBox1", this);
  check_box1_->setGeometry(16, 320, 97, 17);
  timer1_ = new QTimer(this);
  connect(timer1_, &QTimer::timeout, this, [this] {
    const std::int64_t begin = NowNs();
    Timer1Timeout();
    if (begin >= window_begin && begin < window_end) {
      handler_ns += NowNs() - begin;
      ++timer1_ticks;
    }
  });
  timer1_->start(100);
}

void NaiveForm::Timer1Timeout() {
  label1_->setText(QString("Broj satova u programu: %1, broj kontrola: %2").arg(timer_count_).arg(children().size()));
  label1_->adjustSize();
  // Raised before the tag is taken: the count starts at 1, so the first timer gets tag 2.
  ++timer_count_;
  auto* timer = new QTimer(this);
  const int tag = timer_count_;
  connect(timer, &QTimer::timeout, this, [this, tag] { Spawned(tag); });
  timer->start(100);
}

void NaiveForm::Spawned(int tag) {
  const std::int64_t begin = NowNs();
  SpawnedTimeout(tag);
  if (begin < window_begin || begin >= window_end) return;
  handler_ns += NowNs() - begin;
  // Timers added beyond the expected number have larger tags and count only in the total.
  if (static_cast<std::size_t>(tag) < counts.size()) ++counts[static_cast<std::size_t>(tag)];
  ++spawned_ticks;
}

void NaiveForm::SpawnedTimeout(int tag) {
  if (check_box1_->isChecked()) return;
  const QString name = QStringLiteral("MojaLabela") + QString::number(tag);
  auto* label = findChild<QLabel*>(name);
  if (label == nullptr) {
    label = new QLabel(this);
    label->setObjectName(name);
    label->move(QRandomGenerator::global()->bounded(width() - 50), QRandomGenerator::global()->bounded(height() - 100));
    // A child added to a window already on screen stays hidden until it is shown.
    label->show();
  }
  label->setText(QString::number(timer_count_));
  label->adjustSize();
}
