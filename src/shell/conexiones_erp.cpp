/*
 * Reads the ERP's connection list and its last user and connection, and writes the last user back
 * to the same source. When the connection file exists both come from XML files parsed with
 * pugixml; otherwise they come from the registry. Carga must run before GuardaUltimo, because it
 * sets bProgData, fLocalData and the BarraM node that the save uses. One pugixml document is
 * shared: it first holds the connection file, then is reloaded with the last-user file, whose node
 * stays in it for the save.
 */
#include "shell/conexiones_erp.h"

#include "comun/entorno.h"
#include "comun/generales.h"
#include "plataforma/sistema/registro.h"
#include "plataforma/sistema/usuario.h"
#include "shell/rutas_erp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <pugixml.hpp>

#include <sstream>

namespace shell {
namespace {

const QString kClaveConexiones = QStringLiteral("SOFTWARE\\Microsip\\Conexiones");
const QString kClaveBarra = QStringLiteral("Software\\Microsip\\Barra Microsip");
constexpr const char* kRutaConexiones = "ProgramData/LocalMachine/Software/Microsip/Conexiones";

// An empty data folder gives an empty path, and for the connection file Carga then reads the
// registry instead.
QString archivoErp(bool local) {
  const QString carpeta = comun::CarpetaDatos(local);
  return carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("/Microsip/ProgramData.xml");
}

QString texto(const pugi::xml_node& n) { return QString::fromUtf8(n.text().get()); }

QString falloDeSintaxis(pugi::xml_parse_status estado) {
  switch (estado) {
    case pugi::status_end_element_mismatch:
      return QStringLiteral("las etiquetas de inicio y de cierre no coinciden");
    case pugi::status_bad_start_element:
      return QStringLiteral("etiqueta de inicio mal formada");
    case pugi::status_bad_end_element:
      return QStringLiteral("etiqueta de cierre mal formada");
    case pugi::status_bad_attribute:
      return QStringLiteral("atributo mal formado");
    case pugi::status_no_document_element:
      return QStringLiteral("el documento no tiene elemento raíz");
    default:
      return QStringLiteral("el archivo no es un XML válido");
  }
}

QString textoDeFallo(const QString& archivo, const pugi::xml_parse_result& r) {
  switch (r.status) {
    case pugi::status_file_not_found:
      return QStringLiteral("No se encontró el archivo ") + QDir::toNativeSeparators(archivo);
    case pugi::status_io_error:
    case pugi::status_out_of_memory:
      return QStringLiteral("No se pudo leer el archivo ") + QDir::toNativeSeparators(archivo);
    default:
      return QStringLiteral("%1: %2 (posición %3)")
          .arg(QDir::toNativeSeparators(archivo), falloDeSintaxis(r.status))
          .arg(static_cast<qlonglong>(r.offset));
  }
}

// The protocol element is turned into an integer with comun::ValEntero before PrefijoConexion
// combines it with the server name and the data folder.
QString prefijoDe(const pugi::xml_node& conexion) {
  return PrefijoConexion(texto(conexion.child("Nombre_del_servidor")), texto(conexion.child("Directorio_de_datos")),
                         comun::ValEntero(texto(conexion.child("Protocolo"))));
}

// Sets the text of the child element `nombre`, adding it when missing.
void fijaHijo(pugi::xml_node padre, const char* nombre, const QString& valor) {
  pugi::xml_node hijo = padre.child(nombre);
  if (!hijo) hijo = padre.append_child(nombre);
  hijo.text().set(valor.toUtf8().constData());
}

}  // namespace

// The document holds the connection file while the connections are read and
// the last-user file afterwards: that file is written back whole, so the
// element is kept only when the whole file was read.
struct ConexionesErp::Xml {
  pugi::xml_document documento;
  pugi::xml_node BarraM;
};

ConexionesErp::ConexionesErp() : xml_(std::make_unique<Xml>()) {}
ConexionesErp::~ConexionesErp() = default;

QString ConexionesErp::ArchivoConexiones() { return archivoErp(false); }
QString ConexionesErp::ArchivoUltimoUsuario() { return archivoErp(true); }

QString ConexionesErp::UsuarioWindows() { return sistema::UsuarioSistema(); }

QString ConexionesErp::NodoUsuario(const QString& usuarioWindows) {
  QString nodo = usuarioWindows;
  // Only lower-case accented vowels are replaced: "José" gives "Jos_", while "Ángel" keeps its
  // capital Á.
  for (QChar vocal : {u'á', u'é', u'í', u'ó', u'ú'}) nodo.replace(vocal, u'_');
  return nodo;
}

bool ConexionesErp::hayBarraM() const { return bool(xml_->BarraM); }

void ConexionesErp::Carga() {
  // Every output is cleared first, so a second Carga does not add to the first, and BarraM is
  // dropped so a save cannot write into an earlier read.
  conexiones.clear();
  errores.clear();
  usuario.clear();
  ultimaConexion.clear();
  xml_->BarraM = pugi::xml_node();
  fLocalData = ArchivoUltimoUsuario();
  fProgData = ArchivoConexiones();
  // The XML source is used only when the connection file is a regular file at a non-empty path.
  bProgData = !fProgData.isEmpty() && QFileInfo(fProgData).isFile();
  if (bProgData) cargaXml();
  else cargaRegistro();
}

void ConexionesErp::cargaXml() {
  pugi::xml_document& doc = xml_->documento;
  const pugi::xml_parse_result conex = doc.load_file(QFile::encodeName(fProgData).constData());
  if (!conex) errores << textoDeFallo(fProgData, conex);
  // A document that failed part-way still holds the elements before the fault.
  for (pugi::xml_node c : doc.first_element_by_path(kRutaConexiones).children()) {
    // Only element children that have a Directorio_de_datos child are connections, and the
    // element's own name becomes the connection's name.
    if (c.type() != pugi::node_element || !c.child("Directorio_de_datos")) continue;
    conexiones << ConexionErp{QString::fromUtf8(c.name()), TConn{prefijoDe(c)}};
  }

  // This load replaces the connection file in the same document; the connections were already
  // copied into QStrings, so nothing points into the old contents.
  const pugi::xml_parse_result local = doc.load_file(QFile::encodeName(fLocalData).constData());
  if (!local) errores << textoDeFallo(fLocalData, local);
  const QByteArray ruta = (QStringLiteral("ProgramData/CurrentUser/") + NodoUsuario(UsuarioWindows()) +
                           QStringLiteral("/Software/Microsip/Barra_Microsip"))
                              .toUtf8();
  const pugi::xml_node barra = doc.first_element_by_path(ruta.constData());
  // A missing element path yields a null node whose texts are empty, which leaves usuario and
  // ultimaConexion blank.
  usuario = texto(barra.child("Usuario"));
  ultimaConexion = texto(barra.child("Conexi_n"));
  if (local) xml_->BarraM = barra;
}

void ConexionesErp::cargaRegistro() {
  sistema::Registro usuarioActual(sistema::RaizRegistro::UsuarioActual);
  // The user key is optional: without it the last user stays blank, but the connections are still
  // read.
  if (usuarioActual.abreClave(kClaveBarra, false)) {
    usuario = usuarioActual.leeTexto(QStringLiteral("Usuario"));
    ultimaConexion = usuarioActual.leeTexto(QStringLiteral("Conexión"));
  }
  sistema::Registro maquina(sistema::RaizRegistro::Maquina);
  if (!maquina.abreClave(kClaveConexiones, false)) return;
  for (const QString& nombre : maquina.subclaves()) {
    sistema::Registro clave(sistema::RaizRegistro::Maquina);
    // A sub-key that will not open is skipped, and a missing Protocolo value counts as 0.
    if (!clave.abreClave(kClaveConexiones + u'\\' + nombre, false)) continue;
    const QString prefijo = PrefijoConexion(clave.leeTexto(QStringLiteral("Nombre del servidor")),
                                            clave.leeTexto(QStringLiteral("Directorio de datos")),
                                            clave.leeEntero(QStringLiteral("Protocolo")).value_or(0));
    conexiones << ConexionErp{nombre, TConn{prefijo}};
  }
}

bool ConexionesErp::GuardaUltimo(const QString& usuarioNuevo, const QString& conexion) {
  if (bProgData) return guardaXml(usuarioNuevo, conexion);
  sistema::Registro reg(sistema::RaizRegistro::UsuarioActual);
  if (!reg.abreClave(kClaveBarra, false)) return false;
  // Both values are always written: the second write comes first in the &&, so the first one's
  // failure cannot short-circuit it, and the result is true only when both succeed.
  const bool u = reg.escribeTexto(QStringLiteral("Usuario"), usuarioNuevo);
  return reg.escribeTexto(QStringLiteral("Conexión"), conexion) && u;
}

bool ConexionesErp::guardaXml(const QString& usuarioNuevo, const QString& conexion) {
  // With no last-user element from a file read whole, nothing is written and false is returned.
  if (!xml_->BarraM) return false;
  fijaHijo(xml_->BarraM, "Usuario", usuarioNuevo);
  fijaHijo(xml_->BarraM, "Conexi_n", conexion);
  std::ostringstream salida;
  xml_->documento.save(salida, "  ");
  // Written aside and moved into place: a failed write never leaves the
  // ERP's file half written.
  QSaveFile archivo(fLocalData);
  if (!archivo.open(QIODevice::WriteOnly)) return false;
  const std::string bytes = salida.str();
  archivo.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // QSaveFile discards the temporary file when a write failed, so commit reports that failure as
  // well.
  return archivo.commit();
}

}  // namespace shell
