// The one conversion each way of every purchase code: each letter to its
// enum and back, and what a letter no enum knows reads as.

#include "codigos_prueba.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace compras;

// Every value with its letter, both ways.
template <class E>
void idaYVuelta(const std::vector<std::pair<E, const char*>>& tabla,
                std::optional<E> (*desde)(QStringView)) {
  for (const auto& [valor, letra] : tabla) {
    SCOPED_TRACE(letra);
    EXPECT_EQ(LetraDe(valor), QString::fromLatin1(letra));
    EXPECT_EQ(desde(QString::fromLatin1(letra)), valor);
  }
}

TEST(CodigosCompra, CadaLetraEsSuValorYVuelve) {
  idaYVuelta<TipoDocumento>(
      {{TipoDocumento::Orden, "O"}, {TipoDocumento::Recepcion, "R"}, {TipoDocumento::Compra, "C"}}, TipoDesdeLetra);
  idaYVuelta<EstatusCompra>({{EstatusCompra::Pendiente, "P"},
                             {EstatusCompra::Recibida, "R"},
                             {EstatusCompra::Cancelada, "C"},
                             {EstatusCompra::Facturada, "F"},
                             {EstatusCompra::Devuelta, "D"},
                             {EstatusCompra::Normal, "N"}},
                            EstatusDesdeLetra);
  idaYVuelta<ModoIntegracion>({{ModoIntegracion::Integrada, "S"}, {ModoIntegracion::SinIntegrar, "N"}},
                              IntegracionDesdeLetra);
  idaYVuelta<TipoDescuento>({{TipoDescuento::Porcentaje, "P"}, {TipoDescuento::Importe, "I"}}, DescuentoDesdeLetra);
}

TEST(CodigosCompra, UnaLetraDesconocidaNoEsNingunValor) {
  // Another letter, a small one, blank, padded, two letters: none of the values.
  for (const char* letra : {"X", "o", "", " ", "C ", "CO"}) {
    SCOPED_TRACE(letra);
    const QString l = QString::fromLatin1(letra);
    EXPECT_EQ(TipoDesdeLetra(l), std::nullopt);
    EXPECT_EQ(EstatusDesdeLetra(l), std::nullopt);
    EXPECT_EQ(IntegracionDesdeLetra(l), std::nullopt);
    EXPECT_EQ(DescuentoDesdeLetra(l), std::nullopt);
  }
  // Each code's letters are its own: a status letter is no type, nor the other way round.
  EXPECT_EQ(TipoDesdeLetra(u"P"), std::nullopt);
  EXPECT_EQ(EstatusDesdeLetra(u"O"), std::nullopt);
  EXPECT_EQ(IntegracionDesdeLetra(u"C"), std::nullopt);
  EXPECT_EQ(DescuentoDesdeLetra(u"N"), std::nullopt);
}

}  // namespace
