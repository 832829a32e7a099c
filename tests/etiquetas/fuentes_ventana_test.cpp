// The label window's article sources as a user meets them: the search over
// every article, the criteria dialog and what it adds, the collector's count
// through stand-in transfer programs (shell scripts that record their
// arguments and working folder), text files, an inventory entry, an Excel
// workbook and the label requests of the collector table.

#include "etiquetas_fixture.h"

#include "comun/entorno.h"
#include "comun/lista_seleccion.h"
#include "comun/mensaje.h"
#include "etiquetas/add_articulos.h"
#include "etiquetas/buscacompra_eti.h"
#include "etiquetas/col_cenefa.h"
#include "plataforma/sistema/ini.h"
#include "plataforma/sistema/reloj.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace etiquetas_test {
namespace {

using etiquetas::Tfcol_Cenefa;
using etiquetas::TfAddArticulos;

// Fixed day that every test counts from. reloj_ pins the window's clock to 10:00 on it, so
// remembered dates, entry dates and expected dates all stay relative to this day.
const QDate kHoy(2024, 5, 8);

// Creates any missing parent folders, then writes the bytes over whatever the file held. A failed
// open ends the calling test through ASSERT_TRUE.
void escribe(const QString& ruta, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}
// Returns the whole file, or an empty array when it cannot be opened, so a file that was never
// written compares as empty.
QByteArray lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test seeds articles and settings, opens the window with abre, drives one source, then
// checks the resulting list through filas and the recorded dialogs through guion_.
class FuentesVentanaTest : public EtiquetasFixture {
 protected:
  // Settings shared by every test here; abre adds the unregistered-articles switch for each window
  // it opens.
  FuentesVentanaTest() {
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("Rol_clave_etiquetas"), QStringLiteral("17"));
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("moneda1"), QStringLiteral("1"));
  }
  // Resetting in the body destroys the window before reloj_, which, being declared later, would
  // otherwise be destroyed first.
  ~FuentesVentanaTest() override { ventana_.reset(); }

  // Writes the "Art s/ registro" switch before creating the window, so the new window opens in the
  // chosen mode. Each call deletes the previous window, so a reference returned by an earlier call
  // must not be used afterwards. Waits until the window is exposed so key clicks reach it.
  Tfcol_Cenefa& abre(bool noRegistrados = false) {
    ajuste(QStringLiteral("Etiquetas"), QStringLiteral("Art s/ registro"),
           noRegistrados ? QStringLiteral("S") : QStringLiteral("N"));
    ventana_.reset(shell::TMForm::Crea<Tfcol_Cenefa>());
    ventana_->Acceso = 0x3f;
    ventana_->resize(1400, 500);
    ventana_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    return *ventana_;
  }
  // The list as "key|name|labels" rows, sorted.
  QStringList filas() const {
    // Reads the window's list table directly, so the grid's display is not what is compared.
    const datos::MemTable& t = ventana_->lista().mArt;
    QStringList r;
    for (int i = 0; i < t.recordCount(); ++i)
      r << QStringLiteral("%1|%2|%3")
               .arg(t.valueAt(i, t.fieldIndex(QStringLiteral("clave"))).toString(),
                    t.valueAt(i, t.fieldIndex(QStringLiteral("articulo"))).toString())
               .arg(t.valueAt(i, t.fieldIndex(QStringLiteral("cantidad"))).toInt());
    // Sorting makes comparisons independent of the order in which rows were added.
    r.sort();
    return r;
  }
  // All recorded dialog texts joined by "|", used as failure detail in assertions.
  QString textos() const { return guion_.textos().join(u'|'); }

  std::unique_ptr<Tfcol_Cenefa> ventana_;
  sistema::RelojFijo reloj_{QDateTime(kHoy, QTime(10, 0))};
};

// --- Colectora ---------------------------------------------------------------

class ColectoraTest : public FuentesVentanaTest {
 protected:
  // Three keyed articles, plus the port and address settings that must reappear as /comport:3 and
  // /ptaddr:B among the program's arguments.
  ColectoraTest() {
    articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")});
    articulo(QStringLiteral("PINZA"), {QStringLiteral("B2")});
    articulo(QStringLiteral("SERRUCHO"), {QStringLiteral("C3")});
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("com"), QStringLiteral("3"));
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("pt_address"), QStringLiteral("B"));
  }
  // The collector folder, where the count file is read and the batch path points.
  QString carpeta() {
    comun::CarpetaColectora();
    return comun::CarpetaColectora();
  }
  // A stand-in transfer program in "pt com/": records its arguments and
  // folder beside itself, then runs `cuerpo`.
  QString programa(const QByteArray& cuerpo) {
    // The folder name holds a space; the arguments and working folder the script records must
    // still match.
    const QString ruta = datos_.path() + QStringLiteral("/pt com/ptcomm");
    // The script writes each argument on its own line to argumentos.txt and its working folder to
    // carpeta.txt, both beside itself, before running cuerpo. A test can therefore see how the
    // window launched it even when cuerpo fails.
    escribe(ruta, "#!/bin/sh\n"
                  "d=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$@\" > \"$d/argumentos.txt\"\n"
                  "pwd > \"$d/carpeta.txt\"\n" +
                      cuerpo + "\n");
    // Adds the owner execute bit so the window can start the script.
    QFile(ruta).setPermissions(QFile::permissions(ruta) | QFileDevice::ExeOwner);
    // Points the window at the script; each call rewrites the same file and the same setting.
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("exe_ptcomm"), ruta);
    return ruta;
  }
  // A path in the program's own folder, where the script leaves its records.
  QString junto(const QString& exe, const char* archivo) { return QFileInfo(exe).absolutePath() + u'/' + QLatin1String(archivo); }
};

// Count file lines are "A1,3", "A1", "B2,x" and "A1,2". A1 ends at 3 + 2 = 5, so the bare "A1"
// line adds nothing, and B2 with a non-numeric quantity ends at 1. C3, added by hand first, is
// gone because the count replaces the list.
TEST_F(ColectoraTest, TheCountReplacesTheListSummedPerKeyAfterTheProgramRanInItsFolder) {
  const QString conteo = carpeta() + QStringLiteral("/conteo.txt");
  const QString exe = programa("printf 'A1,3\\r\\nA1\\r\\nB2,x\\r\\nA1,2\\r\\n' > '" + conteo.toUtf8() + "'");
  Tfcol_Cenefa& v = abre();
  // Typing a key and pressing Return puts C3 in the list, so its absence afterwards shows the
  // count replaced the list.
  v.vClave2->setText(QStringLiteral("C3"));
  QTest::keyClick(v.vClave2, Qt::Key_Return);
  // Queues Yes for the confirmation the button asks before anything runs.
  guion_.responde(comun::kSi);
  v.bColectora->click();
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|5"_qs, u"B2|PINZA|1"_qs})) << textos().toStdString();
  ASSERT_EQ(guion_.llamadas().size(), 1u);
  EXPECT_EQ(guion_.llamadas()[0].texto, u"¿Desea cargar los artículos de la colectora?"_qs);
  EXPECT_EQ(guion_.llamadas()[0].titulo, u"Colectora"_qs);
  // Only the low twelve bits of the flags are compared with the yes/no style.
  EXPECT_EQ(guion_.llamadas()[0].flags & 0xfff, comun::caja::siNoSi);
  // The arguments arrive in this order, with the batch path built from the collector folder.
  EXPECT_EQ(QString::fromUtf8(lee(junto(exe, "argumentos.txt"))).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{u"/exit"_qs, u"/comport:3"_qs, u"/ptaddr:B"_qs, u"/batch:"_qs + carpeta() + u"/batch_up.txt"_qs}));
  // The script ran with its own folder as its working folder.
  EXPECT_EQ(QString::fromUtf8(lee(junto(exe, "carpeta.txt"))).trimmed(), QFileInfo(exe).absolutePath());
  EXPECT_TRUE(QFile::exists(conteo));  // left in place
}

// Each case starts from an old count file holding B2,9. Whether the fetch fails loudly or
// silently, that file must be removed and the list must keep only the hand-added C3, so an earlier
// count is never loaded in place of a new one.
TEST_F(ColectoraTest, AFailedFetchIsSaidAndKeepsTheListAndAStaleCountIsNeverTaken) {
  const QString conteo = carpeta() + QStringLiteral("/conteo.txt");
  // One way the fetch can go wrong. The kill case makes the shell end itself, so the process stops
  // abnormally rather than with an exit code.
  struct Caso {
    const char* que;
    QByteArray cuerpo;  // empty: no program at all
    const char* razon;  // in the message; nullptr: nothing is said
  } casos[] = {
      {"exits 0 writing nothing", "exit 0", nullptr},
      {"exits 2", "exit 2", "código 2"},
      {"crashes", "kill -9 $$", "anormal"},
      {"missing", {}, "no existe el archivo"},
  };
  for (const Caso& c : casos) {
    // Clears the recorded dialogs so each case counts only its own.
    guion_.limpia();
    escribe(conteo, "B2,9\r\n");  // an old count
    // An empty body means no script: the setting points at a path that does not exist.
    if (c.cuerpo.isEmpty()) ajuste(QStringLiteral("Inventarios"), QStringLiteral("exe_ptcomm"), datos_.path() + "/no/ptcomm");
    else programa(c.cuerpo);
    // A new window per case, so the list starts empty each time.
    Tfcol_Cenefa& v = abre();
    v.vClave2->setText(QStringLiteral("C3"));
    QTest::keyClick(v.vClave2, Qt::Key_Return);
    guion_.responde(comun::kSi);
    v.bColectora->click();
    EXPECT_EQ(filas(), QStringList{u"C3|SERRUCHO|1"_qs}) << c.que;
    EXPECT_FALSE(QFile::exists(conteo)) << c.que;
    const apoyo::Llamada* m = guion_.ultimoMensaje();
    // Without a reason only the confirmation was shown: a zero exit that leaves no count file
    // produces no message.
    if (!c.razon) {
      EXPECT_EQ(guion_.llamadas().size(), 1u) << c.que << textos().toStdString();
      continue;
    }
    // Two calls: the confirmation, then the error message.
    ASSERT_EQ(guion_.llamadas().size(), 2u) << c.que;
    EXPECT_TRUE(m->texto.startsWith(u"No fue posible leer los artículos en la colectora\r"_qs)) << c.que;
    EXPECT_TRUE(m->texto.contains(QString::fromUtf8(c.razon))) << c.que << m->texto.toStdString();
    EXPECT_EQ(m->titulo, u"Error"_qs);
    EXPECT_EQ(m->flags & 0xff, comun::caja::error);
  }
}

// A 25-character key, longer than any article key, gives a not-found message while A1 and B2 still
// load. The texts must not mention SQL, so the long key does not reach the user as a database
// error.
TEST_F(ColectoraTest, AKeyLongerThanAnyArticleKeyIsNotFoundAndTheRestIsAdded) {
  const QString conteo = carpeta() + QStringLiteral("/conteo.txt");
  programa("printf 'A1,2\\r\\n" + QByteArray(25, 'K') + ",1\\r\\nB2,1\\r\\n' > '" + conteo.toUtf8() + "'");
  Tfcol_Cenefa& v = abre();
  v.vClave2->setText(QStringLiteral("C3"));
  QTest::keyClick(v.vClave2, Qt::Key_Return);
  guion_.responde(comun::kSi);
  v.bColectora->click();
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|2"_qs, u"B2|PINZA|1"_qs})) << textos().toStdString();
  EXPECT_TRUE(textos().contains(u"No fue posible encontrar el artículo"_qs)) << textos().toStdString();
  EXPECT_FALSE(textos().contains(u"SQL"_qs)) << textos().toStdString();
}

// Answering No starts nothing. In unregistered mode, the search, add and collector buttons each
// refuse with the same message and open no dialog.
TEST_F(ColectoraTest, NoMeansNothingRunsAndUnregisteredModeRefusesTheRegisteredSources) {
  const QString exe = programa("exit 0");
  Tfcol_Cenefa& v = abre();
  guion_.responde(comun::kNo);
  v.bColectora->click();
  EXPECT_FALSE(QFile::exists(junto(exe, "argumentos.txt")));

  // Opening again deletes the first window, so v is not touched after this.
  Tfcol_Cenefa& n = abre(true);
  guion_.limpia();
  for (QToolButton* b : {n.bBuscar, n.bAddArts, n.bColectora}) b->click();
  EXPECT_EQ(guion_.cuenta(u"Tiene activa la configuración para articulos no registrados."_qs), 3) << textos().toStdString();
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  // The refusal comes before the program would run, so the script leaves no record.
  EXPECT_FALSE(QFile::exists(junto(exe, "argumentos.txt")));
}

// --- Buscar, Texto, Inventario, label requests ------------------------------

TEST_F(FuentesVentanaTest, SearchListsEveryArticleOnceAndAddsTheTickedOnes) {
  // MARTILLO has key A1. PINZA has no key, and its id is kept so its row can be matched.
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")});
  const int sinClave = articulo(QStringLiteral("PINZA"), {});
  Tfcol_Cenefa& v = abre();
  // Queues an answer for the next search dialog. It ticks exactly the named rows in the window's
  // own article table, posting each change, then presses Aceptar and returns the dialog's result.
  const auto marca = [this, &v](const QStringList& nombres) {
    guion_.respondeModal([&v, nombres](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), u"Lista de artículos"_qs);
      datos::MemTable& t = v.mArts;
      for (int r = 0; r < t.recordCount(); ++r) {
        t.goTo(r);
        t.setValue(QStringLiteral("Activo"), nombres.contains(t.asString(QStringLiteral("Nombre"))));
        t.post();
      }
      d.findChild<QPushButton*>(QStringLiteral("Aceptar"))->click();
      return d.result();
    });
  };
  marca({u"MARTILLO"_qs, u"PINZA"_qs});
  // F4 opens the same search as the button.
  QTest::keyClick(&v, Qt::Key_F4);
  EXPECT_EQ(v.mArts.recordCount(), 2);
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|1"_qs, u"|PINZA|1"_qs})) << textos().toStdString();
  // Row 1 of the unsorted table is the second article added, the key-less PINZA. It must carry
  // PINZA's id, so a row without a key still points at its article.
  EXPECT_EQ(v.lista().mArt.valueAt(1, v.lista().mArt.fieldIndex(QStringLiteral("ID"))).toInt(), sinClave);

  // An article made after the first search is not in the list: it is read once.
  articulo(QStringLiteral("SERRUCHO"), {QStringLiteral("C3")});
  // Ticking MARTILLO again adds one label to its existing row: 1 + 1 = 2.
  marca({u"MARTILLO"_qs});
  v.bBuscar->click();
  // Still two rows: SERRUCHO is absent because the article list was read at the first search.
  EXPECT_EQ(v.mArts.recordCount(), 2);
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|2"_qs, u"|PINZA|1"_qs}));
  v.bBuscar->click();  // cancelled: nothing added
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|2"_qs, u"|PINZA|1"_qs}));
}

// Typed words narrow the search list to the rows that have them; ticking
// all then ticks only those.
TEST_F(FuentesVentanaTest, TypingInTheSearchListNarrowsItsRows) {
  // Only MARTILLO DE UÑA holds both typed words. MARRO holds "mar" but not "de", and PINZA holds
  // neither, so the grid keeps one row.
  articulo(QStringLiteral("MARTILLO DE UÑA"), {QStringLiteral("A1")});
  articulo(QStringLiteral("PINZA"), {QStringLiteral("B2")});
  articulo(QStringLiteral("MARRO"), {QStringLiteral("C3")});
  Tfcol_Cenefa& v = abre();
  // Set inside the dialog callback, after typing and before accepting; -1 would mean the callback
  // never ran.
  int filasVistas = -1;
  guion_.respondeModal([&](QDialog& d) {
    auto* busca = d.findChild<QLineEdit*>(QStringLiteral("Busca"));
    auto* rejilla = d.findChild<QAbstractItemView*>(QStringLiteral("cxGrid"));
    QTest::keyClicks(busca, QStringLiteral("mar de"));
    filasVistas = rejilla->model()->rowCount();
    // Select-all acts only on the visible rows, so the narrowed row is the only one added.
    d.findChild<QAction*>(QStringLiteral("mSeleccionarTodo"))->trigger();
    d.findChild<QPushButton*>(QStringLiteral("Aceptar"))->click();
    return d.result();
  });
  v.bBuscar->click();
  EXPECT_EQ(filasVistas, 1);
  EXPECT_EQ(filas(), QStringList{u"A1|MARTILLO DE UÑA|1"_qs});
  EXPECT_EQ(v.mArts.recordCount(), 3);  // the list's filter goes with it
}

// Registered mode looks each file key up and takes its article's name. Unregistered mode also
// reads a fourth field, the location, into the row.
TEST_F(FuentesVentanaTest, TextFilesInBothModes) {
  articulo(QStringLiteral("CAÑA"), {QStringLiteral("A1")});
  articulo(QStringLiteral("PINZA"), {QStringLiteral("B2")});
  articulo(QStringLiteral("SERRUCHO"), {QStringLiteral("C3")});
  const QString ruta = datos_.path() + QStringLiteral("/articulos.txt");
  // Windows-1252, CR LF; a line without a comma is skipped.
  escribe(ruta, "A1,Ca\xF1" "a,5\r\nsin coma\r\nB2,3\r\n");
  Tfcol_Cenefa& v = abre();
  // C3 is added first, so its absence shows the file replaced the list. The file then gives A1
  // five labels and B2 three.
  v.vClave2->setText(QStringLiteral("C3"));
  QTest::keyClick(v.vClave2, Qt::Key_Return);
  // Queues the path the next open-file dialog returns.
  guion_.respondeArchivo(ruta);
  v.dxBtexto->trigger();
  EXPECT_EQ(filas(), (QStringList{u"A1|CAÑA|5"_qs, u"B2|PINZA|3"_qs})) << textos().toStdString();
  const auto archivos = guion_.llamadas(apoyo::Llamada::Tipo::AbrirArchivo);
  ASSERT_EQ(archivos.size(), 1u);
  // The caption the open-file dialog was shown with.
  EXPECT_EQ(archivos[0].texto, u"Archivo TXT"_qs);

  // Unregistered, UTF-8 with its mark and LF: a typed row, then a line
  // without its location stops the file and the row before stays.
  escribe(ruta, "\xEF\xBB\xBF" "K1,Ca\xC3\xB1" "a,5,Pasillo 3\nK2,Bolsa,5\nK3,Saco,2,P\n");
  // In this file K1 has four fields and loads with its location. K2 has three, so reading stops
  // there with the integer error, and K3 is never read.
  Tfcol_Cenefa& n = abre(true);
  guion_.limpia();
  guion_.respondeArchivo(ruta);
  n.dxBtexto->trigger();
  // Key and name come from the file itself, since K1 is no registered article.
  EXPECT_EQ(filas(), QStringList{u"K1|Caña|5"_qs});
  EXPECT_EQ(n.lista().mArt.asString(QStringLiteral("Localizacion")), u"Pasillo 3"_qs);
  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  // The message joins its caption and the parse error with a carriage return.
  EXPECT_EQ(guion_.ultimoMensaje()->texto, u"No fue posible leer los artículos del archivo\r'' no es un valor entero válido"_qs);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, u"Error"_qs);
}

// First file: "B2,3", then a 25-character key that matches nothing. Second file: "C3,1", then a
// 5000-character line.
TEST_F(FuentesVentanaTest, ATextFileWithALongKeyOrAnEndlessLineNeverEmptiesTheList) {
  articulo(QStringLiteral("PINZA"), {QStringLiteral("B2")});
  articulo(QStringLiteral("SERRUCHO"), {QStringLiteral("C3")});
  const QString ruta = datos_.path() + QStringLiteral("/articulos.txt");
  Tfcol_Cenefa& v = abre();
  v.vClave2->setText(QStringLiteral("C3"));
  QTest::keyClick(v.vClave2, Qt::Key_Return);
  // A key longer than any article's is not found; the file's other lines replace the list.
  escribe(ruta, "B2,3\r\n" + QByteArray(25, 'K') + ",1\r\n");
  // The first line loads, the long key fails its lookup with a message, and B2 alone replaces C3.
  guion_.respondeArchivo(ruta);
  v.dxBtexto->trigger();
  EXPECT_EQ(filas(), QStringList{u"B2|PINZA|3"_qs}) << textos().toStdString();
  EXPECT_TRUE(textos().contains(u"No fue posible encontrar el artículo"_qs)) << textos().toStdString();
  EXPECT_FALSE(textos().contains(u"SQL"_qs)) << textos().toStdString();
  // A line longer than any row refuses the file in words, the list as it was.
  escribe(ruta, "C3,1\r\n" + QByteArray(5000, 'x') + "\r\n");
  // The second file's line passes the 4096-character limit the message names. The file is refused
  // whole, so even C3,1 on the line before is not loaded.
  guion_.limpia();
  guion_.respondeArchivo(ruta);
  v.dxBtexto->trigger();
  EXPECT_EQ(filas(), QStringList{u"B2|PINZA|3"_qs});
  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  EXPECT_TRUE(guion_.ultimoMensaje()->texto.contains(u"más de 4096 caracteres"_qs))
      << guion_.ultimoMensaje()->texto.toStdString();
}

// The entry holds 2.7 units of A1 and 1 of B2, which become 2 and 1 labels, so fractional units
// are cut to whole labels. SERRUCHO is not in it, and the hand-added C3 is replaced.
TEST_F(FuentesVentanaTest, AnInventoryEntryReplacesTheListItsUnitsCutToWholeLabels) {
  const int a = articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")});
  const int b = articulo(QStringLiteral("PINZA"), {QStringLiteral("B2")});
  articulo(QStringLiteral("SERRUCHO"), {QStringLiteral("C3")});
  // A document dated today in warehouse 19; the insert returns its id for the detail rows.
  const int doc = valor(QStringLiteral("INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, "
                                       "NATURALEZA_CONCEPTO, FECHA, CANCELADO, APLICADO) VALUES (-1, 19, 22, 'E00000007', "
                                       "'E', :f, 'S', 'S') RETURNING DOCTO_IN_ID"),
                        {{QStringLiteral("f"), kHoy}})
                      ->aInt();
  // Two detail rows: A1 with 2.7 units and B2 with 1.
  for (const auto& [art, clave, u] : {std::tuple{a, "A1", 2.7}, {b, "B2", 1.0}})
    valor(QStringLiteral("INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, CLAVE_ARTICULO, "
                         "ARTICULO_ID, TIPO_MOVTO, UNIDADES, COSTO_UNITARIO) VALUES (-1, :d, 19, :c, :a, 'E', :u, 1) "
                         "RETURNING DOCTO_IN_DET_ID"),
          {{QStringLiteral("d"), doc}, {QStringLiteral("c"), QString::fromLatin1(clave)}, {QStringLiteral("a"), art},
           {QStringLiteral("u"), u}});
  Tfcol_Cenefa& v = abre();
  v.vClave2->setText(QStringLiteral("C3"));
  QTest::keyClick(v.vClave2, Qt::Key_Return);
  // Queues the entry picker: it checks that the picker lists one entry, then accepts it.
  guion_.respondeModal([](QDialog& d) {
    // The dialog passed in is the picker the window opened, so the cast reaches its table and
    // button.
    auto& p = static_cast<etiquetas::Tfcmp_buscacompraEti&>(d);
    EXPECT_EQ(p.mFacturas->recordCount(), 1);  // this week's cancelled entry
    p.bAceptar->click();
    return p.result();
  });
  v.dxBinvt->trigger();
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|2"_qs, u"B2|PINZA|1"_qs})) << textos().toStdString();
  // Rejecting the picker leaves the two rows from before.
  guion_.respondeModal([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  v.dxBinvt->trigger();  // cancelled: the list stays
  EXPECT_EQ(filas().size(), 2);
}

// The two requests for A1 sum to 2 + 3 = 5. ZZ has no article and is reported once, although it
// has two rows.
TEST_F(FuentesVentanaTest, LabelRequestsAreSummedPerKeyAndAnUnknownKeyIsSaidOnce) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")});
  ejecuta(QStringLiteral("INSERT INTO KVR_ETIQUETAS_COLECTORA (CLAVE, CANTIDAD) VALUES ('A1', 2);\n"
                         "INSERT INTO KVR_ETIQUETAS_COLECTORA (CLAVE, CANTIDAD) VALUES ('A1', 3);\n"
                         "INSERT INTO KVR_ETIQUETAS_COLECTORA (CLAVE, CANTIDAD) VALUES ('ZZ', 1);\n"
                         "INSERT INTO KVR_ETIQUETAS_COLECTORA (CLAVE, CANTIDAD) VALUES ('ZZ', 4);\n"));
  Tfcol_Cenefa& v = abre();
  EXPECT_EQ(filas(), QStringList{u"A1|MARTILLO|5"_qs});
  EXPECT_EQ(guion_.cuenta(u"No fue posible encontrar el artículo"_qs), 1);
  // Reading again adds A1's 5 to the 5 already listed, giving 10, because all four rows remain in
  // the table.
  v.btnDate->click();  // "Actualizar" asks again; the table is never emptied
  EXPECT_EQ(filas(), QStringList{u"A1|MARTILLO|10"_qs});
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KVR_ETIQUETAS_COLECTORA"))->aInt(), 4);
}

// --- "Agregar artículos" ---------------------------------------------------

class CriteriosTest : public FuentesVentanaTest {
 protected:
  // A group with two lines, Plomería (901) and Herraje (902), and one classifier (920), so the
  // criteria combos have known contents.
  CriteriosTest() {
    ejecuta(QStringLiteral(
        "INSERT INTO GRUPOS_LINEAS (GRUPO_LINEA_ID, NOMBRE) VALUES (900, 'G');\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID) VALUES (901, 'Plomería', 900);\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID) VALUES (902, 'Herraje', 900);\n"
        "INSERT INTO CLASIFICADORES_CAT (CLASIFICADOR_ID, NOMBRE) VALUES (920, 'Color');\n"));
  }
  // Recomputes the settings file path and opens it; the dialog's remembered criteria live in its
  // Inventarios section.
  sistema::ArchivoIni ini() {
    comun::CalculaArchivoIni();
    return sistema::ArchivoIni(comun::ArchivoIni());
  }
  void recuerda(const QString& nombre, const QString& valor) { ini().escribeTexto(QStringLiteral("Inventarios"), nombre, valor); }
  // The "(nada)" default tells a key that was never written from one written empty or as zero.
  QString recordado(const QString& nombre) { return ini().leeTexto(QStringLiteral("Inventarios"), nombre, u"(nada)"_qs); }
  // An article with an entry of `unidades` in the general warehouse (none for 0).
  void conExistencia(const QString& nombre, const QString& clave, double unidades) {
    // The article gets key clave; zero units stops here, with no document.
    const int a = articulo(nombre, {clave});
    if (unidades == 0) return;
    // An applied, uncancelled entry on a fixed earlier date in warehouse 19, with the key as its
    // folio, so each article has its own document.
    const int doc = valor(QStringLiteral("INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, "
                                         "NATURALEZA_CONCEPTO, FECHA, CANCELADO, APLICADO) VALUES (-1, 19, 22, :f, 'E', "
                                         "'2024-01-02', 'N', 'S') RETURNING DOCTO_IN_ID"),
                          {{QStringLiteral("f"), clave}})
                        ->aInt();
    valor(QStringLiteral("INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, ARTICULO_ID, TIPO_MOVTO, "
                         "UNIDADES) VALUES (-1, :d, 19, :a, 'E', :u) RETURNING DOCTO_IN_DET_ID"),
          {{QStringLiteral("d"), doc}, {QStringLiteral("a"), a}, {QStringLiteral("u"), unidades}});
  }
  // Next "Artículos": `ajusta` sets the dialog, then "&Aceptar".
  void criterio(std::function<void(TfAddArticulos&)> ajusta) {
    // Queues the next criteria dialog: ajusta sets its fields, then OK is pressed and the dialog's
    // result is returned to the window.
    guion_.respondeModal([ajusta](QDialog& d) {
      auto& a = static_cast<TfAddArticulos&>(d);
      ajusta(a);
      a.bOk->click();
      return a.result();
    });
  }
};

TEST_F(CriteriosTest, TheDialogOpensOnTheRememberedCriteriaWithItsDatesClamped) {
  struct Caso {
    // Remembered start and end, as days from today, and the dates the dialog must open on. Traced:
    // -400 and -500 both open on today; an end of -20 before a start of -10 opens at -10; -30 to
    // +5 and -365 on both sides are kept.
    int inicio, fin;  // days from today
    int esperadoInicio, esperadoFin;
  } casos[] = {{-400, -500, 0, 0}, {-10, -20, -10, -10}, {-30, 5, -30, 5}, {-365, -365, -365, -365}};
  // One store reused by every dialog in this test.
  etiquetas::FuentesEtiquetasStore store(sesion_.fbDatabase, sesion_.fbViewTrans);
  for (const Caso& c : casos) {
    recuerda(QStringLiteral("Finicio"), kHoy.addDays(c.inicio).toString(u"dd/MM/yyyy"_qs));
    recuerda(QStringLiteral("FFinal"), kHoy.addDays(c.fin).toString(u"dd/MM/yyyy"_qs));
    // A new dialog per case, reading the dates written just above.
    TfAddArticulos d(store);
    EXPECT_EQ(d.dtpFecIni->date(), kHoy.addDays(c.esperadoInicio)) << c.inicio;
    EXPECT_EQ(d.dtpFecFin->date(), kHoy.addDays(c.esperadoFin)) << c.fin;
  }
  // Nothing remembered: the price criterion of today, empty lists in name order.
  {
    // Removing the settings file leaves nothing remembered.
    QFile::remove(comun::ArchivoIni());
    TfAddArticulos d(store);
    EXPECT_TRUE(d.rUltimos->isChecked());
    EXPECT_FALSE(d.rLinea->isChecked() || d.rAlmacen->isChecked() || d.rClasificadores->isChecked() || d.rTodos->isChecked());
    EXPECT_EQ(d.dtpFecIni->date(), kHoy);
    // No line is picked, so index -1 shows the placeholder, and Herraje comes first in name order.
    EXPECT_EQ(d.cLinea->currentIndex(), -1);
    EXPECT_EQ(d.cLinea->placeholderText(), u" <Selecicone una linea >"_qs);
    EXPECT_EQ(d.cLinea->itemText(0), u"Herraje"_qs);
    EXPECT_EQ(d.mLineas.recordCount(), 2);
  }
  recuerda(QStringLiteral("linea"), QStringLiteral("901"));
  recuerda(QStringLiteral("almacen"), QStringLiteral("19"));
  recuerda(QStringLiteral("Clasificador"), QStringLiteral("920"));
  recuerda(QStringLiteral("RB_lineas"), QStringLiteral("1"));
  recuerda(QStringLiteral("RB_almacenes"), QStringLiteral("1"));
  TfAddArticulos d(store);
  // IdCombo reads the id behind the current item; each combo opens on its remembered id.
  EXPECT_EQ(etiquetas::IdCombo(d.cLinea), 901);
  EXPECT_EQ(etiquetas::IdCombo(d.cAlmacen), 19);
  EXPECT_EQ(etiquetas::IdCombo(d.cClasific), 920);
  EXPECT_TRUE(d.rLinea->isChecked() && d.rAlmacen->isChecked());
  d.rTodos->click();  // "Todos" unticks the others
  EXPECT_FALSE(d.rUltimos->isChecked() || d.rLinea->isChecked() || d.rAlmacen->isChecked() || d.rClasificadores->isChecked());
}

TEST_F(CriteriosTest, OkChecksEachTickedCriterionAndRemembersOnlyCompleteOnes) {
  etiquetas::FuentesEtiquetasStore store(sesion_.fbDatabase, sesion_.fbViewTrans);
  {
    TfAddArticulos d(store);
    // All three boxes are ticked, with no pick in any combo.
    for (QCheckBox* c : {d.rLinea, d.rAlmacen, d.rClasificadores}) c->setChecked(true);
    d.bOk->click();
    // The dialog still closes accepted, but cargarart stays false, so the window loads nothing.
    // The three messages come in box order.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.cargarart);
    EXPECT_EQ(guion_.textos(), (QStringList{u"Debé seleccionar un línea."_qs, u"Debé seleccionar un almacén."_qs,
                                            u"Deé seleccionar un clasificador."_qs}));
    // An incomplete dialog writes no settings.
    EXPECT_EQ(recordado(QStringLiteral("RB_lineas")), u"(nada)"_qs);
  }
  {
    TfAddArticulos d(store);
    // Unticking the default price criterion leaves every box empty, which counts as complete.
    d.rUltimos->setChecked(false);
    d.bOk->click();  // no box ticked: complete, nothing remembered
    EXPECT_TRUE(d.cargarart);
    EXPECT_EQ(recordado(QStringLiteral("RB_ultimos")), u"(nada)"_qs);
  }
  TfAddArticulos d(store);
  // Line Plomería with a start three days back: these values are remembered, while the unpicked
  // warehouse is written as 0.
  d.rLinea->setChecked(true);
  d.cLinea->setCurrentIndex(d.cLinea->findText(u"Plomería"_qs));
  d.dtpFecIni->setDate(kHoy.addDays(-3));
  d.bOk->click();
  EXPECT_TRUE(d.cargarart);
  EXPECT_EQ(d.IDlinea, 901);
  EXPECT_EQ(recordado(QStringLiteral("linea")), u"901"_qs);
  EXPECT_EQ(recordado(QStringLiteral("almacen")), u"0"_qs);
  EXPECT_EQ(recordado(QStringLiteral("RB_lineas")), u"1"_qs);
  EXPECT_EQ(recordado(QStringLiteral("RB_ultimos")), u"1"_qs);
  EXPECT_EQ(recordado(QStringLiteral("RB_todos")), u"0"_qs);
  EXPECT_EQ(recordado(QStringLiteral("Finicio")), kHoy.addDays(-3).toString(u"dd/MM/yyyy"_qs));
  // Classifier is left as it was.
  EXPECT_EQ(recordado(QStringLiteral("Clasificador")), u"(nada)"_qs);  // read, never written
}

TEST_F(CriteriosTest, TheWindowAddsByStockOnlyWhenItCountsAndSaysHowMany) {
  // A0 has no entry, A5 half a unit and A2 two units, all in warehouse 19.
  conExistencia(QStringLiteral("NADA"), QStringLiteral("A0"), 0);
  conExistencia(QStringLiteral("MEDIO"), QStringLiteral("A5"), 0.5);
  conExistencia(QStringLiteral("DOS"), QStringLiteral("A2"), 2);
  Tfcol_Cenefa& v = abre();
  // Warehouse criterion alone, on warehouse 19.
  const auto porAlmacen = [](TfAddArticulos& d) {
    d.rUltimos->setChecked(false);
    d.rAlmacen->setChecked(true);
    d.cAlmacen->setCurrentIndex(d.cAlmacen->findData(19));
  };
  criterio(porAlmacen);
  v.bAddArts->click();
  // Only A2 is added, with one label, so half a unit does not count as stock.
  EXPECT_EQ(filas(), QStringList{u"A2|DOS|1"_qs}) << textos().toStdString();
  // A single article takes the singular message, with the system caption.
  EXPECT_EQ(guion_.ultimoTexto(), u"Se agregó un artículo"_qs);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, u"Aviso del sistema"_qs);

  criterio([](TfAddArticulos& d) {
    d.rAlmacen->setChecked(true);
    d.rTodos->setChecked(true);  // whatever the stock
  });
  v.bAddArts->click();
  EXPECT_EQ(filas(), (QStringList{u"A0|NADA|1"_qs, u"A2|DOS|2"_qs, u"A5|MEDIO|1"_qs}));
  EXPECT_EQ(guion_.ultimoTexto(), u"Se agregaron 3 artículos"_qs);

  criterio([](TfAddArticulos& d) {
    EXPECT_TRUE(d.rTodos->isChecked());  // as the last OK left it
    d.rTodos->setChecked(false);
    d.rLinea->setChecked(true);
    // Index 0 is Herraje in name order, a line with no articles.
    d.cLinea->setCurrentIndex(0);  // a line without articles
  });
  v.bAddArts->click();
  EXPECT_EQ(guion_.ultimoTexto(), u"No se encontraron artículos con el criterio seleccionado"_qs);

  guion_.limpia();
  // Only the line is cleared. The line box stays ticked from the previous OK, so the dialog is
  // incomplete and only its message appears.
  criterio([](TfAddArticulos& d) { d.cLinea->setCurrentIndex(-1); });  // incomplete: nothing runs
  v.bAddArts->click();
  EXPECT_EQ(guion_.textos(), QStringList{u"Debé seleccionar un línea."_qs});

}

// Three checks follow: the error caption, the error icon, and a list left empty.
TEST_F(CriteriosTest, AFailingStatementIsCaptionedWithTheStepItFailedAt) {
  conExistencia(QStringLiteral("DOS"), QStringLiteral("A2"), 2);
  // The stock procedure is altered to divide by zero, so reading stock fails for every article.
  ejecuta(QStringLiteral("SET TERM ^;\nALTER PROCEDURE EXIVAL_ART (V_ARTICULO_ID INTEGER, V_ALMACEN_ID INTEGER, "
                         "V_FECHA DATE, V_OPCION CHAR(1)) RETURNS (EXISTENCIA NUMERIC(18,5), VALOR_TOTAL NUMERIC(15,2), "
                         "COSTO_UNITARIO NUMERIC(18,6)) AS BEGIN EXISTENCIA = 1 / 0; SUSPEND; END^\nSET TERM ;^\n"));
  Tfcol_Cenefa& v = abre();
  criterio([](TfAddArticulos& d) {
    d.rUltimos->setChecked(false);
    d.rAlmacen->setChecked(true);
    d.cAlmacen->setCurrentIndex(d.cAlmacen->findData(19));
  });
  v.bAddArts->click();
  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, u"Error 2"_qs) << textos().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xff, comun::caja::error);
  EXPECT_TRUE(filas().isEmpty());
}

// --- "Importar" --------------------------------------------------------------

class ImportarTest : public FuentesVentanaTest {
 protected:
  // Writes "Clave" in cell A1, then one row per tuple from row 2: key in column A, name in B,
  // units in C. The counter gives each call a new file name.
  QString libro(const std::vector<std::tuple<const char*, const char*, double>>& renglones) {
    const QString r = datos_.path() + QStringLiteral("/libro%1.xlsx").arg(++libros_);
    lxw_workbook* wb = workbook_new(QFile::encodeName(r).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "Clave", nullptr);
    lxw_row_t fila = 1;
    for (const auto& [clave, nombre, u] : renglones) {
      worksheet_write_string(ws, fila, 0, clave, nullptr);
      worksheet_write_string(ws, fila, 1, nombre, nullptr);
      worksheet_write_number(ws, fila++, 2, u, nullptr);
    }
    // Closing writes the file. A failure fails the test, but the path is still returned.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return r;
  }
  // The next import picks `archivo` and accepts the column dialog as it comes (A, B, C, row 2).
  void elige(const QString& archivo) {
    guion_.respondeArchivo(archivo);
    // bNext accepts the column mapping as it comes.
    guion_.respondeModal([](QDialog& d) {
      d.findChild<QPushButton*>(QStringLiteral("bNext"))->click();
      return d.result();
    });
  }
  // Numbers the workbooks within one test.
  int libros_ = 0;
};

TEST_F(ImportarTest, RowsByNameThenKeyWithTheDetailOnTheClipboardAndAFractionStopsTheImport) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")});
  articulo(QStringLiteral("PINZA"), {QStringLiteral("P1")});
  Tfcol_Cenefa& v = abre();
  // Seeds the clipboard, so the detail checked below must have replaced it.
  QGuiApplication::clipboard()->setText(u"antes"_qs);
  // P1 named MARTILLO matches A1 by name. P1 with no name falls back to its key, PINZA. X9 with 0
  // units is ignored, and Z1 matches nothing, so two of four rows load.
  elige(libro({{"P1", "MARTILLO", 3}, {"P1", "", 2}, {"X9", "Tuerca", 0}, {"Z1", "Nada", 4}}));
  v.aImportar->trigger();
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|3"_qs, u"P1|PINZA|2"_qs}));
  const apoyo::Llamada* m = guion_.ultimoMensaje();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->texto, u"Se importaron 2 partidas de 4 renglones\r\n\r\nSe ignoró un artículo\r\n\r\nNo se encontró un "
                      "artículo\r\n\r\nEl detalle está en el portapapeles de Windows"_qs);
  EXPECT_EQ(m->titulo, u"Importar de Excel"_qs);
  // The detail blocks are framed by lines of 34 dashes.
  const QString guiones(34, u'-');
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            guiones + u"\r\nArtículos ignorados por cero unidades:\r\n"_qs + guiones + u"\r\nX9\tTuerca\t0\r\n\r\n"_qs +
                guiones + u"\r\nArtículos no encontrados: \r\n"_qs + guiones + u"\r\nZ1\tNada\t4\r\n"_qs);
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::AbrirArchivo).at(0).texto, u"Importar de Excel"_qs);

  // A1 with 1 unit loads (3 + 1 = 4). The next row's 2.5 is a fraction and stops the import, so P1
  // stays at 2.
  elige(libro({{"A1", "MARTILLO", 1}, {"A1", "MARTILLO", 2.5}, {"P1", "PINZA", 1}}));
  v.aImportar->trigger();
  m = guion_.ultimoMensaje();
  EXPECT_TRUE(m->texto.startsWith(u"No fue posible abrir el archivo: '2.5'"_qs)) << m->texto.toStdString();
  EXPECT_EQ(m->titulo, u"Error"_qs);
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|4"_qs, u"P1|PINZA|2"_qs}));  // the row before stays

  // A path with no file gives the open-failed message.
  elige(datos_.path() + QStringLiteral("/no-hay.xlsx"));
  v.aImportar->trigger();
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(u"No fue posible abrir el archivo: "_qs));
}

}  // namespace
}  // namespace etiquetas_test
