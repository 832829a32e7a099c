// Writing inventory movements: folios per concept and branch or from the
// registry, the header and lines as written, the cost read at the moment of
// writing, the stock check over all lines of an article, rewriting and
// cancelling, two stations at once, and the print's bookmark. The checks of
// the save paths run through the actions class, as the window calls it.

#include "conteo_fixture.h"

#include "comun/registro.h"
#include "inventario/acciones_movimiento.h"
#include "inventario/movimiento_store.h"

namespace {

using namespace conteo_test;
using inventario::AccionesMovimiento;
using inventario::DocumentoMovimiento;
using inventario::LineaMovimiento;
using inventario::MovimientoStore;

constexpr int kConsumo = 29;    // "Consumo", an exit
constexpr int kDevolucion = 25; // "Devolución (entrada)"
constexpr int kTraspaso = 28;   // "Traspaso (salida)"

// Writes through a MovimientoStore on the fixture session, and through AccionesMovimiento for the
// window's save paths. The actions' print callback only records the IDs it is asked to print.
class MovimientoTest : public ConteoFixture {
 protected:
  // No demo data and an installed ERP. The per-concept folio tests pass their own options with
  // branches enabled.
  explicit MovimientoTest(apoyo::ErpTemporal::Opciones o = {.conDemo = false, .instalada = true})
      : ConteoFixture(o) {}

  // An applied entry of `unidades` worth `costoTotal` into the warehouse.
  void entrada(int art, double unidades, double costoTotal) {
    // Writes an applied entry of concept 21 straight into DOCTOS_IN plus one detail row, giving
    // the article stock and cost. The real ID is read back through RETURNING.
    const int doc = valor(QStringLiteral(
        "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
        "CANCELADO, APLICADO) VALUES (-1, 19, 21, 'C1', 'E', '2024-05-01', 'N', 'S') RETURNING DOCTO_IN_ID"))
                        ->aInt();
    valor(QStringLiteral("INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, ARTICULO_ID, "
                         "TIPO_MOVTO, UNIDADES, COSTO_TOTAL) VALUES (-1, :d, 19, :a, 'E', :u, :c) "
                         "RETURNING DOCTO_IN_DET_ID"),
          {{QStringLiteral("d"), doc}, {QStringLiteral("a"), art}, {QStringLiteral("u"), unidades},
           {QStringLiteral("c"), costoTotal}});
  }
  // A ready exit or entry header for warehouse kAlmacen dated 10 May 2024. It is marked Editado,
  // as an edited window's document would be.
  DocumentoMovimiento documento(int concepto, const QString& naturaleza, const QString& nombre) const {
    DocumentoMovimiento d;
    d.Almacen_ID = kAlmacen;
    d.Concepto_ID = concepto;
    d.Concepto = nombre;
    d.Naturaleza = naturaleza;
    d.Fecha = QDate(2024, 5, 10);
    d.Descripcion = QStringLiteral("Movimiento de prueba");
    d.Editado = true;
    return d;
  }
  DocumentoMovimiento salida() const { return documento(kConsumo, QStringLiteral("S"), QStringLiteral("Consumo")); }
  LineaMovimiento linea(int art, double cantidad, double costo = 0) const {
    return {.ID_Articulo = art, .Clave = QStringLiteral("K%1").arg(art), .Nombre = QStringLiteral("ART"),
            .Cantidad = cantidad, .Costo = costo};
  }
  // A new movement written; fails the test when refused.
  DocumentoMovimiento guardado(DocumentoMovimiento d, const std::vector<LineaMovimiento>& lineas) {
    // If the store refuses, the refusal text is printed with the failure.
    EXPECT_TRUE(hecho([&] { store_.GuardarInventario(d, lineas, {}); })) << textoRechazo().toStdString();
    // Cleared as a saved window would have it, so a later rewrite must set Editado again itself.
    d.Editado = false;
    return d;
  }
  QString folio(int id) {
    return valor(QStringLiteral("SELECT FOLIO FROM DOCTOS_IN WHERE DOCTO_IN_ID = :i"), {{QStringLiteral("i"), id}})
        ->aString();
  }
  // Leaves out concept 21, the setup entries from entrada(), so it counts only the movements the
  // store wrote.
  int movimientos() { return valor(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_IN WHERE CONCEPTO_IN_ID <> 21"))->aInt(); }
  void registroErp(const QString& nombre, const QString& v) {
    ejecuta(QStringLiteral("UPDATE REGISTRY SET VALOR = '%1' WHERE NOMBRE = '%2'").arg(v, nombre));
  }

  MovimientoStore store_{sesion_};
  std::vector<int> impresos_;
  // The print callback only collects IDs, so tests can see whether the movement was printed, and
  // which one.
  AccionesMovimiento acciones_{store_, 0xFF, {.imprimir = [this](int id) { impresos_.push_back(id); }}};
};

TEST_F(MovimientoTest, UnMovimientoNuevoSeEscribeAplicadoConElFolioDelRegistro) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoMovimiento d = documento(kDevolucion, QStringLiteral("E"), QStringLiteral("Devolución (entrada)"));
  d.CostoM = true;
  LineaMovimiento enBlanco;  // the grid's typing line
  // The blank typing line between the two real lines is skipped, so only two detail rows are
  // written.
  d = guardado(d, {linea(a, 1.23457, 12.5), enBlanco, linea(a, 0.1, 3)});

  ASSERT_GT(d.ID_Elegido, 0);
  EXPECT_FALSE(d.Nuevo);
  EXPECT_EQ(d.Folio, QStringLiteral("000000001"));
  EXPECT_EQ(filas(QStringLiteral("SELECT ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, CANCELADO, "
                                 "APLICADO, DESCRIPCION, FORMA_EMITIDA, CONTABILIZADO, SISTEMA_ORIGEN, USUARIO_CREADOR, "
                                 "USUARIO_ULT_MODIF, ALMACEN_DESTINO_ID, SUCURSAL_ID, "
                                 "IIF(FECHA_HORA_CREACION IS NULL, 'sin', 'con') FROM DOCTOS_IN WHERE DOCTO_IN_ID = :i"),
                  {{QStringLiteral("i"), d.ID_Elegido}}),
            QStringList{QStringLiteral("19|25|000000001|E|2024-05-10|N|S|Movimiento de prueba|N|N|IN|SYSDBA|SYSDBA|"
                                       "<null>|<null>|con")});
  // Units exactly as typed, the cost typed by hand, its total, the fixed columns.
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE_ARTICULO, UNIDADES, COSTO_UNITARIO, COSTO_TOTAL, TIPO_MOVTO, "
                                 "METODO_COSTEO, CANCELADO, APLICADO, COSTEO_PEND, PEDIMENTO_PEND, ROL, ALMACEN_ID, "
                                 "CONCEPTO_IN_ID FROM DOCTOS_IN_DET WHERE DOCTO_IN_ID = :i ORDER BY DOCTO_IN_DET_ID"),
                  {{QStringLiteral("i"), d.ID_Elegido}}),
            (QStringList{QStringLiteral("K%1|1.23457|12.500000|15.43|E|U|N|S|N|N|N|19|25").arg(a),
                         QStringLiteral("K%1|0.10000|3.000000|0.30|E|U|N|S|N|N|N|19|25").arg(a)}));
  // The registry folio moves on by one after the save.
  EXPECT_EQ(folioErp(), QStringLiteral("000000002"));
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa()) << "committed";

  // The next one takes the next folio; without a folio nothing is written.
  EXPECT_EQ(guardado(salida(), {linea(a, 1)}).Folio, QStringLiteral("000000002"));
  // Nulling SIG_FOLIO_INVFIS removes the registry folio. The save is refused with
  // kSinFolioAutomatico, and the count stays at the two movements already written.
  ejecuta(QStringLiteral("UPDATE REGISTRY SET VALOR = NULL WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"));
  DocumentoMovimiento sinFolio = salida();
  EXPECT_FALSE(hecho([&] { store_.GuardarInventario(sinFolio, {linea(a, 1)}, {}); }));
  EXPECT_EQ(textoRechazo(), inventario::kSinFolioAutomatico);
  EXPECT_EQ(movimientos(), 2);
}

TEST_F(MovimientoTest, SinCostoManualSeEscribeElCostoPromedioDelMomentoDeGuardar) {
  const int a = articulo(QStringLiteral("A"));
  entrada(a, 10, 100);
  LineaMovimiento l = linea(a, 2, 10);  // the cost the line showed when it was made
  // Stock becomes 20 units worth 400, so the average is 20. Without CostoM, the store writes 20
  // and a total of 2 × 20 = 40 instead of the line's 10.
  entrada(a, 10, 300);                   // then the average becomes 20
  const DocumentoMovimiento d = guardado(salida(), {l});
  EXPECT_EQ(filas(QStringLiteral("SELECT COSTO_UNITARIO, COSTO_TOTAL FROM DOCTOS_IN_DET WHERE DOCTO_IN_ID = :i"),
                  {{QStringLiteral("i"), d.ID_Elegido}}),
            QStringList{QStringLiteral("20.000000|40.00")});
}

TEST_F(MovimientoTest, LaExistenciaSeRevisaPorArticuloSumandoSusLineas) {
  const int a = articulo(QStringLiteral("A"));
  const int b = articulo(QStringLiteral("B"));
  // Article a has 1 unit in stock and b has 5.
  entrada(a, 1, 10);
  entrada(b, 5, 10);
  struct Caso {
    const char* nombre;
    std::vector<LineaMovimiento> lineas;
    QString rechazo;
  };
  const std::vector<Caso> casos = {
      {"una línea dentro de la existencia", {linea(a, 1), linea(b, 5)}, {}},
      {"dos líneas de 1 contra una existencia de 1", {linea(b, 1), linea(a, 1), linea(a, 1)},
       QStringLiteral("El artículo ART A no tiene sufiente existencia.")},
      {"una fracción por encima", {linea(b, 5.00001)}, QStringLiteral("El artículo ART B no tiene sufiente existencia.")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    DocumentoMovimiento d = salida();
    const int antes = movimientos();
    // {.existencia = true} asks the store for the stock check; the saves above pass {} and are not
    // checked.
    const bool ok = hecho([&] { store_.GuardarInventario(d, c.lineas, {.existencia = true}); });
    EXPECT_EQ(ok, c.rechazo.isEmpty());
    EXPECT_EQ(textoRechazo(), c.rechazo);
    EXPECT_EQ(movimientos(), antes + (ok ? 1 : 0));
    // What was taken out stays out: the next case starts from the stock again.
    if (ok) ejecuta(QStringLiteral("UPDATE DOCTOS_IN SET CANCELADO = 'S' WHERE DOCTO_IN_ID = %1").arg(d.ID_Elegido));
  }
  // Only the accepted case took a folio, 000000001, so the next one is 000000002.
  EXPECT_EQ(folioErp(), QStringLiteral("000000002")) << "a refused save takes no folio";
}

TEST_F(MovimientoTest, LosCaminosDeGuardadoRevisanLaExistenciaComoSeDecidio) {
  const int a = articulo(QStringLiteral("A"));
  entrada(a, 2, 10);
  // Stock is 2 and the line takes 3, so every path that checks stock must refuse.
  const std::vector<LineaMovimiento> lineas = {linea(a, 3)};  // above the stock of 2
  // Each document carries a branch, so a missing branch plays no part in these results.
  const auto conSucursal = [this] {
    DocumentoMovimiento d = salida();
    d.Sucursal = 1;
    return d;
  };
  DocumentoMovimiento d = conSucursal();
  EXPECT_FALSE(acciones_.GuardarYCerrar(d, lineas));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El artículo ART A no tiene sufiente existencia."));
  DocumentoMovimiento impreso = conSucursal();
  // The refused print writes nothing, and the print callback is never reached.
  EXPECT_FALSE(acciones_.Imprimir(impreso, lineas, true)) << "printing a new movement saves it with the same checks";
  EXPECT_EQ(movimientos(), 0);
  EXPECT_TRUE(impresos_.empty());

  DocumentoMovimiento yNuevo = conSucursal();
  EXPECT_TRUE(acciones_.GuardarYNuevo(yNuevo, lineas)) << "\"Guardar y nuevo\" makes no stock check";
  EXPECT_EQ(movimientos(), 1);

  // With ACEPTAR_SIN_EXIS set to S, the same 3-over-2 exit passes GuardarYCerrar.
  registroErp(QStringLiteral("ACEPTAR_SIN_EXIS"), QStringLiteral("S"));
  DocumentoMovimiento aceptado = conSucursal();
  EXPECT_TRUE(acciones_.GuardarYCerrar(aceptado, lineas));
  EXPECT_EQ(impresos_, std::vector<int>{aceptado.ID_Elegido}) << "printed after the save, with the right 0x20";
}

TEST_F(MovimientoTest, LasRevisionesDeGuardarYCerrarVanEnSuOrden) {
  const int a = articulo(QStringLiteral("A"));
  struct Caso {
    const char* nombre;
    std::function<void(DocumentoMovimiento&)> prepara;
    std::vector<LineaMovimiento> lineas;
    QString texto;
  };
  const QString metodo = QStringLiteral(
      "Error: El concepto no es válido, Este concepto sólo se permite cuando se está manejando el método de costeo "
      "\"Costo promedio\"");
  // Each case breaks one thing on an otherwise valid exit and expects that check's message. The
  // adjustment case sets METODO_COSTEO to U, and that value stays for the later cases and the
  // final save.
  const std::vector<Caso> casos = {
      {"sin líneas", [](DocumentoMovimiento&) {}, {LineaMovimiento{}}, QStringLiteral("Error: El inventario no tiene artículos")},
      {"cancelado", [](DocumentoMovimiento& d) { d.Cancelado = true; }, {linea(a, 1)}, inventario::kGuardarCancelado},
      {"sin tipo", [](DocumentoMovimiento& d) { d.Naturaleza.clear(); }, {linea(a, 1)}, inventario::kSinTipo},
      {"ajuste sin costo promedio",
       [this](DocumentoMovimiento& d) {
         d.Naturaleza = QStringLiteral("E");
         d.Concepto = QStringLiteral("Ajuste (entrada)");
         registroErp(QStringLiteral("METODO_COSTEO"), QStringLiteral("U"));
       },
       {linea(a, 1)}, metodo},
      {"sin sucursal en una empresa con sucursales", [](DocumentoMovimiento& d) {
         d.Naturaleza = QStringLiteral("E");
         d.exstsuc = true;
         d.Sucursal = 0;
       }, {linea(a, 1)}, QStringLiteral("Seleccione una sucursal")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    DocumentoMovimiento d = salida();
    c.prepara(d);
    EXPECT_FALSE(acciones_.GuardarYCerrar(d, c.lineas));
    EXPECT_EQ(guion_.ultimoTexto(), c.texto);
  }
  EXPECT_EQ(movimientos(), 0);
  // A company without branches saves with no branch chosen.
  DocumentoMovimiento sinSucursales = documento(kDevolucion, QStringLiteral("E"), QStringLiteral("Devolución (entrada)"));
  // An entry with exstsuc left unset saves with no branch chosen.
  EXPECT_TRUE(acciones_.GuardarYCerrar(sinSucursales, {linea(a, 1)}));
}

TEST_F(MovimientoTest, ReescribirConservaFolioYDestinoConOtroIdYNuncaReviveUnCancelado) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoMovimiento d = documento(kTraspaso, QStringLiteral("S"), inventario::kTraspasoSalida);
  d.Almacen_Destino = kOtroAlmacen;
  d = guardado(d, {linea(a, 1)});
  const int primero = d.ID_Elegido;
  // The folio is given in the list's short form. The rewrite still keeps the stored 000000001.
  d.Folio = QStringLiteral("1");  // the folio box as the list shows it
  d.Editado = true;
  ASSERT_TRUE(hecho([&] { store_.ActualizarInventario(d, {linea(a, 2), linea(a, 3)}, {}); }))
      << textoRechazo().toStdString();
  EXPECT_NE(d.ID_Elegido, primero);
  // One concept-28 row remains, with the original folio and destination, so the old row is
  // replaced rather than kept beside the new one.
  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO, ALMACEN_DESTINO_ID, APLICADO FROM DOCTOS_IN WHERE CONCEPTO_IN_ID = 28")),
            QStringList{QStringLiteral("000000001|500|S")});
  EXPECT_EQ(filas(QStringLiteral("SELECT UNIDADES FROM DOCTOS_IN_DET WHERE DOCTO_IN_ID = :i ORDER BY 1"),
                  {{QStringLiteral("i"), d.ID_Elegido}}),
            (QStringList{QStringLiteral("2.00000"), QStringLiteral("3.00000")}));
  EXPECT_EQ(folioErp(), QStringLiteral("000000002")) << "a rewrite takes no folio";

  // Cancelled (here or at another station): no rewrite, no second cancel.
  EXPECT_TRUE(hecho([&] { store_.Cancelar(d, QDateTime(QDate(2024, 5, 11), QTime(8, 30, 45))); }));
  // The cancel time 08:30:45 is stored as 08:30:00.
  EXPECT_EQ(filas(QStringLiteral("SELECT CANCELADO, USUARIO_CANCELACION, FECHA_HORA_CANCELACION FROM DOCTOS_IN "
                                 "WHERE CONCEPTO_IN_ID = 28")),
            QStringList{QStringLiteral("S|SYSDBA|2024-05-11 08:30:00")});
  // A stale copy still saying not cancelled. The store refuses both the rewrite and a second
  // cancel, going by the database rather than the copy.
  DocumentoMovimiento desdeLaLista = d;
  desdeLaLista.Cancelado = false;  // a window that loaded it before
  EXPECT_FALSE(hecho([&] { store_.ActualizarInventario(desdeLaLista, {linea(a, 9)}, {}); }));
  EXPECT_EQ(textoRechazo(), inventario::kGuardarCancelado);
  EXPECT_FALSE(hecho([&] { store_.Cancelar(desdeLaLista, QDateTime::currentDateTime()); }));
  EXPECT_EQ(textoRechazo(), inventario::kYaCancelado);
  EXPECT_EQ(filas(QStringLiteral("SELECT CANCELADO, DOCTO_IN_ID FROM DOCTOS_IN WHERE CONCEPTO_IN_ID = 28")),
            QStringList{QStringLiteral("S|%1").arg(d.ID_Elegido)});
  d.Cancelado = true;
  // With Cancelado already set, the actions refuse at once with kYaCancelado.
  EXPECT_FALSE(acciones_.Cancelar(d));
  EXPECT_EQ(guion_.ultimoTexto(), inventario::kYaCancelado);
}

TEST_F(MovimientoTest, ImprimirMarcaElMovimientoGuardadoYNoEscribeFueraDeEdicion) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoMovimiento d = guardado(documento(kDevolucion, QStringLiteral("E"), QStringLiteral("Devolución (entrada)")),
                                   {linea(a, 1)});
  int marcas = -1;
  // Counts the bookmark row for this movement while the print callback runs, as another connection
  // would see it.
  AccionesMovimiento acciones(store_, 0xFF, {.imprimir = [&](int id) {
    // What another attachment (the report's) sees while the dialog is up.
    marcas = valor(QStringLiteral("SELECT COUNT(*) FROM BOOKMARKS_REPORTES WHERE REPORTE_ID = 1 AND OBJETO_ID = :i "
                                  "AND ORDEN_SELECCION = 1"), {{QStringLiteral("i"), id}})->aInt();
  }});
  const int id = d.ID_Elegido;
  EXPECT_TRUE(acciones.Imprimir(d, {linea(a, 1)}, false));
  EXPECT_EQ(marcas, 1);
  // Printing a movement that is already saved does not rewrite it: same ID, row still present, and
  // no bookmark left afterwards.
  EXPECT_EQ(d.ID_Elegido, id) << "printed as stored";
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BOOKMARKS_REPORTES"))->aInt(), 0);
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_IN WHERE DOCTO_IN_ID = :i"), {{QStringLiteral("i"), id}})->aInt(), 1);
}

// Numbering per concept and branch.
class FoliosConceptoTest : public MovimientoTest {
 protected:
  // Concept 29 gets a counter for each branch: branch 601 uses series A starting at 7, and branch
  // 602 uses series @ starting at 3.
  FoliosConceptoTest() : MovimientoTest({.conDemo = false, .conSucursales = true, .instalada = true}) {
    ejecuta(QStringLiteral("INSERT INTO SUCURSALES (SUCURSAL_ID, NOMBRE, ES_MATRIZ) VALUES (601, 'Uno', FALSE)"));
    ejecuta(QStringLiteral("INSERT INTO SUCURSALES (SUCURSAL_ID, NOMBRE, ES_MATRIZ) VALUES (602, 'Dos', FALSE)"));
    ejecuta(QStringLiteral("INSERT INTO FOLIOS_CONCEPTOS VALUES (-1, 29, 601, 'A', 7)"));
    ejecuta(QStringLiteral("INSERT INTO FOLIOS_CONCEPTOS VALUES (-1, 29, 602, '@', 3)"));
  }
  DocumentoMovimiento deSucursal(int sucursal) const {
    DocumentoMovimiento d = salida();
    // exstFolios selects numbering by concept and branch instead of the registry folio.
    d.exstFolios = true;
    d.suc_id = d.Sucursal = sucursal;
    return d;
  }
  int consecutivo(int sucursal) {
    return valor(QStringLiteral("SELECT CONSECUTIVO FROM FOLIOS_CONCEPTOS WHERE CONCEPTO_ID = 29 AND SUCURSAL_ID = :s"),
                 {{QStringLiteral("s"), sucursal}})->aInt();
  }
};

TEST_F(FoliosConceptoTest, FoliosConsecutivosPorConceptoYSucursal) {
  const int a = articulo(QStringLiteral("A"));
  // Gives the exits below enough stock.
  entrada(a, 100, 100);
  const DocumentoMovimiento uno = guardado(deSucursal(601), {linea(a, 1)});
  // Series A plus the counter padded to eight digits: 7 becomes A00000007. After two saves the
  // counter stands at 9.
  EXPECT_EQ(uno.Folio, QStringLiteral("A00000007"));
  EXPECT_EQ(guardado(deSucursal(601), {linea(a, 1)}).Folio, QStringLiteral("A00000008"));
  EXPECT_EQ(consecutivo(601), 9);
  EXPECT_EQ(consecutivo(602), 3) << "another branch's counter stays";
  EXPECT_EQ(guardado(deSucursal(602), {linea(a, 1)}).Folio, QStringLiteral("000000003")) << "series @: digits only";
  EXPECT_EQ(valor(QStringLiteral("SELECT SUCURSAL_ID FROM DOCTOS_IN WHERE DOCTO_IN_ID = :i"),
                  {{QStringLiteral("i"), uno.ID_Elegido}})->aInt(), 601);

  DocumentoMovimiento sinSerie = deSucursal(601);
  sinSerie.Concepto_ID = kDevolucion;
  ejecuta(QStringLiteral("DELETE FROM FOLIOS_CONCEPTOS WHERE CONCEPTO_ID = 25"));
  // With no FOLIOS_CONCEPTOS rows for concept 25, the save has no series and is refused.
  EXPECT_FALSE(hecho([&] { store_.GuardarInventario(sinSerie, {linea(a, 1)}, {}); }));
  EXPECT_EQ(textoRechazo(), inventario::kSinFolioAutomatico);
}

TEST_F(FoliosConceptoTest, DosEstacionesNuncaCompartenFolio) {
  const int a = articulo(QStringLiteral("A"));
  OtraEstacion otra = otraEstacion();
  // The other station is in the middle of its save: it holds the counter.
  ASSERT_EQ(otra.ejecuta(QStringLiteral("UPDATE FOLIOS_CONCEPTOS SET CONSECUTIVO = CONSECUTIVO + 1 "
                                        "WHERE CONCEPTO_ID = 29 AND SUCURSAL_ID = 601")), 1);
  DocumentoMovimiento d = deSucursal(601);
  EXPECT_FALSE(hecho([&] { store_.GuardarInventario(d, {linea(a, 1)}, {}); }));
  EXPECT_EQ(textoRechazo(), QStringLiteral("Bloqueo de datos, vuelva a guardar en un momento"));
  EXPECT_EQ(movimientos(), 0) << "nothing half-written";
  otra.termina();
  d = guardado(deSucursal(601), {linea(a, 1)});
  // A00000007 shows the other station's increment did not stay after termina().
  EXPECT_EQ(d.Folio, QStringLiteral("A00000007"));
}

}  // namespace
