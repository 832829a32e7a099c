/*
 * Stores a purchase document's invoice XML through four prepared queries, built once per store on
 * the session's database. The save and delete blocks run on the update transaction; the load and
 * the company tax-id lookup run on the view transaction. Each public routine runs its body through
 * enUnidadAjena, so anything it throws leaves as a single comun::Rechazo. The ...Unidad forms run
 * that same routine inside a comun::UnidadTrabajo of their own, given comoError, so the refusal
 * has the same shape either way.
 */
#include "compras/cfdi_store.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

namespace compras {
namespace {

// The flag first: a document gone meanwhile gets no orphan invoice row. The
// row is updated in place and inserted only when missing, so its id stays.
const QString kGuarda = QStringLiteral(
    "EXECUTE BLOCK (DOCTO INTEGER = ?, XML BLOB SUB_TYPE 0 = ?) RETURNS (HAY INTEGER) AS\n"
    "BEGIN\n"
    "  HAY = 0;\n"
    "  UPDATE DOCTOS_CM SET TIENE_CFD = 'S' WHERE DOCTO_CM_ID = :DOCTO;\n"
    "  IF (ROW_COUNT > 0) THEN\n"
    "  BEGIN\n"
    "    HAY = 1;\n"
    "    UPDATE CFD_RECIBIDOS SET FECHA = CURRENT_DATE, XML = :XML\n"
    "    WHERE CLAVE_SISTEMA = 'CM' AND DOCTO_ID = :DOCTO;\n"
    "    IF (ROW_COUNT = 0) THEN\n"
    "      INSERT INTO CFD_RECIBIDOS (CFD_RECIBIDO_ID, CLAVE_SISTEMA, DOCTO_ID, FECHA, XML)\n"
    "      VALUES (-1, 'CM', :DOCTO, CURRENT_DATE, :XML);\n"
    "  END\n"
    "  SUSPEND;\n"
    "END");
// The parameter is named here and bound by name in CargaCfdi. A document without a row gives an
// empty result, which CargaCfdi returns as nullopt.
const QString kCarga = QStringLiteral(
    "SELECT XML FROM CFD_RECIBIDOS WHERE CLAVE_SISTEMA = 'CM' AND DOCTO_ID = :docto");
// The delete and the flag update run together. A document id with no row and no document changes
// nothing and raises no error, because an UPDATE or DELETE that matches no row is not a failure in
// SQL.
const QString kElimina = QStringLiteral(
    "EXECUTE BLOCK (DOCTO INTEGER = ?) AS\n"
    "BEGIN\n"
    "  DELETE FROM CFD_RECIBIDOS WHERE DOCTO_ID = :DOCTO AND CLAVE_SISTEMA = 'CM';\n"
    "  UPDATE DOCTOS_CM SET TIENE_CFD = 'N' WHERE DOCTO_CM_ID = :DOCTO;\n"
    "END");
// Reads Rfc under the root-level DatosEmpresa folder (PADRE_ID = 0). When the registry lacks
// either entry, the query returns no row.
const QString kRfc = QStringLiteral(
    "SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'Rfc' AND PADRE_ID =\n"
    "  (SELECT ELEMENTO_ID FROM REGISTRY WHERE NOMBRE = 'DatosEmpresa' AND PADRE_ID = 0)");

const QString kError = QStringLiteral("Error");

// A Rechazo that was already raised, such as GuardaXml's missing-document refusal, passes through
// unchanged. Any other exception becomes an Error refusal that carries its text and is captioned
// kError.
comun::Rechazo comoError(const std::exception& e) {
  if (const auto* r = dynamic_cast<const comun::Rechazo*>(&e)) return *r;
  return {comun::Rechazo::Tipo::Error, comun::TextoExcepcion(e), kError};
}

// Runs `cuerpo` inside the caller's unit: every failure leaves as the one refusal.
template <class F>
void enUnidadAjena(F&& cuerpo) {
  try {
    cuerpo();
  } catch (const std::exception& e) {
    throw comoError(e);
  }
}

}  // namespace

CfdiStore::CfdiStore() : CfdiStore(comun::Sesion::actual()) {}

// The session is held by reference, so it must outlive the store.
CfdiStore::CfdiStore(comun::Sesion& sesion)
    : s_(sesion),
      qGuarda_(s_.fbDatabase, s_.fbUpdateTrans),
      qCarga_(s_.fbDatabase, s_.fbViewTrans),
      qElimina_(s_.fbDatabase, s_.fbUpdateTrans),
      qRfc_(s_.fbDatabase, s_.fbViewTrans) {
  // The two EXECUTE BLOCK statements are set without parameter checking, and their ? parameters
  // are bound by position (0, 1). The SELECTs keep the default, and qCarga_ binds by name.
  qGuarda_.setParamCheck(false);
  qGuarda_.setSql(kGuarda);
  qCarga_.setSql(kCarga);
  qElimina_.setParamCheck(false);
  qElimina_.setSql(kElimina);
  qRfc_.setSql(kRfc);
}

void CfdiStore::GuardaXml(int doctoId, const QByteArray& xml) {
  enUnidadAjena([&] {
    qGuarda_.bind(0, doctoId);
    qGuarda_.bind(1, xml);
    // The block always suspends exactly one row. HAY is 1 only when the flag update touched a row,
    // so a 0 (or no row at all) means the document is gone and no invoice row was written.
    const auto fila = qGuarda_.unaFila();
    if (!fila || (*fila)[QStringLiteral("HAY")].aInt() == 0)
      throw comun::Rechazo(comun::Rechazo::Tipo::Error,
                           QStringLiteral("El documento de compra ya no existe: no se guardó su comprobante "
                                          "fiscal digital."),
                           kError);
  });
}

void CfdiStore::GuardaXmlUnidad(int doctoId, const QByteArray& xml) {
  // GuardaXml runs inside the unit, so its missing-document refusal fails the unit in the same way
  // as a database error.
  comun::UnidadTrabajo(s_, comoError).corre([&] { GuardaXml(doctoId, xml); });
}

std::optional<QByteArray> CfdiStore::CargaCfdi(int doctoId) {
  std::optional<fb::Fila> fila;
  enUnidadAjena([&] {
    qCarga_.bind(QStringLiteral("docto"), doctoId);
    fila = qCarga_.unaFila();
  });
  // A row whose XML column is null is treated like no row. Callers cannot tell the two cases
  // apart.
  if (!fila || (*fila)[QStringLiteral("XML")].esNulo()) return std::nullopt;
  return (*fila)[QStringLiteral("XML")].aBytes();
}

void CfdiStore::EliminaXml(int doctoId) {
  enUnidadAjena([&] {
    qElimina_.bind(0, doctoId);
    // exec is used instead of unaFila because the block returns no rows.
    qElimina_.exec();
  });
}

void CfdiStore::EliminaXmlUnidad(int doctoId) {
  comun::UnidadTrabajo(s_, comoError).corre([&] { EliminaXml(doctoId); });
}

QString CfdiStore::RfcEmpresa() {
  std::optional<fb::Fila> fila;
  // A missing registry value gives an empty string, not a refusal; only a failing query throws.
  enUnidadAjena([&] { fila = qRfc_.unaFila(); });
  return fila ? (*fila)[QStringLiteral("VALOR")].aString() : QString();
}

}  // namespace compras
