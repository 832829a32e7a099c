// quolmera-plantillas <carpeta de datos> exporta|importa <carpetas> <nombre> <archivo>
// Writes a report template of a folder chain (e.g. Dornalux/Inventarios/Formas)
// to a file, or stores a file as that template, on the configuration database
// of an ERP data folder. The embedded engine needs a lock folder of its own in FIREBIRD_LOCK.

#include "config/plantillas_admin.h"
#include "plataforma/fb/fb.h"
#include "plataforma/informes/errores.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <exception>

namespace {

QByteArray lee(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(QStringLiteral("No se pudo leer %1").arg(archivo).toStdString());
  return f.readAll();
}

void escribe(const QString& archivo, const QByteArray& xml) {
  QFile f(archivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml) != xml.size() || !f.flush())
    throw std::runtime_error(QStringLiteral("No se pudo escribir %1").arg(archivo).toStdString());
}

// The configuration database of a data folder, opened by the embedded
// engine as its administrator, under the ERP's role and with the text bytes
// as stored (character set NONE), as the program itself reads it.
fb::ParametrosConexion configuracion(const QString& carpetaDatos) {
  fb::ParametrosConexion p;
  p.base = QDir(carpetaDatos).filePath(QStringLiteral("System/Config.fdb"));
  p.usuario = QStringLiteral("SYSDBA");
  p.rol = QStringLiteral("USUARIO_MICROSIP");
  p.lcCtype = QStringLiteral("NONE");
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream salida(stdout);
  QTextStream errores(stderr);
  const QStringList args = app.arguments();
  const QString orden = args.size() == 6 ? args.at(2) : QString();
  if (orden != u"exporta" && orden != u"importa") {
    errores << "Uso: quolmera-plantillas <carpeta de datos> exporta|importa <carpetas> <nombre> <archivo>\n"
               "  p. ej. quolmera-plantillas ~/datos exporta Dornalux/Inventarios/Formas Inventario inventario.xml\n";
    return 2;
  }
  const QStringList carpetas = args.at(3).split(u'/', Qt::SkipEmptyParts);
  const QString& nombre = args.at(4);
  const QString& archivo = args.at(5);
  try {
    fb::Database db;
    db.conectar(configuracion(args.at(1)));
    fb::Transaction tr(db);
    if (orden == u"exporta") {
      fb::EnTransaccion(tr, [&] { escribe(archivo, config::ExportaPlantilla(db, tr, carpetas, nombre)); });
      salida << "Se escribió la plantilla " << nombre << " en " << archivo << '\n';
    } else {
      fb::EnTransaccion(tr, [&] { config::ImportaPlantilla(db, tr, carpetas, nombre, lee(archivo)); });
      salida << "Se guardó la plantilla " << nombre << " en " << carpetas.join(u'/') << '\n';
    }
  } catch (const informes::ErrorReporte& e) {
    errores << "Error: " << e.texto() << '\n';
    return 1;
  } catch (const std::exception& e) {
    errores << "Error: " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
  return 0;
}
