#pragma once
#include <QKeySequence>
#include <QObject>

namespace shell {

// A window that takes the main window's key events while it is the current
// one. Setting the key to 0 consumes it, as the control that had the focus
// then never sees it.
class ReceptorTeclas {
 public:
  virtual ~ReceptorTeclas() = default;
  virtual void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers mods) { (void)sender; (void)key; (void)mods; }
  virtual void FormKeyPress(QObject* sender, QChar& key) { (void)sender; (void)key; }
  virtual void FormKeyUp(QObject* sender, int& key, Qt::KeyboardModifiers mods) { (void)sender; (void)key; (void)mods; }
};

}  // namespace shell
