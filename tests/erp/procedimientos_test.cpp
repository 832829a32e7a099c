// The ERP procedures the program calls answer as the program relies on: the
// arguments it passes, the output it reads, and the effects it counts on.

#include "empresa_abierta.h"

#include <QDate>

namespace erp_test {
namespace {

// Taken once when the test program starts. Every date passed or expected below is an offset from
// it, while the inserts and procedures use the server's current_date.
const QDate kHoy = QDate::currentDate();

// Amounts come back as scaled numbers: compared to the micro-unit.
#define EXPECT_CERCA(valor, esperado) EXPECT_NEAR((valor), (esperado), 1e-6)

// Fixture helpers that build the rows each test needs on the opened company: purchase headers and
// lines, stock movements, a bare article, and counts of a procedure's parameters.
class Procedimientos : public EmpresaAbierta {
 protected:
  // A purchase header of the first demo supplier in the general warehouse.
  int creaCompra(const QString& tipo, const QString& folio, const QString& tipoDscto = QStringLiteral("P"),
                 double pctje = 0, double importe = 0) {
    // The id is drawn from id_doctos inside the statement instead of passing -1. Supplier 511
    // ('FERNOR'), warehouse 19 and currency 1 at rate 1 are fixed. tipoDscto 'P' applies pctje as
    // a percentage and 'I' applies importe as an amount, as the totals test below traces.
    const auto id = valor(QStringLiteral(
        "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, clave_prov, proveedor_id, almacen_id, "
        "moneda_id, tipo_cambio, tipo_dscto, dscto_pctje, dscto_importe, estatus) "
        "values (gen_id(id_doctos, 1), :t, :f, current_date, 'FERNOR', 511, 19, 1, 1, :td, :p, :i, 'N') "
        "returning docto_cm_id"),
        {{QStringLiteral("t"), tipo}, {QStringLiteral("f"), folio}, {QStringLiteral("td"), tipoDscto},
         {QStringLiteral("p"), pctje}, {QStringLiteral("i"), importe}});
    return id->aInt();
  }
  // The article is resolved from its key with articulo() and the line id comes from the trigger
  // through -1. Every line is put at position 1.
  int agregaLinea(int docto, const QString& clave, double unidades, double precio, double dscto = 0) {
    return valor(QStringLiteral(
        "insert into doctos_cm_det (docto_cm_det_id, docto_cm_id, clave_articulo, articulo_id, unidades, "
        "precio_unitario, pctje_dscto, posicion) values (-1, :d, :c, :a, :u, :p, :ds, 1) "
        "returning docto_cm_det_id"),
        {{QStringLiteral("d"), docto}, {QStringLiteral("c"), clave}, {QStringLiteral("a"), articulo(clave)},
         {QStringLiteral("u"), unidades}, {QStringLiteral("p"), precio}, {QStringLiteral("ds"), dscto}})
        ->aInt();
  }

  // A movement of `unidades` of the article, dated `dias` from today.
  void movimiento(int art, int almacen, const QString& nat, double unidades, int dias,
                  const QString& aplicado = QStringLiteral("S"), const QString& cancelado = QStringLiteral("N"),
                  double costo = 10) {
    // Each movement gets its own inventory document: concept 22 for an entry ('E') and 26 for
    // anything else, dated kHoy + dias, with the applied and cancelled flags given. Its single
    // line carries the cost, and costo_total = unidades * costo; for example, 10 units at 12 give
    // 120.
    const int doc = valor(QStringLiteral(
        "insert into doctos_in (docto_in_id, almacen_id, concepto_in_id, folio, naturaleza_concepto, fecha, "
        "cancelado, aplicado) values (-1, :alm, :con, 'T1', :nat, :f, :can, :apl) returning docto_in_id"),
        {{QStringLiteral("alm"), almacen}, {QStringLiteral("con"), nat == QLatin1String("E") ? 22 : 26},
         {QStringLiteral("nat"), nat}, {QStringLiteral("f"), kHoy.addDays(dias)},
         {QStringLiteral("can"), cancelado}, {QStringLiteral("apl"), aplicado}})
        ->aInt();
    ejecuta(QStringLiteral(
        "insert into doctos_in_det (docto_in_det_id, docto_in_id, almacen_id, articulo_id, tipo_movto, "
        "unidades, costo_unitario, costo_total) values (-1, :d, :alm, :a, :nat, :u, :c, :t)"),
        {{QStringLiteral("d"), doc}, {QStringLiteral("alm"), almacen}, {QStringLiteral("a"), art},
         {QStringLiteral("nat"), nat}, {QStringLiteral("u"), unidades}, {QStringLiteral("c"), costo},
         {QStringLiteral("t"), unidades * costo}});
  }

  // An article of its own, without stock, with the 16 % tax.
  int articuloNuevo(const QString& clave) {
    // Only the article, one key of role 17 and one tax row are created. The article therefore has
    // no movements, prices or purchases, so its stock and its proposed cost start at 0.
    const int id = valor(QStringLiteral(
        "insert into articulos (articulo_id, nombre, unidad_venta) values (-1, :n, 'PZA') returning articulo_id"),
        {{QStringLiteral("n"), QStringLiteral("PRUEBA ") + clave}})->aInt();
    ejecuta(QStringLiteral("insert into claves_articulos values (-1, :c, :a, 17)"),
            {{QStringLiteral("c"), clave}, {QStringLiteral("a"), id}});
    ejecuta(QStringLiteral("insert into impuestos_articulos values (-1, :a, 30)"), {{QStringLiteral("a"), id}});
    return id;
  }

  // Counts input parameters (rdb$parameter_type 0) in Firebird's system table. Names are compared
  // as stored, so callers pass them in upper case.
  int numEntradas(const QString& procedimiento) {
    return valor(QStringLiteral("select count(*) from rdb$procedure_parameters "
                                "where rdb$procedure_name = :p and rdb$parameter_type = 0"),
                 {{QStringLiteral("p"), procedimiento}})->aInt();
  }
  // The same count for output parameters (rdb$parameter_type 1).
  int numSalidas(const QString& procedimiento) {
    return valor(QStringLiteral("select count(*) from rdb$procedure_parameters "
                                "where rdb$procedure_name = :p and rdb$parameter_type = 1"),
                 {{QStringLiteral("p"), procedimiento}})->aInt();
  }
};

// --- GET_SIGFOL_VE ------------------------------------------------------

class SiguienteFolio : public EmpresaAbierta {
 protected:
  // Opens the company with the demo data and the branches; the tests use the branches' series SA
  // and SB.
  SiguienteFolio() : EmpresaAbierta({.conDemo = true, .conSucursales = true}) {}
  // Calls GET_SIGFOL_VE for system 'IN', document type 'I' and the series, and returns its first
  // output. With n = 0 it only reads the next folio; a positive n is stored as the next one, as
  // the tests below show.
  int folio(const QString& serie, int n) {
    return procedimiento(QStringLiteral("GET_SIGFOL_VE"), {QStringLiteral("IN"), QStringLiteral("I"), serie, n})[0]
        .aInt();
  }
  // Returns -1 when the series has no row in folios_ventas, so a missing series can be told apart
  // from any stored number.
  int consecutivo(const QString& serie) {
    const auto v = valor(QStringLiteral("select consecutivo from folios_ventas "
                                        "where sistema = 'IN' and tipo_docto = 'I' and serie = :s"),
                         {{QStringLiteral("s"), serie}});
    return v ? v->aInt() : -1;
  }
};

// With the demo's SA at 1, two reads with 0 both give 1 and leave the stored number at 1.
TEST_F(SiguienteFolio, ConCeroDaElSiguienteSinCambiarlo) {
  ASSERT_EQ(consecutivo(QStringLiteral("SA")), 1);
  EXPECT_EQ(folio(QStringLiteral("SA"), 0), 1);
  EXPECT_EQ(folio(QStringLiteral("SA"), 0), 1);
  EXPECT_EQ(consecutivo(QStringLiteral("SA")), 1);
}

// Storing 58 in SA makes the next read of SA give 58, while SB stays at 1.
TEST_F(SiguienteFolio, UnNumeroSeGuardaComoElSiguienteDeEsaSerie) {
  EXPECT_EQ(folio(QStringLiteral("SA"), 58), 58);
  EXPECT_EQ(folio(QStringLiteral("SA"), 0), 58);
  EXPECT_EQ(folio(QStringLiteral("SB"), 0), 1) << "another branch's series keeps its own number";
}

// A series without a row reads as 1 and no row is created (consecutivo gives -1); storing 7 then
// creates the row with 7.
TEST_F(SiguienteFolio, UnaSerieNuevaEmpiezaEnUnoYSeCreaAlGuardar) {
  EXPECT_EQ(folio(QStringLiteral("ZZ"), 0), 1);
  EXPECT_EQ(consecutivo(QStringLiteral("ZZ")), -1) << "reading creates nothing";
  EXPECT_EQ(folio(QStringLiteral("ZZ"), 7), 7);
  EXPECT_EQ(consecutivo(QStringLiteral("ZZ")), 7);
}

// --- CALC_TOTALES_DOCTO_CM ----------------------------------------------

// The program reads the total as the 14th output, by position.
double totalDe(const fb::Fila& f) { return f[13].aDouble(); }

// Each case buys two units of A0001 at 100 (200 gross) with the header's extra discount, then
// gives the expected net, tax at 16 % and total. For 'P' with 10: 200 - 20 = 180, tax 28.80, total
// 208.80.
TEST_F(Procedimientos, TotalesDeCompraConDescuentoExtra) {
  struct Caso {
    const char* tipo;
    double pctje, importe;
    double neto, impuestos, total;
  } casos[] = {
      {"P", 0, 0, 200.00, 32.00, 232.00},
      {"P", 10, 0, 180.00, 28.80, 208.80},  // 10 % of 200
      {"I", 0, 10, 190.00, 30.40, 220.40},  // 10 of 200 is 5 %
  };
  // n numbers the folios T1, T2 and T3, so each purchase has a folio of its own.
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + std::to_string(c.pctje + c.importe));
    const int doc = creaCompra(QStringLiteral("C"), QStringLiteral("T%1").arg(++n), QLatin1String(c.tipo),
                               c.pctje, c.importe);
    agregaLinea(doc, QStringLiteral("A0001"), 2, 100);  // A0001 carries the 16 % tax
    // 'S' only computes the totals; TotalesSoloGuardanConN shows that it stores nothing.
    const fb::Fila f = procedimiento(QStringLiteral("CALC_TOTALES_DOCTO_CM"), {doc, QStringLiteral("S")});
    // Asserted first, so that totalDe's read of the 14th field cannot go past the end of the row.
    ASSERT_GE(f.campos.size(), 14u);
    EXPECT_CERCA(f[QStringLiteral("IMPORTE_NETO")].aDouble(), c.neto);
    EXPECT_CERCA(f[QStringLiteral("TOTAL_IMPUESTOS")].aDouble(), c.impuestos);
    EXPECT_CERCA(totalDe(f), c.total);
  }
}

TEST_F(Procedimientos, TotalesRedondeanLineasACentavos) {
  const int doc = creaCompra(QStringLiteral("C"), QStringLiteral("R1"));
  agregaLinea(doc, QStringLiteral("A0001"), 3, 10.3333);       // 30.9999 -> 31.00
  agregaLinea(doc, QStringLiteral("A0002"), 3, 10.3333, 10);  // 27.89991 -> 27.90
  // Lines are rounded to cents before they are added: 31.00 + 27.90 = 58.90, not 30.9999 +
  // 27.89991 = 58.89981. The tax is then taken on the rounded net.
  const fb::Fila f = procedimiento(QStringLiteral("CALC_TOTALES_DOCTO_CM"), {doc, QStringLiteral("S")});
  EXPECT_CERCA(f[QStringLiteral("IMPORTE_NETO")].aDouble(), 58.90);
  EXPECT_CERCA(f[QStringLiteral("TOTAL_IMPUESTOS")].aDouble(), 9.42);  // 16 % of 58.90 = 9.424
  EXPECT_CERCA(totalDe(f), 68.32);
}

// An order for one A0001 at 50. With 'S' the total is 50 + 16 % = 58 and the header's importe_neto
// stays 0; only the select with 'N' below writes the net of 50 and the tax of 8.
TEST_F(Procedimientos, TotalesSoloGuardanConN) {
  const int doc = creaCompra(QStringLiteral("O"), QStringLiteral("G1"));
  agregaLinea(doc, QStringLiteral("A0001"), 1, 50);
  const Binds id{{QStringLiteral("d"), doc}};
  const QString neto = QStringLiteral("select importe_neto from doctos_cm where docto_cm_id = :d");

  EXPECT_CERCA(totalDe(procedimiento(QStringLiteral("CALC_TOTALES_DOCTO_CM"), {doc, QStringLiteral("S")})), 58);
  EXPECT_CERCA(numero(neto, id), 0) << "'S' stores nothing";

  // Selected as the save does.
  ASSERT_TRUE(valor(QStringLiteral("select * from calc_totales_docto_cm(:d, 'N')"), id));
  EXPECT_CERCA(numero(neto, id), 50);
  EXPECT_CERCA(numero(QStringLiteral("select total_impuestos from doctos_cm where docto_cm_id = :d"), id), 8);
}

// The stored net of the demo order OC0000001 must equal what the procedure recomputes, so the demo
// data agrees with the procedure.
TEST_F(Procedimientos, TotalesDelPedidoDemoSonLosGuardados) {
  const int doc = valor(QStringLiteral("select docto_cm_id from doctos_cm where folio = 'OC0000001'"))->aInt();
  const fb::Fila f = procedimiento(QStringLiteral("CALC_TOTALES_DOCTO_CM"), {doc, QStringLiteral("S")});
  EXPECT_CERCA(f[QStringLiteral("IMPORTE_NETO")].aDouble(),
                   numero(QStringLiteral("select importe_neto from doctos_cm where docto_cm_id = :d"),
                          {{QStringLiteral("d"), doc}}));
  EXPECT_GT(totalDe(f), 0);
}

// --- Prices, discounts and currencies of purchases ----------------------

TEST_F(Procedimientos, PrecioDelProveedorEnLaMonedaPedida) {
  // The dollar price is read from precios_compra instead of being written into the test, so the
  // cases follow the demo. It must be positive, or the dollar cases would compare zeros.
  const double usd = numero(QStringLiteral("select precio_unitario from precios_compra "
                                           "where proveedor_id = 513 and articulo_id = :a"),
                            {{QStringLiteral("a"), articulo(QStringLiteral("A0251"))}});
  ASSERT_GT(usd, 0);
  // Each case gives the supplier, the article key, the requested currency (-1 for none) and the
  // expected unit price.
  struct Caso {
    int proveedor;
    const char* clave;
    int moneda;
    double esperado;
  } casos[] = {
      {511, "A0001", 1, 87.00},           // 60 % of 145.00, already in pesos
      {513, "A0251", 431, usd},           // in its own dollars
      {513, "A0251", 1, usd * 18.25},     // dollars at today's rate
      {513, "A0251", -1, usd},            // no currency chosen: as stored
      {512, "A0001", 1, 0},               // that supplier does not sell it
  };
  // Compared within 1e-4 rather than the micro-unit, because the peso case multiplies the dollar
  // price by the rate.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.proveedor) + c.clave + std::to_string(c.moneda));
    // Arguments in order: supplier, article id, today, 'N', currency.
    const fb::Fila f = procedimiento(
        QStringLiteral("GET_PRECIO_ARTPRO_MON"),
        {c.proveedor, articulo(QLatin1String(c.clave)), kHoy, QStringLiteral("N"), c.moneda});
    EXPECT_NEAR(f[QStringLiteral("PRECIO_UNITARIO")].aDouble(), c.esperado, 1e-4);
  }
}

// The first output of get_dscto_art_cm is the supplier's discount on the article: 5 for supplier
// 511 with A0001, and 0 for an article or a supplier without one.
TEST_F(Procedimientos, DescuentoDelProveedorEsLaPrimeraSalida) {
  struct Caso {
    int proveedor;
    const char* clave;
    double esperado;
  } casos[] = {{511, "A0001", 5}, {511, "A0101", 0}, {512, "A0001", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    const fb::Fila f = procedimiento(QStringLiteral("get_dscto_art_cm"),
                                     {c.proveedor, articulo(QLatin1String(c.clave)), kHoy, 1.0});
    EXPECT_CERCA(f[0].aDouble(), c.esperado);
  }
}

// Currency 1 gives 1. Currency 431 gives 18.25 today, 17.5 thirty days back, and 1 at 61 days
// back.
TEST_F(Procedimientos, ConversionDePreciosYTiposDeCambio) {
  struct Cambio {
    int moneda, dias;
    double esperado;
  } cambios[] = {{1, 0, 1}, {431, 0, 18.25}, {431, -30, 17.5}, {431, -61, 1}};
  for (const Cambio& c : cambios) {
    SCOPED_TRACE(std::to_string(c.moneda) + "/" + std::to_string(c.dias));
    EXPECT_CERCA(procedimiento(QStringLiteral("GET_TIPO_CAMBIO"), {c.moneda, kHoy.addDays(c.dias)})[0].aDouble(),
                     c.esperado);
  }
  // Each conversion gives the amount, the source and target currencies, the rounding flag and the
  // expected result. 100 in currency 431 at 18.25 gives 1825 pesos, and converting back gives 100
  // again. One peso is 1/18.25 = 0.0547945..., which 'S' rounds to 0.0548, while with 'N' it must
  // come within a millionth of 0.054795.
  struct Conversion {
    double precio;
    int de, a;
    const char* redondeo;
    double esperado;
  } conversiones[] = {
      {100, 431, 1, "S", 1825}, {1825, 1, 431, "S", 100}, {100, 1, 1, "S", 100},
      {1, 1, 431, "S", 0.0548}, {1, 1, 431, "N", 0.054795},
  };
  for (const Conversion& c : conversiones) {
    SCOPED_TRACE(std::to_string(c.precio) + c.redondeo);
    EXPECT_CERCA(procedimiento(QStringLiteral("convierte_precio_unit"),
                                   {c.precio, c.de, kHoy, c.a, QLatin1String(c.redondeo)})[0]
                         .aDouble(),
                     c.esperado);
  }
}

// get_ultcom_art gives the article's last purchase cost and date; the demo sets them at 87 and 29
// days ago.
TEST_F(Procedimientos, UltimaCompraLaFijanLasComprasNoLosPedidos) {
  const int art = articulo(QStringLiteral("A0001"));
  // Called anew at each check, so each check reads the state after the latest
  // Afecta_Precio_UltCom.
  const auto ultima = [&] { return procedimiento(QStringLiteral("get_ultcom_art"), {art}); };
  // The demo's latest purchase entry of it, in the downtown store.
  EXPECT_CERCA(ultima()[QStringLiteral("COSTO_ULTIMA_COMPRA")].aDouble(), 87);
  EXPECT_EQ(ultima()[QStringLiteral("FECHA_ULTIMA_COMPRA")].aFecha(), kHoy.addDays(-29));

  // An order line passed through Afecta_Precio_UltCom leaves the last purchase at 87.
  const int pedido = creaCompra(QStringLiteral("O"), QStringLiteral("U1"));
  fb::ejecutaProcedimiento(db_, tr_, QStringLiteral("Afecta_Precio_UltCom"),
                           {agregaLinea(pedido, QStringLiteral("A0001"), 1, 70)});
  EXPECT_CERCA(ultima()[0].aDouble(), 87) << "an order is not a purchase";

  // A purchase line at 100 with a 10 % line discount sets the last cost to 100 and its date to
  // today, and it also sets supplier 511's purchase price to 100.
  const int compra = creaCompra(QStringLiteral("C"), QStringLiteral("U2"));
  fb::ejecutaProcedimiento(db_, tr_, QStringLiteral("Afecta_Precio_UltCom"),
                           {agregaLinea(compra, QStringLiteral("A0001"), 1, 100, 10)});
  // The unit price before the line's discount: the editor grants the
  // supplier's discount again on the cost it proposes from it.
  EXPECT_CERCA(ultima()[0].aDouble(), 100) << "the price, not less the line's discount";
  EXPECT_EQ(ultima()[1].aFecha(), kHoy);
  EXPECT_CERCA(numero(QStringLiteral("select precio_unitario from precios_compra "
                                         "where proveedor_id = 511 and articulo_id = :a"),
                          {{QStringLiteral("a"), art}}),
                   100)
      << "the supplier's purchase price follows the purchase";
}

// KVR_CMP_ART_UNO gives the proposed cost for an article and a supplier; the lambda reads it
// through a select.
TEST_F(Procedimientos, CostoPropuestoPorProveedor) {
  const int art = articulo(QStringLiteral("A0001"));
  const auto costo = [&](int proveedor) {
    return numero(QStringLiteral("select costo from KVR_CMP_ART_UNO(:a, :p)"),
                  {{QStringLiteral("a"), art}, {QStringLiteral("p"), proveedor}});
  };
  // Before this test has bought anything from 511, the proposal is the article's last purchase,
  // 87.
  EXPECT_CERCA(costo(511), 87) << "no purchase from it yet: the last purchase";
  const int compra = creaCompra(QStringLiteral("C"), QStringLiteral("K1"));
  fb::ejecutaProcedimiento(db_, tr_, QStringLiteral("AFECTA_PRECIO_ULTCOM"),
                           {agregaLinea(compra, QStringLiteral("A0001"), 1, 95)});
  // After a purchase from 511 at 95, the proposal for 511 is 95.
  EXPECT_CERCA(costo(511), 95);
  EXPECT_CERCA(costo(512), 95) << "another supplier: the article's last purchase";
  // Bought again and again at the cost proposed, with the supplier's 5 %
  // on each line: the proposal stays where it was instead of falling 5 % a purchase.
  for (int i = 0; i < 3; ++i) {
    // If the line's 5 % were taken off what is stored, 95 would fall to 90.25, then 85.74, then
    // 81.45 over the three purchases; each check expects 95.
    const int otra = creaCompra(QStringLiteral("C"), QStringLiteral("K%1").arg(i + 2));
    fb::ejecutaProcedimiento(db_, tr_, QStringLiteral("AFECTA_PRECIO_ULTCOM"),
                             {agregaLinea(otra, QStringLiteral("A0001"), 1, costo(511), 5)});
    EXPECT_CERCA(costo(511), 95) << "purchase " << i + 2;
  }
  // A new article with no purchase gets 0, read here by the output's name through procedimiento.
  EXPECT_CERCA(procedimiento(QStringLiteral("KVR_CMP_ART_UNO"), {articuloNuevo(QStringLiteral("K-NUEVO")), 511})
                       [QStringLiteral("COSTO")].aDouble(),
                   0);
}

// --- Stock ----------------------------------------------------------------

TEST_F(Procedimientos, ExistenciaSigueMovimientosAplicadosNoCanceladosHastaLaFecha) {
  // Warehouse 19 sees +10 five days back, -3 three days back and -2 tomorrow. The cancelled entry,
  // the unapplied entry and the 4 units in warehouse 441 do not count there.
  const int art = articuloNuevo(QStringLiteral("EXI-1"));
  movimiento(art, 19, QStringLiteral("E"), 10, -5);
  movimiento(art, 19, QStringLiteral("S"), 3, -3);
  movimiento(art, 19, QStringLiteral("E"), 5, -2, QStringLiteral("S"), QStringLiteral("S"));  // cancelled
  movimiento(art, 19, QStringLiteral("E"), 7, -1, QStringLiteral("N"));                      // not applied
  movimiento(art, 441, QStringLiteral("E"), 4, -4);                                          // other warehouse
  movimiento(art, 19, QStringLiteral("S"), 2, 1);                                            // tomorrow

  // Expected stock by warehouse and date. At -5 that day's entry counts (10), at -3 that day's
  // output counts (7), and tomorrow gives 5. Warehouse 442 holds nothing, and warehouse 0 adds all
  // of them: 7 in 19 plus 4 in 441 = 11.
  struct Caso {
    int almacen, dias;
    double existencia;
  } casos[] = {{19, -6, 0}, {19, -5, 10}, {19, -4, 10}, {19, -3, 7}, {19, 0, 7},
               {19, 1, 5},  {441, 0, 4},  {442, 0, 0},  {0, 0, 11}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.almacen) + " " + std::to_string(c.dias));
    const Binds b{{QStringLiteral("a"), art}, {QStringLiteral("w"), c.almacen},
                  {QStringLiteral("f"), kHoy.addDays(c.dias)}};
    // exival_art and CALC_EXIS_ARTALM must agree on every case.
    EXPECT_CERCA(numero(QStringLiteral("select existencia from exival_art(:a, :w, :f, 'N')"), b),
                     c.existencia);
    EXPECT_CERCA(procedimiento(QStringLiteral("CALC_EXIS_ARTALM"), {art, c.almacen, kHoy.addDays(c.dias)})[0]
                         .aDouble(),
                     c.existencia);
  }
}

TEST_F(Procedimientos, AcumuladosYValorDeLaExistencia) {
  // Ten units in 20 days back and four units out 10 days back, both at a cost of 12.
  const int art = articuloNuevo(QStringLiteral("EXI-2"));
  movimiento(art, 19, QStringLiteral("E"), 10, -20, QStringLiteral("S"), QStringLiteral("N"), 12);
  movimiento(art, 19, QStringLiteral("S"), 4, -10, QStringLiteral("S"), QStringLiteral("N"), 12);
  // The program's own procedures read these outputs by position.
  ASSERT_EQ(numSalidas(QStringLiteral("CALC_EXIS_ARTALM")), 2);
  ASSERT_EQ(numSalidas(QStringLiteral("CALC_ACUMS_ARTALM")), 4);

  // The far-off date string '12-31-9999' (month first) takes in every movement: 10 - 4 = 6 units,
  // and 120 - 48 = 72 in value.
  const fb::Fila exis = procedimiento(QStringLiteral("CALC_EXIS_ARTALM"), {art, 19, QStringLiteral("12-31-9999")});
  EXPECT_CERCA(exis[0].aDouble(), 6);
  EXPECT_CERCA(exis[1].aDouble(), 72);  // 120 in, 48 out

  // From 2000 to today the outputs are, in order: units in 10, units out 4, value in 120, value
  // out 48.
  const fb::Fila acum =
      procedimiento(QStringLiteral("calc_acums_artalm"), {art, 19, QStringLiteral("01-01-2000"), kHoy});
  EXPECT_CERCA(acum[0].aDouble(), 10);
  EXPECT_CERCA(acum[1].aDouble(), 4);
  EXPECT_CERCA(acum[2].aDouble(), 120);
  EXPECT_CERCA(acum[3].aDouble(), 48);
  // Over the last 15 days only the output from 10 days back falls inside the range.
  const fb::Fila ultimos = procedimiento(QStringLiteral("CALC_ACUMS_ARTALM"), {art, 19, kHoy.addDays(-15), kHoy});
  EXPECT_CERCA(ultimos[0].aDouble(), 0) << "the entry lies before the range";
  EXPECT_CERCA(ultimos[1].aDouble(), 4);
}

// --- Sale prices ---------------------------------------------------------

TEST_F(Procedimientos, PrecioDeListaDelArticulo) {
  // Each case gives the article key, the list passed as the fourth argument, and the expected
  // precio1; K0001 on list 421 expects 0.
  struct Caso {
    const char* clave;
    int lista;
    double precio1;
  } casos[] = {{"A0001", 42, 145.00}, {"A0001", 421, 130.50}, {"A0001", 0, 145.00}, {"A0002", 422, 120.64},
               {"K0001", 421, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.clave) + " " + std::to_string(c.lista));
    EXPECT_CERCA(numero(QStringLiteral("select precio1 from precios_art(:a, 'S', 42, :l, 0, 0, 0)"),
                            {{QStringLiteral("a"), articulo(QLatin1String(c.clave))},
                             {QStringLiteral("l"), c.lista}}),
                     c.precio1);
  }
}

// The label window prepares PRECIO_CON_IMPTO_SI and passes values by its
// declared number of inputs.
std::vector<fb::Valor> argumentosEtiqueta(int entradas, int art, double precio) {
  // The 12-input version takes its arguments in a different order and ends with a null. The older
  // versions share nine leading values, with 451 appended for ten inputs and 0 appended for
  // eleven.
  if (entradas == 12)
    return {art, precio, QStringLiteral("S"), 654321, 1, kHoy, QStringLiteral("P"), 0, QStringLiteral("S"), 0,
            QStringLiteral("N"), fb::nulo};
  std::vector<fb::Valor> v{art, precio, QStringLiteral("S"), QStringLiteral("P"), 0, 0, 0, QStringLiteral("N"),
                           QStringLiteral("S")};
  if (entradas >= 10) v.push_back(451);
  if (entradas >= 11) v.push_back(0);
  return v;
}

// Each pass installs the procedure with that many inputs and builds matching arguments, as the
// label window does.
TEST_F(Procedimientos, PrecioConImpuestoConNueveADoceEntradas) {
  for (int entradas : {9, 10, 11, 12}) {
    SCOPED_TRACE(entradas);
    if (tr_.activa()) tr_.commit();  // the procedure is replaced while nothing uses it
    erp::ejecutaScript(db_, erp::scriptPrecioConImpuesto(entradas));
    // Confirms that the script installed the intended version before it is called.
    ASSERT_EQ(numEntradas(QStringLiteral("PRECIO_CON_IMPTO_SI")), entradas);
    struct Caso {
      const char* clave;
      double precio, conImpuesto;
    } casos[] = {{"A0001", 100, 116}, {"A0176", 36, 36}};  // A0176 is a notebook, 0 % tax
    // A0001 at 100 gives 116, and A0176 stays at 36.
    for (const Caso& c : casos) {
      const fb::Fila f = procedimiento(QStringLiteral("PRECIO_CON_IMPTO_SI"),
                                       argumentosEtiqueta(entradas, articulo(QLatin1String(c.clave)), c.precio));
      EXPECT_CERCA(f[0].aDouble(), c.conImpuesto) << c.clave;
    }
  }
}

// --- Discounts of sales (the program's discount procedure wraps these) ---

TEST_F(Procedimientos, DescuentoMaximoNuloEsSinTope) {
  // The first output of GET_DSCTO_MAX_ART is the article's cap. It is returned as a value rather
  // than a number, so a null can be tested.
  const auto maximo = [&](const QString& clave) {
    return procedimiento(QStringLiteral("GET_DSCTO_MAX_ART"), {articulo(clave), kHoy})[0];
  };
  EXPECT_CERCA(maximo(QStringLiteral("A0006")).aDouble(), 12);
  EXPECT_TRUE(maximo(QStringLiteral("A0007")).esNulo()) << "no cap is null, not 0";
  // Setting the cap to 0 turns the null into 0, which shows that null and 0 are told apart.
  ejecuta(QStringLiteral("update articulos set dscto_maximo = 0 where articulo_id = :a"),
          {{QStringLiteral("a"), articulo(QStringLiteral("A0007"))}});
  EXPECT_FALSE(maximo(QStringLiteral("A0007")).esNulo());
  EXPECT_CERCA(maximo(QStringLiteral("A0007")).aDouble(), 0);
}

// Each case uses client 0 and 0 units. The expected rows are written as type, exclusive flag and
// discount run together: "CN5 VN5" means two rows, C and V, both not exclusive and both at 5,
// while "" means no rows.
TEST_F(Procedimientos, PoliticasDeDescuentoQueAplican) {
  struct Caso {
    const char* clave;
    int cliente;
    double unidades;
    const char* esperado;  // type, exclusive and discount of each row, in order
  } casos[] = {
      {"A0007", 0, 0, "CN5 VN5"},
      {"A0006", 0, 0, "CS15"},
      {"A0001", 0, 0, "PN10"},
      {"A0008", 0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    // The query is opened by hand because the procedure may return several rows, and the fetch
    // loop reads them all.
    fb::Query q(db_, tr_);
    q.setSql(QStringLiteral("select tipo_dscto, es_exclusivo, descuento "
                            "from GET_POLS_DSCTO_ART(:c, :a, :f, :h, :u)"));
    q.bind(QStringLiteral("c"), c.cliente);
    q.bind(QStringLiteral("a"), articulo(QLatin1String(c.clave)));
    q.bind(QStringLiteral("f"), kHoy);
    q.bind(QStringLiteral("h"), QTime::currentTime());
    q.bind(QStringLiteral("u"), c.unidades);
    q.exec();
    QStringList filas;
    // QString::number prints 5.0 as 5, so whole discounts appear without decimals in the expected
    // strings.
    while (q.fetch())
      filas << q.campo(0).aString() + q.campo(1).aString() + QString::number(q.campo(2).aDouble());
    EXPECT_EQ(filas.join(u' ').toStdString(), c.esperado);
  }
}

TEST_F(Procedimientos, PoliticaConUnidadesMinimasYFechas) {
  // Adds policy 9001 on A0008: 8 % of type 'V' for 10 units or more, valid from yesterday to
  // tomorrow.
  const int art = articulo(QStringLiteral("A0008"));
  ejecuta(QStringLiteral("insert into politicas_dscto_art (politica_dscto_art_id, tipo_dscto, es_exclusivo, "
                         "articulo_id, unidades_minimas, fecha_ini, fecha_fin, descuento) "
                         "values (9001, 'V', 'N', :a, 10, :i, :f, 8)"),
          {{QStringLiteral("a"), art}, {QStringLiteral("i"), kHoy.addDays(-1)}, {QStringLiteral("f"), kHoy.addDays(1)}});
  struct Caso {
    double unidades;
    int dias;
    int filas;
  } casos[] = {{9, 0, 0}, {10, 0, 1}, {50, 0, 1}, {10, 2, 0}, {10, -2, 0}};
  // Nine units fall short, 10 units are enough because the minimum itself counts, and 50 units
  // also qualify. Two days ahead or two days back, the date lies outside the policy's range.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.unidades) + " " + std::to_string(c.dias));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from GET_POLS_DSCTO_ART(0, :a, :f, current_time, :u)"),
                    {{QStringLiteral("a"), art}, {QStringLiteral("f"), kHoy.addDays(c.dias)},
                     {QStringLiteral("u"), c.unidades}})
                  ->aInt(),
              c.filas);
  }
}

}  // namespace
}  // namespace erp_test
