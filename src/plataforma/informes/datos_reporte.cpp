#include "plataforma/informes/datos_reporte.h"

#include "plataforma/informes/errores.h"
#include "plataforma/informes/numero.h"

#include <QDate>
#include <QDateTime>

namespace informes {
namespace {

// Scaled numbers stay exact; a column read as double is a NUMERIC (or a
// FLOAT the layer can show in decimals) and keeps its decimal digits.
QVariant valorDe(const fb::Campo& c) {
  if (c.esNulo()) return {};
  QVariant v = c.aVariant();
  if (v.typeId() == QMetaType::Double) {
    try {
      return QVariant::fromValue(c.aNumerico());
    } catch (const fb::Error&) {
      return v;
    }
  }
  return v;
}

QString claveDe(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("\x01nulo");
  // Whole numbers as they are: a large id must not become a double.
  if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return QStringLiteral("n:") + QString::number(v.toLongLong());
  if (auto n = Numero::de(v)) return QStringLiteral("n:") + n->texto();
  if (v.typeId() == QMetaType::QDate) return QStringLiteral("d:") + v.toDate().toString(Qt::ISODate);
  if (v.typeId() == QMetaType::QDateTime) return QStringLiteral("t:") + v.toDateTime().toString(Qt::ISODateWithMs);
  QString s = v.toString();
  while (s.endsWith(u' ')) s.chop(1);
  return QStringLiteral("s:") + s;
}

QString claveDeFila(const std::vector<QVariant>& fila, const std::vector<int>& campos) {
  QString clave;
  for (int c : campos) clave += claveDe(fila.at(static_cast<std::size_t>(c))) + QChar(0x1f);
  return clave;
}

int exigeCampo(const Tabla& t, const QString& tuberia, const QString& campo) {
  const int i = t.campo(campo);
  if (i < 0) throw ErrorReporte(QStringLiteral("La tubería %1 no tiene el campo %2").arg(tuberia, campo));
  return i;
}

}  // namespace

void DatosReporte::abre(const Plantilla& p, fb::Database& db, fb::Transaction& tr) {
  datos_.clear();
  // Any user can store a template, so its statements are outside input:
  // they run on a read-only transaction of their own (with the caller's
  // isolation), where no statement, procedure or autonomous block can change
  // the company's data, and only what the engine takes for a select runs.
  {
    fb::TransaccionLectura lectura(db, tr.parametros());
    for (const VistaDatos& v : p.vistas)
      for (const Tuberia& t : v.tuberias) lee(t, db, lectura.transaccion());
  }
  for (const VistaDatos& v : p.vistas)
    for (const Tuberia& t : v.tuberias)
      if (!t.maestro.isEmpty()) indexa(t);
}

void DatosReporte::cierra() { datos_.clear(); }

void DatosReporte::lee(const Tuberia& t, fb::Database& db, fb::Transaction& tr) {
  try {
    leeFilas(t, db, tr);
  } catch (const fb::Error& e) {
    // Still the database's error, its codes kept for whoever reacts to
    // them. The user reads first, in Spanish, which pipeline failed; the
    // engine's own words follow for whoever fixes the template (they name
    // the table or column it lacks).
    throw fb::Error(e.codigos(),
                    QStringLiteral("La sentencia de la tubería %1 no se puede ejecutar en la base de datos (código %2):\r")
                            .arg(t.nombre)
                            .arg(e.codigo()) +
                        e.texto(),
                    e.sqlState());
  }
}

void DatosReporte::leeFilas(const Tuberia& t, fb::Database& db, fb::Transaction& tr) {
  fb::Query q(db, tr);
  q.setSql(t.sentencia());
  q.prepare();
  if (!q.esConsulta())
    throw ErrorReporte(QStringLiteral("La sentencia de la tubería %1 no es una consulta (select): una plantilla "
                                      "solo puede leer datos.")
                           .arg(t.nombre));
  for (const QString& nombre : q.parametros()) {
    const auto v = t.valores.find(nombre);
    if (v != t.valores.end()) q.bind(nombre, v->second);
  }
  q.exec();
  Datos& d = datos_[t.nombre.toUpper()];
  for (int i = 0; i < q.numCampos(); ++i) d.tabla.campos.append(q.nombreCampo(i).toUpper());
  while (q.fetch()) {
    std::vector<QVariant> fila;
    fila.reserve(static_cast<std::size_t>(q.numCampos()));
    for (int i = 0; i < q.numCampos(); ++i) fila.push_back(valorDe(q.campo(i)));
    d.tabla.filas.push_back(std::move(fila));
  }
  q.close();
}

void DatosReporte::indexa(const Tuberia& t) {
  Datos& d = datos_.at(t.nombre.toUpper());
  const Tabla& maestra = tabla(t.maestro);
  std::vector<int> camposDetalle;
  d.camposMaestro.clear();
  for (const Enlace& e : t.enlaces) {
    d.camposMaestro.push_back(exigeCampo(maestra, t.maestro, e.maestro));
    camposDetalle.push_back(exigeCampo(d.tabla, t.nombre, e.detalle));
  }
  for (int i = 0; i < static_cast<int>(d.tabla.filas.size()); ++i)
    d.porClave[claveDeFila(d.tabla.filas[static_cast<std::size_t>(i)], camposDetalle)].push_back(i);
}

const Tabla& DatosReporte::tabla(const QString& tuberia) const {
  const auto it = datos_.find(tuberia.toUpper());
  if (it == datos_.end()) throw ErrorReporte(QStringLiteral("La tubería %1 no tiene datos").arg(tuberia));
  return it->second.tabla;
}

std::vector<int> DatosReporte::todas(const QString& tuberia) const {
  std::vector<int> r(tabla(tuberia).filas.size());
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<int>(i);
  return r;
}

std::vector<int> DatosReporte::enlazadas(const Tuberia& detalle, int filaMaestro) const {
  const Datos& d = datos_.at(detalle.nombre.toUpper());
  if (d.camposMaestro.empty()) return todas(detalle.nombre);
  const Tabla& maestra = tabla(detalle.maestro);
  const auto& fila = maestra.filas.at(static_cast<std::size_t>(filaMaestro));
  const auto it = d.porClave.find(claveDeFila(fila, d.camposMaestro));
  return it == d.porClave.end() ? std::vector<int>{} : it.value();
}

bool DatosReporte::iguales(const QVariant& a, const QVariant& b) { return claveDe(a) == claveDe(b); }

QVariant DatosReporte::valor(const QString& tuberia, int fila, int campo) const {
  if (campo < 0 || fila < 0) return {};
  return tabla(tuberia).filas.at(static_cast<std::size_t>(fila)).at(static_cast<std::size_t>(campo));
}

}  // namespace informes
