#pragma once
// What the list of purchase documents reads: the ERP's purchase headers of
// the types, status, view period and warehouse chosen, with their supplier
// and warehouse names. The statement is made here, apart from any window,
// with every value bound; the texts the list shows for the codes too.

#include "comun/periodo.h"
#include "plataforma/fb/fb.h"

#include <QChar>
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
  // 'C', 'O', 'R'; 'T' lists the types the rights word lets the user see
  // (none of them: an empty list).
  QChar tipo = u'T';
  std::uint32_t acceso = 0;
  std::optional<comun::RangoFechas> periodo;  // the document's date, both ends included; none: every date
  // 'P', 'C', 'D', 'N'; 'T' lists every status. Any other code lists the
  // documents of that code (none, for a code the ERP never writes).
  QChar estatus = u'T';
  std::optional<int> almacen;                 // none: every warehouse
};

struct SentenciaCompras {
  QString sql;
  std::vector<std::pair<QString, fb::Valor>> parametros;
};

// The statement of the filter, its rows ordered by folio. Its columns:
// docto_cm_id, folio, fecha, supplier name, warehouse name, estatus,
// tipo_docto, tiene_cfd, fecha_hora_ult_modif.
SentenciaCompras Sentencia(const FiltroCompras& filtro);

// The list's texts of the codes: "Pendiente", "Recibida", "Cancelada",
// "Facturada", "Devuelta", "Normal"; "Compra", "Orden de compra",
// "Recepción". Another code: an empty text.
QString TextoEstatusCompra(const QString& codigo);
QString TextoTipoCompra(const QString& codigo);

}  // namespace compras
