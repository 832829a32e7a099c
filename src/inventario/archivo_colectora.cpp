#include "inventario/archivo_colectora.h"

#include "inventario/ajustes_colectora.h"
#include "plataforma/fb/fb.h"

#include <QDir>
#include <QSaveFile>

#include <array>
#include <stdexcept>

namespace inventario {
namespace {

// Case folding of Windows-1252 bytes, byte for byte: each letter's folded
// form where Windows-1252 has it (the keys are short, but there are many).
const std::array<char, 256>& plegado() {
  static const std::array<char, 256> tabla = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) {
      t[b] = static_cast<char>(b);
      const QString plegada = fb::deWin1252(QByteArray(1, static_cast<char>(b))).toCaseFolded();
      if (plegada.size() == 1 && fb::primerNoWin1252(plegada) < 0) t[b] = fb::aWin1252(plegada).at(0);
    }
    return t;
  }();
  return tabla;
}

QByteArray plegada(const QByteArray& clave) {
  const std::array<char, 256>& t = plegado();
  QByteArray r(clave.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < clave.size(); ++i) r[i] = t[static_cast<unsigned char>(clave[i])];
  return r;
}

// The price as a general number with "." and no thousands separator:
// the shortest exact text of the four decimals (12.5, 100, 0, 0.0001).
QByteArray textoPrecio(valores::Dinero precio) {
  const std::int64_t v = precio.diezmilesimos();  // never negative here
  QByteArray texto = QByteArray::number(static_cast<qlonglong>(v / valores::Dinero::kPorPeso));
  std::int64_t fraccion = v % valores::Dinero::kPorPeso;
  if (fraccion == 0) return texto;
  int digitos = valores::Dinero::kEscala;
  while (fraccion % 10 == 0) {
    fraccion /= 10;
    --digitos;
  }
  texto += '.';
  texto += QByteArray::number(static_cast<qlonglong>(fraccion)).rightJustified(digitos, '0');
  return texto;
}

QString noSeEscribio(const QString& ruta, const QString& causa) {
  return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(ruta), causa);
}

}  // namespace

bool ArchivoColectora::agrega(const QByteArray& clave, const QByteArray& nombre, valores::Dinero precio) {
  if (clave.isEmpty()) {
    ++omitidos_;
    return false;
  }
  ++leidos_;
  const qsizetype antes = claves_.size();
  claves_.insert(plegada(clave));
  if (claves_.size() > antes) {
    Linea(contenido_, clave, nombre, precio);
    ++articulos_;
  }
  return leidos_ % kAvance == 0;
}

void ArchivoColectora::Linea(QByteArray& destino, const QByteArray& clave, const QByteArray& nombre,
                             valores::Dinero precio) {
  destino += clave;
  destino += ',';
  // The name without its commas, appended a stretch at a time.
  qsizetype desde = 0;
  for (qsizetype coma; (coma = nombre.indexOf(',', desde)) >= 0; desde = coma + 1)
    destino.append(nombre.constData() + desde, coma - desde);
  destino.append(nombre.constData() + desde, nombre.size() - desde);
  destino += ',';
  destino += textoPrecio(precio.esNegativo() ? valores::Dinero() : precio);
  destino += "\r\n";
}

void ArchivoColectora::escribe(const QString& ruta) const {
  // QSaveFile writes beside the target and renames over it on commit; a
  // failure (or an exception before commit) discards the temporary file.
  QSaveFile archivo(ruta);
  if (!archivo.open(QIODevice::WriteOnly)) throw std::runtime_error(noSeEscribio(ruta, archivo.errorString()).toStdString());
  if (archivo.write(contenido_) != contenido_.size() || !archivo.commit())
    throw std::runtime_error(noSeEscribio(ruta, archivo.errorString()).toStdString());
}

QString SentenciaArticulosColectora() {
  return QStringLiteral(
      "select c.clave_articulo,a.nombre,\n"
      "    (select precio1\n"
      "     from precios_art(a.articulo_id, 'S', 12345, :precio, 0, 0, 0)) as precio\n"
      "from articulos a\n"
      "  join claves_articulos c on c.articulo_id=a.articulo_id\n"
      "order by 1");
}

void GeneraArchivoColectora(fb::Database& db, fb::Transaction& tr, int idPrecio, const QString& ruta,
                            const BitacoraColectora& bitacora) {
  bitacora(QStringLiteral("Inicia"));
  fb::Query q(db, tr);
  q.setSql(SentenciaArticulosColectora());
  q.bind(QStringLiteral("precio"), idPrecio);
  q.exec();
  bitacora(QString());
  bitacora(QStringLiteral("Creando el archivo"));
  ArchivoColectora archivo;
  // Every key of every article: the columns are looked up once.
  const int clave = q.indiceCampo(QStringLiteral("CLAVE_ARTICULO"));
  const int nombre = q.indiceCampo(QStringLiteral("NOMBRE"));
  const int precio = q.indiceCampo(QStringLiteral("PRECIO"));
  while (q.fetch()) {
    if (archivo.agrega(q.campo(clave).aBytes(), q.campo(nombre).aBytes(), q.campo(precio).aDinero()))
      bitacora(QStringLiteral("  ") + QString::number(archivo.leidos()));
  }
  bitacora(QStringLiteral("  Total %1 artículos").arg(archivo.articulos()));
  if (archivo.omitidos() > 0) {
    bitacora(QString());
    bitacora(QStringLiteral("Se omitieron %1 porque no tienen clave").arg(archivo.omitidos()));
  }
  archivo.escribe(ruta);
}

QString RutaArchivoColectora() { return CarpetaColectoraExigida() + QStringLiteral("/ART.TXT"); }

}  // namespace inventario
