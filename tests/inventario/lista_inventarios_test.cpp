// The list of count documents as a user meets it: offscreen, driven by
// component names, the count window's modal run answered through the
// scripted seam; and the module-132 launch through the main window.

#include "lista_inventarios_fixture.h"
#include "principal_prueba.h"

#include "comun/folios.h"
#include "comun/mensaje.h"
#include "comun/periodo_store.h"
#include "comun/registro.h"
#include "inventario/lista_inventarios.h"
#include "inventario/modulos_inventario.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/registro.h"
#include "plataforma/vista/rejilla.h"
#include "shell/lanzador.h"
#include "shell/main.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace conteo_test {
namespace {

using inventario::TfListaInventarios;
using inventario::Tfinv_mov;
namespace campo = inventario::campo_lista;

// Opens the real list window against the fixture's data. Each test writes its counts with conteo()
// before abre(), because rows written after the window opens appear only after a reload such as F5
// or SetDate().
class ListaInventariosTest : public ListaFixture {
 protected:
  // Grants module 132 the full mask these tests use. The open-row test lowers it to 0x4 to reach
  // the refusal and sets it back before going on.
  ListaInventariosTest() { sesion_.Accesos[132] = 0x3FF; }
  // Destroys the list in the destructor body, so the list and any count window it still holds are
  // gone before the fixture base is torn down.
  ~ListaInventariosTest() override { lista_.reset(); }

  void abre() {
    // Each call builds a new window and resets lista_, which destroys any earlier one without
    // closing it first. The stored status, period and warehouse are read as this new window is
    // built.
    lista_.reset(shell::TMForm::Crea<TfListaInventarios>());
    // A fixed size gives the grid sections and the status button definite widths, which the header
    // test measures.
    lista_->resize(900, 500);
    lista_->show();
    // Key clicks, focus and header clicks below need an exposed, laid-out window. A failed ASSERT
    // here returns only from abre(), not from the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista_.get()));
  }
  void reabre() {
    // Closes through the window's own close path before abre() replaces it, so the reopened window
    // sees whatever the list keeps when it closes.
    lista_->close();
    abre();
  }
  // The stored folios of the rows shown, in their order.
  QStringList folios() const {
    QStringList r;
    // Reads the memory table behind the grid, not the view. The result follows the current sort,
    // search and filters, and a filtered-out row is absent.
    for (int i = 0; i < lista_->mInventarios->recordCount(); ++i)
      r << lista_->mInventarios->valueAt(i, campo::Folio_Completo).toString();
    return r;
  }
  void estatusGuardado(const QString& tag) {
    // Writes the status filter under the current user's Inventarios key. It only has effect if
    // called before abre(), since the window reads it when built.
    QString v = tag;
    comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                         QStringLiteral("FiltroEstatusFis"), v, false);
  }
  // Ticks a shown row as a click on its check box does.
  void marca(const QString& folio) {
    datos::MemTable* m = lista_->mInventarios;
    // Sets the check state through the grid's model, as the view does for a click, so the tick
    // reaches the list the same way. A folio not shown ticks nothing and raises no error.
    QAbstractItemModel* modelo = lista_->cxGrid1DB->model();
    for (int i = 0; i < m->recordCount(); ++i) {
      if (m->valueAt(i, campo::Folio_Completo).toString() != folio) continue;
      ASSERT_TRUE(modelo->setData(modelo->index(i, 0), Qt::Checked, Qt::CheckStateRole));
    }
  }

  // Null until abre(). It is owned here so a test can destroy the list on purpose, as the
  // count-window test does with reset().
  std::unique_ptr<TfListaInventarios> lista_;
};

TEST_F(ListaInventariosTest, EnviadosSurvivesClosingAndReopeningTheList) {
  conteo(QStringLiteral("F00000001"), QStringLiteral("P"), QDate(2024, 5, 1));
  conteo(QStringLiteral("F00000002"), QStringLiteral("E"), QDate(2024, 5, 2), DocErp{});
  abre();
  EXPECT_EQ(folios(), QStringList{QStringLiteral("F00000001")});
  EXPECT_EQ(lista_->bEstatus->text(), QStringLiteral("Pendientes"));

  // Switching status reloads at once: only the sent count F00000002 remains, and the button
  // caption follows.
  lista_->mNormales->trigger();
  EXPECT_EQ(folios(), QStringList{QStringLiteral("F00000002")});
  EXPECT_EQ(lista_->bEstatus->text(), QStringLiteral("Enviados"));

  // A reopen must restore the checked action, the caption and the filter. The final trigger of
  // mTodosEstatus shows both rows still exist, so the filter, not the data, hid one.
  reabre();
  EXPECT_TRUE(lista_->mNormales->isChecked());
  EXPECT_EQ(lista_->bEstatus->text(), QStringLiteral("Enviados"));
  EXPECT_EQ(folios(), QStringList{QStringLiteral("F00000002")});
  lista_->mTodosEstatus->trigger();
  EXPECT_EQ(folios().size(), 2);
}

// fuera holds dates just outside the period and dentro dates just inside; titulo is the caption
// vPeriodo must show. tipo and meses go straight into the stored Periodo.
struct CasoPeriodo {
  const char* caso;
  int tipo;
  int meses;
  std::vector<QDate> fuera, dentro;
  const char* titulo;
};

// Today is 10 May 2024 (the fixture's clock); the ERP's capture period is April 2024.
TEST_F(ListaInventariosTest, TheStoredViewPeriodNarrowsTheListWhenItOpens) {
  // Fixes the ERP company's capture period at 1 to 30 April 2024, so the Captura case has known
  // bounds: 31 March and 1 May fall outside.
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral("update registry set valor = '01/04/2024' where nombre = 'FechaInicial';"
                                                  "update registry set valor = '30/04/2024' where nombre = 'FechaFinal'"));
  const QDate hoy = kEnvio.date();
  // For "last 2 months", hoy is 10 May 2024. hoy-60 is 11 March and must be listed, while hoy-61
  // (10 March) and tomorrow (11 May) must not.
  const CasoPeriodo casos[] = {
      {"last 2 months", comun::Periodo::UltimosMeses, 2, {hoy.addDays(-61), hoy.addDays(1)},
       {hoy.addDays(-60), hoy}, "Últimos 2 meses"},
      {"the ERP's capture period", comun::Periodo::Captura, 1, {QDate(2024, 3, 31), QDate(2024, 5, 1)},
       {QDate(2024, 4, 1), QDate(2024, 4, 30)}, "Abril del 2024"},
  };
  // n runs across both cases, so every folio is unique: F00000001 to F00000004 for the first case
  // and F00000005 to F00000008 for the second.
  int n = 0;
  for (const CasoPeriodo& c : casos) {
    // Empties the counts table so each case sees only its own four rows.
    ejecuta(QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO"));
    QStringList esperadas;
    // Outside dates are written first, then inside ones. Only the inside folios are expected, in
    // the order written, which is ascending date.
    for (const auto* fechas : {&c.fuera, &c.dentro}) {
      for (const QDate& d : *fechas) {
        const QString folio = QStringLiteral("F%1").arg(++n, 8, 10, QLatin1Char('0'));
        conteo(folio, QStringLiteral("P"), d);
        if (fechas == &c.dentro) esperadas << folio;
      }
    }
    comun::Periodo p;
    p.cPeriodo = c.tipo;
    p.cMeses = c.meses;
    // Stored under the Entradas view before abre(), since the window applies the stored period as
    // it opens.
    comun::PeriodoStore().GuardaPeriodo(p, comun::VistaPeriodo::Entradas);
    abre();
    EXPECT_EQ(folios(), esperadas) << c.caso;
    EXPECT_EQ(lista_->vPeriodo->text(), QString::fromUtf8(c.titulo)) << c.caso;
  }
}

TEST_F(ListaInventariosTest, AReloadKeepsTheFocusOnTheSameRow) {
  for (int i = 1; i <= 6; ++i) conteo(QStringLiteral("F%1").arg(i), QStringLiteral("P"), QDate(2024, 5, i));
  abre();
  // Puts the cursor on record 3 of six. The seventh count is then written behind the window's
  // back, so only the F5 reload can show it.
  lista_->mInventarios->goTo(3);
  const int id = lista_->filaActual().ID;
  conteo(QStringLiteral("F7"), QStringLiteral("P"), QDate(2024, 5, 7));
  // The window must be active and the grid focused, or the F5 key event reaches nothing.
  lista_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(lista_.get()));
  lista_->cxGrid1DB->setFocus();
  QTest::keyClick(lista_->cxGrid1DB, Qt::Key_F5);
  EXPECT_EQ(folios().size(), 7);
  // After the reload the cursor is still on record 3, and the grid's current row agrees with it.
  EXPECT_EQ(lista_->mInventarios->recNo(), 3);
  EXPECT_EQ(lista_->filaActual().ID, id);
  EXPECT_EQ(lista_->cxGrid1DB->currentIndex().row(), 3);
  // The count window's own reload keeps it too; a shorter list keeps what it can.
  lista_->refresca();
  EXPECT_EQ(lista_->filaActual().ID, id);
  // Only F1 and F2 remain, so the remembered position 3 no longer exists. After the reload the
  // test expects record 1 instead.
  ejecuta(QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO WHERE FOLIO NOT IN ('F1', 'F2')"));
  lista_->SetDate();
  EXPECT_EQ(lista_->mInventarios->recNo(), 1);
}

TEST_F(ListaInventariosTest, TheWarehouseChoiceNarrowsTheList) {
  conteo(QStringLiteral("F00000001"), QStringLiteral("P"), QDate(2024, 5, 1));
  conteo(QStringLiteral("F00000002"), QStringLiteral("P"), QDate(2024, 5, 2), std::nullopt, kOtroAlmacen);
  abre();
  ASSERT_EQ(lista_->vAlmacen->itemText(0), QStringLiteral("Todos"));
  EXPECT_EQ(folios().size(), 2);
  lista_->vAlmacen->setCurrentIndex(lista_->vAlmacen->findText(QStringLiteral("Otro")));
  EXPECT_EQ(folios(), QStringList{QStringLiteral("F00000002")});
  lista_->vAlmacen->setCurrentIndex(0);
  EXPECT_EQ(folios().size(), 2);
}

TEST_F(ListaInventariosTest, OpeningARowOpensTheCountWindowOnItAndReleasesItAfterwards) {
  const int a = articulo(QStringLiteral("K1"));
  conteo(QStringLiteral("F00000009"), QStringLiteral("P"), QDate(2024, 5, 1));
  const inventario::DocumentoConteo d = guardado({linea(a, QStringLiteral("K1"), 3)});
  abre();
  // Moves the cursor to the saved count's row. Both the open button and Return act on the current
  // row.
  ASSERT_TRUE(lista_->mInventarios->locate(QStringLiteral("ID"), d.ID_Elegido));
  // Without the right to look at a count, and no other user to authorise it, nothing opens.
  sesion_.Accesos[132] = 0x4;
  lista_->bOpen->click();
  EXPECT_EQ(guion_.textos(),
            QStringList{QStringLiteral("No tiene permisos para consultar un inventario.\r¿Desea que otro usuario lo autorice?")});
  // No modal call is recorded, so the count window never ran after the refusal.
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  sesion_.Accesos[132] = 0x3FF;
  // Clears the refusal's message so the checks below see only what the open itself produces.
  guion_.limpia();
  QString folio;
  std::size_t lineas = 0;
  bool pendiente = false;
  QPointer<Tfinv_mov> abierta;
  // Runs while the count window is shown modally. It captures what the window loaded, and
  // returning 0 ends the run; any other dialog is answered 0 without capture.
  guion_.respondeModal([&](QDialog& dlg) {
    auto* w = qobject_cast<Tfinv_mov*>(&dlg);
    if (!w) return 0;
    abierta = w;
    folio = w->edtFolio->text();
    lineas = w->detalle().lineas().size();
    // The pending image is visible because the count was written with status P.
    pendiente = !w->imgPendiente->isHidden();
    return 0;
  });
  // Another count window still with the article picker does not keep this one from loading.
  lista_->PrimeraVez = false;
  // Return in the grid opens the current row, just as bOpen does.
  QTest::keyClick(lista_->cxGrid1DB, Qt::Key_Return);
  // The window shows the folio in its normalised form, so the stored folio is normalised the same
  // way before comparing.
  EXPECT_EQ(folio, comun::NormalizaFolio(lista_->filaActual().Folio_Completo));
  EXPECT_EQ(lineas, 1u);
  EXPECT_TRUE(pendiente);
  // Released after its modal run, and the list reloaded on the same row.
  QApplication::processEvents();
  EXPECT_TRUE(abierta.isNull());
  EXPECT_EQ(lista_->ventanaConteo(), nullptr);
  EXPECT_EQ(lista_->filaActual().ID, d.ID_Elegido);
}

TEST_F(ListaInventariosTest, TheListHoldsItsCountWindowOnlyWhileItLives) {
  abre();
  // A new count closed without saving releases itself; the list copes.
  QPointer<Tfinv_mov> abierta;
  guion_.respondeModal([&](QDialog& dlg) {
    abierta = qobject_cast<Tfinv_mov*>(&dlg);
    // The answer is queued before close(). The window's cancel question takes "Sí" and the unsaved
    // new document is dropped, which is why the question is counted exactly once.
    guion_.responde(comun::kSi);  // "¿Desea cancelar la edición del documento?"
    dlg.close();
    return 0;
  });
  // dxBarButton8 is the new-count button, the same one the Nuevo test clicks.
  lista_->dxBarButton8->click();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("¿Desea cancelar la edición del documento?")), 1);
  QApplication::processEvents();
  EXPECT_TRUE(abierta.isNull());
  EXPECT_EQ(lista_->ventanaConteo(), nullptr);

  // A window handed to the article picker outlives its modal run, and goes with the list.
  guion_.respondeModal([&](QDialog& dlg) {
    auto* w = qobject_cast<Tfinv_mov*>(&dlg);
    abierta = w;
    // With PrimeraV false and Editado cleared, the window ends its modal run without the cancel
    // question and survives it; the list then holds it as ventanaConteo.
    w->PrimeraV = false;
    w->doc.Editado = false;
    return 0;
  });
  lista_->dxBarButton8->click();
  ASSERT_FALSE(abierta.isNull());
  EXPECT_EQ(lista_->ventanaConteo(), abierta.data());
  // Destroying the list must also destroy the window it holds, which the QPointer going null
  // proves.
  lista_.reset();
  EXPECT_TRUE(abierta.isNull());
}

struct CasoNuevo {
  const char* caso;
  QStringList marcadas;
  QString busqueda;
  const char* aviso;      // the refusal; none: the count window opens
  // Empty for a plain new count. For a combination it is the joined short folios, so A00000001 and
  // A00000002 show as "A1,A2".
  const char* folios;     // what the opened window shows as its folio
};

TEST_F(ListaInventariosTest, NuevoOpensANewCountCombinesPendingOnesOrSaysWhyNot) {
  conteo(QStringLiteral("A00000001"), QStringLiteral("P"), QDate(2024, 5, 1));
  conteo(QStringLiteral("A00000002"), QStringLiteral("P"), QDate(2024, 5, 2));
  conteo(QStringLiteral("B00000003"), QStringLiteral("P"), QDate(2024, 5, 3), std::nullopt, kOtroAlmacen);
  conteo(QStringLiteral("A00000004"), QStringLiteral("E"), QDate(2024, 5, 4), DocErp{});
  // Stored before every abre() so the sent count A00000004 is listed. Without it, "one of them
  // sent" could not tick it.
  estatusGuardado(QStringLiteral("0"));
  // Both refusal texts end in a space, and the comparison is exact.
  const char* almacen =
      "Alguno de los inventarios seleccionados no fue realizado en el mismo almacén, favor de verificar. ";
  const char* pendientes = "Solo es posible combinar inventarios pendientes. ";
  const CasoNuevo casos[] = {
      {"nothing ticked", {}, {}, nullptr, ""},
      {"one tick is ignored", {QStringLiteral("A00000002")}, {}, nullptr, ""},
      {"two pending of one warehouse", {QStringLiteral("A00000001"), QStringLiteral("A00000002")}, {}, nullptr,
       "A1,A2"},
      {"two warehouses", {QStringLiteral("A00000001"), QStringLiteral("B00000003")}, {}, almacen, nullptr},
      {"one of them sent", {QStringLiteral("A00000001"), QStringLiteral("A00000004")}, {}, pendientes, nullptr},
      // A tick the search hides is not taken: one tick left, so a new count.
      {"a tick hidden by the search", {QStringLiteral("A00000001"), QStringLiteral("B00000003")},
       QStringLiteral("A"), nullptr, ""},
  };
  for (const CasoNuevo& c : casos) {
    // A new window per case, so ticks and search text from the previous case are gone.
    abre();
    for (const QString& f : c.marcadas) marca(f);
    lista_->vBusca->setText(c.busqueda);
    guion_.limpia();
    // The sentinel tells "no window opened" apart from a window whose folio box is empty.
    QString folio = QStringLiteral("<no abrió>");
    bool combinado = false, editando = false;
    guion_.respondeModal([&](QDialog& dlg) {
      auto* w = qobject_cast<Tfinv_mov*>(&dlg);
      if (!w) return 0;
      folio = w->edtFolio->text();
      combinado = w->doc.Combinado;
      // The new window must start in edit mode with its save button enabled.
      editando = w->bEdit->isChecked() && w->bSaveClose->isEnabled();
      // Cleared so the modal run ends without the cancel question.
      w->doc.Editado = false;
      return 0;
    });
    lista_->dxBarButton8->click();
    if (c.aviso) {
      EXPECT_EQ(guion_.textos(), QStringList{QString::fromUtf8(c.aviso)}) << c.caso;
      ASSERT_TRUE(guion_.ultimoMensaje());
      EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
      // Only the low twelve bits of the flags are compared.
      EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, 64);
      // One pending script entry: the modal answerer was never used, so no count window ran.
      EXPECT_EQ(guion_.pendientes(), 1u) << c.caso << ": nothing opens";
      // The ticks stay.
      EXPECT_TRUE(lista_->mInventarios->locate(QStringLiteral("Seleccion"), true));
      guion_.limpia();
    } else {
      EXPECT_TRUE(guion_.textos().isEmpty()) << c.caso << guion_.textos().join('|').toStdString();
      EXPECT_EQ(folio, QString::fromUtf8(c.folios)) << c.caso;
      // A combination is expected only when both ticks stay visible. In "a tick hidden by the
      // search" two rows are ticked but the search "A" hides B00000003, so the result is false.
      EXPECT_EQ(combinado, c.marcadas.size() == 2 && c.busqueda.isEmpty()) << c.caso;
      EXPECT_TRUE(editando) << c.caso;
    }
  }
}

TEST_F(ListaInventariosTest, TheSearchFindsEveryWordInTheFolioAndKeysLeadToIt) {
  conteo(QStringLiteral("A00000012"), QStringLiteral("P"), QDate(2024, 5, 1));
  conteo(QStringLiteral("A00000112"), QStringLiteral("P"), QDate(2024, 5, 2));
  conteo(QStringLiteral("B00000012"), QStringLiteral("P"), QDate(2024, 5, 3), DocErp{QStringLiteral("N"),
                                                                                 QStringLiteral("N"), true});
  abre();
  EXPECT_TRUE(lista_->rFolio->isChecked());
  // A digit typed in the grid stays with the grid; a letter starts the search.
  lista_->cxGrid1DB->setFocus();
  QTest::keyClick(lista_->cxGrid1DB, '1');
  EXPECT_TRUE(lista_->vBusca->text().isEmpty());
  QTest::keyClick(lista_->cxGrid1DB, 'a');
  EXPECT_EQ(lista_->vBusca->text(), QStringLiteral("A"));
  EXPECT_EQ(QApplication::focusWidget(), lista_->vBusca);
  // "A" keeps A00000012 and A00000112 and drops B00000012.
  EXPECT_EQ(folios(), (QStringList{QStringLiteral("A00000012"), QStringLiteral("A00000112")}));
  // The same word twice must occur twice.
  QTest::keyClicks(lista_->vBusca, QStringLiteral(" 1 1"));
  EXPECT_EQ(folios(), QStringList{QStringLiteral("A00000112")});
  EXPECT_EQ(lista_->cxGrid1DB->palabras(), (QStringList{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1")}));
  // The column being searched is marked as highlighted in the grid.
  EXPECT_TRUE(lista_->cxGrid1DB->resaltada(lista_->cxGrid1DB->modelo()->columnOfField(QStringLiteral("Folio"))));
  // Escape clears the search, so all three rows return.
  QTest::keyClick(lista_->vBusca, Qt::Key_Escape);
  EXPECT_EQ(folios().size(), 3);
  QTest::keyClick(lista_->vBusca, Qt::Key_End);
  // End in the search box moves the table cursor to the last of the three rows, record 2.
  EXPECT_EQ(lista_->mInventarios->recNo(), 2);

  // The ERP folio option searches the ERP folio, starting from an empty box.
  QTest::keyClicks(lista_->vBusca, QStringLiteral("B"));
  // Switching the search field empties the box, so the "B" typed before is dropped.
  lista_->rFolioM->click();
  EXPECT_TRUE(lista_->vBusca->text().isEmpty());
  QTest::keyClicks(lista_->vBusca, QStringLiteral("I"));
  EXPECT_TRUE(folios().isEmpty());  // the only ERP document was deleted
  EXPECT_TRUE(lista_->cxGrid1DB->resaltada(lista_->cxGrid1DB->modelo()->columnOfField(QStringLiteral("Folio_Microsip"))));
}

TEST_F(ListaInventariosTest, TheGridSortIsKeptAcrossReloads) {
  conteo(QStringLiteral("C00000001"), QStringLiteral("P"), QDate(2024, 5, 1));
  conteo(QStringLiteral("A00000002"), QStringLiteral("P"), QDate(2024, 5, 2));
  conteo(QStringLiteral("B00000003"), QStringLiteral("P"), QDate(2024, 5, 3));
  abre();
  // Before any header click the rows keep the order in which they were read, here ascending date.
  EXPECT_EQ(folios(), (QStringList{QStringLiteral("C00000001"), QStringLiteral("A00000002"), QStringLiteral("B00000003")}));
  QHeaderView* cabecera = lista_->cxGrid1DB->horizontalHeader();
  const int columna = lista_->cxGrid1DB->modelo()->columnOfField(QStringLiteral("Folio"));
  // Clicks 10 pixels inside the Folio section's left edge, so the click lands on that column
  // whichever way the sections are laid out.
  QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                    QPoint(cabecera->sectionViewportPosition(columna) + 10, cabecera->height() / 2));
  EXPECT_EQ(lista_->orden().SortOrder(), QStringLiteral("Folio"));
  const QStringList ascendente{QStringLiteral("A00000002"), QStringLiteral("B00000003"), QStringLiteral("C00000001")};
  EXPECT_EQ(folios(), ascendente);
  // A reload must reapply the chosen sort, not fall back to date order.
  lista_->SetDate();
  EXPECT_EQ(folios(), ascendente);
  // A second plain click on the same column reverses the order, so C00000001 comes first.
  QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                    QPoint(cabecera->sectionViewportPosition(columna) + 10, cabecera->height() / 2));
  EXPECT_TRUE(lista_->orden().descendente);
  EXPECT_EQ(folios().front(), QStringLiteral("C00000001"));
}

// What the user reads: the tick column's header is blank, every other
// caption fits its column, and the status button leaves its pop-up arrow
// room beside the text whatever status it names.
TEST_F(ListaInventariosTest, HeadersAndTheStatusButtonShowTheirWholeText) {
  abre();
  const QHeaderView* h = lista_->cxGrid1DB->horizontalHeader();
  const QAbstractItemModel* m = lista_->cxGrid1DB->model();
  // The tick column's caption is blank, so the loop checks captions from column 1 on.
  EXPECT_TRUE(m->headerData(0, Qt::Horizontal).toString().trimmed().isEmpty());
  for (int c = 1; c < m->columnCount(); ++c) {
    const QString titulo = m->headerData(c, Qt::Horizontal).toString();
    EXPECT_LE(h->fontMetrics().horizontalAdvance(titulo), h->sectionSize(c)) << titulo.toStdString();
  }
  QToolButton* b = lista_->bEstatus;
  // The width the style reserves for the pop-up arrow is added to the text and icon widths.
  const int flecha = b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
  // Two statuses with different caption lengths: the button must fit each of them after its action
  // runs.
  for (QAction* a : {lista_->mTodosEstatus, lista_->mPendientes}) {
    a->trigger();
    QApplication::processEvents();
    const int texto = b->fontMetrics().horizontalAdvance(b->text()) + b->iconSize().width();
    EXPECT_GE(b->width(), texto + flecha) << b->text().toStdString();
  }
}

TEST(OrdenLista, AClickSortsByOneColumnAndShiftAddsColumns) {
  // A plain click on the same column flips the direction. Shift-click appends a column and keeps
  // the direction, and a plain click on another column starts again ascending.
  shell::OrdenLista o;
  o = o.trasClic(QStringLiteral("Folio"), false);
  EXPECT_EQ(o.SortOrder(), QStringLiteral("Folio"));
  EXPECT_FALSE(o.descendente);
  o = o.trasClic(QStringLiteral("Folio"), false);
  EXPECT_TRUE(o.descendente);
  o = o.trasClic(QStringLiteral("Estatus"), true);
  EXPECT_EQ(o.SortOrder(), QStringLiteral("Folio;Estatus"));
  EXPECT_TRUE(o.descendente);
  o = o.trasClic(QStringLiteral("Usuario"), false);
  EXPECT_EQ(o.SortOrder(), QStringLiteral("Usuario"));
  EXPECT_FALSE(o.descendente);
}

TEST(TextoFechaLista, DayShortMonthYearAndTwelveHourTime) {
  // Hours are shown on a twelve-hour clock with Spanish short month names. 00:30 shows as 12:30
  // am, and 13:00 shows as 01:00 pm.
  EXPECT_EQ(shell::TextoFechaLista(QDateTime(QDate(2024, 5, 3), QTime(9, 5))), QStringLiteral("03-May-2024 09:05 am"));
  EXPECT_EQ(shell::TextoFechaLista(QDateTime(QDate(2024, 12, 31), QTime(0, 30))), QStringLiteral("31-Dic-2024 12:30 am"));
  EXPECT_EQ(shell::TextoFechaLista(QDateTime(QDate(2024, 1, 1), QTime(13, 0))), QStringLiteral("01-Ene-2024 01:00 pm"));
}

// Module 132 through the main window's launcher, after its folio checks.
TEST(ModulosInventario, Module132OpensTheListOfCounts) {
  PrincipalPrueba p;
  shell::TfMain& w = p.w();
  // The inventory modules must be registered with the launcher before module 132 can be opened.
  inventario::RegistraModulosInventario(*w.lanzador);
  // Automatic folios plus a stored "Folio Inventario" value let the launcher's folio checks pass.
  // If the list does not open, the scripted texts are printed with the failure.
  w.sesion().FolioAutomatico = true;
  QString folio = kFolioLocal;
  comun::ValorRegistro(QString(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("Folio Inventario"), folio, false);
  w.show();
  w.lanzador->AbreModulo(132, QString());
  auto* lista = qobject_cast<TfListaInventarios*>(w.lanzador->Forma(132));
  ASSERT_NE(lista, nullptr) << p.guion.textos().join('|').toStdString();
  // The title is "Quolmera" with a trailing space.
  EXPECT_EQ(lista->windowTitle(), QStringLiteral("Quolmera "));
  // The launcher registers the window once, under its class name.
  EXPECT_EQ(w.lanzador->registro().Claves(), QStringList{QStringLiteral("TfListaInventarios")});
  EXPECT_EQ(w.CurrentForm, lista);
  EXPECT_TRUE(p.guion.textos().isEmpty()) << p.guion.textos().join('|').toStdString();
  // Opened again, the same window comes forward.
  w.lanzador->AbreModulo(132, QString());
  // A second AbreModulo returns the same window instead of building another.
  EXPECT_EQ(w.lanzador->Forma(132), lista);
}

}  // namespace
}  // namespace conteo_test
