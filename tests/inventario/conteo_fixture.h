#pragma once
// A company as the installer leaves it, a session on it, the scripted
// message seam and a fixed clock; articles, movements and counts made to
// measure for each case, and reads through an attachment of its own (what
// another station would see: only what was committed).

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "apoyo/impresion_qt.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "inventario/conteo.h"
#include "inventario/movimiento.h"
#include "plataforma/sistema/reloj.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace conteo_test {

using Binds = std::vector<std::pair<QString, fb::Valor>>;

inline const QDateTime kCaptura(QDate(2024, 5, 10), QTime(9, 0));
inline const QDateTime kEnvio(QDate(2024, 5, 10), QTime(12, 0));
inline constexpr int kAlmacen = 19;
inline constexpr int kOtroAlmacen = 500;
inline const QString kFolioLocal = QStringLiteral("F00000001");

// Another station in the middle of its own work: statements on an attachment
// of its own, in a transaction left open (its rows stay locked) until it ends.
class OtraEstacion {
 public:
  explicit OtraEstacion(const fb::ParametrosConexion& p);
  // Runs `sql` without committing; the rows it changed.
  int ejecuta(const QString& sql, const Binds& binds = {});
  void termina();  // rolls back

 private:
  fb::Database db_;
  fb::Transaction tr_{db_};
};

class ConteoFixture : public ::testing::Test {
 protected:
  explicit ConteoFixture(apoyo::ErpTemporal::Opciones opciones = {.conDemo = false, .instalada = true});
  ~ConteoFixture() override;

  // An article of its own with key `clave` (its name is "ART " + clave).
  int articulo(const QString& clave);
  // A movement of one line created at `momento`.
  void movimiento(int articulo, const QString& naturaleza, double unidades, const QDateTime& momento,
                  int almacen = kAlmacen, const QString& aplicado = QStringLiteral("S"),
                  const QString& cancelado = QStringLiteral("N"));

  inventario::LineaConteo linea(int articulo, const QString& clave, double cantidad,
                                const QDateTime& captura = kCaptura) const;
  inventario::DocumentoConteo nuevoDocumento() const;
  // An entry movement's header ("Devolución (entrada)") in kAlmacen, not stored yet.
  inventario::DocumentoMovimiento nuevaEntrada() const;
  // A pending count stored through the store; fails the test when it is not.
  inventario::DocumentoConteo guardado(const std::vector<inventario::LineaConteo>& lineas);

  // Runs a store step: true when it completed; what it refused is kept in rechazo_.
  template <class F>
  bool hecho(F&& paso) {
    rechazo_.reset();
    try {
      paso();
      return true;
    } catch (const comun::Rechazo& r) {
      rechazo_ = r;
      return false;
    }
  }
  QString textoRechazo() const { return rechazo_ ? rechazo_->texto() : QString(); }

  // Committed state, read as another station would.
  std::optional<fb::Campo> valor(const QString& sql, const Binds& binds = {});
  double numero(const QString& sql, const Binds& binds = {});
  QStringList filas(const QString& sql, const Binds& binds = {});
  void ejecuta(const QString& sql);  // as SYSDBA, committed
  QString folioLocal();
  QString folioErp();
  OtraEstacion otraEstacion() { return OtraEstacion(erp_.parametros(erp::Base::Empresa)); }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  sistema::RelojFijo reloj_{kEnvio};
  std::unique_ptr<fb::Database> obs_;
  std::optional<comun::Rechazo> rechazo_;
};

}  // namespace conteo_test
