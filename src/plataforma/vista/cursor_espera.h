#pragma once
// The hourglass for as long as it is in scope, taken away on every way out
// (a refusal, an exception) so no window is left with a waiting cursor.
//
//   {
//     const vista::CursorEspera espera;
//     envia();
//   }

#include <QApplication>
#include <QCursor>

namespace vista {

class CursorEspera {
 public:
  CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CursorEspera() { QApplication::restoreOverrideCursor(); }
  CursorEspera(const CursorEspera&) = delete;
  CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace vista
