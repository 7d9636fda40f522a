/*
 * Follows the accessibility state that the session bus publishes and turns it into one on/off
 * answer for the observers. The state arrives by three routes: a query at the start, a change
 * signal, and the service appearing or vanishing. All of them end in Set, which speaks to the
 * observers only when the combined answer flips. Queries are asynchronous, so the switch stays off
 * until the first reply arrives, and it needs a running event loop to get it.
 */
#include "AccessibilitySwitch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <algorithm>

namespace qt_backend {
namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatusInterface = QStringLiteral("org.a11y.Status");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A property value may come wrapped in a D-Bus variant, which is opened first. A property missing
// from the map gives an invalid QVariant, which reads as false.
bool BoolOf(const QVariant& value) {
  return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant().toBool() : value.toBool();
}

}  // namespace

bool AccessibilitySwitch::KeepQtBridgeOn() {
  // Only the presence of the variable counts, not its value. Since this function sets it, a second
  // call in the same process returns true.
  if (qEnvironmentVariableIsSet(kAlwaysOnVariable)) return true;
  // Qt reads the desktop's switch only once, when its bridge starts: on, it answers a reader that
  // comes later, and it sends nothing over the bus while nobody listens.
  qputenv(kAlwaysOnVariable, "1");
  return false;
}

AccessibilitySwitch::AccessibilitySwitch(bool forced_on) : forced_on_(forced_on) {
  if (forced_on_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // The bus's service comes and goes with the desktop's accessibility bus.
  auto* watcher = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                   [this](const QString& /*service*/, const QString& /*old_owner*/, const QString& new_owner) {
                     // An empty new owner means that the service has left the bus, so its last
                     // reported state no longer holds.
                     if (new_owner.isEmpty()) {
                       Set(false, false);
                     } else {
                       AskBus();
                     }
                   });
  bus.connect(kService, kPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
              SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
  // The signal is connected before the first query, so a change made between the two is not
  // missed.
  AskBus();
}

AccessibilitySwitch::~AccessibilitySwitch() = default;

void AccessibilitySwitch::AskBus() {
  QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kPropertiesInterface, QStringLiteral("GetAll"));
  ask << kStatusInterface;
  // Asking must not start the accessibility bus where the desktop has not.
  ask.setAutoStartService(false);
  auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QVariantMap> reply = *call;
    // A failed query, for instance when the service is not running, leaves the state as it was.
    if (reply.isError()) return;
    const QVariantMap properties = reply.value();
    Set(BoolOf(properties.value(QStringLiteral("IsEnabled"))), BoolOf(properties.value(QStringLiteral("ScreenReaderEnabled"))));
  });
}

void AccessibilitySwitch::OnPropertiesChanged(const QString& interface_name, const QVariantMap& changed,
                                              const QStringList& invalidated) {
  if (interface_name != kStatusInterface) return;
  // Invalidated properties are named without their new values, so the whole set has to be fetched
  // again.
  if (!invalidated.isEmpty()) {
    AskBus();
    return;
  }
  // The signal carries only what changed; a property it leaves out keeps its present value.
  Set(changed.contains(QStringLiteral("IsEnabled")) ? BoolOf(changed.value(QStringLiteral("IsEnabled"))) : enabled_,
      changed.contains(QStringLiteral("ScreenReaderEnabled")) ? BoolOf(changed.value(QStringLiteral("ScreenReaderEnabled")))
                                                               : screen_reader_enabled_);
}

void AccessibilitySwitch::Set(bool enabled, bool screen_reader_enabled) {
  const bool was_on = On();
  enabled_ = enabled;
  screen_reader_enabled_ = screen_reader_enabled;
  // If a reader stops while the bus still says enabled, the fields change but On() stays true, and
  // nobody is told.
  if (On() == was_on) return;
  // An observer may remove itself or another: tell those that are still there.
  const std::vector<Observer*> observers = observers_;
  // The loop runs over a copy, so observers may change the real list meanwhile. One removed during
  // the round is skipped, and one added during it waits for the next change.
  for (Observer* observer : observers) {
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) observer->AccessibilitySwitched(On());
  }
}

}  // namespace qt_backend
