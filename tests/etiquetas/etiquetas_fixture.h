#pragma once
// A company as the installer leaves it, a session on it, the scripted
// message seam, and articles with keys, prices, discounts and custom
// fields made to measure for each case.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "etiquetas/etiquetas_store.h"
#include "etiquetas/lista_etiquetas.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace etiquetas_test {

using Binds = std::vector<std::pair<QString, fb::Valor>>;

inline constexpr int kLista = 42;     // "Precio de lista"
inline constexpr int kMayoreo = 43;   // made by the fixture
inline constexpr int kRolEtiqueta = 17;
inline constexpr int kRolOtro = 18;   // "Código de barras"

class EtiquetasFixture : public ::testing::Test {
 protected:
  EtiquetasFixture();
  ~EtiquetasFixture() override;

  // An article named `nombre` with `claves` (the first of the label role,
  // the others of kRolOtro) and its prices in currency 1 by list.
  int articulo(const QString& nombre, const QStringList& claves, const std::vector<std::pair<int, double>>& precios = {});
  // A discount policy of `pct` per cent on the article.
  void descuento(int articulo, double pct);
  // PRECIO_CON_IMPTO_SI returning the list price as it is (no tax).
  void precioSinImpuesto();
  void ejecuta(const QString& sql);
  std::optional<fb::Campo> valor(const QString& sql, const Binds& binds = {});
  void ajuste(const QString& carpeta, const QString& nombre, const QString& texto);

  // A list on the session's view transaction, with the lists chosen.
  std::unique_ptr<etiquetas::ListaEtiquetas> lista(std::vector<int> listas = {});

  apoyo::ErpTemporal erp_{{.conDemo = false, .instalada = true}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  std::unique_ptr<etiquetas::EtiquetasStore> store_;
  QTemporaryDir datos_;
  std::optional<QByteArray> programData_;
};

}  // namespace etiquetas_test
