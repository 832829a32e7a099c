// The reads of the article list on the demo company: the key column in both
// modes, the custom field and its checked column, the purchase mode.
#include "apoyo/erp_temporal.h"
#include "catalogo/articulos_lista_store.h"
#include "comun/sesion.h"

#include <gtest/gtest.h>

namespace {

using catalogo::ArticulosListaStore;
using catalogo::OpcionesCarga;
using erp::Base;

// With only the first argument given, the options mean principal key only, no purchase mode, no
// supplier and no custom column.
OpcionesCarga opciones(bool todas, bool compras = false, const QString& prov = {}, const QString& col = {}) {
  OpcionesCarga o;
  o.todasLasClaves = todas;
  o.compras = compras;
  o.cveProv = prov;
  o.nomCol = col;
  return o;
}

class ArticulosListaStoreTest : public ::testing::Test {
 protected:
  ArticulosListaStoreTest() { erp_.conecta(sesion_); }

  // Runs a single-value query on the company base through erp_ and reads it as an integer.
  int cuenta(const QString& sql) { return erp_.valor(Base::Empresa, sql)->aInt(); }
  // The row of the article whose principal key is `clave`.
  bool vaA(const QString& clave) {
    // Finds the article's id through any of its keys, then moves mArt_ to that row. It returns
    // false when the loaded rows do not include that article.
    const int id = erp_.valor(Base::Empresa, QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :c"),
                              {{QStringLiteral("c"), clave}})->aInt();
    return mArt_.locate(QStringLiteral("ARTICULO_ID"), id);
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  ArticulosListaStore store_{sesion_.fbDatabase, sesion_.fbViewTrans};
  datos::MemTable mArt_;
};

TEST_F(ArticulosListaStoreTest, ReadsEveryArticleWithThePrincipalKeyOrAllKeys) {
  const int articulos = cuenta(QStringLiteral("select count(*) from articulos"));
  // Carga returns the number of rows it loaded, and with default options that number is every
  // article.
  EXPECT_EQ(store_.Carga(mArt_, {}), articulos);
  EXPECT_EQ(mArt_.fieldCount(), 11);
  ASSERT_TRUE(vaA(QStringLiteral("A0001")));
  EXPECT_EQ(mArt_.asString(QStringLiteral("CLAVE_ARTICULO")), QStringLiteral("A0001"));
  EXPECT_EQ(mArt_.asString(QStringLiteral("LINEA")), QStringLiteral("Herramientas"));
  EXPECT_EQ(mArt_.asString(QStringLiteral("GRUPO")), QStringLiteral("Ferretería"));
  EXPECT_EQ(mArt_.asString(QStringLiteral("ESTATUS")), QStringLiteral("A"));
  EXPECT_TRUE(mArt_.isNull(QStringLiteral("FECHA_ULTIMA_COMPRA")));

  int progreso = 0;
  // The progress callback's last call reports the full row count.
  EXPECT_EQ(store_.Carga(mArt_, opciones(true), [&](int n) { progreso = n; }), articulos);
  EXPECT_EQ(progreso, articulos);
  ASSERT_TRUE(vaA(QStringLiteral("A0001")));
  // In all-keys mode the cell joins the keys with '^'. They are sorted because their order is not
  // fixed.
  QStringList claves = mArt_.asString(QStringLiteral("CLAVE_ARTICULO")).split(u'^');
  claves.sort();
  // Role 18 is the secondary key the demo gives A0001.
  const QString barras = erp_.valor(Base::Empresa, QStringLiteral(
      "select c.clave_articulo from claves_articulos c join claves_articulos p on p.articulo_id = c.articulo_id"
      " where p.clave_articulo = 'A0001' and c.rol_clave_art_id = 18"))->aString();
  EXPECT_EQ(claves, (QStringList{barras, "A0001"}));
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());  // the list never touches the update transaction
}

TEST_F(ArticulosListaStoreTest, TheKeyColumnNeverFailsOnManyKeys) {
  // Twenty keys of twenty characters exceed the field's 350 characters.
  erp_.ejecuta(Base::Empresa, QStringLiteral(
      "set term ^; execute block as declare i integer = 0; declare a integer; begin "
      "select articulo_id from claves_articulos where clave_articulo = 'A0001' into :a; "
      "while (i < 20) do begin "
      "insert into claves_articulos (clave_articulo_id, clave_articulo, articulo_id, rol_clave_art_id) "
      "values (-1, 'LARGA-' || lpad(:i, 14, '0'), :a, 18); i = i + 1; end end^ set term ;^"));
  // A0001 has its principal key, its role-18 key and twenty 20-character keys, which is well over
  // 350 characters once joined.
  store_.Carga(mArt_, opciones(true));
  ASSERT_TRUE(vaA(QStringLiteral("A0001")));
  // The joined keys are cut to the field's 350 characters instead of failing the load.
  EXPECT_EQ(mArt_.asString(QStringLiteral("CLAVE_ARTICULO")).size(), 350);
}

TEST_F(ArticulosListaStoreTest, CustomFieldComesFromAnAttributeWhoseColumnExists) {
  // The attribute is named by its id as text, and 471 is the demo's Color attribute.
  auto campo = store_.LeeCampoParticular(QStringLiteral("471"));
  ASSERT_TRUE(campo);
  EXPECT_EQ(campo->nombre, QStringLiteral("Color"));
  EXPECT_EQ(campo->columna, QStringLiteral("COLOR"));

  // No such attribute, not a number, a null-less attribute whose column is
  // missing or is text meant to change the statement: no custom field.
  erp_.ejecuta(Base::Empresa, QStringLiteral(
      "insert into atributos (atributo_id, clave_objeto, nombre, nombre_columna, tipo) "
      "values (990, 'ARTICULOS', 'Falsa', 'COLOR FROM RDB$DATABASE --', 'C');"
      "insert into atributos (atributo_id, clave_objeto, nombre, nombre_columna, tipo) "
      "values (991, 'ARTICULOS', 'Inexistente', 'NO_EXISTE', 'C');"
      "insert into atributos (atributo_id, clave_objeto, nombre, nombre_columna, tipo) "
      "values (992, 'ARTICULOS', 'Llave', 'articulo_id', 'C');"));
  // 992 names articulo_id, a column that does exist, and it still yields no custom field.
  for (const char* id : {"9999", "", "abc", "990", "991", "992"})
    EXPECT_FALSE(store_.LeeCampoParticular(QString::fromLatin1(id))) << id;
  // A column spelt in lower case is the same unquoted column.
  EXPECT_EQ(store_.ColumnaLibre(QStringLiteral("valor_puntos")), QStringLiteral("VALOR_PUNTOS"));
}

TEST_F(ArticulosListaStoreTest, CustomColumnIsLoadedAndReadAgainForOneArticle) {
  // Naming a column adds a twelfth field after the eleven standard ones.
  store_.Carga(mArt_, opciones(false, false, {}, QStringLiteral("COLOR")));
  ASSERT_EQ(mArt_.fieldCount(), 12);
  EXPECT_EQ(mArt_.field(catalogo::campo::Particular).nombre, QStringLiteral("COLOR"));
  // Product 6 (paints) model 1 is black.
  ASSERT_TRUE(vaA(QStringLiteral("A0126")));
  EXPECT_EQ(mArt_.asString(QStringLiteral("COLOR")), QStringLiteral("NEGRO"));
  const int id = mArt_.asInteger(QStringLiteral("ARTICULO_ID"));
  // The base is changed after the load, so mArt_ still holds NEGRO.
  erp_.ejecuta(Base::Empresa, QStringLiteral("update libres_articulos set color = 'VERDE' where articulo_id = %1").arg(id));
  // LeeCampo reads the base again for this one article, so it sees VERDE.
  EXPECT_EQ(store_.LeeCampo(QStringLiteral("COLOR"), id).toString(), QStringLiteral("VERDE"));
  // A name that is not an identifier never reaches the statement.
  EXPECT_THROW(store_.LeeCampo(QStringLiteral("COLOR\" --"), id), fb::Error);
}

TEST_F(ArticulosListaStoreTest, PurchaseModeListsOnlyTheSuppliersArticlesWithKeysInCapitals) {
  // A lower-case role-18 key is added to A0002 to show how purchase mode spells keys.
  erp_.ejecuta(Base::Empresa, QStringLiteral(
      "insert into claves_articulos (clave_articulo_id, clave_articulo, articulo_id, rol_clave_art_id) "
      "select -1, 'ferr-1', articulo_id, 18 from claves_articulos where clave_articulo = 'A0002'"));
  const int de511 = cuenta(QStringLiteral("select count(*) from precios_compra where proveedor_id = 511"));
  ASSERT_GT(de511, 0);
  // The loaded count equals supplier 511's purchase-price rows in the demo.
  EXPECT_EQ(store_.Carga(mArt_, opciones(true, true, QStringLiteral("511"))), de511);
  ASSERT_TRUE(vaA(QStringLiteral("A0002")));
  EXPECT_TRUE(mArt_.asString(QStringLiteral("CLAVE_ARTICULO")).split(u'^').contains(QStringLiteral("FERR-1")));
  EXPECT_FALSE(vaA(QStringLiteral("A0200")));  // papers come from another supplier

  // Supplier 514 has no purchase prices, so nothing is loaded.
  EXPECT_EQ(store_.Carga(mArt_, opciones(false, true, QStringLiteral("514"))), 0);
}

}  // namespace
