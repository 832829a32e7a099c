/*
 * Checks a module's rights word against a bit mask, first for the current session's user and,
 * failing that, for another user who logs on in TfAcceso. TienePermiso is the entry point.
 * AutorizaOtroUsuario and UsuarioAutoriza carry the second step, and PalabraDeUsuario reads the
 * word from KVR_PERMISOS over the authorising user's own connection.
 */
#include "comun/permisos.h"

#include "comun/acceso.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "plataforma/fb/fb.h"
#include "plataforma/vista/dialogos.h"

namespace comun {
namespace {

std::uint32_t palabraActual(int modulo) {
  // A module outside the table gives word 0, so any non-zero mask fails and leads to the
  // authorisation question.
  if (modulo < 0 || modulo >= kModulos) return 0;
  return Sesion::actual().Accesos[static_cast<std::size_t>(modulo)];
}

}  // namespace

// Word 0b0110 with mask 0b0011 fails here but passes TieneAlguno, which needs just one shared bit.
bool TieneTodos(std::uint32_t palabra, std::uint32_t mascara) { return (palabra & mascara) == mascara; }

bool TieneAlguno(std::uint32_t palabra, std::uint32_t mascara) { return (palabra & mascara) != 0; }

bool TienePermiso(int modulo, std::uint32_t mascara, const QString& accion) {
  if (TieneTodos(palabraActual(modulo), mascara)) return true;
  const int respuesta = Mensaje(QStringLiteral("No tiene permisos para ") + accion +
                                    QStringLiteral("\r¿Desea que otro usuario lo autorice?"),
                                QStringLiteral("Permisos"), caja::siNoNo);
  // The logon dialog opens only after a Yes, because of the short circuit.
  return respuesta == kSi && AutorizaOtroUsuario(modulo, mascara);
}

bool AutorizaOtroUsuario(int modulo, std::uint32_t mascara) {
  TfAcceso acceso;
  // Cancelling or an unconnected logon returns false without a message.
  if (vista::Dialogos::actual().modal(acceso) != QDialog::Accepted || !acceso.IBLocal.conectado()) return false;
  const bool autorizado =
      UsuarioAutoriza(acceso.IBLocal, acceso.Transaction, acceso.usuarioServidor, modulo, mascara);
  if (!autorizado)
    Mensaje(QStringLiteral("El usuario seleccionado no tiene acceso"), QStringLiteral("Aviso del sistema"),
            caja::informacion);
  return autorizado;
}

bool UsuarioAutoriza(fb::Database& db, fb::Transaction& tr, const QString& usuario, int modulo,
                     std::uint32_t mascara) {
  // SYSDBA is granted before any query runs.
  if (usuario == QLatin1String("SYSDBA")) return true;
  return TieneAlguno(PalabraDeUsuario(db, tr, usuario, modulo), mascara);
}

std::uint32_t PalabraDeUsuario(fb::Database& db, fb::Transaction& tr, const QString& usuario, int modulo) {
  const auto valor = fb::valorUnico(db, tr,
                                    QStringLiteral("select p.acceso from kvr_permisos p "
                                                   "where p.usuario=:u and p.modulo=:m"),
                                    {{QStringLiteral("u"), usuario}, {QStringLiteral("m"), modulo}});
  // A missing row or a null ACCESO both count as no rights.
  if (!valor || valor->esNulo()) return 0;
  return static_cast<std::uint32_t>(valor->aInt());
}

}  // namespace comun
