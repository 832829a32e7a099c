// The note of a purchase line, as a user meets the dialog: what it refuses,
// what it keeps, and that outside edit mode nothing can be changed.

#include "apoyo/dialogos_guion.h"
#include "apoyo/impresion_qt.h"
#include "compras/nota_articulo.h"
#include "comun/mensaje.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using compras::EditaNotaArticulo;

// Each test gives guion_ the script for the modal dialog before calling EditaNotaArticulo, because
// the callback passed to respondeModal is what acts on the dialog while it is open.
class NotaArticuloTest : public ::testing::Test {
 protected:
  // Qt needs an application object before any dialog is built, so the constructor ensures one
  // ahead of every test body.
  NotaArticuloTest() { apoyo::aseguraAplicacion(); }
  template <class T>
  static T* hijo(QDialog& d, const char* nombre) {
    // findChild searches all descendants by object name and gives null when no widget has that
    // name.
    return d.findChild<T*>(QString::fromLatin1(nombre));
  }
  apoyo::DialogosGuion guion_;
};

TEST_F(NotaArticuloTest, ElTextoAceptadoEsLaNotaDeLaLineaHastaDoscientosCincuentaCaracteres) {
  struct Caso {
    QString escrito;
    std::optional<QString> nota;  // nullopt: the dialog stays open
  };
  // 300 characters exceed the limit, so the expected note is the first 250: long text is cut, not
  // refused.
  const QString largo = QString(300, u'x');
  // Empty text is refused, three spaces count as text and are kept, and line breaks survive.
  const Caso casos[] = {
      {QString(), std::nullopt},
      {QStringLiteral("   "), QStringLiteral("   ")},
      {QStringLiteral("Entregar\nen caja"), QStringLiteral("Entregar\nen caja")},
      {largo, largo.left(250)},
  };
  for (const Caso& c : casos) {
    // Only the first 20 characters go into the trace, so the 300-character case stays readable.
    SCOPED_TRACE(c.escrito.left(20).toStdString());
    // Clearing the script per case keeps an earlier case's message from being read as this one's.
    guion_.limpia();
    bool abierta = false;
    guion_.respondeModal([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Notas adicionales del artículo"));
      EXPECT_EQ(hijo<QLineEdit>(d, "txtArticulo")->text(), QStringLiteral("Tornillo"));
      EXPECT_TRUE(hijo<QLineEdit>(d, "txtArticulo")->isReadOnly());
      EXPECT_EQ(hijo<QPlainTextEdit>(d, "vNota")->toPlainText(), QStringLiteral("antes"));
      EXPECT_EQ(d.focusWidget(), hijo<QPlainTextEdit>(d, "vNota"));
      hijo<QPlainTextEdit>(d, "vNota")->setPlainText(c.escrito);
      hijo<QPushButton>(d, "bSave")->click();
      // A dialog still visible and not accepted after Save means the text was refused; Esc then
      // closes it so the call can return.
      abierta = d.isVisible() && d.result() != QDialog::Accepted;
      if (abierta) QTest::keyClick(&d, Qt::Key_Escape);
      return d.result();
    });
    const auto nota = EditaNotaArticulo(QStringLiteral("Tornillo"), QStringLiteral("antes"), true);
    EXPECT_EQ(nota, c.nota);
    EXPECT_EQ(abierta, !c.nota.has_value());
    if (!c.nota) {
      ASSERT_NE(guion_.ultimoMensaje(), nullptr);
      EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Es necesario capturar el número de serio o lote"));
      EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
      EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xF0, comun::caja::informacion);
    } else {
      EXPECT_EQ(guion_.ultimoMensaje(), nullptr);
    }
  }
}

// The false edit flag makes the note read-only and disables Save, so only Cancel or Esc closes the
// dialog.
TEST_F(NotaArticuloTest, FueraDeEdicionLaNotaSoloSeLeeYCancelarNoCambiaNada) {
  guion_.respondeModal([&](QDialog& d) {
    EXPECT_TRUE(hijo<QPlainTextEdit>(d, "vNota")->isReadOnly());
    EXPECT_FALSE(hijo<QPushButton>(d, "bSave")->isEnabled());
    EXPECT_TRUE(hijo<QPushButton>(d, "bCancelar")->isEnabled());
    hijo<QPushButton>(d, "bCancelar")->click();
    return d.result();
  });
  EXPECT_EQ(EditaNotaArticulo(QStringLiteral("Tornillo"), QStringLiteral("antes"), false), std::nullopt);
  // In edit mode Esc cancels too.
  guion_.respondeModal([&](QDialog& d) {
    hijo<QPlainTextEdit>(d, "vNota")->setPlainText(QStringLiteral("otra"));
    // Esc discards the changed text, so nullopt comes back instead of "otra".
    QTest::keyClick(&d, Qt::Key_Escape);
    return d.result();
  });
  EXPECT_EQ(EditaNotaArticulo(QStringLiteral("Tornillo"), QStringLiteral("antes"), true), std::nullopt);
}

}  // namespace
