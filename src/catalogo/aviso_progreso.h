#pragma once
// When a long load shows how far it got. A fast load pays no repaint: the
// clock is looked at only every 35 rows, and the first notice waits until
// the load has lasted more than 3 seconds; later ones come at most every
// 600 ms.

#include <QtGlobal>

#include <functional>

namespace catalogo {

class AvisoProgreso {
 public:
  using Reloj = std::function<qint64()>;  // milliseconds, monotonic

  static constexpr int kCadaFilas = 35;
  static constexpr qint64 kPrimerAviso = 3000;
  static constexpr qint64 kSiguientes = 600;

  // The interval starts now.
  explicit AvisoProgreso(Reloj reloj = {});

  // Called after each row copied, with the rows copied so far: true when the
  // count is to be shown now (the interval then starts again).
  bool fila(int copiadas);

 private:
  Reloj reloj_;
  qint64 inicio_;
  qint64 limite_ = kPrimerAviso;
};

}  // namespace catalogo
