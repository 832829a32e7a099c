/*
 * Runs the SQL behind the purchase editor's actions on the session's database. Reads go straight
 * through the view transaction; each write runs inside a comun::UnidadTrabajo on the update
 * transaction, where conPrefijo turns any exception into an error Rechazo whose text begins with
 * the action's prefix. CantidadLetra reads the totals and writes their words in the same unit, so
 * the stored text matches the total it was read from.
 */
#include "compras/acciones_compra_store.h"

#include "comun/generales.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

namespace compras {

namespace {

// A failure worded as "<prefijo>" + the error's own text, captioned "Error".
comun::UnidadTrabajo::Mapeo conPrefijo(const QString& prefijo) {
  // The prefix is captured by value because the returned mapping outlives the argument it was
  // built from.
  return [prefijo](const std::exception& e) {
    return comun::Rechazo(comun::Rechazo::Tipo::Error, prefijo + comun::TextoExcepcion(e));
  };
}

}  // namespace

AccionesCompraStore::AccionesCompraStore(comun::Sesion& sesion) : s_(sesion) {}

QString AccionesCompraStore::RegistroVista(const QString& nombre) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = :N"));
  q.bind(QStringLiteral("N"), nombre);
  const auto f = q.unaFila();
  // No row gives an empty string; a found value is trimmed, so trailing blanks never reach a
  // comparison with "S" or "N".
  return f ? (*f)[QStringLiteral("VALOR")].aString().trimmed() : QString();
}

int AccionesCompraStore::DocumentosIntegrados(int documento, const QString& destino) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  // Counts the links from this purchase ('CM') to the given module; COUNT(*) yields one row even
  // when there are none.
  q.setSql(QStringLiteral("SELECT COUNT(*) AS CUANTOS FROM DOCTOS_ENTRE_SIS WHERE CLAVE_SIS_FTE = 'CM' "
                          "AND DOCTO_FTE_ID = :D AND CLAVE_SIS_DEST = :S"));
  q.bind(QStringLiteral("D"), documento);
  q.bind(QStringLiteral("S"), destino);
  return (*q.unaFila())[QStringLiteral("CUANTOS")].aInt();
}

bool AccionesCompraStore::RevisarCreditos(int documento) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  // Counts the 'R' amounts, cancelled or not, applied to any payables document made from this
  // purchase; a count above zero answers true.
  q.setSql(QStringLiteral(
      "SELECT COUNT(*) AS CUANTOS FROM IMPORTES_DOCTOS_CP I WHERE I.TIPO_IMPTE = 'R' AND I.CANCELADO IN ('N', 'S') "
      "AND I.DOCTO_CP_ACR_ID IN (SELECT E.DOCTO_DEST_ID FROM DOCTOS_ENTRE_SIS E WHERE E.CLAVE_SIS_FTE = 'CM' "
      "AND E.CLAVE_SIS_DEST = 'CP' AND E.DOCTO_FTE_ID = :D)"));
  q.bind(QStringLiteral("D"), documento);
  return (*q.unaFila())[QStringLiteral("CUANTOS")].aInt() > 0;
}

void AccionesCompraStore::Cancela(int documento) {
  comun::UnidadTrabajo(s_, conPrefijo(QStringLiteral("Error: \r"))).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    // The status and the links change in one unit, so a failing delete leaves the status unchanged
    // as well.
    q.setSql(QStringLiteral("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE DOCTO_CM_ID = :ID"));
    q.bind(QStringLiteral("ID"), documento);
    q.exec();
    // The query is reused: after setSql the same :ID is bound again, removing links where the
    // document is either the source or the destination.
    q.setSql(QStringLiteral("DELETE FROM DOCTOS_CM_LIGAS WHERE DOCTO_CM_DEST_ID = :ID OR DOCTO_CM_FTE_ID = :ID"));
    q.bind(QStringLiteral("ID"), documento);
    q.exec();
  });
}

QString AccionesCompraStore::CantidadLetra(int documento) {
  return comun::UnidadTrabajo(s_, conPrefijo(QStringLiteral("Hubo un error al insertar la cantidad con letra al "
                                                            "reporte. ")))
      .corre([&] {
        fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
        q.setSql(QStringLiteral("SELECT * FROM CALC_TOTALES_DOCTO_CM(:docto_id, 'S')"));
        q.bind(QStringLiteral("docto_id"), documento);
        const auto f = q.unaFila();
        // Read in the unit, right before the row written from it. The total
        // is the procedure's 14th output: the ERP fixes its place, not its name.
        const valores::Dinero total = f ? (*f)[13].aDinero() : valores::Dinero();
        // With no row the total stays a default Dinero and its words are still written.
        const QString letra = QLatin1Char('(') + comun::NumeroALetras(QLatin1Char('M'), total) + QLatin1Char(')');
        // UPDATE OR INSERT matched on ID_DOCTO keeps one row per document, so printing again
        // overwrites the text instead of adding a row.
        q.setSql(QStringLiteral("UPDATE OR INSERT INTO KVR_CANT_LETRA (ID_DOCTO, CANTIDAD_LETRA) "
                                "VALUES (:docto_id, :cant_letra) MATCHING (ID_DOCTO)"));
        q.bind(QStringLiteral("docto_id"), documento);
        q.bind(QStringLiteral("cant_letra"), letra);
        q.exec();
        return letra;
      });
}

void AccionesCompraStore::MarcaEmitida(int documento) {
  // Unlike the other writes this unit is given no prefix mapping.
  comun::UnidadTrabajo(s_).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("UPDATE DOCTOS_CM SET FORMA_EMITIDA = 'S' WHERE DOCTO_CM_ID = :ID"));
    q.bind(QStringLiteral("ID"), documento);
    q.exec();
  });
}

}  // namespace compras
