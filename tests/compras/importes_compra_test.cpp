// The arithmetic of purchase lines: each rounding where it belongs, the
// totals with the extra discount, the price check on exact decimals.

#include "apoyo/impresion_qt.h"
#include "compras/importes_compra.h"

#include <gtest/gtest.h>

namespace {

using compras::Dinero;
using compras::TipoDescuento;

Dinero D(const char* t) { return *Dinero::lee(QString::fromLatin1(t)); }

// A line's price, units and discount, and the amount it comes to.
struct Caso {
  const char* importe;
  double cantidad;
  double descuento;
  const char* neto;
};

TEST(ImportesCompra, LineAmountsRoundWhereTheyShould) {
  const Caso casos[] = {
      {"10.3333", 3, 0, "31.00"},   {"10.3333", 3, 10, "27.90"}, {"10.3333", 3, -5, "31.00"},
      {"1.0050", 1, 0, "1.01"},     {"2.01", 1, 50, "1.01"},     // through double 2.01 × 0.5 gives 1.00
      {"0.00005", 1, 0, "0.00"},    {"-1.005", 1, 0, "-1.01"},   {"100", 0.5, 100, "0.00"},
      {"100.00", 1, 0.5, "99.50"},  // a discount under 1 % still counts
  };
  for (const Caso& c : casos)
    EXPECT_EQ(compras::NetoLinea(D(c.importe), c.cantidad, c.descuento), D(c.neto))
        << c.importe << " x " << c.cantidad << " at " << c.descuento;
}

// The products of purchases at their boundaries: ties at the fourth decimal
// (to even), ties at the cent (away from zero), negatives and the largest
// amounts the money range holds.
TEST(ImportesCompra, ProductsAtTheirBoundaries) {
  const Caso lineas[] = {
      {"0.0001", 0.5, 0, "0"},          {"0.0003", 0.5, 0, "0"},          {"0.0099", 0.5, 0, "0.01"},
      {"0.0097", 0.5, 0, "0"},          {"-0.0099", 0.5, 0, "-0.01"},     {"-0.0097", 0.5, 0, "0"},
      {"10.0001", 1, 50, "5.00"},       {"10.0003", 1, 50, "5.00"},       {"0.0101", 1, 50, "0.01"},
      {"-10.0001", 1, 50, "-5.00"},     {"0.0099", 1, 50, "0.01"},        {"1.0050", 1.5, 0, "1.51"},
      {"0.01", 0.5, 0, "0.01"},         {"-0.01", 0.5, 0, "-0.01"},       {"0.03", 0.5, 10, "0.01"},
      {"900000000000000.0001", 1, 0, "900000000000000.00"},
      {"-900000000000000.0001", 1, 0, "-900000000000000.00"},
      {"450000000000000.0050", 2, 0, "900000000000000.01"},
      {"900000000000000.0099", 1, 50, "450000000000000.01"},
      // The product of the decimals as written, not of their nearest binary
      // fractions: 0.0165 × 0.3 is 0.00495 (a tie, to 0.0050), and 0.1 of
      // the largest amounts is not off by half a cent.
      {"0.0165", 0.3, 0, "0.01"},
      {"-0.0165", 0.3, 0, "-0.01"},
      {"900000000000000.0001", 0.1, 0, "90000000000000.00"},
      {"0.0165", 0.6, 50, "0.01"},
  };
  for (const Caso& c : lineas)
    EXPECT_EQ(compras::NetoLinea(D(c.importe), c.cantidad, c.descuento).texto(), D(c.neto).texto())
        << c.importe << " x " << c.cantidad << " at " << c.descuento;

  // A line's tax taken as money: 16 % of 0.0003 is 0.000048 (0), of 0.0025 is 0.0004 exactly.
  struct Impuesto {
    const char* neto;
    double porc;
    const char* impuesto;
  };
  const Impuesto impuestos[] = {
      {"0.0003", 16, "0"},   {"0.0025", 16, "0.0004"}, {"0.0125", 4, "0.0005"}, {"0.0375", 4, "0.0015"},
      {"0.0005", 50, "0.0002"}, {"0.0015", 50, "0.0008"}, {"-0.0005", 50, "-0.0002"},
      {"900000000000000.0000", 16, "144000000000000.0000"},
  };
  for (const Impuesto& c : impuestos)
    EXPECT_EQ(compras::AporteLinea::de({D(c.neto), c.porc, 1}).impuestos.texto(), D(c.impuesto).texto())
        << c.neto << " at " << c.porc;

  // The extra discount: its percentage and amount, and the subtotal it leaves.
  struct Extra {
    const char* subtotal;
    const char* valor;
    TipoDescuento tipo;
    const char* descPor;
    const char* descImp;
    const char* queda;
  };
  const Extra extras[] = {
      {"0.01", "50", TipoDescuento::Porcentaje, "50", "0.01", "0.01"},
      {"0.03", "50", TipoDescuento::Porcentaje, "50", "0.02", "0.02"},
      {"3.00", "1", TipoDescuento::Importe, "33.3333", "1", "2.00"},
      {"6.00", "1", TipoDescuento::Importe, "16.6667", "1", "5.00"},
      {"80000.00", "1", TipoDescuento::Importe, "0.0012", "1", "79999.04"},
      {"160000.00", "1", TipoDescuento::Importe, "0.0006", "1", "159999.04"},
      {"2000000.00", "1", TipoDescuento::Importe, "0", "1", "2000000.00"},
      {"6000000.00", "1", TipoDescuento::Importe, "0", "1", "6000000.00"},
      {"900000000000000.00", "10", TipoDescuento::Porcentaje, "10", "90000000000000.00", "810000000000000.00"},
  };
  for (const Extra& c : extras) {
    const auto t = compras::Totales::de({{D(c.subtotal), 0, 1}}, {D(c.valor), c.tipo});
    EXPECT_EQ(t.DescPor.texto(), D(c.descPor).texto()) << c.subtotal << " less " << c.valor;
    EXPECT_EQ(t.DescImp.texto(), D(c.descImp).texto()) << c.subtotal << " less " << c.valor;
    EXPECT_EQ(t.SubTotal.texto(), D(c.queda).texto()) << c.subtotal << " less " << c.valor;
  }
}

TEST(ImportesCompra, Redondea2GoesAwayFromZeroAndComoMonedaToEven) {
  EXPECT_EQ(compras::Redondea2(D("0.005")), D("0.01"));
  EXPECT_EQ(compras::Redondea2(D("-0.005")), D("-0.01"));
  EXPECT_EQ(compras::Redondea2(D("0.0049")), D("0.00"));
  EXPECT_EQ(compras::Redondea2(D("-0.0049")), D("0.00"));
  // Taking a value as money: the fourth decimal, ties to even.
  EXPECT_EQ(compras::ComoMoneda(fb::Numerico{125, 5}), Dinero::deDiezmilesimos(12));
  EXPECT_EQ(compras::ComoMoneda(fb::Numerico{135, 5}), Dinero::deDiezmilesimos(14));
  EXPECT_EQ(compras::ComoMoneda(fb::Numerico{1000050, 6}), D("1.0000"));
  EXPECT_EQ(compras::ComoMoneda(fb::Numerico{1000150, 6}), D("1.0002"));
  EXPECT_EQ(compras::ComoMoneda(fb::Numerico{-1000150, 6}), D("-1.0002"));
  EXPECT_THROW(compras::NetoLinea(D("900000000000000"), 1e15, 0), valores::ErrorDinero);
  EXPECT_EQ(compras::UnidadesEnteras(0.5), 0);
  EXPECT_EQ(compras::UnidadesEnteras(1.5), 2);
  EXPECT_EQ(compras::UnidadesEnteras(2.5), 2);
}

TEST(ImportesCompra, TotalsWithTheExtraDiscount) {
  const std::vector<compras::ImporteLinea> doscientos = {{D("200.00"), 0, 1}};
  auto t = compras::Totales::de(doscientos, {D("10"), TipoDescuento::Importe});
  EXPECT_EQ(t.DescPor, D("5"));
  EXPECT_EQ(t.DescImp, D("10"));
  EXPECT_EQ(t.PreSubTotal, D("200.00"));
  EXPECT_EQ(t.SubTotal, D("190.00"));

  t = compras::Totales::de({{D("30000.00"), 0, 1}}, {D("1"), TipoDescuento::Importe});
  EXPECT_EQ(t.DescPor, D("0.0033"));
  EXPECT_EQ(t.SubTotal, D("29999.01"));

  // A percentage past 100 is the save's to refuse.
  t = compras::Totales::de(doscientos, {D("150"), TipoDescuento::Porcentaje});
  EXPECT_EQ(t.DescPor, D("150"));
  EXPECT_EQ(t.DescImp, D("300.00"));
  EXPECT_EQ(t.SubTotal, D("-100.00"));

  // Nothing to discount from: the extra discount is ignored.
  t = compras::Totales::de({{D("-5.00"), 0, 1}}, {D("10"), TipoDescuento::Porcentaje});
  EXPECT_EQ(t.DescPor, Dinero());
  EXPECT_EQ(t.DescImp, Dinero());
  EXPECT_EQ(t.SubTotal, D("-5.00"));
}

TEST(ImportesCompra, TheExtraDiscountLowersTheTaxesToo) {
  // 16 % of VAT on 100.00 less 10 %: the tax is on 90.00, as the invoice's is.
  auto t = compras::Totales::de({{D("100.00"), 16, 1}}, {D("10"), TipoDescuento::Porcentaje});
  EXPECT_EQ(t.SubTotal, D("90.00"));
  EXPECT_EQ(t.Impuestos, D("14.40"));
  EXPECT_EQ(t.Total, D("104.40"));
  t = compras::Totales::de({{D("100.00"), 16, 1}}, {D("10"), TipoDescuento::Importe});
  EXPECT_EQ(t.Impuestos, D("14.40"));
  EXPECT_EQ(t.Total, D("104.40"));
}

TEST(ImportesCompra, TaxesUnitsAndLabels) {
  // 16 % on 31.00 and half units counted to even.
  const auto t = compras::Totales::de({{D("31.00"), 16, 0.5}, {D("0"), 0, 1.5}}, {});
  EXPECT_EQ(t.Impuestos, D("4.96"));
  EXPECT_EQ(t.Total, D("35.96"));
  EXPECT_EQ(t.Partidas, 2);
  EXPECT_EQ(compras::TextoUnidades(t.Unidades), QStringLiteral("Unidades: 2"));
  EXPECT_EQ(compras::TextoPartidas(2), QStringLiteral("Partidas: 2"));
  EXPECT_EQ(compras::TextoTotal(D("1234.5")), QStringLiteral("Total: $1,234.50"));
  EXPECT_EQ(compras::TextoTotal(D("1234567.891")), QStringLiteral("Total: $1,234,567.89"));
  EXPECT_EQ(compras::TextoTotal(D("0.5")), QStringLiteral("Total: $.50"));
}

TEST(ImportesCompra, PriceVariationOnExactDecimals) {
  struct Caso {
    const char* nuevo;
    bool excede;
    const char* porcentaje;
  };
  // 110 against 100 at 10 %: in floating point 110/100 − 1 is above 0.1.
  const Caso casos[] = {{"110.00", false, "10.00"}, {"90.00", false, "-10.00"}, {"110.01", true, "10.01"},
                        {"89.99", true, "-10.01"},  {"100", false, "0"},       {"1100", true, "1000"}};
  for (const Caso& c : casos) {
    const auto v = compras::Variacion(D(c.nuevo), D("100.00"), D("10"));
    EXPECT_EQ(v.excede, c.excede) << c.nuevo;
    EXPECT_EQ(v.porcentaje, D(c.porcentaje)) << c.nuevo;
  }
  EXPECT_FALSE(compras::Variacion(D("5"), Dinero(), D("10")).excede);
  EXPECT_EQ(compras::PreguntaVariacion(D("1000")),
            QStringLiteral("El precio de compra cambia en 1,000.00% con respecto de la úlitma compra al proveedor. "
                           "¿Está correcto el precio de compra indicado?"));
}

}  // namespace
