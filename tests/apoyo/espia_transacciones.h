#pragma once
// Who ends the session's shared transactions while a test drives a window.
// The one guard (comun::UnidadTrabajo) and the settings statements'
// automatic commits may; any other commit or rollback of the update, view,
// configuration or metadata transaction is noted, so a window (or a helper
// it calls) that ends one by hand fails the test. Transactions of their own
// (an edit lock's, a test's) are not watched.
//
//   apoyo::EspiaTransacciones espia(sesion);   // after the session
//   ...drive the window...
//   EXPECT_EQ(espia.fuera(), QStringList{});

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <QString>
#include <QStringList>

namespace apoyo {

class EspiaTransacciones {
 public:
  explicit EspiaTransacciones(comun::Sesion& sesion) : s_(sesion) {
    fb::InstalaEspiaTransacciones([this](const fb::Transaction& t, fb::FinTransaccion fin, bool automatico) {
      const QString nombre = nombreDe(t);
      if (nombre.isEmpty() || automatico || comun::UnidadTrabajo::terminando()) return;
      fuera_ << nombre + (fin == fb::FinTransaccion::Commit ? QStringLiteral(" commit") : QStringLiteral(" rollback"));
    });
  }
  ~EspiaTransacciones() { fb::InstalaEspiaTransacciones({}); }
  EspiaTransacciones(const EspiaTransacciones&) = delete;
  EspiaTransacciones& operator=(const EspiaTransacciones&) = delete;

  // The ends made outside a unit of work, in order ("update commit", ...).
  const QStringList& fuera() const { return fuera_; }
  void olvida() { fuera_.clear(); }

 private:
  QString nombreDe(const fb::Transaction& t) const {
    if (&t == &s_.fbUpdateTrans) return QStringLiteral("update");
    if (&t == &s_.fbViewTrans) return QStringLiteral("view");
    if (&t == &s_.fbConfigTrans) return QStringLiteral("config");
    if (&t == &s_.fbMetaTrans) return QStringLiteral("meta");
    return {};
  }

  comun::Sesion& s_;
  QStringList fuera_;
};

}  // namespace apoyo
