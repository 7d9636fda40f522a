/*
 * Turns accessibility on for the lifetime of one object, counts the status bar's name changes
 * during the measuring window, and times one walk over the window's accessible tree. The update
 * handler is a plain function with no object behind it, so it finds the window's bounds and its
 * counter in file-level variables that the constructor sets up. Start schedules ReadTree, which
 * leaves its totals in the tree_ fields; SetFigures checks them with the count and turns both into
 * figures. The order is therefore construct, Start, run the event loop, SetFigures.
 */
#include "ScreenReader.h"

#include <QAccessible>
#include <QTimer>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "Measure.h"
#include "platform/controls/Form.h"
#include "platform/qt/AccessibilitySwitch.h"
#include "platform/qt/NativeFormWindow.h"

namespace {

// The handler dereferences this without a test, so it must be set whenever the handler is
// installed.
const Watcher* g_watcher = nullptr;
std::int64_t g_announced = 0;  // name changes inside the measuring window

// The status line's name changes; the panel's, which counts the labels, come beside them.
void CountAnnouncement(QAccessibleEvent* event) {
  const std::int64_t now = NowNs();
  // The window is half open: an event at begin_ns counts, one at end_ns does not.
  if (event->type() != QAccessible::NameChanged || now < g_watcher->begin_ns || now >= g_watcher->end_ns) return;
  QAccessibleInterface* source = event->accessibleInterface();
  if (source != nullptr && source->role() == QAccessible::StatusBar) ++g_announced;
}

QPlatformAccessibility* Platform() {
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  Check(platform != nullptr, "the platform has accessibility");
  return platform;
}

}  // namespace

ScreenReader::ScreenReader(QWidget& window, const Watcher& watcher, qt_backend::AccessibilitySwitch& desktop)
    : window_(window), watcher_(watcher), desktop_(desktop) {
  // Set before the handler goes in, because switching accessibility on below can already bring
  // events.
  g_watcher = &watcher;
  QAccessible::installUpdateHandler(CountAnnouncement);
  desktop_.Set(true, true);
  Platform()->setActive(true);
  Check(QAccessible::isActive(), "accessibility is on");
}

ScreenReader::~ScreenReader() {
  Platform()->setActive(false);
  desktop_.Set(false, false);
  // The handler goes before the pointer it reads is cleared.
  QAccessible::installUpdateHandler(nullptr);
  g_watcher = nullptr;
}

void ScreenReader::Start() {
  // With a window from 2 s to 6 s and Start called at 1 s, the middle is 4 s and the timer gets
  // 3000 ms. A middle already past gives 0, so the read runs as soon as the loop does. The
  // watcher's bounds must be set by now.
  const std::int64_t middle = (watcher_.begin_ns + watcher_.end_ns) / 2;
  QTimer::singleShot(static_cast<int>(std::max<std::int64_t>(0, middle - NowNs()) / 1'000'000), &window_,
                     [this] { ReadTree(); });
}

void ScreenReader::ReadTree() {
  // Taken before the first query, so that interfaces created by the reading count as its cost.
  const long rss_before = PrivateResidentBytes();
  const std::int64_t begin = NowNs();
  QAccessibleInterface* form = QAccessible::queryAccessibleInterface(&window_);
  Check(form != nullptr, "the window has an accessible interface");
  int count = 0;
  int labels = 0;
  std::int64_t area = 0;  // used, so that the reads are not optimised away
  const auto read = [&](QAccessibleInterface* object) {
    ++count;
    labels += object->role() == QAccessible::StaticText || object->role() == QAccessible::StatusBar ? 1 : 0;
    const QRect rect = object->rect();
    area += std::int64_t{rect.width()} * rect.height() + object->text(QAccessible::Name).size() +
            object->text(QAccessible::Description).size();
  };
  // A stack of objects whose children are still to be read. The window itself is only a parent
  // here and is not counted.
  std::vector<QAccessibleInterface*> parents{form};
  while (!parents.empty()) {
    QAccessibleInterface* parent = parents.back();
    parents.pop_back();
    for (int i = 0, children = parent->childCount(); i < children; ++i) {
      QAccessibleInterface* child = parent->child(i);
      Check(child != nullptr, "every child in the window's tree can be read");
      read(child);
      if (child->childCount() > 0) parents.push_back(child);
    }
  }
  // A reader pointing at each label, one level at a time as Qt's bridge takes a hit test: over the
  // labels it finds the panel, which lists none, or a control outside it that lies over them, and
  // always one of the window's children at the index it says.
  std::unordered_set<QAccessibleInterface*> found;
  const QPoint origin = window_.mapToGlobal(QPoint(0, 0));
  for (const TControl* control : dynamic_cast<qt_backend::NativeFormWindow&>(window_).Form().Controls()) {
    // Only visible controls without a window of their own are pointed at.
    if (control->Windowed() || !control->Visible()) continue;
    const TRect bounds = control->BoundsRect();
    const QPoint point = origin + QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    QAccessibleInterface* hit = form->childAt(point.x(), point.y());
    while (hit != nullptr && hit->childAt(point.x(), point.y()) != nullptr) hit = hit->childAt(point.x(), point.y());
    Check(hit != nullptr, "a hit test at a label finds an object");
    Check(form->child(form->indexOfChild(hit)) == hit, "a hit test finds a child of the window, at its index");
    // Many labels can hit the same object; the set lets it be read once here, though the walk
    // above may have counted it already.
    if (found.insert(hit).second) read(hit);
  }
  tree_ns_ = NowNs() - begin;
  tree_bytes_ = PrivateResidentBytes() - rss_before;
  tree_children_ = count;
  tree_labels_ = area > 0 ? labels : 0;
}

void ScreenReader::SetFigures(Figures& figures, int labels_at_least) const {
  // Zero children means the timer never fired; the check also keeps the division at the end from
  // dividing by zero.
  Check(tree_children_ > 0, "the tree was read inside the measuring window");
  // The minimum is capped at one: 4000 asks for 1, and 0 asks for none.
  Check(tree_labels_ >= std::min(labels_at_least, 1), "the tree holds the status line");
  const double window = static_cast<double>(watcher_.end_ns - watcher_.begin_ns) / 1e9;
  // Eight announcements in a 4 s window give 2 a second.
  const double per_second = static_cast<double>(g_announced) / window;
  Check(per_second > 0 && per_second <= 5, "the status line is announced a few times a second");
  figures.Set("a11y", 1);
  figures.Set("announced_per_s", per_second);
  figures.Set("tree_children", tree_children_);
  figures.Set("tree_read_ms", static_cast<double>(tree_ns_) / 1e6);
  // The interfaces made on the first read stay until the window goes.
  figures.Set("tree_bytes_per_child", static_cast<double>(tree_bytes_) / tree_children_);
}
