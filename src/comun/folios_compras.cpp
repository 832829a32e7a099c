#include "comun/folios_compras.h"

#include "comun/folios.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

namespace comun {
namespace {

// The lock is the first update of the row; the folio of each number is made
// as FolioCompra makes it, so the skip and the folio returned agree. No row
// of the series: no row returned.
const QString kToma = QStringLiteral(
    "EXECUTE BLOCK (TIPO CHAR(1) = ?, SERIE VARCHAR(3) = ?)\n"
    "RETURNS (NUMERO INTEGER)\n"
    "AS\n"
    "DECLARE PREFIJO VARCHAR(3);\n"
    "DECLARE TXT VARCHAR(18);\n"
    "BEGIN\n"
    "  NUMERO = NULL;\n"
    "  UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = CONSECUTIVO\n"
    "  WHERE TIPO_DOCTO = :TIPO AND SERIE = :SERIE\n"
    "  RETURNING CONSECUTIVO INTO :NUMERO;\n"
    "  IF (NUMERO IS NULL) THEN EXIT;\n"
    "  PREFIJO = IIF(SERIE = '@', '', SERIE);\n"
    "  WHILE (1 = 1) DO\n"
    "  BEGIN\n"
    "    TXT = NUMERO;\n"
    "    IF (CHAR_LENGTH(TXT) + CHAR_LENGTH(PREFIJO) < 9) THEN\n"
    "      TXT = LPAD(TXT, 9 - CHAR_LENGTH(PREFIJO), '0');\n"
    "    IF (NOT EXISTS (SELECT 1 FROM DOCTOS_CM WHERE TIPO_DOCTO = :TIPO AND FOLIO = :PREFIJO || :TXT)) THEN\n"
    "      LEAVE;\n"
    "    NUMERO = NUMERO + 1;\n"
    "  END\n"
    "  UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = :NUMERO + 1\n"
    "  WHERE TIPO_DOCTO = :TIPO AND SERIE = :SERIE;\n"
    "  SUSPEND;\n"
    "END");

}  // namespace

FolioTomado TomaFolioCompra(Sesion& sesion, const QString& tipo, const QString& serie) {
  fb::Query q(sesion.fbDatabase, sesion.fbUpdateTrans);
  q.setConservada(true);  // every save of a new document with an automatic folio runs it
  q.setParamCheck(false);
  q.setSql(kToma);
  q.bind(0, tipo);
  q.bind(1, serie);
  const auto fila = q.unaFila();
  if (!fila || (*fila)[QStringLiteral("NUMERO")].esNulo())
    throw Rechazo(Rechazo::Tipo::Error,
                  QStringLiteral("Favor de especificar las series de compras en la configuración."),
                  QStringLiteral("Error"));
  const int numero = (*fila)[QStringLiteral("NUMERO")].aInt();
  return {FolioCompra(serie, numero), numero};
}

}  // namespace comun
