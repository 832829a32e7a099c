// The purchase editor's save as a user meets it on the demo company: a
// purchase typed and stored with F11, a refusal that sends the focus back,
// "Guardar y nuevo" and its right, and a stored document whose links and
// lots a load reads back.

#include "codigos_prueba.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "compras/acciones_compra.h"
#include "compras/cmp_detalle.h"
#include "compras/guarda_compra_store.h"
#include "compras/lineas_compra.h"
#include "compras/panel_lineas.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "shell/tmform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using compras::Tfcmp_detalle;
using compras::TipoDocumento;

class CmpDetalleGuardaTest : public ::testing::Test {
 protected:
  CmpDetalleGuardaTest() {
    apoyo::aseguraAplicacion();
    erp_.conecta(sesion_);
    for (const auto& [nombre, valor] : {std::pair{"serie", "A"}, {"serieOC", "OC"}, {"serieR", "RM"}, {"almacen", "19"}}) {
      QString v = QString::fromLatin1(valor);
      comun::ValorRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QString::fromLatin1(nombre), v, false);
    }
  }
  ~CmpDetalleGuardaTest() override {
    delete f_.data();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  Tfcmp_detalle& abre(TipoDocumento tipo, const QString& folio = {}) {
    f_ = shell::TMForm::Crea<Tfcmp_detalle>();
    if (folio.isEmpty()) f_->edicion().EntregaNuevo(tipo);
    else f_->edicion().EntregaGuardado({.folio = folio, .tipo = tipo});
    f_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f_.data()));
    f_->activateWindow();
    QApplication::processEvents();
    return *f_;
  }
  // A person's typing: a pause before each key, "\r" for Enter, each to
  // whatever has the focus then (Enter moves it).
  static void teclea(const QString& texto) {
    for (const QChar ch : texto) {
      QTest::qWait(60);  // the last key's events run first: the widget to type into may be another
      QWidget* w = QApplication::focusWidget();
      if (ch == u'\r') QTest::keyClick(w, Qt::Key_Return);
      else QTest::keyClick(w, ch.toLatin1());
    }
    QApplication::processEvents();
  }
  void proveedorYArticulos(Tfcmp_detalle& f) {
    f.vProv->setFocus();
    f.vProv->setText(QStringLiteral("FERNOR"));
    QTest::keyClick(f.vProv, Qt::Key_Return);
    f.panel().rejilla()->setFocus();
    QApplication::processEvents();
    teclea(QStringLiteral("A0001\r\r\r\rA0002\r"));
  }
  static void tecla(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
    QApplication::processEvents();
  }
  int entero(const QString& sql) {
    const auto v = erp_.valor(erp::Base::Empresa, sql);
    return v ? v->aInt() : 0;
  }

  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  QPointer<Tfcmp_detalle> f_;
};

TEST_F(CmpDetalleGuardaTest, ElUsuarioTecleaUnaCompraYLaGuardaConF11) {
  sesion_.Accesos[129] = 0x4;
  Tfcmp_detalle& f = abre(TipoDocumento::Compra);
  // Without a supplier the save is refused and the supplier box gets the focus.
  f.vFactura->setText(QStringLiteral("B7"));
  f.vFactura->setFocus();
  tecla(Qt::Key_F11);
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Debe seleccionar un proveedor"));
  EXPECT_EQ(QApplication::focusWidget(), f.vProv);
  ASSERT_TRUE(f_);

  proveedorYArticulos(f);
  ASSERT_EQ(f.panel().lineas().totales().Partidas, 2) << guion_.textos().join('|').toStdString();
  guion_.limpia();
  tecla(Qt::Key_F11);
  // The saved document goes to print; without that right the user is asked
  // for another's authorisation (declined by default) and nothing more.
  ASSERT_EQ(guion_.textos().size(), 1) << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(guion_.textos()[0].startsWith(QStringLiteral("No tiene permisos para imprimir la compra")));
  QApplication::processEvents();
  EXPECT_FALSE(f_ && f_->isVisible());  // closed without asking more
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE TIPO_DOCTO = 'C' AND FOLIO = 'A00000001' "
                                  "AND FOLIO_PROV = 'B00000007' AND PROVEEDOR_ID = 511 AND APLICADO = 'S'")),
            1);
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_DET T JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = "
                                  "T.DOCTO_CM_ID WHERE D.FOLIO = 'A00000001' AND T.CLAVE_ARTICULO IN ('A0001', 'A0002')")),
            2);
}

TEST_F(CmpDetalleGuardaTest, GuardarYNuevoPideElDerechoDeNuevo) {
  sesion_.Accesos[129] = 0;
  Tfcmp_detalle& f = abre(TipoDocumento::Orden);
  proveedorYArticulos(f);
  tecla(Qt::Key_F12);
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No tiene permisos para hacer una orden de compra nueva."));
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM")), 1);  // the demo order

  f.Acceso = 0x80;
  guion_.limpia();
  tecla(Qt::Key_F12);
  // Only the print the save presses asks: this user may not print orders.
  ASSERT_EQ(guion_.textos().size(), 1) << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(guion_.textos()[0].startsWith(QStringLiteral("No tiene permisos para imprimir la orden de compra")));
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE FOLIO = 'OC0000002'")), 1);
  // A new order of the same type, in edit mode, with nothing of the stored one.
  ASSERT_TRUE(f_ && f.isVisible());
  EXPECT_TRUE(f.edicion().Nvo());
  EXPECT_EQ(f.edicion().Id_Doc(), 0);
  EXPECT_TRUE(f.vFolio->text().isEmpty());
  EXPECT_EQ(f.edicion().CveProv(), 0);
  EXPECT_EQ(f.panel().lineas().totales().Partidas, 0);
  EXPECT_TRUE(f.bEdit->isChecked());
  // No save was just made of the new order: its print saves it first.
  proveedorYArticulos(f);
  sesion_.Accesos[129] = 0x80 | compras::AccionesDe(TipoDocumento::Orden).imprimir;
  guion_.limpia();
  f.bImprimir->click();
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE FOLIO = 'OC0000003'")), 1)
      << guion_.textos().join('|').toStdString();
}

TEST_F(CmpDetalleGuardaTest, GuardadoYaNoEsNuevoYGuardarDeNuevoLoActualiza) {
  Tfcmp_detalle& f = abre(TipoDocumento::Recepcion);
  proveedorYArticulos(f);
  f.vFactura->setText(QStringLiteral("R1"));
  ASSERT_TRUE(f.edicion().GuardaDocumento()) << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(f.edicion().Guardando());
  EXPECT_FALSE(f.edicion().Nvo());
  EXPECT_FALSE(f.bEdit->isChecked());
  EXPECT_EQ(f.vFolio->text(), QStringLiteral("RM0000001"));
  const int id = f.edicion().Id_Doc();
  const QString lineas = QStringLiteral("SELECT LIST(DOCTO_CM_DET_ID) FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1").arg(id);
  const auto antes = erp_.valor(erp::Base::Empresa, lineas)->aString();
  // The lines on screen carry their stored ids: saving again (as the print
  // of a changed document does) rewrites the same document and lines.
  for (int i = 0; i < 2; ++i) EXPECT_GT(f.panel().lineas().linea(i).Id_det, 0);
  f.bEdit->setChecked(true);
  f.panel().setEditando(true);
  ASSERT_TRUE(f.edicion().GuardaDocumento()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(f.edicion().Id_Doc(), id);
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE TIPO_DOCTO = 'R'")), 1);
  EXPECT_EQ(erp_.valor(erp::Base::Empresa, lineas)->aString(), antes);
}

TEST_F(CmpDetalleGuardaTest, UnaCompraHechaDeLaOrdenCargaSusLigasYLotes) {
  // A purchase made from the demo order, with a lot on a tracked line, stored through the save.
  comun::Sesion::instalar(&sesion_);
  const auto campo = [&](const QString& sql) { return erp_.valor(erp::Base::Empresa, sql)->aString(); };
  const int orden = entero(QStringLiteral("SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE FOLIO = 'OC0000001'"));
  const int det = entero(QStringLiteral("SELECT FIRST 1 DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1 "
                                        "ORDER BY POSICION").arg(orden));
  const int rastreado = entero(QStringLiteral("SELECT FIRST 1 ARTICULO_ID FROM ARTICULOS WHERE SEGUIMIENTO = 'L' "
                                              "ORDER BY ARTICULO_ID"));
  const int lote = entero(QStringLiteral("SELECT FIRST 1 ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS WHERE ARTICULO_ID = %1")
                              .arg(rastreado));
  compras::CompraPorGuardar c;
  c.tipo = TipoDocumento::Compra;
  c.serie = QStringLiteral("A");
  c.fecha = QDate::currentDate();
  c.proveedor = 511;
  c.claveProv = QStringLiteral("FERNOR");
  c.almacen = 19;
  c.moneda = 1;
  c.estatus = compras::EstatusCompra::Normal;
  compras::LineaCompra a;
  a.ID = entero(QStringLiteral("SELECT ARTICULO_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_DET_ID = %1").arg(det));
  a.Clave = campo(QStringLiteral("SELECT CLAVE_ARTICULO FROM DOCTOS_CM_DET WHERE DOCTO_CM_DET_ID = %1").arg(det));
  a.Articulo = QStringLiteral("Martillo");
  a.Cantidad = 10;
  a.Partida = entero(QStringLiteral("SELECT POSICION FROM DOCTOS_CM_DET WHERE DOCTO_CM_DET_ID = %1").arg(det));
  a.Id_det = det;
  compras::LineaCompra b;
  b.ID = rastreado;
  b.Articulo = QStringLiteral("Con lote");
  b.Seguimiento = compras::TipoSeguimiento::Lotes;
  b.Cantidad = 2;
  b.Partida = 50;
  c.lineas = {a, b};
  c.discretos = {{.idNum = lote, .articulo_id = rastreado, .unidades = 2, .tipo = QStringLiteral("L")}};
  c.ligas = {.cambio = true, .idAnterior = orden, .mDetalle2 = {a}, .mRelacionDet = {}};
  const auto g = compras::GuardaCompraStore(sesion_).Guarda(c);

  Tfcmp_detalle& f = abre(TipoDocumento::Compra, g.folio);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(f.edicion().encabezado().bTieneLigs);
  EXPECT_EQ(f.edicion().encabezado().sLigaTD, compras::TipoDocumento::Orden);
  EXPECT_EQ(f.edicion().cadena().iIDdocfte, orden);
  EXPECT_EQ(f.edicion().cadena().iIDdocdest, g.id);
  EXPECT_EQ(f.edicion().cadena().iDLiga, g.liga);
  ASSERT_EQ(f.tablas().mRelacion->recordCount(), 1);
  EXPECT_EQ(f.tablas().mRelacion->valueAt(0, f.tablas().mRelacion->fieldIndex(QStringLiteral("Folio"))).toString(), QStringLiteral("OC1"));
  EXPECT_EQ(f.gRelacion->textoCelda(f.gRelacion->model()->index(0, 0)), QStringLiteral("Orden de Compra"));
  ASSERT_EQ(f.edicion().cadena().mRelacionDet.size(), 1u);
  EXPECT_EQ(f.edicion().cadena().mRelacionDet[0].fte, det);
  ASSERT_EQ(f.edicion().mNumSeries().size(), 1u);
  EXPECT_EQ(f.edicion().mNumSeries()[0].idNum, lote);
  const auto& l = f.panel().lineas();
  ASSERT_EQ(l.filas(), 2);
  EXPECT_EQ(l.linea(l.filaDe(rastreado)).cDetalle, 1);
  EXPECT_EQ(l.linea(l.filaDe(a.ID)).cDetalle, 0);
}

}  // namespace
