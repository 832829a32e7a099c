// The program's start-up: Qt's standard dialogs speak Spanish.

#include "apoyo/dialogos_guion.h"
#include "shell/arranque.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Needs the application object before any widget is built; the translations have to be loaded
// before the dialog below is created, so that its labels come out in Spanish.
TEST(Arranque, LosDialogosEstandarDeQtHablanEspanol) {
  apoyo::aseguraAplicacion();
  ASSERT_TRUE(shell::CargaTraduccionesQt());
  // Twice is harmless: the program loads them once at start.
  EXPECT_TRUE(shell::CargaTraduccionesQt());

  QFileDialog dialogo;
  // Without this option no Qt widget tree exists, so the named children looked up below
  // (lookInLabel, fileNameLabel, buttonBox) would not be found.
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  auto* buscaEn = dialogo.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  auto* nombre = dialogo.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  auto* botones = dialogo.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  ASSERT_TRUE(buscaEn && nombre && botones);
  EXPECT_EQ(buscaEn->text(), QStringLiteral("Ver en:"));
  EXPECT_TRUE(nombre->text().contains(QStringLiteral("nombre"), Qt::CaseInsensitive)) << nombre->text().toStdString();
  QStringList textos;
  // Ampersands are removed because they only mark keyboard mnemonics and may sit anywhere in a
  // translated label.
  for (QAbstractButton* b : botones->buttons()) textos << b->text().remove(QLatin1Char('&'));
  EXPECT_TRUE(textos.contains(QStringLiteral("Guardar"))) << textos.join(',').toStdString();
  EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(',').toStdString();
}

}  // namespace
