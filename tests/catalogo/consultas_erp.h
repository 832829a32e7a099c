#pragma once
// One-value reads of the company database for the catalogue's tests.

#include "apoyo/erp_temporal.h"

#include <QString>

#include <utility>
#include <vector>

namespace catalogo_prueba {

class ConsultasErp {
 public:
  using Binds = std::vector<std::pair<QString, fb::Valor>>;
  explicit ConsultasErp(const apoyo::ErpTemporal& erp) : erp_(erp) {}

  int entero(const QString& sql, const Binds& binds = {}) const {
    const auto v = erp_.valor(erp::Base::Empresa, sql, binds);
    return v ? v->aInt() : 0;
  }
  QString texto(const QString& sql, const Binds& binds = {}) const {
    const auto v = erp_.valor(erp::Base::Empresa, sql, binds);
    return v ? v->aString() : QString();
  }
  // The article that holds the key `clave`.
  int idDe(const QString& clave) const {
    return entero(QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :c"), {{"c", clave}});
  }

 private:
  const apoyo::ErpTemporal& erp_;
};

}  // namespace catalogo_prueba
