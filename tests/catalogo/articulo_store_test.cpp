// The article editor's save and delete on the demo company: the id of a new
// article, what each list's save keeps and removes, the texts of a failed
// step, a failed save that leaves everything as it was, a retry after a
// failed insert, a delete refused by the article's movements.
#include "apoyo/erp_temporal.h"
#include "catalogo/consultas_erp.h"
#include "catalogo/articulo_store.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

#include <gtest/gtest.h>

namespace {

using catalogo::ArticuloGuardado;
using catalogo::ArticuloStore;
using erp::Base;
using valores::Dinero;

// Each test builds its own erp_, consultas_, sesion_ and store_. Members are constructed in
// declaration order, so consultas_ receives an already built erp_ and store_ an already built
// sesion_.
class ArticuloStoreTest : public ::testing::Test {
 protected:
  // The constructor body runs only after every member exists, so store_ already holds sesion_ when
  // conecta links that session to erp_. No store call happens before this point.
  ArticuloStoreTest() { erp_.conecta(sesion_); }

  // These helpers forward to consultas_, which was built on erp_. The binds default to none, so a
  // query without parameters needs only its text.
  int entero(const QString& sql, const catalogo_prueba::ConsultasErp::Binds& binds = {}) { return consultas_.entero(sql, binds); }
  QString texto(const QString& sql, const catalogo_prueba::ConsultasErp::Binds& binds = {}) { return consultas_.texto(sql, binds); }
  int idDe(const QString& clave) { return consultas_.idDe(clave); }
  int cuenta(const QString& tabla, int id) {
    // The table name is pasted into the statement text while the id is bound. For
    // cuenta("impuestos_articulos", 7) the statement is "select count(*) from impuestos_articulos
    // where articulo_id = :id" with id 7. Only the fixed table names the tests pass should go in
    // `tabla`.
    return entero(QStringLiteral("select count(*) from %1 where articulo_id = :id").arg(tabla), {{"id", id}});
  }
  // A fingerprint of everything the editor writes for every article, to
  // show that a failed save changed nothing anywhere.
  QString huella() {
    // Each part is a row count, a sum of ids or prices and, for articles, the latest modification
    // stamp, joined by '|' and read once from rdb$database. coalesce turns an empty table's null
    // sum into 0, and into '' for the stamp, because one null in a SQL concatenation would make
    // the whole fingerprint null.
    return texto(QStringLiteral(
        "select (select count(*) || '/' || coalesce(sum(articulo_id), 0) || '/' || coalesce(max(fecha_hora_ult_modif), '')"
        " from articulos) || '|' || (select count(*) || '/' || coalesce(sum(clave_articulo_id), 0) from claves_articulos)"
        " || '|' || (select count(*) || '/' || coalesce(sum(precio), 0) from precios_articulos)"
        " || '|' || (select count(*) from impuestos_articulos) || '|' || (select count(*) from niveles_articulos)"
        " || '|' || (select count(*) from libres_articulos) from rdb$database"));
  }

  // A complete new article: one key, a price per list, a tax, a level.
  ArticuloGuardado nuevo(const QString& nombre, const QString& clave) {
    // The first member of each key, price and level row is the stored row's id: 0 for a new key or
    // price, -1 for a new level. Later tests put a stored id there to update that row.
    ArticuloGuardado a;
    a.ficha.nombre = nombre;
    a.ficha.lineaId = 411;
    a.ficha.unidadVenta = QStringLiteral("PZA");
    a.ficha.unidadCompra = QStringLiteral("CAJA");
    a.ficha.contenido = 12;
    a.claves = {{0, clave, 17}};
    // 0.0001 is the smallest step of four decimals. The first test reads the two prices back as
    // 1234.567800 and 0.000100.
    a.precios = {{0, 42, *Dinero::lee(QStringLiteral("1234.5678")), 1, 12.5, {}},
                 {0, 421, *Dinero::lee(QStringLiteral("0.0001")), 1, 0, {}}};
    a.impuestos = {{0, 30}};
    // Warehouse 19, location "A-1", then the three quantities. The first test reads the maximum
    // back as 10.00000.
    a.niveles = {{-1, 19, QStringLiteral("A-1"), 10, 5, 2}};
    // With conLibres set, the save writes the free-fields row. VALOR_PUNTOS is not given, so it
    // stays null, and the 6.0 guarantee is read back as 6.
    a.conLibres = true;
    a.libres = {{QStringLiteral("COLOR"), QStringLiteral("ROJO")}, {QStringLiteral("GARANTIA_MESES"), 6.0}};
    return a;
  }

  // The rejection of `a`'s save (fails the test when it saves).
  comun::Rechazo rechazo(const ArticuloGuardado& a) {
    // If the save succeeds, it has already written to the base, so a later fingerprint check in
    // the same test fails as well.
    try {
      store_.Guarda(a);
    } catch (const comun::Rechazo& r) {
      return r;
    }
    ADD_FAILURE() << "the save went through";
    // A blank notice is returned so that callers can still read texto() and titulo() after the
    // recorded failure.
    return comun::Rechazo::Aviso(QString());
  }

  apoyo::ErpTemporal erp_;
  catalogo_prueba::ConsultasErp consultas_{erp_};
  comun::Sesion sesion_;
  ArticuloStore store_{sesion_};
};

TEST_F(ArticuloStoreTest, ANewArticleTakesTheErpsCatalogueIdAndEveryListAsTyped) {
  const int mayor = entero(QStringLiteral("select max(articulo_id) from articulos"));
  const int id = store_.Guarda(nuevo(QStringLiteral("TALADRO NUEVO"), QStringLiteral("T-1")));
  // From the generator every catalogue row takes its id from: above every
  // existing article and every other catalogue row.
  EXPECT_GT(id, mayor);
  // The key row draws its id after the article's, so the largest key id in the whole table is
  // above the new article's id.
  EXPECT_EQ(entero(QStringLiteral("select max(clave_articulo_id) from claves_articulos")) > id, true);
  // The ficha sets none of the creator, print flag, status or suspension cause. The save fills in
  // SYSDBA, N and A, and leaves the cause null.
  EXPECT_EQ(texto(QStringLiteral("select nombre || ':' || linea_articulo_id || ':' || usuario_creador || ':'"
                                 " || imprimir_comp || ':' || estatus || ':' || coalesce(causa_susp, 'nula')"
                                 " from articulos where articulo_id = :id"), {{"id", id}}),
            QStringLiteral("TALADRO NUEVO:411:SYSDBA:N:A:nula"));
  // Looking the article up by its key proves that the key row points at the new id.
  EXPECT_EQ(idDe(QStringLiteral("T-1")), id);
  // Prices are stored as typed, to the ten-thousandth.
  EXPECT_EQ(texto(QStringLiteral("select list(precio, ';') from (select precio from precios_articulos"
                                 " where articulo_id = :id order by precio_empresa_id)"), {{"id", id}}),
            QStringLiteral("1234.567800;0.000100"));
  EXPECT_EQ(cuenta(QStringLiteral("impuestos_articulos"), id), 1);
  // The maximum of 10 is stored with five decimals.
  EXPECT_EQ(texto(QStringLiteral("select localizacion || ':' || inventario_maximo from niveles_articulos where articulo_id = :id"),
                  {{"id", id}}), QStringLiteral("A-1:10.00000"));
  EXPECT_EQ(texto(QStringLiteral("select color || ':' || garantia_meses || ':' || coalesce(valor_puntos, 'nulo')"
                                 " from libres_articulos where articulo_id = :id"), {{"id", id}}),
            QStringLiteral("ROJO:6:nulo"));
}

TEST_F(ArticuloStoreTest, EachListKeepsOrRemovesItsRowsAsItsSaveSays) {
  // The stored row ids of both prices and the level are read so the second save can name them.
  const int id = store_.Guarda(nuevo(QStringLiteral("BROCA"), QStringLiteral("B-1")));
  const int precio42 = entero(QStringLiteral("select precio_articulo_id from precios_articulos"
                                             " where articulo_id = :id and precio_empresa_id = 42"), {{"id", id}});
  const int precio421 = entero(QStringLiteral("select precio_articulo_id from precios_articulos"
                                              " where articulo_id = :id and precio_empresa_id = 421"), {{"id", id}});
  const int nivel = entero(QStringLiteral("select nivel_art_id from niveles_articulos where articulo_id = :id"), {{"id", id}});

  // The key passed here does not matter, because the keys list is cleared below.
  ArticuloGuardado a = nuevo(QStringLiteral("BROCA"), QString());
  a.id = id;
  a.claves.clear();     // an empty keys table keeps the stored keys
  a.impuestos.clear();  // an empty taxes table removes the stored taxes
  // Naming precio42 updates that price row in place, and preciosDel deletes the list-421 row by
  // its id.
  a.precios = {{precio42, 42, *Dinero::lee(QStringLiteral("99.99")), 1, 0, {}}};
  a.preciosDel = {precio421};
  // The stored level moves on; a row without warehouse is not written.
  a.niveles = {{nivel, 19, QStringLiteral("B-2"), 20, 10, 5}, {-1, std::nullopt, QString(), 0, 0, 0}};
  // With a.id set, the save is an update and returns the same id.
  EXPECT_EQ(store_.Guarda(a), id);

  EXPECT_EQ(idDe(QStringLiteral("B-1")), id);
  EXPECT_EQ(cuenta(QStringLiteral("impuestos_articulos"), id), 0);
  // Only list 42 remains, at the new 99.99, stored as 99.990000.
  EXPECT_EQ(texto(QStringLiteral("select list(precio_empresa_id || '=' || precio) from precios_articulos where articulo_id = :id"),
                  {{"id", id}}), QStringLiteral("42=99.990000"));
  // The same nivel_art_id survives with the new location: the row was updated, not replaced.
  EXPECT_EQ(texto(QStringLiteral("select list(nivel_art_id || ':' || localizacion) from niveles_articulos where articulo_id = :id"),
                  {{"id", id}}), QStringLiteral("%1:B-2").arg(nivel));

  // A level row removed from the list stays stored; a blank key is skipped.
  a.niveles.clear();
  // A non-empty keys list replaces the stored keys: B-1 goes, the blank key is skipped, and only
  // B-9 is left.
  a.claves = {{0, QStringLiteral("   "), 17}, {0, QStringLiteral("B-9"), 18}};
  store_.Guarda(a);
  EXPECT_EQ(cuenta(QStringLiteral("niveles_articulos"), id), 1);
  EXPECT_EQ(texto(QStringLiteral("select list(clave_articulo) from claves_articulos where articulo_id = :id"), {{"id", id}}),
            QStringLiteral("B-9"));
}

TEST_F(ArticuloStoreTest, FailedStepsShowTheirOwnTextsAndLeaveNothingChanged) {
  // A0002 lends its name to one case. A0001 is the article every case edits. The fingerprint is
  // taken once, before any case runs.
  const int otro = idDe(QStringLiteral("A0002"));
  const int id = idDe(QStringLiteral("A0001"));
  const QString antes = huella();
  struct Caso {
    const char* nombre;
    std::function<void(ArticuloGuardado&)> cambia;
    const char* texto;
    const char* titulo;
  };
  const std::vector<Caso> casos{
      {"another article's key",
       [](ArticuloGuardado& a) { a.claves = {{0, QStringLiteral("A0002"), 17}}; },
       "Hay otro artículo con la misma clave, no puede repetirla", "Error de datos"},
      {"a key without role",
       [](ArticuloGuardado& a) { a.claves = {{0, QStringLiteral("Z-1"), std::nullopt}}; },
       "Debe seleccionar el rol de la clave", "Error (precios)"},
      {"a price without list",
       [](ArticuloGuardado& a) { a.precios.push_back({0, std::nullopt, {}, 1, 0, {}}); },
       "Debe seleccionar el tipo de precio", "Error (precios)"},
      {"a price without currency",
       [](ArticuloGuardado& a) { a.precios = {{0, 422, {}, std::nullopt, 0, {}}}; },
       "Debe seleccionar la moneda del precio", "Error (precios)"},
      {"a price list twice",
       [](ArticuloGuardado& a) { a.precios = {{0, 422, {}, 1, 0, {}}, {0, 422, {}, 1, 0, {}}}; },
       "Otro usuario agregó precios al artículo y causan conflicto, vuelva a cargar el artículo", "Error de datos"},
      {"another article's name",
       [&](ArticuloGuardado& a) { a.ficha.nombre = texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", otro}}); },
       "Hay otro artículo con el mismo nombre, no puede repetirlo", "Error de datos"},
      // The last step: everything before it was written and goes back.
      {"a level of a warehouse the ERP lacks",
       [](ArticuloGuardado& a) { a.niveles = {{-1, 99999, QString(), 1, 1, 1}}; },
       "No se encontró un catálogo relacionado al artículo, vuelva a cargar el artículo", "Error de datos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case starts from a fresh complete article carrying A0001's id, so exactly one change
    // fails its save.
    ArticuloGuardado a = nuevo(QStringLiteral("OTRO NOMBRE"), QStringLiteral("Z-9"));
    a.id = id;
    a.precios.clear();  // the article has prices in those lists already
    c.cambia(a);
    const comun::Rechazo r = rechazo(a);
    EXPECT_EQ(r.texto(), QString::fromUtf8(c.texto));
    EXPECT_EQ(r.titulo(), QString::fromUtf8(c.titulo));
    // The fingerprint must match after every case, including the last one, where earlier steps had
    // already written rows.
    EXPECT_EQ(huella(), antes);
    // A rejected save leaves the update transaction ended.
    EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  }
  // Where the steps' own stops put the focus.
  ArticuloGuardado a = nuevo(QStringLiteral("OTRO NOMBRE"), QStringLiteral("Z-9"));
  // The second price (row 1) lacks its currency. The store reports the price grid, that row and
  // the Moneda field as the place of failure.
  a.precios = {{0, 42, {}, 1, 0, {}}, {0, 421, {}, std::nullopt, 0, {}}};
  rechazo(a);
  ASSERT_TRUE(store_.lugarFalla());
  EXPECT_EQ(store_.lugarFalla()->control, QStringLiteral("gPrecios"));
  EXPECT_EQ(store_.lugarFalla()->fila, 1);
  EXPECT_EQ(store_.lugarFalla()->campo, QStringLiteral("Moneda"));
}

TEST_F(ArticuloStoreTest, ARetryAfterAFailedInsertInsertsAgainAndChangesNoOtherArticle) {
  ArticuloGuardado a = nuevo(QStringLiteral("LIJA FINA"), QStringLiteral("A0003"));  // another article's key
  const QString antes = huella();
  EXPECT_EQ(rechazo(a).texto(), QStringLiteral("Hay otro artículo con la misma clave, no puede repetirla"));
  EXPECT_EQ(huella(), antes);
  // The editor kept no id of the failed insert: the retry is an insert again.
  EXPECT_EQ(a.id, 0);
  // The current owner of A0003 and its name are captured to show that the retry updated no other
  // article.
  const int duenoA0003 = idDe(QStringLiteral("A0003"));
  const QString filaA0003 = texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", duenoA0003}});
  // With the clashing key replaced, the same object saves as a new article.
  a.claves = {{0, QStringLiteral("LF-1"), 17}};
  const int id = store_.Guarda(a);
  EXPECT_NE(id, duenoA0003);
  EXPECT_EQ(idDe(QStringLiteral("A0003")), duenoA0003);
  EXPECT_EQ(texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", duenoA0003}}), filaA0003);
  EXPECT_EQ(texto(QStringLiteral("select nombre from articulos where articulo_id = :id"), {{"id", id}}), QStringLiteral("LIJA FINA"));
}

TEST_F(ArticuloStoreTest, AnArticleWithMovementsIsNotDeletedOneWithoutIsDeletedWhole) {
  // This is any article with a movement row. The assertion stops the test if the demo company has
  // none.
  const int conMovimientos = entero(QStringLiteral("select first 1 articulo_id from doctos_in_det"));
  ASSERT_GT(conMovimientos, 0);
  try {
    store_.Elimina(conMovimientos);
    ADD_FAILURE() << "deleted";
  } catch (const comun::Rechazo& r) {
    EXPECT_EQ(r.texto(), QStringLiteral("No se puede eliminar el artículo porque tiene movimientos capturados"));
    EXPECT_EQ(r.titulo(), QStringLiteral("Error de datos"));
  }
  // The refused delete kept both the article and its keys.
  EXPECT_EQ(cuenta(QStringLiteral("articulos"), conMovimientos), 1);
  EXPECT_GT(cuenta(QStringLiteral("claves_articulos"), conMovimientos), 0);

  // A freshly saved article has no movements, so its delete goes through, and each listed table is
  // checked for leftovers.
  const int id = store_.Guarda(nuevo(QStringLiteral("SIN MOVIMIENTOS"), QStringLiteral("SM-1")));
  store_.Elimina(id);
  for (const char* t : {"articulos", "claves_articulos", "precios_articulos", "niveles_articulos", "libres_articulos"})
    EXPECT_EQ(cuenta(QLatin1String(t), id), 0) << t;
}

TEST_F(ArticuloStoreTest, ReadsTheArticleAndItsListsBack) {
  ArticuloGuardado a = nuevo(QStringLiteral("SIERRA"), QStringLiteral("S-1"));
  // These fields are not set by nuevo, so they show that the ficha round-trips beyond the
  // defaults.
  a.ficha.estatus = QStringLiteral("C");
  a.ficha.causaSusp = QStringLiteral("Sin proveedor");
  a.ficha.fechaSusp = QDate(2026, 3, 4);
  a.ficha.seguimiento = QStringLiteral("S");
  a.ficha.diasGarantia = 30;
  a.ficha.notasVentas = QStringLiteral("Con estuche");
  a.ficha.cuentas[2] = QStringLiteral("401-01");
  const int id = store_.Guarda(a);
  catalogo::Tfdatos d;
  // CargaArticulo returns the ficha and fills d's tables with the keys, prices, taxes and levels.
  const catalogo::FichaArticulo f = store_.CargaArticulo(id, d);
  EXPECT_EQ(f.nombre, QStringLiteral("SIERRA"));
  EXPECT_EQ(f.estatus, QStringLiteral("C"));
  EXPECT_EQ(f.causaSusp, QStringLiteral("Sin proveedor"));
  EXPECT_EQ(f.fechaSusp, QDate(2026, 3, 4));
  EXPECT_EQ(f.lineaId, 411);
  EXPECT_EQ(f.seguimiento, QStringLiteral("S"));
  EXPECT_EQ(f.diasGarantia, 30);
  EXPECT_EQ(f.notasVentas, QStringLiteral("Con estuche"));
  EXPECT_TRUE(f.notasCompras.isEmpty());
  EXPECT_EQ(f.cuentas[2], QStringLiteral("401-01"));
  EXPECT_EQ(d.mClaves->recordCount(), 1);
  ASSERT_EQ(d.mPrecios->recordCount(), 2);
  d.mPrecios->first();
  // The first price row holds the 1234.5678 saved for list 42.
  EXPECT_EQ(d.mPrecios->asDinero(QStringLiteral("Precio")), *Dinero::lee(QStringLiteral("1234.5678")));
  // The save stamps each price with a change time, so UltCambio reads back as a valid date-time.
  EXPECT_TRUE(d.mPrecios->value(QStringLiteral("UltCambio")).toDateTime().isValid());
  EXPECT_EQ(d.mImpuestosArt->recordCount(), 1);
  EXPECT_EQ(d.mNivelesInventario->recordCount(), 1);
  EXPECT_EQ(store_.PrimeraClave(id), QStringLiteral("S-1"));
  // The values come back in the order the columns were asked for: COLOR first, then VALOR_PUNTOS,
  // which is null and so reads as an invalid variant.
  const auto libres = store_.CargaLibres(id, {QStringLiteral("COLOR"), QStringLiteral("VALOR_PUNTOS")});
  ASSERT_TRUE(libres);
  EXPECT_EQ(libres->at(0).toString(), QStringLiteral("ROJO"));
  EXPECT_FALSE(libres->at(1).isValid());
  // The editor reads on the view transaction: the save's commit left the
  // update transaction ended, and no read started it again.
  store_.CargaCatalogos(d);
  store_.Atributos();
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
}

}  // namespace
