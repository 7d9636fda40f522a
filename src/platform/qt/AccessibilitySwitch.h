#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace qt_backend {

// The desktop's switch for assistive technology: on while the accessibility bus says that it is
// enabled or that a screen reader is (org.a11y.Status IsEnabled, ScreenReaderEnabled; a screen
// reader sets the first when it starts), or when whoever started the program asked for
// accessibility always on. It follows the bus while the program runs, so a screen reader started
// later switches it on. Qt's own bridge is kept on from the start (see KeepQtBridgeOn), so that a
// reader started later finds the window; the form's own work for readers follows this switch.
class AccessibilitySwitch final : public QObject {
  Q_OBJECT

 public:
  // The environment variable with which Qt's bridge stays on.
  static constexpr const char* kAlwaysOnVariable = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";

  // Keeps Qt's bridge to the accessibility bus on from the start, whatever the desktop's switch
  // says then; call before the QApplication is made. Returns whether the caller's environment had
  // asked for that itself, which keeps this switch on too.
  static bool KeepQtBridgeOn();

  // Watches the session bus, if there is one, unless forced on.
  explicit AccessibilitySwitch(bool forced_on = false);
  ~AccessibilitySwitch() override;
  AccessibilitySwitch(const AccessibilitySwitch&) = delete;
  AccessibilitySwitch& operator=(const AccessibilitySwitch&) = delete;

  bool On() const { return forced_on_ || enabled_ || screen_reader_enabled_; }
  // Sets the desktop's state as the bus reports it; tells the observers when On() changes.
  void Set(bool enabled, bool screen_reader_enabled);
  class Observer {
   public:
    virtual void AccessibilitySwitched(bool on) = 0;

   protected:
    ~Observer() = default;
  };
  // Observers are told whenever On() changes, until they are removed.
  void AddObserver(Observer* observer) { observers_.push_back(observer); }
  void RemoveObserver(Observer* observer) { std::erase(observers_, observer); }

 private Q_SLOTS:
  void OnPropertiesChanged(const QString& interface_name, const QVariantMap& changed, const QStringList& invalidated);

 private:
  void AskBus();

  bool forced_on_;
  bool enabled_ = false;
  bool screen_reader_enabled_ = false;
  std::vector<Observer*> observers_;
};

}  // namespace qt_backend
