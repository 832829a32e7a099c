// The count window as a user meets it: offscreen, driven by component
// names, messages answered through the scripted seam.

#include "apoyo/espia_transacciones.h"
#include "conteo_fixture.h"
#include "inventario/envio_conteo.h"
#include "inventario/ventana_conteo.h"

#include "comun/imprimir_reporte1.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "inventario/modelo_detalle.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QDateEdit>
#include <QPointer>

#include <QImage>
#include <QRadioButton>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <memory>

namespace conteo_test {
namespace {

using inventario::Tfinv_mov;

class ListaFalsa : public inventario::ContextoListaConteo {
 public:
  inventario::FilaConteo filaActual() const override { return fila; }
  std::vector<inventario::FilaConteo> elegidos() const override {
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
  InvMovTest() = default;
  explicit InvMovTest(apoyo::ErpTemporal::Opciones o) : ConteoFixture(o) {}
  void SetUp() override {
    sesion_.Accesos[132] = 0x3FF;  // every right of the count window
    forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Nuevo, &lista_));
    forma_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forma_.get()));
  }
  void TearDown() override {
    forma_->doc.Editado = false;  // let it go without asking
    forma_.reset();
    // Every path of the window, up to its closing: the shared transactions end only in units of work.
    EXPECT_EQ(espia_.fuera(), QStringList{});
  }
  template <class W>
  W* c(const char* nombre) {
    W* w = forma_->findChild<W*>(QString::fromLatin1(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
  }
  // Types `texto` and Enter into the key cell of the grid, as a scanner does.
  void escanea(const QString& texto) {
    auto* g = c<QTableView>("cxGrid1");
    g->setFocus();
    QApplication::processEvents();
    // Each key goes where the keyboard's focus is at that moment: the first
    // one opens the cell's editor, which takes the rest.
    for (QChar ch : texto) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
  }
  QString partidas() { return c<QLabel>("vPartidas")->text(); }
  // A window of its own on the list's current row (or the ticked ones).
  void abre(inventario::ModoConteo modo) {
    forma_->doc.Editado = false;
    forma_.reset(shell::TMForm::Crea<Tfinv_mov>(modo, &lista_));
    forma_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forma_.get()));
  }
  int filaActual() { return c<QTableView>("cxGrid1")->currentIndex().row(); }
  int columnaActual() { return c<QTableView>("cxGrid1")->currentIndex().column(); }
  // Two pending counts ticked for combining and a third the list stands on,
  // and the window combining them.
  struct Combinacion {
    inventario::DocumentoConteo uno, dos, otro;
  };
  Combinacion combina(const QString& clave) {
    const int a = articulo(clave);
    Combinacion r{guardado({linea(a, clave, 1)}), guardado({linea(a, clave, 2)}), guardado({linea(a, clave, 5)})};
    lista_.fila = fila(r.otro.ID_Elegido, r.otro.Folio, QStringLiteral("Pendiente"));
    lista_.marcados = {fila(r.uno.ID_Elegido, r.uno.Folio, QStringLiteral("Pendiente")),
                       fila(r.dos.ID_Elegido, r.dos.Folio, QStringLiteral("Pendiente"))};
    abre(inventario::ModoConteo::Combinar);
    return r;
  }
  static void guarda(const QString& c1, const QString& c2, const QString& nombre, QString valor) {
    comun::ValorRegistro({}, c1, c2, nombre, valor, false);
  }
  // The list's row of a stored count in the fixture's warehouse.
  static inventario::FilaConteo fila(int id, const QString& folio, const QString& estatus, int erp = 0) {
    inventario::FilaConteo f;
    f.ID = id;
    f.Folio = folio;
    f.Almacen = kAlmacen;
    f.Fecha = QDate(2024, 5, 10);
    f.ID_Microsip = erp;
    f.Estatus = estatus;
    return f;
  }

  // A stored pending count of one line of article `clave`, the list's current row.
  inventario::DocumentoConteo pendienteEnLaLista(const QString& clave) {
    const auto doc = guardado({linea(articulo(clave), clave, 1)});
    lista_.fila = fila(doc.ID_Elegido, doc.Folio, QStringLiteral("Pendiente"));
    return doc;
  }

  ListaFalsa lista_;
  std::unique_ptr<Tfinv_mov> forma_;
  apoyo::EspiaTransacciones espia_{sesion_};
};

TEST_F(InvMovTest, DosEscaneosDeLaMismaClaveSonDosLineasConLaClavePrincipal) {
  const int id = articulo(QStringLiteral("P1"));
  ejecuta(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, '750100', %1, 18)").arg(id));
  escanea(QStringLiteral("750100"));
  escanea(QStringLiteral("750100"));
  const auto& l = forma_->detalle().lineas();
  ASSERT_GE(l.size(), 2u) << guion_.textos().join('|').toStdString();
  for (int i : {0, 1}) {
    EXPECT_EQ(l[i].ID_Articulo, id);
    EXPECT_EQ(l[i].Clave, QStringLiteral("P1"));
    EXPECT_DOUBLE_EQ(l[i].Cantidad, 1);
    EXPECT_EQ(l[i].Fecha_Hora, kEnvio);  // the program's clock (fixed by the fixture)
  }
  EXPECT_EQ(c<QLabel>("lbUnidades")->text(), QStringLiteral("Unidades: 2"));
  // The send writes one ERP line for the article, with both scans.
  c<QToolButton>("btnEnviarinv")->click();
  ASSERT_GT(forma_->doc.ID_INV_MICROSIP, 0) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE_ARTICULO || '=' || CAST(UNIDADES AS INTEGER) FROM DOCTOS_INVFIS_DET "
                                 "WHERE DOCTO_INVFIS_ID = :d"),
                  {{QStringLiteral("d"), forma_->doc.ID_INV_MICROSIP}}),
            QStringList{QStringLiteral("P1=2")});
  EXPECT_FALSE(forma_->isVisible());  // a sent count closes its window
}

TEST_F(InvMovTest, ArticulosRechazadosConSuTexto) {
  const int baja = articulo(QStringLiteral("BJ"));
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET ESTATUS = 'B' WHERE ARTICULO_ID = %1").arg(baja));
  const int noAlm = articulo(QStringLiteral("NA"));
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET ES_ALMACENABLE = 'N' WHERE ARTICULO_ID = %1").arg(noAlm));
  escanea(QStringLiteral("BJ"));
  escanea(QStringLiteral("NA"));
  EXPECT_EQ(guion_.cuenta(QStringLiteral("El artículo está dado de baja")), 1);
  EXPECT_EQ(guion_.cuenta(QStringLiteral("El artículo no es almacenable.")), 1);
  for (const auto& l : forma_->detalle().lineas()) EXPECT_EQ(l.ID_Articulo, 0);
}

TEST_F(InvMovTest, UnaClaveMasLargaQueCualquieraNoExiste) {
  const QString larga = QStringLiteral("1234567890123456789012345678901234567890");
  escanea(larga);
  EXPECT_EQ(guion_.textos(),
            QStringList{QStringLiteral("El artículo con clave: '") + larga + QStringLiteral("' no existe, favor de verificar")});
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
  QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(forma_->detalle().partidas(), 1);
  EXPECT_EQ(forma_->detalle().lineas()[0].ID_Articulo, 0);
  EXPECT_EQ(partidas(), QStringLiteral("Partidas: 1"));
}

TEST_F(InvMovTest, CerrarTrasLaListaDeArticulosPreguntaTodavia) {
  articulo(QStringLiteral("L1"));
  escanea(QStringLiteral("L1"));
  c<QToolButton>("bListaArt")->click();
  EXPECT_TRUE(forma_->banderaArt);
  EXPECT_FALSE(forma_->PrimeraV);
  EXPECT_FALSE(lista_.PrimeraVez);
  forma_->show();
  guion_.responde(comun::kNo);
  forma_->close();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("¿Desea cancelar la edición del documento?")), 1);
  EXPECT_TRUE(forma_->isVisible());
}

TEST_F(InvMovTest, GuardarReabrirEditarYGuardarConservaCadaLinea) {
  articulo(QStringLiteral("G1"));
  articulo(QStringLiteral("G2"));
  escanea(QStringLiteral("G1"));
  escanea(QStringLiteral("G2"));
  c<QToolButton>("bSaveClose")->click();
  ASSERT_GT(forma_->doc.ID_Elegido, 0) << guion_.textos().join('|').toStdString();
  const int id = forma_->doc.ID_Elegido;
  EXPECT_FALSE(forma_->isVisible());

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

TEST_F(InvMovTest, UnConteoEnviadoAbreSoloLecturaConLasLineasDelErp) {
  const int a = articulo(QStringLiteral("E1"));
  auto doc = guardado({linea(a, QStringLiteral("E1"), 1), linea(a, QStringLiteral("E1"), 2)});
  inventario::EnvioConteo envio(sesion_);
  ASSERT_TRUE(hecho([&] { envio.InsertarInventario(doc); })) << textoRechazo().toStdString();
  lista_.fila = fila(doc.ID_Elegido, doc.Folio, QStringLiteral("Enviado"), doc.ID_INV_MICROSIP);
  forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Abrir, &lista_));
  ASSERT_EQ(forma_->detalle().partidas(), 1);  // the ERP's one line per article
  EXPECT_DOUBLE_EQ(forma_->detalle().lineas()[0].Cantidad, 3);
  EXPECT_FALSE(forma_->detalle().lineas()[0].Fecha_Hora.isValid());
  auto* g = c<QTableView>("cxGrid1");
  EXPECT_FALSE(g->model()->flags(g->model()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(c<QToolButton>("bEdit")->isChecked());
}

TEST_F(InvMovTest, SinExistenciaConElAjustePreguntaYNoNoAgrega) {
  QString si = QStringLiteral("S");
  comun::ValorRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("NoArtSinExistencia"), si, false);
  forma_->doc.Editado = false;
  forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Nuevo, &lista_));
  forma_->show();
  articulo(QStringLiteral("S0"));
  guion_.responde(comun::kNo);
  escanea(QStringLiteral("S0"));
  const QString pregunta =
      QStringLiteral("El Artículo no cuenta con existencia. ¿Desea continuar y agregarlo igualmente?");
  EXPECT_EQ(guion_.cuenta(pregunta), 1);
  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Sin existencia"));
  for (const auto& l : forma_->detalle().lineas()) EXPECT_EQ(l.ID_Articulo, 0);
  // Yes adds it after all.
  guion_.responde(comun::kSi);
  escanea(QStringLiteral("S0"));
  EXPECT_EQ(guion_.cuenta(pregunta), 2);
  EXPECT_EQ(forma_->detalle().lineas().front().Clave, QStringLiteral("S0"));
  EXPECT_EQ(guion_.pendientes(), 0u);
}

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

TEST_F(InvMovTest, EliminarCombinadoNuncaTocaLaFilaDeLaLista) {
  const auto [uno, dos, otro] = combina(QStringLiteral("K1"));
  EXPECT_EQ(forma_->detalle().partidas(), 2);
  EXPECT_EQ(c<QLineEdit>("edtFolio")->text(), uno.Folio + QLatin1Char(',') + dos.Folio);
  guion_.responde(comun::kSi);
  c<QToolButton>("bEliminar")->click();
  const auto existe = [&](int id) {
    return numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :d"),
                  {{QStringLiteral("d"), id}});
  };
  EXPECT_EQ(existe(otro.ID_Elegido), 1);
  EXPECT_EQ(existe(uno.ID_Elegido) + existe(dos.ID_Elegido), 1) << guion_.textos().join('|').toStdString();
}

TEST_F(InvMovTest, CadaDerechoHabilitaSuControl) {
  const std::pair<const char*, std::uint32_t> controles[] = {
      {"bNew", 0x4},       {"bEdit", 0x8},     {"bCancelar", 0x10},     {"bPrint", 0x20},
      {"bListaArt", 0x40}, {"vFecha", 0x80},   {"btnEnviarinv", 0x100}, {"bNoCount", 0x200}};
  // Every other right, then the rest: each control follows its own bit alone.
  for (const std::uint32_t acceso : {0x4u | 0x10u | 0x40u | 0x100u, 0x8u | 0x20u | 0x80u | 0x200u}) {
    sesion_.Accesos[132] = acceso;
    abre(inventario::ModoConteo::Nuevo);
    for (const auto& [nombre, bit] : controles)
      EXPECT_EQ(c<QWidget>(nombre)->isEnabled(), (acceso & bit) != 0) << nombre << " con " << acceso;
  }
}

// "Guardar y nuevo" (F12) leaves the window on a new count: without the
// right "Nuevo" it asks for another user's authorisation before it saves,
// and refused it saves nothing and stays on the count being edited.
TEST_F(InvMovTest, GuardarYNuevoPideElDerechoNuevoAntesDeGuardar) {
  const auto doc = pendienteEnLaLista(QStringLiteral("N1"));
  const auto lineasGuardadas = [&] {
    return numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d"),
                  {{QStringLiteral("d"), doc.ID_Elegido}});
  };
  for (const bool conDerecho : {false, true}) {
    SCOPED_TRACE(conDerecho);
    sesion_.Accesos[132] = conDerecho ? 0x3FFu : 0x3FFu & ~0x4u;
    abre(inventario::ModoConteo::Abrir);
    c<QToolButton>("bEdit")->click();
    escanea(QStringLiteral("N1"));
    guion_.limpia();
    guion_.responde(comun::kNo);  // no other user is asked to authorise
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    const int preguntas = guion_.cuenta(
        QStringLiteral("No tiene permisos para hacer un nuevo inventario.\r¿Desea que otro usuario lo autorice?"));
    EXPECT_EQ(preguntas, conDerecho ? 0 : 1) << guion_.textos().join('|').toStdString();
    EXPECT_EQ(lineasGuardadas(), conDerecho ? 2 : 1);
    EXPECT_EQ(forma_->doc.Nuevo, conDerecho) << "a new count follows only with the right";
    if (!conDerecho) {
      EXPECT_EQ(forma_->doc.ID_Elegido, doc.ID_Elegido);
      EXPECT_TRUE(c<QToolButton>("bEdit")->isChecked());
    }
  }
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO"), {}), 1);
}

// "Eliminar" needs the right "Cancelar" (0x10), the one that takes a count
// out of use; without it and without another user's authorisation the count
// stays and no question about deleting is asked.
TEST_F(InvMovTest, EliminarPideElDerechoCancelar) {
  const auto doc = pendienteEnLaLista(QStringLiteral("X1"));
  const auto existe = [&] {
    return numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :d"),
                  {{QStringLiteral("d"), doc.ID_Elegido}});
  };
  sesion_.Accesos[132] = 0x3FFu & ~0x10u;
  abre(inventario::ModoConteo::Abrir);
  guion_.limpia();
  guion_.responde(comun::kNo);
  c<QToolButton>("bEliminar")->click();
  EXPECT_EQ(guion_.textos(),
            QStringList{QStringLiteral("No tiene permisos para eliminar un inventario.\r¿Desea que otro usuario lo autorice?")});
  EXPECT_EQ(existe(), 1);
  EXPECT_TRUE(forma_->isVisible());

  sesion_.Accesos[132] = 0x10;
  abre(inventario::ModoConteo::Abrir);
  guion_.limpia();
  guion_.responde(comun::kSi);
  c<QToolButton>("bEliminar")->click();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("¿Desea eliminar el documento?")});
  EXPECT_EQ(existe(), 0);
}

TEST_F(InvMovTest, ElEstatusMuestraSuImagenYCanceladoDeshabilitaLaRejilla) {
  const int a = articulo(QStringLiteral("I1"));
  auto doc = guardado({linea(a, QStringLiteral("I1"), 1)});
  const std::pair<const char*, const char*> casos[] = {{"Pendiente", "imgPendiente"},
                                                       {"Enviado", "imgNormal"},
                                                       {"Aplicado", "imgAplicado"},
                                                       {"Cancelado", "imgCancelado"}};
  for (const auto& [estatus, imagen] : casos) {
    lista_.fila = fila(doc.ID_Elegido, doc.Folio, QString::fromLatin1(estatus));
    abre(inventario::ModoConteo::Abrir);
    for (const char* img : {"imgPendiente", "imgNormal", "imgAplicado", "imgCancelado"})
      EXPECT_EQ(c<QLabel>(img)->isVisible(), qstrcmp(img, imagen) == 0) << estatus << " " << img;
    EXPECT_EQ(c<QTableView>("cxGrid1")->isEnabled(), qstrcmp(estatus, "Cancelado") != 0) << estatus;
  }
  // The cancelled count has no ERP lines: its own line shows, and the first line is reached.
  EXPECT_EQ(forma_->detalle().partidas(), 1);
  QTRY_COMPARE(filaActual(), 0);
}

TEST_F(InvMovTest, ImprimirUnConteoNuevoLoGuardaPrimeroYDaSuIdAlDialogo) {
  c<QToolButton>("bPrint")->click();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("Error: El inventario no tiene artículos")), 1);
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());

  articulo(QStringLiteral("P1"));
  escanea(QStringLiteral("P1"));
  comun::TfImprimirReporte1* dialogo = nullptr;
  int id = 0, carpeta = 0;
  QString sistema;
  guion_.respondeModal([&](QDialog& d) {
    dialogo = qobject_cast<comun::TfImprimirReporte1*>(&d);
    if (dialogo) {
      id = dialogo->ID;
      carpeta = dialogo->FolderID;
      sistema = dialogo->Sistema + u'/' + dialogo->Ventana + u'/' + dialogo->Documento;
    }
    return 2;
  });
  c<QToolButton>("bPrint")->click();
  ASSERT_NE(dialogo, nullptr) << guion_.textos().join('|').toStdString();
  EXPECT_GT(id, 0);
  EXPECT_EQ(id, forma_->doc.ID_Elegido);
  EXPECT_EQ(sistema, QStringLiteral("Inventarios/Inventarios/Inventarios"));
  EXPECT_GT(carpeta, 0);  // the templates' folder of counts
  // What was printed is stored, as another station sees it.
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d"),
                   {{QStringLiteral("d"), id}}),
            1);
  EXPECT_TRUE(c<QLabel>("imgPendiente")->isVisible());
}

TEST_F(InvMovTest, GuardarImprimeSoloConElDerecho) {
  articulo(QStringLiteral("D1"));
  for (const std::uint32_t acceso : {0x3FFu & ~0x20u, 0x3FFu}) {
    sesion_.Accesos[132] = acceso;
    abre(inventario::ModoConteo::Nuevo);
    escanea(QStringLiteral("D1"));
    const std::size_t antes = guion_.llamadas(apoyo::Llamada::Tipo::Modal).size();
    c<QToolButton>("bSaveClose")->click();
    ASSERT_TRUE(forma_->doc.Guardado) << guion_.textos().join('|').toStdString();
    EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size() - antes, (acceso & 0x20) ? 1u : 0u);
  }
}

TEST_F(InvMovTest, EnterLlevaDeLaClaveALaCantidadYDeAhiAUnaLineaNueva) {
  articulo(QStringLiteral("N1"));
  escanea(QStringLiteral("N1"));
  auto* g = c<QTableView>("cxGrid1");
  const int capturada = forma_->detalle().actual();
  EXPECT_EQ(g->model()->index(capturada, inventario::ModeloDetalle::Cantidad).data().toString(),
            QStringLiteral("1.00"));
  c<QLineEdit>("vBusca")->setText(QStringLiteral("N"));
  g->setFocus();
  g->setCurrentIndex(g->model()->index(capturada, inventario::ModeloDetalle::Clave));
  QTest::keyClick(g, Qt::Key_Return);
  EXPECT_EQ(columnaActual(), inventario::ModeloDetalle::Cantidad);

  // A quantity below one unit stays where it is.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(guion_.cuenta(QStringLiteral("La cantidad especificada no es válida")), 1);
  EXPECT_EQ(filaActual(), capturada);
  EXPECT_DOUBLE_EQ(forma_->detalle().lineas()[capturada].Cantidad, 0);

  // A quantity typed into the cell, and Enter: a blank line at the end takes the next key.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(forma_->detalle().lineas()[capturada].Cantidad, 7);
  const auto& l = forma_->detalle().lineas();
  EXPECT_EQ(filaActual(), static_cast<int>(l.size()) - 1);
  EXPECT_EQ(l.back().ID_Articulo, 0);
  EXPECT_EQ(columnaActual(), inventario::ModeloDetalle::Clave);
  EXPECT_TRUE(c<QLineEdit>("vBusca")->text().isEmpty());
  EXPECT_EQ(c<QLabel>("lbUnidades")->text(), QStringLiteral("Unidades: 7"));
}

TEST_F(InvMovTest, CtrlSuprConLaCeldaAbiertaBorraLaLinea) {
  articulo(QStringLiteral("C1"));
  articulo(QStringLiteral("C2"));
  escanea(QStringLiteral("C1"));
  escanea(QStringLiteral("C2"));
  auto* g = c<QTableView>("cxGrid1");
  g->setCurrentIndex(g->model()->index(0, inventario::ModeloDetalle::Clave));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));  // the cell's editor holds an unknown key
  ASSERT_NE(QApplication::focusWidget(), g);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
  QApplication::processEvents();
  const auto& l = forma_->detalle().lineas();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0].Clave, QStringLiteral("C2"));
  EXPECT_EQ(guion_.cuenta(QStringLiteral("El artículo con clave: 'X' no existe, favor de verificar")), 0);
}

TEST_F(InvMovTest, LasTeclasDeLaBusquedaMuevenPorLasLineasVisibles) {
  for (const char* clave : {"B1", "B2", "B3", "B4"}) {
    articulo(QString::fromLatin1(clave));
    escanea(QString::fromLatin1(clave));
  }
  auto* busca = c<QLineEdit>("vBusca");
  busca->setFocus();
  const struct {
    Qt::Key tecla;
    int fila;
  } pasos[] = {{Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_End, 3}, {Qt::Key_Up, 2}, {Qt::Key_PageUp, 0}};
  for (const auto& p : pasos) {
    QTest::keyClick(busca, p.tecla);
    EXPECT_EQ(forma_->detalle().actual(), p.fila) << p.tecla;
  }
  // Esc empties a box that holds text, and the window stays.
  QTest::keyClicks(busca, QStringLiteral("b3"));
  EXPECT_EQ(busca->text(), QStringLiteral("B3"));
  QTest::keyClick(busca, Qt::Key_Escape);
  EXPECT_TRUE(busca->text().isEmpty());
  EXPECT_TRUE(forma_->isVisible());
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
}

TEST_F(InvMovTest, DejarLaVentanaDescartaLaLineaNuevaQueSeEditaba) {
  auto* g = c<QTableView>("cxGrid1");
  g->setFocus();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ZZ"));
  ASSERT_NE(QApplication::focusWidget(), g);
  QWidget otra;
  otra.show();
  otra.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
  QApplication::processEvents();
  // Nothing was taken from the editor: no key was looked up.
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  for (const auto& l : forma_->detalle().lineas()) EXPECT_TRUE(l.Clave.isEmpty());
}

TEST_F(InvMovTest, CerrarSinGuardarLiberaLaVentanaYGuardadaSoloSeOculta) {
  articulo(QStringLiteral("V1"));
  escanea(QStringLiteral("V1"));
  QPointer<Tfinv_mov> ventana = forma_.release();
  guion_.responde(comun::kSi);
  ventana->close();
  EXPECT_TRUE(lista_.PrimeraVez);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ventana.isNull());

  forma_.reset(shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Nuevo, &lista_));
  forma_->show();
  escanea(QStringLiteral("V1"));
  c<QToolButton>("bSaveClose")->click();
  QPointer<Tfinv_mov> guardada = forma_.get();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(guardada.isNull());
  EXPECT_FALSE(forma_->isVisible());
}

TEST_F(InvMovTest, ImprimirUnaCombinacionLaEnviaImprimeUnoDeSusConteosYCierra) {
  const auto [uno, dos, otro] = combina(QStringLiteral("M1"));
  int impreso = 0;
  guion_.respondeModal([&](QDialog& d) {
    if (auto* r = qobject_cast<comun::TfImprimirReporte1*>(&d)) impreso = r->ID;
    return 2;
  });
  c<QToolButton>("bPrint")->click();
  EXPECT_TRUE(impreso == uno.ID_Elegido || impreso == dos.ID_Elegido) << impreso;
  const auto estatus = [&](int id) {
    return filas(QStringLiteral("SELECT ESTATUS FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :d"),
                 {{QStringLiteral("d"), id}})
        .value(0);
  };
  EXPECT_EQ(estatus(uno.ID_Elegido), inventario::kEnviado) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(estatus(dos.ID_Elegido), inventario::kEnviado);
  EXPECT_EQ(estatus(otro.ID_Elegido), inventario::kPendiente);  // the list's row is no part of it
  EXPECT_FALSE(forma_->isVisible());
  EXPECT_GT(lista_.refrescos, 0);
}

// Printing a new count stores it and leaves it being edited: what is added
// afterwards is saved into that same count.
TEST_F(InvMovTest, TrasImprimirUnConteoNuevoGuardarGuardaLoQueSeAgregoDespues) {
  articulo(QStringLiteral("R1"));
  articulo(QStringLiteral("R2"));
  escanea(QStringLiteral("R1"));
  guion_.respondeModal([](QDialog&) { return 2; });
  c<QToolButton>("bPrint")->click();
  const int id = forma_->doc.ID_Elegido;
  ASSERT_GT(id, 0) << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(c<QToolButton>("bEdit")->isChecked());
  forma_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(forma_.get()));
  escanea(QStringLiteral("R2"));
  c<QToolButton>("bSaveClose")->click();
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO")), 1);
  EXPECT_EQ(filas(QStringLiteral("SELECT ARTICULO_CLAVE FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d "
                                 "ORDER BY ARTICULO_CLAVE"),
                  {{QStringLiteral("d"), id}}),
            (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
  EXPECT_FALSE(forma_->isVisible());
}

// A new count sent at once is stored first; when the send then fails, the
// window leaves edit mode, so nothing typed afterwards looks edited while the
// next send would take the stored lines.
TEST_F(InvMovTest, UnEnvioQueFallaTrasGuardarDejaElModoDeEdicion) {
  articulo(QStringLiteral("S1"));
  ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'documento rechazado';\n"
                         "SET TERM ^;\n"
                         "CREATE TRIGGER DOCTOS_INVFIS_PRUEBA FOR DOCTOS_INVFIS BEFORE INSERT POSITION 5 AS\n"
                         "BEGIN EXCEPTION E_PRUEBA; END^\n"
                         "SET TERM ;^"));
  escanea(QStringLiteral("S1"));
  c<QToolButton>("btnEnviarinv")->click();
  ASSERT_GT(forma_->doc.ID_Elegido, 0);
  EXPECT_TRUE(guion_.ultimoTexto().contains(QLatin1String("documento rechazado"))) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
  EXPECT_FALSE(c<QToolButton>("bEdit")->isChecked());
  auto* g = c<QTableView>("cxGrid1");
  EXPECT_FALSE(g->model()->flags(g->model()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(c<QLabel>("imgPendiente")->isVisible());
  EXPECT_TRUE(forma_->isVisible());
}

// A bar-code scanner: each key and its Enter typed at `ms` milliseconds a
// character into whatever has the keyboard at that moment. Each keystroke
// arrives through the event queue, as the keyboard's do, so the scanner goes
// on typing while a notice is up.
class Escaner : public QObject {
 public:
  Escaner(const QStringList& claves, int ms) {
    for (const QString& c : claves) teclas_ += c + QLatin1Char('\r');
    reloj_.setTimerType(Qt::PreciseTimer);
    reloj_.setInterval(ms);
    QObject::connect(&reloj_, &QTimer::timeout, this, [this] {
      if (!termino()) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    });
    reloj_.start();
  }
  bool termino() const { return i_ >= teclas_.size(); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    QWidget* w = QApplication::focusWidget();
    if (!w || termino()) return true;
    teclado_.avanza(reloj_.interval());  // the pace the scanner types at, however busy the machine
    const QChar ch = teclas_[i_++];
    if (ch == QLatin1Char('\r')) QTest::keyClick(w, Qt::Key_Return);
    else QTest::keyClick(w, ch.toLatin1());
    return true;
  }

 private:
  QString teclas_;
  qsizetype i_ = 0;
  QTimer reloj_;
  sistema::TecladoFijo teclado_;
};

QString noExiste(const QString& clave) {
  return QStringLiteral("El artículo con clave: '") + clave + QStringLiteral("' no existe, favor de verificar");
}

TEST_F(InvMovTest, CincuentaEscaneosConSieteClavesDesconocidasNoPierdenNinguno) {
  const QStringList conocidas{QStringLiteral("E1"), QStringLiteral("E22"), QStringLiteral("E333"),
                              QStringLiteral("E4444"), QStringLiteral("E55555")};
  for (const QString& k : conocidas) articulo(k);
  const QList<int> desconocidas{3, 10, 11, 24, 31, 38, 49};  // two in a row, and the last scan
  QStringList claves, lineas, avisos;
  for (int i = 0; i < 50; ++i) {
    const QString clave = desconocidas.contains(i) ? QStringLiteral("X%1").arg(i) : conocidas[i % 5];
    claves << clave;
    if (desconocidas.contains(i)) avisos << noExiste(clave);
    else lineas << clave;
  }
  // Each notice stays up a while, as a clerk reads it; the scanner goes on.
  guion_.avisosVisibles(60);
  auto* g = c<QTableView>("cxGrid1");
  g->setFocus();
  QApplication::processEvents();
  Escaner escaner(claves, 5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return escaner.termino(); }, 60000));
  QTest::qWait(300);
  QStringList capturadas;
  for (const auto& l : forma_->detalle().lineas())
    if (l.ID_Articulo) capturadas << l.Clave;
  EXPECT_EQ(capturadas, lineas);
  EXPECT_EQ(guion_.textos(), avisos);
  // After the last notice the keyboard is in the key cell of the blank line.
  const auto& l = forma_->detalle().lineas();
  EXPECT_EQ(l.back().ID_Articulo, 0);
  EXPECT_EQ(filaActual(), static_cast<int>(l.size()) - 1);
  EXPECT_EQ(columnaActual(), inventario::ModeloDetalle::Clave);
  EXPECT_EQ(QApplication::focusWidget(), g);
}

// A bar-code scanner as the window system delivers its keys: one keystroke
// every `ms` milliseconds whether or not the program is busy, each to the
// window that had the keyboard when it was typed, through the window
// system's key path (a window a notice blocks drops it, as a real one does).
// Keys typed while the program was busy (looking a key up, bringing a notice
// up) arrive together afterwards, still for the window that had the keyboard.
// Each keystroke is `ms` after the one before on the typing clock and on the
// program's clock, both held by the test.
class EscanerSistema : public QObject {
 public:
  EscanerSistema(const QStringList& claves, int ms, sistema::RelojFijo& reloj, const QDateTime& inicio)
      : ms_(ms), reloj_(reloj), momento_(inicio) {
    for (const QString& c : claves) teclas_ += c + QLatin1Char('\r');
    pulso_.setTimerType(Qt::PreciseTimer);
    pulso_.setInterval(ms);
    QObject::connect(&pulso_, &QTimer::timeout, this, [this] {
      if (!termino()) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    });
    real_.start();
    pulso_.start();
  }
  bool termino() const { return i_ >= teclas_.size(); }
  // The program's clock when each key's Enter was typed, in order.
  QList<QDateTime> enters;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (!ventana_) ventana_ = QGuiApplication::focusWindow();
    QPointer<QWindow> destino = ventana_;
    const qsizetype debidas = std::min<qsizetype>(real_.elapsed() / ms_ + 1, teclas_.size());
    while (i_ < debidas && destino) {
      teclado_.avanza(ms_);
      momento_ = momento_.addMSecs(ms_);
      reloj_.fija(momento_);
      const QChar ch = teclas_[i_++];
      if (ch == QLatin1Char('\r')) {
        enters << momento_;
        pulsa(destino, Qt::Key_Return, QStringLiteral("\r"));
      } else {
        pulsa(destino, ch.toUpper().unicode(), QString(ch));
      }
    }
    if (QGuiApplication::focusWindow()) ventana_ = QGuiApplication::focusWindow();
    return true;
  }

 private:
  static void pulsa(QPointer<QWindow>& w, int key, const QString& texto) {
    qt_handleKeyEvent(w, QEvent::KeyPress, key, Qt::NoModifier, texto);
    if (w) qt_handleKeyEvent(w, QEvent::KeyRelease, key, Qt::NoModifier, texto);
  }

  int ms_;
  sistema::RelojFijo& reloj_;
  QDateTime momento_;
  sistema::TecladoFijo teclado_;
  QPointer<QWindow> ventana_;
  QString teclas_;
  qsizetype i_ = 0;
  QElapsedTimer real_;
  QTimer pulso_;
};

// Keys scanned right after an unknown one reach the window whole (none is
// lost while the notice comes up, none goes to another line), each line
// with the moment its key came, not the one its notice was dismissed at.
TEST_F(InvMovTest, DoscientosEscaneosConDesconocidasLleganEnterosEnOrdenYConSuMomento) {
  const QStringList conocidas{QStringLiteral("A0021"), QStringLiteral("7501234000420"), QStringLiteral("B17X"),
                              QStringLiteral("CC3"), QStringLiteral("Q12345")};
  for (const QString& k : conocidas) {
    articulo(k);
    // A key that lost its first characters would be another article's.
    for (int corte : {1, 2}) articulo(k.mid(corte));
  }
  QStringList claves, lineas, avisos;
  QList<int> conocidasEn;
  for (int i = 0; i < 200; ++i) {
    const bool desconocida = i % 10 == 3;
    const QString clave = desconocida ? QStringLiteral("U%1").arg(i) : conocidas[i % 5];
    claves << clave;
    if (desconocida) {
      avisos << noExiste(clave);
    } else {
      lineas << clave;
      conocidasEn << i;
    }
  }
  guion_.avisosVisibles(60);
  c<QTableView>("cxGrid1")->setFocus();
  QApplication::processEvents();
  EscanerSistema escaner(claves, 5, reloj_, kEnvio);
  ASSERT_TRUE(QTest::qWaitFor([&] { return escaner.termino(); }, 120000));
  QTest::qWait(300);
  QStringList capturadas;
  QList<QDateTime> momentos;
  for (const auto& l : forma_->detalle().lineas()) {
    if (!l.ID_Articulo) continue;
    capturadas << l.Clave;
    momentos << l.Fecha_Hora;
  }
  EXPECT_EQ(capturadas, lineas);
  EXPECT_EQ(guion_.textos(), avisos);
  ASSERT_EQ(escaner.enters.size(), claves.size());
  QList<QDateTime> llegadas;
  for (int i : conocidasEn) llegadas << escaner.enters[i];
  EXPECT_EQ(momentos, llegadas);
}

// While the notice of an unknown key scanned after a known one is up, the
// refused key is not drawn over the line just scanned.
TEST_F(InvMovTest, UnaClaveRechazadaNoSeDibujaSobreLaLineaEscaneadaAntes) {
  articulo(QStringLiteral("A1"));
  guion_.avisosVisibles(100);
  auto* g = forma_->findChild<vista::RejillaLineas*>(QStringLiteral("cxGrid1"));
  g->setFocus();
  QApplication::processEvents();
  QStringList encima;
  QTimer sonda;
  QObject::connect(&sonda, &QTimer::timeout, [&] {
    const auto ventanas = QApplication::topLevelWidgets();
    const bool aviso = std::any_of(ventanas.begin(), ventanas.end(), [](QWidget* w) {
      return w->objectName() == QLatin1String("avisoGuion") && w->isVisible();
    });
    if (!aviso || !g->editor()) return;
    const int fila = g->celdaEditada().row();
    if (forma_->detalle().lineas().at(fila).ID_Articulo)
      encima << forma_->detalle().lineas().at(fila).Clave + QLatin1Char('=') +
                    qobject_cast<QLineEdit*>(g->editor())->text();
  });
  sonda.start(2);
  EscanerSistema escaner({QStringLiteral("A1"), QStringLiteral("ZZ9"), QStringLiteral("A1")}, 5, reloj_, kEnvio);
  ASSERT_TRUE(QTest::qWaitFor([&] { return escaner.termino(); }, 10000));
  QTest::qWait(200);
  EXPECT_EQ(guion_.textos(), QStringList{noExiste(QStringLiteral("ZZ9"))});
  EXPECT_EQ(encima, QStringList{});
  QStringList capturadas;
  for (const auto& l : forma_->detalle().lineas())
    if (l.ID_Articulo) capturadas << l.Clave;
  EXPECT_EQ(capturadas, (QStringList{QStringLiteral("A1"), QStringLiteral("A1")}));
}

TEST_F(InvMovTest, UnaClaveAManoPasaALaCantidadYUnaEscaneadaSeQuedaEnLaClave) {
  articulo(QStringLiteral("A0001"));
  auto* g = c<QTableView>("cxGrid1");
  g->setFocus();
  QApplication::processEvents();
  const auto teclea = [](const QString& texto, int ms) {
    for (QChar ch : texto) {
      // The pause before each key, then the key to whatever has the keyboard
      // (an editor its Enter closes is gone before its key comes up).
      QTest::qWait(ms);
      if (ch == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    QApplication::processEvents();
  };
  // A clerk: the key, Enter, its quantity, Enter.
  teclea(QStringLiteral("A0001\r5\r"), 120);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  auto l = forma_->detalle().lineas();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].Clave, QStringLiteral("A0001"));
  EXPECT_DOUBLE_EQ(l[0].Cantidad, 5);
  EXPECT_EQ(l[1].ID_Articulo, 0);  // on to the blank line
  EXPECT_EQ(filaActual(), 1);
  // A scanner: key after key, each a line of its own, the focus kept in the key column.
  teclea(QStringLiteral("A0001\rA0001\r"), 3);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  l = forma_->detalle().lineas();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_DOUBLE_EQ(l[1].Cantidad, 1);
  EXPECT_DOUBLE_EQ(l[2].Cantidad, 1);
  EXPECT_EQ(columnaActual(), inventario::ModeloDetalle::Clave);
}

// A key typed by hand goes on to its quantity; a key scanned next lands in
// that quantity's cell and is still a key, on a line of its own: its digits
// never become units of the line above.
TEST_F(InvMovTest, UnaClaveEscaneadaEnLaCantidadEsUnaClaveNuncaUnidades) {
  articulo(QStringLiteral("A0001"));
  articulo(QStringLiteral("A0002"));
  sistema::TecladoFijo teclado(1000);
  // `ms` before each character, `enter` before each Enter, on the typing clock.
  const auto teclea = [&](const QString& texto, int ms, int enter) {
    for (QChar ch : texto) {
      teclado.avanza(ch == QLatin1Char('\r') ? enter : ms);
      if (ch == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    QApplication::processEvents();
  };
  auto* g = c<QTableView>("cxGrid1");
  g->setFocus();
  QApplication::processEvents();
  // A clerk's quantity in that cell is the line's quantity.
  teclea(QStringLiteral("A0001\r12\r"), 150, 150);
  ASSERT_EQ(forma_->detalle().lineas().at(0).Cantidad, 12);
  const struct {
    const char* nombre;
    const char* escaneo;
    int enter;          // ms from its last character to its Enter
    const char* aviso;  // the unknown key the notice names
    const char* linea;  // the line the scan adds
  } casos[] = {
      {"letras y cifras", "ZZZ999", 5, "ZZZ999", nullptr},
      {"letras y cifras, su Enter tarde", "ZZZ999", 50, "ZZZ999", nullptr},
      {"solo cifras", "7501234000420", 5, "7501234000420", nullptr},
      {"un artículo", "A0002", 5, nullptr, "A0002"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    guion_.limpia();
    teclea(QStringLiteral("A0001\r"), 150, 150);
    const int fila = filaActual();
    ASSERT_EQ(columnaActual(), inventario::ModeloDetalle::Cantidad);
    teclea(QString::fromLatin1(caso.escaneo) + QLatin1Char('\r'), 5, caso.enter);
    const auto& l = forma_->detalle().lineas();
    EXPECT_DOUBLE_EQ(l.at(fila).Cantidad, 1);
    EXPECT_EQ(guion_.textos(), caso.aviso ? QStringList{noExiste(QString::fromLatin1(caso.aviso))} : QStringList{});
    QStringList despues;
    for (std::size_t i = fila + 1; i < l.size(); ++i)
      if (l[i].ID_Articulo) despues << l[i].Clave;
    EXPECT_EQ(despues, caso.linea ? QStringList{QString::fromLatin1(caso.linea)} : QStringList{});
    EXPECT_EQ(columnaActual(), inventario::ModeloDetalle::Clave);
  }
}

// A click on another line's quantity while a key is half typed takes that
// key, whose notice comes up before the click lands. Once the notice is
// answered the cursor is where the user clicked, and what was typed while
// the notice was up is that quantity; a scan then is still a key of its own.
TEST_F(InvMovTest, UnClicQueTomaUnaClaveAMedioEscribirLlevaLoTecleadoDuranteElAvisoASuCelda) {
  articulo(QStringLiteral("A0001"));
  articulo(QStringLiteral("A0002"));
  sistema::TecladoFijo teclado(1000);
  const auto teclea = [&](const QString& texto, int ms) {
    for (QChar ch : texto) {
      teclado.avanza(ms);
      if (ch == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
  };
  auto* g = forma_->findChild<vista::RejillaLineas*>(QStringLiteral("cxGrid1"));
  g->setFocus();
  QApplication::processEvents();
  teclea(QStringLiteral("A0001\r\r"), 150);  // a clerk's line, and on to the blank one
  ASSERT_EQ(forma_->detalle().partidas(), 2);
  const struct {
    const char* nombre;
    const char* durante;  // typed while the notice is up
    int ms;               // their pace
    const char* despues;  // typed once it is answered
    double cantidad;      // line 1's quantity at the end
    QStringList claves;   // the lines' keys at the end
  } casos[] = {
      {"nada", "", 150, "7\r", 7, {QStringLiteral("A0001")}},
      {"una cifra, su Enter después", "6", 150, "\r", 6, {QStringLiteral("A0001")}},
      {"una cifra y su Enter", "5\r", 150, "", 5, {QStringLiteral("A0001")}},
      {"un escaneo", "A0002\r", 5, "", 5, {QStringLiteral("A0001"), QStringLiteral("A0002")}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    guion_.limpia();
    guion_.avisosVisibles(300);
    const int blanca = forma_->detalle().partidas() - 1;
    ASSERT_EQ(filaActual(), blanca);
    teclea(QStringLiteral("A00"), 150);
    ASSERT_NE(g->editor(), nullptr);
    const QModelIndex cantidad = g->model()->index(0, inventario::ModeloDetalle::Cantidad);
    const QPoint donde = g->visualRect(cantidad).center();
    // The window system delivers the release, and the keys, while the notice is up.
    bool durante = false;
    QTimer::singleShot(50, [&] {
      QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, donde);
      teclea(QString::fromLatin1(caso.durante), caso.ms);
      durante = true;
    });
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, donde);
    ASSERT_TRUE(QTest::qWaitFor([&] { return durante && !g->tomando(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(guion_.textos(), QStringList{noExiste(QStringLiteral("A00"))});
    if (*caso.despues) {
      EXPECT_EQ(g->currentIndex(), cantidad);
      const auto* abierta = qobject_cast<QLineEdit*>(g->editor());
      EXPECT_EQ(abierta ? abierta->text() : QString(), QString::fromLatin1(caso.durante));
    }
    teclea(QString::fromLatin1(caso.despues), 150);
    QApplication::processEvents();
    EXPECT_EQ(guion_.textos(), QStringList{noExiste(QStringLiteral("A00"))});
    EXPECT_DOUBLE_EQ(forma_->detalle().lineas().at(0).Cantidad, caso.cantidad);
    QStringList claves;
    for (const auto& l : forma_->detalle().lineas())
      if (l.ID_Articulo) claves << l.Clave;
    EXPECT_EQ(claves, caso.claves);
    // On to the blank line for the next case.
    g->setFocus();
    g->setCurrentIndex(g->model()->index(forma_->detalle().partidas() - 1, inventario::ModeloDetalle::Clave));
    if (forma_->detalle().lineas().back().ID_Articulo) {
      g->setCurrentIndex(g->model()->index(forma_->detalle().partidas() - 1, inventario::ModeloDetalle::Cantidad));
      QTest::keyClick(g, Qt::Key_Return);
    }
  }
  // The window has not had the keyboard back since a notice (no window
  // manager gave it back): the click does not move the focus, and the cell
  // is taken as the click moves the cursor. The same, still.
  guion_.limpia();
  QWidget otra;
  otra.show();
  otra.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return otra.isActiveWindow(); }));
  const auto aLaRejilla = [&](const QString& texto) {
    for (QChar ch : texto) {
      teclado.avanza(150);
      QWidget* w = g->editor() ? g->editor() : static_cast<QWidget*>(g);
      if (ch == QLatin1Char('\r')) QTest::keyClick(w, Qt::Key_Return);
      else QTest::keyClick(w, ch.toLatin1());
    }
  };
  aLaRejilla(QStringLiteral("A00"));
  ASSERT_NE(g->editor(), nullptr);
  const QPoint donde = g->visualRect(g->model()->index(0, inventario::ModeloDetalle::Cantidad)).center();
  bool durante = false;
  QTimer::singleShot(50, [&] {
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, donde);
    teclea(QStringLiteral("9"), 150);
    durante = true;
  });
  QTest::mousePress(g->viewport(), Qt::LeftButton, {}, donde);
  ASSERT_TRUE(QTest::qWaitFor([&] { return durante && !g->tomando(); }, 5000));
  QTest::qWait(50);
  aLaRejilla(QStringLiteral("\r"));
  EXPECT_EQ(guion_.textos(), QStringList{noExiste(QStringLiteral("A00"))});
  EXPECT_DOUBLE_EQ(forma_->detalle().lineas().at(0).Cantidad, 9);
}

TEST_F(InvMovTest, UnaCantidadRechazadaDejaElCursorEnSuCeldaConUnSoloAviso) {
  articulo(QStringLiteral("Q1"));
  escanea(QStringLiteral("Q1"));
  guion_.avisosVisibles(30);  // a notice takes the focus, and gives it back
  auto* g = c<QTableView>("cxGrid1");
  const struct {
    const char* tecleado;
    QStringList avisos;
    double queda;
  } casos[] = {
      {"-3", {QStringLiteral("El valor no debe ser negativo")}, 1},
      {"99999999999999999999", {inventario::TextoCantidadMaxima()}, 1},  // refused whole, never cut down
      {"0", {QStringLiteral("La cantidad especificada no es válida")}, 0},
      {"9999999999999.99", {}, 9999999999999.99},  // the most a line holds
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tecleado);
    guion_.limpia();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, inventario::ModeloDetalle::Cantidad));
    const int lineas = forma_->detalle().partidas();
    // The first key opens the cell's editor, which takes the rest, typed
    // as a clerk does (at a scanner's pace it would be a key).
    sistema::TecladoFijo teclado(1000);
    for (const char* ch = caso.tecleado; *ch; ++ch) {
      teclado.avanza(80);
      QTest::keyClick(QApplication::focusWidget(), *ch);
    }
    teclado.avanza(80);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(guion_.textos(), caso.avisos);
    EXPECT_DOUBLE_EQ(forma_->detalle().lineas()[0].Cantidad, caso.queda);
    if (caso.avisos.isEmpty()) continue;
    EXPECT_EQ(filaActual(), 0);
    EXPECT_EQ(columnaActual(), inventario::ModeloDetalle::Cantidad);
    EXPECT_EQ(forma_->detalle().partidas(), lineas);  // no blank line appended after the notice
  }
  EXPECT_EQ(c<QLabel>("lbUnidades")->text(), QStringLiteral("Unidades: 9,999,999,999,999.99"));
}

// The tool bar is wider than the window: every button keeps its whole
// caption and stays inside the window, those that do not fit on a second row.
TEST_F(InvMovTest, LosBotonesMuestranSuTextoEnteroDentroDeLaVentana) {
  QApplication::processEvents();
  const QList<QToolButton*> botones = forma_->findChildren<QToolButton*>();
  ASSERT_FALSE(botones.isEmpty());
  for (QToolButton* b : botones) {
    if (!b->isVisible() || b->text().isEmpty()) continue;
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->objectName().toStdString();
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    const QRect r(b->mapTo(forma_.get(), QPoint(0, 0)), b->size());
    EXPECT_TRUE(forma_->rect().contains(r)) << b->objectName().toStdString();
  }
}

TEST_F(InvMovTest, UnConteoNuevoMuestraLosTextosEnterosYLaFechaDelReloj) {
  EXPECT_EQ(c<QLabel>("lbUnidades")->text(), QStringLiteral("Unidades: 0"));
  EXPECT_EQ(c<QDateEdit>("vFecha")->date(), kEnvio.date());
  // The capture time's caption fits its column of 135 pixels, on two lines.
  QHeaderView* h = c<QTableView>("cxGrid1")->horizontalHeader();
  const int columna = inventario::ModeloDetalle::Fecha;
  const QString titulo = h->model()->headerData(columna, Qt::Horizontal).toString();
  ASSERT_EQ(titulo, QStringLiteral("Fecha y Hora de Captura"));
  EXPECT_EQ(h->sectionSize(columna), 135);
  QStyleOptionHeader o;
  o.initFrom(h);
  o.rect = QRect(0, 0, h->sectionSize(columna), h->height());
  o.text = titulo;
  const QRect etiqueta = h->style()->subElementRect(QStyle::SE_HeaderLabel, &o, h);
  const QRect necesita = h->fontMetrics().boundingRect(QRect(0, 0, etiqueta.width(), 1000), Qt::TextWordWrap, titulo);
  EXPECT_LE(necesita.width(), etiqueta.width());
  EXPECT_LE(necesita.height(), etiqueta.height());
  EXPECT_TRUE(h->defaultAlignment() & Qt::TextWordWrap);
  EXPECT_EQ(h->textElideMode(), Qt::ElideNone);
}

// Notes whether the hourglass is up when a window is hidden.
class CursorAlOcultar : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide)
      conEspera = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    return false;
  }
  bool conEspera = false;
};

TEST_F(InvMovTest, ElEnvioLlevaElRelojDeArenaYRefrescaLaListaUnaVez) {
  articulo(QStringLiteral("H1"));
  escanea(QStringLiteral("H1"));
  CursorAlOcultar cursor;
  forma_->installEventFilter(&cursor);
  c<QToolButton>("btnEnviarinv")->click();
  forma_->removeEventFilter(&cursor);
  ASSERT_GT(forma_->doc.ID_INV_MICROSIP, 0) << guion_.textos().join('|').toStdString();
  // The window closes under the hourglass once the send is written; the
  // notice that follows takes it away.
  EXPECT_TRUE(cursor.conEspera);
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El inventario físico se envió con exito"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(lista_.refrescos, 1);
}

class InvMovSucursalesTest : public InvMovTest {
 protected:
  InvMovSucursalesTest() : InvMovTest({.conDemo = true, .conSucursales = true, .instalada = true}) {}
  void SetUp() override {
    guarda(QStringLiteral("Inventarios"), {}, QStringLiteral("UsarSucursales"), QStringLiteral("S"));
    guarda(QStringLiteral("ComprasHarnelo"), {}, QStringLiteral("Sucursal"), QStringLiteral("452"));
    InvMovTest::SetUp();
  }
  QStringList almacenes() {
    QStringList r;
    auto* v = c<QComboBox>("vAlmacenes");
    for (int i = 0; i < v->count(); ++i) r << v->itemText(i);
    return r;
  }
};

TEST_F(InvMovSucursalesTest, UnConteoSinSucursalMuestraSeleccioneUnaSucursal) {
  const int a = articulo(QStringLiteral("SS1"));
  const auto doc = guardado({linea(a, QStringLiteral("SS1"), 1)});
  lista_.fila = fila(doc.ID_Elegido, doc.Folio, QStringLiteral("Pendiente"));  // Sucursal_Id 0: none
  abre(inventario::ModoConteo::Abrir);
  auto* suc = c<QComboBox>("vSucursal");
  EXPECT_EQ(suc->currentIndex(), -1);
  EXPECT_EQ(suc->placeholderText(), QStringLiteral("< Seleccione una sucursal >"));
  EXPECT_NE(suc->findText(QStringLiteral("Sin sucursal")), -1);  // the ERP's row 0 is listed, not shown
}

TEST_F(InvMovSucursalesTest, LaSucursalEligeLosAlmacenesYElCombinadoMuestraElDeSusConteos) {
  auto* suc = c<QComboBox>("vSucursal");
  EXPECT_EQ(suc->currentText(), QStringLiteral("Sucursal Centro"));
  EXPECT_EQ(forma_->doc.suc_id, 452);
  EXPECT_EQ(almacenes(), QStringList{QStringLiteral("Tienda centro")});
  EXPECT_EQ(c<QComboBox>("vAlmacenes")->currentText(), QStringLiteral("Tienda centro"));
  suc->setCurrentIndex(suc->findText(QStringLiteral("Matriz")));
  EXPECT_EQ(forma_->doc.suc_id, 451);
  EXPECT_EQ(almacenes(), (QStringList{QStringLiteral("Almacén general"), QStringLiteral("Bodega norte")}));

  // Counts of the head office's warehouse combined from a window set on another branch.
  const auto uno = combina(QStringLiteral("SU1")).uno;
  EXPECT_EQ(forma_->doc.suc_id, 452);
  EXPECT_EQ(c<QComboBox>("vAlmacenes")->currentText(), QStringLiteral("Almacén general"));
  EXPECT_FALSE(c<QComboBox>("vAlmacenes")->isEnabled());
  EXPECT_FALSE(c<QTableView>("cxGrid1")->isColumnHidden(inventario::ModeloDetalle::Folio));
  EXPECT_EQ(forma_->detalle().lineas()[0].Folio,
            filas(QStringLiteral("SELECT FOLIO FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d"),
                  {{QStringLiteral("d"), uno.ID_Elegido}})
                .value(0));
}

}  // namespace
}  // namespace conteo_test
