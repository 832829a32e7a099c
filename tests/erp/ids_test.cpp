// Rows the program inserts with id -1 take the next id from the ERP's
// triggers and hand it back through RETURNING; the generators and the
// registry trees give ids as the program expects.

#include "empresa_abierta.h"

namespace erp_test {
namespace {

// One case of the parameterized test below: the table and id column to check, a script run once
// before the inserts for the parents the row needs, and an insert that passes -1 as the id and
// gets the stored one back through RETURNING. A preparation may hold several statements separated
// by ';', and they run together as one script.
struct Insercion {
  const char* tabla;
  const char* columnaId;
  const char* preparacion;  // parents the row needs, with fixed ids
  const char* insercion;    // the insert with -1, returning the id
};

// Parents take ids far above anything the demo or the generators reach here.
const Insercion kInserciones[] = {
    {"DOCTOS_INVFIS", "DOCTO_INVFIS_ID", "",
     "insert into doctos_invfis (docto_invfis_id, almacen_id, folio, fecha, cancelado, aplicado) "
     "values (-1, 19, '000000009', current_date, 'N', 'N') returning docto_invfis_id"},
    {"DOCTOS_INVFIS_DET", "DOCTO_INVFIS_DET_ID",
     "insert into doctos_invfis (docto_invfis_id, almacen_id, folio, fecha, cancelado, aplicado) "
     "values (900001, 19, '000000009', current_date, 'N', 'N')",
     "insert into doctos_invfis_det (docto_invfis_det_id, docto_invfis_id, clave_articulo, articulo_id, unidades) "
     "values (-1, 900001, 'A0001', (select articulo_id from claves_articulos where clave_articulo = 'A0001'), 3) "
     "returning docto_invfis_det_id"},
    {"DOCTOS_IN", "DOCTO_IN_ID", "",
     "insert into doctos_in (docto_in_id, almacen_id, concepto_in_id, folio, naturaleza_concepto, fecha, "
     "cancelado, aplicado, sistema_origen, usuario_creador, fecha_hora_creacion, usuario_ult_modif) "
     "values (-1, 19, 22, '000000009', 'E', current_date, 'N', 'N', 'IN', current_user, current_timestamp, "
     "current_user) returning docto_in_id"},
    {"DOCTOS_IN_DET", "DOCTO_IN_DET_ID",
     "insert into doctos_in (docto_in_id, almacen_id, concepto_in_id, folio, naturaleza_concepto, fecha, "
     "cancelado, aplicado) values (900001, 19, 22, '000000009', 'E', current_date, 'N', 'N')",
     "insert into doctos_in_det (docto_in_det_id, docto_in_id, almacen_id, concepto_in_id, clave_articulo, "
     "articulo_id, tipo_movto, unidades, costo_unitario, costo_total, metodo_costeo, cancelado, aplicado, "
     "costeo_pend, pedimento_pend, rol, fecha) values (-1, 900001, 19, 22, 'A0001', "
     "(select articulo_id from claves_articulos where clave_articulo = 'A0001'), 'E', '2.5', 10, 25, 'U', "
     "'N', 'S', 'N', 'N', 'N', current_timestamp) returning docto_in_det_id"},
    {"DOCTOS_CM_DET", "DOCTO_CM_DET_ID",
     "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, proveedor_id, almacen_id, moneda_id, estatus) "
     "values (900001, 'C', 'T00000001', current_date, 511, 19, 1, 'N')",
     "update or insert into doctos_cm_det (docto_cm_det_id, docto_cm_id, clave_articulo, articulo_id, unidades, "
     "unidades_rec_dev, unidades_a_rec, umed, contenido_umed, precio_unitario, pctje_dscto, pctje_dscto_pro, "
     "pctje_dscto_vol, pctje_dscto_promo, precio_total_neto, pctje_arancel, posicion, notas) "
     "values (-1, 900001, 'A0001', (select articulo_id from claves_articulos where clave_articulo = 'A0001'), "
     "1, 0, 0, 'PZA', 1, 87, 0, 0, 0, 0, 87, 0, 1, null) returning docto_cm_det_id"},
    {"DOCTOS_CM_LIGAS", "DOCTO_CM_LIGA_ID",
     "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, proveedor_id, almacen_id, moneda_id, estatus) "
     "values (900001, 'O', 'T00000001', current_date, 511, 19, 1, 'P');"
     "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, proveedor_id, almacen_id, moneda_id, estatus) "
     "values (900002, 'R', 'T00000001', current_date, 511, 19, 1, 'P')",
     "insert into doctos_cm_ligas values (-1, 900001, 900002) returning docto_cm_liga_id"},
    {"DESGLOSE_EN_DISCRETOS_CM", "DESGLOSE_DISCRETO_CM_ID",
     "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, proveedor_id, almacen_id, moneda_id, estatus) "
     "values (900001, 'C', 'T00000001', current_date, 511, 19, 1, 'N');"
     "insert into doctos_cm_det (docto_cm_det_id, docto_cm_id, articulo_id, unidades) values (900002, 900001, "
     "(select articulo_id from claves_articulos where clave_articulo = 'A0126'), 5)",
     "insert into desglose_en_discretos_cm values (-1, 900002, "
     "(select min(art_discreto_id) from articulos_discretos), 5) returning desglose_discreto_cm_id"},
    {"CFD_RECIBIDOS", "CFD_RECIBIDO_ID", "",
     "update or insert into cfd_recibidos (cfd_recibido_id, clave_sistema, docto_id, fecha, xml) "
     "values (-1, 'CM', gen_id(id_doctos, 1), current_date, 'x') matching (clave_sistema, docto_id) "
     "returning cfd_recibido_id"},
    {"CLAVES_ARTICULOS", "CLAVE_ARTICULO_ID", "",
     "insert into claves_articulos (clave_articulo_id, clave_articulo, articulo_id, rol_clave_art_id) "
     "values (-1, 'Z' || gen_id(id_catalogos, 1), "
     "(select articulo_id from claves_articulos where clave_articulo = 'A0001'), 18) returning clave_articulo_id"},
    {"PRECIOS_ARTICULOS", "PRECIO_ARTICULO_ID",
     "insert into precios_empresa (precio_empresa_id, nombre) values (900001, 'Lista 1');"
     "insert into precios_empresa (precio_empresa_id, nombre) values (900002, 'Lista 2')",
     "insert into precios_articulos (precio_articulo_id, articulo_id, precio_empresa_id, precio, moneda_id, margen) "
     "values (-1, (select articulo_id from claves_articulos where clave_articulo = 'A0001'), "
     "(select min(precio_empresa_id) from precios_empresa where precio_empresa_id >= 900001 and not exists "
     "(select 1 from precios_articulos p where p.precio_empresa_id = precios_empresa.precio_empresa_id)), "
     "10, 1, 0) returning precio_articulo_id"},
    {"IMPUESTOS_ARTICULOS", "IMPUESTO_ART_ID",
     "insert into impuestos (impuesto_id, nombre, pctje_impuesto) values (900001, 'Impuesto 1', 1);"
     "insert into impuestos (impuesto_id, nombre, pctje_impuesto) values (900002, 'Impuesto 2', 2)",
     "insert into impuestos_articulos (impuesto_art_id, articulo_id, impuesto_id) "
     "values (-1, (select articulo_id from claves_articulos where clave_articulo = 'A0001'), "
     "(select min(impuesto_id) from impuestos where impuesto_id >= 900001 and not exists "
     "(select 1 from impuestos_articulos i where i.impuesto_id = impuestos.impuesto_id))) "
     "returning impuesto_art_id"},
    {"NIVELES_ARTICULOS", "NIVEL_ART_ID", "",
     "update or insert into niveles_articulos (nivel_art_id, articulo_id, almacen_id, localizacion, "
     "inventario_maximo, punto_reorden, inventario_minimo) values (-1, "
     "(select articulo_id from claves_articulos where clave_articulo = 'A0003'), 441, 'R1', 10, 5, 1) "
     "returning nivel_art_id"},
};

// Each entry of kInserciones becomes its own test on its own EmpresaAbierta fixture, which
// supplies db_, valor and ejecuta to the test body.
class IdsPorTrigger : public EmpresaAbierta, public ::testing::WithParamInterface<Insercion> {};

// The same insert runs twice. Two ids that are positive and different show that the -1 was
// replaced on each row and not stored. The counts at the end show that the row sits under the
// returned id and that none sits under -1.
TEST_P(IdsPorTrigger, MenosUnoTomaElSiguienteIdDevueltoPorRETURNING) {
  const Insercion& c = GetParam();
  // The parents have fixed ids such as 900001 and 900002, so the script runs only once and both
  // inserts below hang on the same parents. It is skipped when the case has no preparation.
  if (*c.preparacion) {
    erp::ejecutaScript(db_, QString::fromUtf8(c.preparacion));
  }
  const QString insercion = QString::fromUtf8(c.insercion);
  // Each insert must run twice without hitting a unique key. PRECIOS_ARTICULOS and
  // IMPUESTOS_ARTICULOS pick the lowest parent from 900001 that has no row yet, so the first run
  // takes 900001 and the second takes 900002. CLAVES_ARTICULOS and CFD_RECIBIDOS draw a new key or
  // document id from a generator on each run.
  const int primero = valor(insercion)->aInt();
  const int segundo = valor(insercion)->aInt();
  EXPECT_GT(primero, 0);
  EXPECT_GT(segundo, 0);
  EXPECT_NE(primero, segundo);
  // Table and column come from the case, so the count uses the id column of the table under test;
  // only the id is bound as a parameter.
  const QString cuenta = QStringLiteral("select count(*) from %1 where %2 = :id").arg(c.tabla, c.columnaId);
  EXPECT_EQ(valor(cuenta, {{QStringLiteral("id"), primero}})->aInt(), 1);
  // A count of 0 under -1 means the literal -1 was kept on no row.
  EXPECT_EQ(valor(cuenta, {{QStringLiteral("id"), -1}})->aInt(), 0);
}

// The table name becomes the suffix of the test name, so a failing case names its table. Table
// names hold only letters and underscores, which gtest accepts in parameter names.
INSTANTIATE_TEST_SUITE_P(Tablas, IdsPorTrigger, ::testing::ValuesIn(kInserciones),
                         [](const auto& info) { return std::string(info.param.tabla); });

using IdsErp = EmpresaAbierta;

// A positive id given by the program comes back as given; only the -1 of the cases above is
// swapped for a generated one.
TEST_F(IdsErp, UnIdDadoSeConserva) {
  EXPECT_EQ(valor(QStringLiteral("insert into doctos_invfis (docto_invfis_id, almacen_id, folio, fecha, cancelado, "
                                 "aplicado) values (777777, 19, 'X', current_date, 'N', 'N') "
                                 "returning docto_invfis_id"))
                ->aInt(),
            777777);
}

TEST_F(IdsErp, FacturaReemplazadaConservaSuId) {
  // Both calls pass -1 but match on ('CM', 900001). The first call inserts a row and gets a new
  // id. The second finds that row and updates it, so RETURNING gives back the first id, one row
  // remains, and its xml holds the second value.
  const QString guarda = QStringLiteral(
      "update or insert into cfd_recibidos (cfd_recibido_id, clave_sistema, docto_id, fecha, xml) "
      "values (-1, 'CM', 900001, current_date, :xml) matching (clave_sistema, docto_id) returning cfd_recibido_id");
  const int id = valor(guarda, {{QStringLiteral("xml"), QByteArray("<a/>")}})->aInt();
  // The second xml carries non-ASCII bytes bound as a QByteArray; they are compared byte for byte
  // below.
  EXPECT_EQ(valor(guarda, {{QStringLiteral("xml"), QByteArray("<b>\xc3\xb1</b>")}})->aInt(), id);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from cfd_recibidos where docto_id = 900001"))->aInt(), 1);
  EXPECT_EQ(valor(QStringLiteral("select xml from cfd_recibidos where docto_id = 900001"))->aBytes(),
            QByteArray("<b>\xc3\xb1</b>"))
      << "the file's bytes are kept as given";
}

// genId with the default step advances the generator and returns the new value, so two calls in a
// row differ by exactly 1. A step of 0 returns the current value, b, without moving it.
TEST_F(IdsErp, GeneradoresDanIdsNuevos) {
  for (const char* generador : {"id_catalogos", "id_doctos"}) {
    SCOPED_TRACE(generador);
    const auto a = fb::genId(db_, tr_, QLatin1String(generador));
    const auto b = fb::genId(db_, tr_, QLatin1String(generador));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(fb::genId(db_, tr_, QLatin1String(generador), 0), b) << "a step of 0 reads without advancing";
  }
  // Called after the loop has already advanced id_catalogos; the value must still lie above 999.
  EXPECT_GT(fb::genId(db_, tr_, QStringLiteral("id_catalogos")), 999) << "above the fixed ids the scripts ship";
}

// The program writes a purchase again by deleting its header and inserting
// it anew with the same id, its lines by UPDATE OR INSERT with their ids:
// what hung on the old header goes with it, and the lines keep their ids.
TEST_F(IdsErp, CompraRegrabadaBorraDependientesYConservaIds) {
  // Header template for doctos_cm in which the id, type and folio vary. Below, 800001 is an order
  // ('O') and 800002 is a receipt ('R').
  const QString encabezado = QStringLiteral(
      "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, proveedor_id, almacen_id, moneda_id, estatus) "
      "values (:id, :t, :f, current_date, 511, 19, 1, 'P')");
  // Line template. With :l = -1 it inserts a new line and the trigger gives it an id; with an
  // existing line id it writes under that id. RETURNING gives the id in both cases.
  const QString linea = QStringLiteral(
      "update or insert into doctos_cm_det (docto_cm_det_id, docto_cm_id, clave_articulo, articulo_id, unidades, "
      "precio_unitario) values (:l, :d, 'A0126', (select articulo_id from claves_articulos where "
      "clave_articulo = 'A0126'), 2, 100) returning docto_cm_det_id");
  ejecuta(encabezado, {{QStringLiteral("id"), 800001}, {QStringLiteral("t"), QStringLiteral("O")},
                       {QStringLiteral("f"), QStringLiteral("OC9000001")}});
  ejecuta(encabezado, {{QStringLiteral("id"), 800002}, {QStringLiteral("t"), QStringLiteral("R")},
                       {QStringLiteral("f"), QStringLiteral("RM9000001")}});
  // One line on the order and one on the receipt; their ids are needed for the link detail and the
  // breakdown.
  const int lineaOrden = valor(linea, {{QStringLiteral("l"), -1}, {QStringLiteral("d"), 800001}})->aInt();
  const int lineaRecepcion = valor(linea, {{QStringLiteral("l"), -1}, {QStringLiteral("d"), 800002}})->aInt();
  // Links the order to the receipt as its destination; the dependent count below filters on
  // docto_cm_dest_id = 800002.
  const int liga = valor(QStringLiteral("INSERT INTO doctos_cm_ligas VALUES (-1, 800001, 800002) "
                                        "RETURNING docto_cm_liga_id"))->aInt();
  // The link's detail pairs the order line with the receipt line under the link id just returned.
  ejecuta(QStringLiteral("INSERT INTO doctos_cm_ligas_det VALUES (:g, :f, :d)"),
          {{QStringLiteral("g"), liga}, {QStringLiteral("f"), lineaOrden}, {QStringLiteral("d"), lineaRecepcion}});
  // A discrete-unit breakdown of 2 on the receipt line, taken from the articulos_discretos row
  // whose clave is 'L0126-1'.
  ejecuta(QStringLiteral("INSERT INTO desglose_en_discretos_cm VALUES (-1, :l, (select min(art_discreto_id) "
                         "from articulos_discretos where clave = 'L0126-1'), 2)"),
          {{QStringLiteral("l"), lineaRecepcion}});
  // A due date 30 days ahead, for 100, on the receipt.
  ejecuta(QStringLiteral("INSERT INTO VENCIMIENTOS_CARGOS_CM VALUES (800002, current_date + 30, 100)"));

  // Deleting the receipt header is the first half of rewriting it; everything inserted above on
  // 800002 must go with it.
  ejecuta(QStringLiteral("DELETE from doctos_cm WHERE docto_cm_id=:id"), {{QStringLiteral("id"), 800002}});
  // The counts of doctos_cm_ligas_det and desglose_en_discretos_cm cover the whole table, so they
  // also expect no other rows in those tables.
  for (const char* dependiente :
       {"select count(*) from doctos_cm_det where docto_cm_id = 800002",
        "select count(*) from doctos_cm_ligas where docto_cm_dest_id = 800002",
        "select count(*) from doctos_cm_ligas_det", "select count(*) from desglose_en_discretos_cm",
        "select count(*) from vencimientos_cargos_cm where docto_cm_id = 800002"}) {
    // Each query text serves as its own failure message.
    EXPECT_EQ(valor(QLatin1String(dependiente))->aInt(), 0) << dependiente;
  }
  // The order's line survives, although its link and link detail were removed along with the
  // receipt.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from doctos_cm_det where docto_cm_id = 800001"))->aInt(), 1)
      << "the source document keeps its lines";

  // The header is re-created under the same id, 800002, as the rewrite does.
  ejecuta(encabezado, {{QStringLiteral("id"), 800002}, {QStringLiteral("t"), QStringLiteral("R")},
                       {QStringLiteral("f"), QStringLiteral("RM9000001")}});
  // Passing the old line id inserts the line again under that id, so RETURNING gives back
  // lineaRecepcion.
  EXPECT_EQ(valor(linea, {{QStringLiteral("l"), lineaRecepcion}, {QStringLiteral("d"), 800002}})->aInt(),
            lineaRecepcion);
  // A -1 on the same document still gets a fresh id, different from the reused one.
  EXPECT_NE(valor(linea, {{QStringLiteral("l"), -1}, {QStringLiteral("d"), 800002}})->aInt(), lineaRecepcion);
}

// What the ERP refuses, by the error code the program's messages are keyed on.
TEST_F(IdsErp, RestriccionesPorCodigoDeError) {
  // Each case holds a description for the trace, a statement the database must refuse, and the
  // error code the refusal must carry.
  struct Caso {
    const char* que;
    const char* sql;
    std::int64_t codigo;
  } casos[] = {
      {"article of the same name", "insert into articulos (articulo_id, nombre) "
                                   "select -1, nombre from articulos where articulo_id = "
                                   "(select articulo_id from claves_articulos where clave_articulo = 'A0001')",
       fb::codigo::uniqueKey},
      {"key of another article", "insert into claves_articulos values (-1, 'A0001', "
                                 "(select articulo_id from claves_articulos where clave_articulo = 'A0002'), 17)",
       fb::codigo::uniqueKey},
      {"key of an unknown role", "insert into claves_articulos values (-1, 'NUEVA', "
                                 "(select articulo_id from claves_articulos where clave_articulo = 'A0002'), 99)",
       fb::codigo::foreignKey},
      {"article with movements", "delete from articulos where articulo_id = "
                                 "(select articulo_id from claves_articulos where clave_articulo = 'A0001')",
       fb::codigo::foreignKey},
      {"purchase without warehouse", "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, proveedor_id, "
                                     "almacen_id, moneda_id, estatus) values (-1, 'C', 'X1', current_date, 511, 0, "
                                     "1, 'N')",
       fb::codigo::foreignKey},
  };
  // Every statement must throw fb::Error. One that runs is reported as "accepted", and a refusal
  // with a different code fails with the server's text attached.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    try {
      ejecuta(QLatin1String(c.sql));
      ADD_FAILURE() << "accepted";
    } catch (const fb::Error& e) {
      EXPECT_EQ(e.codigo(), c.codigo) << e.texto().toStdString();
    }
  }
  // An article that nothing names goes with its keys, prices, taxes and fields.
  ejecuta(QStringLiteral("delete from articulos where articulo_id = 905"));
  // Counted by article id, the keys and the prices of 905 must be gone once the delete runs,
  // whereas the delete of A0001 above was refused.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from claves_articulos where articulo_id = 905"))->aInt(), 0);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from precios_articulos where articulo_id = 905"))->aInt(), 0);
}

// The ERP's registry trees: in the configuration database the program
// inserts folders without id (the trigger gives it) and writes values with
// an id of ID_CATALOGOS through UPDATE OR INSERT.
TEST(RegistroConfig, NodosSinIdYConIdDelGenerador) {
  // Uses a temporary ERP of its own and connects straight to its configuration database instead of
  // the company fixture, so the database, transaction and query are built here by hand.
  const apoyo::ErpTemporal erp;
  fb::Database db;
  db.conectar(erp.parametros(erp::Base::Config));
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  // elemento_id is left out, so the folder relies on the trigger for its id; padre_id 0 puts it at
  // the top level, where the select below looks for it.
  q.setSql(QStringLiteral("INSERT INTO registry (nombre, tipo, padre_id) VALUES (:nombre, :tipo, :padre_id)"));
  q.bind(QStringLiteral("nombre"), QStringLiteral("SYSDBA"));
  q.bind(QStringLiteral("tipo"), QStringLiteral("L"));
  q.bind(QStringLiteral("padre_id"), 0);
  q.exec();
  const auto carpeta = fb::valorUnico(db, tr, QStringLiteral("select elemento_id from registry "
                                                             "where padre_id = 0 and nombre = 'SYSDBA'"));
  // Asserted rather than expected, because carpeta is dereferenced below.
  ASSERT_TRUE(carpeta);
  EXPECT_GT(carpeta->aInt(), 0);

  // One value is drawn from ID_CATALOGOS through rdb$database; it is read once and used by both
  // writes below.
  const auto id = fb::valorUnico(db, tr, QStringLiteral("select GEN_ID(ID_CATALOGOS,1) from rdb$database"));
  q.setSql(QStringLiteral("UPDATE or INSERT INTO registry (elemento_id, nombre, tipo, padre_id, valor) "
                          "VALUES (:elemento_id, :nombre, :tipo, :padre_id, :valor)"));
  // Both passes bind the same elemento_id, so the second UPDATE OR INSERT rewrites the row of the
  // first instead of adding another one; the check below expects "34".
  for (const char* v : {"12", "34"}) {  // the second write replaces the first
    q.bind(QStringLiteral("elemento_id"), id->aInt());
    q.bind(QStringLiteral("nombre"), QStringLiteral("Empresa"));
    q.bind(QStringLiteral("tipo"), QStringLiteral("V"));
    q.bind(QStringLiteral("padre_id"), carpeta->aInt());
    q.bind(QStringLiteral("valor"), QLatin1String(v));
    q.exec();
  }
  // The folder is found here by current_user, not by 'SYSDBA', so the check holds only when the
  // connection's user is SYSDBA, the name the folder was inserted under.
  EXPECT_EQ(fb::valorUnico(db, tr, QStringLiteral("select valor from registry where nombre = 'Empresa' "
                                                  "and padre_id = (select elemento_id from registry "
                                                  "where nombre = current_user and padre_id = 0)"))
                ->aString(),
            QStringLiteral("34"));
}

}  // namespace
}  // namespace erp_test
