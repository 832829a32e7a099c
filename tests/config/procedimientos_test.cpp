// The program's own stored procedures and triggers, as the installer leaves
// them in a company of the simulated ERP: each answers as the windows that
// call it rely on, at the edges that matter.

#include "apoyo/impresion_qt.h"
#include "erp/empresa_abierta.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

using erp_test::Binds;

// Read once when the tests start; every movement date is an offset from it, so the windows "before
// today" and "after today" hold whenever the suite runs.
const QDate kHoy = QDate::currentDate();

// Fixture over a demo company with the installer already run and no branches; all helpers share
// its db_ and tr_, so rows one helper inserts are visible to the procedures a test calls next.
class Propios : public erp_test::EmpresaAbierta {
 protected:
  Propios() : EmpresaAbierta({.conDemo = true, .conSucursales = false, .instalada = true}) {
    // The demo's discount policies apply to every article; these cases bring their own.
    ejecuta(QStringLiteral("delete from politicas_dscto_art"));
  }

  // An article of its own, without stock, with the given tax ids.
  int articuloNuevo(const QString& clave, std::initializer_list<int> impuestos = {},
                    const fb::Valor& unidadCompra = fb::nulo) {
    // The -1 goes to the database as the id, and the real id is read back through returning rather
    // than assumed.
    const int id = valor(QStringLiteral("insert into articulos (articulo_id, nombre, unidad_venta, unidad_compra) "
                                        "values (-1, :n, 'PZA', :uc) returning articulo_id"),
                         {{QStringLiteral("n"), QStringLiteral("PRUEBA ") + clave}, {QStringLiteral("uc"), unidadCompra}})
                       ->aInt();
    // This key row is what lets linea find CLAVE_ARTICULO by article id, and what
    // KVR_LEE_DOCTOCM_DET reports as the article's key.
    ejecuta(QStringLiteral("insert into claves_articulos values (-1, :c, :a, 17)"),
            {{QStringLiteral("c"), clave}, {QStringLiteral("a"), id}});
    // Each tax id gets its own row; an empty list leaves the article untaxed, as L2 in the
    // purchase test.
    for (int impuesto : impuestos)
      ejecuta(QStringLiteral("insert into impuestos_articulos values (-1, :a, :i)"),
              {{QStringLiteral("a"), id}, {QStringLiteral("i"), impuesto}});
    return id;
  }
  // Creates a non-default tax whose id comes from the id_catalogos sequence; the name carries the
  // percentage, so the calls for 16 and 10 give "Impuesto 16" and "Impuesto 10".
  int impuesto(double pctje) {
    return valor(QStringLiteral("insert into impuestos (impuesto_id, nombre, pctje_impuesto, es_predet) "
                                "values (gen_id(id_catalogos, 1), :n, :p, 'N') returning impuesto_id"),
                 {{QStringLiteral("n"), QStringLiteral("Impuesto %1").arg(pctje)}, {QStringLiteral("p"), pctje}})
        ->aInt();
  }

  // An applied movement of the general warehouse (19), with its cost per unit.
  void movimiento(int art, const QString& naturaleza, double unidades, const QDate& fecha, double costo) {
    // The document is inserted as applied and not cancelled so the procedures count it; the
    // concept depends only on whether the nature is "E", and any other letter takes the other
    // concept.
    const int doc = valor(QStringLiteral(
        "insert into doctos_in (docto_in_id, almacen_id, concepto_in_id, folio, naturaleza_concepto, fecha, "
        "cancelado, aplicado) values (-1, 19, :con, 'P1', :nat, :f, 'N', 'S') returning docto_in_id"),
        {{QStringLiteral("con"), naturaleza == QLatin1String("E") ? 22 : 26}, {QStringLiteral("nat"), naturaleza},
         {QStringLiteral("f"), fecha}})->aInt();
    // costo_total is units times unit cost, e.g. 3 × 10/3 = 10 in the rounding test.
    ejecuta(QStringLiteral("insert into doctos_in_det (docto_in_det_id, docto_in_id, almacen_id, articulo_id, "
                           "tipo_movto, unidades, costo_unitario, costo_total) values (-1, :d, 19, :a, :nat, :u, :c, :t)"),
            {{QStringLiteral("d"), doc}, {QStringLiteral("a"), art}, {QStringLiteral("nat"), naturaleza},
             {QStringLiteral("u"), unidades}, {QStringLiteral("c"), costo}, {QStringLiteral("t"), unidades * costo}});
  }

  // Runs any select and copies only the first row's fields; no row gives a Fila with no fields,
  // which is why the tests assert the field count before reading. A second row fails the test but
  // is not returned.
  fb::Fila fila(const QString& sql, const Binds& binds = {}) {
    fb::Query q(db_, tr_);
    q.setSql(sql);
    for (const auto& [n, v] : binds) q.bind(n, v);
    q.exec();
    fb::Fila f;
    if (q.fetch())
      for (int i = 0; i < q.numCampos(); ++i) f.campos.push_back(q.campo(i));
    EXPECT_FALSE(q.fetch()) << "one row";
    q.close();
    return f;
  }

  // Every header field except type, folio, supplier and supplier invoice is fixed; the header test
  // reads these fixed values back one by one.
  int compra(const QString& tipo, const QString& folio, int proveedor,
             const QString& folioProv = QStringLiteral("FAC-9")) {
    return valor(QStringLiteral(
        "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, clave_prov, proveedor_id, folio_prov, "
        "almacen_id, moneda_id, tipo_dscto, dscto_pctje, dscto_importe, estatus, forma_emitida, tiene_cfd, "
        "cond_pago_id, descripcion, fecha_hora_creacion) values (gen_id(id_doctos, 1), :t, :f, '2024-02-03', "
        "'FERNOR', :p, :fp, 19, 1, 'P', 2.5, 7.25, 'N', 'S', 'N', 36, 'Prueba', '2024-02-03 14:25:36') "
        "returning docto_cm_id"),
        {{QStringLiteral("t"), tipo}, {QStringLiteral("f"), folio}, {QStringLiteral("p"), proveedor},
         {QStringLiteral("fp"), folioProv}})
        ->aInt();
  }
  // Received units (1) and unit content (6) are fixed here, which is why RECIBIDAS is 1 and
  // CONTENIDO is 6 on every line read back.
  void linea(int docto, int articulo, double unidades, double precio, double dscto, int posicion) {
    ejecuta(QStringLiteral("insert into doctos_cm_det (docto_cm_det_id, docto_cm_id, clave_articulo, articulo_id, "
                           "unidades, unidades_rec_dev, contenido_umed, precio_unitario, pctje_dscto, posicion) "
                           "values (-1, :d, (select clave_articulo from claves_articulos where articulo_id = :a), "
                           ":a, :u, 1, 6, :p, :ds, :pos)"),
            {{QStringLiteral("d"), docto}, {QStringLiteral("a"), articulo}, {QStringLiteral("u"), unidades},
             {QStringLiteral("p"), precio}, {QStringLiteral("ds"), dscto}, {QStringLiteral("pos"), posicion}});
  }
};

// Amounts come back as doubles, so they are compared within a millionth rather than exactly.
#define EXPECT_CERCA(valor, esperado) EXPECT_NEAR((valor), (esperado), 1e-6)

// --- KVR_CALC_DISP_ARTALM ---------------------------------------------------

TEST_F(Propios, DisponibleEsLaExistenciaMenosLoComprometido) {
  struct Caso {
    const char* nombre;
    const char* comprometido;  // the COMPROM_ARTICULOS row; nullptr: none
    double compromiso, disponible;
  } casos[] = {
      {"sin fila", nullptr, 0, 7},
      {"fila nula", "null", 0, 7},
      {"dos comprometidas", "2", 2, 5},
  };
  // Each case gets a fresh article, D1, D2, D3, so one case's movements and committed rows never
  // reach another.
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int art = articuloNuevo(QStringLiteral("D%1").arg(++n));
    // Stock is 10 − 4 + 1 = 7 and, at 4 each, its cost is 7 × 4 = 28, the same in every case; only
    // the committed quantity changes.
    movimiento(art, QStringLiteral("E"), 10, kHoy.addDays(-3), 4);
    movimiento(art, QStringLiteral("S"), 4, kHoy.addDays(-1), 4);
    movimiento(art, QStringLiteral("E"), 1, kHoy.addDays(30), 4);  // dated ahead: counted
    // "null" inserts a row whose quantity is NULL, and the procedure must treat it like no row at
    // all: 0 committed, 7 available.
    if (c.comprometido)
      ejecuta(QStringLiteral("insert into comprom_articulos values (:a, 19, %1)").arg(QLatin1String(c.comprometido)),
              {{QStringLiteral("a"), art}});
    const fb::Fila f = procedimiento(QStringLiteral("KVR_CALC_DISP_ARTALM"), {art, 19});
    EXPECT_CERCA(f[QStringLiteral("EXIS_ACTUAL")].aDouble(), 7);
    EXPECT_CERCA(f[QStringLiteral("EXIS_COMPROM")].aDouble(), c.compromiso);
    EXPECT_CERCA(f[QStringLiteral("EXIS_DISP")].aDouble(), c.disponible);
    EXPECT_CERCA(f[QStringLiteral("EXIS_COSTO")].aDouble(), 28);
  }
}

// --- KVR_COSTO_ART_ALM ------------------------------------------------------

TEST_F(Propios, CostoPromedioSoloConExistencia) {
  // Entries cost 10 and exits 5.5; existencia and costo are the expected results.
  struct Caso {
    const char* nombre;
    double entrada, salida;
    double existencia, costo;
  } casos[] = {
      {"con existencia", 8, 3, 5, 12.7},  // (8 x 10 - 3 x 5.5) / 5
      {"sin existencia", 4, 4, 0, 0},
      {"existencia negativa", 2, 5, -3, 0},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int art = articuloNuevo(QStringLiteral("K%1").arg(++n));
    // First case: 8 × 10 − 3 × 5.5 = 63.5 over 5 units gives 12.7. With zero or negative stock the
    // expected cost is 0.
    movimiento(art, QStringLiteral("E"), c.entrada, kHoy.addDays(-10), 10);
    movimiento(art, QStringLiteral("S"), c.salida, kHoy.addDays(-5), 5.5);
    // Each of these two rows adds 100 units, so counting either would visibly change both stock
    // and cost.
    movimiento(art, QStringLiteral("E"), 100, QDate(1999, 12, 31), 1);  // before 2000: left out
    movimiento(art, QStringLiteral("E"), 100, kHoy.addDays(1), 1);      // after today: left out
    const fb::Fila f = fila(QStringLiteral("select existencia, costo from KVR_COSTO_ART_ALM(:a, 19)"),
                            {{QStringLiteral("a"), art}});
    ASSERT_EQ(f.campos.size(), 2u);
    EXPECT_CERCA(f[QStringLiteral("EXISTENCIA")].aDouble(), c.existencia);
    EXPECT_CERCA(f[QStringLiteral("COSTO")].aDouble(), c.costo);
  }
}

// 10/3 is stored as the unit cost, so the average is 3.333…, and only rounding to two decimals
// gives 3.33.
TEST_F(Propios, CostoSeRedondeaACentavos) {
  const int art = articuloNuevo(QStringLiteral("KR"));
  movimiento(art, QStringLiteral("E"), 3, kHoy.addDays(-2), 10.0 / 3);  // 3 units worth 10.00
  // The movement window runs it with an execute statement and takes its one row.
  const fb::Fila f = procedimiento(QStringLiteral("KVR_COSTO_ART_ALM"), {art, 19});
  EXPECT_CERCA(f[QStringLiteral("EXISTENCIA")].aDouble(), 3);
  EXPECT_CERCA(f[QStringLiteral("COSTO")].aDouble(), 3.33);
}

// --- KVR_GET_DSCTO_ART ------------------------------------------------------

struct Politica {
  // Policy kind letter as stored in TIPO_DSCTO, e.g. "C", "V" or "P".
  const char* tipo;
  bool exclusivo;
  double descuento;
};

// Expected outputs in the procedure's column order; topado is the "S"/"N" flag for whether the
// maximum cut the total.
struct Descuento {
  double total;
  const char* topado;
  double cliente, volumen, promocion;
};

// Non-exclusive discounts compound: 10 and 10 give 1 − 0.9 × 0.9 = 19 %, and 20 and 10 give 1 −
// 0.8 × 0.9 = 28 %. When any exclusive policy applies, the largest exclusive one alone gives the
// total and is reported in the client column. A maximum below the total replaces it and sets the
// flag; a maximum of 0 caps it to 0.
TEST_F(Propios, DescuentoCompuestoExclusivoYTope) {
  struct Caso {
    const char* nombre;
    std::vector<Politica> politicas;
    const char* maximo;  // DSCTO_MAXIMO of the article, as SQL
    Descuento esperado;
  } casos[] = {
      {"sin politicas", {}, "null", {0, "N", 0, 0, 0}},
      {"10 C y 10 V", {{"C", false, 10}, {"V", false, 10}}, "null", {19, "N", 10, 10, 0}},
      {"promocion", {{"P", false, 20}, {"C", false, 10}}, "null", {28, "N", 10, 0, 20}},
      {"exclusivo de 15", {{"C", false, 10}, {"V", false, 10}, {"P", true, 15}}, "null", {15, "N", 15, 0, 0}},
      {"el mayor exclusivo", {{"V", true, 5}, {"C", false, 10}, {"P", true, 15}}, "null", {15, "N", 15, 0, 0}},
      {"tope de 12", {{"C", false, 10}, {"V", false, 10}, {"P", true, 15}}, "12", {12, "S", 12, 0, 0}},
      {"tope por encima", {{"C", false, 10}, {"V", false, 10}}, "20", {19, "N", 10, 10, 0}},
      {"tope cero", {{"C", false, 10}}, "0", {0, "S", 0, 0, 0}},
      {"descuento cero no cuenta", {{"C", false, 0}}, "null", {0, "N", 0, 0, 0}},
      // An exclusive policy of 0 % is still an exclusive one: nothing after it counts.
      {"exclusivo de cero", {{"P", true, 0}, {"C", false, 10}}, "null", {0, "N", 0, 0, 0}},
      {"exclusivo de cero con otro exclusivo", {{"P", true, 0}, {"V", false, 10}, {"C", true, 5}}, "null",
       {5, "N", 5, 0, 0}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int art = articuloNuevo(QStringLiteral("G%1").arg(++n));
    // The maximum is spliced in as SQL text so "null" clears DSCTO_MAXIMO instead of binding a
    // string.
    ejecuta(QStringLiteral("update articulos set dscto_maximo = %1 where articulo_id = :a").arg(QLatin1String(c.maximo)),
            {{QStringLiteral("a"), art}});
    // Policy ids start at 9000 + 10n + 1 for case n, so cases of up to ten policies never reuse an
    // id.
    int id = 9000 + n * 10;
    for (const Politica& p : c.politicas)
      ejecuta(QStringLiteral("insert into politicas_dscto_art (politica_dscto_art_id, tipo_dscto, es_exclusivo, "
                             "articulo_id, descuento) values (:id, :t, :e, :a, :d)"),
              {{QStringLiteral("id"), ++id}, {QStringLiteral("t"), QLatin1String(p.tipo)},
               {QStringLiteral("e"), p.exclusivo ? QStringLiteral("S") : QStringLiteral("N")},
               {QStringLiteral("a"), art}, {QStringLiteral("d"), p.descuento}});
    // As the label window asks: client 0, now, 0 units.
    const fb::Fila f = fila(QStringLiteral("select descuento, fue_topado, descuento_cli, descuento_vol, descuento_promo "
                                           "from KVR_GET_DSCTO_ART(0, :a, current_date, current_time, 0)"),
                            {{QStringLiteral("a"), art}});
    // Fields are read by position, in the order of the select list.
    ASSERT_EQ(f.campos.size(), 5u);
    EXPECT_CERCA(f[0].aDouble(), c.esperado.total);
    EXPECT_EQ(f[1].aString(), QLatin1String(c.esperado.topado));
    EXPECT_CERCA(f[2].aDouble(), c.esperado.cliente);
    EXPECT_CERCA(f[3].aDouble(), c.esperado.volumen);
    EXPECT_CERCA(f[4].aDouble(), c.esperado.promocion);
  }
}

// --- KVR_LEE_DOCTOCM_DET ----------------------------------------------------

TEST_F(Propios, LineasDeCompraConImporteEImpuestosEnCascada) {
  // Two taxes, 16 % then 10 %, and a purchase unit; L2's empty purchase unit makes the procedure
  // fall back to the sales unit PZA.
  const int art = articuloNuevo(QStringLiteral("L1"), {impuesto(16), impuesto(10)}, QStringLiteral("CAJA"));
  const int sinUnidad = articuloNuevo(QStringLiteral("L2"), {}, QStringLiteral(""));
  const int doc = compra(QStringLiteral("C"), QStringLiteral("C00000901"), 511);
  linea(doc, art, 2, 50, 0, 1);        // 100, taxes 16 + 11.6
  linea(doc, art, 4, 25, 10, 2);       // 90 after 10 %, taxes 14.4 + 10.44
  linea(doc, sinUnidad, 3, 10, 0, 3);  // no taxes; the sales unit
  // A line of a second purchase, which must not appear among the three rows read for doc.
  linea(compra(QStringLiteral("C"), QStringLiteral("C00000902"), 511), art, 1, 1, 0, 1);  // another document

  // Queried directly instead of through fila because the procedure returns several rows.
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("select * from KVR_LEE_DOCTOCM_DET(:d)"));
  q.bind(QStringLiteral("d"), doc);
  q.exec();
  struct Esperado {
    int id;
    const char* clave;
    const char* unidad;
    double cantidad, precio, dscto, importe, impuesto;
    int partida;
  } esperados[] = {
      {art, "L1", "CAJA", 2, 50, 0, 100, 27.6, 1},
      {art, "L1", "CAJA", 4, 25, 10, 90, 24.84, 2},
      {sinUnidad, "L2", "PZA", 3, 10, 0, 30, 0, 3},
  };
  // Each detail id must exceed the previous one, so the rows come back in the order the lines were
  // inserted.
  int anterior = 0;
  for (const Esperado& e : esperados) {
    SCOPED_TRACE(e.partida);
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.campo(QStringLiteral("ID")).aInt(), e.id);
    EXPECT_EQ(q.campo(QStringLiteral("CLAVE_ARTICULO")).aString(), QLatin1String(e.clave));
    EXPECT_EQ(q.campo(QStringLiteral("NOMBRE")).aString(), QStringLiteral("PRUEBA ") + QLatin1String(e.clave));
    EXPECT_EQ(q.campo(QStringLiteral("UNIDAD")).aString(), QLatin1String(e.unidad));
    EXPECT_CERCA(q.campo(QStringLiteral("CANTIDAD")).aDouble(), e.cantidad);
    EXPECT_CERCA(q.campo(QStringLiteral("PRECIO")).aDouble(), e.precio);
    EXPECT_CERCA(q.campo(QStringLiteral("DSCTO")).aDouble(), e.dscto);
    EXPECT_CERCA(q.campo(QStringLiteral("IMPORTE")).aDouble(), e.importe);
    EXPECT_CERCA(q.campo(QStringLiteral("IMPUESTO")).aDouble(), e.impuesto);
    EXPECT_CERCA(q.campo(QStringLiteral("RECIBIDAS")).aDouble(), 1);
    EXPECT_CERCA(q.campo(QStringLiteral("CONTENIDO")).aDouble(), 6);
    EXPECT_EQ(q.campo(QStringLiteral("PARTIDA")).aInt(), e.partida);
    const int det = q.campo(QStringLiteral("DOCTO_CM_DET_ID")).aInt();
    EXPECT_GT(det, anterior) << "in line order";
    anterior = det;
  }
  // Exactly three rows: the other document's line is not among them.
  EXPECT_FALSE(q.fetch());
}

// --- KVR_LEE_DOCTOCM --------------------------------------------------------

TEST_F(Propios, EncabezadoDeCompraPorTipoYFolio) {
  // Type "R" with folio R00000077; the lookup needs both values to match.
  const int doc = compra(QStringLiteral("R"), QStringLiteral("R00000077"), 511);
  const QString sql = QStringLiteral("select * from KVR_LEE_DOCTOCM(:f, :t)");
  const fb::Fila f = fila(sql, {{QStringLiteral("f"), QStringLiteral("R00000077")}, {QStringLiteral("t"), QStringLiteral("R")}});
  EXPECT_EQ(f[QStringLiteral("DOCTO_CM_ID")].aInt(), doc);
  EXPECT_EQ(f[QStringLiteral("FECHA")].aFecha(), QDate(2024, 2, 3));
  EXPECT_EQ(f[QStringLiteral("CLAVE_PROV")].aString(), QStringLiteral("FERNOR"));
  EXPECT_EQ(f[QStringLiteral("PROVEEDOR_ID")].aInt(), 511);
  EXPECT_EQ(f[QStringLiteral("FOLIO_PROV")].aString(), QStringLiteral("FAC-9"));
  EXPECT_EQ(f[QStringLiteral("DESCRIPCION")].aString(), QStringLiteral("Prueba"));
  EXPECT_EQ(f[QStringLiteral("COND_PAGO_ID")].aInt(), 36);
  EXPECT_EQ(f[QStringLiteral("ALMACEN_ID")].aInt(), 19);
  EXPECT_EQ(f[QStringLiteral("TIPO_DSCTO")].aString(), QStringLiteral("P"));
  EXPECT_CERCA(f[QStringLiteral("DSCTO_PCTJE")].aDouble(), 2.5);
  EXPECT_CERCA(f[QStringLiteral("DSCTO_IMPORTE")].aDouble(), 7.25);
  EXPECT_EQ(f[QStringLiteral("HORA_CREACION")].aHora(), QTime(14, 25, 36));
  EXPECT_EQ(f[QStringLiteral("FORMA_IMPRESA")].aString(), QStringLiteral("S"));
  EXPECT_EQ(f[QStringLiteral("ESTATUS_CM")].aString(), QStringLiteral("N"));
  EXPECT_EQ(f[QStringLiteral("TIENE_CFD")].aString(), QStringLiteral("N"));
  EXPECT_EQ(f[QStringLiteral("MONEDA_ID")].aInt(), 1);

  // Another type with the same folio, or a folio nobody has: one row, all null.
  for (const auto& [folio, tipo] : {std::pair{"R00000077", "C"}, std::pair{"R00000078", "R"}}) {
    SCOPED_TRACE(std::string(folio) + tipo);
    // Unlike a select with no match, the procedure always yields one row, here with all 18 fields
    // NULL.
    const fb::Fila vacia =
        fila(sql, {{QStringLiteral("f"), QLatin1String(folio)}, {QStringLiteral("t"), QLatin1String(tipo)}});
    // 18 fields, the same count the found header returns.
    ASSERT_EQ(vacia.campos.size(), 18u);
    for (const fb::Campo& c : vacia.campos) EXPECT_TRUE(c.esNulo()) << c.nombre().toStdString();
  }
}

// --- KVR_REVISA_FACTURA_PROV ------------------------------------------------

TEST_F(Propios, FacturaRepetidaDelProveedorSinContarLaQueSeEdita) {
  // The supplier's invoice is FOLIO_PROV; each document's own folio is another text, and the
  // folio F3 of a third purchase is no supplier's invoice.
  const int editada = compra(QStringLiteral("C"), QStringLiteral("A00000091"), 511, QStringLiteral("F1"));
  // Same supplier and invoice F1 as the edited purchase, but type "O", so the check must skip it.
  compra(QStringLiteral("O"), QStringLiteral("OC0000091"), 511, QStringLiteral("F1"));  // an order: not a purchase
  compra(QStringLiteral("C"), QStringLiteral("A00000092"), 512, QStringLiteral("F2"));
  // Purchase folio F3 with supplier invoice X9, so matching on the document's own folio would
  // wrongly report F3 as repeated.
  compra(QStringLiteral("C"), QStringLiteral("F3"), 511, QStringLiteral("X9"));
  // docto is an fb::Valor so a case can pass 0, a real document id or NULL; NULL behaves like 0,
  // meaning no document is being edited.
  struct Caso {
    const char* folio;
    int proveedor;
    fb::Valor docto;
    int existe;
  } casos[] = {
      {"F1", 511, 0, 1},        // saving a new purchase
      {"F1", 511, editada, 0},  // the document being edited is left out, and so is the order
      {"F1", 511, fb::nulo, 1},
      {"F1", 512, 0, 0},        // another supplier
      {"F2", 511, 0, 0},
      {"F9", 511, 0, 0},
      {"F3", 511, 0, 0},  // a purchase's own folio is not its supplier's invoice
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.folio) + " " + std::to_string(c.proveedor));
    const fb::Fila f = fila(QStringLiteral("select existe from KVR_REVISA_FACTURA_PROV(:f, :p, :d)"),
                            {{QStringLiteral("f"), QLatin1String(c.folio)}, {QStringLiteral("p"), c.proveedor},
                             {QStringLiteral("d"), c.docto}});
    ASSERT_EQ(f.campos.size(), 1u);
    EXPECT_EQ(f[0].aInt(), c.existe);
  }
}

// --- Triggers ---------------------------------------------------------------

TEST_F(Propios, LosConteosTomanSuIdDeSuSecuenciaSoloConMenosUno) {
  // For each counting table, an id of -1 must be replaced by the table's sequence, while an
  // explicit id such as 5000 must be kept.
  struct Caso {
    const char* tabla;
    const char* llave;
    const char* secuencia;
    const char* columnas;
  } casos[] = {
      {"kvr_inventario_fisico", "kvr_in_id", "kvr_in_id", "folio) values (:id, 'X1'"},
      {"kvr_inventario_fisico_det", "kvr_ind_id", "kvr_ind_id", "articulo_id, almacen_id) values (:id, 1, 19"},
      {"kvr_inventario_fisico_com", "kvr_inc_id", "kvr_inc_id", "articulo_id, almacen_id) values (:id, 1, 19"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tabla);
    // The columns text closes the column list and opens the values list, so each case supplies its
    // own extra columns and values.
    const QString insert = QStringLiteral("insert into %1 (%2, %3) returning %2")
                               .arg(QLatin1String(c.tabla), QLatin1String(c.llave), QLatin1String(c.columnas));
    const int nuevo = valor(insert, {{QStringLiteral("id"), -1}})->aInt();
    // gen_id(…, 0) reads the sequence without advancing it, so the new id must equal its current
    // value.
    EXPECT_EQ(nuevo, valor(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QLatin1String(c.secuencia)))
                         ->aInt());
    EXPECT_GT(nuevo, 0);
    // The replace changes only the first table's insert, whose folio becomes X2; the other inserts
    // contain no 'X1'.
    EXPECT_EQ(valor(QString(insert).replace(QLatin1String("'X1'"), QLatin1String("'X2'")), {{QStringLiteral("id"), 5000}})
                  ->aInt(),
              5000);
  }
}

// Unlike the counting tables, kvr_registro takes the next sequence value whatever id is given: -1,
// 0 or 7000.
TEST_F(Propios, UnAjusteSiempreTomaElSiguienteIdDeSuSecuencia) {
  // Read as current value + 1 before any insert; each insert must take exactly that value, then
  // the next.
  int siguiente = valor(QStringLiteral("select gen_id(gen_kvr_registro, 0) + 1 from rdb$database"))->aInt();
  for (int dado : {-1, 0, 7000}) {
    SCOPED_TRACE(dado);
    const int id = valor(QStringLiteral("insert into kvr_registro (registro_id, nombre, tipo, padre_id) "
                                        "values (:id, :n, 'F', 0) returning registro_id"),
                         {{QStringLiteral("id"), dado}, {QStringLiteral("n"), QStringLiteral("R%1").arg(dado)}})
                       ->aInt();
    EXPECT_EQ(id, siguiente++);
  }
}

}  // namespace
