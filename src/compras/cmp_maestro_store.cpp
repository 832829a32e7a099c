#include "compras/cmp_maestro_store.h"

#include "comun/folios.h"

#include <QStringList>

#include <array>
#include <vector>

namespace compras {
namespace {

using datos::TipoCampo;

// The statement's columns, read by name (Sentencia aliases the two names).
enum Columna { cId, cFolio, cFecha, cProveedor, cAlmacen, cEstatus, cTipo, cCfd, cUltModif };
const QStringList kColumnas{QStringLiteral("DOCTO_CM_ID"), QStringLiteral("FOLIO"),
                            QStringLiteral("FECHA"),       QStringLiteral("PROVEEDOR"),
                            QStringLiteral("ALMACEN"),     QStringLiteral("ESTATUS"),
                            QStringLiteral("TIPO_DOCTO"),  QStringLiteral("TIENE_CFD"),
                            QStringLiteral("FECHA_HORA_ULT_MODIF")};

QVariant texto(const fb::Campo& c) { return c.esNulo() ? QVariant() : QVariant(c.aString()); }

// The document's date at the time of day of its last change. The fetched
// timestamp is taken as it is when it falls on that date (a document is
// mostly changed on its own date): making a local date and time anew asks
// the system for the zone's offset, one call per row of a long list.
QVariant momento(const QDate& fecha, const fb::Campo& modif) {
  if (modif.esNulo()) return QDateTime(fecha, QTime(0, 0));
  const QDateTime m = modif.aFechaHora();
  return m.date() == fecha ? m : QDateTime(fecha, m.time());
}

// The status and type letters of the rows: one text of each letter for
// the whole load, shared by the rows that have it.
class Letras {
 public:
  QVariant de(const fb::Campo& c) {
    if (c.esNulo()) return {};
    const QString t = c.aString();
    if (t.size() != 1 || t[0].unicode() >= tabla_.size()) return t;
    QVariant& v = tabla_[t[0].unicode()];
    if (!v.isValid()) v = t;
    return v;
  }

 private:
  std::array<QVariant, 128> tabla_;
};

}  // namespace

void CmpMaestroStore::CreaCampos(datos::MemTable& m) {
  m.clearFields();
  m.addField(QStringLiteral("docto_cm_id"), TipoCampo::Integer);
  m.addField(QStringLiteral("folio"), TipoCampo::String, 9);
  m.addField(QStringLiteral("fecha"), TipoCampo::DateTime);
  m.addField(QStringLiteral("proveedor"), TipoCampo::String, 100);
  m.addField(QStringLiteral("almacen"), TipoCampo::String, 50);
  m.addField(QStringLiteral("Estatus"), TipoCampo::String, 30);
  m.addField(QStringLiteral("Tipo"), TipoCampo::String, 20);
  m.addField(QStringLiteral("CFD"), TipoCampo::Boolean);
}

int CmpMaestroStore::Carga(datos::MemTable& m, const FiltroCompras& f) {
  m.clearIndexes();
  m.emptyTable();
  if (m.fieldCount() == 0) CreaCampos(m);
  const SentenciaCompras s = Sentencia(f);
  fb::Query q(db_, tr_);
  q.setAutoStart(true);
  q.setSql(s.sql);
  for (const auto& [nombre, valor] : s.parametros) q.bind(nombre, valor);
  q.exec();
  // Each name looked up once: the list may have tens of thousands of rows.
  const std::vector<int> c = q.indicesCampos(kColumnas);
  std::vector<datos::Fila> filas;
  const std::size_t n = static_cast<std::size_t>(m.fieldCount());
  Letras letras;
  while (q.fetch()) {
    datos::Fila& r = filas.emplace_back(n);
    using namespace campo_cm;
    r[docto_cm_id] = q.campo(c[cId]).aInt();
    r[folio] = comun::NormalizaFolio(q.campo(c[cFolio]).aString());
    r[fecha] = momento(q.campo(c[cFecha]).aFecha(), q.campo(c[cUltModif]));
    r[proveedor] = texto(q.campo(c[cProveedor]));
    r[almacen] = texto(q.campo(c[cAlmacen]));
    r[Estatus] = letras.de(q.campo(c[cEstatus]));
    r[Tipo] = letras.de(q.campo(c[cTipo]));
    r[CFD] = q.campo(c[cCfd]).aString() == QLatin1String("S");
  }
  q.close();
  const int copiadas = static_cast<int>(filas.size());
  m.appendRecords(std::move(filas));
  return copiadas;
}

}  // namespace compras
