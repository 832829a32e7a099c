/*
 * Takes and advances the ERP folio of a physical-inventory document inside the caller's
 * transaction, using four queries prepared once in the constructor. toma reads the company
 * registry when the branch is below 1 and the branch's series otherwise. The FolioErp it returns
 * carries what avanza needs, so avanza takes that same value, in the same transaction.
 */
#include "inventario/folio_invfis.h"

#include "comun/folios.h"

#include <stdexcept>

namespace inventario {
namespace {

const QString kRegistro = QStringLiteral(
    "SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS' WITH LOCK");
const QString kAvanzaRegistro = QStringLiteral(
    "UPDATE REGISTRY SET VALOR = :valor WHERE NOMBRE = 'SIG_FOLIO_INVFIS'");
const QString kSerie = QStringLiteral(
    "SELECT SERIE FROM FOLIOS_VENTAS\n"
    "WHERE SISTEMA = 'IN' AND TIPO_DOCTO = 'I' AND SUCURSAL_ID = :sucursal WITH LOCK");
const QString kSigFol = QStringLiteral(
    "EXECUTE PROCEDURE GET_SIGFOL_VE('IN', 'I', :serie, :folio)");
const QString kSinSerie = QStringLiteral("@");

}  // namespace

FolioInvFis::FolioInvFis(fb::Database& db, fb::Transaction& tr)
    : qRegistro_(db, tr), qAvanzaRegistro_(db, tr), qSerie_(db, tr), qSigFol_(db, tr) {
  qRegistro_.setSql(kRegistro);
  qAvanzaRegistro_.setSql(kAvanzaRegistro);
  qSerie_.setSql(kSerie);
  qSigFol_.setSql(kSigFol);
}

// Example: sucursal 0 reads SIG_FOLIO_INVFIS, while sucursal 3 reads branch 3's series.
FolioErp FolioInvFis::toma(int sucursal) { return sucursal < 1 ? tomaRegistro() : tomaSerie(sucursal); }

FolioErp FolioInvFis::tomaRegistro() {
  const auto fila = qRegistro_.unaFila();
  // A company without the value would send documents without a folio.
  if (!fila) throw std::runtime_error("No se encontró el folio de inventarios físicos (SIG_FOLIO_INVFIS)");
  FolioErp f;
  f.folio = (*fila)[QStringLiteral("VALOR")].aString();
  return f;
}

FolioErp FolioInvFis::tomaSerie(int sucursal) {
  FolioErp f;
  f.conSucursal = true;
  qSerie_.bind(QStringLiteral("sucursal"), sucursal);
  // With no series row, serie stays empty and GET_SIGFOL_VE is still called with it.
  if (const auto serie = qSerie_.unaFila()) f.serie = (*serie)[QStringLiteral("SERIE")].aString();
  qSigFol_.bind(QStringLiteral("serie"), f.serie);
  qSigFol_.bind(QStringLiteral("folio"), 0);
  const auto siguiente = qSigFol_.unaFila();
  f.numero = siguiente ? (*siguiente)[QStringLiteral("FOLIO")].aInt() : 0;
  const QString numero = QString::number(f.numero);
  // Example: number 57 under series "@" is formatted from "57", and under series "A" from "A57".
  // Both go through comun::FormateaFolio with 9.
  f.folio = comun::FormateaFolio(f.serie == kSinSerie ? numero : f.serie + numero, 9);
  return f;
}

// The registry case stores comun::SiguienteFolio of the folio taken. The series case runs the
// procedure again with numero + 1.
void FolioInvFis::avanza(const FolioErp& f) {
  if (!f.conSucursal) {
    qAvanzaRegistro_.bind(QStringLiteral("valor"), comun::SiguienteFolio(f.folio, 9));
    qAvanzaRegistro_.exec();
    return;
  }
  qSigFol_.bind(QStringLiteral("serie"), f.serie);
  qSigFol_.bind(QStringLiteral("folio"), f.numero + 1);
  qSigFol_.exec();
  qSigFol_.close();
}

}  // namespace inventario
