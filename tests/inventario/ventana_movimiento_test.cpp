// The movement window and the movement list as a user meets them:
// offscreen, driven by component names, messages answered through the
// scripted seam; the print read back from the PDF it made.

#include "apoyo/espia_transacciones.h"
#include "conteo_fixture.h"

#include "comun/imprimir_reporte1.h"
#include "comun/registro.h"
#include "inventario/lista_movimientos.h"
#include "inventario/modelo_detalle.h"
#include "inventario/ventana_movimiento.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/informes/impresoras_pdf.h"
#include "plataforma/informes/pdf_texto.h"
#include "plataforma/vista/lookup_combo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace conteo_test {
namespace {

using inventario::Tfinv_movimientos;

// Drives the inventory movement window and the movement list offscreen, through their named child
// widgets, against the fixture's database, and answers their messages and dialogs through guion_.
// ListaFalsa stands in for the list that opens a movement window. It always hands the window the
// same fila, refuses every move with false, and counts how often the window asks it to refresh.
// Each window test ends by checking with espia_ that no shared transaction was left outside a unit
// of work. The list tests seed four movements and read the filtered rows back from mInventarios.
class ListaFalsa : public inventario::ContextoListaMovimientos {
 public:
  inventario::FilaMovimiento filaActual() const override { return fila; }
  bool mueve(int) override { return false; }
  void refresca() override { ++refrescos; }
  inventario::FilaMovimiento fila;
  int refrescos = 0;
};

class VentanaMovimientoTest : public ConteoFixture {
 protected:
  void SetUp() override {
    sesion_.Accesos[131] = 0xFF;
    abre(true);
  }
  void TearDown() override {
    // Clears the edited flag before the window is destroyed, the same step abre takes before it
    // replaces a window.
    if (forma_) forma_->doc.Editado = false;
    forma_.reset();
    // Removes any printers the print test installed, so later tests start without them.
    informes::Impresoras::instalar(nullptr);
    // Every path of the window, up to its closing: the shared transactions end only in units of work.
    EXPECT_EQ(espia_.fuera(), QStringList{});
  }
  void abre(bool nuevo) {
    if (forma_) forma_->doc.Editado = false;
    // Each call builds a fresh window bound to lista_, so a test that changes lista_.fila must
    // call abre again before the window sees it.
    forma_.reset(shell::TMForm::Crea<Tfinv_movimientos>(&lista_));
    if (nuevo) forma_->doc.Nuevo = true;
    forma_->show();
    // Keystrokes go to the focused widget, so the window must be exposed before any scan.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forma_.get()));
  }
  template <class W>
  W* c(const char* nombre) {
    // Looks children up by object name; a missing name fails the test but still returns null to
    // the caller.
    W* w = forma_->findChild<W*>(QString::fromLatin1(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
  }
  void escanea(const QString& texto) {
    auto* g = c<QTableView>("cxGrid1");
    g->setFocus();
    QApplication::processEvents();
    // Keys go to whatever holds focus after each one, which need not be the grid itself; a
    // character outside Latin-1 is sent as 0.
    for (QChar ch : texto) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    // Return ends the scan, which is when the window looks up the typed key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
  }
  // Movement type and concept as the user picks them.
  void eligeConcepto(int tipo, const QString& concepto) {
    c<QComboBox>("vTipo")->setCurrentIndex(tipo);
    auto* vc = c<QComboBox>("vConcepto");
    vc->setCurrentIndex(vc->findText(concepto));
  }
  QStringList claves() {
    QStringList r;
    for (const auto& l : forma_->detalle().lineas())
      if (l.ID_Articulo) r << l.Clave + u'|' + QString::number(l.Cantidad);
    return r;
  }
  // Movements the window wrote (the fixture's own entries are adjustments).
  int movimientos() { return valor(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_IN WHERE CONCEPTO_IN_ID <> 22"))->aInt(); }
  void entrada(int art, double unidades) {
    // An applied entry dated kCaptura in the fixture's default warehouse, giving the article stock
    // to consume.
    movimiento(art, QStringLiteral("E"), unidades, kCaptura);
  }

  ListaFalsa lista_;
  std::unique_ptr<Tfinv_movimientos> forma_;
  apoyo::EspiaTransacciones espia_{sesion_};
};

TEST_F(VentanaMovimientoTest, CadaEscaneoEsSuLineaConLaClavePrincipalYLasBajasSeRechazan) {
  const int a = articulo(QStringLiteral("A1"));
  // Barcode 7501 points at A1, so a scan of it must resolve to A1's main key.
  ejecuta(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, '7501', %1, 18)").arg(a));  // a barcode
  const int b = articulo(QStringLiteral("B1"));
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET ESTATUS = 'B' WHERE ARTICULO_ID = %1").arg(b));
  ASSERT_GT(forma_->vAlmacen->currentData().toInt(), 0) << "the default warehouse is chosen";
  escanea(QStringLiteral("A1"));
  escanea(QStringLiteral("7501"));
  escanea(QStringLiteral("B1"));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El artículo está dado de baja"));
  // The call is accepted, yet the line it adds still shows key A1 and quantity 1, as the next
  // check expects, not the barcode or the five units passed.
  EXPECT_TRUE(forma_->RecibeArticulo({.id = a, .cantidad = 5, .clave = QStringLiteral("7501")}));
  // Three lines: two scans plus the direct call; the scan of B1 added none.
  EXPECT_EQ(claves(), (QStringList{QStringLiteral("A1|1"), QStringLiteral("A1|1"), QStringLiteral("A1|1")}));
  EXPECT_EQ(c<QLabel>("vPartidas")->text().left(9), QStringLiteral("Partidas:"));
  EXPECT_EQ(c<QLabel>("lbUnidades")->text(), QStringLiteral("Unidades: 3"));
}

TEST_F(VentanaMovimientoTest, GuardarYCerrarRevisaLaExistenciaYEscribeElMovimiento) {
  const int a = articulo(QStringLiteral("A1"));
  entrada(a, 2);
  eligeConcepto(1, QStringLiteral("Consumo"));
  // Three lines of one unit each make 3 units against a stock of 2, so the save must be refused.
  for (int i = 0; i < 3; ++i) escanea(QStringLiteral("A1"));  // three units against a stock of 2
  forma_->bSaveClose->click();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El artículo ART A1 no tiene sufiente existencia."));
  EXPECT_EQ(movimientos(), 0);
  EXPECT_TRUE(forma_->bEdit->isChecked()) << "a refusal leaves the window in edit mode";

  forma_->cxGrid1->setCurrentIndex(forma_->cxGrid1->model()->index(0, 0));
  // Ctrl+Delete removes the first line, leaving 2 units, exactly the stock.
  QTest::keyClick(forma_->cxGrid1, Qt::Key_Delete, Qt::ControlModifier);
  // F11 saves again; this time it writes one movement and closes.
  QTest::keyClick(forma_->cxGrid1, Qt::Key_F11);
  EXPECT_EQ(movimientos(), 1);
  // Expects a single exit with folio 000000001, two lines and 2 units in all.
  EXPECT_EQ(filas(QStringLiteral("SELECT D.FOLIO, D.NATURALEZA_CONCEPTO, D.CONCEPTO_IN_ID, COUNT(*), SUM(L.UNIDADES) "
                                 "FROM DOCTOS_IN D JOIN DOCTOS_IN_DET L ON L.DOCTO_IN_ID = D.DOCTO_IN_ID "
                                 "WHERE D.CONCEPTO_IN_ID = 29 GROUP BY 1, 2, 3")),
            QStringList{QStringLiteral("000000001|S|29|2|2.00000")});
  // The window asks the list that opened it to refresh after saving.
  EXPECT_GE(lista_.refrescos, 1);
  EXPECT_FALSE(forma_->isVisible()) << "closed after the save";
}

TEST_F(VentanaMovimientoTest, UnMovimientoDeInventarioFisicoNoSeEdita) {
  const int a = articulo(QStringLiteral("A1"));
  entrada(a, 2);
  const int id = valor(QStringLiteral("SELECT MAX(DOCTO_IN_ID) FROM DOCTOS_IN"))->aInt();
  // Turns the entry into a concept 27 exit, the physical-inventory kind the window refuses to edit
  // or cancel.
  ejecuta(QStringLiteral("UPDATE DOCTOS_IN SET CONCEPTO_IN_ID = 27, NATURALEZA_CONCEPTO = 'S' WHERE DOCTO_IN_ID = %1").arg(id));
  lista_.fila = {.ID = id, .Folio = QStringLiteral("M1"), .Almacen_ID = kAlmacen, .Fecha = kCaptura.date(),
                 .Concepto = QStringLiteral("Salida"), .Concepto_ID = 27,
                 .Concepto_Nombre = QStringLiteral("Inv. físico (salida)"), .Estatus = QStringLiteral("Aplicado")};
  // Opens the stored movement instead of a new one, loaded from lista_.fila.
  abre(false);
  // The fixture's line has no key stored, so only the quantity shows.
  EXPECT_EQ(claves(), QStringList{QStringLiteral("|2")}) << "the stored line, its key as stored";
  EXPECT_EQ(c<QComboBox>("vConcepto")->currentText(), QStringLiteral("Inv. físico (salida)"));
  forma_->bEdit->click();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No es posible editar un movimiento de inventario físico."));
  EXPECT_FALSE(forma_->bEdit->isChecked());
  // Cancelling is refused with its own message.
  forma_->bCancelar->click();
  EXPECT_EQ(guion_.ultimoTexto(),
            QStringLiteral("No es posible cancelar un movimiento de entrada o salida de inventario físico."));
}

TEST_F(VentanaMovimientoTest, ImprimirUnMovimientoNuevoMuestraElMovimientoRecienGuardado) {
  QFile archivo(QStringLiteral(":/config/plantillas/Inventarios/Formas/Movimiento.xml"));
  ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << "the shipped template";
  {
    fb::Database db;
    db.conectar(erp_.parametros(erp::Base::Config));
    fb::Transaction tr(db);
    informes::AlmacenPlantillas plantillas(db, tr);
    const int carpeta = *plantillas.carpeta(QStringList{QStringLiteral("Inventarios"), QStringLiteral("Formas")});
    // The template must be committed before the window opens, since the dialog lists what is
    // stored in the folder.
    plantillas.guarda(carpeta, QStringLiteral("Movimiento"), archivo.readAll());
    tr.commit();
  }
  informes::ImpresorasPdf impresoras;
  const QString pdf = erp_.carpetaTemporal() + QStringLiteral("/movimiento.pdf");
  // Every print goes to this PDF file, which is read back below.
  impresoras.agrega(QStringLiteral("PDF"), pdf, {});
  informes::Impresoras::instalar(&impresoras);
  abre(true);  // the folder is read when the window is first shown

  const int a = articulo(QStringLiteral("A1"));
  eligeConcepto(0, QStringLiteral("Devolución (entrada)"));
  escanea(QStringLiteral("A1"));
  QStringList vistoEnElDialogo;
  // Answers the print dialog as a user would: records the window and document it was opened for,
  // picks the only template, and prints.
  guion_.respondeModal([&](QDialog& d) {
    auto& dlg = static_cast<comun::TfImprimirReporte1&>(d);
    vistoEnElDialogo << dlg.Ventana << dlg.Documento;
    // The user picks the template from the folder's list.
    dlg.Pages->setCurrentWidget(dlg.tabForma);
    EXPECT_EQ(dlg.vListaFormas->model()->rowCount(), 1);
    dlg.vListaFormas->setCurrentIndex(dlg.vListaFormas->model()->index(0, 0));
    EXPECT_EQ(dlg.vForma->text(), QStringLiteral("Movimiento"));
    dlg.bPrint->click();
    return dlg.result();
  });
  // Printing a new movement first saves it, which is why it gets folio 000000001 and leaves edit
  // mode.
  forma_->bPrint->click();
  EXPECT_EQ(vistoEnElDialogo, (QStringList{QStringLiteral("Formas"), QStringLiteral("Movimientos")}));
  const QString texto = prueba::plano(prueba::textoPdf(pdf));
  EXPECT_TRUE(texto.contains(QStringLiteral("000000001"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("ART A1"))) << texto.toStdString();
  EXPECT_EQ(c<QLineEdit>("edtFolio")->text(), QStringLiteral("000000001"));
  EXPECT_FALSE(forma_->bEdit->isChecked());
  // Printing this way leaves no bookmark rows behind.
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BOOKMARKS_REPORTES"))->aInt(), 0);
  (void)a;
}

// --- the list ---------------------------------------------------------------------------

class ListaMovimientosTest : public ConteoFixture {
 protected:
  void SetUp() override {
    sesion_.Accesos[131] = 0xFF;
    const int a = articulo(QStringLiteral("A1"));
    movimiento(a, QStringLiteral("E"), 1, kCaptura);                                        // applied entry
    // The two extra flags mark the exit as cancelled, as the trailing comments state.
    movimiento(a, QStringLiteral("S"), 1, kCaptura, kAlmacen, QStringLiteral("S"), QStringLiteral("S"));  // cancelled exit
    movimiento(a, QStringLiteral("E"), 1, kCaptura, kAlmacen, QStringLiteral("S"), QStringLiteral("S"));  // cancelled entry
    movimiento(a, QStringLiteral("S"), 1, kCaptura, kAlmacen, QStringLiteral("N"));          // not applied exit
  }
  void TearDown() override { lista_.reset(); }
  void abre() {
    lista_.reset(shell::TMForm::Crea<inventario::TfListaMovimientos>());
    lista_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista_.get()));
  }
  QStringList estatus() {
    QStringList r;
    for (int i = 0; i < lista_->mInventarios->recordCount(); ++i)
      r << lista_->mInventarios->valueAt(i, inventario::campo_mov::Estatus).toString() + u'|' +
               lista_->mInventarios->valueAt(i, inventario::campo_mov::Concepto).toString();
    // Sorted, so the checks do not depend on the grid's row order.
    r.sort();
    return r;
  }
  static void guardaEstatus(const QString& v) {
    // The registry call takes a non-const value, so a local copy is passed in its place.
    QString valor = v;
    // Writes the same stored status filter that the list reads when it opens.
    comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                         QStringLiteral("FiltroEstatusFis"), valor, false);
  }
  std::unique_ptr<inventario::TfListaMovimientos> lista_;
};

TEST_F(ListaMovimientosTest, FiltrosDeEstatusYConcepto) {
  abre();
  EXPECT_EQ(lista_->bEstatus->text(), QStringLiteral("Todos"));
  EXPECT_EQ(estatus(), (QStringList{QStringLiteral("Aplicado|Entrada"), QStringLiteral("Cancelado|Entrada"),
                                    QStringLiteral("Cancelado|Salida"), QStringLiteral("No aplicado|Salida")}));
  // The "applied" filter keeps every row that is not cancelled.
  lista_->mAplicados->trigger();
  EXPECT_EQ(estatus(), (QStringList{QStringLiteral("Aplicado|Entrada"), QStringLiteral("No aplicado|Salida")}))
      << "every movement not cancelled, also one not applied";
  lista_->mCancelados->trigger();
  // Filters on top of the status filter, leaving only the cancelled exit.
  lista_->vConcepto->setCurrentIndex(2);  // "Salida"
  EXPECT_EQ(estatus(), QStringList{QStringLiteral("Cancelado|Salida")});

  // Stored and shared with the count list: reopened on "Cancelados".
  abre();
  EXPECT_TRUE(lista_->mCancelados->isChecked());
  EXPECT_EQ(comun::LeeRegistro(comun::UsuarioActual(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                               QStringLiteral("FiltroEstatusFis")),
            QStringLiteral("3"));
}

TEST_F(ListaMovimientosTest, LosEstatusPropiosDeLaListaDeConteosSonTodos) {
  // Values 1 and 2 are stored by the count list but have no meaning here; each must fall back to
  // all statuses.
  for (const QString& v : {QStringLiteral("1"), QStringLiteral("2")}) {
    SCOPED_TRACE(v.toStdString());
    guardaEstatus(v);
    abre();
    EXPECT_TRUE(lista_->mTodosEstatus->isChecked());
    // 'O' is the status code the list reports for "all".
    EXPECT_EQ(lista_->estatus(), QChar(u'O'));
    // All four seeded movements are shown.
    EXPECT_EQ(lista_->mInventarios->recordCount(), 4);
  }
}

}  // namespace
}  // namespace conteo_test
