// Purchase lines against a company: adding articles with their price,
// discount and tax, a scanned key, the price check, the typed values, a key
// over a line, the currency change, the totals and the removal of lines.

#include "lineas_fixture.h"
#include "codigos_prueba.h"

#include "comun/mensaje.h"
#include "plataforma/sistema/reloj.h"

namespace lineas_test {
namespace {

using compras::LineaCompra;
using compras::ModoIntegracion;
using compras::TipoDocumento;
using compras::LineasCompra;
namespace texto = compras::texto;

// Shared helpers over the fixture's lines for the tests below.
class LineasCompraTest : public LineasFixture {
 protected:
  // Rows holding an article.
  int conArticulo() const {
    // Rows without an article are not counted, so blank rows never change the count.
    int n = 0;
    for (const LineaCompra& l : lineas_->lineas()) n += l.conArticulo() ? 1 : 0;
    return n;
  }
  // Searches from the end for the last row holding an article. If there is none, it returns the
  // first row, which may be blank.
  const LineaCompra& ultima() const {
    for (auto it = lineas_->lineas().rbegin(); it != lineas_->lineas().rend(); ++it)
      if (it->conArticulo()) return *it;
    return lineas_->lineas().front();
  }
  // Adds by id with both text arguments empty and returns AgregaArt's answer.
  bool agrega(int id, double cantidad = 1) { return lineas_->AgregaArt(id, cantidad, QString(), QString()); }
};

// Each case changes the header, expects the add to be refused, and expects an information box with
// the case's own text and title. No line may be left with an article. The header is restored
// afterwards, so no case leaks into the next.
TEST_F(LineasCompraTest, RefusedAddsLeaveTheLinesAndSayWhy) {
  const int bueno = articulo({.clave = QStringLiteral("B1"), .precio = "10"});
  const int otro = articulo({.clave = QStringLiteral("O1"), .precio = "10", .proveedor = kOtroProveedor});
  const int juego = articulo({.clave = QStringLiteral("J1"), .almacenable = QStringLiteral("N"),
                              .juego = QStringLiteral("S")});
  const int baja = articulo({.clave = QStringLiteral("X1"), .estatus = QStringLiteral("B")});
  struct Caso {
    const char* nombre;
    std::function<void(compras::EncabezadoCompra&)> prepara;
    int articulo;
    QString texto;
    QString titulo;
  };
  const std::vector<Caso> casos = {
      {"not editing", [](auto& e) { e.editando = false; }, bueno, texto::kNoModificando, texto::kAviso},
      {"linked to a reception", [](auto& e) { e.bTieneLigs = true; e.sLigaTD = TipoDocumento::Recepcion; }, bueno,
       texto::kConRecepciones, texto::kAviso},
      {"made from a reception", [](auto& e) { e.ChangeRecACom = true; }, bueno, texto::kConRecepciones, texto::kAviso},
      {"another supplier's", [](auto& e) { e.LigarProveedor = true; }, otro, texto::kNoLigado, texto::kErrorSeleccion},
      {"missing", [](auto&) {}, 999999, texto::kNoExiste, texto::kAviso},
      {"kit not storable", [](auto&) {}, juego, texto::kJuego, texto::kAviso},
      {"retired", [](auto&) {}, baja, texto::kBaja, texto::kAviso},
  };
  for (const Caso& c : casos) {
    // The copy is taken before `prepara` changes the header, so every case starts from the same
    // header.
    compras::EncabezadoCompra limpio = enc_;
    c.prepara(enc_);
    // Cleared before each case, so the message checked below is the one from this case's add.
    guion_.limpia();
    EXPECT_FALSE(agrega(c.articulo)) << c.nombre;
    ASSERT_NE(guion_.ultimoMensaje(), nullptr) << c.nombre;
    EXPECT_EQ(guion_.ultimoMensaje()->texto, c.texto) << c.nombre;
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, c.titulo) << c.nombre;
    EXPECT_EQ(guion_.ultimoMensaje()->flags, comun::caja::informacion | comun::caja::modalSistema) << c.nombre;
    EXPECT_EQ(conArticulo(), 0) << c.nombre;
    enc_ = limpio;
  }
  // The supplier's own article passes the link check.
  enc_.LigarProveedor = true;
  // With the link check still on, the article of the fixture's default supplier is accepted,
  // unlike `otro`.
  EXPECT_TRUE(agrega(bueno));
}

// A suspended article asks a yes/no question before the add. The scripted answer decides whether
// the line is made.
TEST_F(LineasCompraTest, SuspendedArticleAsksFirst) {
  const int susp = articulo({.clave = QStringLiteral("S1"), .estatus = QStringLiteral("C"), .precio = "10"});
  // The answer is scripted before the add, so the question raised during the add receives it.
  guion_.responde(comun::kNo);
  EXPECT_FALSE(agrega(susp));
  EXPECT_EQ(guion_.ultimoTexto(), texto::kSuspendido);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, texto::kCompras);
  EXPECT_EQ(guion_.ultimoMensaje()->flags, comun::caja::siNoNo | comun::caja::modalSistema);
  EXPECT_EQ(conArticulo(), 0);
  guion_.responde(comun::kSi);
  EXPECT_TRUE(agrega(susp));
  EXPECT_EQ(conArticulo(), 1);
}

// The article is priced at 5 in dollars, and the document is in pesos at 20, so the price is 100.
// Three units at 100 make 300. The article's 10 % discount leaves 270, and 16 % tax on that is
// 43.20, for a total of 313.20.
TEST_F(LineasCompraTest, NewLineTakesPriceDiscountTaxAndPosition) {
  // Bought in dollars: 5 US$ at 20 is 100 pesos.
  const int a = articulo({.clave = QStringLiteral("A1"), .precio = "5", .moneda = kDolares, .descuento = 10,
                          .impuestos = {32, 30}});
  EXPECT_TRUE(lineas_->AgregaArt(a, 3, QString(), QString()));
  const LineaCompra& l = lineas_->linea(lineas_->actual());
  EXPECT_EQ(l.ID, a);
  // The article's own key is expected here, even though `articulo` also provides a barcode form
  // such as 75A1.
  EXPECT_EQ(l.Clave, QStringLiteral("A1"));  // the principal key, not the barcode
  EXPECT_EQ(l.Articulo, QStringLiteral("ART A1"));
  EXPECT_EQ(l.Unidad, QStringLiteral("CAJA"));
  EXPECT_DOUBLE_EQ(l.Contenido, 12);
  EXPECT_EQ(l.Importe, D("100"));
  EXPECT_EQ(l.CostoInicial, D("100"));
  EXPECT_EQ(l.MonedaID, kPesos);
  EXPECT_DOUBLE_EQ(l.Cantidad, 3);
  EXPECT_DOUBLE_EQ(l.Descuento, 10);
  EXPECT_DOUBLE_EQ(l.porc_impuesto, 16);
  EXPECT_EQ(l.Partida, 1);
  EXPECT_TRUE(enc_.Modificado);
  // 300 less 10 % is 270, with 16 % of tax.
  EXPECT_EQ(lineas_->totales().SubTotal, D("270"));
  EXPECT_EQ(lineas_->totales().Impuestos, D("43.20"));
  EXPECT_EQ(lineas_->textoTotal(), QStringLiteral("Total: $313.20"));
  // The key given by the picker is shown instead.
  EXPECT_TRUE(lineas_->AgregaArt(a, 1, QStringLiteral("75A1"), QString()));
  EXPECT_EQ(lineas_->linea(lineas_->actual()).Clave, QStringLiteral("75A1"));
  EXPECT_EQ(lineas_->linea(lineas_->actual()).Partida, 2);
  EXPECT_EQ(lineas_->textoPartidas(), QStringLiteral("Partidas: 2"));
}

// An article with no supplier price gets zero for both the price and the starting cost. With
// `UsarCostoCompras` false, the last purchase cost is proposed instead of the supplier price of
// 99.
TEST_F(LineasCompraTest, PricesWithoutSupplierPriceAndFromThePurchaseCost) {
  const int sin = articulo({.clave = QStringLiteral("N1")});
  EXPECT_TRUE(agrega(sin));
  EXPECT_EQ(ultima().Importe, compras::Dinero());
  EXPECT_EQ(ultima().CostoInicial, compras::Dinero());
  // With the purchase cost: the last purchase from the supplier.
  const int c = articulo({.clave = QStringLiteral("C1"), .precio = "99"});
  // This row is the last purchase of the article, dated today. Its cost has five decimals, so it
  // tests how the cost is rounded as money.
  ejecuta(QStringLiteral("INSERT INTO DOCTOS_IN_DET_COMPRAS (DOCTO_CM_DET_ID, ARTICULO_ID, PROVEEDOR_ID, FECHA, COSTO) "
                         "VALUES (900001, %1, 700, CURRENT_DATE, 12.34565)").arg(c));
  enc_.UsarCostoCompras = false;
  EXPECT_TRUE(agrega(c));
  // 12.34565 is a tie at the fourth decimal. Rounding to even keeps it at 12.3456.
  EXPECT_EQ(ultima().Importe, D("12.3456"));  // taken as money: ties to even
  EXPECT_EQ(ultima().CostoInicial, D("12.3456"));
}

// A last cost of 90.48 pesos is proposed as 90.48 in pesos and as 90.48 / 20 = 4.524 in dollars.
// It must come out the same whether read directly or through the read-ahead.
TEST_F(LineasCompraTest, TheLastCostInPesosIsProposedInTheDocumentsCurrency) {
  const int c = articulo({.clave = QStringLiteral("C2")});
  ejecuta(QStringLiteral("INSERT INTO DOCTOS_IN_DET_COMPRAS (DOCTO_CM_DET_ID, ARTICULO_ID, PROVEEDOR_ID, FECHA, COSTO) "
                         "VALUES (900002, %1, 700, CURRENT_DATE, 90.48)").arg(c));
  enc_.UsarCostoCompras = false;
  struct Caso {
    int moneda;
    const char* importe;
  };
  // The dollar at 20; the read-ahead of the picker and the Excel import answers alike.
  for (const Caso& caso : {Caso{kPesos, "90.48"}, Caso{kDolares, "4.524"}}) {
    for (const bool precargado : {false, true}) {
      SCOPED_TRACE(std::to_string(caso.moneda) + (precargado ? " precargado" : ""));
      enc_.vMonedas = QString::number(caso.moneda);
      // The read-ahead is filled for this one article before the add, so the add answers from it.
      if (precargado) store_->Precarga({c}, kProveedor, caso.moneda, false, false);
      EXPECT_TRUE(agrega(c));
      EXPECT_EQ(ultima().Importe, D(caso.importe));
      EXPECT_EQ(ultima().CostoInicial, D(caso.importe));
      EXPECT_EQ(ultima().MonedaID, caso.moneda);
      // Dropped after each add, so the next pass reads without it.
      store_->OlvidaPrecarga();
    }
  }
  // Back in pesos the dollar line comes back to about what it cost.
  enc_.vMonedas = QString::number(kPesos);
  // Converting the document back to pesos takes the dollar line's 4.524 × 20 back to exactly
  // 90.48.
  lineas_->CambioCostos();
  EXPECT_EQ(ultima().Importe, D("90.48"));
}

// The read-ahead of many articles (the Excel import's) answers each of
// AgregaArt's reads as that read answers alone: every field of the
// article, none for an id of no article, the price or the proposed cost in
// each currency (six decimals taken as money), the discount and the
// suppliers. It answers from memory: what changes after it is not seen.
TEST_F(LineasCompraTest, TheReadAheadAnswersEachReadAsItsOwnStatement) {
  // A suspended lot-tracked article with two taxes, two suppliers and a
  // purchase cost; another supplier's; one priced in dollars; a kit; an id
  // of no article; the first again.
  int tanda = 0;
  // Each call makes a new batch whose keys start with P1-, P2- and so on, so batches never share a
  // key. It returns the six ids in the order the comment above lists.
  const auto articulos = [&] {
    const QString k = QStringLiteral("P%1-").arg(++tanda);
    const int a = articulo({.clave = k + u'1', .estatus = QStringLiteral("S"), .seguimiento = QStringLiteral("L"),
                            .precio = "1", .descuento = 7.5, .impuestos = {30, 32}});
    const int b = articulo({.clave = k + u'2', .precio = "4", .proveedor = kOtroProveedor});
    const int c = articulo({.clave = k + u'3', .precio = "3", .moneda = kDolares, .impuestos = {31}});
    const int d = articulo({.clave = k + u'4', .almacenable = QStringLiteral("N"), .juego = QStringLiteral("S")});
    // Six decimals, with a tie at the fourth, so the price read as money is 12.3456.
    ejecuta(QStringLiteral("UPDATE PRECIOS_COMPRA SET PRECIO_UNITARIO = 12.345650 WHERE ARTICULO_ID = %1").arg(a));
    ejecuta(QStringLiteral("INSERT INTO PRECIOS_COMPRA (PRECIO_COMPRA_ID, ARTICULO_ID, PROVEEDOR_ID, PRECIO_UNITARIO, "
                           "MONEDA_ID, PCTJE_DSCTO) VALUES (-1, %1, %2, 2, 1, 3)").arg(a).arg(kOtroProveedor));
    // The detail ids are 900000 + 10 × batch, plus 1 for `a` and 2 for `c`. The first batch uses
    // 900011 and 900012, so repeated batches never collide.
    for (const auto& [art, costo] : {std::pair{a, "12.34565"}, std::pair{c, "90.48"}})
      ejecuta(QStringLiteral("INSERT INTO DOCTOS_IN_DET_COMPRAS (DOCTO_CM_DET_ID, ARTICULO_ID, PROVEEDOR_ID, FECHA, "
                             "COSTO) VALUES (%1, %2, 700, CURRENT_DATE, %3)")
                  .arg(900000 + 10 * tanda + (art == a ? 1 : 2)).arg(art).arg(QLatin1String(costo)));
    return std::vector<int>{a, b, c, d, d + 1000, a};
  };
  // Everything AgregaArt reads of an article, as text.
  const auto lee = [&](int id, int moneda, bool costos) {
    const auto art = store_->Articulo(id);
    QStringList r;
    if (art)
      r << QString::number(art->id) << art->clave << art->nombre << art->almacenable << art->estatus << art->unidad
        << LetraDe(art->seguimiento) << QString::number(art->impuesto) << QString::number(art->contenido) << art->juego;
    else
      r << QStringLiteral("ninguno");
    // The two reads take the supplier and the article id in opposite orders.
    const compras::Dinero precio = costos ? store_->CostoPropuesto(id, kProveedor, moneda)
                                          : store_->PrecioProveedor(kProveedor, id, moneda);
    r << precio.texto(4) << QString::number(store_->Descuento(kProveedor, id, sistema::Hoy(), 1));
    for (int p : store_->ProveedoresDe(id)) r << QString::number(p);
    return r.join(u'|');
  };
  for (const int moneda : {kPesos, kDolares})
    for (const bool costos : {false, true}) {
      SCOPED_TRACE(std::to_string(moneda) + (costos ? " costos" : " precios"));
      // A fresh batch is made each pass. The reads into `solas` happen before the read-ahead and
      // before this pass's changes.
      const std::vector<int> ids = articulos();
      QStringList solas;
      for (int id : ids) solas << lee(id, moneda, costos);
      // After the read-ahead, names, prices, discounts and costs are changed, and the other
      // supplier's prices are deleted. Equal reads below can therefore only come from memory.
      store_->Precarga(ids, kProveedor, moneda, !costos, true);
      ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = NOMBRE || ' cambiado'"));
      ejecuta(QStringLiteral("UPDATE PRECIOS_COMPRA SET PRECIO_UNITARIO = PRECIO_UNITARIO + 1, PCTJE_DSCTO = 1"));
      ejecuta(QStringLiteral("UPDATE DOCTOS_IN_DET_COMPRAS SET COSTO = COSTO + 1"));
      ejecuta(QStringLiteral("DELETE FROM PRECIOS_COMPRA WHERE PROVEEDOR_ID = %1").arg(kOtroProveedor));
      QStringList leidas;
      for (int id : ids) leidas << lee(id, moneda, costos);
      // The reads are joined with line breaks, so a failure shows which article's read differs.
      EXPECT_EQ(leidas.join(u'\n').toStdString(), solas.join(u'\n').toStdString());
      store_->OlvidaPrecarga();
      // Once the read-ahead is dropped, the first article shows the changed data.
      EXPECT_NE(lee(ids[0], moneda, costos).toStdString(), solas[0].toStdString());  // afterwards, read afresh
    }
}

// What a line took from its article and supplier, as text.
QString Leido(const LineaCompra& l) {
  // Money is written with four decimals, so lines made by different paths compare as one string,
  // decimals included.
  return QStringList{QString::number(l.ID), l.Clave, l.Articulo, l.Unidad, QString::number(l.Contenido),
                     l.Importe.texto(4), l.CostoInicial.texto(4), QString::number(l.MonedaID),
                     QString::number(l.Cantidad), QString::number(l.Descuento), QString::number(l.porc_impuesto),
                     LetraDe(l.Seguimiento)}
      .join(u'|');
}

// A key is looked up with its article's reads in one statement: the line it
// makes is the one an add by id makes with each read its own statement, for
// prices and purchase costs in each currency; and nothing it read stays, so
// the next key, and any later read, sees what changed in between.
TEST_F(LineasCompraTest, AScannedKeyReadsAsTheLoneReadsAndTheNextKeyReadsAfresh) {
  const int a = articulo({.clave = QStringLiteral("R1"), .precio = "5", .moneda = kDolares, .descuento = 10,
                          .impuestos = {32, 30}});
  ejecuta(QStringLiteral("INSERT INTO DOCTOS_IN_DET_COMPRAS (DOCTO_CM_DET_ID, ARTICULO_ID, PROVEEDOR_ID, FECHA, COSTO) "
                         "VALUES (900003, %1, 700, CURRENT_DATE, 90.48)").arg(a));
  // Starts a new document and enters the key on row 0 as a scan. It expects row 0 back and returns
  // what that line took.
  const auto escanea = [&](const QString& clave) {
    lineas_->nuevo();
    EXPECT_EQ(lineas_->tomaClave(0, clave, true), 0);
    return Leido(lineas_->linea(0));
  };
  // Makes the same line by id, for comparison.
  const auto porId = [&] {
    lineas_->nuevo();
    EXPECT_TRUE(agrega(a));
    return Leido(lineas_->linea(0));
  };
  for (const int moneda : {kPesos, kDolares})
    for (const bool costoCompras : {true, false}) {
      // `UsarCostoCompras` true is labelled "precio", matching the supplier-price path seen above.
      SCOPED_TRACE(std::to_string(moneda) + (costoCompras ? " precio" : " costo"));
      enc_.vMonedas = QString::number(moneda);
      enc_.UsarCostoCompras = costoCompras;
      const QString antes = porId();
      EXPECT_EQ(escanea(QStringLiteral("75R1")).toStdString(), antes.toStdString());  // the barcode shows the key
      // Name, price, discount and cost all change, so a stale answer for any of them would show.
      ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = NOMBRE || '+' WHERE ARTICULO_ID = %1").arg(a));
      ejecuta(QStringLiteral("UPDATE PRECIOS_COMPRA SET PRECIO_UNITARIO = PRECIO_UNITARIO + 1, "
                             "PCTJE_DSCTO = PCTJE_DSCTO + 1 WHERE ARTICULO_ID = %1").arg(a));
      ejecuta(QStringLiteral("UPDATE DOCTOS_IN_DET_COMPRAS SET COSTO = COSTO + 1 WHERE ARTICULO_ID = %1").arg(a));
      const QString despues = porId();  // no read-ahead of the key is left to answer it
      EXPECT_NE(despues.toStdString(), antes.toStdString());
      // Scanning the principal key after the changes must give the changed line. This shows the
      // earlier scan kept nothing from its reads.
      EXPECT_EQ(escanea(QStringLiteral("R1")).toStdString(), despues.toStdString());
    }
}

// A second add of a lot-tracked article goes to its existing line and returns false. Units only
// grow by one when `CapRap` is on. An untracked article added twice gets two lines.
TEST_F(LineasCompraTest, TrackedArticleTwiceGoesToItsLineUntrackedGetsTwo) {
  const int lote = articulo({.clave = QStringLiteral("L1"), .seguimiento = QStringLiteral("L"), .precio = "10"});
  const int libre = articulo({.clave = QStringLiteral("F1"), .precio = "10"});
  EXPECT_TRUE(agrega(lote));
  EXPECT_FALSE(agrega(lote));
  EXPECT_TRUE(lineas_->Encontrado());
  EXPECT_EQ(lineas_->filas(), 1);  // the blank row it was added into went
  EXPECT_DOUBLE_EQ(lineas_->linea(0).Cantidad, 1);
  lineas_->CapRap = true;
  EXPECT_FALSE(agrega(lote));
  EXPECT_DOUBLE_EQ(lineas_->linea(0).Cantidad, 2);
  // Two units at 10 give 20.00, so the total is updated by the unit added without a separate
  // recount.
  EXPECT_EQ(lineas_->textoTotal(), QStringLiteral("Total: $20.00"));  // the unit counts at once
  EXPECT_EQ(lineas_->actual(), 0);
  lineas_->CapRap = false;
  EXPECT_TRUE(agrega(libre));
  EXPECT_TRUE(agrega(libre));
  EXPECT_FALSE(lineas_->Encontrado());
  EXPECT_EQ(conArticulo(), 3);
}

// After a new document, positions continue from the last one used: two adds used 1 and 2, so the
// next is 3.
TEST_F(LineasCompraTest, PositionsGoOnAfterANewDocument) {
  const int a = articulo({.clave = QStringLiteral("P1"), .precio = "1"});
  agrega(a);
  agrega(a);
  lineas_->nuevo();
  EXPECT_EQ(lineas_->filas(), 1);
  EXPECT_EQ(lineas_->textoPartidas(), QStringLiteral("Partidas: 0"));
  agrega(a);
  EXPECT_EQ(ultima().Partida, 3);
}

// With a 10 % limit against a reference of 100, changes of exactly ±10 % pass without a message.
// 110.01 is 10.01 % and asks. Answering no keeps the line's current 90.00, while the reference
// stays the starting cost of 100.
TEST_F(LineasCompraTest, PriceMovedTooFarAsks) {
  registro(QStringLiteral("RECHAZAR_VAR_COSTO"), QStringLiteral("S"));
  registro(QStringLiteral("PCTJE_VAR_COSTO"), QStringLiteral("10"));
  const int a = articulo({.clave = QStringLiteral("V1"), .precio = "100"});
  agrega(a);
  const int f = lineas_->actual();
  guion_.limpia();
  EXPECT_TRUE(lineas_->tomaPrecio(f, D("110.00")));
  EXPECT_TRUE(lineas_->tomaPrecio(f, D("90.00")));
  // Being exactly at the limit is not treated as exceeding it.
  EXPECT_TRUE(guion_.llamadas().empty());
  guion_.responde(comun::kNo);
  EXPECT_FALSE(lineas_->tomaPrecio(f, D("110.01")));
  EXPECT_EQ(guion_.ultimoTexto(), compras::PreguntaVariacion(D("10.01")));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, texto::kCompras);
  EXPECT_EQ(lineas_->linea(f).Importe, D("90.00"));  // the stored price, not the reference
  guion_.responde(comun::kSi);
  EXPECT_TRUE(lineas_->tomaPrecio(f, D("89.99")));
  EXPECT_EQ(lineas_->linea(f).Importe, D("89.99"));
  // Accepting a new price does not move the starting cost that later checks compare against.
  EXPECT_EQ(lineas_->linea(f).CostoInicial, D("100"));
  EXPECT_EQ(lineas_->textoTotal(), QStringLiteral("Total: $89.99"));

  // A line without reference compares with the supplier's price of now; none at all: no question.
  const int sin = articulo({.clave = QStringLiteral("V2")});
  agrega(sin);
  const int g = lineas_->actual();
  ejecuta(QStringLiteral("INSERT INTO PRECIOS_COMPRA (PRECIO_COMPRA_ID, ARTICULO_ID, PROVEEDOR_ID, PRECIO_UNITARIO, "
                         "MONEDA_ID) VALUES (-1, %1, 700, 50, 1)").arg(sin));
  guion_.limpia();
  guion_.responde(comun::kNo);
  EXPECT_FALSE(lineas_->tomaPrecio(g, D("60")));
  EXPECT_EQ(guion_.ultimoTexto(), compras::PreguntaVariacion(D("20")));
  const int nada = articulo({.clave = QStringLiteral("V3")});
  agrega(nada);
  guion_.limpia();
  EXPECT_TRUE(lineas_->tomaPrecio(lineas_->actual(), D("60")));
  EXPECT_TRUE(guion_.llamadas().empty());
}

// Each refused value shows its own message and leaves the line's price 10, units 1 and discount 0
// unchanged.
TEST_F(LineasCompraTest, TypedValuesAreChecked) {
  const int a = articulo({.clave = QStringLiteral("T1"), .precio = "10"});
  agrega(a);
  const int f = lineas_->actual();
  struct Caso {
    const char* nombre;
    std::function<bool()> toma;
    QString texto;
  };
  const std::vector<Caso> casos = {
      {"negative price", [&] { return lineas_->tomaPrecio(f, D("-1")); }, texto::kPrecio},
      {"price past the grid", [&] { return lineas_->tomaPrecio(f, D("1000000000000")); }, texto::kPrecio},
      {"discount past 100", [&] { return lineas_->tomaDescuento(f, 100.01); }, texto::kDescuento},
      {"negative discount", [&] { return lineas_->tomaDescuento(f, -1); }, texto::kDescuento},
      {"negative units", [&] { return lineas_->tomaCantidad(f, -1); }, texto::kCantidad},
      {"units past money", [&] { return lineas_->tomaCantidad(f, 1e18); }, texto::kCantidad},
      {"absurd units", [&] { return lineas_->tomaCantidad(f, 999'999'999'999.0); }, texto::kCantidad},
  };
  for (const Caso& c : casos) {
    guion_.limpia();
    EXPECT_FALSE(c.toma()) << c.nombre;
    EXPECT_EQ(guion_.ultimoTexto(), c.texto) << c.nombre;
  }
  EXPECT_EQ(lineas_->linea(f).Importe, D("10"));
  EXPECT_DOUBLE_EQ(lineas_->linea(f).Cantidad, 1);
  EXPECT_DOUBLE_EQ(lineas_->linea(f).Descuento, 0);
  // 100 % is accepted and brings the total to zero.
  EXPECT_TRUE(lineas_->tomaDescuento(f, 100));
  EXPECT_EQ(lineas_->textoTotal(), QStringLiteral("Total: $.00"));

  // Units already received set the floor.
  std::vector<LineaCompra> cargadas = lineas_->lineas();
  cargadas[0].Recibido = 4;
  cargadas[0].Cantidad = 5;
  cargadas[0].Descuento = 0;
  lineas_->carga(cargadas);
  guion_.limpia();
  EXPECT_FALSE(lineas_->tomaCantidad(0, 3));
  EXPECT_EQ(guion_.ultimoTexto(), texto::kCantidad);
  EXPECT_TRUE(lineas_->tomaCantidad(0, 4));
  EXPECT_EQ(lineas_->textoUnidades(), QStringLiteral("Unidades: 4"));

  // A purchase being made from a reception takes no change at all.
  enc_.ChangeRecACom = true;
  for (const auto& toma : std::vector<std::function<bool()>>{[&] { return lineas_->tomaCantidad(0, 6); },
                                                             [&] { return lineas_->tomaPrecio(0, D("11")); },
                                                             [&] { return lineas_->tomaDescuento(0, 5); }}) {
    guion_.limpia();
    EXPECT_FALSE(toma());
    EXPECT_EQ(guion_.ultimoTexto(), texto::kDesdeRecepcion);
  }
  // Re-entering the current price of 10 passes, because it is not a change.
  EXPECT_TRUE(lineas_->tomaPrecio(0, D("10")));  // the same price is no change
  EXPECT_DOUBLE_EQ(lineas_->linea(0).Cantidad, 4);
}

// The stored line has a detail id of 555, position 7 and one unit received. Keys that fail leave
// it as it was. A key that succeeds replaces the article but keeps position 7.
TEST_F(LineasCompraTest, KeyOverAStoredLineChangesItOnlyWhenTheAddSucceeds) {
  const int a = articulo({.clave = QStringLiteral("K1"), .precio = "10"});
  const int b = articulo({.clave = QStringLiteral("K2"), .precio = "20"});
  articulo({.clave = QStringLiteral("K3"), .estatus = QStringLiteral("B")});
  LineaCompra guardada;
  guardada.ID = a;
  guardada.Clave = QStringLiteral("K1");
  guardada.Cantidad = 2;
  guardada.Recibido = 1;
  guardada.Importe = D("10");
  guardada.MonedaID = kPesos;
  guardada.Partida = 7;
  guardada.Id_det = 555;
  LineaCompra blanca;
  // A blank row follows the stored line, as the editor leaves one for typing.
  lineas_->carga({guardada, blanca});
  // Article `a` was created without taxes, so its loaded line gets 0 %.
  EXPECT_DOUBLE_EQ(lineas_->linea(0).porc_impuesto, 0);

  // An unknown key and a retired article's key return -1. A blank key returns 0. None of them
  // touches the stored line.
  for (const QString& clave : {QStringLiteral("NOHAY"), QStringLiteral("K3"), QStringLiteral("  ")}) {
    guion_.limpia();
    EXPECT_EQ(lineas_->tomaClave(0, clave, false), clave.trimmed().isEmpty() ? 0 : -1) << clave.toStdString();
    EXPECT_EQ(lineas_->linea(0).ID, a) << clave.toStdString();
    EXPECT_EQ(lineas_->linea(0).Id_det, 555) << clave.toStdString();
  }
  // The script is cleared on each pass, so only the last pass, the blank key, is checked here, and
  // it shows nothing.
  EXPECT_EQ(guion_.textos().size(), 0);
  guion_.limpia();
  lineas_->tomaClave(0, QStringLiteral("NOHAY"), false);
  EXPECT_EQ(guion_.ultimoTexto(), texto::ClaveNoExiste(QStringLiteral("NOHAY")));
  enc_.ChangeRecACom = true;
  // A purchase made from a reception refuses even a valid key.
  EXPECT_EQ(lineas_->tomaClave(0, QStringLiteral("K2"), false), -1);
  EXPECT_EQ(lineas_->linea(0).ID, a);
  enc_.ChangeRecACom = false;

  // A good key: the new article in the old line's place and position.
  EXPECT_EQ(lineas_->tomaClave(0, QStringLiteral("75K2"), false), 0);
  const LineaCompra& l = lineas_->linea(0);
  EXPECT_EQ(l.ID, b);
  EXPECT_EQ(l.Clave, QStringLiteral("K2"));
  EXPECT_EQ(l.Partida, 7);
  // The new article's line drops the old detail id and received units and takes K2's price of 20.
  // No line of K1 is left.
  EXPECT_EQ(l.Id_det, 0);
  EXPECT_DOUBLE_EQ(l.Recibido, 0);
  EXPECT_EQ(l.Importe, D("20"));
  EXPECT_EQ(lineas_->filaDe(a), -1);
  EXPECT_EQ(lineas_->textoPartidas(), QStringLiteral("Partidas: 1"));
}

// Lines priced 100 and 30 in pesos. When the document changes to dollars at 20, a new line of 30
// comes in as 1.5.
TEST_F(LineasCompraTest, CurrencyChangeConvertsEveryLine) {
  const int a = articulo({.clave = QStringLiteral("M1"), .precio = "100"});
  const int b = articulo({.clave = QStringLiteral("M2"), .precio = "30"});
  agrega(a);
  agrega(b);
  // The document goes to dollars and a line is added in dollars.
  enc_.vMonedas = QString::number(kDolares);
  agrega(b);
  EXPECT_EQ(ultima().Importe, D("1.5"));
  EXPECT_EQ(ultima().MonedaID, kDolares);
  // Older lines stay in pesos until the grid is entered.
  EXPECT_TRUE(lineas_->hayOtraMoneda());
  lineas_->entraRejilla();  // entering the grid converts the older lines too
  EXPECT_FALSE(lineas_->hayOtraMoneda());
  EXPECT_EQ(lineas_->linea(0).Importe, D("5"));
  EXPECT_EQ(lineas_->linea(0).CostoInicial, D("5"));
  EXPECT_EQ(lineas_->linea(1).Importe, D("1.5"));
  EXPECT_EQ(lineas_->linea(2).Importe, D("1.5"));
  // 5 + 1.5 + 1.5 = 8.00 once every line is in dollars.
  EXPECT_EQ(lineas_->textoTotal(), QStringLiteral("Total: $8.00"));
  EXPECT_EQ(lineas_->actual(), 0);
  // No currency chosen: nothing moves.
  enc_.vMonedas = QStringLiteral("--1");
  lineas_->CambioCostos();
  EXPECT_EQ(lineas_->linea(0).Importe, D("5"));
}

// Loaded lines take their tax rate from their article's taxes: 8 % and 16 %. On 100 each, that
// gives 24 in taxes. The next position follows the highest loaded one, 4.
TEST_F(LineasCompraTest, LoadedLinesGetTheirTaxAndTheStoredTotalShowsOutsideEditing) {
  const int a = articulo({.clave = QStringLiteral("G1"), .impuestos = {31, 32}});
  const int b = articulo({.clave = QStringLiteral("G2"), .impuestos = {30}});
  std::vector<LineaCompra> cargadas(2);
  cargadas[0].ID = a;
  cargadas[0].Cantidad = 1;
  cargadas[0].Importe = D("100");
  cargadas[0].Partida = 1;
  cargadas[1].ID = b;
  cargadas[1].Cantidad = 1;
  cargadas[1].Importe = D("100");
  cargadas[1].Partida = 4;
  lineas_->carga(cargadas);
  EXPECT_DOUBLE_EQ(lineas_->linea(0).porc_impuesto, 8);
  EXPECT_DOUBLE_EQ(lineas_->linea(1).porc_impuesto, 16);
  EXPECT_EQ(lineas_->totales().Impuestos, D("24"));
  EXPECT_EQ(lineas_->siguientePartida(), 5);

  // Outside editing, the total shown is the stored document's own: 3 × 10 = 30 plus 8 %, which is
  // 32.40.
  enc_.Id_Doc = documento(a, 3, "10");
  enc_.editando = false;
  lineas_->CalculaTotales();
  EXPECT_EQ(lineas_->textoTotal(), QStringLiteral("Total: $32.40"));  // 30 and 8 % of it
}

// A removal outside editing does nothing. While editing, it removes the current row. A purchase
// line that came from a reception stays when deleting is not allowed.
TEST_F(LineasCompraTest, RemovingLines) {
  const int a = articulo({.clave = QStringLiteral("R1"), .precio = "10"});
  const int b = articulo({.clave = QStringLiteral("R2"), .precio = "5"});
  agrega(a);
  agrega(b);
  enc_.editando = false;
  lineas_->EliminaLinea();
  EXPECT_EQ(conArticulo(), 2);
  enc_.editando = true;
  lineas_->setActual(0);
  lineas_->EliminaLinea();
  EXPECT_EQ(conArticulo(), 1);
  EXPECT_EQ(lineas_->linea(0).ID, b);
  EXPECT_EQ(lineas_->textoTotal(), QStringLiteral("Total: $5.00"));
  // Without the deleting option, a line of a purchase from a reception stays.
  enc_.borrarLineas = false;
  enc_.TipoDctoA = TipoDocumento::Recepcion;
  lineas_->EliminaLinea();
  EXPECT_EQ(guion_.ultimoTexto(), texto::kEliminaRecepcion);
  EXPECT_EQ(conArticulo(), 1);
  enc_.TipoDctoA = TipoDocumento::Compra;
  lineas_->EliminaLinea();
  EXPECT_EQ(conArticulo(), 0);
  // Removing the last line with an article leaves one blank row.
  EXPECT_EQ(lineas_->filas(), 1);  // a blank row in its place
}

// The lot and serial dialogs as the editor will give them: a lot dialog that
// leaves the units at 4.
struct Dialogos : compras::DialogosLinea {
  // Records each dialog opened, with the line's key. The lot dialog sets the units to 4, so the
  // tests can tell whether it ran after the units were typed.
  QStringList vistos;
  void CapturaLotes(LineaCompra& l) override {
    vistos << QStringLiteral("lotes ") + l.Clave;
    l.Cantidad = 4;
  }
  void CapturaSeries(LineaCompra& l) override { vistos << QStringLiteral("series ") + l.Clave; }
};

// In an integrated purchase, both lot and serial dialogs open. Typing units on the lot line
// reopens the lot dialog, which leaves 4. In an unintegrated reception only the lot dialog opens.
// Orders open none, so the typed 9 units stay.
TEST_F(LineasCompraTest, TrackedLinesOpenTheirDialogOutsideOrders) {
  const int lote = articulo({.clave = QStringLiteral("DL"), .seguimiento = QStringLiteral("L"), .precio = "1"});
  const int serie = articulo({.clave = QStringLiteral("DS"), .seguimiento = QStringLiteral("S"), .precio = "1"});
  Dialogos d;
  lineas_->setDialogos(&d);
  struct Caso {
    TipoDocumento tipo;
    ModoIntegracion integ;
    QStringList vistos;
  };
  const std::vector<Caso> casos = {
      {TipoDocumento::Compra, ModoIntegracion::Integrada,
       {QStringLiteral("lotes DL"), QStringLiteral("series DS"), QStringLiteral("lotes DL")}},
      {TipoDocumento::Recepcion, ModoIntegracion::SinIntegrar, {QStringLiteral("lotes DL"), QStringLiteral("lotes DL")}},
      {TipoDocumento::Orden, ModoIntegracion::Integrada, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(compras::LetraDe(c.tipo).toStdString());
    enc_.TipoDcto = c.tipo;
    enc_.sInteg_in_cm = c.integ;
    lineas_->nuevo();
    d.vistos.clear();
    agrega(lote);
    agrega(serie);
    lineas_->tomaCantidad(0, 9);
    EXPECT_EQ(d.vistos, c.vistos);
    EXPECT_DOUBLE_EQ(lineas_->linea(0).Cantidad, c.vistos.isEmpty() ? 9 : 4);
  }
  // The dialogs are detached before the local object goes out of scope.
  lineas_->setDialogos(nullptr);
}

// A scanned key meets every refusal, question and dialog an add meets, in
// the same order: the key first, then the document, the supplier link, the
// article, the suspended question, a tracked line already there, the lot
// or serial dialog.
TEST_F(LineasCompraTest, AScannedKeyMeetsEachRefusalAndQuestionInItsOrder) {
  // Each article is built to stop at one step. G2 is both another supplier's and retired, so it
  // shows which of those two checks comes first.
  articulo({.clave = QStringLiteral("G1"), .precio = "10"});
  articulo({.clave = QStringLiteral("G2"), .estatus = QStringLiteral("B"), .precio = "10",
            .proveedor = kOtroProveedor});
  articulo({.clave = QStringLiteral("G3"), .almacenable = QStringLiteral("N"), .juego = QStringLiteral("S")});
  articulo({.clave = QStringLiteral("G4"), .estatus = QStringLiteral("B")});
  articulo({.clave = QStringLiteral("G5"), .estatus = QStringLiteral("S"), .seguimiento = QStringLiteral("L"),
            .precio = "10"});
  // G6 has serials, and its dialog only opens when `prepara` makes the purchase integrated.
  articulo({.clave = QStringLiteral("G6"), .seguimiento = QStringLiteral("S"), .precio = "10"});
  // G7's case adds it beforehand, so the scan finds its line already there.
  const int g7 = articulo({.clave = QStringLiteral("G7"), .seguimiento = QStringLiteral("L"), .precio = "1"});
  Dialogos dialogos;
  lineas_->setDialogos(&dialogos);
  struct Caso {
    const char* nombre;
    std::function<void(compras::EncabezadoCompra&)> prepara;
    QString clave;
    QStringList textos;
    QStringList vistos;
    int lineas;  // with an article, after the key
  };
  // Used by the cases that need no change to the header.
  const auto nada = [](compras::EncabezadoCompra&) {};
  const QString kNoExiste = texto::ClaveNoExiste(QStringLiteral("NOHAY"));
  const std::vector<Caso> casos = {
      {"unknown key", nada, QStringLiteral("NOHAY"), {kNoExiste}, {}, 0},
      {"unknown key, not editing", [](auto& e) { e.editando = false; }, QStringLiteral("NOHAY"), {kNoExiste}, {}, 0},
      {"not editing", [](auto& e) { e.editando = false; }, QStringLiteral("G1"), {texto::kNoModificando}, {}, 0},
      {"linked to a reception", [](auto& e) { e.bTieneLigs = true; e.sLigaTD = TipoDocumento::Recepcion; },
       QStringLiteral("G1"), {texto::kConRecepciones}, {}, 0},
      {"another supplier's, retired", [](auto& e) { e.LigarProveedor = true; }, QStringLiteral("G2"),
       {texto::kNoLigado}, {}, 0},
      {"the supplier's own", [](auto& e) { e.LigarProveedor = true; }, QStringLiteral("75G1"), {}, {}, 1},
      {"kit not storable", nada, QStringLiteral("G3"), {texto::kJuego}, {}, 0},
      {"retired", nada, QStringLiteral("G4"), {texto::kBaja}, {}, 0},
      {"suspended, not wanted", [&](auto&) { guion_.responde(comun::kNo); }, QStringLiteral("G5"),
       {texto::kSuspendido}, {}, 0},
      {"suspended, wanted, with lots", [&](auto&) { guion_.responde(comun::kSi); }, QStringLiteral("G5"),
       {texto::kSuspendido}, {QStringLiteral("lotes G5")}, 1},
      {"with lots, already there", [&](auto&) { agrega(g7); }, QStringLiteral("G7"), {}, {}, 1},
      {"with serials", [](auto& e) { e.sInteg_in_cm = ModoIntegracion::Integrada; }, QStringLiteral("G6"), {},
       {QStringLiteral("series G6")}, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const compras::EncabezadoCompra limpio = enc_;
    lineas_->nuevo();
    guion_.limpia();
    c.prepara(enc_);
    dialogos.vistos.clear();
    // The key goes into the last row, which is blank after the new document. Row 0 is expected
    // when a line results, -1 otherwise.
    const int fila = lineas_->tomaClave(lineas_->filas() - 1, c.clave, true);
    EXPECT_EQ(guion_.textos().join(u'\n').toStdString(), c.textos.join(u'\n').toStdString());
    EXPECT_EQ(dialogos.vistos.join(u'\n').toStdString(), c.vistos.join(u'\n').toStdString());
    EXPECT_EQ(conArticulo(), c.lineas);
    EXPECT_EQ(fila, c.lineas > 0 ? 0 : -1);
    enc_ = limpio;
  }
  // The dialogs are detached before the local object goes out of scope.
  lineas_->setDialogos(nullptr);
}

// The article's row takes typing in the key, units, price and discount columns only. A blank row
// takes only the key. The cost and discount options lock their own columns, and leaving editing
// locks every column.
TEST_F(LineasCompraTest, CellsTakeTypingAsTheModesAllow) {
  const int a = articulo({.clave = QStringLiteral("E1"), .precio = "1"});
  agrega(a);
  const auto editable = [&](int fila, int col) {
    return lineas_->flags(lineas_->index(fila, col)).testFlag(Qt::ItemIsEditable);
  };
  // This is the index the blank row appended below takes.
  const int blanca = lineas_->filas();
  lineas_->agregaBlanca();
  EXPECT_TRUE(editable(0, LineasCompra::Clave));
  EXPECT_TRUE(editable(0, LineasCompra::Cantidad));
  EXPECT_TRUE(editable(0, LineasCompra::Precio));
  EXPECT_TRUE(editable(0, LineasCompra::Dscto));
  for (int c : {LineasCompra::Articulo, LineasCompra::Unidad, LineasCompra::Recibido, LineasCompra::Costo})
    EXPECT_FALSE(editable(0, c)) << c;
  EXPECT_TRUE(editable(blanca, LineasCompra::Clave));
  EXPECT_FALSE(editable(blanca, LineasCompra::Cantidad));  // no article, no units
  enc_.editarCosto = false;
  enc_.editarDescuento = false;
  EXPECT_FALSE(editable(0, LineasCompra::Precio));
  EXPECT_FALSE(editable(0, LineasCompra::Dscto));
  EXPECT_TRUE(editable(0, LineasCompra::Cantidad));
  enc_.editando = false;
  for (int c = 0; c < LineasCompra::Columnas; ++c) EXPECT_FALSE(editable(0, c)) << c;
}

// The totals kept as the lines change must equal a full recount from the lines holding an article.
// The recount uses their net amounts, tax rates and units, plus the extra discount, after each
// kind of change.
TEST_F(LineasCompraTest, TotalsKeptAsLinesChangeMatchARecount) {
  const int a = articulo({.clave = QStringLiteral("Z1"), .precio = "10.3333", .descuento = 10, .impuestos = {30}});
  const int b = articulo({.clave = QStringLiteral("Z2"), .seguimiento = QStringLiteral("S"), .precio = "7.005",
                          .impuestos = {32}});
  // Rebuilds the totals from scratch, in the same way Totales::de is tested directly.
  const auto recuento = [&] {
    std::vector<compras::ImporteLinea> v;
    for (const LineaCompra& l : lineas_->lineas())
      if (l.conArticulo()) v.push_back({l.Neto(), l.porc_impuesto, l.Cantidad});
    return compras::Totales::de(v, lineas_->descuentoExtra());
  };
  const auto igual = [&](const char* paso) {
    const compras::Totales t = recuento();
    EXPECT_EQ(lineas_->totales().SubTotal, t.SubTotal) << paso;
    EXPECT_EQ(lineas_->totales().Impuestos, t.Impuestos) << paso;
    EXPECT_EQ(lineas_->totales().Partidas, t.Partidas) << paso;
    EXPECT_EQ(lineas_->totales().Unidades, t.Unidades) << paso;
  };
  agrega(a, 3);
  agrega(b, 2.5);
  agrega(a);
  igual("adds");
  lineas_->CapRap = true;
  agrega(b);
  igual("one more unit");
  lineas_->tomaCantidad(0, 7);
  lineas_->tomaPrecio(1, D("3.3333"));
  lineas_->tomaDescuento(2, 33);
  // The extra discount is set and the totals are recomputed explicitly before the comparison.
  lineas_->setDescuentoExtra({D("2.5"), compras::TipoDescuento::Porcentaje});
  lineas_->CalculaTotales();
  igual("typed values");
  lineas_->tomaClave(1, QStringLiteral("Z1"), false);
  igual("a key over a line");
  enc_.vMonedas = QString::number(kDolares);
  lineas_->CambioCostos();
  igual("currency");
  lineas_->setActual(0);
  lineas_->EliminaLinea();
  // Leaving the grid after the removal, before the last comparison.
  lineas_->saleRejilla();
  igual("removals");
}

}  // namespace
}  // namespace lineas_test
