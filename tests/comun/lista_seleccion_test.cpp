// The pick lists: the column-description rules as tables, and both windows as a
// user meets them, their modal run answered through the scripted seam.

#include "apoyo/dialogos_guion.h"
#include "comun/columnas_lista.h"
#include "comun/lista_seleccion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/rejilla.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using comun::ColumnaLista;
using comun::ColumnasLista;
using comun::ListaValor1;
using comun::ListaValor2;
using comun::TFLista;
using comun::TFListaCh;
using datos::MemTable;
using datos::TipoCampo;

// --- rules -------------------------------------------------------------------

TEST(ColumnasLista, AColumnDescriptionReadsAsFieldIndexTitleAndWidth) {
  // Each description is "field,index,title,width". An empty index copies the field, and "-" makes
  // the column unsearchable. An empty title falls back to the field name, and an empty or 0 width
  // becomes 100. encabezado drops the '&' accelerator, and a leading space before the width is
  // accepted.
  const struct {
    const char* descripcion;
    ColumnaLista esperada;
    const char* encabezado;
    bool buscable;
  } casos[] = {
      {"clave,,&Clave,100", {"clave", "clave", "&Clave", 100}, "Clave", true},
      {"titulo,,Tit&ulo,300", {"titulo", "titulo", "Tit&ulo", 300}, "Titulo", true},
      {"nombre,-,,0", {"nombre", "-", "nombre", 100}, "nombre", false},
      {"Fecha,,Fecha,", {"Fecha", "Fecha", "Fecha", 100}, "Fecha", true},
      {"nombre,NOMBRE_BUSCA,Nombre, 60", {"nombre", "NOMBRE_BUSCA", "Nombre", 60}, "Nombre", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.descripcion);
    const ColumnaLista leida = comun::LeeColumnaLista(QString::fromUtf8(c.descripcion));
    EXPECT_EQ(leida, c.esperada);
    EXPECT_EQ(leida.encabezado(), QString::fromUtf8(c.encabezado));
    EXPECT_EQ(leida.buscable(), c.buscable);
  }
  // The overload with four out-parameters fills the same parts without the struct. Here too an
  // empty index becomes the field name.
  QString campo, indice, titulo;
  int ancho = 0;
  comun::LeeColumnaLista(QStringLiteral("tag,,&Tag,70"), campo, indice, titulo, ancho);
  EXPECT_EQ(QStringList({campo, indice, titulo}), QStringList({"tag", "tag", "&Tag"}));
  EXPECT_EQ(ancho, 70);
}

TEST(ColumnasLista, AWidthThatIsNoWholeNumberOrAMissingPartIsRefused) {
  // A width that is not a whole number ("abc", "10px", "1.5") throws instead of falling back to
  // 100 as an empty width does. So do three parts or five parts.
  for (const char* descripcion : {"clave,,Clave,abc", "clave,,Clave,10px", "clave,,Clave,1.5", "clave,,Clave", "a,b,c,1,2"}) {
    SCOPED_TRACE(descripcion);
    EXPECT_THROW(comun::LeeColumnaLista(QString::fromUtf8(descripcion)), comun::ErrorColumnaLista);
  }
}

TEST(ColumnasLista, WindowWidth) {
  // The expected width is the sum of the column widths, plus 1 per column, plus 45, kept between
  // 360 and the screen width. For example, {400} gives 400+1+45 = 446, and {60} gives 106, which
  // is raised to 360.
  const struct {
    QList<int> anchos;
    int pantalla, ancho;
  } casos[] = {
      {{100, 500, 100}, 1920, 748},  // 100 + 1 + 500 + 1 + 100 + 1 + 45
      {{100, 500, 100}, 700, 700},   // never wider than the screen
      {{60}, 1920, 360},             // never narrower than 360
      {{}, 1920, 360},
      {{400}, 1920, 446},
  };
  for (const auto& c : casos) EXPECT_EQ(comun::AnchoLista(c.anchos, c.pantalla), c.ancho) << c.anchos.size();
}

// With no request (-1), two or more options pick the second and one option picks the first. A
// requested index is clamped to the last option (7 of 3 gives 2). With no options the answer is
// always -1, even when one is requested.
TEST(ColumnasLista, InitialSearchOption) {
  const struct {
    int opciones, busqueda, elegida;
  } casos[] = {{0, -1, -1}, {1, -1, 0}, {2, -1, 1}, {3, -1, 1}, {3, 0, 0}, {3, 2, 2}, {3, 7, 2}, {0, 1, -1}};
  for (const auto& c : casos)
    EXPECT_EQ(comun::OpcionInicial(c.opciones, c.busqueda), c.elegida) << c.opciones << " " << c.busqueda;
}

TEST(ColumnasLista, SearchWordsLeaveNoEmptyPiece) {
  // l starts with a stale "VIEJA" and is reused by every case, so each call must replace the list,
  // not append to it. The cases show words upper-cased, empty pieces dropped and repeats kept.
  QStringList l{"VIEJA"};
  const struct {
    const char* texto;
    const char* separador;
    QStringList palabras;
  } casos[] = {
      {"roja caja", " ", {"ROJA", "CAJA"}}, {" roja  caja ", " ", {"ROJA", "CAJA"}}, {"", " ", {}},
      {"a;;b;", ";", {"A", "B"}},          {"rojo rojo", " ", {"ROJO", "ROJO"}},
  };
  for (const auto& c : casos) {
    comun::SeparaPalabras(l, QString::fromUtf8(c.texto), QString::fromUtf8(c.separador));
    EXPECT_EQ(l, c.palabras) << c.texto;
  }
}

// FilaCercana gives the first row whose value is at or after the text in the ordered column. "6"
// falls between 5 and 9 and gives row 2, and "5" matches row 1 exactly. Empty text gives row 0.
// Text that does not read as the column's type gives -1 for both the number and the date column.
TEST(ColumnasLista, NearestRowOfNumbersAndDates) {
  MemTable t;
  t.addField("n", TipoCampo::Integer);
  t.addField("f", TipoCampo::Date);
  for (int i : {1, 5, 9}) t.appendRecord({i, QDate(2024, i, 1)});
  EXPECT_EQ(comun::FilaCercana(t, 0, "6"), 2);
  EXPECT_EQ(comun::FilaCercana(t, 0, "5"), 1);
  EXPECT_EQ(comun::FilaCercana(t, 0, "99"), 2);  // none at or after: the last row
  EXPECT_EQ(comun::FilaCercana(t, 0, ""), 0);
  EXPECT_EQ(comun::FilaCercana(t, 0, "x"), -1);  // no number: no move
  EXPECT_EQ(comun::FilaCercana(t, 1, "x"), -1);
}

// --- windows -------------------------------------------------------------------

class ListaSeleccionTest : public ::testing::Test {
 protected:
  // Every test starts with no columns and with known values in ListaValor1 and ListaValor2, so a
  // test can tell whether the list wrote them.
  ListaSeleccionTest() {
    apoyo::aseguraAplicacion();
    ColumnasLista.clear();
    ListaValor1 = QStringLiteral("antes1");
    ListaValor2 = QStringLiteral("antes2");
  }

  // A table of clave (text) and nombre (text), in this order.
  static std::unique_ptr<MemTable> tabla(const QList<QPair<QString, QString>>& filas) {
    // Field 0 is clave and field 1 is nombre. nombres reads field 1, and the cast in guia depends
    // on this layout only through the tests' own column lists.
    auto t = std::make_unique<MemTable>();
    t->addField("clave", TipoCampo::String, 20);
    t->addField("nombre", TipoCampo::String, 60);
    for (const auto& f : filas) t->appendRecord({f.first, f.second});
    return t;
  }

  // Runs the next list with `maneja` driving it; returns what the handler returns.
  void guia(std::function<int(TFLista&)> maneja) {
    // The handler runs while the seam shows the next dialog modally, and its int becomes that
    // modal's result. The static_cast assumes that dialog is a TFLista or a TFListaCh.
    guion_.respondeModal([maneja](QDialog& d) { return maneja(static_cast<TFLista&>(d)); });
  }

  static QStringList nombres(const MemTable& t) {
    // Reads field 1 of the rows the table currently shows, in its current order, so it reflects
    // both the list's filter and its ordering.
    QStringList r;
    for (int i = 0; i < t.recordCount(); ++i) r << t.valueAt(i, 1).toString();
    return r;
  }

  static void escribe(TFLista& l, const QString& texto) {
    // Clearing and then typing with keyClicks sends real key events, so the box reacts to each
    // character as it would to a user.
    l.Busca->clear();
    QTest::keyClicks(l.Busca, texto);
  }

  // Lives as long as the fixture, so every dialog and message in a test goes through it.
  apoyo::DialogosGuion guion_;
};

TEST_F(ListaSeleccionTest, AcceptingMakesTheRowCurrentAndCopiesItsFirstTwoFields) {
  auto t = tabla({{"P2", "Ferretería Sur"}, {"P1", "Aceros del Norte"}, {"P3", "Clavos Centro"}});
  // The widths give the 748 checked below: 100+1+500+1+100+1+45.
  ColumnasLista = {"clave,,&Clave,100", "nombre,,&Nombre,500", "RFC,-,&RFC,100"};
  t->addField("RFC", TipoCampo::String, 13);  // shown, not searched
  int ancho = 0;
  guia([&](TFLista& l) {
    ancho = l.width();
    EXPECT_EQ(l.windowTitle(), "Listado de proveedores");
    EXPECT_TRUE(l.Lista->isVisible());
    // Two searchable columns: the second option, whose field orders the table.
    EXPECT_EQ(l.Busqueda->findChildren<QRadioButton*>().size(), 2);
    EXPECT_EQ(l.findChild<QRadioButton*>("Busqueda0")->text(), "&Clave");
    EXPECT_TRUE(l.findChild<QRadioButton*>("Busqueda1")->isChecked());
    EXPECT_EQ(l.CurrentField, "nombre");
    EXPECT_EQ(l.FieldIndex, 1);
    EXPECT_EQ(l.Lista->model()->headerData(0, Qt::Horizontal).toString(), "Clave");
    // Down in the search box moves from the first row by name (Aceros del Norte) to the second
    // (Clavos Centro), and that row is the one Aceptar copies.
    QTest::keyClick(l.Busca, Qt::Key_Down);
    QTest::mouseClick(l.Aceptar, Qt::LeftButton);
    return l.result();
  });
  // A return of 1 means accepted and 2 means closed without a choice, as the following tests show.
  // The last argument -1 leaves the starting option to OpcionInicial.
  EXPECT_EQ(comun::MuestraLista(*t, "Listado de proveedores", {}, 0, -1), 1);
  EXPECT_EQ(ancho, 748);
  EXPECT_EQ(t->asString("clave"), "P3");  // second by name
  EXPECT_EQ(ListaValor1, "P3");
  EXPECT_EQ(ListaValor2, "Clavos Centro");
  EXPECT_EQ(nombres(*t), QStringList({"Aceros del Norte", "Clavos Centro", "Ferretería Sur"}));  // the order stays
}

// The search options and the search box keep their whole height in the
// list's bottom panel, for the callers' column sets.
TEST_F(ListaSeleccionTest, TheSearchOptionsAndTheSearchBoxAreShownWhole) {
  // Column sets of one, two and three searchable columns, so the layout is checked with different
  // numbers of options.
  const QStringList conjuntos[] = {
      {"clave,,&Clave,100", "nombre,,&Nombre,500", "RFC,,&RFC,100"},
      {"nombre,,&Nombre,400"},
      {"tag,,&Tag,70", "titulo,,Tit&ulo,300"},
  };
  for (const QStringList& columnas : conjuntos) {
    SCOPED_TRACE(columnas.join(u'|').toStdString());
    auto t = tabla({{"P1", "Aceros del Norte"}});
    // The extra fields make every described column exist in the table, whichever set is used.
    for (const char* f : {"RFC", "tag", "titulo"}) t->addField(QLatin1String(f), TipoCampo::String, 20);
    ColumnasLista = columnas;
    guia([&](TFLista& l) {
      const QList<QRadioButton*> opciones = l.Busqueda->findChildren<QRadioButton*>();
      EXPECT_EQ(opciones.size(), columnas.size());
      for (QRadioButton* r : opciones) {
        EXPECT_TRUE(r->isVisible());
        // Each option must be at least as tall as its size hint and lie inside the group's
        // contents rect, so no option is clipped.
        EXPECT_GE(r->height(), r->sizeHint().height()) << r->text().toStdString();
        EXPECT_TRUE(l.Busqueda->contentsRect().contains(r->geometry())) << r->text().toStdString();
      }
      EXPECT_GE(l.Busca->height(), l.Busca->sizeHint().height());
      // mapTo gives both widgets' origins in dialog coordinates, so the two rectangles can be
      // compared in one space.
      const QRect grupo(l.Busqueda->mapTo(&l, QPoint()), l.Busqueda->size());
      const QRect caja(l.Busca->mapTo(&l, QPoint()), l.Busca->size());
      EXPECT_FALSE(grupo.intersects(caja));
      EXPECT_TRUE(l.rect().contains(caja));
      // Rejecting ends each run without choosing a row.
      return static_cast<int>(QDialog::Rejected);
    });
    comun::MuestraLista(*t, QStringLiteral("Lista"), {}, 0, -1);
  }
}

TEST_F(ListaSeleccionTest, EscapeCancelAndClosingReturnTwoAndLeaveTheValues) {
  auto t = tabla({{"A", "Uno"}});
  ColumnasLista = {"clave,,&Clave,100"};
  // Three ways out: Escape in the search box, the BitBtn2 button and closing the window. Each must
  // hide the dialog and make MuestraLista return 2.
  const std::function<void(TFLista&)> salidas[] = {
      [](TFLista& l) { QTest::keyClick(l.Busca, Qt::Key_Escape); },
      [](TFLista& l) { QTest::mouseClick(l.BitBtn2, Qt::LeftButton); },
      [](TFLista& l) { l.close(); },
  };
  for (const auto& sale : salidas) {
    guia([&](TFLista& l) {
      sale(l);
      EXPECT_FALSE(l.isVisible());
      return l.result();
    });
    EXPECT_EQ(comun::MuestraLista(*t, "Lista", {}, 0, -1), 2);
  }
  EXPECT_EQ(ListaValor1, "antes1");
  EXPECT_EQ(ListaValor2, "antes2");

  // With no columns, both functions return 2 without opening anything. The seam therefore records
  // only the three modals of the loop above.
  ColumnasLista.clear();
  EXPECT_EQ(comun::MuestraLista(*t, "Lista", {}, 0, -1), 2);
  EXPECT_EQ(comun::MuestraListaCh(*t, "Lista", {}, 0, -1, false), 2);
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(), 3u);  // none for an empty column list
}

TEST_F(ListaSeleccionTest, OneFieldLeavesTheSecondValueAndNoSearchableColumnHidesTheSearch) {
  auto t = std::make_unique<MemTable>();
  t->addField("Clave", TipoCampo::String, 20);
  t->appendRecord({"S-01"});
  // The "-" index makes the only column unsearchable, which hides and disables the search. Width 0
  // becomes a 100 column. The window is 100+1+45 = 146, raised to the minimum 360.
  ColumnasLista = {"Clave,-,Clave,0"};
  guia([&](TFLista& l) {
    EXPECT_FALSE(l.Busca->isVisible());
    EXPECT_FALSE(l.Busqueda->isVisible());
    EXPECT_FALSE(l.Busca->isEnabled());
    EXPECT_EQ(l.width(), 360);
    EXPECT_EQ(l.Lista->columnWidth(0), 100);
    QTest::mouseClick(l.Aceptar, Qt::LeftButton);
    return l.result();
  });
  EXPECT_EQ(comun::MuestraLista(*t, "Lista de series", {}, 0, -1), 1);
  EXPECT_EQ(ListaValor1, "S-01");
  // There is only one field, so the second value keeps what the fixture put there.
  EXPECT_EQ(ListaValor2, "antes2");
}

TEST_F(ListaSeleccionTest, AFaultyColumnDescriptionOrAMissingSearchFieldReachesTheCaller) {
  auto t = tabla({{"A", "Uno"}});
  // A width of "ancho" throws while the descriptions are read. In the second call an index naming
  // a field the table lacks throws datos::Error. Neither call reaches a modal.
  ColumnasLista = {"clave,,&Clave,ancho"};
  EXPECT_THROW(comun::MuestraLista(*t, "Lista", {}, 0, -1), comun::ErrorColumnaLista);
  ColumnasLista = {"clave,,&Clave,100", "nombre,NO_ESTA,&Nombre,100"};
  EXPECT_THROW(comun::MuestraLista(*t, "Lista", {}, 0, 0), datos::Error);
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
}

TEST_F(ListaSeleccionTest, WordFilterNeedsEveryWordAsOftenAsTypedAndPaintsThem) {
  auto t = tabla({{"1", "Caja roja grande"}, {"2", "CAJA AZUL"}, {"3", "rojo"}, {"4", "ROJO ROJO"}, {"5", "Rojo y rojo"}});
  // The caller's own filter steps aside while the list is open and is back afterwards.
  t->setFilter([](const datos::Registro& r) { return r.asString("clave") != "2"; });
  t->setFiltered(true);
  ColumnasLista = {"clave,,&Clave,60", "nombre,,&Nombre,300"};
  guia([&](TFLista& l) {
    // Inside the list all five rows are counted, including clave "2", which the caller's filter
    // hides.
    EXPECT_EQ(t->recordCount(), 5);
    const struct {
      const char* texto;
      QStringList quedan;
    } casos[] = {
        {"roja caja", {"Caja roja grande"}},
        {" roja caja", {"Caja roja grande"}},
        {"caja", {"CAJA AZUL", "Caja roja grande"}},
        {"rojo rojo", {"ROJO ROJO", "Rojo y rojo"}},
        {"ojo", {"rojo", "ROJO ROJO", "Rojo y rojo"}},
        {"", {"CAJA AZUL", "Caja roja grande", "rojo", "ROJO ROJO", "Rojo y rojo"}},
    };
    for (const auto& c : casos) {
      escribe(l, QString::fromUtf8(c.texto));
      EXPECT_EQ(nombres(*t), c.quedan) << c.texto;
      EXPECT_TRUE(l.Aceptar->isEnabled());
    }
    // Found in capitals, painted over the text as shown, one occurrence per word.
    escribe(l, "rojo rojo");
    // Each span is a start and a length: "Rojo" at 0 and "rojo" at 7, each 4 long.
    const QModelIndex celda = l.Lista->model()->index(1, 1);  // "Rojo y rojo"
    EXPECT_EQ(l.Lista->tramosCelda(celda), (std::vector<vista::Tramo>{{0, 4}, {7, 4}}));
    EXPECT_TRUE(l.Lista->tramosCelda(l.Lista->model()->index(1, 0)).empty());  // not the search column

    // A word with no match empties the table and disables Aceptar. The clicks then land on an
    // empty view and choose nothing.
    escribe(l, "verde");
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_FALSE(l.Aceptar->isEnabled());
    QTest::mouseClick(l.Lista->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(l.Lista->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(l.isVisible());  // nothing to choose
    QTest::keyClick(l.Busca, Qt::Key_Escape);
    return l.result();
  });
  EXPECT_EQ(comun::MuestraLista(*t, "Lista", {}, 0, -1), 2);
  EXPECT_EQ(t->recordCount(), 4);  // the caller's filter again
}

TEST_F(ListaSeleccionTest, IncrementalSearchAndTheKeysOfTheSearchBox) {
  QList<QPair<QString, QString>> filas{{"a", "Pedro"}, {"b", "ana"}, {"c", "Luis"}, {"d", "Beto"}};
  // 26 rows "Zeta 00" to "Zeta 25" bring the table to 30, enough for page moves.
  for (int i = 0; i < 26; ++i) filas.append({QString::number(i), QStringLiteral("Zeta %1").arg(i, 2, 10, QChar('0'))});
  auto t = tabla(filas);
  ColumnasLista = {"nombre,,&Nombre,200"};
  guia([&](TFLista& l) {
    EXPECT_EQ(l.CurrentField, "nombre");  // the only option
    EXPECT_EQ(t->recNo(), 0);
    EXPECT_EQ(t->asString("nombre"), "ana");  // ordered regardless of case
    const struct {
      const char* texto;
      const char* actual;
    } casos[] = {{"l", "Luis"}, {"LU", "Luis"}, {"lz", "Pedro"}, {"b", "Beto"}, {"zzz", "Zeta 25"}, {"", "ana"}};
    for (const auto& c : casos) {
      escribe(l, QString::fromUtf8(c.texto));
      EXPECT_EQ(t->asString("nombre"), QString::fromUtf8(c.actual)) << c.texto;
      EXPECT_EQ(t->recordCount(), 30);  // an unfiltered table keeps every row
    }
    const struct {
      Qt::Key tecla;
      int fila;
    } teclas[] = {{Qt::Key_PageDown, 14}, {Qt::Key_Down, 15}, {Qt::Key_PageUp, 1}, {Qt::Key_Up, 0},
                  {Qt::Key_End, 29},      {Qt::Key_Home, 0}};
    for (const auto& k : teclas) {
      QTest::keyClick(l.Busca, k.tecla);
      EXPECT_EQ(t->recNo(), k.fila) << k.tecla;
    }
    // From Home, PageDown makes row 14 current. In name order (ana, Beto, Luis, Pedro, then Zeta
    // 00 onward) that row is Zeta 10, which the double click accepts.
    QTest::keyClick(l.Busca, Qt::Key_PageDown);
    // A double click is a click followed by the double-click event.
    const QPoint fila = l.Lista->visualRect(l.Lista->model()->index(t->recNo(), 0)).center();
    QTest::mouseClick(l.Lista->viewport(), Qt::LeftButton, {}, fila);
    QTest::mouseDClick(l.Lista->viewport(), Qt::LeftButton, {}, fila);
    return l.result();
  });
  EXPECT_EQ(comun::MuestraLista(*t, "Lista", {}, 0, -1), 1);
  EXPECT_EQ(ListaValor2, "Zeta 10");
}

TEST_F(ListaSeleccionTest, ChoosingAnotherSearchOptionReordersAndSearchesItsField) {
  auto t = tabla({{"B2", "uno"}, {"A9", "dos"}, {"C1", "tres"}});
  // Filtering is on but no filter function is set, so only the list's word filter hides rows.
  t->setFiltered(true);
  ColumnasLista = {"clave,,&Clave,100", "nombre,,&Nombre,200"};
  guia([&](TFLista& l) {
    // With the nombre option, "o" keeps dos and uno. Switching to clave clears the box and
    // reorders by key: A9 dos, B2 uno, C1 tres. "1" then keeps only C1.
    escribe(l, "o");
    EXPECT_EQ(nombres(*t), QStringList({"dos", "uno"}));
    QTest::mouseClick(l.findChild<QRadioButton*>("Busqueda0"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(l.CurrentField, "clave");
    EXPECT_TRUE(l.Busca->text().isEmpty());
    EXPECT_EQ(nombres(*t), QStringList({"dos", "uno", "tres"}));
    escribe(l, "1");
    EXPECT_EQ(nombres(*t), QStringList({"tres"}));
    return QDialog::Rejected;
  });
  // The last argument 1 asks for the second option, nombre, as the test expects at the start.
  EXPECT_EQ(comun::MuestraLista(*t, "Lista", {}, 0, 1), 2);
  EXPECT_EQ(t->recordCount(), 3);
}

class ListaChTest : public ListaSeleccionTest {
 protected:
  ListaChTest() {
    // The ids run 1 to 5, and only id 2 starts ticked because id == 2 is read after ++id in the
    // braced list. The Boolean Activo column comes first in the column list.
    t_.addField("ARTICULO_ID", TipoCampo::Integer);
    t_.addField("Activo", TipoCampo::Boolean);
    t_.addField("Clave", TipoCampo::String, 20);
    t_.addField("Nombre", TipoCampo::String, 100);
    int id = 0;
    for (const char* n : {"Martillo de uña", "Pinza", "Martillo de bola", "Serrucho", "Mazo"})
      t_.appendRecord({++id, id == 2, QStringLiteral("C%1").arg(id), QString::fromUtf8(n)});
    t_.setFiltered(true);
    ColumnasLista = {"Activo,,Activo,50", "Clave,,Clave,100", "Nombre,,Nombre,450"};
  }

  // Ids of the ticked rows, shown or not.
  QList<int> activos() {
    // Turns filtering off to read every row and then restores it, so ticks on hidden rows are
    // counted too.
    const bool filtrada = t_.isFiltered();
    t_.setFiltered(false);
    QList<int> r;
    for (int i = 0; i < t_.recordCount(); ++i)
      if (t_.valueAt(i, 1).toBool()) r << t_.valueAt(i, 0).toInt();
    t_.setFiltered(filtrada);
    std::sort(r.begin(), r.end());
    return r;
  }

  MemTable t_;
};

TEST_F(ListaChTest, TickOperationsWorkOnTheRowsTheFilterShows) {
  guia([&](TFLista& base) {
    auto& l = static_cast<TFListaCh&>(base);
    // The width is 100+1+450+1+45 = 597.
    EXPECT_EQ(l.width(), 597);  // the check column's description is left out of the width
    EXPECT_TRUE(l.cxGrid->isVisible());
    EXPECT_FALSE(l.Lista->isVisible());
    // Only the text columns become search options. Nombre, the second, orders the table, so row 0
    // is Martillo de bola, shown in capitals by the grid.
    EXPECT_EQ(l.lIndex, QStringList({"Clave", "Nombre"}));
    EXPECT_EQ(l.CurrentField, "Nombre");
    EXPECT_EQ(l.cxGrid->columnWidth(0), 40);
    // The user ticks in the check column; key and name stay as they are.
    const QAbstractItemModel* m = l.cxGrid->model();
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    EXPECT_EQ(l.cxGrid->textoCelda(l.cxGrid->model()->index(0, 2)), "MARTILLO DE BOLA");
    EXPECT_EQ(QStringList({l.mSeleccionarTodo->text(), l.mInvertirSeleccion->text(), l.mBorrarSeleccion->text()}),
              QStringList({"Seleccionar todo", "Invertir selección", "Borrar selección"}));

    escribe(l, "martillo");
    EXPECT_EQ(t_.recordCount(), 2);
    EXPECT_EQ(l.cxGrid->tramosCelda(l.cxGrid->model()->index(0, 2)), (std::vector<vista::Tramo>{{0, 8}}));
    t_.goTo(1);
    l.mSeleccionarTodo->trigger();
    EXPECT_EQ(activos(), QList<int>({1, 2, 3}));
    EXPECT_EQ(t_.recNo(), 1);  // the current row stays
    EXPECT_EQ(t_.recordCount(), 2);

    escribe(l, "");
    // With every row shown, inverting flips each tick: {1,2,3} becomes {4,5}. "ma" then shows ids
    // 1, 3 and 5, and clearing unticks only those, leaving 4.
    l.mInvertirSeleccion->trigger();
    EXPECT_EQ(activos(), QList<int>({4, 5}));
    escribe(l, "ma");
    l.mBorrarSeleccion->trigger();
    EXPECT_EQ(activos(), QList<int>({4}));
    QTest::mouseClick(l.Aceptar, Qt::LeftButton);
    return l.result();
  });
  // The last argument true shows the check grid. After the list closes, the table counts all five
  // rows again.
  EXPECT_EQ(comun::MuestraListaCh(t_, "Lista de artículos", {}, 0, -1, true), 1);
  EXPECT_EQ(t_.recordCount(), 5);
  EXPECT_EQ(activos(), QList<int>({4}));  // the ticks stay with the caller's table
}

TEST_F(ListaChTest, WithoutTheCheckGridItLooksLikeTheSingleList) {
  // Without the Activo column and with false below, the plain list is used. Nombre orders the
  // rows, so row 0 is Martillo de bola.
  ColumnasLista = {"Clave,,&Clave,100", "Nombre,,&Nombre,300"};
  guia([&](TFLista& base) {
    auto& l = static_cast<TFListaCh&>(base);
    EXPECT_FALSE(l.cxGrid->isVisible());
    EXPECT_TRUE(l.Lista->isVisible());
    EXPECT_EQ(t_.recNo(), 0);
    EXPECT_EQ(t_.asString("Nombre"), "Martillo de bola");
    escribe(l, "zzz");
    EXPECT_FALSE(l.Aceptar->isEnabled());
    QTest::keyClick(l.Busca, Qt::Key_Escape);
    return l.result();
  });
  EXPECT_EQ(comun::MuestraListaCh(t_, "Lista", {}, 0, -1, false), 2);
}

}  // namespace
