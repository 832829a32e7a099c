#include "inventario/archivo_colectora.h"

#include "inventario/ajustes_colectora.h"
#include "plataforma/fb/fb.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace inventario {
namespace {

QString noSeEscribio(const QString& ruta, const QString& causa) {
  return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(ruta), causa);
}

}  // namespace

bool ArchivoColectora::agrega(const QString& clave, const QString& nombre, valores::Dinero precio) {
  if (clave.isEmpty()) {
    ++omitidos_;
    return false;
  }
  ++leidos_;
  const qsizetype antes = claves_.size();
  claves_.insert(clave.toCaseFolded());
  if (claves_.size() > antes) {
    contenido_ += Linea(clave, nombre, precio);
    ++articulos_;
  }
  return leidos_ % kAvance == 0;
}

QByteArray ArchivoColectora::Linea(const QString& clave, const QString& nombre, valores::Dinero precio) {
  const valores::Dinero p = precio.esNegativo() ? valores::Dinero() : precio;
  QString linea = clave;
  linea += u',';
  linea += QString(nombre).remove(u',');
  linea += u',';
  linea += p.texto();
  linea += QLatin1String("\r\n");
  // The texts came from the ERP's Windows-1252 columns, so every character has its byte.
  return fb::aWin1252(linea);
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
  while (q.fetch()) {
    if (archivo.agrega(q.campo(0).aString(), q.campo(1).aString(), q.campo(2).aDinero()))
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
