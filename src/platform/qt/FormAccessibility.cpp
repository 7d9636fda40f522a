/*
 * Presents a form's windowless controls to assistive technology as child objects, and polls some
 * of them for new captions. Qt asks the factory for a FormAccessible, which numbers the real child
 * widgets first and the windowless controls after them, translating between those numbers and
 * positions in the form's list. PaintedChild creates one PaintedAccessible per control on demand;
 * lookups and announcements both go through it, so events carry the same object a reader already
 * holds. Remembered positions are only hints, since the list can change between calls.
 */
#include "FormAccessibility.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "FormWidget.h"
#include "FontCache.h"
#include "platform/Form.h"

namespace qt_backend {
namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Coordinates are computed in 64 bits and saturated here, so a sum past the int range ends at the
// limit instead of overflowing.
int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// A windowless control as a static text. It holds on to its control by address and checks on every
// use that the form still has it, so a reader that keeps it after the control has gone finds it
// invalid rather than reading freed memory.
class PaintedAccessible final : public QAccessibleInterface, public QAccessibleTextInterface {
 public:
  PaintedAccessible(const FormAccessible& form, const TControl& control, std::size_t position)
      : form_(form), control_(&control), position_(position) {}

  bool isValid() const override { return Control() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return form_.window(); }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return const_cast<FormAccessible*>(&form_); }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

  QString text(QAccessible::Text kind) const override {
    const TControl* control = Control();
    if (control == nullptr || kind != QAccessible::Name) return {};
    return ToQString(control->Caption());
  }
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

  // The control's bounds are relative to the window's client area, with right and bottom
  // exclusive. With the window's origin at x 200, bounds from 10 to 110 give a rectangle at x 210
  // that is 100 wide.
  QRect rect() const override {
    const TControl* control = Control();
    if (control == nullptr) return {};
    const TRect bounds = control->BoundsRect();
    const QPoint origin = form_.Window()->mapToGlobal(QPoint(0, 0));
    return QRect(ClampToInt(std::int64_t{origin.x()} + bounds.left), ClampToInt(std::int64_t{origin.y()} + bounds.top),
                 ClampToInt(std::int64_t{bounds.right} - bounds.left), ClampToInt(std::int64_t{bounds.bottom} - bounds.top));
  }

  QAccessible::Role role() const override { return QAccessible::StaticText; }

  QAccessible::State state() const override {
    QAccessible::State state;
    const TControl* control = Control();
    if (control == nullptr) {
      state.invalid = true;
      return state;
    }
    const QWidget* window = form_.Window();
    state.invisible = !control->Visible() || !window->isVisible();
    const TRect bounds = control->BoundsRect();
    // Tested in the window's own coordinates, so no mapping to the screen is needed.
    state.offscreen = !bounds.Intersects(TRect{0, 0, window->width(), window->height()});
    state.readOnly = true;
    return state;
  }

  // The caller gets an untyped pointer and casts it back to the text interface, so it must point
  // to that base; with two base classes, a bare this may have another address.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
  }

  // QAccessibleTextInterface: a caption is read, never selected or edited.
  void selection(int /*index*/, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int /*start*/, int /*end*/) override {}
  void removeSelection(int /*index*/) override {}
  void setSelection(int /*index*/, int /*start*/, int /*end*/) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int /*position*/) override {}
  // End is clamped against the start already clamped, so a reversed range gives an empty string.
  // For the caption Hello, 3 to 99 becomes 3 to 5 and gives lo, and 4 to 2 becomes 4 to 4.
  QString text(int start, int end) const override {
    const QString caption = text(QAccessible::Name);
    start = std::clamp(start, 0, static_cast<int>(caption.size()));
    end = std::clamp(end, start, static_cast<int>(caption.size()));
    return caption.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(text(QAccessible::Name).size()); }
  // The left edge is the width of the text before the offset, matching FormWidget, which draws the
  // caption from the control's left edge. If each character is 6 pixels wide, offset 2 starts 12
  // pixels in. The height is the control's, not the font's.
  QRect characterRect(int offset) const override {
    const TControl* control = Control();
    const QString caption = text(QAccessible::Name);
    if (control == nullptr || offset < 0 || offset >= caption.size()) return {};
    const QFontMetrics metrics(FontCache::ToQFont(control->Font()));
    const QRect whole = rect();
    return QRect(whole.left() + metrics.horizontalAdvance(caption.left(offset)), whole.top(),
                 metrics.horizontalAdvance(caption.at(offset)), whole.height());
  }
  // Measures from the left until a character contains the screen point. A point past the last
  // character gives -1 even when it lies within the control.
  int offsetAtPoint(const QPoint& point) const override {
    const int count = characterCount();
    for (int offset = 0; offset < count; ++offset) {
      if (characterRect(offset).contains(point)) return offset;
    }
    return -1;
  }
  void scrollToSubstring(int /*start*/, int /*end*/) override {}
  QString attributes(int /*offset*/, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  const FormAccessible& Owner() const { return form_; }

  // Where the control stands in the form's list, or null when the form no longer has it.
  const TControl* Control() const {
    // Only the address is compared until the list confirms it, so a deleted control is not
    // dereferenced. Trying the remembered position first saves a search of a long list on each
    // property read; a successful search renews it.
    const std::vector<TControl*>& controls = form_.Form().Controls();
    if (position_ < controls.size() && controls[position_] == control_) return control_;
    const auto found = std::find(controls.begin(), controls.end(), control_);
    if (found == controls.end()) return nullptr;
    position_ = static_cast<std::size_t>(found - controls.begin());
    return control_;
  }
  std::size_t Position() const { return position_; }

 private:
  // Stays valid because FormAccessible's destructor deletes the interfaces it registered.
  const FormAccessible& form_;
  const TControl* control_;
  mutable std::size_t position_;  // where the control stood when last seen
};

QAccessibleInterface* MakeInterface(const QString& /*class_name*/, QObject* object) {
  // Keyed by type rather than by class name, which the window does not declare to Qt's meta-object system.
  if (auto* window = dynamic_cast<FormWidget*>(object)) return new FormAccessible(window, window->Form());
  return nullptr;
}

// The windowless controls of the form's stored layout: the form class names them in its table of
// fields.
std::vector<const TControl*> StoredPaintedControls(const TForm& form) {
  std::vector<const TControl*> controls;
  for (const FieldBinding& field : form.FormClass().fields) {
    // A name that finds nothing gives null, which dynamic_cast passes through, so the test below
    // drops it along with components that are not controls.
    const auto* control = dynamic_cast<const TControl*>(form.FindComponent(field.name));
    if (control != nullptr && control->Parent() == &form && !control->Windowed()) controls.push_back(control);
  }
  return controls;
}

}  // namespace

FormAccessible::FormAccessible(QWidget* window, const TForm& form) : QAccessibleWidget(window, QAccessible::Window), form_(form) {}

FormAccessible::~FormAccessible() {
  // Qt's cache owns these interfaces, and they refer to this object, so they must go before it
  // does.
  for (const auto& [control, id] : children_) QAccessible::deleteAccessibleInterface(id);
}

void FormAccessible::IndexWindowed(bool force) const {
  const std::vector<TControl*>& controls = form_.Controls();
  // An unforced call trusts an unchanged length, which spares repeated lookups a scan of the whole
  // list. The initial SIZE_MAX matches no real length, so the first call builds the index.
  if (!force && controls.size() == indexed_size_) return;
  windowed_.clear();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->Windowed()) windowed_.push_back(i);
  }
  indexed_size_ = controls.size();
}

// With windowed controls at 0 and 3, position 4 has two before it and is therefore windowless
// number 2, the reverse of PaintedPosition.
int FormAccessible::WindowedBefore(std::size_t position) const {
  return static_cast<int>(std::lower_bound(windowed_.begin(), windowed_.end(), position) - windowed_.begin());
}

// With windowed controls at 0 and 3, number 2 starts as position 2, moves to 3 on passing 0 and to
// 4 on passing 3. The index must be ascending, since each step changes what the next entry is
// compared with. If the cached index leads past the end or to a windowed control, it is rebuilt
// and the search made once more.
std::ptrdiff_t FormAccessible::PaintedPosition(int number) const {
  const std::vector<TControl*>& controls = form_.Controls();
  for (const bool force : {false, true}) {
    IndexWindowed(force);
    // Windowed controls are few: step over those that stand before the one sought.
    auto position = static_cast<std::size_t>(number);
    for (const std::size_t windowed : windowed_) {
      if (windowed <= position) ++position;
    }
    if (position < controls.size() && !controls[position]->Windowed()) return static_cast<std::ptrdiff_t>(position);
  }
  return -1;
}

int FormAccessible::childCount() const {
  // Forced, so the index matches the list being counted and the unsigned subtraction cannot wrap.
  IndexWindowed(true);
  return QAccessibleWidget::childCount() + static_cast<int>(form_.Controls().size() - windowed_.size());
}

QAccessibleInterface* FormAccessible::child(int index) const {
  const int widgets = QAccessibleWidget::childCount();
  // Negative indexes end here too, so PaintedPosition gets a number of zero or more. With one
  // widget, index 3 is windowless number 2.
  if (index < widgets) return index < 0 ? nullptr : QAccessibleWidget::child(index);
  const std::ptrdiff_t position = PaintedPosition(index - widgets);
  if (position < 0) return nullptr;
  const auto at = static_cast<std::size_t>(position);
  return PaintedChild(*form_.Controls()[at], at);
}

int FormAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* painted = dynamic_cast<const PaintedAccessible*>(child);
  if (painted == nullptr) return QAccessibleWidget::indexOfChild(child);
  // Control() must run before Position(), because it renews the position that the arithmetic below
  // relies on.
  if (&painted->Owner() != this || painted->Control() == nullptr) return -1;
  IndexWindowed(false);
  const std::size_t position = painted->Position();
  return QAccessibleWidget::childCount() + static_cast<int>(position) - WindowedBefore(position);
}

QAccessibleInterface* FormAccessible::childAt(int x, int y) const {
  const QPoint point(x, y);
  // Widgets lie over everything the form paints.
  for (int i = 0, widgets = QAccessibleWidget::childCount(); i < widgets; ++i) {
    QAccessibleInterface* widget = QAccessibleWidget::child(i);
    if (widget != nullptr && !widget->state().invisible && widget->rect().contains(point)) return widget;
  }
  // The form paints newer controls over older ones.
  const QPoint local = Window()->mapFromGlobal(point);
  // Right and bottom are exclusive, so a single pixel needs the added 1; equal edges would make an
  // empty rectangle.
  const TRect pixel{local.x(), local.y(), local.x() + 1, local.y() + 1};
  const std::vector<TControl*>& controls = form_.Controls();
  for (std::size_t i = controls.size(); i-- > 0;) {
    const TControl& control = *controls[i];
    if (!control.Windowed() && control.Visible() && control.BoundsRect().Intersects(pixel)) return PaintedChild(control, i);
  }
  return nullptr;
}

QAccessibleInterface* FormAccessible::PaintedChild(const TControl& control, std::size_t position) const {
  // The id 0 is a placeholder, replaced at once for a new entry. Registration hands the interface
  // to Qt, so only its id is kept.
  auto [entry, made] = children_.try_emplace(&control, 0);
  if (made) entry->second = QAccessible::registerAccessibleInterface(new PaintedAccessible(*this, control, position));
  return QAccessible::accessibleInterface(entry->second);
}

FormAccessibility::FormAccessibility(QWidget& window, const TForm& form) : window_(window), form_(form) {
  // A function-local static installs the factory once for the process, however many forms there
  // are.
  [[maybe_unused]] static const bool factory_installed = (QAccessible::installFactory(MakeInterface), true);
  QAccessible::installActivationObserver(this);
  // The observer hears only of later changes, so accessibility that is already active has to be
  // taken up here.
  if (QAccessible::isActive()) accessibilityActiveChanged(true);
}

// Qt keeps the observer's raw pointer and would call a destroyed object if it stayed installed.
FormAccessibility::~FormAccessibility() { QAccessible::removeActivationObserver(this); }

void FormAccessibility::accessibilityActiveChanged(bool active) {
  if (!active) {
    timer_.reset();
    announced_.clear();
    announced_.shrink_to_fit();
    return;
  }
  if (timer_) return;
  // The timer has the window as parent and timer_ as owner, so this object must be destroyed
  // before the window deletes its children, or the timer would be deleted twice.
  timer_ = std::make_unique<QTimer>(&window_);
  timer_->setObjectName(kTimerName);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { AnnounceChanges(); });
  timer_->start(1000 / kAnnouncementsPerSecond);
}

// Compares captions with those noted on the previous tick, so changes in between merge: Ready to
// Busy and back within 250 ms is not told. A hidden control's new caption is noted without being
// told, and showing the control later raises no event here.
void FormAccessibility::AnnounceChanges() {
  std::vector<std::pair<const TControl*, std::string>> now;
  for (const TControl* control : StoredPaintedControls(form_)) {
    const auto before = std::find_if(announced_.begin(), announced_.end(), [&](const auto& entry) { return entry.first == control; });
    now.emplace_back(control, control->Caption());
    // A caption seen for the first time is the one a reader finds when it looks; only changes are told.
    if (before == announced_.end() || before->second == control->Caption() || !control->Visible()) continue;
    auto* form = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(&window_));
    if (form == nullptr) continue;
    const auto position = static_cast<std::size_t>(
        std::find(form_.Controls().begin(), form_.Controls().end(), control) - form_.Controls().begin());
    QAccessibleInterface* child = form->PaintedChild(*control, position);
    QAccessibleEvent name_changed(child, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name_changed);
    // Sent as a replacement of the whole old caption from offset 0, without working out which part
    // differs.
    QAccessibleTextUpdateEvent text_changed(child, 0, ToQString(before->second), ToQString(control->Caption()));
    QAccessible::updateAccessibility(&text_changed);
  }
  // Replacing the list, rather than updating it, drops controls that have gone.
  announced_ = std::move(now);
}

}  // namespace qt_backend
