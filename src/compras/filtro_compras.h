#pragma once
// What the list of purchase documents reads: the ERP's purchase headers of
// the types, status, view period and warehouse chosen, with their supplier
// and warehouse names. The statement is made here, apart from any window,
// with every value bound; the texts the list shows for the codes too.

#include "comun/periodo.h"
#include "compras/codigos_compra.h"
#include "plataforma/fb/fb.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace compras {

// The rights bits of module 129 that let a user see each type.
namespace ver {
inline constexpr std::uint32_t Compras = 0x2;
inline constexpr std::uint32_t Ordenes = 0x40;
inline constexpr std::uint32_t Recepciones = 0x800;
}  // namespace ver

struct FiltroCompras {
  // None ("Todos"): the types the rights word lets the user see (none of them: an empty list).
  std::optional<TipoDocumento> tipo;
  std::uint32_t acceso = 0;
  std::optional<comun::RangoFechas> periodo;  // the document's date, both ends included; none: every date
  std::optional<EstatusCompra> estatus;       // none: every status
  std::optional<int> almacen;                 // none: every warehouse
};

struct SentenciaCompras {
  QString sql;
  std::vector<std::pair<QString, fb::Valor>> parametros;
};

// The statement of the filter, its rows ordered by folio. Its columns:
// docto_cm_id, folio, fecha, proveedor (the supplier's name), almacen (the
// warehouse's name), estatus, tipo_docto, tiene_cfd, fecha_hora_ult_modif.
SentenciaCompras Sentencia(const FiltroCompras& filtro);

// The list's texts: "Pendiente", "Recibida", "Cancelada", "Facturada",
// "Devuelta", "Normal"; "Compra", "Orden de compra", "Recepción". None (a
// code none of these): an empty text.
QString TextoEstatusCompra(std::optional<EstatusCompra> estatus);
QString TextoTipoCompra(std::optional<TipoDocumento> tipo);

}  // namespace compras
