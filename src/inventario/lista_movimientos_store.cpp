/*
 * Builds and runs the query of the movement list and copies its rows into the memory table.
 * Sentencia turns a FiltroMovimientos into SQL with one named parameter per active filter, and
 * Carga binds exactly those parameters, so the two must change together. Each fetched row is
 * turned into display values: a normalized folio beside the stored one, a status word, a nature
 * word and a midnight timestamp.
 */
#include "inventario/lista_movimientos_store.h"

#include "comun/folios.h"
#include "comun/generales.h"

#include <vector>

namespace inventario {
namespace {

using datos::TipoCampo;

// Columns of the statement, read by these names (kColumnas, in this order).
enum Columna {
  // These are positions into kColumnas, which indicesCampos resolves by name, so c[cFolio] is the
  // result column of "FOLIO"; the enum and the list must keep the same order.
  cId, cAlmacen, cNombreAlmacen, cNaturaleza, cFecha, cFolio, cCancelado, cAplicado, cDescripcion, cUsuario,
  cConcepto, cNombreConcepto, cDestino, cSucursal
};
const QStringList kColumnas = {
    QStringLiteral("DOCTO_IN_ID"), QStringLiteral("ALMACEN_ID"), QStringLiteral("NOMBRE_ALMACEN"),
    QStringLiteral("NATURALEZA_CONCEPTO"), QStringLiteral("FECHA"), QStringLiteral("FOLIO"),
    QStringLiteral("CANCELADO"), QStringLiteral("APLICADO"), QStringLiteral("DESCRIPCION"),
    QStringLiteral("USUARIO_CREADOR"), QStringLiteral("CONCEPTO_IN_ID"), QStringLiteral("NOMBRE_CONCEPTO"),
    QStringLiteral("ALMACEN_DESTINO_ID"), QStringLiteral("SUCURSAL_ID")};

// SQL null becomes an empty QVariant, so the memory table keeps the field null instead of a zero
// or an empty text.
QVariant valor(const fb::Campo& c) { return c.esNulo() ? QVariant() : c.aVariant(); }

}  // namespace

// Cancellation is checked first: a row with both flags "S" reads "Cancelado".
QString TextoEstatusMovimiento(const QString& cancelado, const QString& aplicado) {
  if (cancelado == QLatin1String("S")) return QStringLiteral("Cancelado");
  if (aplicado == QLatin1String("S")) return QStringLiteral("Aplicado");
  // Neither cancelled nor applied: said in words, as the other statuses are,
  // rather than the raw cancellation flag.
  return QStringLiteral("No aplicado");
}

QString TextoFechaMovimiento(const QDate& d) {
  // An invalid date gives empty text instead of a malformed one.
  if (!d.isValid()) return {};
  // The day is padded to two digits, the month is taken from comun::MesesCortos by its number, and
  // the year is padded to four digits, with a trailing space.
  return QStringLiteral("%1-%2-%3 ")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(comun::MesesCortos[static_cast<std::size_t>(d.month())])
      .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString ListaMovimientosStore::Sentencia(const FiltroMovimientos& f) {
  // Both joins are inner joins: a movement without its warehouse or concept is not listed.
  QString sql = QStringLiteral(
      "Select di.Docto_In_ID,di.Almacen_ID,a.Nombre AS Nombre_Almacen,di.Naturaleza_Concepto,"
      "di.Fecha,di.Folio,di.Cancelado,di.Aplicado,di.Descripcion,di.Usuario_Creador,di.Concepto_in_ID,"
      "ci.Nombre AS Nombre_Concepto,"
      "di.Almacen_Destino_ID,di.Sucursal_id"
      " FROM Doctos_in di"
      " Join Almacenes a on a.almacen_id=di.almacen_id"
      " Join Conceptos_in ci on ci.Concepto_in_id=di.Concepto_in_id");
  // Conditions are collected and joined with AND, so any mix of filters gives valid SQL, and with
  // none no WHERE is added; for example, cancelado 'S' and almacen 3 give " WHERE cancelado =
  // :cancelado AND di.ALMACEN_ID = :almacen ORDER by fecha".
  QStringList condiciones;
  if (f.periodo) condiciones << QStringLiteral("fecha between :fecha1 and :fecha2");
  // 'O' adds no cancellation condition; any other code is compared with CANCELADO as a one-letter
  // string.
  if (f.cancelado != u'O') condiciones << QStringLiteral("cancelado = :cancelado");
  if (f.almacen) condiciones << QStringLiteral("di.ALMACEN_ID = :almacen");
  if (!f.naturaleza.isEmpty()) condiciones << QStringLiteral("di.Naturaleza_Concepto = :naturaleza");
  if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
  return sql + QStringLiteral(" ORDER by fecha");
}

void ListaMovimientosStore::CreaCampos(datos::MemTable& m) {
  m.clearFields();
  m.addField(QStringLiteral("ID"), TipoCampo::Integer);
  m.addField(QStringLiteral("Folio"), TipoCampo::String, 31);
  m.addField(QStringLiteral("Estatus"), TipoCampo::String, 31);
  m.addField(QStringLiteral("Almacen_ID"), TipoCampo::Integer);
  m.addField(QStringLiteral("Almacén"), TipoCampo::String, 50);
  m.addField(QStringLiteral("Fecha"), TipoCampo::DateTime);
  m.addField(QStringLiteral("Usuario"), TipoCampo::String, 31);
  m.addField(QStringLiteral("Folio_Completo"), TipoCampo::String, 20);
  m.addField(QStringLiteral("Descripcion"), TipoCampo::String, 200);
  m.addField(QStringLiteral("Concepto"), TipoCampo::String, 20);
  m.addField(QStringLiteral("Concepto_ID"), TipoCampo::Integer);
  m.addField(QStringLiteral("Concepto_Nombre"), TipoCampo::String, 50);
  m.addField(QStringLiteral("Almacen_Destino"), TipoCampo::Integer);
  m.addField(QStringLiteral("Sucursal_Id"), TipoCampo::Integer);
}

int ListaMovimientosStore::Carga(datos::MemTable& m, const FiltroMovimientos& f) {
  m.clearIndexes();
  m.emptyTable();
  // The table is emptied on every load, and its fields are created only when it has none, so later
  // loads reuse the first layout.
  if (m.fieldCount() == 0) CreaCampos(m);
  fb::Query q(db_, tr_);
  q.setAutoStart(true);
  q.setSql(Sentencia(f));
  if (f.periodo) {
    q.bind(QStringLiteral("fecha1"), f.periodo->desde);
    q.bind(QStringLiteral("fecha2"), f.periodo->hasta);
  }
  // Each parameter is bound under the same condition that made Sentencia add it, so the bindings
  // and the placeholders always match.
  if (f.cancelado != u'O') q.bind(QStringLiteral("cancelado"), QString(f.cancelado));
  if (f.almacen) q.bind(QStringLiteral("almacen"), *f.almacen);
  if (!f.naturaleza.isEmpty()) q.bind(QStringLiteral("naturaleza"), f.naturaleza);
  q.exec();
  const std::vector<int> c = q.indicesCampos(kColumnas);
  std::vector<datos::Fila> filas;
  // Each row gets one slot per table field, addressed by the campo_mov positions.
  const std::size_t n = static_cast<std::size_t>(m.fieldCount());
  while (q.fetch()) {
    datos::Fila& r = filas.emplace_back(n);
    using namespace campo_mov;
    const QString folio = q.campo(c[cFolio]).aString();
    const QString naturaleza = q.campo(c[cNaturaleza]).aString();
    r[ID] = valor(q.campo(c[cId]));
    // The grid shows the folio as comun::NormalizaFolio returns it, and Folio_Completo keeps the
    // text as stored.
    r[Folio] = comun::NormalizaFolio(folio);
    r[Estatus] = TextoEstatusMovimiento(q.campo(c[cCancelado]).aString(), q.campo(c[cAplicado]).aString());
    r[Almacen_ID] = valor(q.campo(c[cAlmacen]));
    r[Almacen] = valor(q.campo(c[cNombreAlmacen]));
    // Only the date part of FECHA is kept, at midnight.
    r[Fecha] = QDateTime(q.campo(c[cFecha]).aFecha(), QTime(0, 0));
    r[Usuario] = valor(q.campo(c[cUsuario]));
    r[Folio_Completo] = folio;
    r[Descripcion] = valor(q.campo(c[cDescripcion]));
    // Any nature other than "E" or "S" leaves the concept word empty.
    r[Concepto] = naturaleza == QLatin1String("E")   ? QStringLiteral("Entrada")
                  : naturaleza == QLatin1String("S") ? QStringLiteral("Salida")
                                                     : QString();
    r[Concepto_ID] = valor(q.campo(c[cConcepto]));
    r[Concepto_Nombre] = valor(q.campo(c[cNombreConcepto]));
    r[Almacen_Destino] = valor(q.campo(c[cDestino]));
    r[Sucursal_Id] = valor(q.campo(c[cSucursal]));
  }
  q.close();
  // The rows are collected first and appended in one call, and the count is taken before the
  // vector is moved from.
  const int copiadas = static_cast<int>(filas.size());
  m.appendRecords(std::move(filas));
  return copiadas;
}

}  // namespace inventario
