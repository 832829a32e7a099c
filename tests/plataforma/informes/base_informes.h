#pragma once
// A fresh simulated ERP for report tests, with connections of the test's own
// to its company and configuration databases, and the report folder
// "Formas" under "Inventarios" under "Dornalux" in place.

#include "apoyo/erp_temporal.h"
#include "plataforma/fb/fb.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

namespace prueba {

class BaseInformes : public ::testing::Test {
 protected:
  BaseInformes();
  ~BaseInformes() override;

  // Runs a script on the company database and commits it (own connection).
  void enEmpresa(const QString& sql) const { erp_.ejecuta(erp::Base::Empresa, sql); }
  QString archivo(const QString& nombre) const { return dir_.filePath(nombre); }

  apoyo::ErpTemporal erp_{{.conDemo = false}};
  fb::Database empresa_;
  fb::Transaction trEmpresa_{empresa_};
  fb::Database config_;
  fb::Transaction trConfig_{config_};
  int carpeta_ = 0;  // folder_id of Dornalux/Inventarios/Formas
  QTemporaryDir dir_;
};

}  // namespace prueba
