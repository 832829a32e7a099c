// The count window as a user meets it: offscreen, driven by component
// names, messages answered through the scripted seam.

#include "conteo_fixture.h"
#include "inventario/envio_conteo.h"
#include "inventario/inv_mov.h"

#include "comun/mensaje.h"
#include "comun/registro.h"

#include <QImage>
#include <QRadioButton>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace conteo_test {
namespace {

using inventario::Tfinv_mov;

// Count-list context given to the window in these tests: it reports `fila` as the current row,
// reports every move to another row as failed, and counts each refresh in `refrescos`.
class ListaFalsa : public inventario::ContextoListaConteo {
 public:
  inventario::FilaConteo filaActual() const override { return fila; }
  std::vector<inventario::FilaConteo> elegidos() const override {
    // With nothing ticked the chosen rows are the current row alone, so combine mode then works on
    // that one count.
    return marcados.empty() ? std::vector<inventario::FilaConteo>{fila} : marcados;
  }
  bool mueve(int) override { return false; }
  void refresca() override { ++refrescos; }
  inventario::FilaConteo fila;
  std::vector<inventario::FilaConteo> marcados;
  int refrescos = 0;
};

class InvMovTest : public ConteoFixture {
 protected:
  void SetUp() override {
    sesion_.Accesos[132] = 0x3FF;  // every right of the count window
    // Each test starts from a new, empty count bound to `lista_`; tests that need another mode
    // clear `Editado` and replace `forma_`.
    forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Nuevo, &lista_));
    forma_->show();
    // Key clicks go to the focused widget, so the window has to be on screen before any test types
    // into it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forma_.get()));
  }
  void TearDown() override {
    forma_->doc.Editado = false;  // let it go without asking
    forma_.reset();
  }
  template <class W>
  W* c(const char* nombre) {
    // Searches the whole widget tree by object name; a missing name is recorded as a failure that
    // names it.
    W* w = forma_->findChild<W*>(QString::fromLatin1(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
  }
  // Types `texto` and Enter into the key cell of the grid, as a scanner does.
  void escanea(const QString& texto) {
    auto* g = c<QTableView>("cxGrid1");
    g->setFocus();
    // Lets the focus change reach the grid before the first key is sent.
    QApplication::processEvents();
    // Each key goes where the keyboard's focus is at that moment: the first
    // one opens the cell's editor, which takes the rest.
    for (QChar ch : texto) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    // Return commits the typed key, and the window then looks it up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
  }
  QString partidas() { return c<QLabel>("vPartidas")->text(); }
  // The list's row of a stored count in the fixture's warehouse.
  static inventario::FilaConteo fila(int id, const QString& folio, const QString& estatus, int erp = 0) {
    inventario::FilaConteo f;
    f.ID = id;
    f.Folio = folio;
    f.Almacen = kAlmacen;
    f.Fecha = QDate(2024, 5, 10);
    // An `erp` of 0 is the default, for a count that was never sent to the ERP.
    f.ID_Microsip = erp;
    f.Estatus = estatus;
    return f;
  }

  ListaFalsa lista_;
  std::unique_ptr<Tfinv_mov> forma_;
};

// A barcode registered as another key of P1, scanned twice, has to give two separate lines, each
// with quantity 1, the article's own key P1 and a capture time; the units label then reads 2.
TEST_F(InvMovTest, DosEscaneosDeLaMismaClaveSonDosLineasConLaClavePrincipal) {
  const int id = articulo(QStringLiteral("P1"));
  // Registers 750100 as one more key of article P1.
  ejecuta(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, '750100', %1, 18)").arg(id));
  escanea(QStringLiteral("750100"));
  escanea(QStringLiteral("750100"));
  const auto& l = forma_->detalle().lineas();
  // On failure the texts of the messages shown are printed to explain why.
  ASSERT_GE(l.size(), 2u) << guion_.textos().join('|').toStdString();
  for (int i : {0, 1}) {
    EXPECT_EQ(l[i].ID_Articulo, id);
    EXPECT_EQ(l[i].Clave, QStringLiteral("P1"));
    EXPECT_DOUBLE_EQ(l[i].Cantidad, 1);
    EXPECT_TRUE(l[i].Fecha_Hora.isValid());
  }
  EXPECT_EQ(c<QLabel>("lbUnidades")->text(), QStringLiteral("Unidades: 2"));
}

// An article with status B and one marked not stockable are each refused with their own message,
// shown exactly once, and no line keeps either article.
TEST_F(InvMovTest, ArticulosRechazadosConSuTexto) {
  const int baja = articulo(QStringLiteral("BJ"));
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET ESTATUS = 'B' WHERE ARTICULO_ID = %1").arg(baja));
  const int noAlm = articulo(QStringLiteral("NA"));
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET ES_ALMACENABLE = 'N' WHERE ARTICULO_ID = %1").arg(noAlm));
  escanea(QStringLiteral("BJ"));
  escanea(QStringLiteral("NA"));
  EXPECT_EQ(guion_.cuenta(QStringLiteral("El artículo está dado de baja")), 1);
  EXPECT_EQ(guion_.cuenta(QStringLiteral("El artículo no es almacenable.")), 1);
  // An `ID_Articulo` of 0 is a line with no article, like the blank line left after a refusal.
  for (const auto& l : forma_->detalle().lineas()) EXPECT_EQ(l.ID_Articulo, 0);
}

TEST_F(InvMovTest, CtrlSuprSobreLaUnicaLineaDejaUnaBlanca) {
  articulo(QStringLiteral("U1"));
  escanea(QStringLiteral("U1"));
  auto* g = c<QTableView>("cxGrid1");
  // Keep only the captured line.
  while (forma_->detalle().partidas() > 1) {
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
  }
  // Deleting the last line must not leave the grid empty: one blank line with no article takes its
  // place.
  QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(forma_->detalle().partidas(), 1);
  EXPECT_EQ(forma_->detalle().lineas()[0].ID_Articulo, 0);
  EXPECT_EQ(partidas(), QStringLiteral("Partidas: 1"));
}

// Opening the article list sets `banderaArt` and clears both first-time flags, yet closing still
// asks about cancelling the edit; answering No keeps the window open.
TEST_F(InvMovTest, CerrarTrasLaListaDeArticulosPreguntaTodavia) {
  articulo(QStringLiteral("L1"));
  escanea(QStringLiteral("L1"));
  c<QToolButton>("bListaArt")->click();
  EXPECT_TRUE(forma_->banderaArt);
  EXPECT_FALSE(forma_->PrimeraV);
  EXPECT_FALSE(lista_.PrimeraVez);
  forma_->show();
  // Queues No as the answer to the next message the window shows.
  guion_.responde(comun::kNo);
  forma_->close();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("¿Desea cancelar la edición del documento?")), 1);
  EXPECT_TRUE(forma_->isVisible());
}

// A count saved, reopened in `Abrir` mode (read-only until Ctrl+M turns on edit), given one more
// scan and saved again must have three detail rows, so the second save keeps the first two lines.
TEST_F(InvMovTest, GuardarReabrirEditarYGuardarConservaCadaLinea) {
  articulo(QStringLiteral("G1"));
  articulo(QStringLiteral("G2"));
  escanea(QStringLiteral("G1"));
  escanea(QStringLiteral("G2"));
  c<QToolButton>("bSaveClose")->click();
  ASSERT_GT(forma_->doc.ID_Elegido, 0) << guion_.textos().join('|').toStdString();
  const int id = forma_->doc.ID_Elegido;
  EXPECT_FALSE(forma_->isVisible());

  // The reopened window reads the count through the list's current row, with the id and folio the
  // first save gave it.
  lista_.fila = fila(id, forma_->doc.Folio, QStringLiteral("Pendiente"));
  forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Abrir, &lista_));
  forma_->show();
  EXPECT_EQ(forma_->detalle().partidas(), 2);
  EXPECT_FALSE(c<QToolButton>("bEdit")->isChecked());
  QTest::keyClick(c<QTableView>("cxGrid1"), Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(c<QToolButton>("bEdit")->isChecked());
  escanea(QStringLiteral("G1"));
  c<QToolButton>("bSaveClose")->click();
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d"),
                   {{QStringLiteral("d"), id}}),
            3)
      << guion_.textos().join('|').toStdString();
}

// After sending, the two captured lines of E1 (1 and 2) come back as the ERP's single line of
// quantity 3 with no capture time, and neither the grid nor edit mode can be turned to editing.
TEST_F(InvMovTest, UnConteoEnviadoAbreSoloLecturaConLasLineasDelErp) {
  const int a = articulo(QStringLiteral("E1"));
  auto doc = guardado({linea(a, QStringLiteral("E1"), 1), linea(a, QStringLiteral("E1"), 2)});
  inventario::EnvioConteo envio(sesion_);
  ASSERT_TRUE(envio.InsertarInventario(doc)) << guion_.textos().join('|').toStdString();
  lista_.fila = fila(doc.ID_Elegido, doc.Folio, QStringLiteral("Enviado"), doc.ID_INV_MICROSIP);
  forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Abrir, &lista_));
  ASSERT_EQ(forma_->detalle().partidas(), 1);  // the ERP's one line per article
  EXPECT_DOUBLE_EQ(forma_->detalle().lineas()[0].Cantidad, 3);
  EXPECT_FALSE(forma_->detalle().lineas()[0].Fecha_Hora.isValid());
  auto* g = c<QTableView>("cxGrid1");
  EXPECT_FALSE(g->model()->flags(g->model()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(c<QToolButton>("bEdit")->isChecked());
}

// With the NoArtSinExistencia setting at S, scanning an article with no stock asks first;
// answering No adds nothing, and no queued answer is left over.
TEST_F(InvMovTest, SinExistenciaConElAjustePreguntaYNoNoAgrega) {
  QString si = QStringLiteral("S");
  comun::ValorRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("NoArtSinExistencia"), si, false);
  forma_->doc.Editado = false;
  // The window is created again after the setting is written, the first one being let go without
  // asking.
  forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Nuevo, &lista_));
  forma_->show();
  articulo(QStringLiteral("S0"));
  guion_.responde(comun::kNo);
  escanea(QStringLiteral("S0"));
  EXPECT_EQ(guion_.cuenta(QStringLiteral(
                "El Artículo no cuenta con existencia. ¿Desea continuar y agregarlo igualmente?")), 1);
  for (const auto& l : forma_->detalle().lineas()) EXPECT_EQ(l.ID_Articulo, 0);
  // Zero pending answers shows that the queued No was consumed by that question.
  EXPECT_EQ(guion_.pendientes(), 0u);
}

// With `rb2` chosen, typing "rojo rojo" must leave only the row of "ROJO SOBRE ROJO" visible;
// "TINTA ROJA" and any line without an article (ID 0 differs from `a`) are hidden.
TEST_F(InvMovTest, BuscarRojoRojoMuestraSoloLosNombresConDosRojo) {
  const int a = articulo(QStringLiteral("R1"));
  const int b = articulo(QStringLiteral("R2"));
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = 'ROJO SOBRE ROJO' WHERE ARTICULO_ID = %1").arg(a));
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = 'TINTA ROJA' WHERE ARTICULO_ID = %1").arg(b));
  escanea(QStringLiteral("R1"));
  escanea(QStringLiteral("R2"));
  c<QRadioButton>("rb2")->click();
  QTest::keyClicks(c<QLineEdit>("vBusca"), QStringLiteral("rojo rojo"));
  auto* g = c<QTableView>("cxGrid1");
  const auto& l = forma_->detalle().lineas();
  for (int f = 0; f < static_cast<int>(l.size()); ++f)
    EXPECT_EQ(g->isRowHidden(f), l[f].ID_Articulo != a) << f;
  // The words found are painted on light yellow.
  const QImage imagen = g->viewport()->grab().toImage();
  int amarillos = 0;
  for (int y = 0; y < imagen.height(); ++y)
    for (int x = 0; x < imagen.width(); ++x) amarillos += imagen.pixelColor(x, y) == QColor(246, 253, 153);
  EXPECT_GT(amarillos, 0);
}

// Combines two ticked counts while the list's current row is a third; answering Yes to
// `dxBarButton9` must remove exactly one of the two combined counts and leave the current row's
// count stored.
TEST_F(InvMovTest, EliminarCombinadoNuncaTocaLaFilaDeLaLista) {
  const int a = articulo(QStringLiteral("K1"));
  auto uno = guardado({linea(a, QStringLiteral("K1"), 1)});
  auto dos = guardado({linea(a, QStringLiteral("K1"), 2)});
  auto otro = guardado({linea(a, QStringLiteral("K1"), 5)});
  lista_.fila = fila(otro.ID_Elegido, otro.Folio, QStringLiteral("Pendiente"));
  lista_.marcados = {fila(uno.ID_Elegido, uno.Folio, QStringLiteral("Pendiente")),
                     fila(dos.ID_Elegido, dos.Folio, QStringLiteral("Pendiente"))};
  forma_->doc.Editado = false;
  forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Combinar, &lista_));
  // One line from each of the two combined counts.
  EXPECT_EQ(forma_->detalle().partidas(), 2);
  // The folio field shows both folios joined by a comma, in the order they were ticked.
  EXPECT_EQ(c<QLineEdit>("edtFolio")->text(), uno.Folio + QLatin1Char(',') + dos.Folio);
  guion_.responde(comun::kSi);
  c<QToolButton>("dxBarButton9")->click();
  const auto existe = [&](int id) {
    return numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :d"),
                  {{QStringLiteral("d"), id}});
  };
  EXPECT_EQ(existe(otro.ID_Elegido), 1);
  EXPECT_EQ(existe(uno.ID_Elegido) + existe(dos.ID_Elegido), 1) << guion_.textos().join('|').toStdString();
}

}  // namespace
}  // namespace conteo_test
