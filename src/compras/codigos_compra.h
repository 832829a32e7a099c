#pragma once
// The one-letter codes of a purchase document as the program compares them:
// its type (tipo_docto), its status (estatus), the kind of its extra
// discount (tipo_dscto), how its articles' units are tracked (seguimiento),
// and the ERP registry's integration modes that decide whether a stored
// document may still be changed (INTEG_IN_CM, INTEG_CP_CM). Each is an enum
// with one conversion from its letter and one back to it; the stores and the
// registry reads convert where the letter comes in or goes out, and
// everything else compares enums.
//
// A letter no enum knows (a status the ERP wrote and this program never
// does, a registry value other than "S" and "N", an empty column) reads as
// nullopt: each rule then answers for "none of these" on its own, as it
// always has, instead of taking it for one of them. Tracking alone has an
// answer of its own for such a letter: no tracking.
//
//   const std::optional<EstatusCompra> e = compras::EstatusDesdeLetra(q.campo("ESTATUS").aString());
//   q.bind("TIPO", compras::LetraDe(TipoDocumento::Orden));   // "O"

#include <QString>
#include <QStringView>

#include <optional>

namespace compras {

// tipo_docto: "O" purchase order, "R" reception of goods, "C" purchase.
enum class TipoDocumento { Orden, Recepcion, Compra };

// estatus: "P" pending, "R" received, "C" cancelled, "F" invoiced,
// "D" returned, "N" normal (a new purchase starts Normal, a new order or
// reception Pendiente).
enum class EstatusCompra { Pendiente, Recibida, Cancelada, Facturada, Devuelta, Normal };

// INTEG_IN_CM (purchases move inventory) and INTEG_CP_CM (purchases make
// payables documents): "S" on, "N" off. Both registry values take the
// same letters and the same rule.
enum class ModoIntegracion { Integrada, SinIntegrar };

// tipo_dscto: "P" the extra discount is a percentage, "I" an amount.
enum class TipoDescuento { Porcentaje, Importe };

// An article's SEGUIMIENTO: "L" its units go by lots, "S" by serial
// numbers, "N" (or anything else the ERP holds) neither.
enum class TipoSeguimiento { Normal, Lotes, Series };

// The letter's enum; nullopt for any text that is not exactly one of its letters.
std::optional<TipoDocumento> TipoDesdeLetra(QStringView letra);
std::optional<EstatusCompra> EstatusDesdeLetra(QStringView letra);
std::optional<ModoIntegracion> IntegracionDesdeLetra(QStringView letra);
std::optional<TipoDescuento> DescuentoDesdeLetra(QStringView letra);
// Any letter other than "L" and "S" is an article without tracking, as the
// ERP treats it.
TipoSeguimiento SeguimientoDesdeLetra(QStringView letra);

// The letter the ERP stores for the value.
QString LetraDe(TipoDocumento t);
QString LetraDe(EstatusCompra e);
QString LetraDe(ModoIntegracion m);
QString LetraDe(TipoDescuento d);
QString LetraDe(TipoSeguimiento s);

}  // namespace compras
