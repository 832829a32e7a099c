// The memory table on its own: navigation, editing, conversions, locate,
// filter, order, signals and the sizes the grids load.
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using datos::MemTable;
using datos::TipoCampo;

// An invalid QVariant stands for null: the conversion cases read an invalid expected value as
// null, and locate with it finds the row whose Clave is null.
QVariant nulo() { return {}; }

// ID, Clave, Nombre: the shape of most of the program's lookup lists.
void defineArticulos(MemTable& t) {
  // Integer ID, then String fields of size 10 and 30. A String field cuts longer text to its size,
  // as the conversion case of size 3 shows.
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.addField(QStringLiteral("Clave"), TipoCampo::String, 10);
  t.addField(QStringLiteral("Nombre"), TipoCampo::String, 30);
}

// Lets a test pass a braced list of values as one stored row. The tests expect appendRecord to
// throw datos::Error and store nothing when a value fails to convert.
void agrega(MemTable& t, const QVariantList& valores) { t.appendRecord(valores); }

// The values of one field over the view, in view order.
QStringList columna(const MemTable& t, const QString& campo) {
  // Reads by view position with valueAt rather than moving the cursor, so calling it in the middle
  // of a test leaves recNo and any open edit as they were.
  QStringList r;
  // The field is resolved once, before the loop, instead of once per row.
  const int c = t.requireField(campo);
  for (int p = 0; p < t.recordCount(); ++p) {
    const QVariant v = t.valueAt(p, c);
    // Nulls print as "<nulo>" so an expected list can tell a null from an empty text.
    r << (v.isValid() ? v.toString() : QStringLiteral("<nulo>"));
  }
  return r;
}

// Unlike columna, this moves the current record: it starts at first, steps with next and stops
// when eof is set, leaving the last record current.
QStringList recorre(MemTable& t, const QString& campo) {
  QStringList r;
  for (t.first(); !t.eof(); t.next()) r << t.asString(campo);
  return r;
}

// Three rows with IDs 1 to 3, Clave A to C and Nombre Uno to Tres. There is no sort or filter, so
// the view order is the stored order.
class TablaTest : public ::testing::Test {
 protected:
  // Fields are defined before any row is added; each appended row is converted to these three
  // fields.
  void SetUp() override {
    defineArticulos(t_);
    agrega(t_, {1, "A", "Uno"});
    agrega(t_, {2, "B", "Dos"});
    agrega(t_, {3, "C", "Tres"});
  }
  MemTable t_;
};

// With fields but no rows, the cursor stays at -1 and reports both bof and eof. Editing, deleting
// or setting a value throws without leaving Consulta.
TEST(MemTableVacia, NavegarSinFilasNoFalla) {
  MemTable t;
  defineArticulos(t);
  // first, next, last and prior must not throw on an empty table; they only leave recNo at -1.
  t.first();
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.recNo(), -1);
  EXPECT_FALSE(t.value(QStringLiteral("Clave")).isValid());
  t.next();
  t.last();
  t.prior();
  EXPECT_EQ(t.recNo(), -1);
  EXPECT_THROW(t.edit(), datos::Error);
  EXPECT_THROW(t.deleteRecord(), datos::Error);
  EXPECT_THROW(t.setValue(QStringLiteral("Clave"), "X"), datos::Error);
  EXPECT_EQ(t.state(), MemTable::Estado::Consulta);
}

TEST_F(TablaTest, RecorreHastaEofYVuelve) {
  EXPECT_EQ(recorre(t_, QStringLiteral("Clave")), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(t_.eof());
  EXPECT_EQ(t_.recNo(), 2);  // eof leaves the last record current
  t_.prior();
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "B");
  EXPECT_FALSE(t_.eof());
  t_.prior();
  t_.prior();
  EXPECT_TRUE(t_.bof());
  EXPECT_EQ(t_.recNo(), 0);
  // goTo clamps its argument to the view: 10 lands on the last position, 2, and -4 lands on 0.
  t_.goTo(10);
  EXPECT_EQ(t_.recNo(), 2);
  t_.goTo(-4);
  EXPECT_EQ(t_.recNo(), 0);
  // last sets eof at once, without a next past the end. The lookup by "id" also shows that field
  // names ignore case.
  t_.last();
  EXPECT_TRUE(t_.eof());
  EXPECT_EQ(t_.asInteger(QStringLiteral("id")), 3);
}

// Field names are matched without regard to case both in lookups and when checking for duplicates,
// so "CLAVE" clashes with "Clave". A blank name is rejected.
TEST_F(TablaTest, NombresDeCampoSinMayusculas) {
  t_.goTo(1);
  EXPECT_EQ(t_.asString(QStringLiteral("CLAVE")), "B");
  EXPECT_EQ(t_.fieldIndex(QStringLiteral("nombre")), 2);
  EXPECT_EQ(t_.fieldIndex(QStringLiteral("Precio")), -1);
  // fieldIndex answers -1 for an unknown name, but value throws datos::Error.
  EXPECT_THROW(t_.value(QStringLiteral("Precio")), datos::Error);
  EXPECT_THROW(t_.addField(QStringLiteral("CLAVE"), TipoCampo::Integer), datos::Error);
  EXPECT_THROW(t_.addField(QStringLiteral(" "), TipoCampo::Integer), datos::Error);
  EXPECT_EQ(t_.field(2).titulo(), "Nombre");  // no label: the name
}

// An append opens a buffer in Insercion state. The row count changes only at post, and the new row
// goes to the end, position 3.
TEST_F(TablaTest, AgregarEditarCancelar) {
  t_.append();
  EXPECT_EQ(t_.state(), MemTable::Estado::Insercion);
  t_.setValue(QStringLiteral("ID"), 4);
  t_.setValue(QStringLiteral("Clave"), "D");
  EXPECT_EQ(t_.recordCount(), 3);  // nothing stored before post
  t_.post();
  EXPECT_EQ(t_.recordCount(), 4);
  EXPECT_EQ(t_.recNo(), 3);
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "D");
  // Fields left unset in the buffer are stored as null.
  EXPECT_FALSE(t_.value(QStringLiteral("Nombre")).isValid());

  // A setter outside an edit starts one; the stored row changes only at post.
  t_.goTo(0);
  // Setting a value in Consulta opens Edicion on the current row. asString reads the buffer while
  // valueAt still reads the stored row.
  t_.setValue(QStringLiteral("Nombre"), "Primero");
  EXPECT_EQ(t_.state(), MemTable::Estado::Edicion);
  EXPECT_EQ(t_.asString(QStringLiteral("Nombre")), "Primero");
  EXPECT_EQ(t_.valueAt(0, 2).toString(), "Uno");
  // cancel drops the buffer, so reads return the stored "Uno" again.
  t_.cancel();
  EXPECT_EQ(t_.asString(QStringLiteral("Nombre")), "Uno");

  // Cancelling an append stores nothing and returns to the row that was current before it, here
  // position 0.
  t_.append();
  t_.setValue(QStringLiteral("Clave"), "X");
  t_.cancel();
  EXPECT_EQ(t_.recordCount(), 4);
  EXPECT_EQ(t_.recNo(), 0);
}

// Moving the cursor with an edit open posts it first. After next, stored row 1 holds "Segundo".
TEST_F(TablaTest, MoverseGuardaLoPendiente) {
  t_.goTo(1);
  t_.setValue(QStringLiteral("Nombre"), "Segundo");
  t_.next();
  EXPECT_EQ(t_.valueAt(1, 2).toString(), "Segundo");
  t_.append();
  t_.setValue(QStringLiteral("Clave"), "D");
  t_.last();  // posts first, so the new row is the last one
  EXPECT_EQ(t_.recordCount(), 4);
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "D");
}

// insert at position 1 places the new row between A and B, and it stays current after post.
TEST_F(TablaTest, InsertarVaAntesDelActual) {
  t_.goTo(1);
  t_.insert();
  t_.setValue(QStringLiteral("Clave"), "AB");
  t_.post();
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"A", "AB", "B", "C"}));
  EXPECT_EQ(t_.recNo(), 1);
}

// A grid moves its current row off the row about to go, as a view's
// selection does: the row removed is still the one that was current.
TEST_F(TablaTest, BorrarQuitaLaFilaActualAunqueElAvisoMuevaLaActual) {
  // The slot runs while the removal is announced and moves the cursor to row 0. The test checks
  // that row C, current when deleteRecord was called, is the one removed.
  QObject::connect(&t_, &MemTable::aboutToRemoveRow, &t_, [this](int) { t_.goTo(0); });
  t_.goTo(2);
  t_.deleteRecord();
  EXPECT_EQ(t_.recordCount(), 2);
  EXPECT_EQ(t_.totalCount(), 2);
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"A", "B"}));
}

// Deleting a middle row makes the following row current. Deleting the last row makes the one
// before it current.
TEST_F(TablaTest, BorrarDejaActualAlSiguiente) {
  t_.goTo(1);
  t_.deleteRecord();
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"A", "C"}));
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "C");
  t_.deleteRecord();  // the last one: the one before becomes current
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "A");
  t_.append();
  t_.setValue(QStringLiteral("Clave"), "Z");
  // With an append open, deleteRecord discards the unsaved buffer and leaves the stored rows
  // alone.
  t_.deleteRecord();  // on a new record it only drops the buffer
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"A"}));
  // Deleting the only row empties the table and puts the cursor back at -1.
  t_.deleteRecord();
  EXPECT_TRUE(t_.isEmpty());
  EXPECT_EQ(t_.recNo(), -1);
}

// A value that fails to convert is rejected before an edit opens, so the state and the stored ID
// stay unchanged.
TEST_F(TablaTest, ValorInvalidoNoAbreEdicion) {
  t_.goTo(0);
  // "doce" is text that an Integer field cannot take, so setValue throws.
  EXPECT_THROW(t_.setValue(QStringLiteral("ID"), "doce"), datos::Error);
  EXPECT_EQ(t_.state(), MemTable::Estado::Consulta);
  EXPECT_EQ(t_.asInteger(QStringLiteral("ID")), 1);
  // A bad value in appendRecord stores nothing.
  EXPECT_THROW(agrega(t_, {"x", "Q"}), datos::Error);
  // The row with "x" as ID failed to convert, so the count stays at 3. The row also has only two
  // values for three fields.
  EXPECT_EQ(t_.recordCount(), 3);
  EXPECT_EQ(t_.state(), MemTable::Estado::Consulta);
}

// emptyTable drops the pending edit and every row but keeps the three fields, so rows can be added
// again at once.
TEST_F(TablaTest, VaciarYBorrarCampos) {
  t_.goTo(1);
  t_.setValue(QStringLiteral("Clave"), "pendiente");
  t_.emptyTable();
  EXPECT_TRUE(t_.isEmpty());
  EXPECT_EQ(t_.state(), MemTable::Estado::Consulta);
  EXPECT_EQ(t_.fieldCount(), 3);
  agrega(t_, {9, "N", "Nuevo"});
  EXPECT_EQ(t_.recordCount(), 1);
  // clearFields removes both the fields and the rows, and frees the names for new definitions.
  t_.clearFields();
  EXPECT_EQ(t_.fieldCount(), 0);
  EXPECT_EQ(t_.totalCount(), 0);
  EXPECT_EQ(t_.fieldIndex(QStringLiteral("Clave")), -1);
  // "Clave" is redefined as an Integer, a different type from before, without an error.
  t_.addField(QStringLiteral("Clave"), TipoCampo::Integer);  // the name is free again
}

// A field added after rows exist reads as null in each of them until a value is set and posted.
TEST_F(TablaTest, CampoNuevoEnTablaConFilasEmpiezaNulo) {
  t_.addField(QStringLiteral("Activo"), TipoCampo::Boolean);
  EXPECT_EQ(t_.recordCount(), 3);
  t_.first();
  EXPECT_TRUE(t_.isNull(QStringLiteral("Activo")));
  t_.setValue(QStringLiteral("Activo"), true);
  t_.post();
  EXPECT_TRUE(t_.asBoolean(QStringLiteral("Activo")));
}

// --- conversions ---

struct Conversion {
  const char* nombre;
  TipoCampo tipo;
  // Passed to addField as the size. With 3, "ABCDE" is stored as "ABC"; 0 is used for every other
  // case.
  int tamano;
  // The raw value given to appendRecord as the only value of the row.
  QVariant entrada;
  QVariant esperado;  // invalid: null; ignored when `falla`
  bool falla = false;
};

// Currency is kept as a qlonglong count of ten-thousandths. A double 1.23455 gives 12345.5, which
// rounds to 12346; "-0.00005" gives -0.5, which rounds away from zero to -1. "12.5" gives 125000,
// and a plain integer 5 is taken as ten-thousandths already.
TEST(MemTableConversion, CadaTipoGuardaSuValor) {
  // Used by the date cases: a QDateTime keeps only this date, and a DateTime built from this date
  // gets midnight.
  const QDate dia(2024, 3, 5);
  const std::vector<Conversion> casos = {
      {"entero de texto", TipoCampo::Integer, 0, QStringLiteral("12"), 12},
      {"texto vacío es nulo", TipoCampo::Integer, 0, QStringLiteral("  "), nulo()},
      {"entero de texto malo", TipoCampo::Integer, 0, QStringLiteral("12x"), nulo(), true},
      {"entero largo", TipoCampo::Int64, 0, QStringLiteral("10000000000"), QVariant::fromValue<qlonglong>(10000000000LL)},
      {"real de texto", TipoCampo::Float, 0, QStringLiteral("2.5"), 2.5},
      {"moneda de double redondea", TipoCampo::Currency, 0, 1.23455, QVariant::fromValue<qlonglong>(12346)},
      {"moneda negativa lejos de cero", TipoCampo::Currency, 0, QStringLiteral("-0.00005"), QVariant::fromValue<qlonglong>(-1)},
      {"moneda de texto", TipoCampo::Currency, 0, QStringLiteral("12.5"), QVariant::fromValue<qlonglong>(125000)},
      {"moneda de entero en diezmilésimos", TipoCampo::Currency, 0, 5, QVariant::fromValue<qlonglong>(5)},
      {"moneda de texto malo", TipoCampo::Currency, 0, QStringLiteral("1,5"), nulo(), true},
      {"moneda de texto con $ y miles", TipoCampo::Currency, 0, QStringLiteral("-$1,234.505"), QVariant::fromValue<qlonglong>(-12345050)},
      {"moneda de Dinero", TipoCampo::Currency, 0, QVariant::fromValue(valores::Dinero::deDiezmilesimos(10050)), QVariant::fromValue<qlonglong>(10050)},
      {"moneda de numeric de seis decimales", TipoCampo::Currency, 0, QVariant::fromValue(fb::Numerico{-1234550, 6}), QVariant::fromValue<qlonglong>(-12346)},
      {"moneda fuera de rango", TipoCampo::Currency, 0, 1e15, nulo(), true},
      {"moneda NaN", TipoCampo::Currency, 0, std::numeric_limits<double>::quiet_NaN(), nulo(), true},
      {"moneda de texto fuera de rango", TipoCampo::Currency, 0, QStringLiteral("922337203685478"), nulo(), true},
      {"texto cortado al tamaño", TipoCampo::String, 3, QStringLiteral("ABCDE"), QStringLiteral("ABC")},
      {"texto de número", TipoCampo::String, 0, 42, QStringLiteral("42")},
      {"texto vacío sigue siendo texto", TipoCampo::String, 0, QString(""), QString("")},
      {"memo sin límite", TipoCampo::Memo, 0, QString(300, u'x'), QString(300, u'x')},
      {"booleano S", TipoCampo::Boolean, 0, QStringLiteral("S"), true},
      {"booleano N", TipoCampo::Boolean, 0, QStringLiteral("N"), false},
      {"booleano de entero", TipoCampo::Boolean, 0, 0, false},
      {"booleano de texto malo", TipoCampo::Boolean, 0, QStringLiteral("quizá"), nulo(), true},
      {"fecha ISO", TipoCampo::Date, 0, QStringLiteral("2024-03-05"), dia},
      {"fecha de fecha y hora", TipoCampo::Date, 0, QDateTime(dia, QTime(13, 4)), dia},
      {"fecha imposible", TipoCampo::Date, 0, QStringLiteral("2024-02-31"), nulo(), true},
      {"fecha y hora de fecha", TipoCampo::DateTime, 0, dia, QDateTime(dia, QTime(0, 0))},
      {"nulo sigue nulo", TipoCampo::Float, 0, nulo(), nulo()},
  };
  // Each case gets a fresh one-field table, so an earlier case cannot affect a later one.
  for (const Conversion& c : casos) {
    SCOPED_TRACE(c.nombre);
    MemTable t;
    t.addField(QStringLiteral("F"), c.tipo, c.tamano);
    // A failing case must throw and leave the table with no rows, whatever the input type.
    if (c.falla) {
      EXPECT_THROW(t.appendRecord({c.entrada}), datos::Error);
      EXPECT_EQ(t.recordCount(), 0);
      continue;
    }
    t.appendRecord({c.entrada});
    const QVariant v = t.value(QStringLiteral("F"));
    // Null and non-null must agree first. The type is then compared on its own, so a qlonglong
    // 12346 does not pass for an int 12346.
    EXPECT_EQ(v.isValid(), c.esperado.isValid());
    if (c.esperado.isValid()) {
      EXPECT_EQ(v.metaType(), c.esperado.metaType());
      EXPECT_EQ(v, c.esperado);
    }
  }
}

// Currency reads back as raw ten-thousandths through asInt64, 19.99 × 10000 = 199900, as a double
// through asFloat, and as Dinero.
TEST(MemTableConversion, MonedaSeLeeComoImporte) {
  MemTable t;
  t.addField(QStringLiteral("Precio"), TipoCampo::Currency);
  t.appendRecord({19.99});
  EXPECT_EQ(t.asInt64(QStringLiteral("Precio")), 199900);
  EXPECT_DOUBLE_EQ(t.asFloat(QStringLiteral("Precio")), 19.99);
  EXPECT_EQ(t.asDinero(QStringLiteral("Precio")), valores::Dinero::deDiezmilesimos(199900));
  // The new Integer field is null on the existing row, so it is set through an edit and posted
  // before it is read.
  t.addField(QStringLiteral("Piezas"), TipoCampo::Integer);
  t.first();
  t.setValue(QStringLiteral("Piezas"), 3);
  t.post();
  // asDinero reads other numeric fields as whole pesos, whereas appending an integer into a
  // Currency field takes it as ten-thousandths.
  EXPECT_EQ(t.asDinero(QStringLiteral("Piezas")), valores::Dinero::dePesos(3));  // other numbers are pesos
}

// --- locate ---

// The same searches must give the same rows whichever path serves them.
enum class Camino { Lineal, Indice, Orden, OrdenSinMayusculas, IndiceYOrden };

// Runs every locate test once per Camino value, so the linear scan, the indexes and the sorted
// views must all return the same rows.
class LocateTest : public ::testing::TestWithParam<Camino> {
 protected:
  // The keys mix case ("a10" and "A10"), repeat C30 with IDs 3 and 5, and leave one Clave null, so
  // the cases can tell exact, case-blind, first-of-duplicates and null matches apart.
  void SetUp() override {
    defineArticulos(t_);
    agrega(t_, {1, "B20", "Tornillo"});
    agrega(t_, {2, "a10", "Clavo"});
    agrega(t_, {3, "C30", "Tuerca"});
    agrega(t_, {4, "A10", "Clavo grande"});
    agrega(t_, {5, "C30", "Tuerca fina"});
    agrega(t_, {6, nulo(), "Sin clave"});
    switch (GetParam()) {
      case Camino::Lineal: break;
      case Camino::Indice:
        // Two indexes on Clave, the second built with the flag set, plus one on ID, so each kind
        // of search can be answered by an index.
        t_.addIndex(QStringLiteral("Clave"));
        t_.addIndex(QStringLiteral("Clave"), true);
        t_.addIndex(QStringLiteral("ID"));
        break;
      case Camino::Orden: t_.sortBy(QStringLiteral("Clave")); break;
      case Camino::OrdenSinMayusculas:
        // ClaveOrden takes the field, then descending, then case-blind, so this is an ascending,
        // case-blind sort on Clave.
        t_.sortBy({datos::ClaveOrden{QStringLiteral("Clave"), false, true}});
        break;
      case Camino::IndiceYOrden:  // the index must answer in the view's order
        t_.addIndex(QStringLiteral("Clave"));
        t_.addIndex(QStringLiteral("Clave"), true);
        t_.addIndex(QStringLiteral("ID"));
        // The view is sorted by Clave descending. Matches must still come back in this order, and
        // rows with equal keys stay in stored order even when descending.
        t_.sortBy(QStringLiteral("Clave"), true);
        break;
    }
  }

  // The ID found, 0 when not found.
  int busca(const QStringList& campos, const QVariantList& valores, bool ci = false, bool parcial = false) {
    // Starting at position 0 gives a known record, so a failed locate can be checked for leaving
    // the cursor where it was.
    t_.goTo(0);
    const int antes = t_.recNo();
    // OpcionesLocate takes case-blind first and partial second. A partial search matches a value
    // that starts the field text.
    if (!t_.locate(campos, valores, datos::OpcionesLocate{ci, parcial})) {
      EXPECT_EQ(t_.recNo(), antes) << "a failed locate moved the current record";
      return 0;
    }
    // The hit is reported by ID because position numbers differ from one path to another.
    return t_.asInteger(QStringLiteral("ID"));
  }

  MemTable t_;
};

struct Busqueda {
  const char* nombre;
  QStringList campos;
  QVariantList valores;
  bool sinMayusculas;
  bool parcial;
  int id;
};

// "First" means first in the view's order. Among the two C30 rows, row 3 comes first in every path
// because equal keys keep their stored order.
TEST_P(LocateTest, EncuentraLaPrimeraFilaQueCoincide) {
  const std::vector<Busqueda> casos = {
      {"exacta", {"Clave"}, {"A10"}, false, false, 4},
      {"exacta distingue mayúsculas", {"Clave"}, {"a10"}, false, false, 2},
      {"no está", {"Clave"}, {"b20"}, false, false, 0},
      {"sin mayúsculas", {"Clave"}, {"b20"}, true, false, 1},
      {"repetida: la primera", {"Clave"}, {"C30"}, false, false, 3},
      {"parcial", {"Clave"}, {"C"}, false, true, 3},
      {"parcial sin mayúsculas", {"Clave"}, {"c3"}, true, true, 3},
      {"parcial distingue mayúsculas", {"Clave"}, {"c3"}, false, true, 0},
      {"parcial que no empieza ninguna", {"Clave"}, {"Z"}, false, true, 0},
      {"nulo", {"Clave"}, {nulo()}, false, false, 6},
      {"entero", {"ID"}, {5}, false, false, 5},
      {"entero dado como texto", {"ID"}, {"5"}, false, false, 5},
      {"valor que el campo no admite", {"ID"}, {"cinco"}, false, false, 0},
      {"dos campos", {"Clave", "Nombre"}, {"C30", "Tuerca fina"}, false, false, 5},
      {"dos campos sin fila", {"Clave", "Nombre"}, {"C30", "Clavo"}, false, false, 0},
      {"otro campo parcial", {"Nombre"}, {"clavo g"}, true, true, 4},
  };
  // Each case reports its name through SCOPED_TRACE, so a failure shows which search and which
  // path broke.
  for (const Busqueda& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(busca(c.campos, c.valores, c.sinMayusculas, c.parcial), c.id);
  }
}

TEST_P(LocateTest, NoEncuentraFilasFiltradas) {
  // Hides row 3 from the view only. It stays stored, but locate has to skip it.
  t_.setFilter([](const datos::Registro& r) { return r.value(QStringLiteral("ID")).toInt() != 3; });
  t_.setFiltered(true);
  // With row 3 hidden, the first visible C30 is row 5.
  EXPECT_EQ(busca({"Clave"}, {"C30"}), 5);
  EXPECT_EQ(busca({"ID"}, {3}), 0);
}

// Each change below must reach the indexes and the sorted view, or a later search would return a
// stale row or position.
TEST_P(LocateTest, SigueAlAgregarCambiarYBorrar) {
  EXPECT_EQ(busca({"ID"}, {6}), 6);
  agrega(t_, {7, "A05", "Arandela"});  // in the middle of a sorted view
  EXPECT_EQ(busca({"Clave"}, {"A05"}), 7);
  EXPECT_EQ(busca({"ID"}, {6}), 6);
  // Moves the cursor to row 1 so the setValue that follows edits that row.
  t_.locate(QStringLiteral("ID"), 1);
  t_.setValue(QStringLiteral("Clave"), "B21");
  t_.post();
  EXPECT_EQ(busca({"Clave"}, {"B20"}), 0);
  EXPECT_EQ(busca({"Clave"}, {"B21"}), 1);
  t_.locate(QStringLiteral("ID"), 2);
  // After the delete, the search for "a10" must fail and rows stored later must still be found.
  t_.deleteRecord();  // rows after it move down in storage
  EXPECT_EQ(busca({"Clave"}, {"a10"}), 0);
  EXPECT_EQ(busca({"Clave"}, {"A05"}), 7);
  EXPECT_EQ(busca({"ID"}, {6}), 6);
  t_.locate(QStringLiteral("ID"), 4);
  // The row inserted before row 4 must be searchable by its key in every path.
  t_.insert();
  t_.setValue(QStringLiteral("ID"), 8);
  t_.setValue(QStringLiteral("Clave"), "D40");
  t_.post();
  EXPECT_EQ(busca({"Clave"}, {"D40"}), 8);
  EXPECT_EQ(busca({"Clave"}, {"C30"}), 3);
  // After emptyTable, old index entries must not answer: only the new row 9 matches C30.
  t_.emptyTable();
  agrega(t_, {9, "C30", "Otra"});
  EXPECT_EQ(busca({"Clave"}, {"C30"}), 9);
}

// Gives one instance of LocateTest for each of the five Camino values.
INSTANTIATE_TEST_SUITE_P(Caminos, LocateTest,
                         ::testing::Values(Camino::Lineal, Camino::Indice, Camino::Orden,
                                           Camino::OrdenSinMayusculas, Camino::IndiceYOrden));

// --- filter ---

TEST_F(TablaTest, FiltroSoloCuandoLaTablaEstaFiltrada) {
  // The filter captures this list by reference, so changing it changes what the filter answers,
  // but only after a refilter.
  QStringList fuera{"B"};
  t_.setFilter([&fuera](const datos::Registro& r) { return !fuera.contains(r.asString(QStringLiteral("Clave"))); });
  // setFilter alone hides nothing; rows are hidden only once setFiltered(true) is called.
  EXPECT_EQ(t_.recordCount(), 3);
  t_.goTo(2);
  t_.setFiltered(true);
  EXPECT_EQ(recorre(t_, QStringLiteral("Clave")), (QStringList{"A", "C"}));
  // totalCount counts stored rows, hidden ones included, while recordCount counts the view.
  EXPECT_EQ(t_.totalCount(), 3);

  fuera = QStringList{"A", "C"};
  // refilter runs the filter again after the captured list changed. Now only B passes.
  t_.refilter();
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"B"}));

  // Clearing the filter with an empty function shows every row again even though the table is
  // still marked filtered.
  t_.setFilter({});
  EXPECT_EQ(t_.recordCount(), 3);
}

TEST_F(TablaTest, FiltroConservaElActualSiSigueVisible) {
  t_.goTo(2);
  // C, the current row, passes the new filter, so it stays current after the view is rebuilt.
  t_.setFilter([](const datos::Registro& r) { return r.asString(QStringLiteral("Clave")) != "A"; });
  t_.setFiltered(true);
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "C");
  // Setting a filter on a table already filtered applies it at once. C is now hidden, so the first
  // visible row, A, becomes current.
  t_.setFilter([](const datos::Registro& r) { return r.asString(QStringLiteral("Clave")) != "C"; });
  EXPECT_EQ(t_.recNo(), 0);  // the current row left the view: the first one
}

TEST_F(TablaTest, FilaQueNoPasaElFiltroQuedaGuardadaPeroOculta) {
  t_.setFilter([](const datos::Registro& r) { return r.value(QStringLiteral("ID")).toInt() < 10; });
  t_.setFiltered(true);
  // Row 11 fails the filter, so it is stored but not shown: the view has 3 rows and storage has 4.
  agrega(t_, {11, "K", "Oculta"});
  EXPECT_EQ(t_.recordCount(), 3);
  EXPECT_EQ(t_.totalCount(), 4);
  t_.goTo(1);
  // After the post, row B has ID 20 and fails the filter. It leaves the view, and C, which
  // followed it, becomes current.
  t_.setValue(QStringLiteral("ID"), 20);
  t_.post();
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"A", "C"}));
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "C");
  // Unfiltered, the view shows every stored row in stored order, the hidden ones included.
  t_.setFiltered(false);
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"A", "B", "C", "K"}));
}

// --- order ---

class OrdenTest : public ::testing::Test {
 protected:
  // Linea mixes case and includes a null, and Precio has a tie (rows 2 and 5 both at 5.0). Clave
  // labels the rows 1 to 5 in stored order.
  void SetUp() override {
    t_.addField(QStringLiteral("Linea"), TipoCampo::String, 10);
    t_.addField(QStringLiteral("Precio"), TipoCampo::Currency);
    t_.addField(QStringLiteral("Clave"), TipoCampo::String, 10);
    agrega(t_, {"b", 10.0, "1"});
    agrega(t_, {"A", 5.0, "2"});
    agrega(t_, {"b", 30.0, "3"});
    agrega(t_, {nulo(), 1.0, "4"});
    agrega(t_, {"A", 5.0, "5"});
  }
  MemTable t_;
};

TEST_F(OrdenTest, VariosCamposAscendenteYDescendente) {
  // Trace: null Linea first (4); "A" rows 2 and 5 tie on both keys and keep stored order; among
  // "b", Precio descending puts 30 (3) before 10 (1).
  t_.sortBy({{QStringLiteral("Linea")}, {QStringLiteral("Precio"), true}});
  // Null first; "A" before "b" (case-sensitive); equal keys keep their order.
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"4", "2", "5", "3", "1"}));
  // On Linea alone, descending: both "b" rows tie and keep stored order 1, 3; then "A" rows 2, 5;
  // the null sorts last.
  t_.sortBy({{QStringLiteral("Linea"), true}});
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"1", "3", "2", "5", "4"}));
  // clearSort brings back the stored order.
  t_.clearSort();
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(OrdenTest, SinMayusculasCompara) {
  agrega(t_, {"a", 1.0, "6"});
  // Case-blind, "A", "A" and "a" tie on Linea, so the second key, Clave, orders them 2, 5, 6.
  t_.sortBy({datos::ClaveOrden{QStringLiteral("Linea"), false, true}, {QStringLiteral("Clave")}});
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"4", "2", "5", "6", "1", "3"}));
}

TEST_F(OrdenTest, FilaGuardadaOcupaSuLugar) {
  t_.sortBy(QStringLiteral("Precio"));
  // A row stored while sorted goes to its place by Precio: 7.0 falls between 5.0 and 10.0, and the
  // new row becomes current.
  agrega(t_, {"C", 7.0, "6"});
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"4", "2", "5", "6", "1", "3"}));
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "6");
  t_.locate(QStringLiteral("Clave"), "4");
  // Row 4 goes from 1.0 to 20.0, so after post it moves from the front to between 10.0 and 30.0,
  // position 4.
  t_.setValue(QStringLiteral("Precio"), 20.0);
  t_.post();
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), (QStringList{"2", "5", "6", "1", "4", "3"}));
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "4");  // the moved row stays current
  EXPECT_EQ(t_.recNo(), 4);
}

TEST_F(OrdenTest, OrdenConservaElActual) {
  t_.locate(QStringLiteral("Clave"), "3");
  // Row 3 has the highest price, 30.0, so a descending sort puts it first. It stays current, now
  // at position 0.
  t_.sortBy(QStringLiteral("Precio"), true);
  EXPECT_EQ(t_.asString(QStringLiteral("Clave")), "3");
  EXPECT_EQ(t_.recNo(), 0);
}

TEST_F(OrdenTest, CampoDesconocidoNoCambiaElOrden) {
  t_.sortBy(QStringLiteral("Precio"));
  const QStringList antes = columna(t_, QStringLiteral("Clave"));
  // An unknown field makes sortBy throw before the view changes, so the order sorted by Precio
  // stays.
  EXPECT_THROW(t_.sortBy(QStringLiteral("Nada")), datos::Error);
  EXPECT_EQ(columna(t_, QStringLiteral("Clave")), antes);
}

TEST_F(OrdenTest, UnCampoDeTextoConNulosEmpatesYSinMayusculas) {
  // Adds "a" so the same text appears in both cases: "A" for rows 2 and 5, and "a" for row 6.
  agrega(t_, {"a", 1.0, "6"});
  struct Caso {
    bool descendente;
    bool sinMayusculas;
    QStringList claves;
  };
  const Caso casos[] = {
      {false, false, {"4", "2", "5", "6", "1", "3"}},  // "A" < "a" < "b"; null first
      {true, false, {"1", "3", "6", "2", "5", "4"}},
      {false, true, {"4", "2", "5", "6", "1", "3"}},   // "A" and "a" tie: stored order
      {true, true, {"1", "3", "2", "5", "6", "4"}},
  };
  // The same four orders are checked in turn on one table, so each sortBy must replace the
  // previous one fully.
  for (const Caso& c : casos) {
    t_.sortBy({datos::ClaveOrden{QStringLiteral("Linea"), c.descendente, c.sinMayusculas}});
    EXPECT_EQ(columna(t_, QStringLiteral("Clave")), c.claves) << c.descendente << c.sinMayusculas;
  }
}

// --- many rows at once ---

// ID, Clave (4 characters), Grupo.
void defineGrupos(MemTable& t) {
  // Clave has size 4, so the longer key among the new rows is cut when stored.
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.addField(QStringLiteral("Clave"), TipoCampo::String, 4);
  t.addField(QStringLiteral("Grupo"), TipoCampo::Integer);
}

// Two tables sorted by Clave, where rows tie, and filtered by ID.
class VariasFilasTest : public ::testing::Test {
 protected:
  // Both tables get the filter and sort before their rows, so even the first three rows are placed
  // through the sort.
  void SetUp() override {
    for (MemTable* t : {&uno_, &todas_}) {
      defineGrupos(*t);
      // The filter reads field 0 (ID) and hides any ID in fuera_, which starts as {8}.
      t->setFilter([this](const datos::Registro& r) { return !fuera_.contains(r.value(0).toInt()); });
      t->setFiltered(true);
      t->sortBy(QStringLiteral("Clave"));
      agrega(*t, {1, "B", 1});
      agrega(*t, {2, "A", 2});
      agrega(*t, {3, "B", 1});
      t->goTo(0);
    }
  }
  // Uneven rows on purpose: "BBBBBB" is cut to "BBBB"; row 6 lacks Grupo, so it is null; row 7 has
  // its ID as text plus an extra value; row 8 is hidden by the filter.
  static std::vector<datos::Fila> nuevas() {
    return {{4, "BBBBBB", 2}, {5, "A", 1}, {6, "C"}, {"7", "B", 2, "de más"}, {8, "A", 9}};
  }
  // Captured by reference in each table's filter, so clearing it and calling refilter shows row 8.
  QList<int> fuera_{8};
  MemTable uno_;    // gets the rows one by one
  MemTable todas_;  // gets them at once
};

TEST_F(VariasFilasTest, DeUnaVezComoUnaPorUna) {
  uno_.addIndex(QStringLiteral("Clave"));
  todas_.addIndex(QStringLiteral("Clave"));
  // Searching here builds the index before appendRecords runs, so the batch has to update an index
  // that already exists.
  ASSERT_TRUE(todas_.locate(QStringLiteral("Clave"), "A"));  // the index is built before the rows come
  // uno_ takes each row through appendRecord, the path the batch must match row for row.
  for (const datos::Fila& f : nuevas()) agrega(uno_, QVariantList(f.begin(), f.end()));
  todas_.appendRecords(nuevas());

  // In their sorted places after the rows that tie with them, converted, the
  // filtered one stored but hidden, the last one shown current.
  EXPECT_EQ(columna(todas_, QStringLiteral("ID")), (QStringList{"2", "5", "1", "3", "7", "4", "6"}));
  EXPECT_EQ(columna(todas_, QStringLiteral("ID")), columna(uno_, QStringLiteral("ID")));
  EXPECT_EQ(columna(todas_, QStringLiteral("Clave")), columna(uno_, QStringLiteral("Clave")));
  EXPECT_EQ(columna(todas_, QStringLiteral("Grupo")), columna(uno_, QStringLiteral("Grupo")));
  EXPECT_EQ(todas_.totalCount(), 8);
  EXPECT_EQ(todas_.recNo(), uno_.recNo());
  EXPECT_EQ(todas_.asInteger(QStringLiteral("ID")), 7);
  // The text "7" is stored as an Int, because the value is converted to the field type, not kept
  // as text.
  EXPECT_EQ(todas_.value(QStringLiteral("ID")).typeId(), QMetaType::Int);
  // The cut key is what the index holds, so "BBBB" finds row 4.
  ASSERT_TRUE(todas_.locate(QStringLiteral("Clave"), "BBBB"));
  EXPECT_EQ(todas_.asInteger(QStringLiteral("ID")), 4);
  fuera_.clear();
  todas_.refilter();
  // Row 8 was stored while hidden; with fuera_ empty and a refilter it can be found.
  ASSERT_TRUE(todas_.locate(QStringLiteral("ID"), 8));
  EXPECT_EQ(todas_.asInteger(QStringLiteral("Grupo")), 9);
}

TEST_F(VariasFilasTest, SinOrdenNiFiltroVanAlFinal) {
  // Without sort or filter, the batch goes after the stored rows and the last row added, position
  // 7, becomes current.
  todas_.clearSort();
  todas_.setFiltered(false);
  todas_.appendRecords(nuevas());
  EXPECT_EQ(columna(todas_, QStringLiteral("ID")), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(todas_.recNo(), 7);
}

TEST_F(VariasFilasTest, UnValorQueNoConvierteDejaLasFilasAnteriores) {
  todas_.goTo(1);
  // View position 1 is row 1 (order A:2, B:1, B:3), so this opens an edit on row 1 that
  // appendRecords posts before it adds.
  todas_.setValue(QStringLiteral("Grupo"), 5);  // an open edit is posted first
  std::vector<datos::Fila> filas = nuevas();
  // The third new row gets "tres" for the Integer Grupo field, so conversion fails there.
  filas[2] = {6, "C", "tres"};
  EXPECT_THROW(todas_.appendRecords(std::move(filas)), datos::Error);
  EXPECT_EQ(todas_.state(), MemTable::Estado::Consulta);
  // Rows 4 and 5, which come before the failing row, stay stored with the first three, 5 in all.
  // No row from the failing one onward is kept.
  EXPECT_EQ(todas_.totalCount(), 5);
  EXPECT_EQ(columna(todas_, QStringLiteral("ID")), (QStringList{"2", "5", "1", "3", "4"}));
  ASSERT_TRUE(todas_.locate(QStringLiteral("ID"), 1));
  // The posted edit was not lost when the batch failed.
  EXPECT_EQ(todas_.asInteger(QStringLiteral("Grupo")), 5);
}

TEST_F(VariasFilasTest, UnSoloReinicio) {
  QSignalSpy reinicio(&todas_, &MemTable::reset);
  QSignalSpy insertada(&todas_, &MemTable::rowInserted);
  QSignalSpy actual(&todas_, &MemTable::currentChanged);
  // An empty batch emits no reset.
  todas_.appendRecords({});
  EXPECT_EQ(reinicio.count(), 0);
  // A batch emits one reset instead of one rowInserted per row, then one currentChanged whose
  // argument equals the new recNo.
  todas_.appendRecords(nuevas());
  EXPECT_EQ(reinicio.count(), 1);
  EXPECT_EQ(insertada.count(), 0);
  ASSERT_EQ(actual.count(), 1);
  EXPECT_EQ(actual.at(0).at(0).toInt(), todas_.recNo());
}

// --- narrowing the filter ---

// Two tables given the same rows and the same changes; after each step that
// only drops rows, one narrows its view and the other rebuilds it.
class RefiltroDentroTest : public ::testing::Test {
 protected:
  // One step of a case, applied the same way to both tables.
  struct Paso {
    enum Tipo { Quita, Cambia, Inserta, Agrega, Borra } tipo;
    int id = 0;           // Quita: the row dropped; else the row changed, inserted before or deleted
    QVariantList fila{};  // Cambia: ID, Clave, Grupo (null: unchanged); Inserta, Agrega: the new row
  };
  struct Caso {
    const char* nombre;
    QList<datos::ClaveOrden> orden;
    std::vector<Paso> pasos;
  };

  // Rebuilds both tables with eight rows, the filter and the case's order, then makes row 6
  // current.
  void prepara(const Caso& c) {
    for (MemTable* t : {&dentro_, &completo_}) {
      defineGrupos(*t);
      for (const QVariantList& f : std::vector<QVariantList>{
               {1, "B", 1}, {2, "A", 2}, {3, "B", 3}, {4, "A", 1}, {5, "C", 2}, {6, "B", 3}, {7, "a", 1}, {8, "C", 2}})
        agrega(*t, f);
      // Counts every row the filter tests in pruebas_, and hides IDs in fuera_ and rows whose
      // Grupo is 9.
      t->setFilter([this](const datos::Registro& r) {
        ++pruebas_;
        return !fuera_.contains(r.value(0).toInt()) && r.value(2).toInt() != 9;
      });
      t->setFiltered(true);
      if (!c.orden.isEmpty()) t->sortBy(c.orden);
      // Starting on the same current row lets each step also compare recNo between the two tables.
      t->locate(QStringLiteral("ID"), 6);
    }
  }
  void aplica(MemTable& t, const Paso& p) {
    switch (p.tipo) {
      case Paso::Quita:
        // Only a Quita step tells the two tables apart: dentro_ narrows its view with
        // refilterWithin while completo_ rebuilds it with refilter.
        if (&t == &dentro_) t.refilterWithin();
        else t.refilter();
        return;
      case Paso::Cambia:
        ASSERT_TRUE(t.locate(QStringLiteral("ID"), p.id));
        for (int c = 0; c < p.fila.size(); ++c)
          if (p.fila[c].isValid()) t.setValue(c, p.fila[c]);
        t.post();
        return;
      case Paso::Inserta:
        ASSERT_TRUE(t.locate(QStringLiteral("ID"), p.id));
        t.insert();
        for (int c = 0; c < p.fila.size(); ++c) t.setValue(c, p.fila[c]);
        t.post();
        return;
      case Paso::Agrega: agrega(t, p.fila); return;
      case Paso::Borra:
        ASSERT_TRUE(t.locate(QStringLiteral("ID"), p.id));
        t.deleteRecord();
        return;
    }
  }

  QList<int> fuera_;
  int pruebas_ = 0;
  MemTable dentro_;
  MemTable completo_;
};

TEST_F(RefiltroDentroTest, DaLaVistaDeUnRefiltroCompleto) {
  using P = Paso;
  const datos::ClaveOrden porClave{QStringLiteral("Clave")};
  // ClaveOrden{field, descending, case-blind}: Clave descending and case-blind.
  const datos::ClaveOrden porClaveSinMayusculas{QStringLiteral("Clave"), true, true};
  // Grupo descending, the first key of the two-field case.
  const datos::ClaveOrden porGrupo{QStringLiteral("Grupo"), true};
  const QVariant igual;
  const Caso casos[] = {
      {"sin orden", {}, {{P::Quita, 2}, {P::Quita, 6}, {P::Quita, 1}}},
      {"por clave, con empates", {porClave}, {{P::Quita, 3}, {P::Quita, 6}, {P::Quita, 2}}},
      {"por clave descendente sin mayúsculas", {porClaveSinMayusculas}, {{P::Quita, 4}, {P::Quita, 6}}},
      {"por dos campos", {porGrupo, porClave}, {{P::Quita, 5}, {P::Quita, 6}, {P::Quita, 7}}},
      {"un cambio que no mueve la fila", {porClave}, {{P::Cambia, 3, {igual, igual, 2}}, {P::Quita, 1}}},
      {"un cambio que deja la fila fuera", {porClave}, {{P::Cambia, 6, {igual, igual, 9}}, {P::Quita, 1}}},
      // Row 3 goes from "B" to "A": it lands after rows 2 and 4, out of the
      // stored order a rebuild gives those equal keys.
      {"un cambio que lleva la fila entre iguales", {porClave}, {{P::Cambia, 3, {igual, "A"}}, {P::Quita, 1}}},
      {"un cambio que deja la fila en su sitio, delante de una igual guardada antes", {porClave},
       {{P::Cambia, 4, {igual, "B"}}, {P::Quita, 5}}},
      {"sin orden, un cambio de clave", {}, {{P::Cambia, 3, {igual, "A"}}, {P::Quita, 1}}},
      {"insertar entre iguales", {porClave}, {{P::Inserta, 2, {9, "B", 1}}, {P::Quita, 1}}},
      {"insertar sin orden", {}, {{P::Inserta, 2, {9, "B", 1}}, {P::Quita, 1}}},
      {"agregar al final", {porClave}, {{P::Agrega, 0, {9, "B", 1}}, {P::Quita, 3}, {P::Quita, 9}}},
      {"borrar", {porClave}, {{P::Borra, 1}, {P::Quita, 6}}},
      {"quitar la actual", {porClave}, {{P::Quita, 6}, {P::Quita, 2}}},
      {"quitarlas todas", {porClave}, {{P::Quita, 1}, {P::Quita, 2}, {P::Quita, 3}, {P::Quita, 4}, {P::Quita, 5},
                                        {P::Quita, 6}, {P::Quita, 7}, {P::Quita, 8}, {P::Agrega, 0, {9, "B", 1}}}},
  };
  // Each case starts from empty tables: clearFields drops fields and rows, and prepara defines
  // them again.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fuera_.clear();
    dentro_.clearFields();
    completo_.clearFields();
    prepara(c);
    for (const Paso& p : c.pasos) {
      // fuera_ grows before the step runs, so the Quita step hides one more row in both tables.
      if (p.tipo == P::Quita) fuera_ << p.id;
      aplica(dentro_, p);
      aplica(completo_, p);
      // ASSERT stops the case at the first step where narrowing and rebuilding differ in rows or
      // in the current record.
      ASSERT_EQ(columna(dentro_, QStringLiteral("ID")), columna(completo_, QStringLiteral("ID"))) << "id " << p.id;
      ASSERT_EQ(dentro_.recNo(), completo_.recNo()) << "id " << p.id;
    }
  }
}

TEST_F(RefiltroDentroTest, SoloPruebaLasFilasMostradas) {
  // Sorted by Clave ascending (case-sensitive) with no steps. Both tables are first rebuilt with
  // rows 1 and 2 hidden, leaving 6 shown.
  prepara({"", {datos::ClaveOrden{QStringLiteral("Clave")}}, {}});
  fuera_ = {1, 2};
  completo_.refilter();
  dentro_.refilter();
  pruebas_ = 0;
  fuera_ << 3;
  dentro_.refilterWithin();
  // Narrowing tests only the 6 rows shown, and drops row 3, leaving 5.
  EXPECT_EQ(pruebas_, 6);  // the rows shown, not the eight stored
  EXPECT_EQ(dentro_.recordCount(), 5);

  // Once an edit has left a row among its equals out of their stored order,
  // every row is tested again and the view sorted anew.
  aplica(dentro_, {Paso::Cambia, 4, {QVariant(), "C"}});  // after row 8, stored after it
  pruebas_ = 0;
  fuera_ << 8;
  dentro_.refilterWithin();
  // Row 4 is now out of stored order among the C rows, so all 8 stored rows are tested. The new
  // sort places it by stored order, before row 5: 6 (B), 4, 5 (C), 7 ("a").
  EXPECT_EQ(pruebas_, 8);
  EXPECT_EQ(columna(dentro_, QStringLiteral("ID")), (QStringList{"6", "4", "5", "7"}));

  // Unfiltered there is nothing to narrow: the view shows every row.
  dentro_.setFiltered(false);
  // With the filter off, refilterWithin shows all 8 stored rows.
  dentro_.refilterWithin();
  EXPECT_EQ(dentro_.recordCount(), 8);
}

// The rows in their order are kept from one rebuild of the view to the
// next while the order holds, so filtering again does not sort again. A
// rebuild after rows changed gives the view of a new table given the same
// stored rows: edits that keep a row's keys or move it (shown or hidden), a
// row appended among others, one inserted, one deleted, and the same keys,
// the same field descending or other keys set again.
TEST(OrdenDeLasFilas, UnRefiltroDaLaVistaDeUnaTablaNueva) {
  // A mirror of the stored rows. Each step updates it the same way as the table, so prepara can
  // build a new table with the same stored content.
  std::vector<QVariantList> guardadas{{1, "B", 1}, {2, "A", 2}, {3, "B", 3}, {4, "A", 1}, {5, "C", 2}, {6, "B", 3}};
  QList<int> fuera;
  QList<datos::ClaveOrden> orden{{QStringLiteral("Clave")}};
  // Reads ID from field 0 and hides IDs in fuera, which each step replaces.
  const auto filtro = [&fuera](const datos::Registro& r) { return !fuera.contains(r.value(0).toInt()); };
  const auto prepara = [&](MemTable& t) {
    defineGrupos(t);
    for (const QVariantList& f : guardadas) agrega(t, f);
    t.setFilter(filtro);
    t.setFiltered(true);
    t.sortBy(orden);
  };
  MemTable t;
  prepara(t);
  // The mirror row with this ID, used to edit it, insert before it or erase it.
  const auto guardada = [&](int id) {
    return std::find_if(guardadas.begin(), guardadas.end(), [id](const QVariantList& f) { return f[0].toInt() == id; });
  };
  // Field `campo` of row `id` set to `valor`, with the filter off when the row is hidden.
  const auto edita = [&](int id, int campo, const QVariant& valor) {
    // A hidden row cannot be found with the filter on, so the filter is turned off to reach it and
    // turned back on after the post.
    const bool oculta = !t.locate(QStringLiteral("ID"), id);
    if (oculta) t.setFiltered(false);
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), id));
    t.setValue(campo, valor);
    t.post();
    if (oculta) t.setFiltered(true);
    (*guardada(id))[campo] = valor;
  };
  struct Paso {
    const char* nombre;
    std::function<void()> cambio;
    QList<int> fuera;
  };
  const Paso pasos[] = {
      {"the filter alone", [] {}, {2}},
      {"an edit that keeps the row's keys", [&] { edita(3, 2, 1); }, {2, 5}},
      {"an edit that moves the row", [&] { edita(1, 1, "Z"); }, {}},
      {"an edit that moves a hidden row", [&] { edita(4, 1, "0"); }, {4}},
      {"a row appended among the others", [&] { agrega(t, {7, "B", 2}); guardadas.push_back({7, "B", 2}); }, {1}},
      {"a row inserted before another",
       [&] {
         ASSERT_TRUE(t.locate(QStringLiteral("ID"), 2));
         t.insert();
         for (int c = 0; c < 3; ++c) t.setValue(c, QVariantList{8, "A", 3}[c]);
         t.post();
         guardadas.insert(guardada(2), {8, "A", 3});
       },
       {3}},
      {"a row deleted",
       [&] {
         ASSERT_TRUE(t.locate(QStringLiteral("ID"), 6));
         t.deleteRecord();
         guardadas.erase(guardada(6));
       },
       {}},
      {"the same keys again", [&] { t.sortBy(orden); }, {5}},
      {"the same field descending",
       [&] {
         orden = {{QStringLiteral("Clave"), true}};
         t.sortBy(orden);
       },
       {5}},
      {"another key first",
       [&] {
         orden = {{QStringLiteral("Grupo")}, {QStringLiteral("Clave")}};
         t.sortBy(orden);
       },
       {}},
      {"an edit that moves the row by its second key", [&] { edita(8, 1, "D"); }, {7}},
  };
  // Each step changes t, sets the hidden IDs, refilters, and must give the view of a new table
  // built from the mirror with the current order.
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.nombre);
    p.cambio();
    fuera = p.fuera;
    // A full refilter after a change, the rebuild whose output must match a table built from
    // scratch.
    t.refilter();
    MemTable nueva;
    prepara(nueva);
    ASSERT_EQ(columna(t, QStringLiteral("ID")), columna(nueva, QStringLiteral("ID")));
  }
}

// --- texts in capitals for the filter ---

// A filter that reads a field in capitals (Registro::mayusculas) sees each
// row's current text whether the table keeps that field in capitals (a
// filter field) or upper-cases it row by row: two tables given the same
// rows, changes and searches show the same rows.
TEST(MayusculasDelFiltro, SiguenCadaCambioDeLasFilas) {
  // enBloque gets setFilterFields for Nombre; porFila does not, so each row's Nombre is
  // upper-cased as it is tested.
  MemTable enBloque, porFila;
  QString palabra;
  for (MemTable* t : {&enBloque, &porFila}) {
    defineArticulos(*t);
    for (const QVariantList& f : std::vector<QVariantList>{
             {1, "A", "Martillo"}, {2, "B", "MARTILLO DE UÑA"}, {3, "C", nulo()}, {4, "D", "pinza"}, {5, "E", "ñandú"}})
      agrega(*t, f);
    // Filters on the Nombre field (index 2) read in capitals through Registro::mayusculas. palabra
    // is captured by reference, so each step sets it before refiltering.
    t->setFilter([&palabra](const datos::Registro& r) { return r.mayusculas(2).contains(palabra); });
    t->setFiltered(true);
    t->sortBy(QStringLiteral("Clave"));
  }
  // Only enBloque keeps Nombre in capitals as a filter field.
  enBloque.setFilterFields({2});
  using Cambio = std::function<void(MemTable&)>;
  const auto edita = [](int id, const QVariant& nombre) {
    return Cambio([id, nombre](MemTable& t) {
      // A row shown is edited as it is; a hidden one with the filter off.
      const bool oculta = !t.locate(QStringLiteral("ID"), id);
      if (oculta) {
        t.setFiltered(false);
        ASSERT_TRUE(t.locate(QStringLiteral("ID"), id));
      }
      t.setValue(2, nombre);
      t.post();
      if (oculta) t.setFiltered(true);
    });
  };
  struct Paso {
    const char* nombre;
    const char* palabra;
    Cambio cambio;
  };
  const Paso pasos[] = {
      {"the first search builds the block", "MARTILLO", {}},
      {"a letter that grows in capitals", "Ñ", {}},
      {"a row renamed while hidden", "LIMA", edita(4, "lima")},
      {"a row renamed while shown, out of the search", "GRANDE", edita(4, "Pinza grande")},
      {"a name emptied", "GRANDE", edita(4, nulo())},
      {"a row appended", "TENAZA", [](MemTable& t) { agrega(t, {6, "F", "tenaza"}); }},
      {"rows appended at once", "TENAZA",
       [](MemTable& t) { t.appendRecords({{7, "G", "Tenaza corta"}, {8, "AA", "TENAZA"}}); }},
      {"a row inserted before another", "TENAZA",
       [](MemTable& t) {
         t.setFiltered(false);
         ASSERT_TRUE(t.locate(QStringLiteral("ID"), 1));
         t.insert();
         t.setValue(0, 9);
         t.setValue(1, "AB");
         t.setValue(2, "tenaza de corte");
         t.post();
         t.setFiltered(true);
       }},
      {"a row deleted", "TENAZA",
       [](MemTable& t) {
         ASSERT_TRUE(t.locate(QStringLiteral("ID"), 8));
         t.deleteRecord();
       }},
      {"every row replaced", "MARTILLO",
       [](MemTable& t) {
         t.emptyTable();
         t.appendRecords({{1, "A", "martillo"}, {2, "B", "Pinza"}});
       }},
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.nombre);
    // Both tables get the change. Their views are compared before the refilter, under the old
    // word, and again after it under the new one.
    if (p.cambio)
      for (MemTable* t : {&enBloque, &porFila}) p.cambio(*t);
    ASSERT_EQ(columna(enBloque, QStringLiteral("ID")), columna(porFila, QStringLiteral("ID")));
    // palabra is UTF-8 because some words hold letters such as Ñ.
    palabra = QString::fromUtf8(p.palabra);
    for (MemTable* t : {&enBloque, &porFila}) t->refilter();
    EXPECT_EQ(columna(enBloque, QStringLiteral("ID")), columna(porFila, QStringLiteral("ID")));
  }
  // After every row is replaced, only "martillo" (row 1) contains MARTILLO.
  EXPECT_EQ(columna(enBloque, QStringLiteral("ID")), QStringList{"1"});
}

// The block of texts in capitals follows the view's order, not the stored
// one: rows stored in another order than the view's, narrowed and filtered
// again, sorted anew (the block made again in the new order), show what a
// table that upper-cases each row as it is tested shows.
TEST(MayusculasDelFiltro, EnElOrdenDeLaVista) {
  MemTable enBloque, porFila;
  QString palabra;
  for (MemTable* t : {&enBloque, &porFila}) {
    defineArticulos(*t);
    // Stored order differs from the view's descending Clave order, so a block of capitals kept in
    // stored order would match the wrong rows.
    for (const QVariantList& f : std::vector<QVariantList>{{1, "C", "pinza"},
                                                           {2, "A", "Martillo"},
                                                           {3, "E", "MARTILLO DE UÑA"},
                                                           {4, "B", "lima"},
                                                           {5, "D", "martillo chico"},
                                                           {6, "F", nulo()}})
      agrega(*t, f);
    t->setFilter([&palabra](const datos::Registro& r) { return r.mayusculas(2).contains(palabra); });
    t->setFiltered(true);
    // Descending by Clave: F, E, D, C, B, A map to rows 6, 3, 5, 1, 4, 2.
    t->sortBy(QStringLiteral("Clave"), true);
  }
  enBloque.setFilterFields({2});
  // dentro narrows enBloque with refilterWithin while porFila is always rebuilt in full, and the
  // two views must match.
  const auto busca = [&](const char* texto, bool dentro) {
    palabra = QString::fromUtf8(texto);
    if (dentro) enBloque.refilterWithin();
    else enBloque.refilter();
    porFila.refilter();
    EXPECT_EQ(columna(enBloque, QStringLiteral("ID")), columna(porFila, QStringLiteral("ID"))) << texto;
  };
  // The empty word matches every row that has a name; the null name of row 6 is also tested.
  busca("", false);
  busca("M", true);
  busca("MARTILLO", true);
  busca("MARTILLO ", true);
  busca("LI", false);
  busca("A", false);
  // A new order. setFilterFields is called again on enBloque after the sort, and the searches that
  // follow must match porFila in the new order.
  for (MemTable* t : {&enBloque, &porFila}) t->sortBy(QStringLiteral("Nombre"));
  enBloque.setFilterFields({2});
  busca("A", false);
  busca("MA", true);
  busca("MARTILLO C", true);
  // Only "martillo chico" (row 5) contains "MARTILLO C".
  EXPECT_EQ(columna(enBloque, QStringLiteral("ID")), QStringList{"5"});
}

// --- signals ---

TEST_F(TablaTest, SenalesDeFila) {
  // Row signals carry the view position: the appended row is at 3, and the edited and deleted row
  // is at 1.
  QSignalSpy insertada(&t_, &MemTable::rowInserted);
  QSignalSpy cambiada(&t_, &MemTable::rowChanged);
  QSignalSpy borrada(&t_, &MemTable::rowRemoved);
  QSignalSpy reinicio(&t_, &MemTable::reset);
  agrega(t_, {4, "D", "Cuatro"});
  ASSERT_EQ(insertada.count(), 1);
  EXPECT_EQ(insertada.at(0).at(0).toInt(), 3);
  // The edit posts on the row at position 1, and deleteRecord removes that same row, which is
  // still current.
  t_.goTo(1);
  t_.setValue(QStringLiteral("Nombre"), "Dos bis");
  t_.post();
  ASSERT_EQ(cambiada.count(), 1);
  EXPECT_EQ(cambiada.at(0).at(0).toInt(), 1);
  t_.deleteRecord();
  ASSERT_EQ(borrada.count(), 1);
  EXPECT_EQ(borrada.at(0).at(0).toInt(), 1);
  // Single-row changes give row signals, never a reset.
  EXPECT_EQ(reinicio.count(), 0);
}

TEST_F(TablaTest, SuspensionDaUnSoloReinicio) {
  QSignalSpy antes(&t_, &MemTable::aboutToReset);
  QSignalSpy reinicio(&t_, &MemTable::reset);
  QSignalSpy insertada(&t_, &MemTable::rowInserted);
  QSignalSpy actual(&t_, &MemTable::currentChanged);
  {
    // While s is alive, the 100 appends, the sort and the move emit no row or cursor signal. Its
    // end gives one aboutToReset, one reset and one currentChanged with the final position.
    datos::SuspendeAvisos s(t_);
    for (int i = 0; i < 100; ++i) agrega(t_, {10 + i, "X", "Otro"});
    t_.sortBy(QStringLiteral("ID"), true);
    // first leaves position 0 current, the value the single currentChanged carries.
    t_.first();
  }
  EXPECT_EQ(antes.count(), 1);
  EXPECT_EQ(reinicio.count(), 1);
  EXPECT_EQ(insertada.count(), 0);
  ASSERT_EQ(actual.count(), 1);
  EXPECT_EQ(actual.at(0).at(0).toInt(), 0);
  t_.resumeSignals();  // one resume too many does nothing
  EXPECT_EQ(reinicio.count(), 1);
}

// --- sizes ---

TEST(MemTableTamano, CienMilFilasYBusquedasPorLlave) {
  // The keys run K100000 down to K1, so stored order is the reverse of key order, and locate by
  // Clave cannot rely on stored order.
  constexpr int n = 100000;
  MemTable t;
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.addField(QStringLiteral("Clave"), TipoCampo::String, 20);
  t.addField(QStringLiteral("Cantidad"), TipoCampo::Float);
  QElapsedTimer reloj;
  reloj.start();
  {
    // Signals are suspended so loading 100000 rows emits one reset instead of one signal per row.
    datos::SuspendeAvisos s(t);
    for (int i = 0; i < n; ++i) t.appendRecord({i, QStringLiteral("K%1").arg(n - i), 1.0});
  }
  // restart returns the milliseconds since the last start and starts the next phase.
  const qint64 carga = reloj.restart();

  // A key located for every row scanned, as the count window does.
  t.addIndex(QStringLiteral("Clave"));
  // Every seventh row is found by its key through the index and edited, so the index must stay
  // usable while posts keep happening.
  for (int i = 0; i < n; i += 7) {
    ASSERT_TRUE(t.locate(QStringLiteral("Clave"), QStringLiteral("K%1").arg(n - i)));
    // Row i holds key K(n-i), so locating that key must land on ID i.
    ASSERT_EQ(t.asInteger(QStringLiteral("ID")), i);
    t.setValue(QStringLiteral("Cantidad"), 2.0);
    t.post();
  }
  const qint64 indice = reloj.restart();

  t.sortBy(QStringLiteral("ID"));
  // After the sort by ID, locate by ID runs on the sorted view; each lookup must succeed.
  for (int i = 0; i < n; i += 7) ASSERT_TRUE(t.locate(QStringLiteral("ID"), i));
  const qint64 orden = reloj.restart();

  // Generous bounds: a scan per locate would take minutes.
  EXPECT_LT(carga, 5000);
  EXPECT_LT(indice, 5000);
  EXPECT_LT(orden, 5000);
  // Prints the three times so a slow run can be seen even when the bounds pass.
  std::printf("carga %lld ms, llave indexada %lld ms, orden y llave ordenada %lld ms\n",
              static_cast<long long>(carga), static_cast<long long>(indice), static_cast<long long>(orden));
}

}  // namespace
