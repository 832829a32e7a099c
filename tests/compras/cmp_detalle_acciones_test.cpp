// The purchase editor's document actions as a user meets them, with a
// second station on the same company: "Modificar" and its lock, "Cancelar
// la compra", "Arriba"/"Abajo" along a small list, "Nuevo", "Imprimir" to a
// PDF file, and the documents "Elaborar" makes from the one on screen.

#include "acciones_fixture.h"
#include "codigos_prueba.h"
#include "apoyo/espia_transacciones.h"
#include "compras/acciones_compra_store.h"
#include "compras/bloqueo_compra.h"
#include "compras/discretos.h"
#include "compras/pagina_cfd.h"
#include "compras/cmp_detalle.h"
#include "comun/mensaje.h"
#include "compras/lineas_compra.h"
#include "compras/panel_lineas.h"
#include "comun/imprimir_reporte1.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/informes/impresoras_pdf.h"
#include "plataforma/informes/pdf_texto.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace acciones_test {
namespace {

using compras::FilaCompra;
using compras::Tfcmp_detalle;

// The lot and serial dialogs as the lines open them.
class DialogosGrabados : public compras::DialogosLinea {
 public:
  // Each dialog call appends "L " or "S " plus the line's key. The kind and order of the dialogs
  // opened can then be compared as one list.
  QStringList vistos;
  void CapturaLotes(compras::LineaCompra& l) override { vistos << QStringLiteral("L ") + l.Clave; }
  void CapturaSeries(compras::LineaCompra& l) override { vistos << QStringLiteral("S ") + l.Clave; }
};

// The constructor sets the purchase, order and reception series, the warehouse and a full rights
// mask before any editor opens.
class CmpAccionesTest : public AccionesFixture {
 protected:
  CmpAccionesTest() {
    ajuste("serie", "A");
    ajuste("serieOC", "OC");
    ajuste("serieR", "RM");
    ajuste("almacen", "19");
    derechos(0xFFFFFFFF);
  }
  ~CmpAccionesTest() override { delete f_.data(); }
  // Every path of the editor, up to its closing: the shared transactions end only in units of work.
  void TearDown() override {
    // Deleting the editor runs its closing path before the spy is read, so transactions ended
    // while closing are counted too.
    delete f_.data();
    // fuera() lists the shared transactions that ended outside a unit of work. Any entry fails the
    // test.
    EXPECT_EQ(espia_.fuera(), QStringList{});
  }

  // The editor reads this window's rights from that slot. Tests clear single bits to take one
  // right away.
  void derechos(std::uint32_t d) { sesion_.Accesos[129] = d; }
  // A row of the list for document `id`.
  FilaCompra fila(int id) const {
    // Values are trimmed before TipoDesdeLetra and EstatusDesdeLetra map them, so surrounding
    // spaces cannot spoil the letters.
    const auto c = [&](const char* col) {
      return valor(QStringLiteral("SELECT %1 FROM DOCTOS_CM WHERE DOCTO_CM_ID = :i").arg(QLatin1String(col)),
                   {{QStringLiteral("i"), id}})
          .aString()
          .trimmed();
    };
    return {id, c("FOLIO"), compras::TipoDesdeLetra(c("TIPO_DOCTO")), compras::EstatusDesdeLetra(c("ESTATUS"))};
  }
  // The editor opened by the list on its row `i`, as the browser hands a stored document over.
  Tfcmp_detalle& abre(int i = 0) {
    // Only one editor lives at a time: the previous one is destroyed before the list cursor moves.
    delete f_.data();
    lista_.actual = i;
    const FilaCompra r = lista_.filaActual();
    f_ = shell::TMForm::Crea<Tfcmp_detalle>(&lista_);
    // Hands over the stored document with the row's folio, id and type plus the current time, as
    // the browser would.
    f_->edicion().EntregaGuardado({r.folio, r.docto_cm_id, r.folio, r.Tipo, QDateTime::currentDateTime()});
    muestra();
    return *f_;
  }
  Tfcmp_detalle& abreDocumento(int id) {
    lista_.filas = {fila(id)};
    return abre(0);
  }
  Tfcmp_detalle& abreNuevo(const char* tipo) {
    delete f_.data();
    f_ = shell::TMForm::Crea<Tfcmp_detalle>(&lista_);
    f_->edicion().EntregaNuevo(codigos_prueba::tipo(tipo));
    muestra();
    return *f_;
  }
  void muestra() {
    f_->show();
    // Waits for exposure only when show left the window visible. processEvents then runs whatever
    // the editor queued while showing.
    if (f_->isVisible()) EXPECT_TRUE(QTest::qWaitForWindowExposed(f_.data()));
    QApplication::processEvents();
  }
  // The save's check as the save runs it: inside its unit of work.
  QString verificaAlGuardar() {
    // An empty check means edit mode never armed one, reported as "<sin revisión>". Otherwise the
    // result is empty on success or the refusal's text. Running the check inside UnidadTrabajo
    // lets it take over the lock, as the real save does.
    if (!f_->edicion().VerificaAlGuardar()) return QStringLiteral("<sin revisión>");
    try {
      comun::UnidadTrabajo(sesion_).corre([&] { f_->edicion().VerificaAlGuardar()(); });
    } catch (const comun::Rechazo& r) {
      return r.texto();
    }
    return {};
  }

  ListaFalsa lista_;
  // Turns null when the editor deletes itself, so the closing checks accept either a deleted or a
  // hidden window.
  QPointer<Tfcmp_detalle> f_;
  // Constructed last, on sesion_, so it watches every transaction the editor ends.
  apoyo::EspiaTransacciones espia_{sesion_};
};

// --- edit mode --------------------------------------------------------------------------------

TEST_F(CmpAccionesTest, ModificarRehusaCadaCasoYSueltaElRenglonAlMomento) {
  struct Caso {
    const char* nombre;
    const char* tipo;
    const char* estatus;
    std::function<void(int)> prepara;
    std::uint32_t derechos;
    const char* texto;
  };
  const auto nada = [](int) {};
  // Each case keeps the editor out of edit mode with its own message. The checks after the click
  // are the same for every case, including that the row is free again at once.
  const Caso casos[] = {
      {"cancelada", "C", "C", nada, 0xFFFFFFFF, "No es posible modificar un documento cancelado."},
      {"facturada", "R", "F", nada, 0xFFFFFFFF, "No es posible modificar un documento facturado."},
      {"orden recibida", "O", "R", nada, 0xFFFFFFFF, "No es posible modificar una orden de compra recibida."},
      {"créditos", "C", "N",
       [this](int id) {
         // Attaches an applied payables credit to the document through the fixture's helpers.
         importeCp(integrado(id, "CP"), "R", "S");
       },
       0xFFFFFFFF, "El documento tiene creditos aplicados, No es posible modificarlo."},
      {"integración", "C", "N", [this](int) { registroErp("INTEG_IN_CM", "S"); }, 0xFFFFFFFF,
       "No es posible modificar una compra que fue creada en modo de Integración con Inventarios diferente al modo "
       "que está vigente."},
      {"derecho", "C", "N", nada, ~0x8u,
       "No tiene permisos para modificar la compra\r¿Desea que otro usuario lo autorice?"},
  };
  // Folios run A00000021, A00000022 and so on: ++n, then zero-padded to eight digits, so each case
  // gets its own document.
  int n = 20;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int id = documento(c.tipo, QStringLiteral("A%1").arg(++n, 8, 10, QLatin1Char('0')).toLatin1().constData(),
                             c.estatus, {{}});
    c.prepara(id);
    derechos(c.derechos);
    Tfcmp_detalle& f = abreDocumento(id);
    // Cleared so that ultimoTexto is this case's message and not one the opening showed.
    guion_.limpia();
    f.bEdit->click();
    EXPECT_EQ(guion_.ultimoTexto(), QString::fromUtf8(c.texto));
    EXPECT_FALSE(f.bEdit->isChecked());
    EXPECT_FALSE(f.edicion().Editando());
    EXPECT_FALSE(f.edicion().VerificaAlGuardar());
    // The second station can lock the row, so the refusal released whatever the click had taken.
    EXPECT_TRUE(otraBloquea(id)) << "the refusal kept the row locked";
    // Only the credits case sets bCredApl.
    EXPECT_EQ(f.edicion().bCredApl(), QLatin1String(c.nombre) == QLatin1String("créditos"));
    // Reset after every case so the integration refusal stays in its own case.
    registroErp("INTEG_IN_CM", "N");
  }
}

TEST_F(CmpAccionesTest, ModificarBloqueaYLaGuardaRehusaLoQueOtraEstacionCambio) {
  const int id = documento("C", "A00000031", "N", {{"A0001", 2}});
  Tfcmp_detalle& f = abreDocumento(id);
  // Ctrl+M in the notes box puts the editor in edit mode, with no message.
  QTest::keyClick(f.vObs, Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  ASSERT_TRUE(f.bEdit->isChecked());
  EXPECT_TRUE(f.edicion().Editando());
  EXPECT_FALSE(f.vObs->isReadOnly());
  // Printing stays available while editing.
  EXPECT_TRUE(f.bImprimir->isEnabled());
  // B is told at once that A edits it.
  try {
    // BloqueoCompra on the second station's session throws a Rechazo with kOtroUsuario while A
    // holds the row.
    compras::BloqueoCompra(otra_).Bloquea(id);
    ADD_FAILURE();
  } catch (const comun::Rechazo& r) {
    EXPECT_EQ(r.texto(), compras::kOtroUsuario);
  }
  // A commit of the update transaction (a settings write) leaves A's lock held.
  ajuste("serie", "A");
  EXPECT_FALSE(otraBloquea(id));
  EXPECT_EQ(verificaAlGuardar(), QString());  // nothing moved
  // The save's check handed the lock over to its unit, which ended: lost
  // thus, B saves the document meanwhile, and A's save is refused.
  ASSERT_TRUE(otraBloquea(id));
  // Moving FECHA_HORA_ULT_MODIF five seconds on changes the value A's check compares, so the check
  // now reports kConflictoDatos.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FECHA_HORA_ULT_MODIF = DATEADD(5 SECOND TO FECHA_HORA_ULT_MODIF) "
                         "WHERE DOCTO_CM_ID = %1").arg(id));
  EXPECT_EQ(verificaAlGuardar(), compras::kConflictoDatos);
  // Released unsaved: the row is free at once and the save checks nothing of it.
  f.bEdit->click();
  EXPECT_FALSE(f.bEdit->isChecked());
  EXPECT_FALSE(f.edicion().VerificaAlGuardar());
  EXPECT_TRUE(otraBloquea(id));
  // What B saved is shown first; then edit mode again, also after a save
  // has released the toggle; then closing with Yes frees it too.
  f.bEdit->click();
  EXPECT_FALSE(f.bEdit->isChecked());
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("Otro usuario guardó cambios en el documento")));
  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked());
  comun::UnidadTrabajo(sesion_).corre([] {});  // a save's unit ends
  f.bEdit->setChecked(false);                     // and leaves the toggle up
  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked());
  EXPECT_TRUE(f.edicion().Editando());
  EXPECT_FALSE(otraBloquea(id));
  guion_.responde(6);
  f.close();
  EXPECT_TRUE(otraBloquea(id));
}

// What commits the update transaction while A edits leaves A's lock held:
// B is refused after each, and A's save then holds every change.
TEST_F(CmpAccionesTest, ElBloqueoDeModificarSobreviveLoQueConfirmaLaEstacion) {
  const int id = documento("C", "A00000032", "N", {{"A0001", 2}});
  const int articulo = valor(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'A0001'"))
                           .aInt();
  Tfcmp_detalle& f = abreDocumento(id);
  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked());
  // True only when B's attempt fails with kOtroUsuario. Any other outcome, including success,
  // gives false.
  const auto refusesB = [&] {
    try {
      compras::BloqueoCompra(otra_).Bloquea(id);
    } catch (const comun::Rechazo& r) {
      return r.texto() == compras::kOtroUsuario;
    }
    return false;
  };
  // Each step commits the update transaction along its own path while A is editing.
  const std::pair<const char*, std::function<void()>> pasos[] = {
      {"a settings write", [&] { ajuste("serie", "A"); }},
      {"a new lot of the lot dialog", [&] { compras::DiscretosStore(sesion_).ObtenerLotes(articulo, {{QStringLiteral("L-32"), {}}}); }},
      {"the print's amount in words", [&] { compras::AccionesCompraStore(sesion_).CantidadLetra(id); }},
      {"the CFD page read again", [&] { f.tsCFD->Recarga(id); }},
  };
  for (const auto& [nombre, paso] : pasos) {
    SCOPED_TRACE(nombre);
    // B must still be refused after every step, not only after the first.
    paso();
    EXPECT_TRUE(refusesB());
  }
  f.vObs->setPlainText(QStringLiteral("cambiada en A"));
  f.vFactura->setText(QStringLiteral("F-32"));
  // The save keeps what the steps wrote: the amount in words and the new lot are both found
  // afterwards.
  ASSERT_TRUE(f.edicion().GuardaDocumento()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(valor(QStringLiteral("SELECT DESCRIPCION FROM DOCTOS_CM WHERE DOCTO_CM_ID = :i"), {{QStringLiteral("i"), id}})
                .aString(),
            QStringLiteral("cambiada en A"));
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KVR_CANT_LETRA WHERE ID_DOCTO = :i"), {{QStringLiteral("i"), id}})
                .aInt(),
            1);
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS_DISCRETOS WHERE CLAVE = 'L-32'")).aInt(), 1);
  // The save ends edit mode and frees the row.
  EXPECT_TRUE(otraBloquea(id));

  // Released without a save: the document stays as stored, and B takes it at once.
  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked());
  f.vObs->setPlainText(QStringLiteral("no guardada"));
  // Releasing discards the unsaved note; the stored text is still the one A saved.
  f.bEdit->click();
  EXPECT_FALSE(f.bEdit->isChecked());
  EXPECT_TRUE(otraBloquea(id));
  EXPECT_EQ(valor(QStringLiteral("SELECT DESCRIPCION FROM DOCTOS_CM WHERE DOCTO_CM_ID = :i"), {{QStringLiteral("i"), id}})
                .aString(),
            QStringLiteral("cambiada en A"));
}

// Station B saves the document while A only shows it: "Modificar" on A
// must not lead to a save that writes A's older lines back.
TEST_F(CmpAccionesTest, ModificarTrasElGuardadoDeOtraEstacionMuestraLoGuardado) {
  const int id = documento("O", "OC0000041", "P", {{"A0001", 2, 0, 1}, {"A0002", 4, 0, 2}});
  Tfcmp_detalle& f = abreDocumento(id);
  compras::LineasCompra& l = f.panel().lineas();
  ASSERT_DOUBLE_EQ(l.linea(1).Cantidad, 4);
  // B's save, through its own attachment: A0002 goes to 5.
  {
    // B's update goes through its own attachment and update transaction, and it is committed
    // before A presses Modificar.
    fb::Query q(otra_.fbDatabase, otra_.fbUpdateTrans);
    otra_.StartUpdate();
    q.setSql(QStringLiteral("UPDATE DOCTOS_CM_DET SET UNIDADES = 5 WHERE DOCTO_CM_ID = :d AND POSICION = 2"));
    q.bind(QStringLiteral("d"), id);
    q.exec();
    // This timestamp is the value A's Modificar compares against its own copy.
    q.setSql(QStringLiteral("UPDATE DOCTOS_CM SET FECHA_HORA_ULT_MODIF = DATEADD(5 SECOND TO FECHA_HORA_ULT_MODIF) "
                            "WHERE DOCTO_CM_ID = :d"));
    q.bind(QStringLiteral("d"), id);
    q.exec();
    otra_.CommitUpdate();
  }
  f.bEdit->click();
  EXPECT_FALSE(f.bEdit->isChecked());
  EXPECT_FALSE(f.edicion().Editando());
  // Exactly one message: the notice that B saved, titled "Aviso del sistema".
  ASSERT_EQ(guion_.textos().size(), 1) << guion_.textos().join('|').toStdString();
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("Otro usuario guardó cambios en el documento")));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_DOUBLE_EQ(l.linea(1).Cantidad, 5);  // shown as stored now
  EXPECT_TRUE(otraBloquea(id));              // and not held by A

  guion_.limpia();
  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked());
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  ASSERT_TRUE(l.tomaCantidad(0, 3));
  ASSERT_TRUE(f.edicion().GuardaDocumento()) << guion_.textos().join('|').toStdString();
  // LIST over the rows ordered by POSICION gives the units as one text; 3 and 5 come out as "3,5".
  EXPECT_EQ(valor(QStringLiteral("SELECT LIST(CAST(UNIDADES AS INTEGER), ',') FROM (SELECT UNIDADES FROM "
                                 "DOCTOS_CM_DET WHERE DOCTO_CM_ID = :d ORDER BY POSICION)"),
                  {{QStringLiteral("d"), id}})
                .aString(),
            QStringLiteral("3,5"));
}

// A line's note is read with the document, shown read-only outside edit
// mode, and kept by a save that changed another line.
TEST_F(CmpAccionesTest, LaNotaDeUnaLineaSeLeeSeMuestraYSeConservaAlGuardar) {
  const int id = documento("O", "OC0000003", "P", {{"A0001", 2, 0, 1}, {"A0002", 4, 0, 2}});
  // Only the first line, at position 1, gets a note.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM_DET SET NOTAS = 'Entregar en bodega' WHERE DOCTO_CM_ID = %1 "
                         "AND POSICION = 1").arg(id));
  Tfcmp_detalle& f = abreDocumento(id);
  compras::LineasCompra& l = f.panel().lineas();
  EXPECT_EQ(l.linea(0).Nota, QStringLiteral("Entregar en bodega"));
  // Ctrl+N on the grid outside edit mode: the note, read-only.
  bool soloLectura = false;
  QString mostrada;
  // The handler sees the note dialog, records its text and whether both the box and the save
  // button are locked, and then rejects it.
  guion_.respondeModal([&](QDialog& d) {
    auto* nota = d.findChild<QPlainTextEdit*>(QStringLiteral("vNota"));
    mostrada = nota->toPlainText();
    soloLectura = nota->isReadOnly() && !d.findChild<QPushButton*>(QStringLiteral("bSave"))->isEnabled();
    return int(QDialog::Rejected);
  });
  vista::RejillaLineas* g = f.panel().rejilla();
  f.activateWindow();
  g->setFocus();
  g->setCurrentIndex(l.index(0, compras::LineasCompra::Clave));
  // Ctrl+N on the grid opens the note of the current line.
  QTest::keyClick(g, Qt::Key_N, Qt::ControlModifier);
  // Zero pending handlers means the dialog opened and used up the handler.
  EXPECT_EQ(guion_.pendientes(), 0u);
  EXPECT_EQ(mostrada, QStringLiteral("Entregar en bodega"));
  EXPECT_TRUE(soloLectura);

  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked()) << guion_.textos().join('|').toStdString();
  ASSERT_TRUE(l.tomaCantidad(1, 6));
  ASSERT_TRUE(f.edicion().GuardaDocumento()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(valor(QStringLiteral("SELECT NOTAS FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1 AND POSICION = 1").arg(id))
                .aString(),
            QStringLiteral("Entregar en bodega"));
}

// --- cancelling ---------------------------------------------------------------------------------

TEST_F(CmpAccionesTest, CancelarUnaOrdenConRecepcionQuitaSusLigasYCierra) {
  const int orden = documento("O", "OC0000031", "P", {{"A0001", 10}});
  const int recepcion = documento("R", "RM0000031", "P", {{"A0001", 4}});
  const int recibida = documento("O", "OC0000032", "R", {{"A0001", 1}});
  // The order's only line is linked to the reception's line, so cancelling must remove that link.
  liga(orden, recepcion, {{lineasDe(orden)[0], lineasDe(recepcion)[0]}});
  lista_.filas = {fila(orden), fila(recibida)};

  // A received order is refused before any question is asked.
  Tfcmp_detalle& r = abre(1);
  r.bCancelar->click();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No es posible cancelar un documento recibido."));

  Tfcmp_detalle& f = abre(0);
  // Held by another station: its error, and the order as it was.
  compras::BloqueoCompra b(otra_);
  // B holds the order, so A's cancel fails after the question is answered.
  b.Bloquea(orden);
  guion_.limpia();
  guion_.responde(6);
  f.bCancelar->click();
  // Two texts: the question, then the error, whose text begins with "Error: " and a carriage
  // return.
  ASSERT_EQ(guion_.textos().size(), 2);
  EXPECT_EQ(guion_.textos()[0], QStringLiteral("¿Desea cancelar el documento?"));
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("Error: \r"))) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFF, 16);
  // Released before the next try. The failed cancel left the order pending and the window open.
  b.Suelta();
  EXPECT_EQ(estatusDe(orden), QStringLiteral("P"));
  EXPECT_TRUE(f.isVisible());

  guion_.responde(6);
  // Now the cancel goes through: status C, no links, the list reloaded once and the editor closed.
  f.bCancelar->click();
  EXPECT_EQ(estatusDe(orden), QStringLiteral("C"));
  EXPECT_EQ(ligasDe(orden), 0);
  EXPECT_EQ(lista_.recargas, 1);
  EXPECT_TRUE(!f_ || !f_->isVisible());
}

// --- moving along the list --------------------------------------------------------------------

TEST_F(CmpAccionesTest, ArribaYAbajoCarganLosDocumentosDeLaLista) {
  // Line arguments are the key, the units and, when given, the units already received. The order's
  // first line has 4 of 10 received.
  const int orden = documento("O", "OC0000041", "P", {{"A0001", 10, 4}, {"A0002", 5}});
  const int compra = documento("C", "A00000041", "N", {{"A0003", 1}});
  const int recepcion = documento("R", "RM0000041", "P", {{"A0001", 2}});
  lista_.filas = {fila(orden), fila(compra), fila(recepcion)};
  Tfcmp_detalle& f = abre(0);
  EXPECT_TRUE(f.bElaboraR->isEnabled());
  struct Paso {
    int tecla;
    int documento;
    const char* titulo;
    int lineas;
    bool compraActiva;
    bool recepcionActiva;
  };
  // A pending order enables both Elaborar buttons, a pending reception enables only the purchase,
  // and the purchase in status N enables neither.
  const Paso pasos[] = {
      {Qt::Key_Down, compra, "Compra", 1, false, false},  // not pending: nothing to elaborate
      {Qt::Key_Down, recepcion, "Recepción de mercancía", 1, true, false},
      {Qt::Key_Down, recepcion, "Recepción de mercancía", 1, true, false},  // past the end: the last again
      {Qt::Key_Up, compra, "Compra", 1, false, false},
      {Qt::Key_Up, orden, "Orden de compra", 2, true, true},
  };
  for (const Paso& p : pasos) {
    // Ctrl+Shift+Down or Up in the notes box moves along the list. Past the last row it stays on
    // the last.
    QTest::keyClick(f.vObs, static_cast<Qt::Key>(p.tecla), Qt::ControlModifier | Qt::ShiftModifier);
    SCOPED_TRACE(p.titulo);
    EXPECT_EQ(f.edicion().Id_Doc(), p.documento);
    EXPECT_EQ(f.edicion().FolioX(), p.documento);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(p.titulo));
    EXPECT_EQ(f.panel().lineas().filas(), p.lineas);
    EXPECT_EQ(f.bElaboraCM->isEnabled(), p.compraActiva);
    EXPECT_EQ(f.bElaboraR->isEnabled(), p.recepcionActiva);
    // None of these moves enters edit mode.
    EXPECT_FALSE(f.bEdit->isChecked());
  }
  // The Recibido column shows for the pending order that is on screen at the end.
  EXPECT_FALSE(f.panel().rejilla()->isColumnHidden(compras::LineasCompra::Recibido));  // a pending order
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();

  // In edit mode the move asks first; No stays, Yes frees the row and moves.
  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked());
  // Two scripted answers in turn. After the first the editor stays on the order; after the second
  // it moves to the purchase and the order's row is free.
  for (int respuesta : {7, 6}) {
    guion_.responde(respuesta);
    f.bDown->click();
    EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea cancelar la edición de la compra?"));
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Advertencia"));
  }
  EXPECT_EQ(f.edicion().Id_Doc(), compra);
  EXPECT_TRUE(otraBloquea(orden));
}

// --- a new document ----------------------------------------------------------------------------

TEST_F(CmpAccionesTest, NuevoMiraElDerechoDelUsuarioYPregunta) {
  const int orden = documento("O", "OC0000051", "P", {{"A0001", 3}});
  // Only one bit is cleared. This refusal offers no other user, unlike the edit and print
  // refusals.
  derechos(0xFFFFFFFF & ~0x80u);
  Tfcmp_detalle& f = abreDocumento(orden);
  f.bNew->click();
  // Without the right, no other user is offered.
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("No tiene permisos para hacer una orden de compra nueva.")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));

  // 0x80 is back in the mask, so the new-order refusal no longer appears.
  derechos(0x80 | 0x100);
  Tfcmp_detalle& g = abreDocumento(orden);
  g.bEdit->click();  // being edited, the order is locked until the new document begins
  ASSERT_TRUE(g.bEdit->isChecked());
  // The first answer keeps the edit and the lock, which is checked again at the top of the second
  // round. The second answer begins the new order and frees the row.
  for (int respuesta : {7, 6}) {
    EXPECT_FALSE(otraBloquea(orden));
    guion_.limpia();
    guion_.responde(respuesta);
    g.bNew->click();
    EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea iniciar una orden de compra nueva?"));
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Nueva orden de compra"));
  }
  EXPECT_TRUE(otraBloquea(orden));
  EXPECT_TRUE(g.edicion().Nvo());
  EXPECT_EQ(g.edicion().Id_Doc(), 0);
  EXPECT_TRUE(g.vFolio->text().isEmpty());
  EXPECT_EQ(g.edicion().Serie(), QStringLiteral("OC"));
  EXPECT_TRUE(g.bEdit->isChecked());
  // A new order starts empty, with no folio yet, on the OC series and already in edit mode.
  EXPECT_EQ(g.panel().lineas().totales().Partidas, 0);
}

// After a stored document, "Nuevo" begins in the configured warehouse, and
// without a series its folio box takes the typed folio.
TEST_F(CmpAccionesTest, NuevoTrasUnGuardadoTomaElAlmacenYElFolioDeLaConfiguracion) {
  // An empty reception series makes the folio manual: SerieMan is set and vFolio becomes editable.
  ajuste("serieR", "");
  const int id = documento("R", "RM0000061", "N", {{"A0001", 2}});
  // The stored reception is in warehouse 442; Nuevo returns to the configured 19.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET ALMACEN_ID = 442 WHERE DOCTO_CM_ID = %1").arg(id));
  Tfcmp_detalle& f = abreDocumento(id);
  ASSERT_EQ(f.edicion().CveAlmacen(), 442);
  guion_.responde(6);
  f.bNew->click();
  EXPECT_TRUE(f.edicion().Nvo());
  EXPECT_EQ(f.edicion().CveAlmacen(), 19);
  EXPECT_TRUE(f.edicion().SerieMan());
  EXPECT_FALSE(f.vFolio->isReadOnly());
}

// A save refused because payables credits were applied meanwhile closes the
// window, without asking to drop the edit, and leaves the row free.
TEST_F(CmpAccionesTest, UnaGuardaRehusadaPorCreditosCierraLaVentana) {
  registroErp("INTEG_CP_CM", "S");
  const int id = documento("C", "A00000071", "N", {{"A0001", 2}});
  const int cp = integrado(id, "CP");
  Tfcmp_detalle& f = abreDocumento(id);
  f.bEdit->click();
  ASSERT_TRUE(f.bEdit->isChecked()) << guion_.textos().join('|').toStdString();
  // The credit is applied after edit mode began, so only the save's check can find it.
  importeCp(cp, "R", "N");
  f.vFactura->setText(QStringLiteral("F71"));
  guion_.limpia();
  f.bSaveClose->click();
  QApplication::processEvents();
  // Exactly the credits message: no question about dropping the edit is asked on the way to
  // closing.
  EXPECT_EQ(guion_.textos().join('|').toStdString(), "El documento tiene creditos aplicados, No es posible modificarlo.");
  EXPECT_TRUE(!f_ || !f_->isVisible());
  EXPECT_TRUE(otraBloquea(id));
}

// --- printing ---------------------------------------------------------------------------------

TEST_F(CmpAccionesTest, ImprimirEscribeLaCantidadConLetraYMarcaLaFormaImpresa) {
  informes::ImpresorasPdf impresoras;
  const QString pdf = erp_.carpetaTemporal() + QStringLiteral("/compra.pdf");
  impresoras.agrega(QStringLiteral("PDF"), pdf, {});
  informes::Impresoras::instalar(&impresoras);
  // One line of 2 units at 617.25 gives 1,234.50, the amount that letra spells out.
  const int compra = documento("C", "A00000061", "N", {{"A0001", 2, 0, 1, "617.25"}});
  const QString letra = QStringLiteral("(Son: mil doscientos treinta y cuatro pesos 50/100 M.N.)");
  Tfcmp_detalle& f = abreDocumento(compra);
  ASSERT_GT(f.edicion().FolderID(), 0) << "the shipped folder Dornalux/Compras/Formas";

  // An unchanged document is printed as stored, not saved again first.
  const QString creada =
      QStringLiteral("SELECT FECHA_HORA_CREACION FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(compra);
  // The creation time is pushed back, so a save before printing would show up as a changed value.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FECHA_HORA_CREACION = TIMESTAMP '2020-01-01 10:00:00' "
                         "WHERE DOCTO_CM_ID = %1").arg(compra));
  const QString antes = valor(creada).aString();
  // Two rounds, with FORMA_EMITIDA reset to N before each. The first round prints the first form;
  // the second returns 2 from the dialog without printing. So only the printing round marks the
  // form S.
  for (int resultado : {1, 2}) {
    SCOPED_TRACE(resultado);
    ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FORMA_EMITIDA = 'N' WHERE DOCTO_CM_ID = %1").arg(compra));
    QStringList visto;
    guion_.respondeModal([&](QDialog& d) {
      auto& dlg = static_cast<comun::TfImprimirReporte1&>(d);
      // Records what the editor passed to the print dialog. The ID is turned into a number, and
      // the folder into 1 when it equals the editor's.
      visto << dlg.Sistema << dlg.Ventana << dlg.Documento << QString::number(dlg.ID)
            << QString::number(dlg.FolderID == f.edicion().FolderID());
      // Another station, as the report, reads the words already.
      visto << valor(QStringLiteral("SELECT CANTIDAD_LETRA FROM KVR_CANT_LETRA WHERE ID_DOCTO = %1").arg(compra))
                   .aString();
      if (resultado != 1) return 2;
      dlg.Pages->setCurrentWidget(dlg.tabForma);
      dlg.vListaFormas->setCurrentIndex(dlg.vListaFormas->model()->index(0, 0));
      EXPECT_EQ(dlg.vForma->text(), QStringLiteral("Compra"));
      dlg.bPrint->click();
      return dlg.result();
    });
    f.bImprimir->click();
    EXPECT_EQ(visto, (QStringList{QStringLiteral("Inventarios"), QStringLiteral("Compras"),
                                  QStringLiteral("Compra A00000061"), QString::number(compra), QStringLiteral("1"),
                                  letra}));
    EXPECT_EQ(valor(QStringLiteral("SELECT FORMA_EMITIDA FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(compra)).aString(),
              resultado == 1 ? QStringLiteral("S") : QStringLiteral("N"));
  }
  EXPECT_EQ(valor(creada).aString(), antes);
  // The PDF printer wrote compra.pdf in the first round. Its flattened text must hold the amount
  // in words, the folio, the total and the supplier's name.
  const QString texto = prueba::plano(prueba::textoPdf(pdf));
  for (const char* se : {"Son: mil doscientos treinta y cuatro pesos 50/100 M.N.", "A00000061", "1,234.50",
                         "Ferretera del Norte"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(se))) << se << "\n" << texto.toStdString();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();

  // A document in edit mode is saved first; when that fails nothing is printed.
  abreNuevo("C");
  guion_.limpia();
  // No print dialog: the failed save stopped the printing.
  f_->bImprimir->click();
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  // Without the right, and no other user authorising, nothing either.
  derechos(0xFFFFFFFF & ~0x20u);
  Tfcmp_detalle& g = abreDocumento(compra);
  guion_.limpia();
  g.bImprimir->click();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No tiene permisos para imprimir la compra\r¿Desea que otro usuario lo autorice?"));
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  // Uninstalled before the local printer object goes out of scope.
  informes::Impresoras::instalar(nullptr);
}

// The printed form reconciles with itself and says who buys from whom: the
// lines' sum less the extra discount is the subtotal, the supplier's
// document prints as typed under its own caption, and no text is printed over another.
TEST_F(CmpAccionesTest, LaFormaImpresaCuadraYDiceQuienCompraAQuien) {
  informes::ImpresorasPdf impresoras;
  const QString pdf = erp_.carpetaTemporal() + QStringLiteral("/forma.pdf");
  impresoras.agrega(QStringLiteral("PDF"), pdf, {});
  informes::Impresoras::instalar(&impresoras);
  // The company's name and RFC are set in the registry so the form can show both parties.
  ejecuta(QStringLiteral("UPDATE REGISTRY SET VALOR = 'Ferretería Quolmera, S.A.' WHERE NOMBRE = 'Nombre' AND "
                         "PADRE_ID = (SELECT ELEMENTO_ID FROM REGISTRY WHERE NOMBRE = 'DatosEmpresa' AND PADRE_ID = 0)"));
  ejecuta(QStringLiteral("UPDATE REGISTRY SET VALOR = 'FQU990101AA1' WHERE NOMBRE = 'Rfc' AND "
                         "PADRE_ID = (SELECT ELEMENTO_ID FROM REGISTRY WHERE NOMBRE = 'DatosEmpresa' AND PADRE_ID = 0)"));
  struct Caso {
    const char* tipo;
    const char* folio;
    const char* rotulo;   // the supplier document's caption
    const char* ausente;  // the other one's
  };
  // A purchase prints its supplier document under "Factura:", a reception under "Remisión:", and
  // neither prints the other caption.
  const Caso casos[] = {{"C", "A00000071", "Factura:", "Remisión:"}, {"R", "RM0000071", "Remisión:", "Factura:"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    const int id = documento(c.tipo, c.folio, "N", {{"A0001", 1, 0, 1, "600.50"}});
    // Adds a 10 % extra discount and a supplier folio with leading zeros. The form must show
    // "F500" and never the full text.
    ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET DSCTO_PCTJE = 10, FOLIO_PROV = 'F00000500' WHERE DOCTO_CM_ID = %1")
                .arg(id));
    // Removed so the text read comes only from this round's file.
    QFile::remove(pdf);
    Tfcmp_detalle& f = abreDocumento(id);
    guion_.respondeModal([](QDialog& d) {
      auto& dlg = static_cast<comun::TfImprimirReporte1&>(d);
      dlg.Pages->setCurrentWidget(dlg.tabForma);
      dlg.vListaFormas->setCurrentIndex(dlg.vListaFormas->model()->index(0, 0));
      dlg.bPrint->click();
      return dlg.result();
    });
    f.bImprimir->click();
    const QString texto = prueba::plano(prueba::textoPdf(pdf));
    for (const char* se : {"Ferretería Quolmera, S.A.", "FQU990101AA1", "Ferretera del Norte, S.A. de C.V.",
                           "FNO850101AB1", c.rotulo, "F500", "Moneda nacional"})
      EXPECT_TRUE(texto.contains(QString::fromUtf8(se))) << se << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QString::fromUtf8(c.ausente))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("F00000500"))) << texto.toStdString();
    // 600.50 less 10 % is 540.45.
    EXPECT_EQ(prueba::lineaCon(texto, QStringLiteral("Suma:")), QStringLiteral("Suma: 600.50"));
    // The extra discount printed is 10 % of 600.50, which is 60.05.
    EXPECT_EQ(prueba::lineaCon(texto, QStringLiteral("Descuento extra:")), QStringLiteral("Descuento extra: 60.05"));
    EXPECT_EQ(prueba::lineaCon(texto, QStringLiteral("Subtotal:")), QStringLiteral("Subtotal: 540.45"));
    // encimadas lists words whose boxes overlap; any entry means text was printed over other text.
    EXPECT_TRUE(prueba::encimadas(prueba::palabrasPdf(pdf)).isEmpty())
        << prueba::encimadas(prueba::palabrasPdf(pdf)).join(u'\n').toStdString();
  }
  // Uninstalled before the local printer object goes out of scope.
  informes::Impresoras::instalar(nullptr);
}

// --- documents made from another --------------------------------------------------------------

TEST_F(CmpAccionesTest, RecepcionDeUnaOrdenLlevaLoPendienteYRevisaLaOrdenAlGuardar) {
  // A0001 becomes lot-tracked, so carrying it opens the lot dialog.
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET SEGUIMIENTO = 'L' WHERE ARTICULO_ID = (SELECT ARTICULO_ID FROM "
                         "CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'A0001')"));
  // Lines are given as key, units, received and position. Pending units come to 6, 0, none (12 of
  // 10 received) and 2, so only A0001 and A0004 are carried.
  const int orden = documento("O", "OC0000071", "P",
                              {{"A0001", 10, 4, 3}, {"A0002", 10, 10, 5}, {"A0003", 10, 12, 6}, {"A0004", 2, 0, 9}});
  const std::vector<int> det = lineasDe(orden);
  Tfcmp_detalle& f = abreDocumento(orden);
  DialogosGrabados dialogos;
  f.panel().lineas().setDialogos(&dialogos);
  // Elaborar R turns the editor into a new reception made from the order.
  f.bElaboraR->trigger();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  const auto& l = f.panel().lineas();
  ASSERT_EQ(l.filas(), 2);
  EXPECT_EQ(l.linea(0).Clave, QStringLiteral("A0001"));
  EXPECT_DOUBLE_EQ(l.linea(0).Cantidad, 6);
  EXPECT_EQ(l.linea(0).Id_det, det[0]);
  // The carried line keeps the order line's id and its position 3.
  EXPECT_EQ(l.linea(0).Partida, 3);
  EXPECT_EQ(l.linea(1).Id_det, det[3]);
  // mDetalle2 keeps all four order lines, whether carried or not.
  EXPECT_EQ(l.mDetalle2.size(), 4u);
  EXPECT_EQ(dialogos.vistos, QStringList{QStringLiteral("L A0001")});
  EXPECT_EQ(f.edicion().encabezado().TipoDcto, compras::TipoDocumento::Recepcion);
  EXPECT_EQ(f.edicion().encabezado().TipoDctoA, compras::TipoDocumento::Orden);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Recepción de mercancía"));
  EXPECT_TRUE(f.edicion().cadena().Change);
  EXPECT_TRUE(f.edicion().Nvo());
  EXPECT_TRUE(f.edicion().cadena().bCambio);
  EXPECT_EQ(f.edicion().cadena().idAnterior, orden);
  EXPECT_EQ(f.edicion().Serie(), QStringLiteral("RM"));
  EXPECT_EQ(f.edicion().estatus(), compras::EstatusCompra::Pendiente);
  EXPECT_TRUE(f.vFolio->text().isEmpty());
  EXPECT_TRUE(f.bEdit->isChecked());
  EXPECT_TRUE(f.vFactura->isVisible());
  for (QToolButton* b : {f.bCancelar, f.bImprimir, f.bUp, f.bDown, f.bNew})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // Both Elaborar buttons are off, like cancel, print, navigation and new above, while the derived
  // document is unsaved.
  EXPECT_FALSE(f.bElaboraR->isEnabled());
  EXPECT_FALSE(f.bElaboraCM->isEnabled());
  // mRelacion holds one source row: the order's id, folio and type letter.
  ASSERT_EQ(f.tablas().mRelacion->recordCount(), 1);
  f.tablas().mRelacion->first();
  EXPECT_EQ(f.tablas().mRelacion->asInteger(QStringLiteral("docto_fte_id")), orden);
  EXPECT_EQ(f.tablas().mRelacion->asString(QStringLiteral("Folio")), QStringLiteral("OC0000071"));
  EXPECT_EQ(f.tablas().mRelacion->asString(QStringLiteral("Documento")), QStringLiteral("O"));

  // Released and pressed again, it is still the reception made from the order.
  f.bEdit->click();
  // Out of edit mode, adding an article is refused with kNoModificando.
  EXPECT_FALSE(f.panel().lineas().AgregaArt(l.linea(0).ID, 1, QString(), QString()));
  EXPECT_EQ(guion_.ultimoTexto(), compras::texto::kNoModificando);
  f.bEdit->click();
  EXPECT_TRUE(f.bEdit->isChecked());
  EXPECT_TRUE(f.edicion().cadena().Change);
  // The save locks the order and finds its pending units as carried...
  EXPECT_EQ(verificaAlGuardar(), QString());
  // ...unless another reception took some meanwhile.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM_DET SET UNIDADES_REC_DEV = 5 WHERE DOCTO_CM_DET_ID = %1").arg(det[0]));
  EXPECT_EQ(verificaAlGuardar(), compras::kConflictoDatos);

  // "Recepción" on a purchase changes nothing.
  const int compra = documento("C", "A00000071", "P", {{"A0001", 1}});
  Tfcmp_detalle& g = abreDocumento(compra);
  guion_.limpia();
  // On a purchase, Elaborar R only shows a notice; the type, lines and chain stay as they were.
  g.bElaboraR->trigger();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Este documento ya es un compra")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso"));
  EXPECT_EQ(g.edicion().encabezado().TipoDcto, compras::TipoDocumento::Compra);
  EXPECT_EQ(g.panel().lineas().filas(), 1);
  EXPECT_FALSE(g.edicion().cadena().Change);
}

TEST_F(CmpAccionesTest, UnaCompraDeUnaRecepcionNoCambiaLoRecibido) {
  const int recepcion = documento("R", "RM0000081", "P", {{"A0001", 4, 0, 1}, {"A0002", 3, 0, 2}});
  Tfcmp_detalle& f = abreDocumento(recepcion);
  // Elaborar CM makes a new purchase from the reception, and ChangeRecACom marks that origin.
  f.bElaboraCM->trigger();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(f.edicion().encabezado().TipoDcto, compras::TipoDocumento::Compra);
  EXPECT_EQ(f.edicion().encabezado().TipoDctoA, compras::TipoDocumento::Recepcion);
  EXPECT_TRUE(f.edicion().encabezado().ChangeRecACom);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Compra"));
  EXPECT_EQ(f.edicion().estatus(), compras::EstatusCompra::Normal);
  EXPECT_EQ(f.edicion().Serie(), QStringLiteral("A"));
  EXPECT_EQ(f.edicion().cadena().idAnterior, recepcion);
  // The supplier is fixed by the reception, and the supplier document's caption becomes
  // "Factura:".
  EXPECT_FALSE(f.vProv->isEnabled());
  EXPECT_EQ(f.Label5->text(), QStringLiteral("Factura:"));
  EXPECT_EQ(f.tablas().mRelacion->recordCount(), 1);
  auto& l = f.panel().lineas();
  ASSERT_EQ(l.filas(), 2);
  // Shown again (as the article picker does) it stays a purchase made from a reception.
  f.PrimeraV = false;
  f.hide();
  f.show();
  QApplication::processEvents();
  f.PrimeraV = true;
  EXPECT_TRUE(f.edicion().encabezado().ChangeRecACom);
  guion_.limpia();
  // Three edits are refused, each with its own message in this order: changing a quantity,
  // deleting a line and adding an article.
  EXPECT_FALSE(l.tomaCantidad(0, 2));
  l.setActual(1);
  l.EliminaLinea();
  const int otro = valor(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'A0003'")).aInt();
  EXPECT_FALSE(l.AgregaArt(otro, 1, QString(), QString()));
  EXPECT_EQ(guion_.textos(), (QStringList{compras::texto::kDesdeRecepcion, compras::texto::kEliminaRecepcion,
                                          compras::texto::kConRecepciones}));
  // The lines and their quantities stay as carried.
  EXPECT_EQ(l.filas(), 2);
  EXPECT_DOUBLE_EQ(l.linea(0).Cantidad, 4);
  // As it came, it saves: the purchase invoices the whole reception.
  f.vFactura->setText(QStringLiteral("F81"));
  guion_.limpia();
  f.bSaveClose->click();
  QApplication::processEvents();
  // Exactly one purchase is linked from the reception, and the reception is marked F.
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_LIGAS L JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = "
                                 "L.DOCTO_CM_DEST_ID WHERE L.DOCTO_CM_FTE_ID = %1 AND D.TIPO_DOCTO = 'C'")
                .arg(recepcion))
                .aInt(),
            1)
      << guion_.textos().join('|').toStdString();
  EXPECT_EQ(valor(QStringLiteral("SELECT ESTATUS FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(recepcion)).aString(),
            QStringLiteral("F"));
}

// The chain as a user walks it, through the real save: an order received in
// two parts ("Guardar y cerrar" each time, which also sends it to print),
// then the second reception cancelled.
TEST_F(CmpAccionesTest, UnaOrdenRecibidaEnDosPartesYLaSegundaCanceladaVuelveAPendiente) {
  const int orden = documento("O", "OC0000091", "P", {{"A0001", 10, 0, 1}, {"A0002", 10, 0, 2}});
  // Gives the received units of the order's line with that key.
  const auto recibidas = [&](const char* clave) {
    return valor(QStringLiteral("SELECT T.UNIDADES_REC_DEV FROM DOCTOS_CM_DET T JOIN CLAVES_ARTICULOS K ON "
                                "K.ARTICULO_ID = T.ARTICULO_ID WHERE T.DOCTO_CM_ID = :o AND K.CLAVE_ARTICULO = :c"),
                 {{QStringLiteral("o"), orden}, {QStringLiteral("c"), QString::fromLatin1(clave)}})
        .aDouble();
  };
  // The newest reception by id, which is the second one made.
  const auto ultimaRecepcion = [&] {
    return valor(QStringLiteral("SELECT MAX(DOCTO_CM_ID) FROM DOCTOS_CM WHERE TIPO_DOCTO = 'R'")).aInt();
  };
  // Each round opens the order, elaborates a reception, adjusts it, types the supplier document,
  // then saves and closes. No message may appear, and the only modal is the print dialog that the
  // save opens.
  const auto recibe = [&](const std::function<void(compras::LineasCompra&)>& ajusta) {
    Tfcmp_detalle& f = abreDocumento(orden);
    f.bElaboraR->trigger();
    ajusta(f.panel().lineas());
    f.vFactura->setText(QStringLiteral("R9"));
    guion_.limpia();
    f.bSaveClose->click();
    QApplication::processEvents();
    EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Mensaje).size(), 0u) << guion_.textos().join('|').toStdString();
    EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(), 1u);  // the print dialog
  };
  // First part: 4 of A0001's 10 and all 10 of A0002, so the order stays P.
  recibe([](compras::LineasCompra& l) { l.tomaCantidad(0, 4); });
  EXPECT_DOUBLE_EQ(recibidas("A0001"), 4);
  EXPECT_DOUBLE_EQ(recibidas("A0002"), 10);
  EXPECT_EQ(estatusDe(orden), QStringLiteral("P"));

  recibe([](compras::LineasCompra& l) {
    // Only A0001 is still pending, with 6 units.
    ASSERT_EQ(l.filas(), 1);  // only what is still pending
    EXPECT_DOUBLE_EQ(l.linea(0).Cantidad, 6);
  });
  EXPECT_DOUBLE_EQ(recibidas("A0001"), 10);
  // Both lines are now fully received, so the order becomes R.
  EXPECT_EQ(estatusDe(orden), QStringLiteral("R"));

  const int segunda = ultimaRecepcion();
  Tfcmp_detalle& g = abreDocumento(segunda);
  guion_.limpia();
  // kSi answers the cancel question.
  guion_.responde(comun::kSi);
  g.bCancelar->click();
  QApplication::processEvents();
  EXPECT_EQ(estatusDe(segunda), QStringLiteral("C"));
  // Cancelling takes the second reception's 6 units back off A0001, leaving 4 and the order
  // pending again.
  EXPECT_DOUBLE_EQ(recibidas("A0001"), 4);
  EXPECT_EQ(estatusDe(orden), QStringLiteral("P"));
}

}  // namespace
}  // namespace acciones_test
