// The inventory-entry picker: the folio search, the week list, the period
// of each date option, and the dialog as a user meets it over a fresh
// company with entries of its own.

#include "etiquetas/buscacompra_eti.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/busqueda.h"
#include "comun/sesion.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/rejilla.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

using etiquetas::EleccionFecha;
using etiquetas::OpcionFecha;
using etiquetas::Tfcmp_buscacompraEti;

// Each case feeds the stored folio and the words that PalabrasBusqueda splits from the search text
// to FolioCoincide. The word "12 21" against A00000121 fails because "12" takes the 1 and 2 at the
// end, and "21" would need that same 2 again. "21 1" succeeds because "21" takes the last two
// characters and "1" still finds the earlier 1.
TEST(BusquedaFolio, WordsOccurInTheStoredFolioWithoutOverlapping) {
  struct Caso {
    const char* folio;
    const char* busqueda;
    bool encuentra;
  };
  // The folios keep their leading zeros, as they are stored. An empty search matches every folio.
  const Caso casos[] = {
      {"A00000012", "12", true},      // the stored folio holds the zeros the grid hides
      {"A00000012", "A12", false},    // the grid's shortened text is not what is searched
      {"A00000012", "12 A", true},    // words in any order
      {"A00000121", "12 21", false},  // "12" is consumed before "21" is sought
      {"A00000121", "21 1", true},
      {"B00000007", "", true},
      {"b00000007", "B7", false},
      {"b00000007", "B 7", true},  // compared upper-cased
  };
  // The streamed folio and search text name the failing case, because the loop otherwise reports
  // only the line of the check.
  for (const Caso& c : casos) {
    EXPECT_EQ(etiquetas::FolioCoincide(QString::fromLatin1(c.folio),
                                       comun::PalabrasBusqueda(QString::fromLatin1(c.busqueda))),
              c.encuentra)
        << c.folio << " / " << c.busqueda;
  }
}

// Week one starts at `base`, the first Sunday on or after 1 January. `elegida` is the whole number
// of weeks from `base` to today. For 15 March 2023 that is 73 days, and 73 / 7 gives index 10, the
// week of 12 to 18 March.
TEST(SemanasAnio, WeekOneStartsOnTheFirstSundayAndTheWeekOfTodayIsChosen) {
  // 2023 starts on a Sunday and ends on one: 53 weeks.
  const auto s23 = etiquetas::Semanas(2023, QDate(2023, 3, 15));
  EXPECT_EQ(s23.base, QDate(2023, 1, 1));
  ASSERT_EQ(s23.textos.size(), 53);
  EXPECT_EQ(s23.textos.first(), QStringLiteral("01: 01-Ene - 07-Ene"));
  // The last week keeps its full seven days, so its end date falls in the next year.
  EXPECT_EQ(s23.textos.last(), QStringLiteral("53: 31-Dic - 06-Ene"));
  EXPECT_EQ(s23.elegida, 10);  // 12 to 18 March
  // 2024 starts on a Monday: its first days belong to no week, and today
  // there chooses the first week.
  const auto s24 = etiquetas::Semanas(2024, QDate(2024, 1, 3));
  // In 2024, 1 January is a Monday, so the first Sunday is 7 January. Fifty-one more weeks bring
  // the start to 29 December, which gives 52 weeks.
  EXPECT_EQ(s24.base, QDate(2024, 1, 7));
  ASSERT_EQ(s24.textos.size(), 52);
  EXPECT_EQ(s24.textos.first(), QStringLiteral("01: 07-Ene - 13-Ene"));
  EXPECT_EQ(s24.textos.last(), QStringLiteral("52: 29-Dic - 04-Ene"));
  // 3 January comes before `base`, so no week holds it and index 0 is chosen.
  EXPECT_EQ(s24.elegida, 0);
  // Today in another year: the first week.
  EXPECT_EQ(etiquetas::Semanas(2024, QDate(2025, 6, 1)).elegida, 0);
}

// All the fields are set once and each case changes only `opcion`, so each option must read only
// its own fields. The year option takes `anio` (2023) and ignores the month's `anioMes` (2024).
TEST(PeriodoEntradas, EachOptionSelectsItsDays) {
  EleccionFecha e;
  e.base = QDate(2024, 1, 7);
  // Week index 2 counts from `base`: 7 January + 14 days = 21 January, and the week runs through
  // 27 January.
  e.semana = 2;
  e.fecha = QDate(2024, 5, 10);
  e.mes = 2;
  e.anioMes = 2024;
  e.anio = 2023;
  struct Caso {
    OpcionFecha opcion;
    QDate desde, hasta;
  };
  const Caso casos[] = {
      {OpcionFecha::Semana, QDate(2024, 1, 21), QDate(2024, 1, 27)},
      {OpcionFecha::Fecha, QDate(2024, 5, 10), QDate(2024, 5, 10)},
      {OpcionFecha::Mes, QDate(2024, 2, 1), QDate(2024, 2, 29)},  // a leap February
      {OpcionFecha::Anio, QDate(2023, 1, 1), QDate(2023, 12, 31)},
      {OpcionFecha::Ninguna, QDate(1899, 12, 30), QDate(1899, 12, 30)},
  };
  for (const Caso& c : casos) {
    e.opcion = c.opcion;
    const auto r = etiquetas::PeriodoEntradas(e);
    EXPECT_EQ(r.desde, c.desde) << static_cast<int>(c.opcion);
    EXPECT_EQ(r.hasta, c.hasta) << static_cast<int>(c.opcion);
  }
}

// Today is Friday 10 May 2024: its week runs from 5 to 11 May.
const QDate kHoy(2024, 5, 10);

// Each test runs against a temporary company database without demo data and with one article
// inserted. `reloj_` holds the clock at kHoy for the fixture's lifetime, and the picker's opening
// week depends on that.
class PickerTest : public ::testing::Test {
 protected:
  PickerTest() : erp_(apoyo::ErpTemporal::Opciones{.conDemo = false}) {
    apoyo::aseguraAplicacion();
    erp_.conecta(sesion_);
    // `articulo_` keeps the id that RETURNING reports. The detail lines insert this id and the
    // last test compares against it.
    articulo_ = entero(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) "
                                      "VALUES (-1, 'Tornillo', 'PZA') RETURNING ARTICULO_ID"));
  }
  // The picker is destroyed here, before the session is uninstalled, so it never outlives the
  // installed session.
  ~PickerTest() override {
    picker_.reset();
    comun::Sesion::instalar(nullptr);
  }

  // Runs one statement on the company database and reads its single returned value as an int. The
  // helpers pair it with `INSERT ... RETURNING` to get new ids.
  int entero(const QString& sql, const std::vector<std::pair<QString, fb::Valor>>& binds = {}) {
    return erp_.valor(erp::Base::Empresa, sql, binds)->aInt();
  }
  // An inventory movement of nature `nat` and concept `concepto` with one
  // line of `unidades`; its id.
  int movimiento(const QString& folio, const QDate& fecha, double unidades, const QString& nat = QStringLiteral("E"),
                 const QString& cancelado = QStringLiteral("N")) {
    // The concept id follows the nature: "E" gets one concept and every other nature gets another.
    // All movements share the same warehouse and are inserted as applied.
    const int doc = entero(
        QStringLiteral("INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, "
                       "FECHA, CANCELADO, APLICADO) VALUES (-1, 19, :con, :fol, :nat, :f, :can, 'S') "
                       "RETURNING DOCTO_IN_ID"),
        {{QStringLiteral("con"), nat == QLatin1String("E") ? 22 : 26},
         {QStringLiteral("fol"), folio},
         {QStringLiteral("nat"), nat},
         {QStringLiteral("f"), fecha},
         {QStringLiteral("can"), cancelado}});
    // The line's key is "K" plus the folio's last three characters, so A00000012 gets K012. Tests
    // use this to tie a shown line to its entry. The unit cost is always 12.5.
    entero(QStringLiteral("INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, CLAVE_ARTICULO, "
                          "ARTICULO_ID, TIPO_MOVTO, UNIDADES, COSTO_UNITARIO) "
                          "VALUES (-1, :d, 19, :c, :a, :nat, :u, 12.5) RETURNING DOCTO_IN_DET_ID"),
           {{QStringLiteral("d"), doc},
            {QStringLiteral("c"), QStringLiteral("K") + folio.right(3)},
            {QStringLiteral("a"), articulo_},
            {QStringLiteral("nat"), nat},
            {QStringLiteral("u"), unidades}});
    return doc;
  }
  // The ASSERT inside this void helper ends only the helper. The calling test keeps running even
  // if the window never appears.
  void abre() {
    picker_ = std::make_unique<Tfcmp_buscacompraEti>();
    picker_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker_.get()));
  }
  // Reads column 1, the folio, from every loaded entry. It sorts the list so the comparison does
  // not depend on load order.
  QStringList folios() const {
    QStringList r;
    for (int i = 0; i < picker_->mFacturas->recordCount(); ++i)
      r << picker_->mFacturas->valueAt(i, 1).toString();
    r.sort();
    return r;
  }
  QString actual() const { return picker_->mFacturas->asString(QStringLiteral("FOLIO")); }
  bool aceptable() const { return picker_->bAceptar->isEnabled(); }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  sistema::RelojFijo reloj_{kHoy};
  int articulo_ = 0;
  std::unique_ptr<Tfcmp_buscacompraEti> picker_;
};

// Of the four movements, only the first two are in the shown week and are entries. 13 is cancelled
// but still listed, 14 is an exit, and 15 falls on Sunday 12 May, the first day of the next week.
TEST_F(PickerTest, OpensOnTodaysWeekWithItsEntriesCancelledOnesIncluded) {
  movimiento(QStringLiteral("A00000012"), QDate(2024, 5, 6), 3);
  movimiento(QStringLiteral("A00000013"), QDate(2024, 5, 11), 1, QStringLiteral("E"), QStringLiteral("S"));
  movimiento(QStringLiteral("A00000014"), QDate(2024, 5, 8), 1, QStringLiteral("S"));  // an exit
  movimiento(QStringLiteral("A00000015"), QDate(2024, 5, 12), 1);                      // the next week
  abre();
  EXPECT_EQ(picker_->windowTitle(), QStringLiteral("Entradas de inventario"));
  EXPECT_TRUE(picker_->rbSemana->isChecked());
  // From `base` on 7 January 2024 to 5 May is 119 days = 17 weeks. That is index 17, labelled
  // "18".
  EXPECT_EQ(picker_->vSemanas->currentText(), QStringLiteral("18: 05-May - 11-May"));
  EXPECT_EQ(picker_->Month->currentText(), QStringLiteral("Mayo"));
  EXPECT_EQ(picker_->Year1->value(), 2024);
  for (QWidget* w : std::initializer_list<QWidget*>{picker_->rbProveedor, picker_->rbFactura, picker_->rbFolio,
                                                   picker_->rgCanceladas})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(folios(), (QStringList{QStringLiteral("A00000012"), QStringLiteral("A00000013")}));
  EXPECT_TRUE(aceptable());
  // 1 is the same column that `folios()` reads.
  EXPECT_EQ(picker_->FieldIndex, 1);
  EXPECT_TRUE(picker_->vFolio->hasFocus());
  // The last entry is current and its lines are shown.
  EXPECT_EQ(picker_->mFacturas->recNo(), 1);
  ASSERT_EQ(picker_->mDetalle->recordCount(), 1);
  EXPECT_EQ(picker_->mDetalle->asString(QStringLiteral("CLAVE")), QStringLiteral("K") + actual().right(3));
  // The grid shows a shortened folio, but the cell still begins with the series letter.
  EXPECT_EQ(picker_->cxFacturas->textoCelda(picker_->cxFacturas->model()->index(0, 0)).left(1), QStringLiteral("A"));
}

// The movements lie in this week, later in May, in February 2024 and in July 2023. Each option
// should bring in a different subset of them.
TEST_F(PickerTest, EachDateOptionReloadsItsPeriodAndAMonthClickKeepsTheTickedOption) {
  movimiento(QStringLiteral("A00000001"), QDate(2024, 5, 10), 1);
  movimiento(QStringLiteral("A00000002"), QDate(2024, 5, 20), 1);
  movimiento(QStringLiteral("A00000003"), QDate(2024, 2, 1), 1);
  movimiento(QStringLiteral("A00000004"), QDate(2023, 7, 1), 1);
  abre();
  // Only 10 May lies in the week of 5 to 11 May.
  EXPECT_EQ(folios(), QStringList{QStringLiteral("A00000001")});

  QTest::mouseClick(picker_->rbMes, Qt::LeftButton);
  EXPECT_EQ(folios(), (QStringList{QStringLiteral("A00000001"), QStringLiteral("A00000002")}));

  // The year option reads Year2, which must be set before the option is clicked.
  picker_->Year2->setValue(2023);
  QTest::mouseClick(picker_->rbAnio, Qt::LeftButton);
  EXPECT_EQ(folios(), QStringList{QStringLiteral("A00000004")});

  // Another month while the year is ticked: reloaded under the year, which
  // stays ticked.
  picker_->Month->setCurrentIndex(1);
  emit picker_->Month->activated(1);
  EXPECT_TRUE(picker_->rbAnio->isChecked());
  EXPECT_EQ(folios(), QStringList{QStringLiteral("A00000004")});
  QTest::mouseClick(picker_->rbMes, Qt::LeftButton);
  // The month option finds the February 2024 entry, not one from 2023, so it does not take its
  // year from Year2.
  EXPECT_EQ(folios(), QStringList{QStringLiteral("A00000003")});

  picker_->vFecha1->setDate(QDate(2024, 5, 20));
  QTest::mouseClick(picker_->rbFecha, Qt::LeftButton);
  EXPECT_EQ(folios(), QStringList{QStringLiteral("A00000002")});

  // A week of another year: the week list follows Year1.
  picker_->Year1->setValue(2023);
  EXPECT_EQ(picker_->vSemanas->itemText(0), QStringLiteral("01: 01-Ene - 07-Ene"));
  // 1 January 2023 + 25 × 7 days = 25 June, so this week holds the entry of 1 July.
  picker_->vSemanas->setCurrentIndex(25);  // 25 June to 1 July 2023
  QTest::mouseClick(picker_->rbSemana, Qt::LeftButton);
  EXPECT_EQ(folios(), QStringList{QStringLiteral("A00000004")});
}

TEST_F(PickerTest, AnEmptyPeriodOrASearchThatHidesEveryEntryLeavesAceptarDisabled) {
  movimiento(QStringLiteral("A00000012"), QDate(2024, 5, 10), 1);
  abre();
  ASSERT_TRUE(aceptable());
  // The box upper-cases what is typed. "A12" does not occur in A00000012 because of its stored
  // zeros, so every entry is hidden.
  QTest::keyClicks(picker_->vFolio, QStringLiteral("a12"));
  EXPECT_EQ(picker_->vFolio->text(), QStringLiteral("A12"));
  EXPECT_TRUE(picker_->mFacturas->isEmpty());
  EXPECT_FALSE(aceptable());
  picker_->vFolio->clear();
  EXPECT_TRUE(aceptable());

  // A double click (a click, then the double-click event) on an entry accepts it.
  const QPoint centro = picker_->cxFacturas->visualRect(picker_->cxFacturas->model()->index(0, 0)).center();
  // The plain click comes first, so the row under the cursor is current before the double-click
  // event accepts it.
  QTest::mouseClick(picker_->cxFacturas->viewport(), Qt::LeftButton, {}, centro);
  QTest::mouseDClick(picker_->cxFacturas->viewport(), Qt::LeftButton, {}, centro);
  EXPECT_EQ(picker_->result(), QDialog::Accepted);
  // The accepted entry carries its one detail line.
  EXPECT_EQ(picker_->Lineas().size(), 1u);

  // No movement is dated 2020, so the entries and their lines both come up empty.
  picker_->Year2->setValue(2020);
  QTest::mouseClick(picker_->rbAnio, Qt::LeftButton);
  EXPECT_TRUE(picker_->mFacturas->isEmpty());
  EXPECT_TRUE(picker_->mDetalle->isEmpty());
  EXPECT_FALSE(aceptable());
  // Enter on the empty list accepts nothing and leaves "Aceptar" off.
  QTest::keyClick(picker_->cxFacturas, Qt::Key_Return);
  EXPECT_FALSE(aceptable());
}

// Twenty-five entries share one date. Entry i has i + 0.7 units, so the handed-over units show
// which entry was current.
TEST_F(PickerTest, TheSearchBoxKeysMoveOverTheEntriesAndOkHandsOverTheCurrentLines) {
  for (int i = 1; i <= 25; ++i)
    movimiento(QStringLiteral("A%1").arg(i, 8, 10, QLatin1Char('0')), QDate(2024, 5, 6), i + 0.7);
  abre();
  datos::MemTable* m = picker_->mFacturas;
  ASSERT_EQ(m->recordCount(), 25);
  // After loading, the last record (index 24) is current.
  EXPECT_EQ(m->recNo(), 24);
  const struct {
    Qt::Key key;
    int recNo;
  } pasos[] = {{Qt::Key_PageUp, 14}, {Qt::Key_PageUp, 4}, {Qt::Key_PageUp, 0}, {Qt::Key_PageDown, 10},
               {Qt::Key_Down, 11},   {Qt::Key_Up, 10},    {Qt::Key_End, 24},   {Qt::Key_Home, 0}};
  for (const auto& p : pasos) {
    QTest::keyClick(picker_->vFolio, p.key);
    EXPECT_EQ(m->recNo(), p.recNo) << p.key;
  }
  // The navigation keys move the entries without typing into the search box.
  EXPECT_TRUE(picker_->vFolio->text().isEmpty());

  // The lines follow the current entry; OK hands them over.
  QTest::keyClicks(picker_->vFolio, QStringLiteral("3 2"));
  ASSERT_EQ(folios(), QStringList{QStringLiteral("A00000023")});
  const QString elegido = actual();
  ASSERT_EQ(elegido, QStringLiteral("A00000023"));
  QTest::mouseClick(picker_->bAceptar, Qt::LeftButton);
  EXPECT_EQ(picker_->result(), QDialog::Accepted);
  const auto lineas = picker_->Lineas();
  ASSERT_EQ(lineas.size(), 1u);
  EXPECT_EQ(lineas[0].clave, QStringLiteral("K") + elegido.right(3));
  EXPECT_EQ(lineas[0].articuloId, articulo_);
  EXPECT_EQ(lineas[0].nombre, QStringLiteral("Tornillo"));
  // The chosen entry is 23, so its line has 23.7 units.
  EXPECT_DOUBLE_EQ(lineas[0].unidades, elegido.right(2).toInt() + 0.7);
  // The fixed unit cost of 12.5 is 125000 in ten-thousandths.
  EXPECT_EQ(lineas[0].costo.diezmilesimos(), 125000);
}

}  // namespace
