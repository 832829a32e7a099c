// The rules and stores behind the purchase editor's document actions: the
// integration rule as a table, the pending units a chained document
// carries, the edit lock between two stations, the cancellation and the
// amount in words.

#include "acciones_fixture.h"
#include "codigos_prueba.h"
#include "compras/acciones_compra.h"
#include "compras/acciones_compra_store.h"
#include "compras/bloqueo_compra.h"
#include "comun/unidad_trabajo.h"

namespace acciones_test {
namespace {

using compras::AccionesCompraStore;
using compras::BloqueoCompra;
using compras::EstatusCompra;
using compras::ModoIntegracion;
using compras::TipoDocumento;
using codigos_prueba::estatus;
using codigos_prueba::tipo;

// A registry value as the integration rule reads it: "S", "N", or any other (none).
std::optional<ModoIntegracion> modo(const char* valor) { return compras::IntegracionDesdeLetra(QString::fromLatin1(valor)); }

const QString kInCompra = QStringLiteral(
    "No es posible modificar una compra que fue creada en modo de Integración con Inventarios diferente al modo "
    "que está vigente.");
const QString kCpCompra = QStringLiteral(
    "No es posible modificar una compra que fue creada en modo de Integración con Cuentas por Pagar diferente al "
    "modo que está vigente.");
const QString kInRecepcion = QStringLiteral(
    "No es posible modificar la recepción que fue creada en modo de Integración con Inventarios diferente al modo "
    "que está vigente.");

TEST(IntegracionCompra, RefusesOnlyADocumentMadeUnderTheOtherMode) {
  struct Caso {
    const char* tipo;
    bool noAlm;
    const char* in;
    const char* cp;
    int docsIn;
    int docsCp;
    const QString* rechazo;  // nullptr: allowed
  };
  const Caso casos[] = {
      {"C", false, "S", "N", 0, 0, &kInCompra},    // inventory integration on, none made
      {"C", false, "N", "N", 1, 0, &kInCompra},    // off, one made
      {"C", false, "S", "N", 1, 0, nullptr},
      {"C", false, "N", "S", 0, 0, &kCpCompra},    // payables on, none made
      {"C", false, "N", "N", 0, 2, &kCpCompra},
      {"C", false, "N", "S", 0, 1, nullptr},
      {"C", false, "S", "S", 0, 0, &kInCompra},    // the inventory rule speaks first
      {"C", true, "S", "S", 0, 0, nullptr},        // not storable: never refused
      {"C", false, "X", "", 5, 5, nullptr},        // values other than S and N never refuse
      {"R", false, "S", "S", 0, 0, &kInRecepcion},
      {"R", false, "N", "S", 0, 0, nullptr},       // a reception has no payables rule
      {"R", true, "S", "N", 0, 0, nullptr},
      {"O", false, "S", "S", 0, 0, nullptr},       // an order is never refused
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + c.in + c.cp + std::to_string(c.docsIn) + std::to_string(c.docsCp));
    const QString r = compras::IntegracionCompra({tipo(c.tipo), c.noAlm, modo(c.in), modo(c.cp), c.docsIn, c.docsCp});
    EXPECT_EQ(r, c.rechazo ? *c.rechazo : QString());
  }
}

TEST(IntegracionCompra, APurchaseFromAReceptionIsJudgedByTheReception) {
  struct Caso {
    const char* tipo;
    bool ligas;
    const char* ligado;
    int esperado;
  };
  // documento 1, destino (the document itself as a destination) 2, origen (the link's source) 3.
  const Caso casos[] = {{"C", true, "R", 3}, {"C", true, "O", 2}, {"R", true, "O", 2}, {"O", true, "R", 3},
                        {"C", false, "R", 1}, {"O", true, "C", 1}, {"R", true, "C", 1}};
  for (const Caso& c : casos)
    EXPECT_EQ(compras::DocumentoIntegrado({tipo(c.tipo), c.ligas, tipo(c.ligado), 1, 2, 3}),
              c.esperado)
        << c.tipo << c.ligado;
}

TEST(CopiaPendientes, CarriesThePendingUnitsOfEachLineNotFullyReceived) {
  std::vector<compras::LineaCompra> copia(4);
  const double cantidades[][2] = {{10, 4}, {10, 10}, {10, 12}, {3, 0}};
  for (std::size_t i = 0; i < copia.size(); ++i) {
    auto& l = copia[i];
    l.ID = 100 + static_cast<int>(i);
    l.Clave = QStringLiteral("K%1").arg(i);
    l.Articulo = QStringLiteral("Art %1").arg(i);
    l.Unidad = QStringLiteral("PZA");
    l.Cantidad = cantidades[i][0];
    l.Recibido = cantidades[i][1];
    l.Partida = 7 + 2 * static_cast<int>(i);
    l.Id_det = 500 + static_cast<int>(i);
    l.Importe = *valores::Dinero::lee(QStringLiteral("12.5"));
    l.Descuento = 5;
    l.Contenido = 12;
    l.Seguimiento = compras::TipoSeguimiento::Lotes;
    l.porc_impuesto = 16;
    l.Nota = QStringLiteral("nota");
    l.MonedaID = 431;
  }
  const auto r = compras::CopiaPendientes(copia);
  ASSERT_EQ(r.size(), 2u);  // the received and over-received lines stay out
  EXPECT_EQ(r[0].Id_det, 500);
  EXPECT_DOUBLE_EQ(r[0].Cantidad, 6);
  EXPECT_DOUBLE_EQ(r[0].Recibido, 0);
  EXPECT_EQ(r[0].Partida, 7);
  EXPECT_EQ(r[1].Id_det, 503);
  EXPECT_EQ(r[1].Partida, 13);
  EXPECT_DOUBLE_EQ(r[1].Cantidad, 3);
  for (const auto& l : r) {
    EXPECT_EQ(l.Importe, *valores::Dinero::lee(QStringLiteral("12.5")));
    EXPECT_DOUBLE_EQ(l.Descuento, 5);
    EXPECT_DOUBLE_EQ(l.Contenido, 12);
    EXPECT_EQ(l.Seguimiento, compras::TipoSeguimiento::Lotes);
    EXPECT_EQ(l.Unidad, QStringLiteral("PZA"));
    EXPECT_FALSE(l.Clave.isEmpty());
    EXPECT_FALSE(l.Articulo.isEmpty());
    // Worked out again by the new document.
    EXPECT_DOUBLE_EQ(l.porc_impuesto, 0);
    EXPECT_TRUE(l.Nota.isEmpty());
    EXPECT_EQ(l.MonedaID, 0);
  }
}

TEST(ReglasAcciones, StatusRefusalsOfEditAndCancel) {
  const QString nada;
  struct Caso {
    const char* tipo;
    const char* estatus;
    bool deRecepcion;
    const char* edicion;
    const char* cancelacion;
  };
  const Caso casos[] = {
      {"C", "C", true, "No es posible modificar un documento cancelado.",
       "No es posible cancelar un documento que ya ha sido cancelado."},
      {"C", "N", true, "No es posible modificar una compra elaborada de una recepción.", ""},
      {"C", "F", false, "No es posible modificar un documento facturado.", "No es posible cancelar un documento facturado."},
      {"O", "R", false, "No es posible modificar una orden de compra recibida.",
       "No es posible cancelar un documento recibido."},
      {"R", "R", false, "", "No es posible cancelar un documento recibido."},
      {"O", "P", false, "", ""},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(compras::RechazoEdicion(tipo(c.tipo), estatus(c.estatus), c.deRecepcion), QString::fromUtf8(c.edicion))
        << c.tipo << c.estatus;
    EXPECT_EQ(compras::RechazoCancelacion(estatus(c.estatus)), QString::fromUtf8(c.cancelacion)) << c.estatus;
  }
  // A status none of the known ones refuses neither.
  EXPECT_EQ(compras::RechazoEdicion(TipoDocumento::Orden, std::nullopt, false), QString());
  EXPECT_EQ(compras::RechazoCancelacion(std::nullopt), QString());
  EXPECT_EQ(compras::AccionesDe(TipoDocumento::Recepcion).sinNuevo,
            QStringLiteral("No tiene permisos para hacer una recepción de mercancía nueva."));
  EXPECT_EQ(compras::AccionesDe(TipoDocumento::Orden).modificar, 0x100u);
  EXPECT_EQ(compras::AccionesDe(TipoDocumento::Compra).imprimir, 0x20u);
}

// --- the stores on the demo company -------------------------------------------------------------

class AccionesStoreTest : public AccionesFixture {};

TEST_F(AccionesStoreTest, ALockedDocumentRefusesTheOtherStationUntilItIsFreed) {
  const int orden = documento("O", "000000015", "P", {{}});
  const int compra = documento("C", "000000015", "N", {{}});
  BloqueoCompra a(sesion_);
  BloqueoCompra b(otra_);
  const compras::EstadoBloqueo visto = a.Bloquea(orden);
  EXPECT_EQ(visto.estatus, EstatusCompra::Pendiente);
  EXPECT_TRUE(visto.ultimaModificacion.isValid());
  try {
    b.Bloquea(orden);
    ADD_FAILURE() << "B locked a document A holds";
  } catch (const comun::Rechazo& r) {
    EXPECT_EQ(r.texto(), compras::kOtroUsuario);
    EXPECT_EQ(r.titulo(), QStringLiteral("Aviso del sistema"));
    EXPECT_EQ(r.tipo(), comun::Rechazo::Tipo::Error);
  }
  // Same folio, other type: another document, free to lock.
  EXPECT_NO_THROW(b.Bloquea(compra));
  // A commit of the update transaction is no end of A's lock; letting go is.
  sesion_.StartUpdate();
  sesion_.CommitUpdate();
  EXPECT_THROW(b.Bloquea(orden), comun::Rechazo);
  a.Suelta();
  EXPECT_NO_THROW(b.Bloquea(orden));
  b.Suelta();
  // A document gone says so.
  try {
    a.Bloquea(987654, QStringLiteral("A00000099"));
    ADD_FAILURE();
  } catch (const comun::Rechazo& r) {
    EXPECT_EQ(r.texto(), QStringLiteral("No se encontró la compra con folio: A00000099"));
  }
}

TEST_F(AccionesStoreTest, TheSaveRefusesWhatMovedSinceTheLockWasLost) {
  const int compra = documento("C", "A00000007", "N", {{}});
  BloqueoCompra a(sesion_);
  const compras::EstadoBloqueo visto = a.Bloquea(compra);
  // Nothing moved: the check hands the lock over to the save's unit of work.
  EXPECT_NO_THROW(a.Verifica(compra, visto));
  EXPECT_FALSE(a.tomado());
  EXPECT_THROW(BloqueoCompra(otra_).Bloquea(compra), comun::Rechazo);
  sesion_.CommitUpdate();  // the save's unit ends
  // Held elsewhere at save time: a conflict.
  {
    BloqueoCompra b(otra_);
    b.Bloquea(compra);
    try {
      a.Verifica(compra, visto);
      ADD_FAILURE();
    } catch (const comun::Rechazo& r) {
      EXPECT_EQ(r.texto(), compras::kConflictoDatos);
      EXPECT_EQ(r.tipo(), comun::Rechazo::Tipo::ErrorDatos);
    }
    sesion_.RollbackUpdate();
  }
  // The lock lost (a lost link), and B saved it (a new last change) or
  // cancelled it: A's save must not overwrite that.
  for (const char* cambio : {"UPDATE DOCTOS_CM SET FECHA_HORA_ULT_MODIF = DATEADD(1 SECOND TO FECHA_HORA_ULT_MODIF)",
                             "UPDATE DOCTOS_CM SET ESTATUS = 'C'"}) {
    SCOPED_TRACE(cambio);
    const compras::EstadoBloqueo antes = a.Bloquea(compra);
    a.Suelta();
    ejecuta(QString::fromLatin1(cambio) + QStringLiteral(" WHERE DOCTO_CM_ID = %1").arg(compra));
    EXPECT_THROW(a.Verifica(compra, antes), comun::Rechazo);
    sesion_.RollbackUpdate();
  }
}

TEST_F(AccionesStoreTest, ADocumentMadeFromAnotherChecksTheSourceLinesItCarries) {
  const int orden = documento("O", "OC0000009", "P", {{"A0001", 10, 4, 1}, {"A0002", 10, 0, 2}});
  const std::vector<int> det = lineasDe(orden);
  const compras::OrigenCarga origen{orden, EstatusCompra::Pendiente, {{det[0], 6}, {det[1], 10}}};
  BloqueoCompra a(sesion_);
  EXPECT_NO_THROW(a.VerificaOrigen(origen, {det[0], det[1]}));
  sesion_.RollbackUpdate();
  // Another reception took 2 more of the first line: a reception of 6 would receive too much.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM_DET SET UNIDADES_REC_DEV = 6 WHERE DOCTO_CM_DET_ID = %1").arg(det[0]));
  EXPECT_THROW(a.VerificaOrigen(origen, {det[0], det[1]}), comun::Rechazo);
  sesion_.RollbackUpdate();
  // A line the user removed from the new document is not looked at.
  EXPECT_NO_THROW(a.VerificaOrigen(origen, {det[1]}));
  sesion_.RollbackUpdate();
  // The source cancelled, or held by another station.
  BloqueoCompra b(otra_);
  b.Bloquea(orden);
  EXPECT_THROW(a.VerificaOrigen(origen, {det[1]}), comun::Rechazo);
  b.Suelta();
  sesion_.RollbackUpdate();
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE DOCTO_CM_ID = %1").arg(orden));
  EXPECT_THROW(a.VerificaOrigen(origen, {det[1]}), comun::Rechazo);
}

TEST_F(AccionesStoreTest, IntegrationCountsAndCreditsOfAPurchase) {
  const int compra = documento("C", "A00000008", "N", {{}});
  AccionesCompraStore store(sesion_);
  EXPECT_EQ(store.DocumentosIntegrados(compra, QStringLiteral("IN")), 0);
  EXPECT_FALSE(store.RevisarCreditos(compra));
  integrado(compra, "IN");
  const int cp = integrado(compra, "CP");
  EXPECT_EQ(store.DocumentosIntegrados(compra, QStringLiteral("IN")), 1);
  EXPECT_EQ(store.DocumentosIntegrados(compra, QStringLiteral("CP")), 1);
  importeCp(cp, "C", "N");  // a charge is no credit
  EXPECT_FALSE(store.RevisarCreditos(compra));
  importeCp(cp, "R", "S");  // a cancelled credit still counts
  EXPECT_TRUE(store.RevisarCreditos(compra));
  registroErp("INTEG_CP_CM", "S");
  EXPECT_EQ(store.RegistroVista(QStringLiteral("INTEG_CP_CM")), QStringLiteral("S"));
}

TEST_F(AccionesStoreTest, CancellingRemovesTheLinksBothWaysOrKeepsEverything) {
  const int orden = documento("O", "OC0000010", "P", {{"A0001", 10, 0, 1}});
  const int recepcion = documento("R", "RM0000010", "P", {{"A0001", 4, 0, 1}});
  const int compra = documento("C", "A00000010", "N", {{"A0001", 4, 0, 1}});
  liga(orden, recepcion, {{lineasDe(orden)[0], lineasDe(recepcion)[0]}});
  liga(recepcion, compra);
  AccionesCompraStore store(sesion_);
  // Held by another station: the error's own text, nothing changed.
  BloqueoCompra b(otra_);
  b.Bloquea(recepcion);
  try {
    store.Cancela(recepcion);
    ADD_FAILURE();
  } catch (const comun::Rechazo& r) {
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Error: \r"))) << r.texto().toStdString();
    EXPECT_EQ(r.titulo(), QStringLiteral("Error"));
  }
  b.Suelta();
  EXPECT_EQ(estatusDe(recepcion), QStringLiteral("P"));
  EXPECT_EQ(ligasDe(recepcion), 2);
  store.Cancela(recepcion);
  EXPECT_EQ(estatusDe(recepcion), QStringLiteral("C"));
  EXPECT_EQ(ligasDe(recepcion), 0);
  EXPECT_EQ(estatusDe(orden), QStringLiteral("P"));
}

TEST_F(AccionesStoreTest, TheAmountInWordsIsCommittedForTheReport) {
  const int compra = documento("C", "A00000011", "N", {{"A0001", 2, 0, 1, "617.25"}});
  AccionesCompraStore store(sesion_);
  const QString esperado = QStringLiteral("(Son: mil doscientos treinta y cuatro pesos 50/100 M.N.)");
  EXPECT_EQ(store.CantidadLetra(compra), esperado);
  EXPECT_EQ(store.CantidadLetra(compra), esperado);  // written again, not twice
  const auto leer = [&] {
    return valor(QStringLiteral("SELECT LIST(CANTIDAD_LETRA) FROM KVR_CANT_LETRA WHERE ID_DOCTO = :d"),
                 {{QStringLiteral("d"), compra}})
        .aString();
  };
  EXPECT_EQ(leer(), esperado);  // another attachment reads it
  store.MarcaEmitida(compra);
  EXPECT_EQ(valor(QStringLiteral("SELECT FORMA_EMITIDA FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(compra)).aString(),
            QStringLiteral("S"));
}

}  // namespace
}  // namespace acciones_test
