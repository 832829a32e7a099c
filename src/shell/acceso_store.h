#pragma once
// The logon's statements: the companies a user may open and the last one
// chosen (ERP configuration database), the user's rights words and the
// company's display name (company database).

#include "plataforma/fb/fb.h"

#include <QString>
#include <QStringList>

namespace comun {
class Sesion;
}

namespace shell {

class AccesoStore {
 public:
  explicit AccesoStore(comun::Sesion& sesion);
  ~AccesoStore();

  // Configuration database, on fbConfigTrans (started when needed). `usuario`
  // is the user in capitals.
  // The short names of the companies the user may open: those assigned to
  // the user when the user's access is "L", else every company.
  QStringList EmpresasDe(const QString& usuario);
  // The short name of the user's last company; empty when none is recorded
  // or it is no longer there.
  QString UltimaEmpresa(const QString& usuario);
  // EMPRESA_ID of a short name, 0 when there is none.
  int EmpresaId(const QString& nombreCorto);
  // Records `empresaId` as the user's last company (folder <usuario>/Microsip,
  // value "Empresa") in one unit of work; a failure is rolled back without a
  // message, since the logon goes on without it. False when it failed.
  bool GuardaUltimaEmpresa(const QString& usuario, int empresaId);
  // The id of the registry node `nombre` under `padre`, created when missing;
  // with `escribir` the node is written ("UPDATE OR INSERT") with `tipo` and `valor`.
  int NodoConfig(const QString& nombre, int padre, const QString& tipo, const QString& valor = {},
                 bool escribir = false);

  // Company database, on the main window's Query (update transaction).
  // Sets the session's rights word of each module with a row of the user in
  // KVR_PERMISOS; rows of modules outside 0..133 are ignored.
  void CargaAccesos(const QString& usuario);
  // DatosEmpresa/Nombre of the company's ERP registry; empty when missing.
  QString NombreEmpresa();

 private:
  comun::Sesion& s_;
  fb::Query Query;  // on fbConfig / fbConfigTrans
};

}  // namespace shell
