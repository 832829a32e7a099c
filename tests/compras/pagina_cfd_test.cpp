// The purchase editor's page "CFD" as a user meets it on the demo company:
// importing a supplier's invoice into a new, a viewed and an edited
// purchase, the refusals and questions of the checks, the stored invoice
// loaded when a purchase opens, exporting and deleting it, and the rights of
// each button. Most tests follow the page up to what it hands the save
// (XmlPorGuardar); the last ones go through "Modificar" and "Guardar y
// cerrar" to what is stored.

#include "codigos_prueba.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "apoyo/impresion_qt.h"
#include "compras/cfdi.h"
#include "compras/cfdi_muestras.h"
#include "compras/cfdi_store.h"
#include "compras/cmp_detalle.h"
#include "compras/lineas_compra.h"
#include "compras/pagina_cfd.h"
#include "compras/panel_lineas.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/visor_texto.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using compras::PaginaCfd;
using compras::Tfcmp_detalle;
using cfdi_test::Muestra;

constexpr int kDocto = 9001;
constexpr std::uint32_t kTodos = 0xFFFFFFFF;
// The total of the stored purchase's one line: 4 x 12.50 less 10%, plus 16% tax.
const QString kTotal = QStringLiteral("52.20");
const QString kExito = QStringLiteral("El comprobante digital se ha exportado con éxito");

// The purchase list behind a stored document: its row, and the reloads asked of it.
class ListaFalsa : public compras::ContextoCompras {
 public:
  compras::FilaCompra fila{kDocto, QStringLiteral("A00000015"), compras::TipoDocumento::Compra,
                           compras::EstatusCompra::Normal};
  std::vector<int> recargas;
  compras::FilaCompra filaActual() const override { return fila; }
  void recargaEn(int id) override { recargas.push_back(id); }
};

class PaginaCfdTest : public ::testing::Test {
 protected:
  PaginaCfdTest() {
    apoyo::aseguraAplicacion();
    erp_.conecta(sesion_);
    sesion_.Accesos[129] = kTodos;
    for (const auto& [nombre, valor] : {std::pair{"serie", "A"}, {"almacen", "19"}}) {
      QString v = QString::fromLatin1(valor);
      comun::ValorRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QString::fromLatin1(nombre), v, false);
    }
  }
  ~PaginaCfdTest() override {
    delete f_.data();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  void ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }
  std::optional<fb::Campo> valor(const QString& sql) const {
    return erp_.valor(erp::Base::Empresa, sql, {{QStringLiteral("d"), kDocto}});
  }
  QString tieneCfd() const { return valor(QStringLiteral("SELECT TIENE_CFD FROM DOCTOS_CM WHERE DOCTO_CM_ID = :d"))->aString(); }
  int filasCfd() const { return valor(QStringLiteral("SELECT COUNT(*) FROM CFD_RECIBIDOS WHERE DOCTO_ID = :d"))->aInt(); }
  QByteArray guardado() const {
    const auto v = valor(QStringLiteral("SELECT XML FROM CFD_RECIBIDOS WHERE DOCTO_ID = :d"));
    return v ? v->aBytes() : QByteArray();
  }

  // Purchase A00000015 of FERNOR dated 2026-12-01 with no supplier invoice
  // number and `lineas` lines of four A0001 at 12.50 less 10%.
  void compraGuardada(int lineas = 1) {
    ejecuta(QStringLiteral(
                "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, PROVEEDOR_ID, ALMACEN_ID, "
                "MONEDA_ID, ESTATUS, TIPO_DSCTO, DSCTO_PCTJE, DSCTO_IMPORTE, TIENE_CFD, FECHA_HORA_CREACION) VALUES "
                "(%1, 'C', 'A00000015', DATE '2026-12-01', 'FERNOR', 511, 19, 1, 'N', 'P', 0, 0, 'N', "
                "TIMESTAMP '2026-12-01 09:00:00')")
                .arg(kDocto));
    for (int i = 0; i < lineas; ++i)
      ejecuta(QStringLiteral(
                  "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES, "
                  "UNIDADES_REC_DEV, UNIDADES_A_REC, UMED, CONTENIDO_UMED, PRECIO_UNITARIO, PCTJE_DSCTO, "
                  "PRECIO_TOTAL_NETO, POSICION) SELECT -1, %1, K.CLAVE_ARTICULO, K.ARTICULO_ID, 4, 0, 0, 'PZA', 1, "
                  "12.5, 10, 45, %2 FROM CLAVES_ARTICULOS K WHERE K.CLAVE_ARTICULO = 'A0001'")
                  .arg(kDocto)
                  .arg(i + 1));
  }
  void guardaCfdi(const QByteArray& xml) {
    compras::CfdiStore(sesion_).GuardaXmlUnidad(kDocto, xml);
  }

  Tfcmp_detalle& abreNueva() {
    f_ = shell::TMForm::Crea<Tfcmp_detalle>();
    f_->edicion().EntregaNuevo(compras::TipoDocumento::Compra);
    muestra();
    f_->vProv->setFocus();
    f_->vProv->setText(QStringLiteral("FERNOR"));
    QTest::keyClick(f_->vProv, Qt::Key_Return);
    return *f_;
  }
  Tfcmp_detalle& abreGuardada() {
    delete f_.data();
    f_ = shell::TMForm::Crea<Tfcmp_detalle>(&lista_);
    f_->edicion().EntregaGuardado({.folio = QStringLiteral("A15"), .FolioX = kDocto, .tipo = compras::TipoDocumento::Compra});
    muestra();
    return *f_;
  }
  void muestra() {
    f_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f_.data()));
    f_->paginas->setCurrentWidget(f_->tsCFD);
    f_->tsCFD->pcCFD->setCurrentIndex(1);
    QApplication::processEvents();
  }
  PaginaCfd& p() { return *f_->tsCFD; }

  QString archivo(const QByteArray& bytes, const QString& nombre = QStringLiteral("factura.xml")) {
    const QString ruta = dir_.filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return ruta;
  }
  // "Modificar" pressed (the lock, the checks, the rights) and released, as the user does.
  void modifica() {
    f_->bEdit->click();
    EXPECT_TRUE(f_->bEdit->isChecked()) << guion_.textos().join('|').toStdString();
  }
  void suelta() {
    f_->bEdit->click();
    EXPECT_FALSE(f_->bEdit->isChecked());
  }
  // "Guardar y cerrar": the save, the print it presses (its dialog declined), the window closed.
  void guardaYCierra() {
    f_->bSaveClose->click();
    QApplication::processEvents();
    EXPECT_FALSE(f_ && f_->isVisible()) << guion_.textos().join('|').toStdString();
  }
  void elimina() {
    guion_.responde(6);
    p().vEliminarXML->click();
  }
  void importa(const QString& ruta) {
    guion_.respondeArchivo(ruta);
    p().vImportarXML->click();
    QApplication::processEvents();
  }
  // The page "Documento" shows nothing.
  void documentoVacio() {
    EXPECT_TRUE(p().vEmisorXML->toPlainText().isEmpty());
    EXPECT_TRUE(p().vFechaXML->text().isEmpty() && p().VSerieXML->text().isEmpty() && p().vFolioXML->text().isEmpty());
    EXPECT_EQ(p().mXML->recordCount(), 0);
    EXPECT_TRUE(p().lConceptos->text().isEmpty());
    EXPECT_TRUE(p().vDatosXML->toPlainText().isEmpty());
    EXPECT_TRUE(p().vTotalesXML1->toPlainText().isEmpty() && p().vTotalesXML2->toPlainText().isEmpty());
  }
  // "Importar..." offered alone (true) or "Exportar..." and "Eliminar..." (false).
  void soloImportar(bool si) {
    EXPECT_EQ(p().vImportarXML->isEnabled(), si);
    EXPECT_EQ(p().vExportarXML->isEnabled(), !si);
    EXPECT_EQ(p().vEliminarXML->isEnabled(), !si);
  }

  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  ListaFalsa lista_;
  QTemporaryDir dir_;
  QPointer<Tfcmp_detalle> f_;
};

QByteArray demo() {
  QFile f(QStringLiteral(QM_DEMO_CFDI));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// The invoice of the stored purchase: its date, a total, an issuer name with an accent.
QByteArray factura(const QString& total, const QString& fecha = QStringLiteral("2026-12-01T10:15:00")) {
  Muestra m;
  m.total = total;
  m.fecha = fecha;
  m.emisorNombre = QStringLiteral("Ferretería del Norte, S.A. de C.V.");
  return cfdi_test::Xml(m);
}

TEST_F(PaginaCfdTest, LaPaginaSoloSeOfreceEnLasCompras) {
  for (const char* tipo : {"O", "R", "C"}) {
    SCOPED_TRACE(tipo);
    f_ = shell::TMForm::Crea<Tfcmp_detalle>();
    f_->edicion().EntregaNuevo(codigos_prueba::tipo(tipo));
    f_->show();
    EXPECT_EQ(f_->paginas->isTabVisible(f_->paginas->indexOf(f_->tsCFD)), *tipo == 'C');
    EXPECT_EQ(f_->paginas->tabText(f_->paginas->indexOf(f_->tsCFD)), QStringLiteral("CFD"));
    delete f_.data();
  }
}

TEST_F(PaginaCfdTest, UnaCompraNuevaTomaElComprobanteDelDemoParaSuGuardado) {
  Tfcmp_detalle& f = abreNueva();
  ASSERT_EQ(f.edicion().CveProv(), 511);
  soloImportar(true);
  importa(QStringLiteral(QM_DEMO_CFDI));

  EXPECT_EQ(guion_.textos(), QStringList{kExito});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(p().vEmisorXML->toPlainText(), QStringLiteral("FERRETERA DEL NORTE\nFNO850101AB1"));
  EXPECT_EQ(p().vFechaXML->text(), QStringLiteral("2026-12-14T11:20:45"));
  EXPECT_EQ(p().VSerieXML->text(), QStringLiteral("A"));
  EXPECT_EQ(p().vFolioXML->text(), QStringLiteral("1234"));
  ASSERT_EQ(p().mXML->recordCount(), 3);
  const auto celda = [&](int fila, int columna) { return p().gXML->model()->index(fila, columna).data().toString(); };
  EXPECT_EQ(celda(0, 0), QStringLiteral("A0001"));
  EXPECT_EQ(celda(2, 1), QStringLiteral("MARTILLO DE UÑA MOD. 03"));
  // Quantities and amounts show with two decimals.
  const auto mostrado = [&](int fila, int columna) {
    const auto* d = static_cast<QStyledItemDelegate*>(p().gXML->itemDelegateForColumn(columna));
    return d->displayText(p().gXML->model()->index(fila, columna).data(), QLocale());
  };
  EXPECT_EQ(mostrado(0, 3), QStringLiteral("10.00"));
  EXPECT_EQ(mostrado(1, 5), QStringLiteral("904.80"));
  EXPECT_EQ(p().lConceptos->text(), QStringLiteral("3 conceptos"));
  EXPECT_EQ(p().vTotalesXML1->toPlainText(),
            QStringLiteral("SubTotal: \nDescuento: \nImpuestos trasladados: \nTotal: "));
  EXPECT_EQ(p().vTotalesXML2->toPlainText(), QStringLiteral("2,714.40\n135.72\n412.59\n2,991.27"));
  EXPECT_EQ(p().vDatosXML->toPlainText(),
            QStringLiteral("Folio del SAT: 3C5E7A91-2B4D-4F60-9E18-7A2C4B6D8E01\nFecha de certificación: "
                           "2026-12-14T11:21:10\nCertificado del emisor: 30001000000500003416\nCertificado del SAT: "
                           "30001000000500003456"));
  EXPECT_EQ(p().RFCXMLE, QStringLiteral("FNO850101AB1"));
  EXPECT_EQ(p().RFCXMLR, QStringLiteral("XAXX010101000"));
  EXPECT_EQ(p().TotalXml, QStringLiteral("2991.27"));
  EXPECT_EQ(p().NomXML, QStringLiteral("FNO850101AB1_A-1234.xml"));
  EXPECT_EQ(p().vCFD->toPlainText(), QString::fromUtf8(demo()));
  soloImportar(false);

  // The document takes the invoice's date, supplier, currency and number.
  EXPECT_EQ(f.vFecha->date(), QDate(2026, 12, 14));
  EXPECT_FALSE(f.vFecha->isEnabled());
  EXPECT_TRUE(f.vProv->isReadOnly());
  EXPECT_FALSE(f.vMonedas->isEnabled());
  EXPECT_EQ(f.vFactura->text(), QStringLiteral("A1234"));
  // Nothing is stored before the save, which gets the file's bytes.
  ASSERT_TRUE(f.edicion().XmlPorGuardar().has_value());
  EXPECT_EQ(*f.edicion().XmlPorGuardar(), demo());
  EXPECT_EQ(erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT COUNT(*) FROM CFD_RECIBIDOS"))->aInt(), 0);

  // Enter in the locked supplier box keeps the supplier.
  f.vProv->setFocus();
  QTest::keyClick(f.vProv, Qt::Key_Return);
  EXPECT_EQ(f.edicion().CveProv(), 511);
  EXPECT_EQ(guion_.textos().size(), 1);

  // A new document starts without it, the supplier and currency free again.
  f.edicion().NuevoDocumento(true);
  EXPECT_FALSE(f.edicion().XmlPorGuardar().has_value());
  EXPECT_FALSE(p().xml().has_value());
  EXPECT_TRUE(p().vCFD->toPlainText().isEmpty());
  documentoVacio();
  soloImportar(true);
  EXPECT_FALSE(f.vProv->isReadOnly());
  EXPECT_TRUE(f.vMonedas->isEnabled());
}

TEST_F(PaginaCfdTest, SinProveedorNoSeImporta) {
  f_ = shell::TMForm::Crea<Tfcmp_detalle>();
  f_->edicion().EntregaNuevo(compras::TipoDocumento::Compra);
  muestra();
  p().vImportarXML->click();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("No es posible importar un comprobante digital si aún no a "
                                                        "seleccionado un proveedor para la compra.")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::AbrirArchivo).empty());
}

// A viewed purchase stores the invoice at once, the list comes back to it,
// and the next opening shows it from the stored bytes.
TEST_F(PaginaCfdTest, UnaCompraVistaGuardaElComprobanteAlImportarloYLoMuestraAlAbrir) {
  compraGuardada();
  Tfcmp_detalle& f = abreGuardada();
  ASSERT_EQ(f.edicion().Id_Doc(), kDocto);
  soloImportar(true);
  ASSERT_EQ(f.panel().lineas().totales().Total.texto(2), kTotal);
  // As a supplier sends it: byte-order mark, CRLF line ends, an accented name.
  const QByteArray bytes = "\xEF\xBB\xBF" + factura(kTotal).replace("\n", "\r\n");
  // The list behind is no longer on this document: the invoice is still this document's.
  lista_.fila.docto_cm_id = 7777;
  importa(archivo(bytes));

  EXPECT_EQ(guion_.textos(), QStringList{kExito});
  EXPECT_EQ(guardado(), bytes);
  EXPECT_EQ(tieneCfd(), QStringLiteral("S"));
  EXPECT_EQ(lista_.recargas, std::vector<int>{kDocto});
  EXPECT_FALSE(f.edicion().XmlPorGuardar().has_value());  // stored already: the save leaves it
  EXPECT_EQ(f.vFactura->text(), QStringLiteral("A1234"));
  EXPECT_EQ(f.vFecha->date(), QDate(2026, 12, 1));
  soloImportar(false);

  guion_.limpia();
  abreGuardada();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  ASSERT_TRUE(p().xml().has_value());
  EXPECT_EQ(*p().xml(), bytes);
  EXPECT_EQ(p().vEmisorXML->toPlainText(), QStringLiteral("Ferretería del Norte, S.A. de C.V.\nFNO850101AB1"));
  EXPECT_EQ(p().lConceptos->text(), QStringLiteral("1 concepto"));
  EXPECT_TRUE(p().vCFD->toPlainText().contains(QStringLiteral("Ferretería del Norte")));
  soloImportar(false);
  EXPECT_FALSE(f_->edicion().XmlPorGuardar().has_value());
}

TEST_F(PaginaCfdTest, ExportarEscribeElComprobanteOExplicaPorQueNo) {
  compraGuardada();
  const QByteArray bytes = factura(kTotal);
  guardaCfdi(bytes);
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET TIENE_CFD = 'S' WHERE DOCTO_CM_ID = %1").arg(kDocto));
  abreGuardada();
  soloImportar(false);

  const QString ruta = dir_.filePath(QStringLiteral("exportado.xml"));
  guion_.respondeArchivo(ruta);
  p().vExportarXML->click();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("El XML se exportó con éxito")});
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), compras::XmlExportado(bytes));
  const auto pedido = guion_.llamadas(apoyo::Llamada::Tipo::GuardarArchivo);
  ASSERT_EQ(pedido.size(), 1u);

  guion_.limpia();
  guion_.respondeArchivo(dir_.filePath(QStringLiteral("no/existe/exportado.xml")));
  p().vExportarXML->click();
  ASSERT_EQ(guion_.textos().size(), 1);
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("No fue posible escribir el archivo")))
      << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
}

TEST_F(PaginaCfdTest, EliminarEnUnaCompraVistaBorraYMientrasSeEditaEsperaAlGuardado) {
  compraGuardada();
  const QByteArray antes = factura(kTotal);
  guardaCfdi(antes);

  // Viewed: gone at once; the supplier box stays as it was.
  Tfcmp_detalle& f = abreGuardada();
  guion_.responde(7);  // No: nothing happens
  p().vEliminarXML->click();
  EXPECT_EQ(filasCfd(), 1);
  soloImportar(false);
  guion_.responde(6);
  p().vEliminarXML->click();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("¿Esta seguro de que desea eliminar el XML?")), 2);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Cancelar"));
  EXPECT_EQ(filasCfd(), 0);
  EXPECT_EQ(tieneCfd(), QStringLiteral("N"));
  EXPECT_FALSE(f.edicion().XmlPorGuardar().has_value());
  documentoVacio();
  EXPECT_TRUE(p().vCFD->toPlainText().isEmpty());
  soloImportar(true);
  EXPECT_TRUE(f.vProv->isReadOnly());

  // Edited (the edit button down): nothing is deleted before the save, which
  // is told to remove the stored one; a later file is checked on its own.
  guardaCfdi(antes);
  Tfcmp_detalle& g = abreGuardada();
  g.bEdit->setChecked(true);
  guion_.limpia();
  guion_.responde(6);
  p().vEliminarXML->click();
  EXPECT_EQ(guardado(), antes);
  ASSERT_TRUE(g.edicion().XmlPorGuardar().has_value());
  EXPECT_TRUE(g.edicion().XmlPorGuardar()->isEmpty());
  soloImportar(true);

  Muestra sinReceptor;
  sinReceptor.conReceptor = false;
  importa(archivo(cfdi_test::Xml(sinReceptor)));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No fue posible importar el comprobante fiscal digital.\rEl "
                                                 "comprobante fiscal digital no indica el RFC del receptor."));
  EXPECT_TRUE(g.edicion().XmlPorGuardar()->isEmpty());

  // A file in ISO-8859-1 is kept as UTF-8, converted once; the file changed
  // on disk afterwards changes nothing.
  Muestra m;
  m.total = kTotal;
  m.fecha = QStringLiteral("2026-12-01T08:00:00");
  m.emisorNombre = QStringLiteral("Ferretería del Norte");
  const QByteArray latin = QString::fromUtf8(cfdi_test::Xml(m))
                               .replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""))
                               .toLatin1();
  const QString ruta = archivo(latin, QStringLiteral("latin.xml"));
  guion_.limpia();
  importa(ruta);
  EXPECT_EQ(guion_.textos(), QStringList{kExito});
  ASSERT_TRUE(g.edicion().XmlPorGuardar().has_value());
  EXPECT_EQ(*g.edicion().XmlPorGuardar(), compras::XmlEnUtf8(latin));
  EXPECT_NE(*g.edicion().XmlPorGuardar(), latin);
  EXPECT_EQ(p().vEmisorXML->toPlainText(), QStringLiteral("Ferretería del Norte\nFNO850101AB1"));
  archivo("<otro/>", QStringLiteral("latin.xml"));
  EXPECT_EQ(*g.edicion().XmlPorGuardar(), compras::XmlEnUtf8(latin));
  EXPECT_EQ(guardado(), antes);
  EXPECT_TRUE(lista_.recargas.empty());

  // The edit cancelled (the document read again): the stored invoice is back, nothing for the save.
  g.edicion().CargaDocumento();
  EXPECT_FALSE(g.edicion().XmlPorGuardar().has_value());
  ASSERT_TRUE(p().xml().has_value());
  EXPECT_EQ(*p().xml(), antes);
  soloImportar(false);
}

// Each refused file leaves the purchase and its page as they were, with one
// message and nothing stored.
TEST_F(PaginaCfdTest, UnArchivoRechazadoNoCambiaNadaDeLaCompra) {
  compraGuardada();
  Tfcmp_detalle& f = abreGuardada();
  const QString total = kTotal;
  const auto con = [](auto cambia) {
    Muestra m;
    m.fecha = QStringLiteral("2026-12-01T10:15:00");
    cambia(m);
    return cfdi_test::Xml(m);
  };
  const QString kNo = QStringLiteral("No fue posible importar el comprobante fiscal digital.\r");
  const QString kAunAsi = QStringLiteral("\r¿Desea aún así agregar el comprobante fiscal digital?");
  struct Caso {
    const char* nombre;
    QByteArray bytes;
    QString texto;  // the message, or the start of it when `empieza`
    QString titulo;
    bool empieza = false;
  };
  const Caso casos[] = {
      {"emisor en otra letra", con([&](Muestra& m) { m.total = total; m.emisorRfc = QStringLiteral("Fno850101AB1"); }),
       kNo + QStringLiteral("El RFC del emisor del comprobante fiscal digital no corresponde al RFC del proveedor de "
                            "este documento."),
       QStringLiteral("Aviso del sistema")},
      {"receptor ajeno", con([&](Muestra& m) { m.total = total; m.receptorRfc = QStringLiteral("AAA010101AAA"); }),
       kNo + QStringLiteral("El RFC del receptor del comprobante fiscal digital no corresponde al RFC de la empresa."),
       QStringLiteral("Aviso del sistema")},
      {"sin comprobante", "<?xml version=\"1.0\"?><factura Rfc=\"FNO850101AB1\"/>",
       kNo + QStringLiteral("El archivo no contiene un comprobante fiscal digital (cfdi:Comprobante)."),
       QStringLiteral("Aviso del sistema")},
      {"subtotal no es número", con([&](Muestra& m) { m.total = total; m.subTotal = QStringLiteral("abc"); }),
       QStringLiteral("El valor 'abc' del atributo SubTotal del comprobante fiscal digital no es un número."),
       QStringLiteral("Error")},
      {"fecha no es fecha", con([&](Muestra& m) { m.total = total; m.fecha = QStringLiteral("01/12/2026"); }),
       QStringLiteral("La fecha '01/12/2026' del comprobante fiscal digital no es una fecha válida."),
       QStringLiteral("Error")},
      {"entidad externa",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE c [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
       "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Total=\"1\"><cfdi:Emisor Nombre=\"&x;\" "
       "Rfc=\"FNO850101AB1\"/></cfdi:Comprobante>",
       QStringLiteral("El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se admite."),
       QStringLiteral("Error")},
      {"risa de mil millones",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [<!ENTITY a \"jajajajaja\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" "
       "Total=\"&c;\"/>",
       QStringLiteral("El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se admite."),
       QStringLiteral("Error")},
      {"doctype tras la marca", "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE cfdi:Comprobante SYSTEM \"x.dtd\">" +
                                    con([&](Muestra& m) { m.total = total; }).mid(38),
       QStringLiteral("El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se admite."),
       QStringLiteral("Error")},
      {"anidado sin fin",
       con([&](Muestra& m) {
         m.total = total;
         m.conceptos = QStringLiteral("<x>").repeated(1000) + QStringLiteral("</x>").repeated(1000);
       }),
       QStringLiteral("El documento XML anida más de 256 niveles de elementos, que no se admiten."), QStringLiteral("Error")},
      {"nombre sin fin",
       con([&](Muestra& m) {
         m.total = total;
         m.emisorNombre = QString(70000, u'N');
       }),
       QStringLiteral("El atributo Nombre del comprobante fiscal digital tiene más de 65536 caracteres, más que cualquier "
                      "factura: no se lee."),
       QStringLiteral("Error")},
      {"latin-1 sin declaración",
       QString::fromUtf8(con([&](Muestra& m) {
                           m.total = total;
                           m.emisorNombre = QStringLiteral("Ferretería Peña");
                         }).mid(39))
           .toLatin1(),
       QStringLiteral("El comprobante fiscal digital no está escrito en UTF-8 válido y no declara otra codificación: no se "
                      "lee."),
       QStringLiteral("Error")},
      {"más grande que cualquier factura", con([&](Muestra& m) { m.total = total; }) + QByteArray(compras::kLimiteCfdi, ' '),
       QStringLiteral("El comprobante fiscal digital mide más de 32 MB, más que cualquier factura: no se lee."),
       QStringLiteral("Error")},
      {"imagen llamada xml", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01", 24), QString(),
       QStringLiteral("Error"), true},
      {"codificación desconocida",
       con([&](Muestra& m) { m.total = total; }).replace("encoding=\"UTF-8\"", "encoding=\"EBCDIC-037\""),
       QStringLiteral("El comprobante fiscal digital está en la codificación 'ebcdic-037', que no se admite."),
       QStringLiteral("Error")},
      {"total distinto: No", con([&](Muestra& m) { m.total = QStringLiteral("52.201"); }),
       QStringLiteral("El total del documento no coincide con el total del comprobante fiscal digital.") + kAunAsi,
       QStringLiteral("Cancelar")},
      {"fecha distinta: No",
       con([&](Muestra& m) {
         m.total = total;
         m.fecha = QStringLiteral("2026-12-02T10:15:00");
       }),
       QStringLiteral("La fecha del comprobante fiscal digital es diferente a la fecha del documento.") + kAunAsi,
       QStringLiteral("Cancelar")},
  };
  ASSERT_EQ(f.panel().lineas().totales().Total.texto(4), QStringLiteral("52.2000"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    guion_.limpia();
    importa(archivo(c.bytes));
    ASSERT_EQ(guion_.textos().size(), 1) << guion_.textos().join('|').toStdString();
    if (c.empieza) EXPECT_FALSE(guion_.ultimoTexto().isEmpty());
    else EXPECT_EQ(guion_.ultimoTexto(), c.texto);
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, c.titulo);
    EXPECT_FALSE(guion_.ultimoTexto().contains(QStringLiteral("root:")));
    documentoVacio();
    EXPECT_TRUE(p().vCFD->toPlainText().isEmpty());
    EXPECT_FALSE(p().xml().has_value());
    soloImportar(true);
    EXPECT_EQ(f.vFolio->text(), QStringLiteral("A00000015"));
    EXPECT_TRUE(f.vFactura->text().isEmpty());
    EXPECT_EQ(f.vFecha->date(), QDate(2026, 12, 1));
    EXPECT_FALSE(f.edicion().XmlPorGuardar().has_value());
    EXPECT_EQ(filasCfd(), 0);
    EXPECT_EQ(tieneCfd(), QStringLiteral("N"));
    EXPECT_TRUE(lista_.recargas.empty());
  }
}

// The total is compared to every decimal, only for a document with lines;
// the date is asked about only for a stored document. A Yes takes the invoice.
TEST_F(PaginaCfdTest, LasPreguntasDelTotalYLaFechaSeHacenSoloCuandoTocan) {
  struct Caso {
    const char* nombre;
    int lineas;
    const char* total;
    const char* fecha;
    int preguntas;  // each answered Yes
  };
  const Caso casos[] = {
      {"igual a cuatro decimales", 1, "52.2", "2026-12-01T23:59:59", 0},
      {"una décima de centavo", 1, "52.201", "2026-12-01T10:00:00", 1},
      {"fecha distinta", 1, "52.20", "2026-11-30T10:00:00", 1},
      {"total y fecha", 1, "52.19", "2026-12-31T10:00:00", 2},
      {"sin líneas no compara el total", 0, "999.99", "2026-12-01T10:00:00", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecuta(QStringLiteral("DELETE FROM CFD_RECIBIDOS; DELETE FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1; "
                           "DELETE FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(kDocto));
    compraGuardada(c.lineas);
    abreGuardada();
    guion_.limpia();
    for (int i = 0; i < c.preguntas; ++i) guion_.responde(6);
    const QByteArray bytes = factura(QString::fromLatin1(c.total), QString::fromLatin1(c.fecha));
    importa(archivo(bytes));
    const QStringList textos = guion_.textos();
    ASSERT_EQ(textos.size(), c.preguntas + 1) << textos.join('|').toStdString();
    for (int i = 0; i < c.preguntas; ++i) EXPECT_TRUE(textos[i].endsWith(QStringLiteral("¿Desea aún así agregar el comprobante fiscal digital?")));
    EXPECT_EQ(textos.last(), kExito);
    EXPECT_EQ(guardado(), bytes);
    EXPECT_EQ(f_->vFecha->date(), QDate(2026, 12, 1));  // a stored document keeps its date
  }
}

TEST_F(PaginaCfdTest, UnGuardadoFallidoNoSeAnunciaComoExito) {
  compraGuardada();
  ejecuta(cfdi_test::kStoreFalla);
  Tfcmp_detalle& f = abreGuardada();
  importa(archivo(factura(kTotal)));
  ASSERT_EQ(guion_.textos().size(), 1) << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(guion_.ultimoTexto().contains(QStringLiteral("comprobante rechazado"))) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  EXPECT_EQ(tieneCfd(), QStringLiteral("N"));
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  documentoVacio();
  EXPECT_TRUE(p().vCFD->toPlainText().isEmpty());
  EXPECT_FALSE(p().xml().has_value());
  soloImportar(true);
  EXPECT_TRUE(f.vFactura->text().isEmpty());
  EXPECT_TRUE(f.vMonedas->isEnabled());
  EXPECT_TRUE(lista_.recargas.empty());
}

TEST_F(PaginaCfdTest, CadaBotonPideSuDerechoYEliminarPreguntaAntes) {
  compraGuardada();
  struct Caso {
    const char* accion;
    std::uint32_t bit;
    QPushButton* PaginaCfd::*boton;
    bool conCfdi;
  };
  const Caso casos[] = {{"importar XML", 0x40000, &PaginaCfd::vImportarXML, false},
                        {"exportar XML", 0x80000, &PaginaCfd::vExportarXML, true},
                        {"eliminar XML", 0x100000, &PaginaCfd::vEliminarXML, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.accion);
    ejecuta(QStringLiteral("DELETE FROM CFD_RECIBIDOS"));
    if (c.conCfdi) guardaCfdi(factura(kTotal));
    sesion_.Accesos[129] = kTodos & ~c.bit;
    abreGuardada();
    guion_.limpia();
    const bool elimina = c.bit == 0x100000;
    if (elimina) guion_.responde(6);  // sure; the right is asked after
    (p().*c.boton)->click();
    QStringList esperados{QStringLiteral("No tiene permisos para ") + QString::fromLatin1(c.accion) +
                          QStringLiteral("\r¿Desea que otro usuario lo autorice?")};
    if (elimina) esperados.prepend(QStringLiteral("¿Esta seguro de que desea eliminar el XML?"));
    EXPECT_EQ(guion_.textos(), esperados);
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Permisos"));
    EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::AbrirArchivo).empty());
    EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::GuardarArchivo).empty());
    EXPECT_EQ(filasCfd(), c.conCfdi ? 1 : 0);
    soloImportar(!c.conCfdi);
  }
}

TEST_F(PaginaCfdTest, UnComprobanteGuardadoQueNoSeLeeNoImpideAbrirLaCompra) {
  compraGuardada();
  const QByteArray roto = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY e \"e\">]><cfdi:Comprobante/>";
  guardaCfdi(roto);
  Tfcmp_detalle& f = abreGuardada();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral(
                                 "El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se admite.")});
  EXPECT_EQ(f.vFolio->text(), QStringLiteral("A00000015"));
  EXPECT_EQ(f.panel().lineas().totales().Partidas, 1);
  documentoVacio();
  ASSERT_TRUE(p().xml().has_value());
  EXPECT_EQ(*p().xml(), roto);
  EXPECT_FALSE(p().vCFD->toPlainText().isEmpty());
  soloImportar(false);
  // Nothing pending: a save stores the kept bytes again (ElGuardadoDejaGuardadoLoQueLaPaginaTiene).
  EXPECT_FALSE(f.edicion().XmlPorGuardar().has_value());
  EXPECT_EQ(guardado(), roto);
  // Exporting it says why it cannot, and writes nothing.
  const QString ruta = dir_.filePath(QStringLiteral("roto.xml"));
  guion_.limpia();
  guion_.respondeArchivo(ruta);
  p().vExportarXML->click();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral(
                                 "El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se admite.")});
  EXPECT_FALSE(QFile::exists(ruta));
}

// What the save of an edited purchase stores is the file as it came; a
// later save stores it again unchanged, and a delete in the edit removes it.
TEST_F(PaginaCfdTest, ElGuardadoDeUnaCompraModificadaGuardaElComprobanteComoLlego) {
  compraGuardada();
  const QByteArray bytes = "\xEF\xBB\xBF" + factura(kTotal).replace("\n", "\r\n");
  abreGuardada();
  modifica();
  importa(archivo(bytes, QStringLiteral("Ferretería A-1234.xml")));
  EXPECT_EQ(guion_.textos(), QStringList{kExito});
  EXPECT_EQ(filasCfd(), 0);
  guardaYCierra();
  EXPECT_EQ(guardado(), bytes);
  EXPECT_EQ(tieneCfd(), QStringLiteral("S"));

  abreGuardada();
  ASSERT_TRUE(p().xml().has_value());
  EXPECT_EQ(*p().xml(), bytes);
  modifica();
  guardaYCierra();
  EXPECT_EQ(guardado(), bytes);
  EXPECT_EQ(filasCfd(), 1);

  abreGuardada();
  modifica();
  elimina();
  EXPECT_EQ(guardado(), bytes);
  guardaYCierra();
  EXPECT_EQ(filasCfd(), 0);
  EXPECT_EQ(tieneCfd(), QStringLiteral("N"));
}

// "Modificar" released without a save gives up what that edit imported or
// deleted: the page shows the stored invoice again, and what an import or
// delete in view then stores is what a later edit's save keeps.
TEST_F(PaginaCfdTest, SoltarModificarOlvidaLoQueLaEdicionHizoConElComprobante) {
  compraGuardada();
  const QByteArray antes = factura(kTotal);
  const QByteArray otra = factura(kTotal, QStringLiteral("2026-12-01T18:30:00"));
  guardaCfdi(antes);

  // Deleted in the edit, the edit released: the stored one is back.
  abreGuardada();
  modifica();
  elimina();
  suelta();
  EXPECT_FALSE(f_->edicion().XmlPorGuardar().has_value());
  ASSERT_TRUE(p().xml().has_value());
  EXPECT_EQ(*p().xml(), antes);
  EXPECT_FALSE(p().vEmisorXML->toPlainText().isEmpty());
  soloImportar(false);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  // Replaced in view, the next edit's save keeps the replacement.
  elimina();
  importa(archivo(otra));
  EXPECT_EQ(guardado(), otra);
  modifica();
  guardaYCierra();
  EXPECT_EQ(guardado(), otra);
  EXPECT_EQ(tieneCfd(), QStringLiteral("S"));

  // Replaced in the edit, the edit released: the stored one is back; deleted
  // in view, the next edit's save stores nothing.
  abreGuardada();
  modifica();
  elimina();
  importa(archivo(antes));
  ASSERT_TRUE(f_->edicion().XmlPorGuardar().has_value());
  suelta();
  EXPECT_FALSE(f_->edicion().XmlPorGuardar().has_value());
  ASSERT_TRUE(p().xml().has_value());
  EXPECT_EQ(*p().xml(), otra);
  elimina();
  EXPECT_EQ(filasCfd(), 0);
  modifica();
  guardaYCierra();
  EXPECT_EQ(filasCfd(), 0);
  EXPECT_EQ(tieneCfd(), QStringLiteral("N"));
}

// A save leaves stored what the page holds: a stored invoice that does not
// read survives with its bytes, and a page that holds none leaves no row
// behind, whatever the row or the flag said.
TEST_F(PaginaCfdTest, ElGuardadoDejaGuardadoLoQueLaPaginaTiene) {
  const QByteArray roto = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY e \"e\">]><cfdi:Comprobante/>";
  struct Caso {
    const char* nombre;
    std::optional<QByteArray> xml;  // the stored row's XML (nullopt: null)
    const char* marca;              // TIENE_CFD
    QByteArray queda;               // the row's XML after the save (empty: no row)
  };
  const Caso casos[] = {
      {"fila sin XML", std::nullopt, "S", {}},
      {"fila con la marca en N", factura(kTotal), "N", {}},
      {"comprobante que no se lee", roto, "S", roto},
  };
  compraGuardada();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecuta(QStringLiteral("DELETE FROM CFD_RECIBIDOS; INSERT INTO CFD_RECIBIDOS (CFD_RECIBIDO_ID, CLAVE_SISTEMA, "
                           "DOCTO_ID, FECHA, XML) VALUES (-1, 'CM', %1, CURRENT_DATE, NULL)")
                .arg(kDocto));
    if (c.xml) guardaCfdi(*c.xml);
    ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET TIENE_CFD = '%1', FOLIO_PROV = 'A00001234' WHERE DOCTO_CM_ID = %2")
                .arg(QLatin1String(c.marca))
                .arg(kDocto));
    guion_.limpia();
    abreGuardada();
    modifica();
    guardaYCierra();
    if (c.queda.isEmpty()) {
      EXPECT_EQ(filasCfd(), 0);
      EXPECT_EQ(tieneCfd(), QStringLiteral("N"));
    } else {
      EXPECT_EQ(guardado(), c.queda);
      EXPECT_EQ(tieneCfd(), QStringLiteral("S"));
    }
  }
}

}  // namespace
