// The count window's tools as a user meets them: "Previsualización", "Toma
// Original" and "Agregar Art. NO contados" pressed in the window, their
// views and the "Filtros" dialog driven through the scripted seam.

#include "conteo_fixture.h"

#include "comun/registro.h"
#include "inventario/envio_conteo.h"
#include "inventario/previo_conteo.h"
#include "inventario/ventana_conteo.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace conteo_test {
namespace {

using inventario::ModoConteo;
using inventario::Tfinv_mov;

// A list context holding one row: the count the window opens. mueve always answers false, so the
// window cannot step to another count. refresca does nothing.
class ListaUnConteo : public inventario::ContextoListaConteo {
 public:
  inventario::FilaConteo filaActual() const override { return fila; }
  std::vector<inventario::FilaConteo> elegidos() const override { return {fila}; }
  bool mueve(int) override { return false; }
  void refresca() override {}
  inventario::FilaConteo fila;
};

// Opens the count window on the fixture's database and answers its dialogs and messages through
// guion_. lista_ is declared before forma_, so it is destroyed after the window that points to it.
class HerramientasVentanaTest : public ConteoFixture {
 protected:
  void SetUp() override { sesion_.Accesos[132] = 0x3FF; }
  void TearDown() override {
    if (forma_) forma_->doc.Editado = false;  // let it go without asking
    forma_.reset();
  }
  // The window on a new count, or on the stored count `doc` with the list's status text.
  void abre(const inventario::DocumentoConteo* doc = nullptr, const QString& estatus = {}) {
    // The row gives the window the count's id, folio, warehouse, date, ERP id and list status. The
    // tests use the status to open a pending or a sent count.
    if (doc) {
      lista_.fila.ID = doc->ID_Elegido;
      lista_.fila.Folio = doc->Folio;
      lista_.fila.Almacen = kAlmacen;
      lista_.fila.Fecha = kCaptura.date();
      lista_.fila.ID_Microsip = doc->ID_INV_MICROSIP;
      lista_.fila.Estatus = estatus;
    }
    // reset replaces and deletes any window from an earlier abre, as the sent-count test reopens
    // one.
    forma_.reset(shell::TMForm::Crea<Tfinv_mov>(doc ? ModoConteo::Abrir : ModoConteo::Nuevo, &lista_));
    forma_->show();
    // Buttons only become visible once the window is shown, and pulsa requires them visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forma_.get()));
  }
  void pulsa(const char* boton) {
    // Buttons are found by object name. A missing or hidden button fails the test, named in the
    // message.
    auto* b = forma_->findChild<QToolButton*>(QString::fromLatin1(boton));
    ASSERT_NE(b, nullptr) << boton;
    ASSERT_TRUE(b->isVisible()) << boton;
    b->click();
  }
  // The rows of a tool view's grid as "cell|cell|...", as shown.
  static QStringList rejilla(QDialog& d) {
    // textoCelda gives each cell as the grid displays it, so expectations include the display
    // format. A dialog without the grid yields no rows.
    auto* g = d.findChild<vista::Rejilla*>(QStringLiteral("cxGrid1"));
    QStringList r;
    if (!g) return r;
    for (int f = 0; f < g->model()->rowCount(); ++f) {
      QStringList celdas;
      for (int c = 0; c < g->model()->columnCount(); ++c) celdas << g->textoCelda(g->model()->index(f, c));
      r << celdas.join(u'|');
    }
    return r;
  }
  // The next modal view: its caption and rows.
  void leeVista(QString& titulo, QStringList& filas) {
    // Must be called before the button that opens the view. The answer is registered in advance,
    // runs while the dialog is modal, and accepts it after reading.
    guion_.respondeModal([&](QDialog& d) {
      titulo = d.windowTitle();
      filas = rejilla(d);
      return QDialog::Accepted;
    });
  }
  // Counts the modal dialogs guion_ has recorded, to show that a tool opened no view.
  std::size_t modales() const { return guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(); }

  ListaUnConteo lista_;
  std::unique_ptr<Tfinv_mov> forma_;
};

TEST_F(HerramientasVentanaTest, ElPrevioMuestraLasSalidasYElTotalSinBajarDeCero) {
  const int salida = articulo(QStringLiteral("SALIDA"));
  const int mayor = articulo(QStringLiteral("MAYOR"));
  const int fraccion = articulo(QStringLiteral("FRACCION"));
  // SALIDA has 12 before the capture and 3 out after it: stock 9, exits 3, total 10 − 3 = 7. MAYOR
  // has only 5 out: stock −5, total 2 − 5 clipped to 0. FRACCION's entry of 0.25 shows as 0
  // entries, while 10.5 + 0.25 = 10.75 shows as 11.
  movimiento(salida, QStringLiteral("E"), 12, kCaptura.addDays(-1));
  movimiento(salida, QStringLiteral("S"), 3, kCaptura.addSecs(600));  // after the first capture
  movimiento(mayor, QStringLiteral("S"), 5, kCaptura.addSecs(600));
  movimiento(fraccion, QStringLiteral("E"), 0.25, kCaptura.addSecs(600));
  const auto doc = guardado({linea(salida, QStringLiteral("SALIDA"), 10), linea(mayor, QStringLiteral("MAYOR"), 2),
                             linea(fraccion, QStringLiteral("FRACCION"), 10.5)});
  abre(&doc, QStringLiteral("Pendiente"));
  // Sets a search text so the test can see the preview clears it.
  forma_->findChild<QLineEdit*>(QStringLiteral("vBusca"))->setText(QStringLiteral("ART"));
  QString titulo;
  QStringList filas;
  // Every caption shows whole, and the columns still fit the window.
  QStringList cortados;
  int sobra = -1;
  guion_.respondeModal([&](QDialog& d) {
    titulo = d.windowTitle();
    filas = rejilla(d);
    auto* g = d.findChild<vista::Rejilla*>(QStringLiteral("cxGrid1"));
    // A non-empty header help text is taken as a caption cut short.
    for (int c = 0; g && c < g->model()->columnCount(); ++c)
      if (!g->ayudaEncabezado(c).isEmpty()) cortados << g->ayudaEncabezado(c);
    // A spare width of zero or more means all the columns fit inside the dialog.
    if (g) sobra = d.width() - g->horizontalHeader()->length();
    return QDialog::Accepted;
  });

  pulsa("bPrevio");

  EXPECT_EQ(cortados, QStringList{});
  EXPECT_GE(sobra, 0);
  EXPECT_EQ(titulo, QStringLiteral("Previsualización"));
  // Clave, Nombre, Cantidad, Existencia, Entradas, Salidas, Total: entries,
  // exits and the total are whole numbers, the fractions rounded.
  filas.sort();
  EXPECT_EQ(filas, (QStringList{QStringLiteral("FRACCION|ART FRACCION|10.50|0.25|0|0|11"),
                                QStringLiteral("MAYOR|ART MAYOR|2.00|-5|0|5|0"),
                                QStringLiteral("SALIDA|ART SALIDA|10.00|9|0|3|7")}))
      << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(forma_->findChild<QLineEdit*>(QStringLiteral("vBusca"))->text().isEmpty());
  // The preview creates no ERP document and leaves the count pending.
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_INVFIS")), 0);
  EXPECT_EQ(valor(QStringLiteral("SELECT ESTATUS FROM KVR_INVENTARIO_FISICO"))->aString(), inventario::kPendiente);
}

TEST_F(HerramientasVentanaTest, ElPrevioRedondeaEntradasSalidasYTotalYAbreEnLaPrimeraFila) {
  // Fractions of each rounding side; then enough articles to scroll.
  const struct {
    const char* clave;
    double cantidad, entrada, salida;
    const char* fila;
  } casos[] = {
      {"A-CUARTO", 1, 0.25, 0.75, "A-CUARTO|ART A-CUARTO|1.00|-0.5|0|1|1"},
      {"A-MEDIO", 2, 0.5, 0, "A-MEDIO|ART A-MEDIO|2.00|0.5|1|0|3"},
      {"A-TRES-CUARTOS", 0.25, 0.75, 0, "A-TRES-CUARTOS|ART A-TRES-CUARTOS|0.25|0.75|1|0|1"},
  };
  // A-CUARTO: 1 + 0.25 − 0.75 = 0.5 shows as 1; entries of 0.25 show as 0 and exits of 0.75 as 1.
  // A-MEDIO: entries of 0.5 show as 1 and a total of 2.5 as 3. A-TRES-CUARTOS: entries of 0.75
  // show as 1, and 0.25 + 0.75 = 1.
  std::vector<inventario::LineaConteo> lineas;
  QStringList esperadas;
  for (const auto& c : casos) {
    const QString clave = QString::fromLatin1(c.clave);
    const int a = articulo(clave);
    if (c.entrada > 0) movimiento(a, QStringLiteral("E"), c.entrada, kCaptura.addSecs(600));
    if (c.salida > 0) movimiento(a, QStringLiteral("S"), c.salida, kCaptura.addSecs(600));
    lineas.push_back(linea(a, clave, c.cantidad));
    esperadas << QString::fromLatin1(c.fila);
  }
  // Thirty more articles, Z00 to Z29, make the grid long enough to scroll, so a view that opened
  // away from its first row would show it.
  for (int i = 0; i < 30; ++i) {
    const QString clave = QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0'));
    lineas.push_back(linea(articulo(clave), clave, 1));
  }
  const auto doc = guardado(lineas);
  abre(&doc, QStringLiteral("Pendiente"));
  QStringList filas;
  int actual = -1, arriba = -1;
  guion_.respondeModal([&](QDialog& d) {
    filas = rejilla(d);
    auto* g = d.findChild<vista::Rejilla*>(QStringLiteral("cxGrid1"));
    // Lets pending events run so the grid's current row and scroll position have settled before
    // they are read.
    QApplication::processEvents();
    if (g) actual = g->currentIndex().row(), arriba = g->rowAt(0);
    return QDialog::Accepted;
  });
  pulsa("bPrevio");
  // 3 case rows plus the 30 Z articles.
  ASSERT_EQ(filas.size(), 33) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(filas.mid(0, 3), esperadas);
  EXPECT_EQ(actual, 0);
  EXPECT_EQ(arriba, 0);
}

TEST_F(HerramientasVentanaTest, LaTomaOriginalNadaEnUnPendienteYLaCapturaEnUnEnviado) {
  const int a = articulo(QStringLiteral("A"));
  movimiento(a, QStringLiteral("E"), 20, kCaptura.addDays(-1));
  movimiento(a, QStringLiteral("S"), 3, kCaptura.addSecs(600));
  auto doc = guardado({linea(a, QStringLiteral("A"), 4), linea(a, QStringLiteral("A"), 6, kCaptura.addSecs(60))});
  abre(&doc, QStringLiteral("Pendiente"));
  // On a pending count, bCalculo opens no view and shows no message.
  pulsa("bCalculo");
  EXPECT_EQ(modales(), 0u);
  EXPECT_TRUE(guion_.textos().isEmpty());

  ASSERT_NO_THROW(inventario::EnvioConteo(sesion_).InsertarInventario(doc));
  movimiento(a, QStringLiteral("E"), 100, kEnvio.addSecs(60));  // stock moves on after the send
  abre(&doc, QStringLiteral("Enviado"));
  ASSERT_EQ(forma_->detalle().partidas(), 1);  // the window shows the ERP line: 10 − 3
  EXPECT_DOUBLE_EQ(forma_->detalle().lineas()[0].Cantidad, 7);
  QString titulo;
  QStringList filas;
  leeVista(titulo, filas);
  // Each captured line appears with the stock recorded at the send, 20 − 3 = 17, not the 117 after
  // the later entry of 100.
  pulsa("bCalculo");
  EXPECT_EQ(titulo, QStringLiteral("Toma de inventario original"));
  // Clave, Nombre, Unidad, Cantidad, Existencia (at the send), Fecha y Hora Captura.
  EXPECT_EQ(filas, (QStringList{QStringLiteral("A|ART A|PZA|4.00|17|10/5/24 09:00:00"),
                                QStringLiteral("A|ART A|PZA|6.00|17|10/5/24 09:01:00")}));

  // A sent count is not previewed.
  guion_.limpia();
  // The recorded texts were cleared just before, so this message must be the only one, and no view
  // opens.
  pulsa("bPrevio");
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("El inventario ya fue enviadó")});
  EXPECT_EQ(modales(), 0u);
}

// A failure while the combined preview stages its lines: the send's texts,
// nothing left pending or staged, and the preview still opens (empty).
TEST_F(HerramientasVentanaTest, UnaFallaDelPrevioSeMuestraYNoDejaNada) {
  // The trigger rejects any staged line whose CANTIDAD is 2, so the second of the two lines below
  // fails partway through the staging.
  ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'linea rechazada';\n"
                         "SET TERM ^;\n"
                         "CREATE TRIGGER KVR_INV_COM_PRUEBA FOR KVR_INVENTARIO_FISICO_COM\n"
                         "BEFORE INSERT POSITION 5 AS BEGIN IF (NEW.CANTIDAD = 2) THEN EXCEPTION E_PRUEBA; END^\n"
                         "SET TERM ;^"));
  const int a = articulo(QStringLiteral("A"));
  inventario::DocumentoConteo doc = nuevoDocumento();
  doc.Combinado = true;
  doc.Nuevo = false;
  QString titulo;
  // Starts non-empty, so an empty result proves the view opened and its grid was read empty.
  QStringList filas{QStringLiteral("sin leer")};
  leeVista(titulo, filas);

  // Called directly, with no parent widget, on a combined document and two lines of the same
  // article.
  inventario::Previsualiza(sesion_, doc, {linea(a, QStringLiteral("A"), 1), linea(a, QStringLiteral("A"), 2)},
                           nullptr, {});

  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
  EXPECT_TRUE(guion_.ultimoTexto().contains(QLatin1String("linea rechazada"))) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(titulo, QStringLiteral("Previsualización"));
  EXPECT_TRUE(filas.isEmpty());
  // After the failure no transaction is left open, and the line staged before it is gone.
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_COM")), 0);
}

// Adds classifier 921, with values 931 and 932, on top of the window fixture.
class NoContadosVentanaTest : public HerramientasVentanaTest {
 protected:
  void SetUp() override {
    HerramientasVentanaTest::SetUp();
    ejecuta(QStringLiteral(
        "INSERT INTO CLASIFICADORES_CAT (CLASIFICADOR_ID, NOMBRE) VALUES (921, 'Marca');\n"
        "INSERT INTO CLASIFICADORES_CAT_VALORES (VALOR_CLASIF_ID, CLASIFICADOR_ID, VALOR) VALUES (931, 921, 'Una');\n"
        "INSERT INTO CLASIFICADORES_CAT_VALORES (VALOR_CLASIF_ID, CLASIFICADOR_ID, VALOR) VALUES (932, 921, 'Otra');"));
  }
  // Links the article to both values of 921, so a classifier filter meets it twice yet must add it
  // once. The stock is one entry the day before the capture; zero gets none.
  int deLaMarca(const char* clave, double existencia) {
    const int a = articulo(QString::fromLatin1(clave));
    for (int v : {931, 932})
      ejecuta(QStringLiteral("INSERT INTO ELEMENTOS_CAT_CLASIF VALUES (%1, %2, %3)").arg(++elemento_).arg(v).arg(a));
    if (existencia > 0) movimiento(a, QStringLiteral("E"), existencia, kCaptura.addDays(-1));
    return a;
  }
  // The next "Filtros": the classifier chosen, "&Aceptar".
  void eligeClasificador(int clasificador) {
    // Switches the dialog to classifier mode, picks the classifier and presses Aceptar. The
    // dialog's result is what the window receives.
    guion_.respondeModal([clasificador](QDialog& d) {
      d.findChild<QRadioButton*>(QStringLiteral("RBClasificadores"))->setChecked(true);
      d.findChild<vista::LookupCombo*>(QStringLiteral("cbClasificador"))->setKeyValue(clasificador);
      d.findChild<QPushButton*>(QStringLiteral("BtAceptar"))->click();
      return d.result();
    });
  }
  // The %2 placeholder prints amounts without trailing decimals, as 1 or 0.
  QStringList lineas() {
    QStringList r;
    for (const auto& l : forma_->detalle().lineas())
      r << QStringLiteral("%1|%2").arg(l.Clave).arg(l.Cantidad);
    return r;
  }
  int elemento_ = 940;
};

TEST_F(NoContadosVentanaTest, NuncaAgregaUnArticuloPresenteYConElAjusteOmiteLosSinExistencia) {
  QString si = QStringLiteral("S");
  // The setting is written before the window opens. The second half of the test overrides it
  // through ArtNoContadosSinExist.
  comun::ValorRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("NoArtSinExistencia"), si, false);
  const int presente = deLaMarca("PRESENTE", 5);
  deLaMarca("CON-EXISTENCIA", 5);
  deLaMarca("SIN-EXISTENCIA", 0);
  abre();
  // PRESENTE enters the count by hand first, so the tool must leave it out.
  ASSERT_TRUE(forma_->AgregaArt(presente, 1));
  ASSERT_EQ(lineas(), QStringList{QStringLiteral("PRESENTE|1")});

  eligeClasificador(921);
  pulsa("bNoCount");
  // Only CON-EXISTENCIA is added, with quantity 0. SIN-EXISTENCIA has no stock and the setting is
  // on.
  EXPECT_EQ(lineas(), (QStringList{QStringLiteral("PRESENTE|1"), QStringLiteral("CON-EXISTENCIA|0")}))
      << guion_.textos().join('|').toStdString();
  EXPECT_EQ(forma_->findChild<QLabel*>(QStringLiteral("vPartidas"))->text(), QStringLiteral("Partidas: 2"));
  const auto& nueva = forma_->detalle().lineas()[1];
  // The added line takes kEnvio as its capture time and the article's stock of 5.
  EXPECT_EQ(nueva.Fecha_Hora, kEnvio);
  EXPECT_DOUBLE_EQ(nueva.Existencia, 5);

  // Without the setting the article without stock comes too, and the ones
  // already in the count (those just added among them) are not added again.
  forma_->ArtNoContadosSinExist = false;
  eligeClasificador(921);
  pulsa("bNoCount");
  EXPECT_EQ(lineas(), (QStringList{QStringLiteral("PRESENTE|1"), QStringLiteral("CON-EXISTENCIA|0"),
                                   QStringLiteral("SIN-EXISTENCIA|0")}));
}

TEST_F(NoContadosVentanaTest, UnaOpcionSinElegirDejaElDialogoAbierto) {
  const int a = deLaMarca("A", 5);
  deLaMarca("B", 5);
  abre();
  ASSERT_TRUE(forma_->AgregaArt(a, 1));
  const struct {
    const char* opcion;
    const char* aviso;
  } casos[] = {{"RBLinea", "Seleccione una línea."},
               {"RBGrupo", "Seleccione un grupo."},
               {"RBClasificadores", "Seleccione un clasificador."}};
  // Each option is chosen without a selection. Aceptar leaves the dialog visible and shows the
  // option's warning; Cancelar then closes it, and the count keeps only A.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.opcion);
    guion_.limpia();
    bool abierto = false;
    guion_.respondeModal([&](QDialog& d) {
      d.findChild<QRadioButton*>(QString::fromLatin1(c.opcion))->setChecked(true);
      d.findChild<QPushButton*>(QStringLiteral("BtAceptar"))->click();
      abierto = d.isVisible();
      d.findChild<QPushButton*>(QStringLiteral("BtCancelar"))->click();
      return d.result();
    });
    pulsa("bNoCount");
    EXPECT_TRUE(abierto);
    EXPECT_EQ(guion_.textos(), QStringList{QString::fromUtf8(c.aviso)});
    EXPECT_EQ(lineas(), QStringList{QStringLiteral("A|1")});
  }
}

}  // namespace
}  // namespace conteo_test
