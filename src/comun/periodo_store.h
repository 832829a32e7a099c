#pragma once
// Where the view periods live: one value "Período" per user in the ERP
// configuration database's REGISTRY (the user's folder in capitals under the
// root, a folder, the list's folder), and the ERP's capture period in the
// company database's REGISTRY (PreferenciasEmpresa / Inventarios /
// PeriodoCaptura del Registry, values FechaInicial and FechaFinal as
// day/month/year). The count and movement lists share one value.

#include "comun/periodo.h"

#include <QChar>
#include <QDate>
#include <QString>

namespace comun {

class Sesion;

enum class VistaPeriodo {
  Entradas,  // "Inventarios" / "VisorENTRADAS": count documents and inventory movements
  Reportes,  // "Inventarios" / "VisorREPORTES": differences report
  Compras,   // "Compras" / "VisorCOMPRAS": purchase documents
};

struct UbicacionPeriodo {
  QString carpeta;
  QString lista;
};
UbicacionPeriodo UbicacionDe(VistaPeriodo vista);

class PeriodoStore {
 public:
  explicit PeriodoStore(Sesion& sesion);
  PeriodoStore();  // on the session in force

  // The elemento_id of the node `nombre` under `padre` in the configuration
  // REGISTRY ("L" folder, "V" value), inserted when missing (the database
  // gives the id). Starts the configuration transaction when needed.
  int NodoRegistryConfig(int padre, const QString& nombre, QChar tipo);

  // The stored text of the current user for `vista`, empty when there is
  // none. Creates no node and commits nothing.
  QString LeeValor(VistaPeriodo vista);
  // LeeValor applied to `periodo` (Periodo::aplicaValorGuardado): false when
  // fewer than three fields are stored, and then `periodo` is unchanged.
  bool LeePeriodo(Periodo& periodo, VistaPeriodo vista, const QDate& hoy);

  // Stores periodo.valorGuardado() for the current user, creating the nodes
  // that are missing, in one unit of work on the configuration database.
  // Any failure (an update that touches no row included) is rolled back and
  // thrown as a comun::Rechazo with its text.
  void GuardaPeriodo(const Periodo& periodo, VistaPeriodo vista);

  // The ERP's capture period into pfecha1 and pfecha2 (FechaCaptura of each
  // text; left invalid when the value is missing), read through the view
  // transaction.
  void LeePeriodoCaptura(Periodo& periodo, const QDate& hoy);

 private:
  static QString usuario();

  Sesion& s_;
};

}  // namespace comun
