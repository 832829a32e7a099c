// The lookup combo over a memory table: chosen by key, empty text, reloads.
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/lookup_combo.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using datos::MemTable;
using datos::TipoCampo;

// Fixture: a memory table with three warehouse rows, with the combo bound to it by key field and
// display field before each test.
class LookupComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.addField(QStringLiteral("ALMACEN_ID"), TipoCampo::Integer);
    t_.addField(QStringLiteral("NOMBRE"), TipoCampo::String, 30);
    llena({{1, "General"}, {2, "Tienda"}, {3, "Bodega"}});
    combo_.setEmptyText(QStringLiteral("(ninguno)"));
    // The field names are given in lowercase against uppercase fields; the rows still appear in
    // EmpiezaSinEleccion, so the lookup matches fields without regard to case.
    combo_.setLookup(&t_, QStringLiteral("almacen_id"), QStringLiteral("nombre"));
  }

  // Refills the table inside a SuspendeAvisos scope; the tests read the combo only after the scope
  // closes, when its items already match the new rows.
  void llena(const QList<QVariantList>& filas) {
    datos::SuspendeAvisos s(t_);
    t_.emptyTable();
    for (const QVariantList& f : filas) t_.appendRecord(f);
  }

  QStringList textos() const {
    QStringList r;
    for (int i = 0; i < combo_.count(); ++i) r << combo_.itemText(i);
    return r;
  }

  MemTable t_;
  vista::LookupCombo combo_;
};

TEST_F(LookupComboTest, EmpiezaSinEleccion) {
  EXPECT_EQ(textos(), (QStringList{"General", "Tienda", "Bodega"}));
  // Items are loaded but none is chosen: index -1, an invalid key, and the empty text serves as
  // the placeholder.
  EXPECT_EQ(combo_.currentIndex(), -1);
  EXPECT_FALSE(combo_.keyValue().isValid());
  EXPECT_EQ(combo_.emptyText(), "(ninguno)");
  EXPECT_EQ(combo_.placeholderText(), "(ninguno)");
}

TEST_F(LookupComboTest, EligePorLlave) {
  QSignalSpy cambios(&combo_, &vista::LookupCombo::keyChanged);
  combo_.setKeyValue(2);
  EXPECT_EQ(combo_.currentText(), "Tienda");
  EXPECT_EQ(combo_.keyValue().toInt(), 2);
  combo_.setKeyValue(QStringLiteral("3"));  // converted to the key field's type
  EXPECT_EQ(combo_.currentText(), "Bodega");
  combo_.setKeyValue(3);  // the same key: no change announced
  combo_.setKeyValue(99);
  EXPECT_EQ(combo_.currentIndex(), -1);
  EXPECT_FALSE(combo_.keyValue().isValid());
  combo_.setKeyValue(QStringLiteral("tres"));
  // Count trace: 2 announced, then 3, then 99 finds no row and clears the choice, announcing an
  // invalid key; "tres" finds nothing while already empty, so no fourth signal.
  ASSERT_EQ(cambios.count(), 3);
  EXPECT_EQ(cambios.at(0).at(0).toInt(), 2);
  EXPECT_EQ(cambios.at(1).at(0).toInt(), 3);
  EXPECT_FALSE(cambios.at(2).at(0).isValid());
}

TEST_F(LookupComboTest, ElUsuarioEligeUnaFila) {
  QSignalSpy cambios(&combo_, &vista::LookupCombo::keyChanged);
  const int actual = t_.recNo();
  combo_.setCurrentIndex(0);
  ASSERT_EQ(cambios.count(), 1);
  EXPECT_EQ(combo_.keyValue().toInt(), 1);
  EXPECT_EQ(t_.recNo(), actual);  // the lookup table's current record is not the combo's business
}

TEST_F(LookupComboTest, RecargaConservaLaLlaveQueSigue) {
  combo_.setKeyValue(2);
  QSignalSpy cambios(&combo_, &vista::LookupCombo::keyChanged);
  // Key 2 is still present, so the choice stays on the renamed row with no signal; the next reload
  // drops key 2, and the choice clears with one invalid-key signal.
  llena({{2, "Tienda centro"}, {4, "Patio"}});
  EXPECT_EQ(textos(), (QStringList{"Tienda centro", "Patio"}));
  EXPECT_EQ(combo_.currentText(), "Tienda centro");
  EXPECT_EQ(combo_.keyValue().toInt(), 2);
  EXPECT_EQ(cambios.count(), 0);

  llena({{5, "Otro"}});
  EXPECT_EQ(combo_.currentIndex(), -1);
  ASSERT_EQ(cambios.count(), 1);
  EXPECT_FALSE(cambios.at(0).at(0).isValid());
}

TEST_F(LookupComboTest, SigueFilasOrdenYFiltro) {
  t_.appendRecord({7, "Anexo"});
  EXPECT_EQ(combo_.count(), 4);
  t_.sortBy(QStringLiteral("NOMBRE"));
  EXPECT_EQ(textos(), (QStringList{"Anexo", "Bodega", "General", "Tienda"}));
  // Column 0 is ALMACEN_ID, so the filter drops Bodega (key 3), and the combo keeps the sorted
  // order of the remaining rows.
  t_.setFilter([](const datos::Registro& r) { return r.value(0).toInt() != 3; });
  t_.setFiltered(true);
  EXPECT_EQ(textos(), (QStringList{"Anexo", "General", "Tienda"}));
}

TEST_F(LookupComboTest, TablaSinLosCamposNoMuestraNada) {
  // The table has ALMACEN_ID but no ID field, so the combo holds no items and refuses any key
  // until the fields exist.
  combo_.setLookup(&t_, QStringLiteral("ID"), QStringLiteral("NOMBRE"));
  EXPECT_EQ(combo_.count(), 0);
  combo_.setKeyValue(1);
  EXPECT_FALSE(combo_.keyValue().isValid());
  // The fields defined later (as the lookup routines do) bring the rows in.
  {
    datos::SuspendeAvisos s(t_);
    t_.clearFields();
    t_.addField(QStringLiteral("ID"), TipoCampo::Integer);
    t_.addField(QStringLiteral("NOMBRE"), TipoCampo::String, 30);
    t_.appendRecord({1, "Uno"});
  }
  EXPECT_EQ(textos(), (QStringList{"Uno"}));
}

}  // namespace
