#pragma once
// A company with one supplier (and another), the peso and the dollar at 20,
// taxes of 16 %, 8 % and 0 %, the lines of a purchase over a test header,
// the scripted message seam; articles made to measure for each case.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "compras/lineas_compra.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lineas_test {

inline constexpr int kProveedor = 700;
inline constexpr int kOtroProveedor = 701;
inline constexpr int kPesos = 1;
inline constexpr int kDolares = 431;

struct Articulo {
  QString clave;
  QString estatus = QStringLiteral("A");
  QString seguimiento = QStringLiteral("N");
  QString almacenable = QStringLiteral("S");
  QString juego = QStringLiteral("N");
  const char* precio = nullptr;  // the supplier's purchase price; none when null
  int moneda = kPesos;
  double descuento = 0;
  std::vector<int> impuestos;    // IMPUESTO_IDs: 30 (16 %), 31 (0 %), 32 (8 %)
  int proveedor = kProveedor;
};

class LineasFixture : public ::testing::Test {
 protected:
  LineasFixture();
  ~LineasFixture() override;

  int articulo(const Articulo& a);
  void ejecuta(const QString& sql);
  void registro(const QString& nombre, const QString& valor);
  // A stored purchase with one line of `unidades` at `precio`; its id.
  int documento(int articulo, double unidades, const char* precio);

  static compras::Dinero D(const char* t) { return *compras::Dinero::lee(QString::fromLatin1(t)); }

  apoyo::ErpTemporal erp_{{.conDemo = false}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  compras::EncabezadoCompra enc_;
  std::unique_ptr<compras::LineasCompraStore> store_;
  std::unique_ptr<compras::LineasCompra> lineas_;
};

}  // namespace lineas_test
