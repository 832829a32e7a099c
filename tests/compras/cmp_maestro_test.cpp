// The list of purchase documents as a user meets it: ten documents of every
// type and status in two warehouses, narrowed by the type and status menus,
// the rights word, the view period and the warehouse; the statement apart
// from the window; opening and beginning documents in the editor, whose
// modal run the scripted seam answers; the sort kept over a reopening; the
// editor left open when the list goes; module 129 from the ribbon.

#include "../inventario/principal_prueba.h"

#include "codigos_prueba.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/periodo_store.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "compras/cmp_maestro.h"
#include "compras/filtro_compras.h"
#include "compras/modulos_compras.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/rejilla.h"
#include "shell/lanzador.h"
#include "shell/main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using compras::EstatusCompra;
using compras::FiltroCompras;
using compras::TipoDocumento;
using compras::Tfcmp_detalle;
using compras::Tfcmp_maestro;
namespace campo = compras::campo_cm;

// Every bit is set, so every right of module 129 is granted; the fixture starts each session with
// it, and tests narrow it by clearing or replacing bits.
constexpr std::uint32_t kTodo = 0xFFFFFFFF;

// --- the statement ------------------------------------------------------------------

FiltroCompras filtro(std::optional<TipoDocumento> tipo, std::uint32_t acceso = 0,
                     std::optional<comun::RangoFechas> periodo = {}, std::optional<EstatusCompra> estatus = {},
                     std::optional<int> almacen = {}) {
  // Builds a filter for the statement tests; a field left at its default adds no condition, and
  // acceso only matters when tipo is empty, as the cases below show.
  FiltroCompras f;
  f.tipo = tipo;
  f.acceso = acceso;
  f.periodo = periodo;
  f.estatus = estatus;
  f.almacen = almacen;
  return f;
}

// Each case compares everything from WHERE onwards, then the bound values in their order; the
// SELECT list is checked only by its start.
TEST(FiltroCompras, CadaFiltroEsUnaCondicionConSuValorLigado) {
  struct Caso {
    const char* caso;
    FiltroCompras filtro;
    const char* condiciones;  // the lines between the joins and the order
    std::vector<std::pair<QString, fb::Valor>> parametros;
  };
  const comun::RangoFechas abril{QDate(2024, 4, 1), QDate(2024, 4, 30)};
  // Example from "all types without a see right": the rights 0x4|0x80|0x1000 yield a single
  // condition comparing the type with an empty literal and bind nothing, and the window case with
  // the same bits shows no folio.
  const Caso casos[] = {
      {"one type", filtro(TipoDocumento::Orden), "WHERE c.tipo_docto = :tipo\n", {{"tipo", QStringLiteral("O")}}},
      {"all types seen by purchases and orders",
       filtro(std::nullopt, 0x40 | 0x2),
       "WHERE (c.tipo_docto = :tipo_c OR c.tipo_docto = :tipo_o)\n",
       {{"tipo_c", QStringLiteral("C")}, {"tipo_o", QStringLiteral("O")}}},
      {"all types without a see right", filtro(std::nullopt, 0x4 | 0x80 | 0x1000), "WHERE (c.tipo_docto = '')\n", {}},
      {"every filter",
       filtro(TipoDocumento::Recepcion, 0, abril, EstatusCompra::Pendiente, 442),
       "WHERE c.tipo_docto = :tipo\nAND c.fecha between :fecha1 and :fecha2\nAND c.estatus = :estatus\n"
       "AND c.almacen_id = :almacen\n",
       {{"tipo", QStringLiteral("R")},
        {"fecha1", abril.desde},
        {"fecha2", abril.hasta},
        {"estatus", QStringLiteral("P")},
        {"almacen", std::int32_t{442}}}},
      // "Todas" unticked keeps no status: still every status, not an empty list.
      {"every status", filtro(TipoDocumento::Compra, 0, {}, std::nullopt), "WHERE c.tipo_docto = :tipo\n", {{"tipo", QStringLiteral("C")}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    const compras::SentenciaCompras s = compras::Sentencia(c.filtro);
    EXPECT_TRUE(s.sql.startsWith(
        QStringLiteral("SELECT c.docto_cm_id, c.folio, c.fecha, p.nombre AS proveedor, a.nombre AS almacen")));
    const qsizetype desde = s.sql.indexOf(QStringLiteral("WHERE"));
    // Conditions come in a fixed order (type, date range, status, warehouse), each on its own line
    // joined by AND, and the statement always ends sorting by its second column, the folio.
    EXPECT_EQ(s.sql.mid(desde), QString::fromLatin1(c.condiciones) + QStringLiteral("ORDER by 2"));
    EXPECT_EQ(s.parametros, c.parametros);
    // Checks that the SQL names as many placeholders as there are bound values.
    EXPECT_EQ(fb::parametrosDe(s.sql).size(), static_cast<qsizetype>(c.parametros.size()));
  }
}

// Unknown codes, such as "X" or an empty code, come back as empty text rather than failing; the
// unknown type "T" does the same.
TEST(FiltroCompras, LosCodigosSeMuestranComoTexto) {
  const std::pair<const char*, const char*> estatus[] = {{"P", "Pendiente"}, {"R", "Recibida"}, {"C", "Cancelada"},
                                                         {"F", "Facturada"}, {"D", "Devuelta"}, {"N", "Normal"},
                                                         {"X", ""},          {"", ""}};
  for (const auto& [codigo, texto] : estatus)
    EXPECT_EQ(compras::TextoEstatusCompra(compras::EstatusDesdeLetra(QString::fromLatin1(codigo))),
              QString::fromUtf8(texto))
        << codigo;
  const std::pair<const char*, const char*> tipos[] = {
      {"C", "Compra"}, {"O", "Orden de compra"}, {"R", "Recepción"}, {"T", ""}};
  for (const auto& [codigo, texto] : tipos)
    EXPECT_EQ(compras::TextoTipoCompra(compras::TipoDesdeLetra(QString::fromLatin1(codigo))), QString::fromUtf8(texto))
        << codigo;
}

// From "PROVEEDOR;borrado;folio;proveedor" only proveedor and folio survive, in that order:
// entries that are not grid fields, such as borrado, are dropped, and proveedor appears once; "S"
// makes the order descending, "N" ascending, and empty values give an empty order.
TEST(FiltroCompras, ElOrdenGuardadoTomaSoloColumnasDeLaRejilla) {
  const QStringList campos{QStringLiteral("folio"), QStringLiteral("fecha"), QStringLiteral("proveedor")};
  const shell::OrdenLista o =
      compras::OrdenGuardado(QStringLiteral("PROVEEDOR;borrado;folio;proveedor"), QStringLiteral("S"), campos);
  EXPECT_EQ(o.campos, (QStringList{QStringLiteral("proveedor"), QStringLiteral("folio")}));
  EXPECT_TRUE(o.descendente);
  EXPECT_TRUE(compras::OrdenGuardado(QString(), QString(), campos).vacio());
  EXPECT_FALSE(compras::OrdenGuardado(QStringLiteral("fecha"), QStringLiteral("N"), campos).descendente);
}

// --- the window -------------------------------------------------------------------------

struct Documento {
  // One row to insert into DOCTOS_CM; tipo and estatus are single-letter codes, almacen and
  // proveedor are ids, and cfd becomes the S or N of TIENE_CFD.
  const char* folio;
  char tipo;
  char estatus;
  QDate fecha;
  int almacen;
  int proveedor;
  bool cfd = false;
};

// Today is 10 May 2024. Warehouse 19 is the general one, 442 "Tienda centro";
// 511 Ferretera del Norte, 512 Papelera Central, 513 Importadora Global.
const Documento kDocumentos[] = {
    {"OC0000001", 'O', 'P', QDate(2024, 5, 8), 19, 511},
    {"OC0000002", 'O', 'R', QDate(2024, 5, 2), 19, 512},
    {"OC0000003", 'O', 'C', QDate(2024, 4, 1), 442, 513},
    {"RM0000001", 'R', 'P', QDate(2024, 5, 9), 19, 511},
    {"RM0000002", 'R', 'F', QDate(2024, 3, 15), 442, 512},
    {"RM0000003", 'R', 'C', QDate(2024, 5, 7), 19, 513},
    {"A00000001", 'C', 'N', QDate(2024, 5, 10), 19, 511, true},
    {"A00000002", 'C', 'C', QDate(2024, 5, 1), 442, 512},
    {"A00000003", 'C', 'D', QDate(2024, 2, 1), 19, 513},
    {"A00000004", 'C', 'X', QDate(2024, 5, 5), 19, 512},
};

// Fixture that connects a temporary ERP database to a session, loads the ten documents and opens
// the list on demand; guion_ records every message and answers modal runs so that tests can
// inspect them.
class CmpMaestroTest : public ::testing::Test {
 protected:
  // Order matters: the application object must exist before any widget, and the session must be
  // connected before rows are inserted through it; old rows are deleted so only the ten documents
  // remain, and ids_ maps each full folio to its generated id.
  CmpMaestroTest() {
    apoyo::aseguraAplicacion();
    erp_.conecta(sesion_);
    sesion_.Accesos[129] = kTodo;
    ejecuta(QStringLiteral("DELETE FROM DOCTOS_CM"));
    for (const Documento& d : kDocumentos) ids_[QString::fromLatin1(d.folio)] = documento(d);
  }
  // The list is destroyed first, while the session it reads is still installed; then the session's
  // update is rolled back and the global session is cleared, so the next test starts without one.
  ~CmpMaestroTest() override {
    lista_.reset();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  void ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }
  // Inserts one document in its own update transaction and returns the id the generator gave it;
  // the last change is stamped the day after the document's date at 16:45, so A00000001 of 10 May
  // gets 11 May 16:45, while the list shows 10 May 16:45.
  int documento(const Documento& d) {
    comun::Sesion& s = sesion_;
    s.StartUpdate();
    fb::Query q(s.fbDatabase, s.fbUpdateTrans);
    q.setSql(QStringLiteral(
        "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, "
        "ESTATUS, TIENE_CFD, FECHA_HORA_ULT_MODIF) VALUES (GEN_ID(ID_DOCTOS, 1), :tipo, :folio, :fecha, 'X', :prov, "
        ":almacen, 1, :estatus, :cfd, :modif) RETURNING DOCTO_CM_ID"));
    q.bind(QStringLiteral("tipo"), QString(QChar::fromLatin1(d.tipo)));
    q.bind(QStringLiteral("folio"), QString::fromLatin1(d.folio));
    q.bind(QStringLiteral("fecha"), d.fecha);
    q.bind(QStringLiteral("prov"), d.proveedor);
    q.bind(QStringLiteral("almacen"), d.almacen);
    q.bind(QStringLiteral("estatus"), QString(QChar::fromLatin1(d.estatus)));
    q.bind(QStringLiteral("cfd"), d.cfd ? QStringLiteral("S") : QStringLiteral("N"));
    q.bind(QStringLiteral("modif"), QDateTime(d.fecha.addDays(1), QTime(16, 45)));
    const int id = q.unaFila()->campos.at(0).aInt();
    s.CommitUpdate();
    return id;
  }
  // Stores the view period for the purchases view; the list picks it up when it opens, so tests
  // call this before abre.
  void periodo(int tipo, int meses = 1) {
    comun::Periodo p;
    p.cPeriodo = tipo;
    p.cMeses = meses;
    comun::PeriodoStore().GuardaPeriodo(p, comun::VistaPeriodo::Compras);
  }

  // Any list already open is destroyed before the new one is created; the fixed size and the wait
  // for exposure let header clicks and key presses land on visible sections.
  Tfcmp_maestro& abre() {
    lista_.reset(shell::TMForm::Crea<Tfcmp_maestro>());
    lista_->resize(1000, 500);
    lista_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(lista_.get()));
    return *lista_;
  }
  // The folios shown, in their order, as the grid shows them.
  QStringList folios() const {
    QStringList r;
    // Reads the dataset in record order, the order the grid shows; folios come back short, so
    // OC0000002 reads as OC2.
    for (int i = 0; i < lista_->mCompras->recordCount(); ++i)
      r << lista_->mCompras->valueAt(i, campo::folio).toString();
    return r;
  }
  // Returns the text as the grid paints it, so codes appear as words; the column is found by field
  // name, not by position.
  QString celda(int fila, const char* campo) const {
    const vista::Rejilla* g = lista_->cxGrid1DB;
    return g->textoCelda(g->model()->index(fila, g->modelo()->columnOfField(QString::fromLatin1(campo))));
  }
  QAction* item(const char* nombre) const { return lista_->findChild<QAction*>(QString::fromLatin1(nombre)); }
  // Clicks 10 pixels inside the column's header section at half its height; a second click on the
  // same header turns the sort descending.
  void clicCabecera(const char* campo) {
    QHeaderView* cabecera = lista_->cxGrid1DB->horizontalHeader();
    const int columna = lista_->cxGrid1DB->modelo()->columnOfField(QString::fromLatin1(campo));
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                      QPoint(cabecera->sectionViewportPosition(columna) + 10, cabecera->height() / 2));
  }

  // Fixes today at 10 May 2024, the date the period cases count back from.
  sistema::RelojFijo reloj_{QDate(2024, 5, 10)};
  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  // Generated ids keyed by full folio, as inserted by the constructor.
  std::map<QString, int> ids_;
  std::unique_ptr<Tfcmp_maestro> lista_;
};

// Each case sets the rights and the stored period before opening a fresh list, then clicks the
// menus and picks the warehouse; one month back from 10 May drops the 1 April order and the March
// and February documents, while 1 May stays.
TEST_F(CmpMaestroTest, TipoDerechosEstatusPeriodoYAlmacenEligenLosFolios) {
  struct Caso {
    const char* caso;
    std::uint32_t acceso;
    const char* tipo;                   // the "Tipo" item clicked; null: "Todos" as it opens
    std::vector<const char*> estatus;   // the "Estatus" items clicked, in turn
    int periodo;                        // the stored view period's kind (months: 1)
    int almacen;                        // 0: " < Todos >"
    QStringList folios;
  };
  // The grid's order: folios sort as text, so the A documents come before OC and RM.
  const QStringList todos{"A1", "A2", "A3", "A4", "OC1", "OC2", "OC3", "RM1", "RM2", "RM3"};
  using P = comun::Periodo;
  const Caso casos[] = {
      {"everything", kTodo, nullptr, {}, P::Todos, 0, todos},
      {"orders and purchases seen", 0x40 | 0x2, nullptr, {}, P::Todos, 0, {"A1", "A2", "A3", "A4", "OC1", "OC2", "OC3"}},
      {"no type seen", 0x4 | 0x80 | 0x1000 | 0x10000, nullptr, {}, P::Todos, 0, {}},
      {"purchases", kTodo, "bCompraa", {}, P::Todos, 0, {"A1", "A2", "A3", "A4"}},
      {"pending orders", kTodo, "bOrdenn", {"bPendiente"}, P::Todos, 0, {"OC1"}},
      {"cancelled", kTodo, nullptr, {"bCancelada"}, P::Todos, 0, {"A2", "OC3", "RM3"}},
      {"returned", kTodo, nullptr, {"bDevuelta"}, P::Todos, 0, {"A3"}},
      // Unticking "Todas" leaves every status; unticking "Normales" keeps filtering on it.
      {"Todas unticked", kTodo, nullptr, {"bTodos"}, P::Todos, 0, todos},
      {"Normales unticked", kTodo, nullptr, {"bNormal", "bNormal"}, P::Todos, 0, {"A1"}},
      {"Pendientes stays ticked", kTodo, nullptr, {"bPendiente", "bPendiente"}, P::Todos, 0, {"OC1", "RM1"}},
      {"last month", kTodo, nullptr, {}, P::UltimosMeses, 0, {"A1", "A2", "A4", "OC1", "OC2", "RM1", "RM3"}},
      {"Tienda centro", kTodo, nullptr, {}, P::Todos, 442, {"A2", "OC3", "RM2"}},
      {"pending receptions of the month in the general warehouse", kTodo, "bRecepp", {"bPendiente"},
       P::UltimosMeses, 19, {"RM1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    // Rights and period are set before abre so the new list sees them from its first load.
    sesion_.Accesos[129] = c.acceso;
    periodo(c.periodo);
    Tfcmp_maestro& l = abre();
    if (c.tipo) item(c.tipo)->trigger();
    for (const char* e : c.estatus) item(e)->trigger();
    if (c.almacen) l.vAlmacen->setCurrentIndex(l.vAlmacen->findData(c.almacen));
    EXPECT_EQ(folios(), c.folios);
    // guion_ is not cleared between cases, so a message raised in any case fails that case and
    // every later one.
    EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  }
  // What the last case shows of the type and status chosen.
  EXPECT_EQ(lista_->bTipo->text(), QStringLiteral("Recepción"));
  // Once a type and a status are chosen, the buttons show only their names, without the "Tipo:"
  // and "Estatus:" prefixes seen at opening.
  EXPECT_EQ(lista_->bEstatus->text(), QStringLiteral("Pendiente"));
  EXPECT_TRUE(lista_->bPendiente->isChecked());
}

// The date column is the document's date at the time of day of its last
// change, whether that change fell on the document's date, on another day
// or never happened.
TEST_F(CmpMaestroTest, LaFechaEsLaDelDocumentoALaHoraDeSuUltimoCambio) {
  // Reads FECHA straight from the table, not through the list.
  const auto fechaDe = [&](const char* folio) {
    return erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT FECHA FROM DOCTOS_CM WHERE FOLIO = :f"),
                      {{QStringLiteral("f"), QString::fromLatin1(folio)}})->aFecha();
  };
  const QDate f1 = fechaDe("A00000001"), f4 = fechaDe("A00000004");
  // 0.25 of a day after midnight of the document's date, so the list should show 06:00; the NULL
  // stamp set next on A00000004 should show midnight.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FECHA_HORA_ULT_MODIF = CAST(FECHA AS TIMESTAMP) + 0.25 "
                         "WHERE FOLIO = 'A00000001'"));
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FECHA_HORA_ULT_MODIF = NULL WHERE FOLIO = 'A00000004'"));
  Tfcmp_maestro& l = abre();
  const std::pair<const char*, QDateTime> casos[] = {{"A00000001", QDateTime(f1, QTime(6, 0))},
                                                     {"A00000004", QDateTime(f4, QTime(0, 0))}};
  for (const auto& [folio, esperada] : casos) {
    // locate makes the found record current, so recNo gives its row.
    ASSERT_TRUE(l.mCompras->locate(QStringLiteral("docto_cm_id"), ids_.at(QString::fromLatin1(folio))));
    EXPECT_EQ(l.mCompras->valueAt(l.mCompras->recNo(), campo::fecha).toDateTime(), esperada) << folio;
  }
}

TEST_F(CmpMaestroTest, LaRejillaMuestraTextosFechaConHoraYFactura) {
  Tfcmp_maestro& l = abre();
  EXPECT_EQ(l.windowTitle(), QStringLiteral("Compras"));
  EXPECT_EQ(l.vAlmacen->itemText(0), QStringLiteral(" < Todos >"));
  EXPECT_EQ(l.bTipo->text(), QStringLiteral("Tipo: Todos"));
  EXPECT_EQ(l.bEstatus->text(), QStringLiteral("Estatus: Todos"));
  ASSERT_TRUE(l.mCompras->locate(QStringLiteral("docto_cm_id"), ids_.at(QStringLiteral("A00000001"))));
  const int a1 = l.mCompras->recNo();
  EXPECT_EQ(celda(a1, "Estatus"), QStringLiteral("Normal"));
  EXPECT_EQ(celda(a1, "Tipo"), QStringLiteral("Compra"));
  EXPECT_EQ(celda(a1, "proveedor"), QStringLiteral("Ferretera del Norte, S.A. de C.V."));
  // The warehouse column shows the same text as the combo's item for id 19.
  EXPECT_EQ(celda(a1, "almacen"), l.vAlmacen->itemText(l.vAlmacen->findData(19)));
  // The document's date at the time of day of its last change.
  EXPECT_EQ(l.mCompras->valueAt(a1, campo::fecha).toDateTime(), QDateTime(QDate(2024, 5, 10), QTime(16, 45)));
  // The CFD column is a check box, ticked for A00000001, the one document inserted with cfd true.
  const QModelIndex cfd = l.cxGrid1DB->model()->index(a1, l.cxGrid1DB->modelo()->columnOfField(QStringLiteral("CFD")));
  EXPECT_EQ(cfd.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  ASSERT_TRUE(l.mCompras->locate(QStringLiteral("docto_cm_id"), ids_.at(QStringLiteral("A00000004"))));
  EXPECT_EQ(celda(l.mCompras->recNo(), "Estatus"), QString());  // an unknown status code
  EXPECT_EQ(celda(l.mCompras->recNo(), "Tipo"), QStringLiteral("Compra"));
}

TEST_F(CmpMaestroTest, UnTipoRechazadoDejaLaMarcaYLaListaComoEstaban) {
  sesion_.Accesos[129] = 0x800;  // receptions only
  Tfcmp_maestro& l = abre();
  // Only the three receptions are visible under these rights.
  EXPECT_EQ(folios(), (QStringList{"RM1", "RM2", "RM3"}));
  l.bRecepp->trigger();
  EXPECT_EQ(l.tipo(), TipoDocumento::Recepcion);
  // The user says No to another user's authorisation.
  guion_.responde(7);
  // Refused: the check stays on the previous item, tipo() is unchanged and the list is not
  // reloaded.
  l.bCompraa->trigger();
  EXPECT_EQ(guion_.textos(),
            QStringList{QStringLiteral("No tiene permisos para consultar compras\r¿Desea que otro usuario lo autorice?")});
  EXPECT_TRUE(l.bRecepp->isChecked());
  EXPECT_FALSE(l.bCompraa->isChecked());
  EXPECT_EQ(l.tipo(), TipoDocumento::Recepcion);
  EXPECT_EQ(l.bTipo->text(), QStringLiteral("Recepción"));
  EXPECT_EQ(folios(), (QStringList{"RM1", "RM2", "RM3"}));
  // Refused from "Todos" too: the check goes back there.
  l.bTodoss->trigger();
  l.bOrdenn->trigger();
  EXPECT_TRUE(l.bTodoss->isChecked());
  EXPECT_EQ(l.tipo(), std::nullopt);
}

// The status the count and movement lists keep is theirs: choosing one
// here neither follows nor changes it.
TEST_F(CmpMaestroTest, ElEstatusElegidoNoTocaElDeLasListasDeInventario) {
  // Seeds the inventory lists' stored status under the current user, to check that choosing a
  // status here leaves it at "3".
  QString guardado = QStringLiteral("3");
  const QString usuario = comun::UsuarioActual();
  comun::ValorRegistro(usuario, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("FiltroEstatusFis"), guardado, false);
  Tfcmp_maestro& l = abre();
  EXPECT_TRUE(l.bTodos->isChecked());
  l.bPendiente->trigger();
  EXPECT_EQ(comun::LeeRegistro(usuario, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                               QStringLiteral("FiltroEstatusFis")),
            QStringLiteral("3"));
  // Closing and reopening shows that the status choice is not stored for the next opening.
  l.close();
  abre();
  EXPECT_TRUE(lista_->bTodos->isChecked());  // every opening starts from every status
}

TEST_F(CmpMaestroTest, ElOrdenDeLaRejillaSeConservaAlReabrir) {
  abre();
  // Two clicks on the same header: the first sorts ascending, the second descending.
  clicCabecera("proveedor");
  clicCabecera("proveedor");
  EXPECT_EQ(lista_->orden().SortOrder(), QStringLiteral("proveedor"));
  EXPECT_TRUE(lista_->orden().descendente);
  const QString primero = lista_->mCompras->valueAt(0, campo::proveedor).toString();
  // Descending by supplier puts Papelera before Importadora before Ferretera.
  EXPECT_EQ(primero, QStringLiteral("Papelera Central, S.A."));
  lista_->close();
  // Closing writes the sort field to the registry under SYSDBA, "Harnelo", "ComprasHarnelo" and
  // "orden_val".
  EXPECT_EQ(comun::LeeRegistro(QStringLiteral("SYSDBA"), QStringLiteral("Harnelo"), QStringLiteral("ComprasHarnelo"),
                               QStringLiteral("orden_val")),
            QStringLiteral("proveedor"));
  abre();
  EXPECT_EQ(lista_->orden().SortOrder(), QStringLiteral("proveedor"));
  EXPECT_TRUE(lista_->orden().descendente);
  QStringList proveedores;
  for (int i = 0; i < lista_->mCompras->recordCount(); ++i)
    proveedores << lista_->mCompras->valueAt(i, campo::proveedor).toString();
  QStringList esperado = proveedores;
  // The expected order is the same names sorted descending by plain string comparison.
  std::sort(esperado.begin(), esperado.end(), std::greater<>());
  EXPECT_EQ(proveedores, esperado);
  // The header's sort indicator is restored as well, not only the order of the data.
  EXPECT_EQ(lista_->cxGrid1DB->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(CmpMaestroTest, LaBusquedaPorProveedorPideCadaPalabra) {
  Tfcmp_maestro& l = abre();
  // rProveedor makes the box search supplier names.
  l.rProveedor->click();
  // "papel papel" needs two separate occurrences of "papel", and no supplier name has them.
  QTest::keyClicks(l.vBusca, QStringLiteral("papel papel"));
  EXPECT_TRUE(folios().isEmpty());  // each word takes an occurrence of its own
  l.vBusca->clear();
  // Words match in any order and case: "central papel" finds Papelera Central, supplier 512, in
  // four documents.
  QTest::keyClicks(l.vBusca, QStringLiteral("central papel"));
  EXPECT_EQ(folios(), (QStringList{"A2", "A4", "OC2", "RM2"}));
  // Every reload starts over with an empty search box.
  l.bUpdate->click();
  EXPECT_TRUE(l.vBusca->text().isEmpty());
  // All ten documents come back after the reload.
  EXPECT_EQ(folios().size(), 10);
  l.rFolio->click();
  // Folio search ignores case too: "rm" finds the three receptions.
  QTest::keyClicks(l.vBusca, QStringLiteral("rm"));
  EXPECT_EQ(folios(), (QStringList{"RM1", "RM2", "RM3"}));
}

// The words found are painted over the supplier's name as it is shown.
TEST_F(CmpMaestroTest, LaBusquedaPorProveedorResaltaLaPalabraEncontrada) {
  Tfcmp_maestro& l = abre();
  l.rProveedor->click();
  QTest::keyClicks(l.vBusca, QStringLiteral("central"));
  ASSERT_FALSE(folios().isEmpty());
  const QModelIndex celda =
      l.cxGrid1DB->modelo()->index(0, l.cxGrid1DB->modelo()->columnOfField(QStringLiteral("proveedor")));
  // One highlighted span for the one word typed, given as start and length in the shown text; it
  // covers "Central", cased as in the name, though "central" was typed.
  const auto tramos = l.cxGrid1DB->tramosCelda(celda);
  ASSERT_EQ(tramos.size(), 1u);
  EXPECT_EQ(l.cxGrid1DB->textoCelda(celda).mid(tramos[0].inicio, tramos[0].largo), QStringLiteral("Central"));
}

TEST_F(CmpMaestroTest, AbrirEntregaAlEditorElDocumentoEnfocado) {
  Tfcmp_maestro& l = abre();
  // The focused row is the one that Return opens.
  ASSERT_TRUE(l.mCompras->locate(QStringLiteral("docto_cm_id"), ids_.at(QStringLiteral("OC0000002"))));
  struct Visto {
    int FolioX = 0;
    QString vFolio, sFolioDoc;
    std::optional<TipoDocumento> sTipoDoc;
    QString titulo;
    QDateTime FechaFol;
    bool Nvo = true;
    std::uint32_t Acceso = 0;
    compras::ContextoCompras* lista = nullptr;
  } visto;
  // The callback runs while the editor is shown, so it sees what the editor loaded for the
  // document.
  guion_.respondeModal([&](QDialog& d) {
    auto* f = qobject_cast<Tfcmp_detalle*>(&d);
    // Other dialogs are answered without being inspected.
    if (!f) return 0;
    // Shown, the editor has loaded the document.
    const compras::EdicionCompra& e = f->edicion();
    visto = {e.FolioX(), f->vFolio->text(), e.sFolioDoc(), e.sTipoDoc(), f->lbTipo->text(), e.FechaFol(), e.Nvo(),
             f->Acceso, f->lista()};
    return 0;
  });
  // Return on the grid opens the focused document modally.
  QTest::keyClick(l.cxGrid1DB, Qt::Key_Return);
  ASSERT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(), 1u) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(visto.FolioX, ids_.at(QStringLiteral("OC0000002")));
  EXPECT_EQ(visto.sFolioDoc, QStringLiteral("OC2"));
  EXPECT_EQ(visto.sTipoDoc, TipoDocumento::Orden);
  // The editor gets the same date and time as the list row.
  EXPECT_EQ(visto.FechaFol, QDateTime(QDate(2024, 5, 2), QTime(16, 45)));
  EXPECT_FALSE(visto.Nvo);
  EXPECT_EQ(visto.Acceso, kTodo);
  // The editor is given the list itself as its context, which is how it later moves through and
  // reloads the list.
  EXPECT_EQ(visto.lista, &l);
  EXPECT_EQ(visto.titulo, QStringLiteral("Orden de compra"));
  EXPECT_TRUE(l.editores().isEmpty());  // released after its modal run

  // A type the user may not see opens nothing.
  sesion_.Accesos[129] = kTodo & ~0x40u;
  // Clears the recorded texts and calls, so each check sees only the next action.
  guion_.limpia();
  l.bOpen->click();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral(
                                 "No tiene permisos para consultar una orden de compra\r¿Desea que otro usuario lo autorice?")});
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());

  // An empty list has nothing to open.
  guion_.limpia();
  l.rFolio->click();
  // A folio search for "ZZ" matches no row.
  QTest::keyClicks(l.vBusca, QStringLiteral("ZZ"));
  ASSERT_TRUE(folios().isEmpty());
  l.bOpen->click();
  // Opening from an empty list gives only a notice titled Aviso.
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("No hay datos para mostrar.")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso"));
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
}

TEST_F(CmpMaestroTest, NuevoAbreElEditorEnUnDocumentoDelTipoElegido) {
  Tfcmp_maestro& l = abre();
  // The three new-document actions, each with the type letter its document should start with.
  const std::pair<QAction*, const char*> tipos[] = {{l.bOrden, "O"}, {l.bCompra, "C"}, {l.bRecepcion, "R"}};
  for (const auto& [accion, tipo] : tipos) {
    SCOPED_TRACE(tipo);
    std::optional<TipoDocumento> visto;
    bool nuevo = false, editando = false;
    // The callback is replaced on each turn so that it writes to that turn's locals.
    guion_.respondeModal([&](QDialog& d) {
      auto* f = qobject_cast<Tfcmp_detalle*>(&d);
      if (!f) return 0;
      visto = f->edicion().TipoDcto();
      nuevo = f->edicion().Nvo();
      editando = f->bEdit->isChecked();
      return 0;
    });
    accion->trigger();
    // codigos_prueba::tipo maps the letter to its TipoDocumento.
    EXPECT_EQ(visto, codigos_prueba::tipo(tipo));
    EXPECT_TRUE(nuevo);
    EXPECT_TRUE(editando);
  }
  // Each editor was released after its modal run.
  EXPECT_TRUE(l.editores().isEmpty());
  // Without the right, and no other user to authorise it, nothing opens.
  sesion_.Accesos[129] = kTodo & ~0x1000u;
  guion_.limpia();
  l.bRecepcion->trigger();
  EXPECT_EQ(guion_.textos(),
            QStringList{QStringLiteral("No tiene permisos para hacer una recepción nueva\r¿Desea que otro usuario lo autorice?")});
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
}

TEST_F(CmpMaestroTest, ElEditorMueveYRecargaLaLista) {
  Tfcmp_maestro& l = abre();
  // Row 0 is A1, the first row in folio order.
  l.mCompras->goTo(0);
  EXPECT_EQ(l.filaActual().folio, QStringLiteral("A1"));
  // mueve returns the new row, or nothing at either end, in which case the current row stays where
  // it was.
  EXPECT_FALSE(l.mueve(-1));  // before the first row: nothing
  EXPECT_EQ(l.filaActual().folio, QStringLiteral("A1"));
  const auto siguiente = l.mueve(1);
  ASSERT_TRUE(siguiente);
  EXPECT_EQ(siguiente->folio, QStringLiteral("A2"));
  EXPECT_EQ(siguiente->Estatus, EstatusCompra::Cancelada);
  EXPECT_EQ(siguiente->Tipo, TipoDocumento::Compra);
  // Row 9 is the last of the ten rows, RM3.
  l.mCompras->goTo(9);
  EXPECT_FALSE(l.mueve(1));
  EXPECT_EQ(l.filaActual().folio, QStringLiteral("RM3"));

  // A document saved by the editor: the list reads it and focuses it.
  const int nuevo = documento({"A00000005", 'C', 'N', QDate(2024, 5, 10), 19, 511});
  l.rFolio->click();
  QTest::keyClicks(l.vBusca, QStringLiteral("OC"));
  // recargaEn clears the folio search, reloads every row (11 now) and focuses the row with that
  // id, even though the "OC" search had hidden it.
  l.recargaEn(nuevo);
  EXPECT_TRUE(l.vBusca->text().isEmpty());
  EXPECT_EQ(folios().size(), 11);
  EXPECT_EQ(l.filaActual().docto_cm_id, nuevo);
  EXPECT_EQ(l.filaActual().folio, QStringLiteral("A5"));
  QTest::keyClicks(l.vBusca, QStringLiteral("RM"));
  // A plain recarga also empties the search box before reloading.
  l.recarga();
  EXPECT_TRUE(l.vBusca->text().isEmpty());
  EXPECT_EQ(folios().size(), 11);
}

// An editor the article picker holds outlives its modal run and the list
// that opened it: the list lets it know, so it never reaches a list gone.
TEST_F(CmpMaestroTest, ElEditorQueSobreviveALaListaYaNoLaAlcanza) {
  Tfcmp_maestro& l = abre();
  // QPointer becomes null if the editor is deleted, so the checks after the list goes can tell
  // whether the editor still exists.
  QPointer<Tfcmp_detalle> editor;
  guion_.respondeModal([&](QDialog& d) {
    editor = qobject_cast<Tfcmp_detalle*>(&d);
    if (editor) editor->PrimeraV = false;  // handed to the article picker
    return 0;
  });
  l.bCompra->trigger();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->lista(), &l);
  // editores holds the editor kept alive after its modal run.
  EXPECT_EQ(l.editores(), QList<Tfcmp_detalle*>{editor.data()});
  // Destroying the list must clear the editor's pointer back to it.
  lista_.reset();
  ASSERT_TRUE(editor);  // not owned by the list
  EXPECT_EQ(editor->lista(), nullptr);
  // The editor outlives the list, so the test deletes it itself.
  delete editor.data();
}

// The ribbon's "Compras" opens the list; a new purchase is still one command away.
TEST(ComprasEnLaCinta, AbreLaListaDeCompras) {
  // PrincipalPrueba sets up the main window with its own scripted dialogues in p.guion.
  conteo_test::PrincipalPrueba p;
  shell::TfMain& w = p.w();
  // Registers the purchase modules with the launcher before module 129 is opened.
  compras::RegistraModulosCompras(*w.lanzador);
  w.sesion().Accesos[129] = 0x2;
  // Opening the module creates the list without any modal run and gives it the session's rights
  // for 129, here 0x2.
  w.lanzador->AbreModulo(129, QString());
  auto* lista = qobject_cast<Tfcmp_maestro*>(w.lanzador->Forma(129));
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->Acceso, 0x2u);
  EXPECT_TRUE(p.guion.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  EXPECT_EQ(shell::EjecutaComando(shell::Comando::NuevaCompra), nullptr);  // opened modally, released
  ASSERT_EQ(p.guion.llamadas(apoyo::Llamada::Tipo::Modal).size(), 1u);
  // The modal run is recorded under the editor's object name.
  EXPECT_EQ(p.guion.llamadas(apoyo::Llamada::Tipo::Modal)[0].nombre, QStringLiteral("fcmp_detalle"));
}

}  // namespace
