// The configuration window as a user meets it: offscreen, driven by
// component names, its notices answered through the scripted seam; what it
// writes read back by the settings store, by etiquetas.ini and by the
// readers of the windows that use the settings.

#include "shell/configuracion.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/entorno.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/conteo.h"
#include "inventario/conteo_store.h"
#include "plataforma/sistema/ini.h"
#include "plataforma/sistema/registro.h"
#include "shell/lanzador.h"
#include "shell/main.h"
#include "shell/modulos_config.h"

namespace {

using shell::TfConfig;

// Drives the configuration window, TfConfig, as a user would and checks what reaches the settings
// store. kInv and kCompras name the two top folders that most settings live under. The fixture
// connects a temporary ERP with demo data to a session, sets SYSDBA as the current user, points
// PROGRAMDATA at a temporary folder and seeds the settings a save cannot do without. Each case
// opens the window with abre or abreEditando, sets controls by object name through fija and marca,
// and saves with guardaVentana. It then reads the store with lee and often reopens the window to
// compare what muestra reports.
const QString kInv = QStringLiteral("Inventarios");
const QString kCompras = QStringLiteral("ComprasHarnelo");

// A stored setting: folders and value name.
struct Clave {
  // c1 and c2 are the two folder levels, with c2 empty for settings stored one level down; nombre
  // is the value inside.
  QString c1, c2, nombre;
};

// The folio sits one level deeper than the other inventory settings, with kInv as its second
// folder.
const Clave kFolio{QStringLiteral("Quolmera"), kInv, QStringLiteral("Folio Inventario")};

// Reads and writes go through comun's store. An unset value reads as an empty string, which the
// cases compare against QString().
QString lee(const Clave& c) { return comun::LeeRegistro({}, c.c1, c.c2, c.nombre); }
void guarda(const Clave& c, QString valor) { comun::ValorRegistro({}, c.c1, c.c2, c.nombre, valor, false); }

class ConfiguracionTest : public ::testing::Test {
 protected:
  // The application object must exist before any widget is built. PROGRAMDATA is pointed at the
  // temporary folder before any window is opened.
  ConfiguracionTest() : erp_({.conDemo = true, .instalada = true}) {
    apoyo::aseguraAplicacion();
    erp_.conecta(sesion_);
    comun::UsuarioActual() = QStringLiteral("SYSDBA");
    qputenv("PROGRAMDATA", datos_.path().toLocal8Bit());
    // What a save needs besides what each case sets: a folio, both
    // collectors' price lists and both warehouses.
    guarda(kFolio, QStringLiteral("X00000001"));
    guarda({kInv, {}, QStringLiteral("PrecioArticulosColectora")}, QStringLiteral("421"));
    guarda({kInv, {}, QStringLiteral("PrecioArticulosUnitech")}, QStringLiteral("421"));
    guarda({kInv, {}, QStringLiteral("AlmacenLocalizacion")}, QStringLiteral("19"));
    guarda({kCompras, {}, QStringLiteral("almacen")}, QStringLiteral("19"));
  }
  // The window is destroyed first; then the session's update is rolled back and the installed
  // session cleared.
  ~ConfiguracionTest() override {
    ventana_.reset();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  // Each call destroys any previous window and builds a new one, so reopening is how the cases see
  // what was loaded from the store. Acceso is set before show. 0x2 carries the bit that enables
  // bEdit and 0x1 does not.
  TfConfig& abre(std::uint32_t acceso = 0x2) {
    ventana_.reset(shell::TMForm::Crea<TfConfig>());
    ventana_->Acceso = acceso;
    ventana_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    return *ventana_;
  }
  // Clicking bEdit leaves read-only mode. Without it, a save closes the window and stores nothing.
  TfConfig& abreEditando() {
    TfConfig& v = abre();
    v.bEdit->click();
    return v;
  }
  template <class T>
  T* w(const QString& nombre) const {
    // Looks a child up by object name and records a failure naming it when the child is absent.
    T* r = ventana_->findChild<T*>(nombre);
    EXPECT_NE(r, nullptr) << nombre.toStdString();
    return r;
  }
  void guardaVentana() { ventana_->bSave->click(); }

  // What a control shows, in the window's own terms ("S"/"N", the entry's id or text, the index).
  QString muestra(const QString& control) const {
    QWidget* x = w<QWidget>(control);
    if (auto* c = qobject_cast<QCheckBox*>(x)) return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // A combo reports its entry's data, so a combo with no current entry reports an empty string.
    if (auto* c = qobject_cast<QComboBox*>(x)) return c->currentData().toString();
    if (auto* e = qobject_cast<QLineEdit*>(x)) return e->text();
    if (auto* s = qobject_cast<QSpinBox*>(x)) return QString::number(s->value());
    // Anything else is treated as a container of radio buttons. It reports the checked id of its
    // button group, which is -1 when none is checked.
    return QString::number(x->findChild<QButtonGroup*>()->checkedId());
  }
  // Sets a control as the user would leave it.
  void fija(const QString& control, const QString& t) {
    QWidget* x = w<QWidget>(control);
    if (auto* c = qobject_cast<QCheckBox*>(x))
      c->setChecked(t == QLatin1String("S"));
    else if (auto* c = qobject_cast<QComboBox*>(x)) {
      // Combo entries are chosen by data, not text. An unknown value leaves the index at -1 and
      // stops the case.
      c->setCurrentIndex(c->findData(t));
      ASSERT_GE(c->currentIndex(), 0) << control.toStdString() << " has no " << t.toStdString();
    } else if (auto* e = qobject_cast<QLineEdit*>(x)) {
      // The edit is cleared and then typed into key by key, so its validation shapes the text as
      // it would for a user: a12 shows as A12 and A-1 as A1.
      e->clear();
      QTest::keyClicks(e, t);
    } else if (auto* s = qobject_cast<QSpinBox*>(x))
      s->setValue(t.toInt());
    else
      x->findChild<QButtonGroup*>()->button(t.toInt())->click();
  }
  // Collects the ids stored in each checked item's UserRole data, in the list's own order.
  std::vector<int> marcados(const QString& lista) const {
    std::vector<int> r;
    auto* l = w<QListWidget>(lista);
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->checkState() == Qt::Checked) r.push_back(l->item(i)->data(Qt::UserRole).toInt());
    return r;
  }
  // Checks exactly the given ids and unchecks every other item; an empty vector clears the whole
  // list.
  void marca(const QString& lista, const std::vector<int>& ids) {
    auto* l = w<QListWidget>(lista);
    for (int i = 0; i < l->count(); ++i) {
      const bool si = std::find(ids.begin(), ids.end(), l->item(i)->data(Qt::UserRole).toInt()) != ids.end();
      l->item(i)->setCheckState(si ? Qt::Checked : Qt::Unchecked);
    }
  }
  QString paginaActual() const { return ventana_->Pages->currentWidget()->objectName(); }
  // Returns the data of every entry in order, so a combo's whole contents can be compared after
  // filtering.
  QStringList ids(const QString& combo) const {
    QStringList r;
    auto* c = w<QComboBox>(combo);
    for (int i = 0; i < c->count(); ++i) r << c->itemData(i).toString();
    return r;
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  // Captures the window's notices instead of showing them. llamadas, textos and ultimoTexto read
  // what was recorded, and limpia clears it.
  apoyo::DialogosGuion guion_;
  // The temporary folder that PROGRAMDATA points at for the fixture's lifetime.
  QTemporaryDir datos_;
  // Held by pointer so abre can replace the window and the destructor can delete it before the
  // session is rolled back.
  std::unique_ptr<TfConfig> ventana_;
};

// One control in the round-trip test: the text to set and expect back, where it is stored, and its
// stored form, which differs only for the folio.
struct Caso {
  QString control;
  QString valor;  // as the control shows it
  Clave clave;
  QString guardado;  // as the settings store holds it
};

// A12 is stored as A00000012: the letters are kept and the number is padded with zeros to nine
// characters. Reopened, the window shows A12 again.
TEST_F(ConfiguracionTest, GuardarYReabrirMuestraCadaValor) {
  const QString hc = QStringLiteral("Harnelo"), cc = QStringLiteral("Compras");
  const std::vector<Caso> casos = {
      {"vFolio", "A12", {"Quolmera", kInv, "Folio Inventario"}, "A00000012"},
      {"vCostoM", "S", {"Quolmera", kInv, "CostoManual"}, "S"},
      {"chkOrdenar", "S", {"Quolmera", kInv, "OrdenarArticulosAlf"}, "S"},
      {"chkNoContados", "S", {"Quolmera", kInv, "NoArtSinExistencia"}, "S"},
      {"vSucursal", "452", {kCompras, {}, "Sucursal"}, "452"},
      {"vMoneda1", "431", {kInv, {}, "moneda1"}, "431"},
      {"chPrecio", "S", {kInv, {}, "SeleccionarPrecio"}, "S"},
      {"ChPreciosModif", "S", {kInv, {}, "ModificaPrecio"}, "S"},
      {"chModifP1", "S", {kInv, {}, "ModifP1"}, "S"},
      {"chPromo", "S", {"Etiquetas", {}, "Precio promo"}, "S"},
      {"vBarExe2", "/opt/bt/bartend", {kInv, {}, "BarTenderExe"}, "/opt/bt/bartend"},
      {"vBarParam2", "/P /X /C=2", {kInv, {}, "BarTenderParams"}, "/P /X /C=2"},
      {"vBarText2", "D:\\ET\\A.TXT", {kInv, {}, "BarTenderText"}, "D:\\ET\\A.TXT"},
      {"btFormaros", "D:\\ET\\F\\", {kInv, {}, "CarpetaFormatos"}, "D:\\ET\\F\\"},
      {"vRol", "17", {kInv, {}, "Rol_clave_etiquetas"}, "17"},
      {"chCalterna", "S", {kInv, {}, "ClaveAlterna"}, "S"},
      {"cmClavealt", "18", {kInv, {}, "Rol_clave_alterna"}, "18"},
      {"vAlmacenLoc", "441", {kInv, {}, "AlmacenLocalizacion"}, "441"},
      {"vPrecioHoneyWell", "422", {kInv, {}, "PrecioArticulosColectora"}, "422"},
      {"vDescEditCol", "Si", {kInv, {}, "DescuentoEditableColectora"}, "Si"},
      {"vCostoEditCol", "Si", {kInv, {}, "CostoEditableColectora"}, "Si"},
      {"vCostoVisCol", "Si", {kInv, {}, "CostoVisibleColectora"}, "Si"},
      {"vLigarDist", "Si", {kInv, {}, "LigarDistribuidor"}, "Si"},
      {"vAcomularArt", "Si", {kInv, {}, "AcomularArtCol"}, "Si"},
      {"vPrecioUnitech", "42", {kInv, {}, "PrecioArticulosUnitech"}, "42"},
      {"vCOM", "7", {kInv, {}, "com"}, "7"},
      {"vAddress", "B", {kInv, {}, "pt_address"}, "B"},
      {"vAlmacen", "442", {kCompras, {}, "almacen"}, "442"},
      {"vSerie", "A", {kCompras, {}, "serie"}, "A"},
      {"vSerieOC", "OC", {kCompras, {}, "serieOC"}, "OC"},
      {"vSerieR", "RM", {kCompras, {}, "serieR"}, "RM"},
      {"vFecmod", "Si", {kCompras, {}, "fecha_editable"}, "Si"},
      {"vEditCosto", "Si", {kCompras, {}, "editar_costo"}, "Si"},
      {"vEditDescuento", "Si", {kCompras, {}, "editar_descuento"}, "Si"},
      {"vEditLigar", "Si", {kCompras, {}, "ligar_proveedor"}, "Si"},
      {"vExcelClaveC", "AB", {hc, cc, "ImpExcelClaveStrC"}, "AB"},
      {"vExcelNombreC", "E", {hc, cc, "ImpExcelNombreStrC"}, "E"},
      {"vExcelUnidadesC", "F", {hc, cc, "ImpExcelUnidadesStrC"}, "F"},
      {"vExcelCostoC", "XFD", {hc, cc, "ImpExcelCostoStrC"}, "XFD"},
      {"vExcelRenglonC", "65535", {hc, cc, "ImpExcelRenglonC"}, "65535"},
      {"rCMTipoCosto", "0", {kCompras, {}, "PrecioCompra/UltCosto"}, "0"},
  };
  abreEditando();
  // rBar is chosen first because the label program's edits are read-only otherwise. Choosing it
  // also stores Impresion as B.
  w<QRadioButton>(QStringLiteral("rBar"))->click();
  for (const Caso& c : casos) fija(c.control, c.valor);
  guardaVentana();
  // No recorded notice means every check on save passed. If one did not, its last text is printed.
  EXPECT_TRUE(guion_.llamadas().empty()) << guion_.ultimoTexto().toStdString();
  // An accepted save closes the window.
  EXPECT_FALSE(ventana_->isVisible());
  EXPECT_EQ(lee({kInv, {}, QStringLiteral("Impresion")}), QStringLiteral("B"));
  for (const Caso& c : casos) EXPECT_EQ(lee(c.clave), c.guardado) << c.control.toStdString();

  // A fresh window reads everything back from the store.
  abre();
  EXPECT_TRUE(w<QRadioButton>(QStringLiteral("rBar"))->isChecked());
  for (const Caso& c : casos) EXPECT_EQ(muestra(c.control), c.valor) << c.control.toStdString();
}

TEST_F(ConfiguracionTest, SoloLecturaHastaModificar) {
  const QString folio = QStringLiteral("Z00000005");
  guarda({QStringLiteral("Quolmera"), kInv, QStringLiteral("Folio Inventario")}, folio);
  abre(0x1);
  EXPECT_FALSE(ventana_->bEdit->isEnabled());  // bit 1 of the module gives "Modificar"
  abre(0x2);
  ASSERT_TRUE(ventana_->bEdit->isEnabled());
  // The stored Z00000005 is shown without its zero padding.
  EXPECT_EQ(muestra(QStringLiteral("vFolio")), QStringLiteral("Z5"));
  EXPECT_TRUE(w<QLineEdit>(QStringLiteral("vFolio"))->isReadOnly());
  EXPECT_TRUE(w<QSpinBox>(QStringLiteral("vCOM"))->isReadOnly());
  // In read-only mode the line and spin edits turn read-only, while these other controls are
  // disabled outright.
  for (const char* n : {"chkOrdenar", "vSucursal", "vListaPrecios", "rCom", "vFecmod"})
    EXPECT_FALSE(w<QWidget>(QLatin1String(n))->isEnabled()) << n;

  // Closing in read-only mode saves nothing.
  w<QLineEdit>(QStringLiteral("vFolio"))->setText(QStringLiteral("B1"));
  // Saving in read-only mode closes the window without writing, so the folio typed above is lost.
  guardaVentana();
  EXPECT_FALSE(ventana_->isVisible());
  EXPECT_EQ(lee({QStringLiteral("Quolmera"), kInv, QStringLiteral("Folio Inventario")}), folio);

  abreEditando();
  EXPECT_FALSE(w<QLineEdit>(QStringLiteral("vFolio"))->isReadOnly());
  EXPECT_TRUE(w<QWidget>(QStringLiteral("chkOrdenar"))->isEnabled());
  // The BarTender edits only with BarTender chosen, then with their defaults.
  auto* exe = w<QLineEdit>(QStringLiteral("vBarExe2"));
  w<QRadioButton>(QStringLiteral("rCom"))->click();
  EXPECT_TRUE(exe->isReadOnly());
  w<QRadioButton>(QStringLiteral("rBar"))->click();
  EXPECT_FALSE(exe->isReadOnly());
  EXPECT_EQ(exe->text(), QStringLiteral("C:\\Program Files (x86)\\Seagull\\BarTender 6.20\\Professional\\bartend.exe"));
  // Choosing rBar fills the parameters edit with its default as well as the path.
  EXPECT_EQ(muestra(QStringLiteral("vBarParam2")), QStringLiteral("/P /X"));
}

TEST_F(ConfiguracionTest, ElFolioSeValidaAlGuardar) {
  const Clave& folio = kFolio;
  // The edit takes at most nine characters and drops anything other than letters and digits:
  // 1234567890 shows as 123456789 and A-1 as A1. Refused are A, which has no number, A0, whose
  // number is zero, and ABCD1.
  const struct {
    const char* tecleado;
    const char* mostrado;
    const char* guardado;  // nullptr: refused
  } casos[] = {
      {"A12", "A12", "A00000012"}, {"a12", "A12", "A00000012"}, {"1234567890", "123456789", "123456789"},
      {"ABCD1", "ABCD1", nullptr}, {"A", "A", nullptr},         {"A0", "A0", nullptr},
      {"A-1", "A1", "A00000001"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tecleado);
    // Each case starts from the same stored folio and an empty notice record.
    guarda(folio, QStringLiteral("X00000001"));
    guion_.limpia();
    abreEditando();
    // The case moves to page 2 before saving, so a refusal must be seen to end with TabInventarios
    // current.
    ventana_->Pages->setCurrentIndex(2);
    fija(QStringLiteral("vFolio"), QLatin1String(c.tecleado));
    EXPECT_EQ(muestra(QStringLiteral("vFolio")), QLatin1String(c.mostrado));
    guardaVentana();
    if (c.guardado) {
      EXPECT_TRUE(guion_.llamadas().empty());
      EXPECT_EQ(lee(folio), QLatin1String(c.guardado));
    } else {
      EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Indique un folio correcto")});
      EXPECT_EQ(paginaActual(), QStringLiteral("TabInventarios"));
      EXPECT_TRUE(ventana_->isVisible());
      EXPECT_EQ(lee(folio), QStringLiteral("X00000001"));
    }
  }
}

TEST_F(ConfiguracionTest, ListasDePreciosNumeradasYElRestoVacio) {
  comun::CalculaArchivoIni();
  {
    // The ini file starts with all three lists set to 42, and the store's third list to 422, so a
    // save must overwrite both.
    sistema::ArchivoIni ini(comun::ArchivoIni());
    for (const char* n : {"listaprecios1", "listaprecios2", "listaprecios3"})
      ini.escribeTexto(kInv, QLatin1String(n), QStringLiteral("42"));
  }
  guarda({kInv, {}, QStringLiteral("listaprecios3")}, QStringLiteral("422"));
  abreEditando();
  // The box goes by name: Distribuidor (422), Mayoreo (421), Precio de lista (42).
  marca(QStringLiteral("vListaPrecios"), {42, 421});
  // Custom fields by name: Color (471), Garantía (472), VALOR_PUNTOS (473).
  marca(QStringLiteral("vCamposPart"), {472});
  guardaVentana();
  ASSERT_TRUE(guion_.llamadas().empty()) << guion_.ultimoTexto().toStdString();

  // The box's name order is 422, 421, 42, so the checked 421 and 42 fill lists 1 and 2 in that
  // order and list 3 is emptied. The ini entries then read back empty rather than the ? default.
  const QStringList esperados = {QStringLiteral("421"), QStringLiteral("42"), QString()};
  sistema::ArchivoIni ini(comun::ArchivoIni());
  for (int n = 1; n <= 3; ++n) {
    const QString nombre = QStringLiteral("listaprecios%1").arg(n);
    EXPECT_EQ(lee({kInv, {}, nombre}), esperados[n - 1]) << n;
    EXPECT_EQ(ini.leeTexto(kInv, nombre, QStringLiteral("?")), QString()) << n;
    // Garantía is second among the custom fields by name, so its id lands in CampoPartEtiqueta2
    // and the other two are emptied.
    EXPECT_EQ(lee({kInv, {}, QStringLiteral("CampoPartEtiqueta%1").arg(n)}),
              n == 2 ? QStringLiteral("472") : QString());
  }
  abre();
  EXPECT_EQ(marcados(QStringLiteral("vListaPrecios")), (std::vector<int>{421, 42}));
  EXPECT_EQ(marcados(QStringLiteral("vCamposPart")), (std::vector<int>{472}));
}

TEST_F(ConfiguracionTest, SinListaDePreciosGuardaSoloElConteoYSeNiega) {
  abreEditando();
  fija(QStringLiteral("vFolio"), QStringLiteral("C3"));
  fija(QStringLiteral("chkOrdenar"), QStringLiteral("S"));
  fija(QStringLiteral("vCOM"), QStringLiteral("9"));
  // With no list checked the save is refused, and it must come up on TabEtiquetas with editing
  // still on.
  marca(QStringLiteral("vListaPrecios"), {});
  guardaVentana();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Seleccione una lista de precios")});
  EXPECT_EQ(paginaActual(), QStringLiteral("TabEtiquetas"));
  EXPECT_TRUE(ventana_->isVisible());
  EXPECT_TRUE(ventana_->bEdit->isChecked());
  // The folio and the ordering were stored before the refusal, and the COM port was not, so a
  // refused save can leave part of the settings written.
  EXPECT_EQ(lee({QStringLiteral("Quolmera"), kInv, QStringLiteral("Folio Inventario")}), QStringLiteral("C00000003"));
  EXPECT_EQ(lee({QStringLiteral("Quolmera"), kInv, QStringLiteral("OrdenarArticulosAlf")}), QStringLiteral("S"));
  EXPECT_EQ(lee({kInv, {}, QStringLiteral("com")}), QString());
}

TEST_F(ConfiguracionTest, UnaListaDePreciosQueYaNoExisteNoSeMarca) {
  const struct {
    std::vector<const char*> guardadas;
    bool sinListaL;  // no ERP list has the internal id "L"
    std::vector<int> marcadas;
  } casos[] = {
      {{"9999", "421"}, false, {421}},
      {{"9999"}, false, {42}},  // none left: the list "L"
      {{"9999"}, true, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.marcadas.size());
    // Before each open, list 42 is given the internal id L, or every list loses its internal id.
    erp_.ejecuta(erp::Base::Empresa, c.sinListaL ? QStringLiteral("UPDATE PRECIOS_EMPRESA SET ID_INTERNO = NULL")
                                                 : QStringLiteral("UPDATE PRECIOS_EMPRESA SET ID_INTERNO = 'L' "
                                                                  "WHERE PRECIO_EMPRESA_ID = 42"));
    // The lists the case leaves out are emptied. 9999 matches no list and is passed over; when no
    // stored list matches, the list with id L is checked instead.
    for (int n = 1; n <= 3; ++n)
      guarda({kInv, {}, QStringLiteral("listaprecios%1").arg(n)},
             n <= int(c.guardadas.size()) ? QLatin1String(c.guardadas[n - 1]) : QString());
    abre();
    EXPECT_TRUE(guion_.llamadas().empty());
    EXPECT_EQ(marcados(QStringLiteral("vListaPrecios")), c.marcadas);
  }
}

TEST_F(ConfiguracionTest, TipoDeCostoDesconocidoMuestraUltimoCosto) {
  const Clave tipo{kCompras, {}, QStringLiteral("PrecioCompra/UltCosto")};
  const struct {
    const char* guardado;
    const char* boton;
  } casos[] = {{"", "Último costo"}, {"7", "Último costo"}, {"1", "Último costo"}, {"0", "Precios de compra"}};
  for (const auto& c : casos) {
    guarda(tipo, QLatin1String(c.guardado));
    abre();
    QAbstractButton* b = w<QGroupBox>(QStringLiteral("rCMTipoCosto"))->findChild<QButtonGroup*>()->checkedButton();
    ASSERT_NE(b, nullptr) << c.guardado;
    EXPECT_EQ(b->text(), QString::fromUtf8(c.boton)) << c.guardado;
  }
}

// At the sizes the window gets in the demo (the program's own size under its
// open ribbon when no window manager maximises it, and wider screens) every
// option of every page is shown whole: a page with less room than it needs
// scrolls to each of them instead of squeezing one out of sight.
TEST_F(ConfiguracionTest, CadaOpcionSeMuestraEnteraAlTamanoDeLaDemo) {
  // In the main window's client area, as the launcher puts it: the area's
  // size is the window's, whatever its options need.
  QWidget area;
  ventana_.reset(shell::TMForm::Crea<TfConfig>());
  TfConfig& v = *ventana_;
  v.Acceso = 0x2;
  // The window is made a child of area, as it is in the main window's client area. The guard
  // detaches it before area is destroyed, because area would otherwise delete it and ventana_
  // would delete it again.
  v.setParent(&area, Qt::Widget);
  const auto suelta = qScopeGuard([&] { v.setParent(nullptr); });
  area.show();
  v.show();
  // After Maximiza, each resize of area is expected to carry over to the window.
  v.Maximiza();
  const QSize tamanos[] = {{849, 420}, {1024, 628}, {1366, 628}};
  for (const QSize& tamano : tamanos) {
    area.resize(tamano);
    QApplication::processEvents();
    EXPECT_EQ(v.size(), tamano);
    for (int p = 0; p < v.Pages->count(); ++p) {
      v.Pages->setCurrentIndex(p);
      QApplication::processEvents();
      QWidget* pagina = v.Pages->currentWidget();
      auto* marco = qobject_cast<QScrollArea*>(pagina);
      QWidget* vista = marco ? marco->viewport() : pagina;
      for (QWidget* c : pagina->findChildren<QWidget*>()) {
        // Only input controls and group boxes count as options; labels are not checked.
        const bool opcion = qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) ||
                            qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                            qobject_cast<QListWidget*>(c) || qobject_cast<QGroupBox*>(c);
        if (!opcion || !c->isVisibleTo(pagina)) continue;
        // The parts of a spin box or a list box are not options of their own.
        if (qobject_cast<QAbstractSpinBox*>(c->parentWidget()) || qobject_cast<QComboBox*>(c->parentWidget())) continue;
        // Unnamed controls are identified in the trace by their text.
        const QString nombre = c->objectName().isEmpty() ? c->property("text").toString() : c->objectName();
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4")
                         .arg(tamano.width())
                         .arg(tamano.height())
                         .arg(v.Pages->tabText(p), nombre)
                         .toStdString());
        // A control shorter than its minimum size hint has been squeezed.
        EXPECT_GE(c->height(), c->minimumSizeHint().height());
        // A control inside a group box must lie within the box's contents rectangle, not across
        // its frame or title.
        if (auto* grupo = qobject_cast<QGroupBox*>(c->parentWidget()))
          EXPECT_TRUE(grupo->contentsRect().contains(c->geometry()));
        if (marco) {  // scrolled to, as the user would (the whole control, not only its text cursor)
          // Margins of half the size plus one around the centre make ensureVisible scroll the
          // whole control into view, not just a point.
          const QRect enPagina(c->mapTo(marco->widget(), QPoint()), c->size());
          marco->ensureVisible(enPagina.center().x(), enPagina.center().y(), enPagina.width() / 2 + 1,
                               enPagina.height() / 2 + 1);
        }
        const QRect r(c->mapTo(vista, QPoint()), c->size());
        // The whole control must fit inside the viewport on scrolled pages, and inside the page
        // itself on the others.
        EXPECT_TRUE(vista->rect().contains(r));
      }
    }
  }
  // A refused save shows the control it names, however far down its page.
  area.resize(tamanos[0]);
  v.bEdit->click();
  v.Pages->setCurrentIndex(0);
  auto* localizacion = w<QComboBox>(QStringLiteral("vAlmacenLoc"));
  // Clearing the location warehouse makes the save refuse.
  localizacion->setCurrentIndex(-1);
  guardaVentana();
  // The refusal must bring up TabEtiquetas and scroll it so that the cleared control lies inside
  // the viewport at the smallest size.
  EXPECT_EQ(paginaActual(), QStringLiteral("TabEtiquetas"));
  EXPECT_EQ(guion_.textos().size(), 1u) << guion_.textos().join('|').toStdString();
  auto* marco = qobject_cast<QScrollArea*>(v.Pages->currentWidget());
  ASSERT_NE(marco, nullptr);
  const QRect r(localizacion->mapTo(marco->viewport(), QPoint()), localizacion->size());
  EXPECT_TRUE(marco->viewport()->rect().contains(r));
}

TEST_F(ConfiguracionTest, ModoSucursalesCambiaLosAlmacenes) {
  const QStringList todos = {QStringLiteral("19"), QStringLiteral("441"), QStringLiteral("442")};
  abreEditando();
  // All three warehouses are offered while branch mode is off.
  EXPECT_EQ(ids(QStringLiteral("vAlmacen")), todos);
  auto* sucursal = w<QComboBox>(QStringLiteral("vSucursal"));
  // The branch is set before branch mode is switched on, so the filter applies to branch 451.
  fija(QStringLiteral("vSucursal"), QStringLiteral("451"));
  w<QCheckBox>(QStringLiteral("chkSucursales"))->click();
  // With branch 451 only 19 and 441 are offered, and the chosen 19 stays selected.
  EXPECT_EQ(ids(QStringLiteral("vAlmacen")), (QStringList{QStringLiteral("19"), QStringLiteral("441")}));
  EXPECT_EQ(muestra(QStringLiteral("vAlmacen")), QStringLiteral("19"));  // still among the branch's

  sucursal->setCurrentIndex(sucursal->findData(QStringLiteral("452")));
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. Emitting it
  // runs the window's handler as a user's pick would.
  emit sucursal->activated(sucursal->currentIndex());
  EXPECT_EQ(ids(QStringLiteral("vAlmacen")), QStringList{QStringLiteral("442")});
  EXPECT_EQ(ids(QStringLiteral("vAlmacenLoc")), QStringList{QStringLiteral("442")});
  // The chosen 19 is not among branch 452's warehouses, so the purchase combo is left with no
  // entry selected.
  EXPECT_EQ(muestra(QStringLiteral("vAlmacen")), QString());
  // Nothing is stored before a save: closing keeps the warehouses in force.
  EXPECT_EQ(lee({kCompras, {}, QStringLiteral("almacen")}), QStringLiteral("19"));
  EXPECT_EQ(lee({kInv, {}, QStringLiteral("AlmacenLocalizacion")}), QStringLiteral("19"));
  guardaVentana();
  // The emptied purchase warehouse refuses the save, and TabCompras comes up.
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Debe seleccionar un almacén para las compras.")});
  EXPECT_EQ(paginaActual(), QStringLiteral("TabCompras"));

  guion_.limpia();
  fija(QStringLiteral("vAlmacen"), QStringLiteral("442"));
  fija(QStringLiteral("vAlmacenLoc"), QStringLiteral("442"));
  guardaVentana();
  ASSERT_TRUE(guion_.llamadas().empty()) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(lee({kInv, {}, QStringLiteral("UsarSucursales")}), QStringLiteral("S"));
  EXPECT_EQ(lee({kCompras, {}, QStringLiteral("Sucursal")}), QStringLiteral("452"));
  EXPECT_EQ(lee({kCompras, {}, QStringLiteral("almacen")}), QStringLiteral("442"));
  abre();
  EXPECT_EQ(ids(QStringLiteral("vAlmacen")), QStringList{QStringLiteral("442")});
  EXPECT_EQ(muestra(QStringLiteral("vAlmacenLoc")), QStringLiteral("442"));
}

// The launcher's folio check and the count store read the folio this window saves.
TEST_F(ConfiguracionTest, ElFolioGuardadoLoLeenElLanzadorYLosConteos) {
  const shell::LectorAjuste leeAjuste = [](const QString& c1, const QString& c2, const QString& nombre) {
    return comun::LeeRegistro({}, c1, c2, nombre);
  };
  guarda(kFolio, QString());
  // With no folio stored, the launcher refuses module 132 with this message. After the save it
  // returns an empty string.
  EXPECT_EQ(shell::RechazoModulo(132, true, leeAjuste),
            QStringLiteral("Configure el folio en el apartado de configuración."));
  abreEditando();
  fija(QStringLiteral("vFolio"), QStringLiteral("b7"));
  guardaVentana();
  ASSERT_TRUE(guion_.llamadas().empty()) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(shell::RechazoModulo(132, true, leeAjuste), QString());

  inventario::DocumentoConteo doc;
  doc.Almacen_ID = 19;
  doc.FechaDocumento = QDate(2024, 5, 10);
  doc.FechaCreacion = QDateTime(doc.FechaDocumento, QTime(9, 0));
  // The count takes folio B7 from the stored B00000007 and leaves B00000008 for the next one.
  inventario::ConteoStore(sesion_).GuardarInventario(doc, {});
  EXPECT_EQ(doc.Folio, QStringLiteral("B7"));
  EXPECT_EQ(lee({QStringLiteral("Quolmera"), kInv, QStringLiteral("Folio Inventario")}), QStringLiteral("B00000008"));
}

// Module 10 through the main window's launcher: the window gets the module's
// rights word, and opened again it reads its label settings anew.
TEST(ModulosConfig, Module10OpensTheConfigurationWindow) {
  apoyo::aseguraAplicacion();
  QTemporaryDir registro;
  // The registry is redirected to a temporary folder for this test. It is set back only after the
  // main window's scope has ended.
  sistema::Registro::fijaCarpetaRaiz(registro.path());
  apoyo::DialogosGuion guion;
  apoyo::ErpTemporal erp({.conDemo = true, .instalada = true});
  {
    shell::TfMain w;
    // logon is replaced with one that always succeeds.
    w.logon = [](shell::TfMain&) { return true; };
    erp.conecta(w.sesion());
    shell::RegistraModulosConfig(*w.lanzador);
    // The rights word for module 10, carrying the bit that enables bEdit.
    w.sesion().Accesos[10] = 0x2;
    w.show();
    w.lanzador->AbreModulo(10, QString());
    auto* config = qobject_cast<TfConfig*>(w.lanzador->Forma(10));
    ASSERT_NE(config, nullptr) << guion.textos().join('|').toStdString();
    // The only name in the launcher's registry is TfConfig.
    EXPECT_EQ(w.lanzador->registro().Claves(), QStringList{QStringLiteral("TfConfig")});
    EXPECT_TRUE(config->bEdit->isEnabled());
    // With nothing stored, the COM port shows 1.
    EXPECT_EQ(config->findChild<QSpinBox*>(QStringLiteral("vCOM"))->value(), 1);
    guarda({kInv, {}, QStringLiteral("com")}, QStringLiteral("4"));
    // Opening module 10 again returns the same window, which reads com anew and shows 4.
    w.lanzador->AbreModulo(10, QString());
    EXPECT_EQ(w.lanzador->Forma(10), config);
    EXPECT_EQ(config->findChild<QSpinBox*>(QStringLiteral("vCOM"))->value(), 4);
    EXPECT_TRUE(guion.textos().isEmpty()) << guion.textos().join('|').toStdString();
  }
  sistema::Registro::fijaCarpetaRaiz(QString());
}

}  // namespace
