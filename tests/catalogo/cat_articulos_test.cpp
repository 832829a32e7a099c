// The article editor as a user meets it: the custom-field page, a new
// article, edit mode and rights, the checks and the grids' refusals, the
// save and the delete from the catalogue list, whose row follows without a
// reload, moving through the list, closing while editing.
#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "catalogo/consultas_erp.h"
#include "catalogo/cat_articulos.h"
#include "catalogo/cat_articulos_lista.h"
#include "catalogo/rejilla_edicion.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/registro.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/valores/dinero.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/lookup_combo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using catalogo::Tfcat_articulos;
using catalogo::Tfcat_articulos_lista;
using erp::Base;

// Rights mask used by `editor` when none is given and set on every list; tests pass narrower masks
// such as 0x7 or 0x8 to see what each one turns on.
constexpr std::uint32_t kTodo = 0x1FF;

// Options for the temporary ERP with `instalada` set; the fixture hands them to `erp_` in its
// member initialiser, so they are fixed before the session connects.
apoyo::ErpTemporal::Opciones instalada() {
  apoyo::ErpTemporal::Opciones o;
  o.instalada = true;
  return o;
}

// Each test gets a fresh temporary ERP, a registry folder inside a temporary directory, and a
// session connected to that ERP. `guion_` answers modal dialogs and records the notices shown, so
// tests read what the user was told without a human. The helpers below build bare editors, or
// lists whose editors open modally.
class EditorArticuloTest : public ::testing::Test {
 protected:
  // Runs once per suite, so a Qt application exists before any fixture creates a widget.
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }
  // Registry settings go to the temporary directory for the test's lifetime, and the session is
  // connected before any test body runs.
  EditorArticuloTest() : erp_(instalada()) {
    sistema::Registro::fijaCarpetaRaiz(registro_.path());
    erp_.conecta(sesion_);
  }
  // The lists are destroyed first, while the registry root still points at the temporary folder;
  // then the root is cleared, undoing the constructor's setting.
  ~EditorArticuloTest() override {
    listas_.clear();
    sistema::Registro::fijaCarpetaRaiz(QString());
  }

  // Thin wrappers over `consultas_`, so test bodies can read single values from the ERP; `binds`
  // defaults to none.
  int entero(const QString& sql, const catalogo_prueba::ConsultasErp::Binds& binds = {}) { return consultas_.entero(sql, binds); }
  QString texto(const QString& sql, const catalogo_prueba::ConsultasErp::Binds& binds = {}) { return consultas_.texto(sql, binds); }
  // Maps an article key to its id, both for keys in the ERP's own data ("A0004") and for keys
  // saved by a test ("SR-1").
  int idDe(const QString& clave) { return consultas_.idDe(clave); }

  // A bare editor (no list) shown for `id` with the rights `acceso`.
  std::unique_ptr<Tfcat_articulos> editor(int id, std::uint32_t acceso = kTodo) {
    // Id 0 opens a new article, as the tests below show. `Muestra` loads the article before the
    // window appears.
    auto e = std::make_unique<Tfcat_articulos>(nullptr);
    e->ID = id;
    e->Acceso = acceso;
    e->Muestra();
    e->show();
    e->activateWindow();
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot return a value; an editor that
    // never becomes active is reported but still returned.
    EXPECT_TRUE(QTest::qWaitForWindowActive(e.get()));
    return e;
  }

  // The catalogue list, loaded.
  Tfcat_articulos_lista* lista() {
    // The list goes into `listas_`, so the fixture destructor deletes it before the registry root
    // is reset. Rights and size are set before it is shown.
    auto* l = shell::TMForm::Crea<Tfcat_articulos_lista>();
    listas_.emplace_back(l);
    l->Acceso = kTodo;
    l->resize(900, 500);
    l->show();
    l->SetType(1);
    // `SetType(1)` starts the loading, and the list counts as loaded once its `tInicio` timer has
    // stopped; the wait gives up after ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([l] { return !l->tInicio->isActive(); }, 10000));
    return l;
  }
  // Opens the editor on the list's article `id` (0: "Nuevo artículo") and runs `maneja` in it.
  void edita(Tfcat_articulos_lista* l, int id, const std::function<void(Tfcat_articulos&)>& maneja) {
    // The handler must be registered before the editor opens, because the editor runs modally and
    // the click or key below returns only after the dialog closes. `maneja` runs inside the modal
    // loop, and the dialog's result is handed back as the answer.
    guion_.respondeModal([&](QDialog& d) {
      maneja(dynamic_cast<Tfcat_articulos&>(d));
      return d.result();
    });
    // Id 0 takes the "Nuevo artículo" button instead of a row.
    if (id == 0) {
      l->bNuevo->click();
      return;
    }
    // Making the row current and pressing Return in the search field opens that row's article; a
    // missing id stops the test here.
    ASSERT_TRUE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), id));
    QTest::keyClick(l->vBusca, Qt::Key_Return);
  }

  // The least a new article needs to be saved: a name, a unit, and the line keyed 411, which the
  // list later shows as "Herramientas".
  static void llenaNuevo(Tfcat_articulos& e, const QString& nombre) {
    e.vNombre->setText(nombre);
    e.vUnidad->setText(QStringLiteral("PZA"));
    e.vLinea->setKeyValue(411);
  }

  // Declared before `erp_`, so the directory exists for as long as any member that might use it.
  QTemporaryDir registro_;
  apoyo::ErpTemporal erp_;
  // Initialised from `erp_`, so it must be declared after it.
  catalogo_prueba::ConsultasErp consultas_{erp_};
  comun::Sesion sesion_;
  // `ultimoTexto` and `ultimoMensaje` give the last notice shown; `responde` sets the answer to
  // the next question.
  apoyo::DialogosGuion guion_;
  std::vector<std::unique_ptr<Tfcat_articulos_lista>> listas_;
};

TEST_F(EditorArticuloTest, CustomFieldPageAlignsLabelsAndGivesANewArticleTheDefaults) {
  // Two new columns and their attributes, plus defaults for COLOR and VALOR_PUNTOS. Attributes 483
  // to 485 test exclusion: one column the table lacks, one type `L` without a control, and one
  // attribute of another catalogue.
  erp_.ejecuta(Base::Empresa, QStringLiteral(
      "ALTER TABLE LIBRES_ARTICULOS ADD ALTA DATE;"
      "ALTER TABLE LIBRES_ARTICULOS ADD FRAGIL CHAR(1);"
      "UPDATE ATRIBUTOS SET VALOR_DEFAULT_CARACTER = 'NEGRO' WHERE NOMBRE_COLUMNA = 'COLOR';"
      "UPDATE ATRIBUTOS SET VALOR_DEFAULT_NUMERICO = 25 WHERE NOMBRE_COLUMNA = 'VALOR_PUNTOS';"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO)"
      " VALUES (481, 'ARTICULOS', 'Fecha de alta', 'ALTA', 4, 'F');"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, VALOR_DEFAULT_CARACTER)"
      " VALUES (482, 'ARTICULOS', 'Frágil:', 'FRAGIL', 5, 'S', 'S');"
      // Neither a column LIBRES_ARTICULOS lacks nor a type without a control gets a field.
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO)"
      " VALUES (483, 'ARTICULOS', 'Sin columna', 'NO_EXISTE', 6, 'C');"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO)"
      " VALUES (484, 'ARTICULOS', 'De lista', 'COLOR', 7, 'L');"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO)"
      " VALUES (485, 'CLIENTES', 'Otro catálogo', 'COLOR', 0, 'C');"));
  auto e = editor(0);
  // Fields come in POSICION order and are named by column; none of the three excluded attributes
  // appears.
  EXPECT_EQ(e->ListaNom, (QStringList{"COLOR", "GARANTIA_MESES", "VALOR_PUNTOS", "ALTA", "FRAGIL"}));
  QStringList etiquetas;
  for (QLabel* l : e->ListaE) etiquetas << l->text();
  // "Fecha de alta" gets a colon added, "Frágil:" keeps its own, and VALOR_PUNTOS is labelled with
  // its column name.
  EXPECT_EQ(etiquetas, (QStringList{"Color:", "Garantía (meses):", "VALOR_PUNTOS:", "Fecha de alta:", "Frágil:"}));
  int ancho = 0;
  for (QLabel* l : e->ListaE) ancho = std::max(ancho, l->width());
  // Worked numbers: with a widest label 120 px wide, every label ends at x = 125, every control
  // starts at x = 135, and the control in row i sits at 5 + 22·i, so row 4 is at 93.
  for (int i = 0; i < e->ListaE.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e->ListaE[i]->x() + e->ListaE[i]->width(), ancho + 5);  // right-aligned on the widest
    EXPECT_EQ(e->ListaV[i]->x(), ancho + 15);
    EXPECT_EQ(e->ListaV[i]->y(), 5 + 22 * i);
  }
  // The check box's label sits at 93 + 2 = 95; any other label sits 4 below its control's top, so
  // the first one is at 9.
  EXPECT_EQ(e->ListaE[4]->y(), 5 + 22 * 4 + 2);  // a check box's label sits 2 lower, the others 4
  EXPECT_EQ(e->ListaE[0]->y(), 5 + 4);
  // Defaults for a new article: COLOR's character default, with a length limit of 20. A date
  // without a default shows 1899-12-30, and a character default of 'S' ticks the check box.
  EXPECT_EQ(qobject_cast<QLineEdit*>(e->ListaV[0])->text(), QStringLiteral("NEGRO"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(e->ListaV[0])->maxLength(), 20);
  EXPECT_EQ(qobject_cast<QDoubleSpinBox*>(e->ListaV[2])->value(), 25.0);
  EXPECT_EQ(qobject_cast<QDateEdit*>(e->ListaV[3])->date(), QDate(1899, 12, 30));
  EXPECT_TRUE(qobject_cast<QCheckBox*>(e->ListaV[4])->isChecked());

  // Saved with the article as shown.
  llenaNuevo(*e, QStringLiteral("CAJA DE HERRAMIENTAS"));
  // A save stores the custom fields together with the article and leaves edit mode; the query
  // joins the four stored values to compare them in one string.
  e->aGuardar->trigger();
  ASSERT_GT(e->ID, 0);
  EXPECT_FALSE(e->enEdicion());
  EXPECT_EQ(texto(QStringLiteral("select color || ':' || valor_puntos || ':' || fragil || ':' || alta from libres_articulos"
                                 " where articulo_id = :id"), {{"id", e->ID}}),
            QStringLiteral("NEGRO:25:S:1899-12-30"));
}

TEST_F(EditorArticuloTest, ANewArticleIsInEditModeEvenWithoutTheRightToModify) {
  // The fixed clock lasts for the whole test and supplies the new article's suspension date
  // checked further down.
  const sistema::RelojFijo reloj(QDate(2023, 4, 5));
  // "Modificar" wants a right above 7: any from 0x8 up.
  EXPECT_TRUE(editor(0, 0x8)->bEdit->isEnabled());
  // With 0x7 a new article still opens in edit mode: the edit button is checked but disabled, and
  // the name and price grid stay read-only.
  auto e = editor(0, 0x7);
  EXPECT_TRUE(e->enEdicion());
  EXPECT_FALSE(e->bEdit->isEnabled());
  EXPECT_TRUE(e->bEdit->isChecked());
  EXPECT_TRUE(e->aEliminar->isEnabled());
  EXPECT_TRUE(e->aGuardarNuevo->isEnabled());
  EXPECT_TRUE(e->vNombre->isReadOnly());  // without 0x8 the page "General" is not editable
  EXPECT_FALSE(e->gPrecios->editable());
  // With 0x8 the name becomes editable, but delete and "save and new" are not offered.
  auto conGeneral = editor(0, 0x8);
  EXPECT_FALSE(conGeneral->vNombre->isReadOnly());
  EXPECT_FALSE(conGeneral->gPrecios->editable());  // no 0x20
  EXPECT_FALSE(conGeneral->aEliminar->isEnabled());
  EXPECT_FALSE(conGeneral->aGuardarNuevo->isEnabled());
  EXPECT_TRUE(e->vAlmacenable->isChecked());
  EXPECT_EQ(e->vEstatus->keyValue().toString(), QStringLiteral("A"));
  EXPECT_EQ(e->vLinea->keyValue().toInt(), 412);  // the ERP's default line
  EXPECT_TRUE(e->rbNormal->isChecked());
  EXPECT_FALSE(e->vCausaSusp->isEnabled());
  EXPECT_EQ(e->vFechaSusp->date(), QDate(2023, 4, 5));  // the program's clock
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Artículo"));
  // The title follows the name; the page is switched after typing to check that the title does not
  // wait for the page to change.
  e->Pages->setCurrentWidget(e->tabVentas);
  e->vNombre->setText(QStringLiteral("X"));
  e->Pages->setCurrentWidget(e->tabNotas);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Artículo - X"));
  EXPECT_FALSE(e->Pages->isTabVisible(e->Pages->indexOf(e->tabContable)));
}

TEST_F(EditorArticuloTest, AnArticleLoadsInBrowseModeAndFollowsItsStatusTrackingAndImport) {
  const int id = idDe(QStringLiteral("A0004"));
  // Status C with a cause and no date, serial tracking and 90 warranty days, so each of these
  // controls can be checked after loading.
  erp_.ejecuta(Base::Empresa, QStringLiteral("update articulos set estatus = 'C', causa_susp = 'Agotado', fecha_susp = null,"
                                             " seguimiento = 'S', dias_garantia = 90 where articulo_id = %1").arg(id));
  const sistema::RelojFijo reloj(QDate(2023, 4, 5));
  auto e = editor(id);
  // An existing article opens in browse mode: fields are read-only, the tracking box is disabled
  // and the grids cannot be edited.
  EXPECT_FALSE(e->enEdicion());
  EXPECT_TRUE(e->vNombre->isReadOnly());
  EXPECT_FALSE(e->vSeguimiento->isEnabled());
  EXPECT_FALSE(e->gClaves->editable());
  EXPECT_EQ(e->vFechaSusp->date(), QDate(2023, 4, 5));  // no stored date: today, by the program's clock
  // Status C enables the suspension cause.
  EXPECT_TRUE(e->vCausaSusp->isEnabled());
  EXPECT_EQ(e->vCausaSusp->text(), QStringLiteral("Agotado"));
  // SEGUIMIENTO 'S' selects the serial-number option.
  EXPECT_TRUE(e->rbSerie->isChecked());
  // `isEnabledTo` ignores the disabled ancestor `vSeguimiento`, so this shows that the warranty
  // days are on for serial tracking even though browse mode disables the box.
  EXPECT_TRUE(e->vDiasGarantia->isEnabledTo(e->vSeguimiento));
  EXPECT_EQ(e->vDiasGarantia->text(), QStringLiteral("90"));
  EXPECT_FALSE(e->vArancel->isEnabled());
  // Two keys and three prices come from the ERP's data for A0004.
  EXPECT_EQ(e->fdatos->mClaves->recordCount(), 2);
  EXPECT_EQ(e->fdatos->mPrecios->recordCount(), 3);

  // The first press enters edit mode, which unlocks the fields and the key grid.
  e->bEdit->trigger();
  EXPECT_TRUE(e->enEdicion());
  EXPECT_FALSE(e->vNombre->isReadOnly());
  EXPECT_TRUE(e->gClaves->editable());
  // Ticking `vPedimentos` enables the tariff field, and lot tracking disables the warranty days.
  e->vPedimentos->setChecked(true);
  EXPECT_TRUE(e->vArancel->isEnabled());
  e->rbLotes->setChecked(true);
  EXPECT_FALSE(e->vDiasGarantia->isEnabled());
  // The button does not toggle back: once editing, the article can leave edit mode only through a
  // save or a close.
  e->bEdit->trigger();  // pressed again it stays in edit mode
  EXPECT_TRUE(e->enEdicion());
  EXPECT_TRUE(e->bEdit->isChecked());
}

TEST_F(EditorArticuloTest, ChecksAndRefusedCellsTellTheUserAndKeepTheValues) {
  auto e = editor(idDe(QStringLiteral("A0005")));
  e->bEdit->trigger();
  // A name of spaces counts as no name.
  e->vNombre->setText(QStringLiteral("   "));
  // Starting from the Notas page shows that the failed check brings its page, tabDatos, to the
  // front.
  e->Pages->setCurrentWidget(e->tabNotas);
  e->aGuardar->trigger();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Debe especificar un nombre para el artículo"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(e->Pages->currentWidget(), e->tabDatos);
  EXPECT_TRUE(e->enEdicion());
  EXPECT_FALSE(e->CatchKey);

  // Another article's name, as the database has it.
  const int otro = idDe(QStringLiteral("A0006"));
  // Trailing spaces do not hide a duplicate, and the message names the id of the article that
  // holds the name.
  e->vNombre->setText(texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", otro}}) +
                      QStringLiteral("  "));
  e->aGuardar->trigger();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Otro artículo ya tiene el mismo nombre (ID = %1)").arg(otro));

  // Cells the price and tax grids refuse.
  catalogo::ModeloEdicion* precios = e->gPrecios->modelo();
  const QString antes = precios->texto(0, 1);
  // A refused cell returns false, tells the user why, and keeps the old text.
  EXPECT_FALSE(precios->setData(precios->index(0, 1), QStringLiteral("-1")));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El precio no debe ser negativo"));
  EXPECT_EQ(precios->texto(0, 1), antes);
  // Giving row 0 the price list of row 1 (column 0 holds the list) is refused under the title
  // "Error".
  EXPECT_FALSE(precios->setData(precios->index(0, 0), e->fdatos->mPrecios->valueAt(1, 1)));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Solo se puede indicar la misma lista una vez por artículo"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  // A price is kept as typed, to the ten-thousandth, and shown with two to four decimals.
  EXPECT_TRUE(precios->setData(precios->index(0, 1), QStringLiteral("1234.5678")));
  EXPECT_EQ(precios->texto(0, 1), QStringLiteral("1,234.5678"));
  EXPECT_TRUE(precios->setData(precios->index(0, 1), QStringLiteral("7.5")));
  EXPECT_EQ(precios->texto(0, 1), QStringLiteral("7.50"));
  // A second tax row is added so that its tax can be set to the first row's.
  e->fdatos->NuevaFila(*e->fdatos->mImpuestosArt);
  catalogo::ModeloEdicion* impuestos = e->gImpuestos->modelo();
  EXPECT_FALSE(impuestos->setData(impuestos->index(1, 0), e->fdatos->mImpuestosArt->valueAt(0, 1)));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No debe indicar el mismo impuesto dos veces"));
}

TEST_F(EditorArticuloTest, TheListShowsTheSavedRowWithoutReloading) {
  auto* l = lista();
  // Row count before the edit, compared after the save.
  const int filas = l->mArt->recordCount();
  // An article added behind the list's back stays unlisted: the list is not read again.
  erp_.ejecuta(Base::Empresa, QStringLiteral("insert into articulos (articulo_id, nombre, es_almacenable, es_juego)"
                                             " values (-1, 'AJENO', 'S', 'N')"));
  const int id = idDe(QStringLiteral("A0003"));
  edita(l, id, [&](Tfcat_articulos& e) {
    e.bEdit->trigger();
    e.vNombre->setText(QStringLiteral("MARTILLO RENOMBRADO"));
    e.vEstatus->setKeyValue(QStringLiteral("V"));
    e.vCausaSusp->setText(QStringLiteral("Revisión"));
    // "Guardar y cerrar" saves and closes the modal editor, which returns control to `edita`.
    e.aGuardarCerrar->trigger();
    EXPECT_FALSE(e.isVisible());
  });
  // Same count and a changed row: the list updated its own row instead of reloading.
  EXPECT_EQ(l->mArt->recordCount(), filas);
  ASSERT_TRUE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), id));
  EXPECT_EQ(l->mArt->asString(QStringLiteral("NOMBRE")), QStringLiteral("MARTILLO RENOMBRADO"));
  EXPECT_EQ(l->mArt->asString(QStringLiteral("ESTATUS")), QStringLiteral("V"));
  // The key shown in the list was kept while the name and status changed.
  EXPECT_EQ(l->mArt->asString(QStringLiteral("CLAVE_ARTICULO")), QStringLiteral("A0003"));

  // A new article is appended and made current, with its principal key;
  // saving it again updates it instead of storing it twice.
  int nuevo = 0;
  // A new article with one key, an empty price row and an inventory level for store 19, saved
  // twice in a row.
  edita(l, 0, [&](Tfcat_articulos& e) {
    llenaNuevo(e, QStringLiteral("LLAVE INGLESA"));
    catalogo::Tfdatos& d = *e.fdatos;
    d.NuevaFila(*d.mClaves);
    d.mClaves->setValue(QStringLiteral("clave"), QStringLiteral("LI-1"));
    d.mClaves->post();
    d.NuevaFila(*d.mPrecios);
    d.NuevaFila(*d.mNivelesInventario);
    d.mNivelesInventario->setValue(QStringLiteral("almacen_id"), 19);
    d.mNivelesInventario->post();
    e.aGuardar->trigger();
    nuevo = e.ID;
    // The second save, after re-entering edit mode, must update the stored article and raise no
    // notice.
    e.bEdit->trigger();
    e.aGuardar->trigger();
    EXPECT_EQ(guion_.textos(), QStringList());
    // Closed by hand, because `aGuardar` leaves the editor open.
    e.done(QDialog::Accepted);
  });
  ASSERT_GT(nuevo, 0);
  // The new row is appended, made current, and shows its key and line name.
  EXPECT_EQ(l->mArt->recordCount(), filas + 1);
  EXPECT_EQ(l->mArt->asInteger(QStringLiteral("ARTICULO_ID")), nuevo);
  EXPECT_EQ(l->mArt->asString(QStringLiteral("CLAVE_ARTICULO")), QStringLiteral("LI-1"));
  EXPECT_EQ(l->mArt->asString(QStringLiteral("LINEA")), QStringLiteral("Herramientas"));
  // One price row and one level row: the second save did not store them again.
  EXPECT_EQ(entero(QStringLiteral("select count(*) from precios_articulos where articulo_id = :id"), {{"id", nuevo}}), 1);
  EXPECT_EQ(entero(QStringLiteral("select count(*) from niveles_articulos where articulo_id = :id"), {{"id", nuevo}}), 1);
}

TEST_F(EditorArticuloTest, DeleteAsksRefusesAnArticleWithMovementsAndRemovesTheListRowOfOneWithout) {
  auto* l = lista();
  // An article with at least one row in doctos_in_det, so the delete must be refused.
  const int conMovimientos = entero(QStringLiteral("select first 1 articulo_id from doctos_in_det"));
  edita(l, conMovimientos, [&](Tfcat_articulos& e) {
    // With no answer set, the question takes its default and nothing is deleted.
    e.aEliminar->trigger();  // the question's default is No
    EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea eliminar el artículo?"));
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Eliminar"));
    // With the answer set to 6 the question is passed and the delete reaches the movements check,
    // which refuses it and keeps the editor open.
    guion_.responde(6);
    e.aEliminar->trigger();
    EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No se puede eliminar el artículo porque tiene movimientos capturados"));
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
    EXPECT_TRUE(e.isVisible());
    e.done(QDialog::Rejected);
  });
  // The article stays in both the database and the list.
  EXPECT_EQ(entero(QStringLiteral("select count(*) from articulos where articulo_id = :id"), {{"id", conMovimientos}}), 1);
  EXPECT_TRUE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), conMovimientos));

  const int filas = l->mArt->recordCount();
  // An article with no rows in any of the three detail tables, so its delete can go through.
  const int id = entero(QStringLiteral("select first 1 a.articulo_id from articulos a where not exists"
                                       " (select 1 from doctos_in_det d where d.articulo_id = a.articulo_id)"
                                       " and not exists (select 1 from doctos_cm_det c where c.articulo_id = a.articulo_id)"
                                       " and not exists (select 1 from doctos_invfis_det f where f.articulo_id = a.articulo_id)"));
  edita(l, id, [&](Tfcat_articulos& e) {
    // The answer is set before the trigger, because the question is asked during it; the delete
    // closes the editor and removes the list row.
    guion_.responde(6);
    e.aEliminar->trigger();
    EXPECT_FALSE(e.isVisible());
  });
  EXPECT_EQ(l->mArt->recordCount(), filas - 1);
  EXPECT_FALSE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), id));
}

// An article saved and closed, then opened from its row and deleted: the
// list drops the row before it paints again.
TEST_F(EditorArticuloTest, DeletingAnArticleJustCreatedDropsItsRowBeforeTheListRepaints) {
  auto* l = lista();
  const int filas = l->mArt->recordCount();
  int nuevo = 0;
  edita(l, 0, [&](Tfcat_articulos& e) {
    llenaNuevo(e, QStringLiteral("MOD. 01 CON MANGO"));
    e.aGuardarCerrar->trigger();
    nuevo = e.ID;
  });
  ASSERT_GT(nuevo, 0);
  ASSERT_EQ(l->mArt->recordCount(), filas + 1);
  // The grid is painted with the new row, so the later paint works from a row that no longer
  // exists.
  l->Grid->viewport()->repaint();
  edita(l, nuevo, [&](Tfcat_articulos& e) {
    guion_.responde(6);
    e.aEliminar->trigger();
    EXPECT_FALSE(e.isVisible());
  });
  // A paint right after the delete and a short wait, so any queued update has run before the
  // counts are compared.
  l->Grid->viewport()->repaint();
  QTest::qWait(20);
  EXPECT_EQ(l->mArt->recordCount(), filas);
  // The grid's model and the memory table agree on one row fewer.
  EXPECT_EQ(l->Grid->model()->rowCount(), filas);
  EXPECT_FALSE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), nuevo));
  EXPECT_EQ(entero(QStringLiteral("select count(*) from articulos where articulo_id = :id"), {{"id", nuevo}}), 0);
}

// Two price rows of the same list (a new row takes the first list by
// itself) are refused before the save, by the list's name, and nothing is stored.
TEST_F(EditorArticuloTest, TheSamePriceListTwiceIsRefusedBeforeTheSaveByItsName) {
  auto e = editor(0);
  llenaNuevo(*e, QStringLiteral("BROCHA"));
  catalogo::Tfdatos& d = *e->fdatos;
  // Two price rows with prices 10 and 12; each new row takes the first list by itself, so both
  // share a list.
  for (int precio : {10, 12}) {
    d.NuevaFila(*d.mPrecios);
    d.mPrecios->setValue(QStringLiteral("Precio"), QVariant::fromValue(valores::Dinero::dePesos(precio)));
    d.mPrecios->post();
  }
  // Name of the list used by the current price row; the notice must end with this name.
  const QString lista = catalogo::Tfdatos::NombreDe(*d.mPreciosEmpresa, d.mPrecios->value(QStringLiteral("PrecioEmpresaID")));
  ASSERT_FALSE(lista.isEmpty());
  e->aGuardar->trigger();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Solo se puede indicar la misma lista una vez por artículo: ") + lista);
  EXPECT_EQ(e->ID, 0);
  // The failed check shows the sales page, where the prices are, and nothing is stored.
  EXPECT_EQ(e->Pages->currentWidget()->objectName(), QStringLiteral("tabVentas"));
  EXPECT_EQ(entero(QStringLiteral("select count(*) from articulos where nombre = 'BROCHA'")), 0);
}

TEST_F(EditorArticuloTest, UpAndDownMoveThroughTheListOnlyOutsideEditModeAndClosingWhileEditingAsks) {
  auto* l = lista();
  // Row 3 is made current; column 0 of rows 2 and 4 gives the ids of its neighbours.
  l->mArt->goTo(3);
  const int tercero = l->mArt->asInteger(QStringLiteral("ARTICULO_ID"));
  const int cuarto = l->mArt->valueAt(4, 0).toInt();
  const int segundo = l->mArt->valueAt(2, 0).toInt();
  edita(l, tercero, [&](Tfcat_articulos& e) {
    // Ctrl+Shift+Down moves the editor to the next row of the list and loads that article.
    QTest::keyClick(&e, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.ID, cuarto);
    EXPECT_EQ(e.vNombre->text(), texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", cuarto}}));
    // Two steps up from the fourth row reach the second.
    e.aArriba->trigger();
    e.aArriba->trigger();
    EXPECT_EQ(e.ID, segundo);
    // In edit mode, moving through the list is ignored and the editor stays on its article.
    e.bEdit->trigger();
    e.aAbajo->trigger();
    EXPECT_EQ(e.ID, segundo);

    // With 7 as the answer, Escape asks whether to cancel the edit and the editor stays open.
    guion_.responde(7);
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea cancelar la edición del artículo?"));
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Salir"));
    EXPECT_TRUE(e.isVisible());
    // With 6 as the answer, the close goes through.
    guion_.responde(6);
    e.close();
    EXPECT_FALSE(e.isVisible());
  });
}

}  // namespace

namespace {

TEST_F(EditorArticuloTest, GridsAreTypedIntoRowByRowAndARemovedStoredPriceGoesAtTheSave) {
  // Entering the empty keys grid of a new article appends a row with the principal role.
  auto nuevo = editor(0);
  // Tabbing into the empty key grid of a new article adds a row with the principal role.
  nuevo->gClaves->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(nuevo->fdatos->mClaves->recordCount(), 1);
  EXPECT_EQ(nuevo->gClaves->modelo()->texto(0, 1), QStringLiteral("Clave principal"));
  nuevo->gClaves->setCurrentIndex(nuevo->gClaves->modelo()->index(0, 0));
  // The typed letter opens the cell editor and becomes its first character, so the cell ends as
  // "K-77".
  QTest::keyClick(nuevo->gClaves, Qt::Key_K);  // typing opens the cell
  QWidget* celda = QApplication::focusWidget();
  ASSERT_TRUE(celda && celda != nuevo->gClaves);
  QTest::keyClicks(celda, QStringLiteral("-77"));
  QTest::keyClick(celda, Qt::Key_Return);
  // Letting events run once lets the cell close after the Enter and hand focus back to the grid.
  QTest::qWait(0);  // the cell closes once the Enter is handled
  EXPECT_EQ(QApplication::focusWidget(), nuevo->gClaves);
  EXPECT_EQ(nuevo->gClaves->modelo()->texto(0, 0), QStringLiteral("K-77"));
  // Enter moves from the key to the role, and from the role to a new row.
  EXPECT_EQ(nuevo->gClaves->currentIndex().column(), 1);  // Enter on the key goes to the role
  QTest::keyClick(nuevo->gClaves, Qt::Key_Return);        // and on the role to a new row
  EXPECT_EQ(nuevo->fdatos->mClaves->recordCount(), 2);
  EXPECT_EQ(nuevo->gClaves->currentIndex(), nuevo->gClaves->modelo()->index(1, 0));

  const int id = idDe(QStringLiteral("A0001"));
  auto e = editor(id);
  e->bEdit->trigger();
  datos::MemTable& precios = *e->fdatos->mPrecios;
  ASSERT_EQ(precios.recordCount(), 3);
  // Column 0 of a stored price row holds its id, which is recorded when the row is removed.
  const int quitado = precios.valueAt(1, 0).toInt();
  e->gPrecios->setCurrentIndex(e->gPrecios->modelo()->index(1, 0));
  // Ctrl+Delete takes the row out of the grid at once, but the stored price is only noted in
  // `PreciosDel` for the save.
  QTest::keyClick(e->gPrecios, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(precios.recordCount(), 2);
  EXPECT_EQ(e->PreciosDel, QList<int>{quitado});
  // Enter walks a price row's cells; on the margin of a complete row it
  // starts a new one, which is not saved while untouched.
  e->gPrecios->setCurrentIndex(e->gPrecios->modelo()->index(0, 0));
  // Enter walks columns 1 to 3 of the row; one more Enter, on the last column, adds a row and
  // moves to its first cell.
  for (int columna : {1, 2, 3}) {
    QTest::keyClick(e->gPrecios, Qt::Key_Return);
    EXPECT_EQ(e->gPrecios->currentIndex().column(), columna);
  }
  QTest::keyClick(e->gPrecios, Qt::Key_Return);
  EXPECT_EQ(precios.recordCount(), 3);
  EXPECT_EQ(e->gPrecios->currentIndex(), e->gPrecios->modelo()->index(2, 0));
  // The save deletes the noted price and skips the untouched new row, leaving two stored prices
  // and an empty list of deletions.
  e->aGuardar->trigger();
  EXPECT_FALSE(e->enEdicion());
  EXPECT_EQ(entero(QStringLiteral("select count(*) from precios_articulos where articulo_id = :id"), {{"id", id}}), 2);
  EXPECT_EQ(entero(QStringLiteral("select count(*) from precios_articulos where precio_articulo_id = :p"), {{"p", quitado}}), 0);
  EXPECT_TRUE(e->PreciosDel.isEmpty());
}

TEST_F(EditorArticuloTest, CommandKeysActOnReleaseExceptTheOneThatAnsweredANotice) {
  auto e = editor(0);
  // One key released, as the window receives it.
  auto suelta = [&](int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent k(QEvent::KeyRelease, tecla, mods);
    QApplication::sendEvent(e.get(), &k);
  };
  // Ctrl+G tries to save and shows the missing-name notice.
  suelta(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Debe especificar un nombre para el artículo"));
  EXPECT_FALSE(e->CatchKey);
  // The release after the notice is taken as its answer, not as a command.
  llenaNuevo(*e, QStringLiteral("PINZAS DE PUNTA"));
  // The first F11 release answers the notice: `CatchKey` turns on and nothing is saved.
  suelta(Qt::Key_F11);
  EXPECT_TRUE(e->CatchKey);
  EXPECT_EQ(e->ID, 0);
  EXPECT_TRUE(e->isVisible());
  // The next F11 release acts as "Guardar y cerrar".
  suelta(Qt::Key_F11);  // "Guardar y cerrar"
  EXPECT_GT(e->ID, 0);
  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", e->ID}}),
            QStringLiteral("PINZAS DE PUNTA"));
}

TEST_F(EditorArticuloTest, SaveAndNewAfterAFailedInsertStoresEachArticleOnce) {
  auto e = editor(0);
  catalogo::Tfdatos& d = *e->fdatos;
  llenaNuevo(*e, QStringLiteral("SERRUCHO"));
  // Key A0002 already belongs to another article, so the insert must fail.
  d.NuevaFila(*d.mClaves);
  d.mClaves->setValue(QStringLiteral("clave"), QStringLiteral("A0002"));  // another article's key
  d.mClaves->post();
  const int dueno = idDe(QStringLiteral("A0002"));
  // The failed "save and new" keeps the form as typed, stays in edit mode, and leaves the id at 0.
  e->aGuardarNuevo->trigger();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Hay otro artículo con la misma clave, no puede repetirla"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
  EXPECT_EQ(e->ID, 0);  // the id of the failed insert is not kept
  EXPECT_TRUE(e->enEdicion());
  EXPECT_EQ(e->vNombre->text(), QStringLiteral("SERRUCHO"));

  // The first key row is changed to an unused key, so the next save succeeds.
  d.mClaves->first();
  d.mClaves->setValue(QStringLiteral("clave"), QStringLiteral("SR-1"));
  d.mClaves->post();
  // A successful "save and new" stores the article and clears the form for another one, with no
  // keys.
  e->aGuardarNuevo->trigger();
  const int primero = idDe(QStringLiteral("SR-1"));
  ASSERT_GT(primero, 0);
  EXPECT_EQ(e->ID, 0);  // a new article again
  EXPECT_TRUE(e->vNombre->text().isEmpty());
  EXPECT_EQ(d.mClaves->recordCount(), 0);
  llenaNuevo(*e, QStringLiteral("SERRUCHO 2"));
  e->aGuardarNuevo->trigger();
  // Exactly two SERRUCHO articles: the failed insert left nothing, and each later save stored its
  // article once.
  EXPECT_EQ(entero(QStringLiteral("select count(*) from articulos where nombre starting with 'SERRUCHO'")), 2);
  EXPECT_EQ(texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", primero}}),
            QStringLiteral("SERRUCHO"));
  // The key's owner is unchanged.
  EXPECT_EQ(idDe(QStringLiteral("A0002")), dueno);
}

}  // namespace
