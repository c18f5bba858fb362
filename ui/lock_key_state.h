// The state of the caps, num and scroll locks as the window system reports it
// with each key event. Under X every key event carries the keyboard's
// modifier state, in which caps lock is the Lock modifier and num lock the
// Mod2 modifier; that report is the state of the keyboard the user types on,
// also on a remote display or in a container where the machine's own
// keyboard lights say nothing. A lock whose state no event has reported yet,
// or that the window system does not report (scroll lock under X, every lock
// on other platforms), is unknown.
#pragma once

#include <cstdint>
#include <optional>

#include <Qt>

class QKeyEvent;
class QString;

class DPX_LockKeyState {
 public:
  // The bits of a key event's native modifier state that mean a lock is on;
  // 0 for a lock the platform does not report.
  struct Masks {
    uint32_t caps = 0;
    uint32_t num = 0;
    uint32_t scroll = 0;
  };
  // The masks of a platform (QGuiApplication::platformName()): "xcb" reports
  // caps and num lock; every other platform none.
  static Masks ForPlatform(const QString& platformName);

  DPX_LockKeyState() = default;
  explicit DPX_LockKeyState(Masks masks) : masks_(masks) {}
  void setMasks(Masks masks);

  // Takes the report of a key press or release; true when a lock's known
  // state changed.
  bool take(const QKeyEvent& event);
  // The last reported state of a lock key; unknown when none was reported.
  std::optional<bool> isOn(Qt::Key key) const;

 private:
  Masks masks_;
  std::optional<bool> caps_;
  std::optional<bool> num_;
  std::optional<bool> scroll_;
};
