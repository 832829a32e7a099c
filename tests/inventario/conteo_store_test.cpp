// Storing counts: the new count and its folio, rewriting a pending count and
// the ERP document of a sent one, cancelling, deleting, the print after a
// save, and the folio of a branch's send. The store routines never show nor
// ask: they complete or refuse, and the actions class asks and shows.

#include "conteo_fixture.h"

#include "comun/mensaje.h"
#include "comun/registro.h"
#include "inventario/acciones_conteo.h"
#include "inventario/almacenes_inventario.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/folio_invfis.h"

#include <QElapsedTimer>

namespace {

using namespace conteo_test;
using inventario::ConteoStore;
using inventario::DocumentoConteo;
using inventario::EnvioConteo;
using inventario::EstadoConteo;
using inventario::LineaConteo;

class StoreTest : public ConteoFixture {
 protected:
  // Members are built after the fixture base, so sesion_ is already connected when the store and
  // the send object take it. acciones_ is given no callbacks.
  ConteoStore store_{sesion_};
  EnvioConteo envio_{sesion_};
  inventario::AccionesConteo acciones_{store_, envio_, 0x3FF, {}};

  // The CAST fixes two decimals, so a quantity of 2.5 reads "2.50". Rows come in the order they
  // were written.
  QStringList lineasGuardadas(int id) {
    return filas(QStringLiteral("SELECT ARTICULO_CLAVE, CAST(CANTIDAD AS NUMERIC(18,2)), FOLIO, F_CAPTURA, "
                                "U_CAPTURA, ALMACEN_ID FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :i "
                                "ORDER BY KVR_IND_ID"),
                 {{QStringLiteral("i"), id}});
  }
};

// A warehouse is read by its column names: a select of the same columns in
// another order reads the same warehouses.
TEST_F(StoreTest, UnAlmacenSeLeePorNombreDeColumnaEnCualquierOrden) {
  // Makes kAlmacen the default, which AlmacenPredeterminado must find in the rows read in the
  // changed column order.
  ejecuta(QStringLiteral("UPDATE ALMACENES SET ES_PREDET = 'S' WHERE ALMACEN_ID = %1").arg(kAlmacen));
  // Uses the session's view transaction, started on demand. Ordering by NOMBRE is what lets the
  // element-wise comparison below line up with ListaAlmacenes.
  fb::Query q(sesion_.fbDatabase, sesion_.fbViewTrans);
  q.setAutoStart(true);
  q.setSql(QStringLiteral("SELECT ES_PREDET, NOMBRE, ALMACEN_ID FROM ALMACENES ORDER BY NOMBRE"));
  q.exec();
  std::vector<inventario::AlmacenInventario> alReves;
  while (q.fetch()) alReves.push_back(inventario::LeeAlmacen(q));
  const std::vector<inventario::AlmacenInventario> almacenes = inventario::ListaAlmacenes(sesion_);
  ASSERT_GE(almacenes.size(), 2u);
  ASSERT_EQ(alReves.size(), almacenes.size());
  for (std::size_t i = 0; i < almacenes.size(); ++i) {
    EXPECT_EQ(alReves[i].id, almacenes[i].id);
    EXPECT_EQ(alReves[i].nombre, almacenes[i].nombre);
    EXPECT_EQ(alReves[i].predeterminado, almacenes[i].predeterminado);
  }
  EXPECT_EQ(inventario::AlmacenPredeterminado(alReves), kAlmacen);
}

TEST_F(StoreTest, GuardarInventarioGuardaEncabezadoLineasYAvanzaElFolio) {
  const int a = articulo(QStringLiteral("A"));
  // A default line with no article. Only the two real lines are expected in the stored rows.
  LineaConteo enBlanco;  // the grid's typing line
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 2.5), enBlanco, linea(a, QStringLiteral("A"), 1)});

  ASSERT_GT(doc.ID_Elegido, 0);
  EXPECT_EQ(doc.Estado, EstadoConteo::Pendiente);
  EXPECT_FALSE(doc.Nuevo);
  // The document carries "F1" while the stored FOLIO column holds the padded "F00000001".
  EXPECT_EQ(doc.Folio, QStringLiteral("F1"));
  // FECHA_ENVIO is already set on a count that is still pending ('P').
  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO, ESTATUS, VACIO, ESCRITORIO, U_CAPTURA, ALMACEN_ID, SUCURSAL, FECHA, "
                                 "DESCRIPCION, FECHA_CREACION, IIF(FECHA_ENVIO IS NULL, 'sin', 'con') "
                                 "FROM KVR_INVENTARIO_FISICO")),
            QStringList{QStringLiteral("F00000001|P|N|S|SYSDBA|19|0|2024-05-10|Conteo de prueba|"
                                       "2024-05-10 09:00:00|con")});
  EXPECT_EQ(lineasGuardadas(doc.ID_Elegido),
            (QStringList{QStringLiteral("A|2.50|F00000001|2024-05-10 09:00:00|SYSDBA|19"),
                         QStringLiteral("A|1.00|F00000001|2024-05-10 09:00:00|SYSDBA|19")}));
  // The save took F00000001, so the setting now holds the next value.
  EXPECT_EQ(folioLocal(), QStringLiteral("F00000002"));
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa()) << "committed";
}

// Two stations read the same local folio: the one that stores second is
// refused by the unique folio, and nothing of its attempt remains.
TEST_F(StoreTest, DosEstacionesConElMismoFolioLocal) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoConteo primera = guardado({linea(a, QStringLiteral("A"), 1)});
  ASSERT_GT(primera.ID_Elegido, 0);

  comun::Sesion otra;
  // A second session on the same company, standing for the other station.
  erp_.conecta(otra, QStringLiteral("SYSDBA"));
  // The second station read the folio before the first one advanced it.
  QString folio = kFolioLocal;
  // Rewinds the folio setting so the second save takes the F00000001 the first save already used.
  comun::ValorRegistro(QString(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("Folio Inventario"), folio, false);
  ConteoStore store(otra);
  DocumentoConteo segunda = nuevoDocumento();
  EXPECT_FALSE(hecho([&] {
    store.GuardarInventario(segunda, {linea(a, QStringLiteral("A"), 7), linea(a, QStringLiteral("A"), 8)});
  }));
  ASSERT_TRUE(rechazo_);
  EXPECT_EQ(rechazo_->texto(), QStringLiteral("Ya existe un documento con el mismo folio."));
  EXPECT_EQ(rechazo_->tipo(), comun::Rechazo::Tipo::ErrorDatos);
  EXPECT_EQ(rechazo_->titulo(), QStringLiteral("Error de datos"));
  EXPECT_TRUE(guion_.textos().isEmpty()) << "the store shows nothing";
  // A refused save leaves the document as new, with no id.
  EXPECT_EQ(segunda.ID_Elegido, 0);
  EXPECT_TRUE(segunda.Nuevo);

  // Only the first station's header and single line exist.
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO")), 1);
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET")), 1);
  EXPECT_EQ(folioLocal(), kFolioLocal) << "the refused save advanced nothing";
  // Reinstalls the fixture's session after the other one was connected, so the destructor and
  // later reads use sesion_.
  comun::Sesion::instalar(&sesion_);
}

// The settings write that advances the local folio commits by itself, so it
// is the save's last statement: when it fails (another station is writing
// the folio), nothing of the save was made durable before it.
TEST_F(StoreTest, SiElFolioNoSePuedeAvanzarNadaDelConteoQueda) {
  const int a = articulo(QStringLiteral("A"));
  OtraEstacion estacion = otraEstacion();
  // A no-op update is enough to hold the folio row locked in the other station's open transaction.
  ASSERT_EQ(estacion.ejecuta(QStringLiteral("UPDATE KVR_REGISTRO SET VALOR = VALOR WHERE NOMBRE = 'Folio Inventario'")),
            1);

  DocumentoConteo doc = nuevoDocumento();
  EXPECT_FALSE(hecho([&] { store_.GuardarInventario(doc, {linea(a, QStringLiteral("A"), 1)}); }));
  ASSERT_TRUE(rechazo_);
  EXPECT_EQ(rechazo_->tipo(), comun::Rechazo::Tipo::ErrorDatos);
  EXPECT_EQ(doc.ID_Elegido, 0);
  EXPECT_TRUE(doc.Nuevo);
  // The other station is ended before committed state is read.
  estacion.termina();
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO")), 0);
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET")), 0);
  EXPECT_EQ(folioLocal(), kFolioLocal);
}

TEST_F(StoreTest, ActualizarInventarioReescribeLasLineasDeUnConteoPendiente) {
  const int a = articulo(QStringLiteral("A"));
  const int b = articulo(QStringLiteral("B"));
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 1)});
  doc.Descripcion = QStringLiteral("Corregido");
  // Moving the count to warehouse 500 must reach its rewritten lines too, as the ALMACEN_ID column
  // below shows.
  doc.Almacen_ID = kOtroAlmacen;
  ConteoStore store(sesion_);
  ASSERT_TRUE(hecho([&] { store.ActualizarInventario(doc, {linea(b, QStringLiteral("B"), 4)}); }))
      << textoRechazo().toStdString();

  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO, ESTATUS, DESCRIPCION, ALMACEN_ID, U_MODIFICACION, "
                                 "IIF(F_MODIFICACION IS NULL, 'sin', 'con') FROM KVR_INVENTARIO_FISICO")),
            QStringList{QStringLiteral("F00000001|P|Corregido|500|SYSDBA|con")});
  EXPECT_EQ(lineasGuardadas(doc.ID_Elegido),
            QStringList{QStringLiteral("B|4.00|F00000001|2024-05-10 09:00:00|SYSDBA|500")});

  // Sent from another window meanwhile: its lines are left as sent.
  DocumentoConteo otraVentana = doc;
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
  // The store checks the stored state, not the copy's, and refuses the rewrite without touching
  // the sent lines.
  EXPECT_FALSE(hecho([&] { store.ActualizarInventario(otraVentana, {linea(a, QStringLiteral("A"), 9)}); }));
  EXPECT_EQ(textoRechazo(), QStringLiteral("El inventario ya fue enviadó"));
  EXPECT_EQ(lineasGuardadas(doc.ID_Elegido).size(), 1);
  EXPECT_TRUE(lineasGuardadas(doc.ID_Elegido).value(0).startsWith(QLatin1String("B|")));
}

// The ERP document of a sent count is rewritten only while the ERP has
// neither applied nor cancelled it.
TEST_F(StoreTest, ActualizarInventarioMicrosipSoloMientrasElErpNoLoAplicaNiCancela) {
  const int a = articulo(QStringLiteral("A"));
  const int b = articulo(QStringLiteral("B"));
  // Each case is the ERP's change to the sent document, whether a rewrite is expected, and the
  // refusal text expected when it is not.
  const struct {
    const char* caso;
    const char* cambio;  // what the ERP did meanwhile
    bool acepta;
    const char* texto;
  } casos[] = {
      {"neither", "", true, ""},
      {"applied", "APLICADO = 'S'", false, "No es posible guardar un inventario aplicado"},
      {"cancelled", "CANCELADO = 'S'", false, "No es posible guardar un inventario cancelado"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 1)});
    ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
    // An empty change leaves the ERP document untouched, which is the case that is accepted.
    if (*c.cambio)
      ejecuta(QStringLiteral("UPDATE DOCTOS_INVFIS SET %1 WHERE DOCTO_INVFIS_ID = %2")
                  .arg(QString::fromLatin1(c.cambio))
                  .arg(doc.ID_INV_MICROSIP));
    doc.Descripcion = QStringLiteral("Reescrito");
    // Clears the script so messages from earlier iterations do not mix in.
    guion_.limpia();
    ConteoStore store(sesion_);
    EXPECT_EQ(hecho([&] {
                store.ActualizarInventarioMicrosip(doc, {linea(a, QStringLiteral("A"), 5), linea(b, QStringLiteral("B"), 6)});
              }),
              c.acepta);
    const QStringList lineas =
        filas(QStringLiteral("SELECT CLAVE_ARTICULO, CAST(UNIDADES AS NUMERIC(18,2)) FROM DOCTOS_INVFIS_DET "
                             "WHERE DOCTO_INVFIS_ID = :d ORDER BY CLAVE_ARTICULO"),
              {{QStringLiteral("d"), doc.ID_INV_MICROSIP}});
    const QString descripcion =
        valor(QStringLiteral("SELECT DESCRIPCION FROM DOCTOS_INVFIS WHERE DOCTO_INVFIS_ID = :d"),
              {{QStringLiteral("d"), doc.ID_INV_MICROSIP}})
            ->aString();
    // An accepted rewrite replaces both lines and the header. A refused one keeps the single sent
    // line and the original description.
    if (c.acepta) {
      EXPECT_EQ(lineas, (QStringList{QStringLiteral("A|5.00"), QStringLiteral("B|6.00")}));
      EXPECT_EQ(descripcion, QStringLiteral("Reescrito"));
    } else {
      EXPECT_EQ(textoRechazo(), QString::fromUtf8(c.texto));
      EXPECT_EQ(lineas, QStringList{QStringLiteral("A|1.00")});
      EXPECT_EQ(descripcion, QStringLiteral("Conteo de prueba"));
    }
  }
}

TEST_F(StoreTest, CancelarGuardaElMinutoYRespetaLaRespuesta) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 1)});

  // Answering No must leave the count pending, with no cancellation written.
  guion_.responde(comun::kNo);
  EXPECT_FALSE(acciones_.Cancelar(doc));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea cancelar el inventario?"));
  EXPECT_EQ(filas(QStringLiteral("SELECT ESTATUS FROM KVR_INVENTARIO_FISICO")), QStringList{QStringLiteral("P")});

  // At 09:05:59, F_CANCELA is expected to hold 09:05:00, so the seconds are dropped.
  reloj_.fija(QDateTime(QDate(2024, 5, 10), QTime(9, 5, 59)));
  guion_.responde(comun::kSi);
  ASSERT_TRUE(acciones_.Cancelar(doc)) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(doc.Estado, EstadoConteo::Cancelado);
  EXPECT_FALSE(doc.Editado);
  EXPECT_EQ(filas(QStringLiteral("SELECT ESTATUS, U_CANCELA, F_CANCELA FROM KVR_INVENTARIO_FISICO")),
            QStringList{QStringLiteral("C|SYSDBA|2024-05-10 09:05:00")});

  // A second cancel is turned down with a notice titled "Aviso", and nothing is asked.
  guion_.limpia();
  EXPECT_FALSE(acciones_.Cancelar(doc));
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("El documento ya está cancelado.")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso"));
}

// Sent from another window after this one was opened: the question is
// asked, and the answer meets the refusal the window gives a sent count.
TEST_F(StoreTest, CancelarUnConteoEnviadoEnOtraVentanaNoLoToca) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 1)});
  DocumentoConteo otraVentana = doc;
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
  guion_.responde(comun::kSi);
  // The question comes before the refusal, because the refusal comes from the store's check
  // against stored state.
  EXPECT_FALSE(acciones_.Cancelar(otraVentana));
  EXPECT_EQ(guion_.textos(), (QStringList{QStringLiteral("¿Desea cancelar el inventario?"),
                                          QStringLiteral("El documento ya fue enviado.")}));
  EXPECT_EQ(filas(QStringLiteral("SELECT ESTATUS FROM KVR_INVENTARIO_FISICO")), QStringList{QStringLiteral("E")});
  // The refused cancel leaves no update transaction open.
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());

  // Any other failure is the cancel's own notice with the failure's text.
  DocumentoConteo otro = guardado({linea(a, QStringLiteral("A"), 1)});
  // The other station locks the count's header row without committing.
  OtraEstacion estacion = otraEstacion();
  estacion.ejecuta(QStringLiteral("UPDATE KVR_INVENTARIO_FISICO SET DESCRIPCION = 'x' WHERE KVR_IN_ID = :d"),
                   {{QStringLiteral("d"), otro.ID_Elegido}});
  // The store is called directly, with no question. A failure other than "already sent" becomes an
  // Aviso whose text begins with the cancel notice.
  EXPECT_FALSE(hecho([&] { store_.Cancelar(otro); }));
  ASSERT_TRUE(rechazo_);
  EXPECT_EQ(rechazo_->tipo(), comun::Rechazo::Tipo::Aviso);
  EXPECT_TRUE(rechazo_->texto().startsWith(QStringLiteral("No se pudo cancelar el inventario correctamente ")))
      << rechazo_->texto().toStdString();
  EXPECT_EQ(otro.Estado, EstadoConteo::Pendiente);
  estacion.termina();
}

TEST_F(StoreTest, EliminarBorraElConteoPendienteYNingunoEnviado) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoConteo pendiente = guardado({linea(a, QStringLiteral("A"), 1)});
  // The No answer leaves the count in place.
  guion_.responde(comun::kNo);
  EXPECT_FALSE(acciones_.Eliminar(pendiente));
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO")), 1);
  guion_.responde(comun::kSi);
  ASSERT_TRUE(acciones_.Eliminar(pendiente)) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO")), 0);
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET")), 0);

  // Sent meanwhile from another window: header and lines stay.
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 1)});
  DocumentoConteo otraVentana = doc;
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
  guion_.limpia();
  guion_.responde(comun::kSi);
  // The stale copy still asks, and is then refused by the sent state. The line stays.
  EXPECT_FALSE(acciones_.Eliminar(otraVentana));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El documento fue enviado, No se puede eliminar."));
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET")), 1);

  guion_.limpia();
  // The current copy already knows it was sent, so only the refusal is shown.
  EXPECT_FALSE(acciones_.Eliminar(doc));
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("El documento fue enviado, No se puede eliminar.")});
}

// "Guardar y cerrar" prints the stored count for a user with the print
// right; "Guardar y nuevo" never prints.
TEST_F(StoreTest, ImprimeDespuesDeGuardarSoloConElDerecho) {
  const int a = articulo(QStringLiteral("A"));
  // Each case is an access mask, whether it is save-and-new, and whether a print is expected.
  const struct {
    const char* caso;
    std::uint32_t acceso;
    bool yNuevo;
    bool imprime;
  } casos[] = {
      {"save and close, with the right", 0x20 | 0x4, false, true},
      {"save and close, without it", 0x1FF & ~0x20u, false, false},
      {"save and new, with the right", 0x20 | 0x4, true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ConteoStore store(sesion_);
    EnvioConteo envio(sesion_);
    std::vector<int> impresos;
    int cerrado = 0, nuevos = 0;
    // The callbacks only count closes and new documents and record printed ids. guardado is left
    // empty.
    inventario::AccionesConteo acciones(store, envio, c.acceso,
                                        {.cerrar = [&] { ++cerrado; },
                                         .nuevo = [&] { ++nuevos; },
                                         .imprimir = [&](int id) { impresos.push_back(id); },
                                         .guardado = {}});
    DocumentoConteo doc = nuevoDocumento();
    ASSERT_TRUE(acciones.Guardar(doc, {linea(a, QStringLiteral("A"), 1)}, c.yNuevo));
    // Only the close case with the print right prints, and it prints the id the save assigned.
    EXPECT_EQ(impresos, c.imprime ? std::vector<int>{doc.ID_Elegido} : std::vector<int>{});
    EXPECT_EQ(cerrado, c.yNuevo ? 0 : 1);
    EXPECT_EQ(nuevos, c.yNuevo ? 1 : 0);
    // Save-and-new leaves the document marked as new.
    EXPECT_EQ(doc.Nuevo, c.yNuevo);
    EXPECT_TRUE(doc.Guardado);
  }
}

// The branch's series numbers the ERP document and advances only when the
// send commits.
class SucursalTest : public ConteoFixture {
 protected:
  // A demo company with branches, which provides the FOLIOS_VENTAS series for branch 452.
  SucursalTest() : ConteoFixture({.conDemo = true, .conSucursales = true, .instalada = true}) {}
  // Returns "SERIE|CONSECUTIVO" for branch 452, e.g. "SB|57".
  QString serie() {
    return filas(QStringLiteral("SELECT SERIE, CONSECUTIVO FROM FOLIOS_VENTAS WHERE SISTEMA = 'IN' AND "
                                "TIPO_DOCTO = 'I' AND SUCURSAL_ID = 452"))
        .value(0);
  }
};

// Once our send has read its ERP folio, another station cannot change that
// folio's row until our send ends: its update fails at once with the lock
// conflict, so two sends never take one folio.
TEST_F(SucursalTest, ElFolioLeidoPorNuestroEnvioQuedaBloqueadoHastaQueTermine) {
  // Case 0 reads the company folio from REGISTRY. Case 452 reads the branch series from
  // FOLIOS_VENTAS.
  const struct {
    const char* caso;
    int sucursal;
    const char* otra;  // the other station's update of the folio's row
  } casos[] = {
      {"SIG_FOLIO_INVFIS", 0, "UPDATE REGISTRY SET VALOR = '000000099' WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"},
      {"the branch's series", 452,
       "UPDATE FOLIOS_VENTAS SET CONSECUTIVO = 99 WHERE SISTEMA = 'IN' AND TIPO_DOCTO = 'I' AND SUCURSAL_ID = 452"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The folio is read in the session's update transaction, started just before toma.
    inventario::FolioInvFis folio(sesion_.fbDatabase, sesion_.fbUpdateTrans);
    sesion_.StartUpdate();
    folio.toma(c.sucursal);

    OtraEstacion estacion = otraEstacion();
    QElapsedTimer reloj;
    reloj.start();
    try {
      // The other station's update must throw while our update transaction is open.
      estacion.ejecuta(QString::fromLatin1(c.otra));
      ADD_FAILURE() << "the other station changed the folio our send had read";
    } catch (const fb::Error& e) {
      EXPECT_TRUE(e.contiene(fb::codigo::deadlock) || e.contiene(fb::codigo::lockConflict)) << e.texto().toStdString();
    }
    // Under 5000 ms counts as failing at once rather than waiting for our transaction.
    EXPECT_LT(reloj.elapsed(), 5000) << "at once, without waiting";
    // The other station ends first, then our transaction is rolled back so the next case starts
    // clean.
    estacion.termina();
    sesion_.RollbackUpdate();
  }
}

TEST_F(SucursalTest, LaSerieDeLaSucursalDaElFolioYSoloAvanzaAlConfirmar) {
  const int a = articulo(QStringLiteral("SUC-A"));
  const int b = articulo(QStringLiteral("SUC-B"));
  // Fixes the branch's next number, so the expected folio is known.
  ejecuta(QStringLiteral("UPDATE FOLIOS_VENTAS SET CONSECUTIVO = 57 WHERE SISTEMA = 'IN' AND SUCURSAL_ID = 452"));
  // The test trigger refuses the line for article b, so the send fails midway through writing ERP
  // lines.
  ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'linea rechazada';\n"
                         "SET TERM ^;\n"
                         "CREATE TRIGGER DOCTOS_INVFIS_DET_PRUEBA FOR DOCTOS_INVFIS_DET BEFORE INSERT POSITION 5 AS\n"
                         "BEGIN IF (NEW.ARTICULO_ID = %1) THEN EXCEPTION E_PRUEBA; END^\n"
                         "SET TERM ;^")
              .arg(b));
  DocumentoConteo falla = nuevoDocumento();
  falla.suc_id = 452;
  falla.exstsuc = true;
  ConteoStore store(sesion_);
  ASSERT_TRUE(hecho([&] {
    store.GuardarInventario(falla, {linea(a, QStringLiteral("SUC-A"), 1), linea(b, QStringLiteral("SUC-B"), 1)});
  }));
  // The local save succeeded, but the send is refused.
  EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(falla); }));
  // The failed send leaves the series at 57 and creates no ERP document.
  EXPECT_EQ(serie(), QStringLiteral("SB|57"));
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_INVFIS")), 0);

  DocumentoConteo bien = nuevoDocumento();
  bien.suc_id = 452;
  bien.exstsuc = true;
  ASSERT_TRUE(hecho([&] { store.GuardarInventario(bien, {linea(a, QStringLiteral("SUC-A"), 1)}); }));
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(bien); })) << textoRechazo().toStdString();
  // The folio is the series "SB" followed by 57, zero-padded to nine characters in total.
  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO, SUCURSAL_ID FROM DOCTOS_INVFIS")),
            QStringList{QStringLiteral("SB0000057|452")});
  // Only the committed send advances the series.
  EXPECT_EQ(serie(), QStringLiteral("SB|58"));
}

}  // namespace
