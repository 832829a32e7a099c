#pragma once
// The simulated ERP served by a real Firebird server: its three databases
// created through the server (in a folder the server's own user can write),
// built from the project's scripts and installed by the program's schema
// installer, as apoyo::ErpTemporal with `instalada` leaves them. For the
// tests and benchmarks whose point is the network between the program and
// the server. Everything is dropped at the end.
//
//   auto servidor = apoyo::ServidorFb::delEntorno();   // nullopt: skip
//   apoyo::ErpEnServidor erp(*servidor);
//   comun::Sesion sesion;
//   erp.conecta(sesion);                                // through the server
//   erp.conecta(sesion, 3061);                          // through a relay on port 3061

#include "erp/creador.h"
#include "plataforma/fb/fb.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

namespace comun {
class Sesion;
}

namespace apoyo {

// The server the test command starts: its address and SYSDBA's password
// from QUOLMERA_FB_SERVIDOR and QUOLMERA_FB_CLAVE (nullopt when unset).
struct ServidorFb {
  QString direccion;
  QString clave;
  static std::optional<ServidorFb> delEntorno();
};

class ErpEnServidor {
 public:
  explicit ErpEnServidor(const ServidorFb& servidor);
  ~ErpEnServidor();
  ErpEnServidor(const ErpEnServidor&) = delete;
  ErpEnServidor& operator=(const ErpEnServidor&) = delete;

  // SYSDBA through the server, or through the relay listening on `puerto`
  // (0: the server's own port).
  fb::ParametrosConexion parametros(erp::Base base, int puerto = 0) const;
  // Connects the session's three databases as SYSDBA and installs it.
  void conecta(comun::Sesion& sesion, int puerto = 0) const;
  // A script (each statement committed) and a one-value read, as SYSDBA.
  void ejecuta(erp::Base base, const QString& sql) const;
  std::optional<fb::Campo> valor(erp::Base base, const QString& sql,
                                 const std::vector<std::pair<QString, fb::Valor>>& binds = {}) const;

 private:
  QString ruta(erp::Base base) const;

  ServidorFb servidor_;
  QTemporaryDir dir_;
};

}  // namespace apoyo
