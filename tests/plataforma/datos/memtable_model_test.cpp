// The grid model over a memory table. Every test runs under Qt's model
// tester, which fails on any signal out of step with the rows reported.
#include "plataforma/datos/memtable_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using datos::ColumnaModelo;
using datos::MemTable;
using datos::MemTableModel;
using datos::TipoCampo;

// Fixture: six fields covering integer, boolean, labelled string, string, currency and date; row 3
// has a null price and date, and row 2 a null date.
class ModeloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.addField(QStringLiteral("ID"), TipoCampo::Integer);
    t_.addField(QStringLiteral("Activo"), TipoCampo::Boolean);
    t_.addField(QStringLiteral("Clave"), TipoCampo::String, 10, QStringLiteral("Clave del artículo"));
    t_.addField(QStringLiteral("Nombre"), TipoCampo::String, 30);
    t_.addField(QStringLiteral("Precio"), TipoCampo::Currency);
    t_.addField(QStringLiteral("Alta"), TipoCampo::Date);
    t_.appendRecord({1, false, "A", "Uno", 10.5, QDate(2024, 3, 5)});
    t_.appendRecord({2, true, "B", "Dos", 0.125, QVariant()});
    t_.appendRecord({3, false, "C", "Tres", QVariant(), QVariant()});
    modelo_.setTable(&t_);
  }

  QString texto(int fila, int columna) const { return modelo_.data(modelo_.index(fila, columna)).toString(); }

  MemTable t_;
  MemTableModel modelo_;
  // Declared after modelo_, so it watches the model from construction and is destroyed first;
  // Fatal stops at the first inconsistent signal.
  QAbstractItemModelTester tester_{&modelo_, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ModeloTest, SinColumnasMuestraTodosLosCampos) {
  // Without setColumns, every field is a column in table order, and a field's label replaces its
  // name in the header.
  EXPECT_EQ(modelo_.columnCount(), 6);
  EXPECT_EQ(modelo_.rowCount(), 3);
  EXPECT_EQ(modelo_.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Clave del artículo"));
  EXPECT_EQ(modelo_.headerData(3, Qt::Horizontal).toString(), "Nombre");
  EXPECT_EQ(texto(0, 4), "10.50");
  EXPECT_EQ(texto(1, 4), "0.13");  // shown to the cent; the value keeps its four decimals
  EXPECT_DOUBLE_EQ(modelo_.data(modelo_.index(1, 4), Qt::EditRole).toDouble(), 0.125);
  EXPECT_EQ(texto(0, 5), "05/03/2024");
  EXPECT_EQ(texto(2, 4), "");
  // In the default columns no column is editable, so the boolean offers no user check box.
  EXPECT_EQ(modelo_.flags(modelo_.index(0, 1)) & Qt::ItemIsUserCheckable, Qt::NoItemFlags);
}

// Money shows rounded to the cent on its decimal digits, half away from
// zero: 1.005 is "1.01" (through a double it showed "1.00").
TEST_F(ModeloTest, LaMonedaSeMuestraRedondeadaLejosDeCero) {
  const struct {
    QVariant precio;
    const char* texto;
  } casos[] = {{1.005, "1.01"}, {-1.005, "-1.01"}, {2.675, "2.68"}, {1.0049, "1.00"}, {-0.004, "0.00"},
               {QStringLiteral("922337203685477.5807"), "922337203685477.58"}};
  for (const auto& c : casos) {
    // Each case edits and posts row 0 before reading its cell text.
    t_.first();
    t_.setValue(QStringLiteral("Precio"), c.precio);
    t_.post();
    EXPECT_EQ(texto(0, 4), QString::fromUtf8(c.texto)) << c.texto;
  }
}

TEST_F(ModeloTest, ColumnasElegidasConTitulos) {
  // The third member makes a column editable; "clave" finds Clave despite case; NoHay, absent from
  // the table, still gets a column titled with its name.
  modelo_.setColumns({{QStringLiteral("Activo"), {}, true},
                      {QStringLiteral("clave"), QStringLiteral("Clave")},
                      {QStringLiteral("Nombre"), QStringLiteral("Descripción")},
                      {QStringLiteral("NoHay"), {}}});
  EXPECT_EQ(modelo_.columnCount(), 4);
  EXPECT_EQ(modelo_.headerData(1, Qt::Horizontal).toString(), "Clave");
  EXPECT_EQ(modelo_.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Descripción"));
  EXPECT_EQ(modelo_.headerData(3, Qt::Horizontal).toString(), "NoHay");
  EXPECT_EQ(texto(1, 2), "Dos");
  EXPECT_FALSE(modelo_.data(modelo_.index(0, 3)).isValid());  // a field the table lacks shows nothing
  // columnOfField searches only the chosen columns, so ID, which was not chosen, gives -1.
  EXPECT_EQ(modelo_.columnOfField(QStringLiteral("NOMBRE")), 2);
  EXPECT_EQ(modelo_.columnOfField(QStringLiteral("ID")), -1);
}

TEST_F(ModeloTest, CasillasDeLosBooleanos) {
  modelo_.setColumns({{QStringLiteral("Activo"), {}, true}, {QStringLiteral("Clave"), {}}, {QStringLiteral("Nombre"), {}, false}});
  const QModelIndex casilla = modelo_.index(0, 0);
  EXPECT_EQ(modelo_.data(casilla, Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(modelo_.data(modelo_.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(modelo_.data(modelo_.index(1, 1), Qt::CheckStateRole).isValid());
  EXPECT_TRUE(modelo_.flags(casilla) & Qt::ItemIsUserCheckable);

  QSignalSpy cambios(&modelo_, &QAbstractItemModel::dataChanged);
  // Setting the check writes the field and posts the record, leaving the table in Consulta, with
  // one dataChanged signal.
  ASSERT_TRUE(modelo_.setData(casilla, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(cambios.count(), 1);
  t_.first();
  EXPECT_TRUE(t_.asBoolean(QStringLiteral("Activo")));
  EXPECT_EQ(t_.state(), MemTable::Estado::Consulta);
  // Read-only columns refuse edits.
  EXPECT_FALSE(modelo_.setData(modelo_.index(0, 2), QStringLiteral("Otro"), Qt::EditRole));
  // Clave was given without the flag, so it also refuses edits.
  EXPECT_FALSE(modelo_.setData(modelo_.index(0, 1), QStringLiteral("Z"), Qt::EditRole));
  EXPECT_EQ(t_.asString(QStringLiteral("Nombre")), "Uno");
}

TEST_F(ModeloTest, EdicionDeTextoConValorInvalido) {
  modelo_.setColumns({{QStringLiteral("ID"), {}, true}, {QStringLiteral("Nombre"), {}, true}});
  EXPECT_TRUE(modelo_.flags(modelo_.index(0, 1)) & Qt::ItemIsEditable);
  ASSERT_TRUE(modelo_.setData(modelo_.index(2, 1), QStringLiteral("Tercero")));
  EXPECT_EQ(texto(2, 1), "Tercero");
  // "tres" is not an integer, so setData fails, the cell keeps 3 and the table does not stay in
  // edit.
  EXPECT_FALSE(modelo_.setData(modelo_.index(2, 0), QStringLiteral("tres")));
  EXPECT_EQ(texto(2, 0), "3");
  EXPECT_EQ(t_.state(), MemTable::Estado::Consulta);
}

TEST_F(ModeloTest, SigueElFiltro) {
  QSignalSpy reinicios(&modelo_, &QAbstractItemModel::modelReset);
  t_.setFiltered(true);
  t_.setFilter([](const datos::Registro& r) { return r.value(QStringLiteral("Activo")).toBool(); });
  EXPECT_EQ(modelo_.rowCount(), 1);
  EXPECT_EQ(texto(0, 2), "B");
  EXPECT_EQ(reinicios.count(), 1);  // setting the flag without a function changed nothing
  // A check set on a row that then fails the filter leaves the grid.
  modelo_.setColumns({{QStringLiteral("Activo"), {}, true}, {QStringLiteral("Clave"), {}}});
  ASSERT_TRUE(modelo_.setData(modelo_.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(modelo_.rowCount(), 0);
  t_.setFiltered(false);
  // Turning the filter off brings back all three rows, including the row just unchecked.
  EXPECT_EQ(modelo_.rowCount(), 3);
}

TEST_F(ModeloTest, FilasAgregadasMovidasYBorradas) {
  QSignalSpy insertadas(&modelo_, &QAbstractItemModel::rowsInserted);
  QSignalSpy quitadas(&modelo_, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reinicios(&modelo_, &QAbstractItemModel::modelReset);
  // Descending by Clave gives C, B, A, with one reset for the re-sort.
  t_.sortBy(QStringLiteral("Clave"), true);
  EXPECT_EQ(reinicios.count(), 1);
  t_.appendRecord({4, false, "BB", "Cuatro", 1, QVariant()});
  ASSERT_EQ(insertadas.count(), 1);
  EXPECT_EQ(insertadas.at(0).at(1).toInt(), 1);  // C, BB, B, A
  EXPECT_EQ(texto(1, 2), "BB");
  t_.locate(QStringLiteral("Clave"), "A");
  // Changing A to D moves the row from last to first; the model reports this as a removal and an
  // insertion, so the rows become D, C, BB, B with the current one at row 0.
  t_.setValue(QStringLiteral("Clave"), "D");
  t_.post();
  EXPECT_EQ(texto(0, 2), "D");
  EXPECT_EQ(modelo_.currentIndex(2).row(), 0);
  t_.goTo(2);
  // Row 2 is BB; deleting it leaves three rows.
  t_.deleteRecord();
  EXPECT_EQ(quitadas.count(), 2);  // the move and the delete
  EXPECT_EQ(modelo_.rowCount(), 3);
  // Emptying the table leaves no rows and no current index.
  t_.emptyTable();
  EXPECT_EQ(modelo_.rowCount(), 0);
  EXPECT_FALSE(modelo_.currentIndex().isValid());
}

TEST_F(ModeloTest, ActualEIndice) {
  t_.goTo(1);
  EXPECT_EQ(modelo_.currentIndex(3), modelo_.index(1, 3));
  // Moves the table's current record from a grid index, the reverse of currentIndex, which maps
  // the current record to a cell in a given column.
  modelo_.setCurrentFromIndex(modelo_.index(2, 0));
  EXPECT_EQ(t_.recNo(), 2);
  MemTableModel otro(&t_);
  otro.setCurrentFromIndex(modelo_.index(0, 0));  // an index of another model is ignored
  EXPECT_EQ(t_.recNo(), 2);
}

TEST_F(ModeloTest, CamposRedefinidosDentroDeUnReinicio) {
  {
    // The fields are redefined while notices are suspended; the model takes the new single column
    // and row once the scope closes.
    datos::SuspendeAvisos s(t_);
    t_.clearFields();
    t_.addField(QStringLiteral("Solo"), TipoCampo::String);
    t_.appendRecord({"x"});
  }
  EXPECT_EQ(modelo_.columnCount(), 1);
  EXPECT_EQ(texto(0, 0), "x");
}

// The table is destroyed while the model still points to it; the model lets it go and reports an
// empty grid, checked by the tester throughout.
TEST(ModeloSinTabla, TablaQueDesapareceDejaElModeloVacio) {
  MemTableModel modelo;
  QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
  {
    MemTable t;
    t.addField(QStringLiteral("ID"), TipoCampo::Integer);
    t.appendRecord({1});
    modelo.setTable(&t);
    EXPECT_EQ(modelo.rowCount(), 1);
  }
  EXPECT_EQ(modelo.rowCount(), 0);
  EXPECT_EQ(modelo.columnCount(), 0);
}

}  // namespace
