// A physical count from the logon to the ERP document, as a user does it on
// the demo company: the whole program's windows offscreen, driven by their
// component names and keys, every message and modal run answered through
// the scripted seam.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "apoyo/impresion_qt.h"
#include "catalogo/modulos_catalogo.h"
#include "comun/mensaje.h"
#include "demo/prepara_demo.h"
#include "inventario/lista_inventarios.h"
#include "inventario/modulos_inventario.h"
#include "inventario/ventana_conteo.h"
#include "plataforma/vista/rejilla.h"
#include "shell/conecta.h"
#include "shell/conexiones_erp.h"
#include "shell/lanzador.h"
#include "shell/logon_apoyo.h"
#include "shell/main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using apoyo::ErpTemporal;
using inventario::TfListaInventarios;
using inventario::Tfinv_mov;

constexpr int kAlmacenGeneral = 19;  // the demo's default warehouse, "Almacén general"

// An article of the demo as a scanner knows it.
struct Articulo {
  int id = 0;
  QString clave;   // the principal key
  QString codigo;  // its barcode
};

class ConteoDePuntaAPunta : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  void SetUp() override {
    // The company as scripts/demo leaves it, and this machine as scripts/demo
    // leaves it: the demo connection and SYSDBA remembered.
    demo::PreparaDemo(erp_.carpeta());
    maquina_.escribeConexiones({{QStringLiteral("Demo"), QString(), erp_.carpeta()}});
    maquina_.escribeUltimoUsuario(shell::ConexionesErp::UsuarioWindows(), QStringLiteral("SYSDBA"),
                                  QStringLiteral("Demo"));
    comun::UsuarioActual().clear();
  }

  template <class W>
  static W* componente(QWidget* ventana, const char* nombre) {
    W* w = ventana->findChild<W*>(QString::fromLatin1(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
  }

  // Stocked articles of the general warehouse that the demo's counts do
  // not hold, each with its principal key and barcode.
  std::vector<Articulo> articulos(int cuantos) const {
    std::vector<Articulo> r;
    const QStringList leidos = filas(QStringLiteral(
        "SELECT FIRST (:n) A.ARTICULO_ID, P.CLAVE_ARTICULO, B.CLAVE_ARTICULO FROM ARTICULOS A\n"
        "  JOIN CLAVES_ARTICULOS P ON P.ARTICULO_ID = A.ARTICULO_ID AND P.ROL_CLAVE_ART_ID = 17\n"
        "  JOIN CLAVES_ARTICULOS B ON B.ARTICULO_ID = A.ARTICULO_ID AND B.ROL_CLAVE_ART_ID = 18\n"
        "  CROSS JOIN EXIVAL_ART(A.ARTICULO_ID, :almacen, CURRENT_DATE, 'N') E\n"
        "WHERE A.ES_ALMACENABLE = 'S' AND A.ESTATUS = 'A' AND A.SEGUIMIENTO = 'N' AND E.EXISTENCIA > 0\n"
        "  AND NOT EXISTS (SELECT 1 FROM KVR_INVENTARIO_FISICO_DET L WHERE L.ARTICULO_ID = A.ARTICULO_ID)\n"
        "ORDER BY P.CLAVE_ARTICULO DESC"),
        {{QStringLiteral("n"), cuantos}, {QStringLiteral("almacen"), kAlmacenGeneral}});
    for (const QString& f : leidos) {
      const QStringList c = f.split(u'|');
      r.push_back({c.value(0).toInt(), c.value(1), c.value(2)});
    }
    return r;
  }

  // The rows of a statement on the company as "field|field|...".
  QStringList filas(const QString& sql, const std::vector<std::pair<QString, fb::Valor>>& binds) const {
    fb::Database db;
    db.conectar(erp_.parametros(erp::Base::Empresa));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(sql);
    for (const auto& [nombre, v] : binds) q.bind(nombre, v);
    q.exec();
    QStringList r;
    while (q.fetch()) {
      QStringList campos;
      for (int i = 0; i < q.numCampos(); ++i) campos << q.campo(i).aString();
      r << campos.join(u'|');
    }
    return r;
  }
  QStringList filas(const QString& sql, int id) const { return filas(sql, {{QStringLiteral("id"), id}}); }

  // What a scanner does: the characters a few milliseconds apart, then
  // Enter, each one where the keyboard's focus is at that moment.
  static void escanea(Tfinv_mov& w, const QString& texto) {
    auto* rejilla = componente<QWidget>(&w, "cxGrid1");
    if (!rejilla->isAncestorOf(QApplication::focusWidget())) rejilla->setFocus();
    QApplication::processEvents();
    for (QChar ch : texto) tecla(ch.toLatin1(), Qt::NoModifier);
    tecla(Qt::Key_Return, Qt::NoModifier);
    QApplication::processEvents();
  }
  // One key pressed and released where the focus is, after a pause; the
  // release goes to the same widget unless the press took it away (Enter
  // closes a cell's editor), as the keyboard does.
  template <class K>
  static void tecla(K k, Qt::KeyboardModifiers mods) {
    QTest::qWait(3);
    QPointer<QWidget> destino = QApplication::focusWidget();
    ASSERT_TRUE(destino);
    QTest::keyPress(destino.data(), k, mods);
    QApplication::processEvents();
    if (destino) QTest::keyRelease(destino.data(), k, mods);
  }

  // The cells of a grid's rows as shown, "cell|cell|...".
  static QStringList celdas(vista::Rejilla& g, const QStringList& campos) {
    QStringList r;
    for (int f = 0; f < g.model()->rowCount(); ++f) {
      QStringList fila;
      for (const QString& c : campos) fila << g.textoCelda(g.model()->index(f, g.modelo()->columnOfField(c)));
      r << fila.join(u'|');
    }
    return r;
  }

  // The next modal count window is driven by `pasos`; what it did is checked there.
  void enLaVentanaDeConteo(std::function<void(Tfinv_mov&)> pasos) {
    guion_.respondeModal([this, pasos](QDialog& d) {
      auto* w = qobject_cast<Tfinv_mov*>(&d);
      EXPECT_NE(w, nullptr) << d.metaObject()->className();
      if (!w) return 0;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      QPointer<Tfinv_mov> viva(w);
      pasos(*w);
      EXPECT_TRUE(viva.isNull() || !viva->isVisible()) << "the count window closes after its last step";
      return 0;
    });
  }

  apoyo::MaquinaLogon maquina_;
  ErpTemporal erp_{ErpTemporal::Opciones{.conDemo = true, .conSucursales = false, .instalada = false}};
  apoyo::DialogosGuion guion_;
};

TEST_F(ConteoDePuntaAPunta, EntraCuentaGuardaPrevisualizaYEnviaUnInventarioFisico) {
  const std::vector<Articulo> a = articulos(2);
  ASSERT_EQ(a.size(), 2u);

  // The logon: the splash, then the connection dialog offering the demo with
  // SYSDBA, where the user types a password and presses Enter.
  shell::TfMain w;
  catalogo::RegistraModulosCatalogo(*w.lanzador);
  inventario::RegistraModulosInventario(*w.lanzador);
  guion_.respondeModal([](QDialog&) { return 0; });  // the splash
  guion_.respondeModal([](QDialog& d) {
    auto* c = qobject_cast<shell::TfConecta*>(&d);
    EXPECT_NE(c, nullptr) << d.metaObject()->className();
    if (!c) return 0;
    EXPECT_EQ(c->vConexiones->currentText(), QStringLiteral("Demo"));
    EXPECT_EQ(c->vUsuario->text(), QStringLiteral("SYSDBA"));
    QTest::keyClicks(c->vPass, QStringLiteral("masterkey"));
    QTest::keyClick(c->vPass, Qt::Key_Return);
    return c->result();
  });
  w.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.windowTitle().startsWith(QStringLiteral("SYSDBA - ")); }, 5000))
      << w.windowTitle().toStdString() << " " << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();

  // "Quolmera" on the ribbon opens the list of counts.
  ASSERT_TRUE(w.dxBarLargeButton37->isEnabled());
  EXPECT_EQ(w.dxBarLargeButton37->text(), QStringLiteral("Quolmera"));
  QTest::mouseClick(w.dxBarLargeButton37, Qt::LeftButton);
  auto* lista = qobject_cast<TfListaInventarios*>(w.CurrentForm);
  ASSERT_NE(lista, nullptr) << guion_.textos().join('|').toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();

  // "Nuevo": a key, a barcode and the first article's barcode again, then
  // Ctrl+G ("Guardar y cerrar"); the print dialog a save opens is closed.
  enLaVentanaDeConteo([&](Tfinv_mov& v) {
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Inventario Físico"));
    // The demo's default warehouse is already chosen.
    auto* almacenes = componente<QComboBox>(&v, "vAlmacenes");
    EXPECT_EQ(almacenes->currentText(), QStringLiteral("Almacén general"));
    EXPECT_EQ(almacenes->currentData().toInt(), kAlmacenGeneral);
    escanea(v, a[0].clave);
    escanea(v, a[1].codigo);
    escanea(v, a[0].codigo);
    EXPECT_EQ(componente<QLabel>(&v, "lbUnidades")->text(), QStringLiteral("Unidades: 3"))
        << guion_.textos().join('|').toStdString();
    guion_.respondeModal([](QDialog& d) {  // the print dialog after the save
      d.close();
      return 0;
    });
    tecla(Qt::Key_G, Qt::ControlModifier);
  });
  QTest::mouseClick(lista->dxBarButton8, Qt::LeftButton);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(guion_.pendientes(), 0u) << "the count window and the print dialog after its save were shown";

  // The list shows the saved count as pending; the user clicks its row and opens it.
  // (Where the row stands depends on the time of day: the demo has a count of today at 9:00.)
  QApplication::processEvents();
  const int fila = celdas(*lista->cxGrid1DB, {QStringLiteral("Folio")}).indexOf(QStringLiteral("F5"));
  ASSERT_GE(fila, 0) << celdas(*lista->cxGrid1DB, {QStringLiteral("Folio")}).join(u',').toStdString();
  QTest::mouseClick(lista->cxGrid1DB->viewport(), Qt::LeftButton, {},
                    lista->cxGrid1DB->visualRect(lista->cxGrid1DB->model()->index(fila, 0)).center());
  const inventario::FilaConteo guardado = lista->filaActual();
  ASSERT_GT(guardado.ID, 0);
  EXPECT_EQ(guardado.Folio_Completo, QStringLiteral("F00000005"));
  EXPECT_EQ(guardado.Estatus, QStringLiteral("Pendiente"));
  EXPECT_EQ(filas(QStringLiteral("SELECT ARTICULO_CLAVE, CAST(CANTIDAD AS INTEGER) FROM KVR_INVENTARIO_FISICO_DET "
                                 "WHERE KVR_IN_ID = :id ORDER BY KVR_IND_ID"),
                  guardado.ID),
            (QStringList{a[0].clave + "|1", a[1].clave + "|1", a[0].clave + "|1"}))
      << "every scan is a line of its own with the principal key";

  // "Previsualización" shows what the send will write; "Enviar inventario" sends it.
  QStringList previo;
  enLaVentanaDeConteo([&](Tfinv_mov& v) {
    EXPECT_EQ(componente<QLineEdit>(&v, "edtFolio")->text().remove(u' '), QStringLiteral("F5"));
    guion_.respondeModal([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Previsualización"));
      if (auto* g = d.findChild<vista::Rejilla*>(QStringLiteral("cxGrid1")))
        previo = celdas(*g, {QStringLiteral("Clave"), QStringLiteral("Total")});
      d.close();
      return 0;
    });
    QTest::mouseClick(componente<QToolButton>(&v, "bPrevio"), Qt::LeftButton);
    guion_.responde(comun::kOk);  // the notice that it was sent
    QTest::mouseClick(componente<QToolButton>(&v, "btnEnviarinv"), Qt::LeftButton);
  });
  QTest::keyClick(lista->cxGrid1DB, Qt::Key_Return);
  ASSERT_EQ(guion_.pendientes(), 0u) << "the count window, its preview and the notice were shown";
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("El inventario físico se envió con exito")});

  // The ERP's document in the general warehouse, with the ERP's next folio,
  // one line per article in its principal key holding every scan of it, as
  // the preview said.
  const int docto = filas(QStringLiteral("SELECT COALESCE(DOCTO_INVFIS_ID, 0) FROM KVR_INVENTARIO_FISICO "
                                         "WHERE KVR_IN_ID = :id AND ESTATUS = 'E'"),
                          guardado.ID)
                        .value(0)
                        .toInt();
  ASSERT_GT(docto, 0);
  EXPECT_EQ(filas(QStringLiteral("SELECT ALMACEN_ID, FOLIO, APLICADO, CANCELADO FROM DOCTOS_INVFIS "
                                 "WHERE DOCTO_INVFIS_ID = :id"),
                  docto),
            QStringList{QString::number(kAlmacenGeneral) + QStringLiteral("|000000009|N|N")});
  const QStringList lineasErp =
      filas(QStringLiteral("SELECT D.CLAVE_ARTICULO, D.ARTICULO_ID, CAST(D.UNIDADES AS INTEGER) FROM DOCTOS_INVFIS_DET D "
                           "WHERE D.DOCTO_INVFIS_ID = :id ORDER BY D.CLAVE_ARTICULO"),
            docto);
  QStringList esperadas{a[0].clave + u'|' + QString::number(a[0].id) + QStringLiteral("|2"),
                        a[1].clave + u'|' + QString::number(a[1].id) + QStringLiteral("|1")};
  esperadas.sort();
  EXPECT_EQ(lineasErp, esperadas);
  QStringList esperadoPrevio{a[0].clave + QStringLiteral("|2"), a[1].clave + QStringLiteral("|1")};
  esperadoPrevio.sort();
  previo.sort();
  EXPECT_EQ(previo, esperadoPrevio);

  // Under "Enviados" the list shows the count's row as "Enviado", beside
  // the demo's sent count and in the same branch: the demo's ERP has none.
  lista->mNormales->trigger();
  EXPECT_EQ(lista->bEstatus->text(), QStringLiteral("Enviados"));
  QStringList enviados = celdas(*lista->cxGrid1DB, {QStringLiteral("Folio"), QStringLiteral("Sucursal"),
                                                    QStringLiteral("Almacén"), QStringLiteral("Estatus")});
  enviados.sort();
  EXPECT_EQ(enviados, (QStringList{QStringLiteral("F2|Sin sucursal|Almacén general|Enviado"),
                                   QStringLiteral("F5|Sin sucursal|Almacén general|Enviado")}));
}

}  // namespace
