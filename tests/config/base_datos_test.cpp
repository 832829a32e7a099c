// "Base de Datos" of the main window: the installer opens modally over the
// main window, runs from its button and is released when it closes.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "config/dbscript.h"
#include "shell/main.h"

#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(BaseDeDatos, AbreElInstaladorModalQueInstalaYSeLibera) {
  apoyo::aseguraAplicacion();
  apoyo::ErpTemporal erp;
  apoyo::DialogosGuion guion;
  shell::TfMain w;
  erp.conecta(w.sesion());

  QPointer<QDialog> visto;
  guion.respondeModal([&](QDialog& d) {
    visto = &d;
    auto* instalador = qobject_cast<config::TfDBScript*>(&d);
    EXPECT_NE(instalador, nullptr);
    EXPECT_EQ(d.parentWidget(), &w);
    if (instalador) instalador->bInicia->click();
    return int(QDialog::Rejected);
  });
  w.BaseDatosClick();

  ASSERT_EQ(guion.llamadas(apoyo::Llamada::Tipo::Modal).size(), 1u);
  EXPECT_EQ(guion.llamadas(apoyo::Llamada::Tipo::Modal).front().nombre, QStringLiteral("fDBScript"));
  EXPECT_TRUE(visto.isNull()) << "released when it closes";
  EXPECT_EQ(erp.valor(erp::Base::Empresa, QStringLiteral("select valor from kvr_registro where nombre = 'InvKVR_DB'"))
                ->aString(),
            QStringLiteral("000012"));
}

}  // namespace
