// The collector article file: the bytes of ART.TXT from the ERP's article
// keys and prices, the progress lines, a failure that leaves the previous
// file, the settings it reads, the upload with a stand-in transfer program
// that records its arguments, the window's rights and module 128.

#include "conteo_fixture.h"
#include "principal_prueba.h"

#include "comun/entorno.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "inventario/ajustes_colectora.h"
#include "inventario/archivo_colectora.h"
#include "inventario/col_articulos.h"
#include "inventario/modulo_colectora.h"
#include "inventario/subida_colectora.h"
#include "plataforma/sistema/ini.h"
#include "shell/lanzador.h"
#include "shell/main.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>
#include <stdexcept>

namespace conteo_test {
namespace {

using inventario::ModeloColectora;

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first. A failed ASSERT in this void helper ends only the helper, not
// the calling test.
void escribe(const QString& ruta, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Points PROGRAMDATA at a temporary folder so the generated file lands under datos_, and adds
// price list 43. It also gives helpers to add articles, write settings, generate the file and open
// the window.
class ColectoraTest : public ConteoFixture {
 protected:
  ColectoraTest() {
    // The earlier value is kept only when one was set, so the destructor can tell restoring from
    // unsetting.
    if (qEnvironmentVariableIsSet("PROGRAMDATA")) programData_ = qgetenv("PROGRAMDATA");
    qputenv("PROGRAMDATA", datos_.path().toLocal8Bit());
    // Price list 43 exists only through this insert, and articulo relies on it for the second
    // price.
    ejecuta(QStringLiteral("INSERT INTO PRECIOS_EMPRESA (PRECIO_EMPRESA_ID, NOMBRE) VALUES (43, 'Mayoreo')"));
  }
  ~ColectoraTest() override {
    // The window is destroyed before PROGRAMDATA is put back.
    ventana_.reset();
    if (programData_) qputenv("PROGRAMDATA", *programData_);
    else qunsetenv("PROGRAMDATA");
  }

  // These are the paths the tests expect under the PROGRAMDATA set above. RutaArchivoColectora,
  // used by genera, must build the same file path.
  QString carpeta() const { return datos_.path() + QStringLiteral("/Dornalux/Colectora"); }
  QString archivo() const { return carpeta() + QStringLiteral("/ART.TXT"); }

  // An article with its keys and its prices in the list price (42) and "Mayoreo" (43).
  void articulo(const QString& nombre, const QStringList& claves, std::optional<double> lista,
                std::optional<double> mayoreo = std::nullopt) {
    // The id is taken from RETURNING, not from the -1 passed in.
    const int id = valor(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) "
                                        "VALUES (-1, :n, 'PZA') RETURNING ARTICULO_ID"),
                         {{QStringLiteral("n"), nombre}})
                       ->aInt();
    // A key is inserted even when it is a null QString; the first test uses this for an article
    // without a key.
    for (const QString& c : claves)
      valor(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, :c, :a, 17) RETURNING CLAVE_ARTICULO_ID"),
            {{QStringLiteral("c"), c}, {QStringLiteral("a"), id}});
    // A missing price skips the insert, so that article has no row in that list.
    const std::pair<int, std::optional<double>> precios[] = {{42, lista}, {43, mayoreo}};
    for (const auto& [listaId, precio] : precios) {
      if (!precio) continue;
      valor(QStringLiteral("INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, "
                           "PRECIO, MONEDA_ID) VALUES (-1, :a, :l, :p, 1) RETURNING PRECIO_ARTICULO_ID"),
            {{QStringLiteral("a"), id}, {QStringLiteral("l"), listaId}, {QStringLiteral("p"), *precio}});
    }
  }
  // `n` articles "ART <i>" with the key "K<i>", zero-padded so the keys sort as the numbers.
  void articulos(int n) {
    // One EXECUTE BLOCK inserts all n articles. With 1234 articles the keys run from K00001 to
    // K01234, which the progress test checks as the file's first and last lines.
    ejecuta(QStringLiteral("SET TERM ^;\n"
                           "EXECUTE BLOCK AS DECLARE N INTEGER = 1; DECLARE ID INTEGER; BEGIN\n"
                           "  WHILE (N <= %1) DO BEGIN\n"
                           "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ART ' || :N, 'PZA')\n"
                           "      RETURNING ARTICULO_ID INTO :ID;\n"
                           "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'K' || LPAD(:N, 5, '0'), :ID, 17);\n"
                           "    N = N + 1;\n"
                           "  END\n"
                           "END^\nSET TERM ;^\n")
                .arg(n));
  }
  // Writes the named setting under Inventarios in the settings store. The reader tests show the
  // store is consulted before the INI.
  void ajuste(const QString& nombre, const QString& texto) {
    QString v = texto;
    comun::ValorRegistro(QString(), QStringLiteral("Inventarios"), QString(), nombre, v, false);
  }
  // Writes the key into the Inventarios section of comun::ArchivoIni(), after CalculaArchivoIni
  // has been called. A failed write ends only this helper.
  void ini(const QString& clave, const QString& texto) {
    comun::CalculaArchivoIni();
    ASSERT_TRUE(sistema::ArchivoIni(comun::ArchivoIni()).escribeTexto(QStringLiteral("Inventarios"), clave, texto));
  }
  // The file generated as the window does; the progress lines told.
  QStringList genera(int idPrecio, const inventario::BitacoraColectora& ademas = {}) {
    // Each progress line is recorded first and then passed to ademas. A callback that throws
    // therefore stops generation just after that line is recorded; the failure test uses this to
    // interrupt at "  1000".
    QStringList lineas;
    inventario::GeneraArchivoColectora(sesion_.fbDatabase, sesion_.fbViewTrans, idPrecio,
                                       inventario::RutaArchivoColectora(), [&](const QString& l) {
                                         lineas << l;
                                         if (ademas) ademas(l);
                                       });
    return lineas;
  }

  // Replaces any window already open, sets its rights before showing it, and waits until it is
  // exposed so clicks and actions reach it.
  void abre(std::uint32_t acceso) {
    ventana_.reset(shell::TMForm::Crea<inventario::Tfcol_articulos>());
    ventana_->Acceso = acceso;
    ventana_->resize(600, 400);
    ventana_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
  }
  // The stand-in transfer program, copied to `ruta`.
  static void instalaAyuda(const QString& ruta) {
    // Creates the folder, copies colectora_ayuda from the test binary's folder, and makes the copy
    // executable for its owner. QFile::copy does not overwrite an existing file.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/colectora_ayuda"), ruta));
    QFile(ruta).setPermissions(QFile::permissions(ruta) | QFileDevice::ExeOwner);
  }
  // The arguments the stand-in recorded beside itself; empty when it did not run within 10 s.
  static QStringList argumentos(const QString& programa) {
    // Polls every 20 ms, up to the 10 s deadline, for argumentos.txt beside the program, and
    // returns one entry per non-empty line.
    const QString ruta = QFileInfo(programa).absolutePath() + QStringLiteral("/argumentos.txt");
    QDeadlineTimer plazo(10000);
    while (!QFile::exists(ruta) && !plazo.hasExpired()) QTest::qWait(20);
    return QString::fromLocal8Bit(lee(ruta)).split(u'\n', Qt::SkipEmptyParts);
  }

  // Holds the generated files and the copied programs; QTemporaryDir removes it when the fixture
  // is destroyed.
  QTemporaryDir datos_;
  std::optional<QByteArray> programData_;
  std::unique_ptr<inventario::Tfcol_articulos> ventana_;
};

// --- the file ---------------------------------------------------------------------

TEST_F(ColectoraTest, OneLinePerKeyInKeyOrderWithItsBytesExactly) {
  // MARTILLO has a price in both lists, so the same file built for list 43 gives 11 instead of
  // 12.5.
  articulo(QStringLiteral("MARTILLO, DE UÑA"), {QStringLiteral("A001"), QStringLiteral("7501")}, 12.50, 11);
  articulo(QStringLiteral("PINZAS"), {QStringLiteral("a001")}, 30);  // A001 in another case: written once
  articulo(QStringLiteral("NIÑO DIOS"), {QStringLiteral("B002")}, -3.25);
  articulo(QStringLiteral("CLAVO"), {QStringLiteral("C003")}, 100);
  articulo(QStringLiteral("SIN PRECIO"), {QStringLiteral("D004")}, std::nullopt);
  articulo(QStringLiteral("CENTÉSIMAS"), {QStringLiteral("E005")}, 0.125);
  articulo(QStringLiteral("CINCO CENTAVOS"), {QStringLiteral("F006")}, 3.05);
  articulo(QStringLiteral("SIN CLAVE"), {QString()}, 5);
  articulo(QStringLiteral("ÑANDU"), {QStringLiteral("Ñ01")}, 1);
  articulo(QStringLiteral("OTRO ÑANDU"), {QStringLiteral("ñ01")}, 2);  // Ñ01 in another case

  // Price list 0 is passed here; the expected file carries each article's price from list 42.
  const QStringList progreso = genera(0);
  // Lines are in key order and end in CR LF, and names lose their commas. Prices drop trailing
  // zeros (12.50 gives 12.5), negative and missing prices are written as 0, and of two keys that
  // differ only by case one line is written. Names are compared as the exact bytes written.
  EXPECT_EQ(lee(archivo()), QByteArray("7501,MARTILLO DE U\xD1" "A,12.5\r\n"
                                       "A001,MARTILLO DE U\xD1" "A,12.5\r\n"
                                       "B002,NI\xD1" "O DIOS,0\r\n"
                                       "C003,CLAVO,100\r\n"
                                       "D004,SIN PRECIO,0\r\n"
                                       "E005,CENT\xC9" "SIMAS,0.125\r\n"
                                       "F006,CINCO CENTAVOS,3.05\r\n"
                                       "\xD1" "01,\xD1" "ANDU,1\r\n"));
  // The total counts the 8 lines written. The keyless article is reported apart as omitted, after
  // an empty line.
  EXPECT_EQ(progreso, (QStringList{"Inicia", "", "Creando el archivo", QStringLiteral("  Total 8 artículos"), "",
                                   "Se omitieron 1 porque no tienen clave"}));
  // The prices of another list.
  genera(43);
  // The file is rewritten rather than appended: its first lines carry the list-43 price.
  EXPECT_TRUE(lee(archivo()).startsWith("7501,MARTILLO DE U\xD1" "A,11\r\nA001,MARTILLO DE U\xD1" "A,11\r\n"));
}

TEST_F(ColectoraTest, ProgressEveryFiveHundredRowsBeforeTheTotal) {
  articulos(1234);
  // With 1234 rows, progress is told at 500 and 1000 only, before the total.
  EXPECT_EQ(genera(0), (QStringList{"Inicia", "", "Creando el archivo", "  500", "  1000",
                                    QStringLiteral("  Total 1234 artículos")}));
  const QByteArray bytes = lee(archivo());
  EXPECT_TRUE(bytes.startsWith("K00001,ART 1,0\r\n"));
  EXPECT_TRUE(bytes.endsWith("K01234,ART 1234,0\r\n"));
}

TEST_F(ColectoraTest, AFailureHalfWayLeavesThePreviousFile) {
  articulos(1234);
  // A previous file exists before the generation that fails.
  escribe(archivo(), "K00001,EL DE AYER,1\r\n");
  // The callback throws when the "  1000" progress line is told, partway through writing.
  EXPECT_THROW(genera(0, [](const QString& l) { if (l == QLatin1String("  1000")) throw std::runtime_error("caída"); }),
               std::runtime_error);
  // The previous file's bytes must be unchanged after the failure.
  EXPECT_EQ(lee(archivo()), QByteArray("K00001,EL DE AYER,1\r\n"));
  EXPECT_EQ(QDir(carpeta()).entryList(QDir::Files), QStringList{"ART.TXT"}) << "no temporary file is left";
}

// --- the settings -------------------------------------------------------------------

TEST_F(ColectoraTest, ThePriceListAndTheAddressComeFromTheStoreBeforeTheIni) {
  // Each row fixes what the store and the INI hold, and the list and address the readers must
  // return.
  struct Caso {
    const char* caso;
    const char* registro;  // "listaprecios1" and "pt_address" in the store
    const char* archivoIni;  // "listaprecios" and "pt_address" in etiquetas.ini (nullptr: not there)
    int lista;
    const char* direccion;
  } casos[] = {
      {"the store wins", "43", "42", 43, "B"},
      {"an empty store falls back to the INI", "", "43", 43, "C"},
      {"neither: the list price and A", "", nullptr, 0, "A"},
      {"a list that is no number is the list price", "x", nullptr, 0, "A"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    // Removes the INI left by the previous row, so a row without archivoIni sees none. ajuste
    // rewrites both store values on every row.
    QFile::remove(comun::ArchivoIni());
    ajuste(QStringLiteral("listaprecios1"), QLatin1String(c.registro));
    ajuste(QStringLiteral("pt_address"), QString::fromLatin1(c.registro) == QLatin1String("43") ? "B" : "");
    if (c.archivoIni) {
      ini(QStringLiteral("listaprecios"), QLatin1String(c.archivoIni));
      ini(QStringLiteral("pt_address"), QStringLiteral("C"));
    }
    EXPECT_EQ(inventario::LeeListaPreciosColectora(), c.lista);
    EXPECT_EQ(inventario::LeeAjustesSubida().address, QLatin1String(c.direccion));
  }
}

// The port must be an integer from 1 to 19, and the address a single upper-case letter from A to
// Z. Blanks around either are trimmed before the check and before the argument is built, as the "
// 1 " row shows.
TEST(PreparaSubida, ThePortAndTheAddressAreCheckedBeforeTheyBecomeArguments) {
  struct Caso {
    const char* com;
    const char* address;
    const char* rechazo;  // nullptr: accepted
  } casos[] = {
      {"", "A", "No se ha indicado el puerto COM de la colectora."},
      {"abc", "A", "El puerto COM de la colectora (\"abc\") debe ser un número del 1 al 19."},
      {"0", "A", "El puerto COM de la colectora (\"0\") debe ser un número del 1 al 19."},
      {"20", "A", "El puerto COM de la colectora (\"20\") debe ser un número del 1 al 19."},
      {"-3", "A", "El puerto COM de la colectora (\"-3\") debe ser un número del 1 al 19."},
      {"7", "AB", "La dirección de la colectora (\"AB\") debe ser una letra de la A a la Z."},
      {"7", "b", "La dirección de la colectora (\"b\") debe ser una letra de la A a la Z."},
      {"7", "1", "La dirección de la colectora (\"1\") debe ser una letra de la A a la Z."},
      {"19", "Z", nullptr},
      {" 1 ", " A ", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.com) + "|" + c.address);
    inventario::AjustesSubida a;
    a.com = QString::fromUtf8(c.com);
    a.address = QString::fromUtf8(c.address);
    try {
      // An accepted row yields the program under the given folder, with the port and the address
      // as the second and third arguments.
      const auto o = inventario::PreparaSubida(a, ModeloColectora::PT630, QStringLiteral("/datos/Colectora"));
      EXPECT_EQ(c.rechazo, nullptr);
      EXPECT_EQ(o.programa, QStringLiteral("/datos/Colectora/ptcomm/PtComm.exe"));
      EXPECT_EQ(o.argumentos.value(1), QStringLiteral("/comport:") + a.com.trimmed());
      EXPECT_EQ(o.argumentos.value(2), QStringLiteral("/ptaddr:") + a.address.trimmed());
    } catch (const comun::Rechazo& r) {
      // A refusal on a row meant to pass fails with the refusal's text.
      ASSERT_NE(c.rechazo, nullptr) << r.texto().toStdString();
      EXPECT_EQ(r.tipo(), comun::Rechazo::Tipo::Aviso);
      // Every refusal is an Aviso ending with the same pointer to the configuration page.
      EXPECT_EQ(r.texto(), QString::fromUtf8(c.rechazo) +
                               QStringLiteral(" Revise la página \"Colectora Unitech\" de la configuración."));
    }
  }
}

// --- the window -----------------------------------------------------------------------

TEST_F(ColectoraTest, TheRightsEnableGeneratingAndUploading) {
  struct Caso {
    std::uint32_t acceso;
    bool genera, sube;
  } casos[] = {{0x6, true, true}, {0x4, false, true}, {0x2, true, false}, {0x0, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.acceso);
    abre(c.acceso);
    EXPECT_EQ(ventana_->bGenera->isEnabled(), c.genera);
    EXPECT_EQ(ventana_->bSubir->isEnabled(), c.sube);
  }
}

TEST_F(ColectoraTest, GeneratingWritesTheFileAndItsProgressWithoutThePort) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A001")}, 12.5, 11);
  // The port setting is not a number, yet generating shows no message, so generating does not
  // check the port.
  ajuste(QStringLiteral("com"), QStringLiteral("no es número"));
  // The list comes from the store setting, so the file carries list 43's price of 11.
  ajuste(QStringLiteral("listaprecios1"), QStringLiteral("43"));
  abre(0x2);
  QTest::mouseClick(ventana_->bGenera, Qt::LeftButton);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(lee(archivo()), QByteArray("A001,MARTILLO,11\r\n"));
  // The log shows the same progress lines that genera collects, joined by newlines.
  EXPECT_EQ(ventana_->vLog->toPlainText(), QStringLiteral("Inicia\n\nCreando el archivo\n  Total 1 artículos"));
  // The button is enabled again once the run ends.
  EXPECT_TRUE(ventana_->bGenera->isEnabled());
  // A second run adds its lines after the first's.
  QTest::mouseClick(ventana_->bGenera, Qt::LeftButton);
  // The log is not cleared between runs.
  EXPECT_EQ(ventana_->vLog->toPlainText().count(QStringLiteral("Inicia")), 2);
}

TEST_F(ColectoraTest, AFileThatCannotBeWrittenIsReportedAfterTheWindowIsRestored) {
  // The common data folder is a file: the collector folder cannot exist.
  QFile::remove(datos_.path() + QStringLiteral("/Dornalux"));
  QDir(datos_.path() + QStringLiteral("/Dornalux")).removeRecursively();
  // Whatever stood at that path is removed first, as a file or as a folder, so this write always
  // leaves a plain file there.
  escribe(datos_.path() + QStringLiteral("/Dornalux"), "no es carpeta");
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A001")}, 12.5);
  abre(0x2);
  QTest::mouseClick(ventana_->bGenera, Qt::LeftButton);
  // The failure is shown as an Error box, and afterwards the button is enabled again and no
  // override cursor is left, so the busy state is undone even on failure.
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("No se pudo escribir el archivo"))) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  // The mask keeps the flag bits that are compared with comun::caja::error.
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, comun::caja::error);
  EXPECT_TRUE(ventana_->bGenera->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ColectoraTest, UploadingStartsTheTransferProgramWithItsArguments) {
  const QString ptcomm = carpeta() + QStringLiteral("/ptcomm/PtComm.exe");
  // With no exe_ptcomm setting, the program is expected at this default path under the collector
  // folder.
  instalaAyuda(ptcomm);
  ajuste(QStringLiteral("com"), QStringLiteral("7"));
  // No pt_address has been written to the store in this test at this point, so the INI's C is
  // used.
  ini(QStringLiteral("pt_address"), QStringLiteral("C"));
  abre(0x4);  // may upload, may not generate
  // The two actions differ in the batch file they pass: batch_ht.txt for mHT630 and batch_pt.txt
  // for mPT630.
  ventana_->mHT630->trigger();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  // The arguments come in a fixed order: /exit, the port, the address, then the batch file in the
  // collector folder.
  EXPECT_EQ(argumentos(ptcomm), (QStringList{"/exit", "/comport:7", "/ptaddr:C",
                                             QStringLiteral("/batch:") + carpeta() + QStringLiteral("/batch_ht.txt")}));

  // A program named by the setting, the address of the store.
  const QString otro = datos_.path() + QStringLiteral("/otro programa/transfer");
  instalaAyuda(otro);
  // The exe_ptcomm setting replaces the default path, including a folder name with a space, and
  // the store's B now takes precedence over the INI's C.
  ajuste(QStringLiteral("exe_ptcomm"), otro);
  ajuste(QStringLiteral("pt_address"), QStringLiteral("B"));
  ventana_->mPT630->trigger();
  EXPECT_EQ(argumentos(otro), (QStringList{"/exit", "/comport:7", "/ptaddr:B",
                                           QStringLiteral("/batch:") + carpeta() + QStringLiteral("/batch_pt.txt")}));
  // It runs in its own folder, where it keeps its files.
  EXPECT_EQ(QString::fromLocal8Bit(lee(QFileInfo(otro).absolutePath() + QStringLiteral("/carpeta.txt"))),
            QFileInfo(otro).canonicalPath());
}

TEST_F(ColectoraTest, AnUploadThatCannotStartOrHasABadPortSaysSo) {
  ajuste(QStringLiteral("com"), QStringLiteral("3"));
  abre(0x4);
  // With no program at the default path, the upload fails with a fixed text in an Error box.
  ventana_->mHT630->trigger();  // no transfer program in the collector folder
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No fue posible actualizar los artículos en la colectora"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, comun::caja::error);

  const QString ptcomm = carpeta() + QStringLiteral("/ptcomm/PtComm.exe");
  instalaAyuda(ptcomm);
  // A value like COM3 is refused as a warning by the same check PreparaSubida makes.
  ajuste(QStringLiteral("com"), QStringLiteral("COM3"));
  // Clears the earlier message so textos() holds only this refusal.
  guion_.limpia();
  ventana_->mPT630->trigger();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("El puerto COM de la colectora (\"COM3\") debe ser un número "
                                                        "del 1 al 19. Revise la página \"Colectora Unitech\" de la "
                                                        "configuración.")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  // Gives any started program time to write argumentos.txt; the file's absence then shows nothing
  // ran.
  QTest::qWait(300);
  EXPECT_FALSE(QFile::exists(carpeta() + QStringLiteral("/ptcomm/argumentos.txt"))) << "nothing was started";
}

// Module 128 through the main window's launcher.
TEST(ModuloColectora, Module128OpensTheCollectorArticleFile) {
  PrincipalPrueba p;
  shell::TfMain& w = p.w();
  // Registering adds the window class to the launcher. Opening module 128 then uses the rights in
  // Accesos[128].
  inventario::RegistraModuloColectora(*w.lanzador);
  w.sesion().Accesos[128] = 0x4;
  w.show();
  w.lanzador->AbreModulo(128, QString());
  auto* forma = qobject_cast<inventario::Tfcol_articulos*>(w.lanzador->Forma(128));
  ASSERT_NE(forma, nullptr) << p.guion.textos().join('|').toStdString();
  EXPECT_EQ(forma->windowTitle(), QStringLiteral("Archivo de artículos"));
  // The launcher's registry holds only this window's class name.
  EXPECT_EQ(w.lanzador->registro().Claves(), QStringList{QStringLiteral("Tfcol_articulos")});
  EXPECT_EQ(forma->Acceso, 0x4u);
  // With 0x4 the opened window allows uploading but not generating, as in the rights test.
  EXPECT_FALSE(forma->bGenera->isEnabled());
  EXPECT_TRUE(forma->bSubir->isEnabled());
}

}  // namespace
}  // namespace conteo_test
