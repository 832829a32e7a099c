#include "comun/mensaje.h"

#include "comun/clave_conexion.h"
#include "comun/sesion.h"
#include "plataforma/fb/fb.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"

#include <QGuiApplication>


namespace comun {
namespace {

// The hourglass of a long operation must not stay over a message.
void restauraCursor() {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// The server still out of reach says no more than that; any other refusal
// adds its code and the server's text.
QString sinConexion(const std::exception& e) {
  const QString t =
      QStringLiteral("No fue posible conectarse de nuevo con el servidor; repita la operación cuando vuelva la conexión.");
  const auto* error = dynamic_cast<const fb::Error*>(&e);
  if (error && error->categoria() == fb::Categoria::ConexionPerdida) return t;
  if (error && error->codigo() != 0) return t + QStringLiteral("\rError %1\r%2").arg(error->codigo()).arg(error->texto());
  return t + QLatin1Char('\r') + QString::fromUtf8(e.what());
}

// Attaches again what a lost link left dead, asking the password through
// the seam while the server refuses the one held; the sentence that tells
// the user how it went (empty when every database still answered).
QString recuperaConexion(Sesion& s) {
  QString aviso;
  for (;;) {
    try {
      bool reconecto = false;
      {
        const vista::CursorEspera espera;
        reconecto = s.ReconectaPerdidas();
      }
      fb::OlvidaEnlacePerdido();
      return reconecto ? QStringLiteral("Se conectó de nuevo con el servidor: repita la operación.") : QString();
    } catch (const fb::Error& e) {
      if (e.categoria() != fb::Categoria::Login) return sinConexion(e);
      TfClaveConexion dialogo(s.fbDatabase.parametros().usuario, aviso);
      if (vista::Dialogos::actual().modal(dialogo) != QDialog::Accepted)
        return QStringLiteral("No se conectó de nuevo con el servidor: repita la operación para intentarlo otra vez.");
      s.CambiaClave(dialogo.clave());
      aviso = QStringLiteral("El nombre de usuario o contraseña no es válido.");
    } catch (const std::exception& e) {
      return sinConexion(e);
    }
  }
}

bool g_recuperando = false;

}  // namespace

int Mensaje(const QString& texto, const QString& titulo, int flags) {
  restauraCursor();
  QString t = texto;
  // Every action reports its failure here, so this is where a lost link is
  // mended: after the failure (its unit of work already rolled back) and
  // before the user reads it, so the user may simply repeat the action.
  // Windows keep what they show; a question is left alone (the action that
  // follows it reports again).
  if (fb::EnlacePerdido() && Sesion::hayActual() && !g_recuperando && (flags & 4) == 0) {
    g_recuperando = true;
    const QString resultado = recuperaConexion(Sesion::actual());
    g_recuperando = false;
    if (!resultado.isEmpty()) t += QStringLiteral("\r\r") + resultado;
  }
  return vista::Dialogos::actual().mensaje(t, titulo, flags | caja::modalSistema);
}

void MensajeTipo(const QString& texto, const QString& tipo) {
  if (tipo == QLatin1String("Aviso"))
    Mensaje(texto, QStringLiteral("Aviso"), caja::informacion);
  else if (tipo == QLatin1String("Error"))
    Mensaje(QStringLiteral("Error: ") + texto, QStringLiteral("Error"), caja::error);
  else if (tipo == QLatin1String("Ex"))
    Mensaje(QStringLiteral("Aviso: ") + texto, QStringLiteral("No se puede realizar la operación"),
            caja::advertencia);
}

namespace {
bool muestraFalla(const std::optional<FallaConexion>& falla) {
  if (falla) Mensaje(falla->texto, falla->titulo, falla->icono);
  return !falla;
}
}  // namespace

bool Conectar(Sesion& sesion, fb::Database& db) { return muestraFalla(sesion.Conecta(db)); }

bool ConnectConfig() { return muestraFalla(Sesion::actual().ConectaConfig()); }

void ErrorTransaccion(const std::exception& e) {
  Mensaje(TextoExcepcion(e), QStringLiteral("Error"), caja::error);
}

int MensajeErrorDatos(const std::exception& e, const TextosError& textos) {
  const AvisoError aviso = TextoErrorDatos(e, textos);
  return Mensaje(aviso.texto, aviso.titulo, caja::error);
}

int MuestraRechazo(const Rechazo& r) {
  return Mensaje(r.texto(), r.titulo(), r.tipo() == Rechazo::Tipo::Aviso ? caja::informacion : caja::error);
}

}  // namespace comun
