/*
 * Reads the ERP's inventory entries and the lines of one entry into memory tables, and works out
 * the date ranges and week list of the entry picker. Each read empties its table, creates the
 * fields on first use, and loads every row in one append through cargaFilas. Lineas then turns the
 * line table back into values, converting COSTO from ten-thousandths.
 */
#include "etiquetas/entradas_inventario.h"

#include "comun/busqueda.h"
#include "comun/fecha_util.h"

namespace etiquetas {

namespace {

using datos::TipoCampo;

// Zero-padded to two digits: 3 gives "03".
QString dosCifras(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A NULL column becomes an invalid QVariant, so the memory row holds a null instead of an empty
// string.
QVariant texto(const fb::Campo& c) { return c.esNulo() ? QVariant() : QVariant(c.aString()); }

// Runs `q` and puts every row into `m` in one load. `lector` looks the
// columns up by name once and returns what makes a memory row of each row.
template <class F>
int cargaFilas(fb::Query& q, datos::MemTable& m, F&& lector) {
  q.exec();
  // Called once after exec, so the column lookup is done once for the whole result.
  const auto fila = lector(q);
  std::vector<datos::Fila> filas;
  while (q.fetch()) filas.push_back(fila(q));
  q.close();
  const int n = static_cast<int>(filas.size());
  m.appendRecords(std::move(filas));
  return n;
}

}  // namespace

SemanasAnio Semanas(int anio, const QDate& hoy) {
  SemanasAnio s;
  const QDate primero(anio, 1, 1);
  // Qt numbers Sunday 7: days up to the next Sunday, none when it is one.
  s.base = primero.addDays((7 - primero.dayOfWeek()) % 7);
  // The loop stops at the first Sunday of the next year, so the last week may end in it: in 2024
  // it runs from 29 December to 4 January.
  for (QDate domingo = s.base; domingo.year() == anio; domingo = domingo.addDays(7)) {
    const int n = static_cast<int>(s.textos.size());
    // elegida stays 0 when `hoy` falls in no week of the list.
    if (hoy >= domingo && hoy <= domingo.addDays(6)) s.elegida = n;
    s.textos << dosCifras(n + 1) + QStringLiteral(": ") + comun::DiaMesTexto(domingo) + QStringLiteral(" - ") +
                    comun::DiaMesTexto(domingo.addDays(6));
  }
  return s;
}

comun::RangoFechas PeriodoEntradas(const EleccionFecha& e) {
  switch (e.opcion) {
    case OpcionFecha::Fecha:
      return {e.fecha, e.fecha};
    case OpcionFecha::Semana: {
      // semana 0 gives the base Sunday; each step adds 7 days.
      const QDate desde = e.base.addDays(7LL * e.semana);
      return {desde, desde.addDays(6)};
    }
    case OpcionFecha::Mes:
      // DiasDelMes gives the month's last day, so the range covers the whole month.
      return {QDate(e.anioMes, e.mes, 1), QDate(e.anioMes, e.mes, comun::DiasDelMes(e.anioMes, e.mes))};
    case OpcionFecha::Anio:
      return {QDate(e.anio, 1, 1), QDate(e.anio, 12, 31)};
    case OpcionFecha::Ninguna:
      break;
  }
  return {comun::FechaDeDia(0), comun::FechaDeDia(0)};
}

bool FolioCoincide(const QString& folioGuardado, const QStringList& palabras) {
  // Only the stored folio is upper-cased here; the words are matched as they are given.
  return comun::ContienePalabras(folioGuardado.toUpper(), palabras);
}

void EntradasInventarioStore::CreaCamposEntradas(datos::MemTable& m) {
  m.clearFields();
  m.addField(QStringLiteral("CONSECUTIVO"), TipoCampo::Integer);
  m.addField(QStringLiteral("FOLIO"), TipoCampo::String, 9);
  m.addField(QStringLiteral("FECHA"), TipoCampo::DateTime);
  m.addField(QStringLiteral("CONCEPTO"), TipoCampo::String, 50);
  m.addField(QStringLiteral("ALMACEN"), TipoCampo::String, 100);
}

void EntradasInventarioStore::CreaCamposLineas(datos::MemTable& m) {
  m.clearFields();
  m.addField(QStringLiteral("CONSECUTIVO"), TipoCampo::Integer);
  m.addField(QStringLiteral("CLAVE"), TipoCampo::String, 50);
  m.addField(QStringLiteral("IDARTICULO"), TipoCampo::Integer);
  m.addField(QStringLiteral("NOMBREART"), TipoCampo::String, 50);
  m.addField(QStringLiteral("UNIDADES"), TipoCampo::Float);
  m.addField(QStringLiteral("COSTO"), TipoCampo::Currency);
}

int EntradasInventarioStore::CargaEntradas(datos::MemTable& m, const comun::RangoFechas& periodo) {
  m.clearIndexes();
  m.emptyTable();
  // The fields are created only while the table has none; an existing field layout is kept.
  if (m.fieldCount() == 0) CreaCamposEntradas(m);
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral(
      "SELECT c.docto_in_id, c.folio, c.fecha, ci.nombre AS concepto, a.nombre AS almacen"
      " FROM doctos_in c"
      " JOIN conceptos_in ci ON ci.concepto_in_id = c.concepto_in_id"
      " JOIN almacenes a ON a.almacen_id = c.almacen_id"
      " WHERE c.fecha BETWEEN :fecha1 AND :fecha2 AND c.naturaleza_concepto = 'E'"));
  q.bind(QStringLiteral("fecha1"), periodo.desde);
  q.bind(QStringLiteral("fecha2"), periodo.hasta);
  // The values follow the order of CreaCamposEntradas, with DOCTO_IN_ID going into CONSECUTIVO.
  return cargaFilas(q, m, [](const fb::Query& q) {
    const int id = q.indiceCampo(QStringLiteral("DOCTO_IN_ID")), folio = q.indiceCampo(QStringLiteral("FOLIO")),
              fecha = q.indiceCampo(QStringLiteral("FECHA")), concepto = q.indiceCampo(QStringLiteral("CONCEPTO")),
              almacen = q.indiceCampo(QStringLiteral("ALMACEN"));
    return [=](const fb::Query& r) -> datos::Fila {
      // The date is stored as a DateTime at midnight, to match the FECHA field.
      return {r.campo(id).aInt(), texto(r.campo(folio)), QDateTime(r.campo(fecha).aFecha(), QTime(0, 0)),
              texto(r.campo(concepto)), texto(r.campo(almacen))};
    };
  });
}

int EntradasInventarioStore::CargaLineas(datos::MemTable& m, int docto) {
  m.emptyTable();
  if (m.fieldCount() == 0) CreaCamposLineas(m);
  fb::Query q(db_, tr_);
  // The inner join leaves out any line whose article has no row in articulos.
  q.setSql(QStringLiteral(
      "SELECT DIN.docto_in_det_id, DIN.clave_articulo, DIN.articulo_id, ART.nombre, DIN.unidades,"
      " DIN.costo_unitario"
      " FROM doctos_in_det DIN JOIN articulos ART ON ART.articulo_id = DIN.articulo_id"
      " WHERE DIN.docto_in_id = :docto"));
  q.bind(QStringLiteral("docto"), docto);
  const int n = cargaFilas(q, m, [](const fb::Query& q) {
    const int id = q.indiceCampo(QStringLiteral("DOCTO_IN_DET_ID")),
              clave = q.indiceCampo(QStringLiteral("CLAVE_ARTICULO")),
              articulo = q.indiceCampo(QStringLiteral("ARTICULO_ID")), nombre = q.indiceCampo(QStringLiteral("NOMBRE")),
              unidades = q.indiceCampo(QStringLiteral("UNIDADES")),
              costo = q.indiceCampo(QStringLiteral("COSTO_UNITARIO"));
    return [=](const fb::Query& r) -> datos::Fila {
      return {r.campo(id).aInt(), texto(r.campo(clave)), r.campo(articulo).aInt(), texto(r.campo(nombre)),
              r.campo(unidades).aDouble(), r.campo(costo).aDouble()};
    };
  });
  // Unlike CargaEntradas, this leaves the first line current.
  m.first();
  return n;
}

std::vector<LineaEntrada> EntradasInventarioStore::Lineas(const datos::MemTable& m) {
  std::vector<LineaEntrada> r;
  const int cId = m.requireField(QStringLiteral("CONSECUTIVO"));
  const int cClave = m.requireField(QStringLiteral("CLAVE"));
  const int cArt = m.requireField(QStringLiteral("IDARTICULO"));
  const int cNombre = m.requireField(QStringLiteral("NOMBREART"));
  const int cUnidades = m.requireField(QStringLiteral("UNIDADES"));
  const int cCosto = m.requireField(QStringLiteral("COSTO"));
  for (int i = 0; i < m.recordCount(); ++i) {
    r.push_back({m.valueAt(i, cId).toInt(), m.valueAt(i, cClave).toString(), m.valueAt(i, cArt).toInt(),
                 m.valueAt(i, cNombre).toString(), m.valueAt(i, cUnidades).toDouble(),
                 valores::Dinero::deDiezmilesimos(m.valueAt(i, cCosto).toLongLong())});
  }
  return r;
}

}  // namespace etiquetas
