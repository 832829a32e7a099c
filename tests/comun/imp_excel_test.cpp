// The Excel column dialogs as the label window and the purchase editor
// meet them: the plain check of the letters, the defaults each face shows
// and stores, the first row's thousands separator, cancelling.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/imp_excel.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "kvr_registro_apoyo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using comun::CampoExcel;
using comun::DialogoColumnasExcel;

TEST(RevisaLetrasExcel, CleansTheLettersAndNamesTheBoxToFocus) {
  struct Caso {
    QString clave, nombre, unidades;
    CampoExcel foco;
    QString texto;
    QString claveLimpia;
  };
  const QString diferentes = QStringLiteral("Las letras de columna deben ser diferentes");
  // The first three cases show the letters being cleaned: inner spaces and line breaks are dropped
  // and the remaining text is kept as given. The plain check neither upper-cases nor accepts
  // digits, non-ASCII letters or an empty box. Every letter is checked before the three are
  // compared. "C" and "C " clash once cleaned, and a clash is always reported on the key box, even
  // when only name and units share a letter.
  const Caso casos[] = {
      {"A B", "C", "D", CampoExcel::Ninguno, {}, "AB"},
      {" A\r\n", "B", "C", CampoExcel::Ninguno, {}, "A"},
      {"XFD", "AA", "Z", CampoExcel::Ninguno, {}, "XFD"},
      {"A1", "B", "C", CampoExcel::Clave, "El nombre de la columna para la clave no es válido", "A1"},
      {"", "B", "C", CampoExcel::Clave, "El nombre de la columna para la clave no es válido", ""},
      {"a", "B", "C", CampoExcel::Clave, "El nombre de la columna para la clave no es válido", "a"},
      {QString::fromUtf8("Ñ"), "B", "C", CampoExcel::Clave, "El nombre de la columna para la clave no es válido",
       QString::fromUtf8("Ñ")},
      {"A", "  ", "C", CampoExcel::Nombre, "El nombre de la columna para el nombre no es válido", "A"},
      {"A1", "", "", CampoExcel::Clave, "El nombre de la columna para la clave no es válido", "A1"},  // key first
      {"A", "B", "C-", CampoExcel::Unidades, "El nombre de la columna para las unidades no es válido", "A"},
      {"A", "A", "C", CampoExcel::Clave, diferentes, "A"},
      {"A", "B", "A", CampoExcel::Clave, diferentes, "A"},
      {"A", "C", "C ", CampoExcel::Clave, diferentes, "A"},
  };
  // Each case gets a fresh LetrasExcel because RevisaLetrasExcel writes its cleaned letters back
  // into the value it receives. That is why the key is compared after the call.
  for (const Caso& c : casos) {
    // The trace joins the three inputs with "|" so a failing case names itself in the output.
    SCOPED_TRACE((c.clave + "|" + c.nombre + "|" + c.unidades).toStdString());
    comun::LetrasExcel l{c.clave, c.nombre, c.unidades};
    const comun::RevisionLetras r = comun::RevisaLetrasExcel(l);
    EXPECT_EQ(r.foco, c.foco);
    EXPECT_EQ(r.texto, c.texto);
    EXPECT_EQ(l.clave, c.claveLimpia);
  }
}

// The row is read the way the spin box shows it, so the comma in "1,000" is a thousands separator
// rather than the end of the number; an empty text gives 0.
TEST(RenglonGuardado, ReadsTheThousandsSeparatorAsPartOfTheNumber) {
  EXPECT_EQ(comun::RenglonGuardado("1,000"), 1000);
  EXPECT_EQ(comun::RenglonGuardado("1000"), 1000);
  EXPECT_EQ(comun::RenglonGuardado("2"), 2);
  EXPECT_EQ(comun::RenglonGuardado(""), 0);
}

// Each test gets a temporary ERP without demo data, the key-value registry created in it and a
// connected session before any dialog is built. guion_ stands in for modal dialogs and messages,
// so the scripted user runs while the dialog is shown.
class ImpExcelTest : public ::testing::Test {
 protected:
  ImpExcelTest() {
    apoyo::aseguraAplicacion();
    apoyo::CreaKvrRegistro(erp_);
    erp_.conecta(sesion_);
  }

  // lee and guarda go straight to the registry with an empty user, the same place the dialogs read
  // from and write to.
  static QString lee(const QString& c1, const QString& c2, const QString& nombre) {
    return comun::LeeRegistro({}, c1, c2, nombre);
  }
  static void guarda(const QString& c1, const QString& c2, const QString& nombre, QString valor) {
    comun::ValorRegistro({}, c1, c2, nombre, valor, false);
  }
  // Stored values with a text, as "NAME=VALUE".
  QStringList guardados() const {
    // Registry rows come as "|"-separated fields; only rows marked "V" with a real text are kept,
    // so an empty result means nothing was stored.
    QStringList v;
    for (const QString& f : apoyo::FilasKvrRegistro(erp_)) {
      const QStringList p = f.split(u'|');
      if (p.value(1) == u"V" && !p.value(3).isEmpty() && p.value(3) != u"<null>") v << p[0] + u'=' + p[3];
    }
    return v;
  }

  // Selecting all and deleting first makes the typed text replace the box's contents; typing by
  // key events lets the box react as it would to a user.
  static void escribe(QLineEdit* e, const QString& texto) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
  }

  // Runs `d` through the seam with `usuario` at the keyboard; the result and
  // the columns when accepted.
  std::optional<comun::ColumnasElegidas> corre(DialogoColumnasExcel& d, std::function<void(DialogoColumnasExcel&)> usuario) {
    // The handler runs once the dialog is shown modally inside PideColumnasExcel and reports
    // whatever result the user's clicks left.
    guion_.respondeModal([&](QDialog&) {
      usuario(d);
      return d.result();
    });
    // Returns the chosen columns only when the dialog was accepted; cancelling gives an empty
    // optional.
    return comun::PideColumnasExcel(d);
  }

  apoyo::ErpTemporal erp_{{.conDemo = false}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
};

// With an empty registry the inventory face shows its defaults, has a location box but no cost
// box, and starts on row 2, unticked, with focus on the accept button.
TEST_F(ImpExcelTest, EachFaceShowsItsDefaultsOrItsStoredValuesAndFocusesAccept) {
  {
    comun::TfImpExcel d;
    corre(d, [](DialogoColumnasExcel& d) {
      EXPECT_EQ(d.vExcelClave->text(), "A");
      EXPECT_EQ(d.vExcelNombre->text(), "B");
      EXPECT_EQ(d.vExcelUnidades->text(), "C");
      EXPECT_EQ(d.vExcelLoc->text(), "");
      EXPECT_EQ(d.vExcelCosto, nullptr);
      EXPECT_EQ(d.vExcelRenglon->value(), 2);
      EXPECT_FALSE(d.chSaveConfig->isChecked());
      EXPECT_EQ(d.focusWidget(), d.bNext);
    });
    EXPECT_EQ(d.objectName(), "fImpExcel");
    EXPECT_EQ(d.windowTitle(), "Importar de Excel");
  }
  // The purchase face reads keys ending in "C" under Harnelo/Compras; the Inventarios key is
  // ignored, and name and units fall back to their defaults one by one.
  guarda("Harnelo", "Compras", "ImpExcelClaveStrC", "AB");
  guarda("Harnelo", "Compras", "ImpExcelCostoStrC", "XFD");
  guarda("Harnelo", "Compras", "ImpExcelRenglonC", "1,000");
  guarda("Inventarios", "", "ImpExcelClaveStr", "Q");  // the other face's
  comun::TfImpExcelOrdenes d;
  corre(d, [](DialogoColumnasExcel& d) {
    EXPECT_EQ(d.vExcelClave->text(), "AB");
    EXPECT_EQ(d.vExcelNombre->text(), "B");
    EXPECT_EQ(d.vExcelUnidades->text(), "C");
    EXPECT_EQ(d.vExcelCosto->text(), "XFD");
    EXPECT_EQ(d.vExcelLoc, nullptr);
    // The stored "1,000" comes back as 1000 through the separator and is shown with it again.
    EXPECT_EQ(d.vExcelRenglon->value(), 1000);
    EXPECT_EQ(d.vExcelRenglon->text(), "1,000");
  });
  EXPECT_EQ(d.objectName(), "fImpExcelOrdenes");
}

// One modal session carries all the attempts: each refused accept warns, moves focus to the
// offending box and leaves the dialog open for the next try.
TEST_F(ImpExcelTest, AcceptCleansChecksAndFocusesTheBoxAtFaultWhileTheDialogStaysOpen) {
  comun::TfImpExcelOrdenes d;
  const auto elegidas = corre(d, [&](DialogoColumnasExcel& d) {
    escribe(d.vExcelClave, "a1");
    QTest::mouseClick(d.bNext, Qt::LeftButton);
    EXPECT_EQ(guion_.ultimoTexto(), "El nombre de la columna para la clave no es válido");
    EXPECT_EQ(guion_.llamadas().back().titulo, "Aviso del sistema");
    // The flags are compared exactly as the message seam recorded them.
    EXPECT_EQ(guion_.llamadas().back().flags, 64 | 4096);
    EXPECT_EQ(d.focusWidget(), d.vExcelClave);
    EXPECT_TRUE(d.isVisible());

    // The dialog upper-cases "b" before checking, so it clashes with the name's default B instead
    // of failing as lowercase.
    escribe(d.vExcelClave, "b");  // the same letter as the name
    QTest::mouseClick(d.bNext, Qt::LeftButton);
    EXPECT_EQ(guion_.ultimoTexto(), "Las letras de columna deben ser diferentes");
    EXPECT_EQ(d.focusWidget(), d.vExcelClave);

    escribe(d.vExcelClave, "e");
    // A digit is not a column letter.
    escribe(d.vExcelUnidades, "9");
    QTest::mouseClick(d.bNext, Qt::LeftButton);
    EXPECT_EQ(guion_.ultimoTexto(), "El nombre de la columna para las unidades no es válido");
    EXPECT_EQ(d.focusWidget(), d.vExcelUnidades);

    escribe(d.vExcelUnidades, "a c");
    escribe(d.vExcelCosto, "d ");  // the cost is neither cleaned nor checked
    // The row is typed into the spin box's inner line edit, as a user would.
    escribe(d.vExcelRenglon->findChild<QLineEdit*>(), "1000");
    QTest::mouseClick(d.bNext, Qt::LeftButton);
    EXPECT_EQ(d.vExcelUnidades->text(), "AC");
  });
  ASSERT_TRUE(elegidas);
  // Letters turn into column numbers: E is 5, B is 2, and AC is 26 × 1 + 3 = 29.
  EXPECT_EQ(elegidas->clave, 5);
  EXPECT_EQ(elegidas->nombre, 2);
  EXPECT_EQ(elegidas->unidades, 29);
  // The cost text comes back upper-cased, with its trailing space still there.
  EXPECT_EQ(elegidas->extra, "D ");
  EXPECT_EQ(elegidas->renglon, 1000);
  EXPECT_TRUE(guardados().isEmpty()) << guardados().join(", ").toStdString();  // unticked: nothing stored
}

// When ticked, each face stores under its own system/window pair and key names: no suffix for
// Inventarios, a "C" suffix for Harnelo/Compras. The row is stored as a plain number without a
// separator.
TEST_F(ImpExcelTest, TickedStoresEachFacesValuesWithTheRowAsItsNumber) {
  struct Caso {
    std::function<DialogoColumnasExcel*()> crea;
    QString c1, c2;
    QStringList esperados;
  };
  const Caso casos[] = {
      {[] { return new comun::TfImpExcel; }, "Inventarios", "",
       {"ImpExcelClaveStr=K", "ImpExcelNombreStr=N", "ImpExcelUnidadesStr=U", "ImpExcelRenglon=1000"}},
      {[] { return new comun::TfImpExcelOrdenes; }, "Harnelo", "Compras",
       {"ImpExcelClaveStrC=K", "ImpExcelNombreStrC=N", "ImpExcelUnidadesStrC=U", "ImpExcelCostoStrC=X Y",
        "ImpExcelRenglonC=1000"}},
  };
  for (const Caso& c : casos) {
    std::unique_ptr<DialogoColumnasExcel> d(c.crea());
    SCOPED_TRACE(d->objectName().toStdString());
    // Both cases share one fixture, so the rows already stored are noted and only the rows added
    // by this case are compared.
    const QStringList antes = guardados();
    ASSERT_TRUE(corre(*d, [&](DialogoColumnasExcel& d) {
      escribe(d.vExcelClave, "k");
      escribe(d.vExcelNombre, "n");
      escribe(d.vExcelUnidades, "u");
      if (d.vExcelLoc) escribe(d.vExcelLoc, "L");  // never kept
      if (d.vExcelCosto) escribe(d.vExcelCosto, "x y");
      escribe(d.vExcelRenglon->findChild<QLineEdit*>(), "1000");
      d.chSaveConfig->setChecked(true);
      QTest::mouseClick(d.bNext, Qt::LeftButton);
    }));
    QStringList nuevos = guardados();
    // One earlier row is removed per match, and both lists are sorted because the order of storing
    // is not fixed.
    for (const QString& a : antes) nuevos.removeOne(a);
    nuevos.sort();
    QStringList esperados = c.esperados;
    esperados.sort();
    EXPECT_EQ(nuevos, esperados);
    // After sorting, the first expected entry is the key letter; reading it back through
    // LeeRegistro shows the rows land where the reader looks.
    EXPECT_EQ(lee(c.c1, c.c2, esperados.first().section(u'=', 0, 0)), esperados.first().section(u'=', 1));
  }
}

// Cancelling with the box ticked and the key changed returns nothing, leaves kCancelado as the
// result and stores nothing, so a fresh dialog shows the default key again.
TEST_F(ImpExcelTest, CancellingGivesNothingAndStoresNothing) {
  comun::TfImpExcel d;
  const auto elegidas = corre(d, [&](DialogoColumnasExcel& d) {
    escribe(d.vExcelClave, "Z");
    d.chSaveConfig->setChecked(true);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
  });
  EXPECT_FALSE(elegidas);
  EXPECT_EQ(d.result(), DialogoColumnasExcel::kCancelado);
  EXPECT_TRUE(guardados().isEmpty());
  comun::TfImpExcel otra;
  corre(otra, [](DialogoColumnasExcel& d) { EXPECT_EQ(d.vExcelClave->text(), "A"); });
}

}  // namespace
