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

const QDate kHoy(2024, 5, 8);

void escribe(const QString& ruta, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}
QByteArray lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FuentesVentanaTest : public EtiquetasFixture {
 protected:
  FuentesVentanaTest() {
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("Rol_clave_etiquetas"), QStringLiteral("17"));
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("moneda1"), QStringLiteral("1"));
  }
  ~FuentesVentanaTest() override { ventana_.reset(); }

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
    const datos::MemTable& t = ventana_->lista().mArt;
    QStringList r;
    for (int i = 0; i < t.recordCount(); ++i)
      r << QStringLiteral("%1|%2|%3")
               .arg(t.valueAt(i, t.fieldIndex(QStringLiteral("clave"))).toString(),
                    t.valueAt(i, t.fieldIndex(QStringLiteral("articulo"))).toString())
               .arg(t.valueAt(i, t.fieldIndex(QStringLiteral("cantidad"))).toInt());
    r.sort();
    return r;
  }
  QString textos() const { return guion_.textos().join(u'|'); }

  std::unique_ptr<Tfcol_Cenefa> ventana_;
  sistema::RelojFijo reloj_{QDateTime(kHoy, QTime(10, 0))};
};

// --- Colectora ---------------------------------------------------------------

class ColectoraTest : public FuentesVentanaTest {
 protected:
  ColectoraTest() {
    articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")});
    articulo(QStringLiteral("PINZA"), {QStringLiteral("B2")});
    articulo(QStringLiteral("SERRUCHO"), {QStringLiteral("C3")});
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("com"), QStringLiteral("3"));
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("pt_address"), QStringLiteral("B"));
  }
  QString carpeta() {
    comun::CarpetaColectora();
    return comun::CarpetaColectora();
  }
  // A stand-in transfer program in "pt com/": records its arguments and
  // folder beside itself, then runs `cuerpo`.
  QString programa(const QByteArray& cuerpo) {
    const QString ruta = datos_.path() + QStringLiteral("/pt com/ptcomm");
    escribe(ruta, "#!/bin/sh\n"
                  "d=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$@\" > \"$d/argumentos.txt\"\n"
                  "pwd > \"$d/carpeta.txt\"\n" +
                      cuerpo + "\n");
    QFile(ruta).setPermissions(QFile::permissions(ruta) | QFileDevice::ExeOwner);
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("exe_ptcomm"), ruta);
    return ruta;
  }
  QString junto(const QString& exe, const char* archivo) { return QFileInfo(exe).absolutePath() + u'/' + QLatin1String(archivo); }
};

TEST_F(ColectoraTest, TheCountReplacesTheListSummedPerKeyAfterTheProgramRanInItsFolder) {
  const QString conteo = carpeta() + QStringLiteral("/conteo.txt");
  const QString exe = programa("printf 'A1,3\\r\\nA1\\r\\nB2,x\\r\\nA1,2\\r\\n' > '" + conteo.toUtf8() + "'");
  Tfcol_Cenefa& v = abre();
  v.vClave2->setText(QStringLiteral("C3"));
  QTest::keyClick(v.vClave2, Qt::Key_Return);
  guion_.responde(comun::kSi);
  v.bColectora->click();
  EXPECT_EQ(filas(), (QStringList{u"A1|MARTILLO|5"_qs, u"B2|PINZA|1"_qs})) << textos().toStdString();
  ASSERT_EQ(guion_.llamadas().size(), 1u);
  EXPECT_EQ(guion_.llamadas()[0].texto, u"¿Desea cargar los artículos de la colectora?"_qs);
  EXPECT_EQ(guion_.llamadas()[0].titulo, u"Colectora"_qs);
  EXPECT_EQ(guion_.llamadas()[0].flags & 0xfff, comun::caja::siNoSi);
  EXPECT_EQ(QString::fromUtf8(lee(junto(exe, "argumentos.txt"))).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{u"/exit"_qs, u"/comport:3"_qs, u"/ptaddr:B"_qs, u"/batch:"_qs + carpeta() + u"/batch_up.txt"_qs}));
  EXPECT_EQ(QString::fromUtf8(lee(junto(exe, "carpeta.txt"))).trimmed(), QFileInfo(exe).absolutePath());
  EXPECT_TRUE(QFile::exists(conteo));  // left in place
}

TEST_F(ColectoraTest, AFailedFetchIsSaidAndKeepsTheListAndAStaleCountIsNeverTaken) {
  const QString conteo = carpeta() + QStringLiteral("/conteo.txt");
  struct Caso {
    const char* que;
    QByteArray cuerpo;  // empty: no program at all
    const char* razon;  // in the message; nullptr: nothing is said
  } casos[] = {
      {"exits 0 writing nothing", "exit 0", nullptr},
      {"exits 2", "exit 2", "código 2"},
      {"missing", {}, "no existe el archivo"},
  };
  for (const Caso& c : casos) {
    guion_.limpia();
    escribe(conteo, "B2,9\r\n");  // an old count
    if (c.cuerpo.isEmpty()) ajuste(QStringLiteral("Inventarios"), QStringLiteral("exe_ptcomm"), datos_.path() + "/no/ptcomm");
    else programa(c.cuerpo);
    Tfcol_Cenefa& v = abre();
    v.vClave2->setText(QStringLiteral("C3"));
    QTest::keyClick(v.vClave2, Qt::Key_Return);
    guion_.responde(comun::kSi);
    v.bColectora->click();
    EXPECT_EQ(filas(), QStringList{u"C3|SERRUCHO|1"_qs}) << c.que;
    EXPECT_FALSE(QFile::exists(conteo)) << c.que;
    const apoyo::Llamada* m = guion_.ultimoMensaje();
    if (!c.razon) {
      EXPECT_EQ(guion_.llamadas().size(), 1u) << c.que << textos().toStdString();
      continue;
    }
    ASSERT_EQ(guion_.llamadas().size(), 2u) << c.que;
    EXPECT_TRUE(m->texto.startsWith(u"No fue posible leer los artículos en la colectora\r"_qs)) << c.que;
    EXPECT_TRUE(m->texto.contains(QString::fromUtf8(c.razon))) << c.que << m->texto.toStdString();
    EXPECT_EQ(m->titulo, u"Error"_qs);
    EXPECT_EQ(m->flags & 0xff, comun::caja::error);
  }
}

TEST_F(ColectoraTest, NoMeansNothingRunsAndUnregisteredModeRefusesTheRegisteredSources) {
  const QString exe = programa("exit 0");
  Tfcol_Cenefa& v = abre();
  guion_.responde(comun::kNo);
  v.bColectora->click();
  EXPECT_FALSE(QFile::exists(junto(exe, "argumentos.txt")));

  Tfcol_Cenefa& n = abre(true);
  guion_.limpia();
  for (QToolButton* b : {n.bBuscar, n.bAddArts, n.bColectora}) b->click();
  EXPECT_EQ(guion_.cuenta(u"Tiene activa la configuración para articulos no registrados."_qs), 3) << textos().toStdString();
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  EXPECT_FALSE(QFile::exists(junto(exe, "argumentos.txt")));
}

}  // namespace
}  // namespace etiquetas_test
