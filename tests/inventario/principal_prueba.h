#pragma once
// The main window as the start-up leaves it after a logon, on a fresh
// company as the installer leaves it, with the registry stand-in in a
// folder of its own and every message scripted: for the tests that open a
// module through the launcher.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "plataforma/sistema/registro.h"
#include "shell/lanzador.h"
#include "shell/main.h"

#include <QTemporaryDir>

#include <memory>

namespace conteo_test {

class PrincipalPrueba {
 public:
  PrincipalPrueba() {
    apoyo::aseguraAplicacion();
    sistema::Registro::fijaCarpetaRaiz(registro_.path());
    w_ = std::make_unique<shell::TfMain>();
    w_->logon = [](shell::TfMain&) { return true; };
    erp_.conecta(w_->sesion());
  }
  ~PrincipalPrueba() {
    w_.reset();
    sistema::Registro::fijaCarpetaRaiz(QString());
  }
  PrincipalPrueba(const PrincipalPrueba&) = delete;
  PrincipalPrueba& operator=(const PrincipalPrueba&) = delete;

  shell::TfMain& w() { return *w_; }
  apoyo::DialogosGuion guion;

 private:
  QTemporaryDir registro_;
  apoyo::ErpTemporal erp_{{.conDemo = false, .instalada = true}};
  std::unique_ptr<shell::TfMain> w_;
};

}  // namespace conteo_test
