#pragma once
// Fixture of the ERP contract tests: a fresh demo ERP with its company
// database attached as SYSDBA and one transaction on it.

#include "apoyo/erp_temporal.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace erp_test {

using Binds = std::vector<std::pair<QString, fb::Valor>>;

class EmpresaAbierta : public ::testing::Test {
 protected:
  explicit EmpresaAbierta(apoyo::ErpTemporal::Opciones opciones = {}) : erp_(opciones) {
    db_.conectar(erp_.parametros(erp::Base::Empresa));
  }

  // Runs a statement without a result set.
  void ejecuta(const QString& sql, const Binds& binds = {}) {
    fb::Query q(db_, tr_);
    q.setSql(sql);
    for (const auto& [n, v] : binds) q.bind(n, v);
    q.exec();
  }

  std::optional<fb::Campo> valor(const QString& sql, const Binds& binds = {}) {
    return fb::valorUnico(db_, tr_, sql, binds);
  }
  double numero(const QString& sql, const Binds& binds = {}) {
    const auto v = valor(sql, binds);
    return v ? v->aDouble() : -1e9;
  }

  fb::Fila procedimiento(const QString& nombre, const std::vector<fb::Valor>& args) {
    const auto fila = fb::ejecutaProcedimiento(db_, tr_, nombre, args);
    if (!fila) throw std::runtime_error(("sin fila de " + nombre).toStdString());
    return *fila;
  }

  int articulo(const QString& clave) {
    const auto v = valor(QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :c"),
                         {{QStringLiteral("c"), clave}});
    return v ? v->aInt() : 0;
  }

  apoyo::ErpTemporal erp_;
  fb::Database db_;
  fb::Transaction tr_{db_};
};

}  // namespace erp_test
