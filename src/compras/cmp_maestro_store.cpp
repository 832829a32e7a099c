#include "compras/cmp_maestro_store.h"

#include "comun/folios.h"

#include <QStringList>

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
  while (q.fetch()) {
    datos::Fila& r = filas.emplace_back(n);
    using namespace campo_cm;
    r[docto_cm_id] = q.campo(c[cId]).aInt();
    r[folio] = comun::NormalizaFolio(q.campo(c[cFolio]).aString());
    const fb::Campo modif = q.campo(c[cUltModif]);
    r[fecha] = QDateTime(q.campo(c[cFecha]).aFecha(), modif.esNulo() ? QTime(0, 0) : modif.aFechaHora().time());
    r[proveedor] = texto(q.campo(c[cProveedor]));
    r[almacen] = texto(q.campo(c[cAlmacen]));
    r[Estatus] = texto(q.campo(c[cEstatus]));
    r[Tipo] = texto(q.campo(c[cTipo]));
    r[CFD] = q.campo(c[cCfd]).aString() == QLatin1String("S");
  }
  q.close();
  const int copiadas = static_cast<int>(filas.size());
  m.appendRecords(std::move(filas));
  return copiadas;
}

}  // namespace compras
