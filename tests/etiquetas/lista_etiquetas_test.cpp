// The label list: the label price over the ERP's procedure versions, the
// additions (merge by article, kept prices, empty keys, unknown keys),
// the label data file's bytes and the print list with its custom fields.

#include "etiquetas_fixture.h"

#include "etiquetas/precio_etiqueta.h"

#include <QDate>

#include <map>

namespace etiquetas_test {
namespace {

using etiquetas::CampoLibre;
using valores::Dinero;

// Dereferences what Dinero::lee returns without a check, so every literal given to this helper
// must be text that lee accepts.
Dinero pesos(const char* texto) { return *Dinero::lee(QString::fromLatin1(texto)); }

// --- the price ---------------------------------------------------------------------

TEST(PrecioEtiqueta, ValuesByNumberOfInputs) {
  // The five fields of the price input reappear at fixed positions in each layout. In the
  // twelve-input layout, 77 goes to position 0, 12.5 to 1, 3 to 4, the date to 5, a fixed "N" to
  // 10 and a null to 11.
  const etiquetas::EntradaPrecio e{77, pesos("12.5"), 3, QDate(2025, 3, 5), 9};
  const auto doce = etiquetas::ArgumentosPrecio(12, e);
  ASSERT_TRUE(doce);
  ASSERT_EQ(doce->size(), 12u);
  EXPECT_EQ(std::get<std::int32_t>((*doce)[0]), 77);
  EXPECT_EQ(std::get<Dinero>((*doce)[1]), pesos("12.5"));
  EXPECT_EQ(std::get<std::int32_t>((*doce)[3]), 654321);
  EXPECT_EQ(std::get<std::int32_t>((*doce)[4]), 3);
  EXPECT_EQ(std::get<QDate>((*doce)[5]), QDate(2025, 3, 5));
  EXPECT_EQ(std::get<QString>((*doce)[10]), QStringLiteral("N"));
  EXPECT_TRUE(std::holds_alternative<fb::Nulo>((*doce)[11]));
  // decima is the expected integer at position 9; it is empty for nine inputs because that layout
  // has no position 9.
  struct Caso {
    int entradas;
    std::optional<int> decima;
  } casos[] = {{9, std::nullopt}, {10, 9}, {11, 9}};
  for (const Caso& c : casos) {
    const auto v = etiquetas::ArgumentosPrecio(c.entradas, e);
    ASSERT_TRUE(v) << c.entradas;
    ASSERT_EQ(static_cast<int>(v->size()), c.entradas);
    // The nine-, ten- and eleven-input layouts share "P" at position 3 and "S" at position 8,
    // while the twelve-input layout holds the integer 654321 at position 3.
    EXPECT_EQ(std::get<QString>((*v)[3]), QStringLiteral("P"));
    EXPECT_EQ(std::get<QString>((*v)[8]), QStringLiteral("S"));
    if (c.decima) {
      // For ten and eleven inputs, position 9 carries the input's last field, 9 here.
      EXPECT_EQ(std::get<std::int32_t>((*v)[9]), *c.decima);
    }
  }
  // Only the eleven-input layout has a position 10, and it holds 0 there.
  EXPECT_EQ(std::get<std::int32_t>((*etiquetas::ArgumentosPrecio(11, e))[10]), 0);
  // Only nine to twelve inputs have a layout; 0, 8 and 13 give an empty result rather than a
  // truncated or padded vector.
  for (int n : {0, 8, 13}) EXPECT_FALSE(etiquetas::ArgumentosPrecio(n, e)) << n;
}

// With promo set, precio keeps the undiscounted result and precioSN holds the discounted one;
// without it, both are discounted. A negative result gives a price of 0 and no precioSN at all.
TEST(PrecioEtiqueta, DiscountRoundedHalfToEvenOverTheWholeResult) {
  struct Caso {
    const char* resultado;
    double dscto;
    bool promo;
    const char* precio;
    // An empty sn means the case expects no discounted price.
    std::optional<const char*> sn;
  } casos[] = {
      {"100", 10, true, "100", "90"},
      {"100", 10, false, "90", "90"},
      {"1.2345", 10, false, "1.111", "1.111"},
      {"1.2355", 10, false, "1.112", "1.112"},
      {"-1", 10, true, "0", std::nullopt},
      {"-1", 0, false, "0", std::nullopt},
      {"50", 0, true, "50", "50"},
  };
  for (const Caso& c : casos) {
    // For 1.2345 at 10%: 1.2345 × 0.9 = 1.11105. That is a tie at the fourth decimal, which goes
    // to the even 1.1110, shown as "1.111". For 1.2355 the tie 1.11195 goes to 1.1120.
    const etiquetas::PrecioEtiqueta p = etiquetas::CalculaPrecio(pesos(c.resultado), c.dscto, c.promo);
    EXPECT_EQ(p.precio, pesos(c.precio)) << c.resultado;
    // Presence is checked apart from the value, so a missing precioSN is reported even when the
    // case expects none.
    EXPECT_EQ(p.precioSN.has_value(), c.sn.has_value()) << c.resultado;
    if (c.sn && p.precioSN) {
      EXPECT_EQ(*p.precioSN, pesos(*c.sn)) << c.resultado;
    }
  }
}

// The discount of a label at its boundaries: ties at the fourth decimal go
// to the even neighbour, negatives mirror them, the largest amounts stay exact.
TEST(PrecioEtiqueta, DiscountAtItsBoundaries) {
  // descontado is the expected discounted amount, compared through texto() so both sides are
  // rendered the same way.
  struct Caso {
    const char* resultado;
    double dscto;
    const char* descontado;
  } casos[] = {
      {"0.0001", 50, "0"},        {"0.0003", 50, "0.0002"},   {"-0.0001", 50, "0"},
      {"-0.0003", 50, "-0.0002"}, {"1.2345", 10, "1.111"},    {"1.2355", 10, "1.112"},
      {"0.0005", 10, "0.0004"},   {"0.0015", 10, "0.0014"},   {"0.0025", 10, "0.0022"},
      {"0.0001", 0.5, "0.0001"},  {"100", 12.345678, "87.6543"}, {"1", 100, "0"},
      {"1", 150, "-0.5"},         {"10", 0, "10"},            {"922337203685477.5807", 0, "922337203685477.5807"},
      {"922337203685477.5807", 50, "461168601842738.7904"},
      {"-922337203685477.5807", 50, "-461168601842738.7904"},
  };
  // Traced ties: 0.0003 at 50% is 0.00015, which goes to the even 0.0002. 0.0015 at 10% is
  // 0.00135, which goes to 0.0014. 0.0001 at 0.5% is 0.0000995, which rounds to 0.0001. A discount
  // of 150% goes below zero (-0.5) with no clamp. Half of the largest amount,
  // 461168601842738.79035, ties and goes to the even ...7904.
  for (const Caso& c : casos)
    EXPECT_EQ(etiquetas::Descontado(pesos(c.resultado), c.dscto).texto(), pesos(c.descontado).texto())
        << c.resultado << " at " << c.dscto;
}

// Adds to the shared fixture two helpers: one swaps in a price procedure with a chosen number of
// inputs, and one reads a label's price.
class ListaEtiquetasTest : public EtiquetasFixture {
 protected:
  // PRECIO_CON_IMPTO_SI of `entradas` inputs whose result tells what it was given.
  void variante(int entradas) {
    // The first two inputs are typed like the price input's id and amount. Every later input is
    // VARCHAR(20), so the bodies cast those back to integers.
    QStringList params{QStringLiteral("V1 INTEGER"), QStringLiteral("V2 NUMERIC(18,6)")};
    // For twelve inputs this declares V3 through V12, one per position that ArgumentosPrecio
    // fills.
    for (int i = 3; i <= entradas; ++i) params << QStringLiteral("V%1 VARCHAR(20)").arg(i);
    QString cuerpo;
    switch (entradas) {
      // V4 and V5 are positions 3 and 4. With 654321 at position 3 and a count of 1, the result is
      // 654321 × 10 + 1 = 6543211.
      case 12: cuerpo = QStringLiteral("CAST(V4 AS INTEGER) * 10 + CAST(V5 AS INTEGER)"); break;
      // V10 and V11 are positions 9 and 10. With the branch id 7 and 0, the result is 7 × 10 + 0 +
      // 0.5 = 70.5.
      case 11: cuerpo = QStringLiteral("CAST(V10 AS INTEGER) * 10 + CAST(V11 AS INTEGER) + 0.5"); break;
      // The 0.25 shows the result came from this body. With no branch, V10 is 0, giving 0.25.
      case 10: cuerpo = QStringLiteral("CAST(V10 AS INTEGER) + 0.25"); break;
      // Nine inputs pass the amount straight back, so the label shows the stored price unchanged.
      default: cuerpo = QStringLiteral("V2"); break;
    }
    // The existing procedure is dropped first so the CREATE below does not collide with it.
    ejecuta(QStringLiteral("DROP PROCEDURE PRECIO_CON_IMPTO_SI"));
    // SET TERM switches the terminator to ^ so that the semicolons inside the body do not end the
    // CREATE statement early.
    ejecuta(QStringLiteral("SET TERM ^;\nCREATE PROCEDURE PRECIO_CON_IMPTO_SI (%1) RETURNS (PRECIO_CON_IMPTO NUMERIC(18,6),"
                           " IMPUESTOS NUMERIC(18,6)) AS BEGIN PRECIO_CON_IMPTO = %2; IMPUESTOS = 0; SUSPEND; END^\n"
                           "SET TERM ;^\n")
                .arg(params.join(u','), cuerpo));
  }
  // Reads the m-th price field from mArt's current row; the default m = 1 is the first chosen
  // list.
  Dinero precio(etiquetas::ListaEtiquetas& l, int m = 1) {
    return l.mArt.asDinero(etiquetas::ListaEtiquetas::CampoPrecio(m));
  }
};

// One version of the procedure per case: an attachment that prepared it keeps it in use.
struct Version {
  int entradas;
  bool sucursal;
  const char* esperado;
};
// Parameterised over Version so each procedure layout runs in its own test with a fresh procedure.
class VersionPrecioTest : public ListaEtiquetasTest, public ::testing::WithParamInterface<Version> {};

TEST_P(VersionPrecioTest, EachProcedureVersionGetsItsInputs) {
  const Version& c = GetParam();
  const int a = articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 12.5}});
  // Only these cases create branch 7 as the main branch. The ten-input case without it shows V10
  // falling to 0.
  if (c.sucursal) ejecuta(QStringLiteral("INSERT INTO SUCURSALES (SUCURSAL_ID, NOMBRE, ES_MATRIZ) VALUES (7, 'Matriz', TRUE)"));
  variante(c.entradas);
  auto l = lista({kLista});
  // Each case sets sucId from the store's main branch, which is 7 when the row above was inserted.
  l->sucId = store_->SucursalMatriz();
  ASSERT_TRUE(l->AgregaArticulo(QString(), a, 1));
  EXPECT_EQ(precio(*l), pesos(c.esperado));
}
INSTANTIATE_TEST_SUITE_P(Versiones, VersionPrecioTest,
                         ::testing::Values(Version{12, true, "6543211"}, Version{11, true, "70.5"},
                                           Version{10, true, "7.25"}, Version{10, false, "0.25"},
                                           Version{9, true, "12.5"}));

// With precSP on and a 10% discount, list 1 keeps 100 and PrecioSN1 holds 90, as CalculaPrecio
// does with promo set.
TEST_F(ListaEtiquetasTest, AddingAgainRaisesOnlyTheCount) {
  const int a = articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1"), QStringLiteral("750100")}, {{kLista, 100}, {kMayoreo, 80}});
  descuento(a, 10);
  auto l = lista({kLista, kMayoreo});
  l->precSP = true;
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("750100"), 0, 0));  // a count below 1 is 1
  EXPECT_EQ(l->mArt.asString(QStringLiteral("clave")), QStringLiteral("A1"));  // the label role's key, not the one typed
  EXPECT_EQ(precio(*l, 1), pesos("100"));
  EXPECT_EQ(l->mArt.asDinero(QStringLiteral("PrecioSN1")), pesos("90"));
  // The second list's price comes through undiscounted as 80.
  EXPECT_EQ(precio(*l, 2), pesos("80"));
  EXPECT_DOUBLE_EQ(l->mArt.asFloat(QStringLiteral("dscto")), 10);
  // The stored price changes before the second addition, to show that a merged row does not reread
  // its price.
  ejecuta(QStringLiteral("UPDATE PRECIOS_ARTICULOS SET PRECIO = 500 WHERE ARTICULO_ID = %1").arg(a));
  // A1 is the same article as the barcode typed before, so the row's count goes from 1 to 5 and no
  // new row is added.
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("A1"), 0, 4));
  ASSERT_EQ(l->mArt.recordCount(), 1);
  EXPECT_EQ(l->mArt.asInteger(QStringLiteral("cantidad")), 5);
  EXPECT_EQ(precio(*l, 1), pesos("100"));
  // Neither addition showed the user any notice.
  EXPECT_EQ(guion_.llamadas().size(), 0u);
}

// With iIDRolAlt set, a key of that other role still finds the article and lands in ClaveAlt. The
// label key stays empty when the article has none of the label role.
TEST_F(ListaEtiquetasTest, KeysOfOtherRolesAndUnknownKeys) {
  articulo(QStringLiteral("SIN CLAVE DE ETIQUETA"), {QString()});
  const int b = articulo(QStringLiteral("CODIGO"), {QStringLiteral("B1"), QStringLiteral("7502")});
  // Removing B1 leaves article b with only its key 7502.
  ejecuta(QStringLiteral("DELETE FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'B1'"));
  auto l = lista();
  l->iIDRolAlt = kRolOtro;
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("7502"), 0, 2));
  EXPECT_EQ(l->mArt.asInteger(QStringLiteral("ID")), b);
  EXPECT_EQ(l->mArt.asString(QStringLiteral("clave")), QString());
  EXPECT_EQ(l->mArt.asString(QStringLiteral("ClaveAlt")), QStringLiteral("7502"));
  // An unknown key returns false, shows one notice and leaves the one existing row untouched.
  EXPECT_FALSE(l->AgregaArticulo(QStringLiteral("NO-EXISTE"), 0, 1));
  EXPECT_EQ(guion_.cuenta(QStringLiteral("No fue posible encontrar el artículo")), 1);
  EXPECT_EQ(l->mArt.recordCount(), 1);
  // Created without lists, mArt has only the design fields, kCamposDiseno of them.
  EXPECT_EQ(l->mArt.fieldCount(), etiquetas::kCamposDiseno);  // no list chosen: no price fields
}

// The read-ahead gives each addition what its own reads give: the same
// rows, prices to the ten-thousandth, notices and alternate keys, for each
// version of the price procedure (0: the company's own).
class PrecargaTest : public ListaEtiquetasTest, public ::testing::WithParamInterface<int> {};

// propia adds each article with its own reads. leida reads the same ids and keys ahead, then adds
// them; every cell of the two lists must match.
TEST_P(PrecargaTest, AdditionsReadAheadMatchTheirOwnReads) {
  const int a = articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1"), QStringLiteral("750100")},
                         {{kLista, 100}, {kMayoreo, 80}});
  descuento(a, 10);
  articulo(QStringLiteral("PINZA"), {QStringLiteral("P1"), QStringLiteral("750200")}, {{kLista, 12.3456}});
  articulo(QStringLiteral("SIN PRECIO"), {QStringLiteral("S1")});
  const int d = articulo(QStringLiteral("DADO"), {QStringLiteral("D1")}, {{kMayoreo, 7.5}});
  ejecuta(QStringLiteral("INSERT INTO SUCURSALES (SUCURSAL_ID, NOMBRE, ES_MATRIZ) VALUES (7, 'Matriz', TRUE)"));
  // Loyalty points and a location in the warehouse are read ahead too.
  ejecuta(QStringLiteral("ALTER TABLE LIBRES_ARTICULOS ADD VALOR_PUNTOS INTEGER"));
  ejecuta(QStringLiteral("INSERT INTO LIBRES_ARTICULOS (ARTICULO_ID, VALOR_PUNTOS) VALUES (%1, 40)").arg(a));
  const int alm = valor(QStringLiteral("select first 1 almacen_id from almacenes"))->aInt();
  ejecuta(QStringLiteral("INSERT INTO NIVELES_ARTICULOS (NIVEL_ART_ID, ARTICULO_ID, ALMACEN_ID, LOCALIZACION) "
                         "VALUES (-1, %1, %2, 'PASILLO 4')").arg(d).arg(alm));
  // Parameter 0 keeps the company's own procedure; any other value swaps in the layout with that
  // many inputs.
  if (GetParam() != 0) variante(GetParam());
  struct Alta {
    const char* clave;
    int id;
    int cantidad;
  } altas[] = {{"", a, 1},  {"P1", 0, 2},        {"S1", 0, 1}, {"", 999999, 1},
               {"NO-EXISTE", 0, 1}, {"750100", 0, 3}, {"", d, 1}, {"750200", 0, 1}};
  // Both lists get the same settings, because different settings would change the rows and break
  // the cell-by-cell comparison.
  const auto llena = [&](etiquetas::ListaEtiquetas& l) {
    l.iIDRolAlt = kRolOtro;
    l.precSP = true;
    l.sucId = store_->SucursalMatriz();
    l.hoy = QDate::currentDate();
    l.almacenLocalizacion = alm;
    l.conPuntos = true;
  };
  auto propia = lista({kLista, kMayoreo});
  llena(*propia);
  for (const Alta& x : altas) propia->AgregaArticulo(QString::fromLatin1(x.clave), x.id, x.cantidad);
  const int avisos = guion_.cuenta(QStringLiteral("No fue posible encontrar el artículo"));
  // The two notices come from 999999 and NO-EXISTE.
  EXPECT_EQ(avisos, 2);

  auto leida = lista({kLista, kMayoreo});
  llena(*leida);
  std::vector<int> ids;
  std::map<QString, int> claves;
  for (const Alta& x : altas) {
    if (x.id != 0) ids.push_back(x.id);
    else claves[QString::fromLatin1(x.clave)] = store_->IdArticuloClave(QString::fromLatin1(x.clave));
  }
  leida->Precarga(ids, claves);
  // Read ahead, not read again: a name changed since is not seen.
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = 'OTRO' WHERE ARTICULO_ID = %1").arg(d));
  for (const Alta& x : altas) leida->AgregaArticulo(QString::fromLatin1(x.clave), x.id, x.cantidad);
  leida->OlvidaPrecarga();
  // The notice counter spans both lists, so the read-ahead additions must add exactly as many
  // notices again.
  EXPECT_EQ(guion_.cuenta(QStringLiteral("No fue posible encontrar el artículo")), 2 * avisos);

  // Equal counts are asserted first, so the cell loop below never indexes past either table.
  ASSERT_EQ(leida->mArt.recordCount(), propia->mArt.recordCount());
  ASSERT_EQ(leida->mArt.fieldCount(), propia->mArt.fieldCount());
  for (int r = 0; r < propia->mArt.recordCount(); ++r)
    for (int c = 0; c < propia->mArt.fieldCount(); ++c)
      EXPECT_EQ(leida->mArt.valueAt(r, c), propia->mArt.valueAt(r, c))
          << "row " << r << ", " << propia->mArt.fieldNames().at(c).toStdString();
  // Row 1 is the pliers' row, the second distinct article added. It carries 750200 as its
  // alternate key even though it was first added as P1.
  EXPECT_EQ(leida->mArt.valueAt(1, leida->mArt.fieldIndex(QStringLiteral("ClaveAlt"))), QVariant(QStringLiteral("750200")));
  // Returns the row whose ID matches, or -1 when no row has it.
  const auto fila = [&](int id) {
    for (int r = 0; r < leida->mArt.recordCount(); ++r)
      if (leida->mArt.valueAt(r, leida->mArt.fieldIndex(QStringLiteral("ID"))).toInt() == id) return r;
    return -1;
  };
  EXPECT_EQ(leida->mArt.valueAt(fila(a), leida->mArt.fieldIndex(QStringLiteral("Puntos"))).toInt(), 40);
  EXPECT_EQ(leida->mArt.valueAt(fila(d), leida->mArt.fieldIndex(QStringLiteral("Localizacion"))),
            QVariant(QStringLiteral("PASILLO 4")));
}
// 0 runs the company's own procedure; the others run the layouts with 12, 11, 10 and 9 inputs.
INSTANTIATE_TEST_SUITE_P(Versiones, PrecargaTest, ::testing::Values(0, 12, 11, 10, 9));

// More articles than one batch holds, each with its own price, read ahead:
// each gets its own price, not one of the first batch's; an article with
// two keys of the label role gets the first stored (the lower key id), as
// its own read gives it.
TEST_F(ListaEtiquetasTest, ReadAheadPastTheFirstBatchKeepsEachPriceAndTheFirstLabelKey) {
  // Past a batch of the prices and of the articles' block alike.
  const int n = std::max(etiquetas::EtiquetasStore::kPorLote, etiquetas::EtiquetasStore::kIdsPorBloque) + 3;
  // Article i is named "ART i" and costs 10 + i/4 on the general list.
  ejecuta(QStringLiteral("SET TERM ^;\nEXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE a INTEGER; BEGIN\n"
                         "WHILE (i < %1) DO BEGIN\n"
                         "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ART ' || :i, 'PZA') "
                         "RETURNING ARTICULO_ID INTO :a;\n"
                         "INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'K' || :i, :a, %2);\n"
                         "INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, PRECIO, MONEDA_ID) "
                         "VALUES (-1, :a, %3, 10 + :i * 0.25, 1);\n"
                         "i = i + 1; END END^\nSET TERM ;^\n")
              .arg(n)
              .arg(kRolEtiqueta)
              .arg(kLista));
  std::vector<int> ids;
  {
    // Reads back the ids the block assigned, in ascending order, so that ids[i] is the article
    // named "ART i".
    fb::Query q(sesion_.fbDatabase, sesion_.fbViewTrans);
    q.setSql(QStringLiteral("select articulo_id from articulos where nombre starting with 'ART ' order by articulo_id"));
    // The query runs in the view transaction, which is started first if it is not already active.
    if (!sesion_.fbViewTrans.activa()) sesion_.fbViewTrans.start();
    q.exec();
    while (q.fetch()) ids.push_back(q.campo(0).aInt());
  }
  // The block must have inserted exactly n articles, or the row-by-row checks below would
  // misalign.
  ASSERT_EQ(static_cast<int>(ids.size()), n);
  const int dos = articulo(QStringLiteral("DOS CLAVES"), {QStringLiteral("PRIMERA")}, {{kLista, 3}});
  // Adds a second key of the label role to the same article; it is stored after PRIMERA.
  valor(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'SEGUNDA', :a, :r) RETURNING CLAVE_ARTICULO_ID"),
        {{QStringLiteral("a"), dos}, {QStringLiteral("r"), kRolEtiqueta}});
  // The two-key article comes last, so it is row n after the additions.
  ids.push_back(dos);

  auto leida = lista({kLista});
  leida->Precarga(ids, {});
  // Articles are added by id with an empty key, in the order they were read ahead.
  for (int id : ids) leida->AgregaArticulo(QString(), id, 1);
  leida->OlvidaPrecarga();
  ASSERT_EQ(leida->mArt.recordCount(), n + 1);
  for (int r = 0; r < n; ++r) {
    leida->mArt.goTo(r);
    // mid(4) strips the "ART " prefix, so the name "ART 7" gives i = 7.
    const int i = leida->mArt.asString(QStringLiteral("articulo")).mid(4).toInt();
    // Price in ten-thousandths: 10 is 100000 and each quarter is 2500. For i = 7, 100000 + 17500 =
    // 117500, which is 11.75.
    EXPECT_EQ(precio(*leida), Dinero::deDiezmilesimos(100000 + i * 2500)) << "article " << i;
  }
  leida->mArt.goTo(n);
  EXPECT_EQ(leida->mArt.asString(QStringLiteral("clave")), QStringLiteral("PRIMERA"));
  auto propia = lista({kLista});
  // The article's own read, without read-ahead, must choose the same label key.
  ASSERT_TRUE(propia->AgregaArticulo(QString(), dos, 1));
  EXPECT_EQ(propia->mArt.asString(QStringLiteral("clave")), QStringLiteral("PRIMERA"));
}

// --- the label data file ----------------------------------------------------------

TEST_F(ListaEtiquetasTest, DataFileBytes) {
  // This article is added and then marked not to print, so it must be missing from the file.
  articulo(QStringLiteral("NO SE IMPRIME"), {QStringLiteral("X9")}, {{kLista, 1}, {kMayoreo, 2}});
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 120}, {kMayoreo, 100}});
  articulo(QStringLiteral("PIÑA, EN ALMÍBAR"), {QStringLiteral("B2")}, {{kLista, 110}, {kMayoreo, 99.5}});
  auto l = lista({kLista, kMayoreo});
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("X9"), 0, 1));
  l->mArt.setValue(QStringLiteral("imprimir"), false);
  l->mArt.post();
  // Each line is key, count, price and name, ended by CRLF. With these two lists, the price
  // written is the second list's (100 and 99.5), not the general one.
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("A1"), 0, 3));
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("B2"), 0, 1));
  // The name's comma is written as is, and the accented letters take one Latin-1 byte each. The
  // literal is split after each \x escape so that the next letter is not read as more hex digits.
  EXPECT_EQ(l->ArchivoBarTender(false), QByteArray("A1,3,100,MARTILLO\r\nB2,1,99.5,PI\xD1" "A, EN ALM\xCD" "BAR\r\n"));

  // Typed articles: the location in the fourth place, no price known.
  auto t = lista({kLista});
  // The arguments are key, name, count text and location. An unregistered article has no price, so
  // the price stays empty.
  t->AgregaNoRegistrado(QStringLiteral("T1"), QStringLiteral("Caja"), QStringLiteral("5"), QStringLiteral("Pasillo 3"));
  // With true, the location takes the fourth place and the name moves to fifth.
  EXPECT_EQ(t->ArchivoBarTender(true), QByteArray("T1,5,,Pasillo 3,Caja\r\n"));
  // A count that is not whole, like 2.5, throws instead of adding a row.
  EXPECT_THROW(t->AgregaNoRegistrado(QStringLiteral("T2"), QStringLiteral("Caja"), QStringLiteral("2.5"), {}),
               std::invalid_argument);
  // An empty name still adds nothing silently: it shows one notice naming the key.
  t->AgregaNoRegistrado(QStringLiteral("T3"), QString(), QStringLiteral("1"), {});
  EXPECT_EQ(guion_.cuenta(QStringLiteral("El artículo con clave T3 no tiene nombre.")), 1);

  // No price list: the line keeps an empty price.
  auto s = lista();
  ASSERT_TRUE(s->AgregaArticulo(QStringLiteral("A1"), 0, 3));
  s->mArt.last();
  // Without a chosen list, the line keeps its price position but leaves it empty.
  EXPECT_EQ(s->ArchivoBarTender(false), QByteArray("A1,3,,MARTILLO\r\n"));
}

// --- the print list ----------------------------------------------------------------

TEST_F(ListaEtiquetasTest, PrintListHasOneRecordPerLabelWithCustomValues) {
  ejecuta(QStringLiteral("ALTER TABLE LIBRES_ARTICULOS ADD COLOR INTEGER"));
  ejecuta(QStringLiteral("ALTER TABLE LIBRES_ARTICULOS ADD NOTA VARCHAR(20)"));
  // Color is type 'L', so its stored number refers to a row of LISTAS_ATRIBUTOS; 901 shows as
  // "Rojo".
  ejecuta(QStringLiteral("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
                         "VALUES (801, 'ARTICULOS', 'Color', 'COLOR', 1, 'L', 0, 0)"));
  ejecuta(QStringLiteral("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
                         "VALUES (802, 'ARTICULOS', 'Nota', 'NOTA', 2, 'C', 20, 0)"));
  // Attribute 803 names a column that the table does not have.
  ejecuta(QStringLiteral("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
                         "VALUES (803, 'ARTICULOS', 'Fantasma', 'NO_HAY', 3, 'C', 20, 0)"));
  ejecuta(QStringLiteral("INSERT INTO LISTAS_ATRIBUTOS (LISTA_ATRIB_ID, ATRIBUTO_ID, VALOR_DESPLEGADO) VALUES (901, 801, 'Rojo')"));
  const int a = articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 10}, {kMayoreo, 8}});
  const int b = articulo(QStringLiteral("PINZAS"), {QStringLiteral("B1")}, {{kLista, 20}, {kMayoreo, 18}});
  ejecuta(QStringLiteral("INSERT INTO LIBRES_ARTICULOS (ARTICULO_ID, COLOR, NOTA) VALUES (%1, 901, 'Nueva')").arg(a));
  // Article b gets a row with no custom values.
  ejecuta(QStringLiteral("INSERT INTO LIBRES_ARTICULOS (ARTICULO_ID) VALUES (%1)").arg(b));

  // A column the table lacks gives no field.
  EXPECT_FALSE(store_->CampoLibreDe(803));
  auto l = lista({kLista, kMayoreo});
  // Only the two attributes whose columns exist become dynamic fields of the list.
  l->CreaCamposDinamicos({*store_->CampoLibreDe(801), *store_->CampoLibreDe(802)});
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("A1"), 0, 3));
  ASSERT_TRUE(l->AgregaArticulo(QStringLiteral("B1"), 0, 2));
  // The current row is B1, the last added, so B1 is marked not to print.
  l->mArt.setValue(QStringLiteral("imprimir"), false);
  l->mArt.post();
  l->mArt.first();
  // PreparaImpresion writes one record per label: A1's count of 3 gives three identical records,
  // and B1 gives none.
  l->PreparaImpresion();
  const datos::MemTable& imp = l->mArtImp;
  ASSERT_EQ(imp.recordCount(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(imp.valueAt(r, imp.fieldIndex(QStringLiteral("cantidad"))).toInt(), 3);
    EXPECT_EQ(imp.valueAt(r, imp.fieldIndex(QStringLiteral("clave"))).toString(), QStringLiteral("A1"));
    // Prices are stored in the print list as ten-thousandths in an integer.
    EXPECT_EQ(imp.valueAt(r, imp.fieldIndex(QStringLiteral("precio"))).toLongLong(), pesos("10").diezmilesimos());
    EXPECT_EQ(imp.valueAt(r, imp.fieldIndex(QStringLiteral("Precio2"))).toLongLong(), pesos("8").diezmilesimos());
    // The list attribute's field holds its display value, not the stored 901.
    EXPECT_EQ(imp.valueAt(r, imp.fieldIndex(QStringLiteral("kCOLOR"))).toString(), QStringLiteral("Rojo"));
    EXPECT_EQ(imp.valueAt(r, imp.fieldIndex(QStringLiteral("kNOTA"))).toString(), QStringLiteral("Nueva"));
  }
  EXPECT_EQ(l->mArt.recNo(), 0);  // back on the row that was current
}

// More articles than one statement reads, from columns called like the
// read's own names (its variables, the ids' text, an output of another
// column), each value in its column's type; an article without a row, and a
// typed one (id 0), get empty values.
TEST_F(ListaEtiquetasTest, CustomValuesOfManyArticlesWhateverTheirColumnsAreCalled) {
  // P, IDS and LIBRE0 are named like pieces of the read itself, which must not confuse
  // ValoresLibres.
  ejecuta(QStringLiteral("ALTER TABLE LIBRES_ARTICULOS ADD P VARCHAR(10), ADD IDS NUMERIC(9,2), ADD LIBRE0 DATE"));
  ejecuta(QStringLiteral(
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
      "VALUES (811, 'ARTICULOS', 'Pe', 'P', 1, 'C', 10, 0);\n"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
      "VALUES (812, 'ARTICULOS', 'Ides', 'IDS', 2, 'N', 9, 2);\n"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
      "VALUES (813, 'ARTICULOS', 'Fecha', 'LIBRE0', 3, 'F', 0, 0);\n"));
  constexpr int kPrimero = 500001;
  // Five more articles than one block of ids holds, so the read must take more than one statement.
  const int n = etiquetas::EtiquetasStore::kIdsPorBloque + 5;
  ejecuta(QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
      "  WHILE (I < %2) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (%1 + :I, 'LIBRE ' || :I, 'PZA');\n"
      "    IF (I < %2 - 1) THEN INSERT INTO LIBRES_ARTICULOS (ARTICULO_ID, P, IDS, LIBRE0)\n"
      "      VALUES (%1 + :I, 'v' || :I, :I / 4.00, DATEADD(:I DAY TO DATE '2025-01-01'));\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\nSET TERM ;^\n").arg(kPrimero).arg(n));
  // Id 0 stands for a typed article and must still get an entry.
  std::vector<int> ids{0};
  for (int i = 0; i < n; ++i) ids.push_back(kPrimero + i);
  const std::vector<CampoLibre> campos{*store_->CampoLibreDe(811), *store_->CampoLibreDe(812), *store_->CampoLibreDe(813)};
  const std::map<int, QVariantList> r = store_->ValoresLibres(ids, campos);
  // Every requested id gets an entry, whether or not a row exists for it.
  ASSERT_EQ(r.size(), ids.size());
  // The samples run from the first article to the last one with a row, each checked in its
  // column's own type.
  for (int i : {0, 1, 999, 1000, n - 2}) {
    SCOPED_TRACE(i);
    const QVariantList& v = r.at(kPrimero + i);
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0].toString(), QStringLiteral("v%1").arg(i));
    // Quarters are exact in NUMERIC(9,2) and in a double: i = 999 gives 249.75 on both sides.
    EXPECT_EQ(v[1].toDouble(), i / 4.0);
    EXPECT_EQ(v[2].toDate(), QDate(2025, 1, 1).addDays(i));
  }
  // Id 0 and the last article have no row, so each of their three values is an invalid QVariant.
  for (int sinValores : {0, kPrimero + n - 1}) {
    const QVariantList& v = r.at(sinValores);
    ASSERT_EQ(v.size(), 3);
    for (const QVariant& x : v) EXPECT_FALSE(x.isValid()) << sinValores;
  }
}

}  // namespace
}  // namespace etiquetas_test
