#include "ui/lock_key_state.h"

#include <QKeyEvent>
#include <QString>

namespace {

// The X core protocol's modifier bits: Lock, and Mod2, where every common
// keymap puts Num_Lock.
constexpr uint32_t kXLockMask = 1u << 1;
constexpr uint32_t kXMod2Mask = 1u << 4;

}  // namespace

DPX_LockKeyState::Masks DPX_LockKeyState::ForPlatform(const QString& platformName) {
  if (platformName == "xcb") return {kXLockMask, kXMod2Mask, 0};
  return {};
}

void DPX_LockKeyState::setMasks(Masks masks) {
  masks_ = masks;
  caps_.reset();
  num_.reset();
  scroll_.reset();
}

bool DPX_LockKeyState::take(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return false;
  const uint32_t state = event.nativeModifiers();
  bool changed = false;
  const auto read = [&](std::optional<bool>& lock, uint32_t mask, Qt::Key key) {
    if (mask == 0) return;
    // The state an event carries is the one before it: the lock key's own
    // press turns the lock over, and its release says nothing sure (the lock
    // goes off only after it).
    std::optional<bool> now;
    if (event.key() != key) now = (state & mask) != 0;
    else if (event.type() == QEvent::KeyPress && !event.isAutoRepeat()) now = (state & mask) == 0;
    if (!now || now == lock) return;
    lock = now;
    changed = true;
  };
  read(caps_, masks_.caps, Qt::Key_CapsLock);
  read(num_, masks_.num, Qt::Key_NumLock);
  read(scroll_, masks_.scroll, Qt::Key_ScrollLock);
  return changed;
}

std::optional<bool> DPX_LockKeyState::isOn(Qt::Key key) const {
  switch (key) {
    case Qt::Key_CapsLock: return caps_;
    case Qt::Key_NumLock: return num_;
    case Qt::Key_ScrollLock: return scroll_;
    default: return std::nullopt;
  }
}
