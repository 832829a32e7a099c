/*
 * Converts each purchase-document enum to and from its stored letter through one constant table
 * per enum, which two templates search: desde reads a letter, hacia writes one. Every public
 * conversion forwards to these templates with its own table, so a new value needs only a new row
 * in its table.
 */
#include "compras/codigos_compra.h"

#include <utility>

namespace compras {

namespace {

// Each enum's letters, once: both conversions read the same table.
template <class E>
using Letras = std::pair<E, char16_t>;

// Letters repeat across tables ("R" and "C" are both a type and a status), so each conversion must
// search its own enum's table.
constexpr Letras<TipoDocumento> kTipos[] = {
    {TipoDocumento::Orden, u'O'}, {TipoDocumento::Recepcion, u'R'}, {TipoDocumento::Compra, u'C'}};
constexpr Letras<EstatusCompra> kEstatus[] = {
    {EstatusCompra::Pendiente, u'P'}, {EstatusCompra::Recibida, u'R'}, {EstatusCompra::Cancelada, u'C'},
    {EstatusCompra::Facturada, u'F'}, {EstatusCompra::Devuelta, u'D'}, {EstatusCompra::Normal, u'N'}};
constexpr Letras<ModoIntegracion> kIntegracion[] = {{ModoIntegracion::Integrada, u'S'},
                                                    {ModoIntegracion::SinIntegrar, u'N'}};
constexpr Letras<TipoDescuento> kDescuentos[] = {{TipoDescuento::Porcentaje, u'P'}, {TipoDescuento::Importe, u'I'}};
constexpr Letras<TipoSeguimiento> kSeguimientos[] = {
    {TipoSeguimiento::Normal, u'N'}, {TipoSeguimiento::Lotes, u'L'}, {TipoSeguimiento::Series, u'S'}};

template <class E, std::size_t N>
std::optional<E> desde(const Letras<E> (&tabla)[N], QStringView letra) {
  // Anything but a single character, such as "" or "OC", is no letter. The comparison is
  // case-sensitive, so "o" also gives nullopt.
  if (letra.size() != 1) return std::nullopt;
  for (const auto& [valor, l] : tabla)
    if (letra.front() == QChar(l)) return valor;
  return std::nullopt;
}

template <class E, std::size_t N>
QString hacia(const Letras<E> (&tabla)[N], E valor) {
  for (const auto& [v, l] : tabla)
    if (v == valor) return QString(QChar(l));
  return {};  // every value has its row
}

}  // namespace

std::optional<TipoDocumento> TipoDesdeLetra(QStringView letra) { return desde(kTipos, letra); }
std::optional<EstatusCompra> EstatusDesdeLetra(QStringView letra) { return desde(kEstatus, letra); }
std::optional<ModoIntegracion> IntegracionDesdeLetra(QStringView letra) { return desde(kIntegracion, letra); }
std::optional<TipoDescuento> DescuentoDesdeLetra(QStringView letra) { return desde(kDescuentos, letra); }
TipoSeguimiento SeguimientoDesdeLetra(QStringView letra) {
  // Surrounding spaces are dropped before the lookup, so " L" reads as Lotes, while "", "X" or "l"
  // fall back to Normal.
  return desde(kSeguimientos, letra.trimmed()).value_or(TipoSeguimiento::Normal);
}

QString LetraDe(TipoDocumento t) { return hacia(kTipos, t); }
QString LetraDe(EstatusCompra e) { return hacia(kEstatus, e); }
QString LetraDe(ModoIntegracion m) { return hacia(kIntegracion, m); }
QString LetraDe(TipoDescuento d) { return hacia(kDescuentos, d); }
QString LetraDe(TipoSeguimiento s) { return hacia(kSeguimientos, s); }

}  // namespace compras
