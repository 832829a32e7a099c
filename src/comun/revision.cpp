/*
 * Startup and pre-module checks of the ERP's version and of the program's own schema.
 * VersionMicrosipValida reads the highest version of the ERP's administration system through the
 * session's QueryM, stores a display form of it on the session and compares its first three digits
 * with the supported maximum. RevisaBaseDatos first requires that check, ending the program when
 * it fails. It then requires the settings table and a root value InvKVR_DB equal to
 * kVersionEsquema, and uses an ordinal text comparison to choose which message to show.
 */
#include "comun/revision.h"

#include "comun/esquema.h"
#include "comun/generales.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/sistema/aplicacion.h"

namespace comun {
namespace {

const QString kAviso = QStringLiteral("Aviso del sistema");

// "72004" -> "7.20.4": the major digit, the two minor digits, then the
// release as a number.
QString versionLegible(const QString& v) {
  return v.left(1) + u'.' + v.mid(1, 2) + u'.' + QString::number(ValEntero(v.mid(3, 2)));
}

// The root value InvKVR_DB; a read that fails counts as "0".
QString versionEsquema() {
  try {
    // A read creates a missing root value with empty text, so a fresh table commits one write here
    // and answers an empty text, which never equals kVersionEsquema.
    return LeeRegistro(QString(), QString(), QString(), QStringLiteral("InvKVR_DB"));
  } catch (const std::exception&) {
    return QStringLiteral("0");
  }
}

}  // namespace

bool VersionMicrosipValida() {
  Sesion& s = Sesion::actual();
  fb::Query& q = s.QueryM;
  q.setSql(QStringLiteral(
      "SELECT substring(max(v.version_sis) from 1 for 3) corta, max(v.version_sis) version\n"
      "FROM versiones_sis v\n"
      "  JOIN sistemas s on s.sistema_id = v.sistema_id\n"
      "WHERE s.nombre = 'Microsip - Administración'"));
  QString corta;
  QString completa;
  // With no row, both texts stay empty.
  if (const auto fila = q.unaFila()) {
    corta = (*fila)[QStringLiteral("CORTA")].aString();
    completa = (*fila)[QStringLiteral("VERSION")].aString();
  }
  s.VersionMicrosip = versionLegible(completa);
  // A short text "720" passes against a maximum of 720, and "721" is refused.
  return ValEntero(corta) <= kVersionMicrosipMaxima;
}

bool RevisaBaseDatos(bool silencioso) {
  if (!VersionMicrosipValida()) {
    Mensaje(QStringLiteral("El Harnelo no es compatible con la versión de Microsip ") + Sesion::actual().VersionMicrosip,
            kAviso, caja::informacion);
    sistema::TerminaAplicacion();
    return false;
  }
  const QString actualizar = QStringLiteral("Es necesario actualizar la base de datos para continuar");
  if (!ExisteTabla(QStringLiteral("KVR_REGISTRO"))) {
    if (!silencioso) Mensaje(actualizar, kAviso, caja::informacion);
    return false;
  }
  const QString version = versionEsquema();
  if (version == kVersionEsquema) return true;
  if (!silencioso) {
    // Ordinal comparison of the texts, as the schema installer makes it too.
    const bool masNueva = QString::compare(version, kVersionEsquema, Qt::CaseSensitive) > 0;
    Mensaje(masNueva ? QStringLiteral("La base de datos no es compatible, debe actualizar el sistema Zelmora") : actualizar,
            kAviso, caja::informacion);
  }
  return false;
}

}  // namespace comun
