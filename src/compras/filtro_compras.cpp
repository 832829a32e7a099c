/*
 * Builds the purchase list's query from a filter. It starts from a fixed SELECT of purchase
 * headers joined to their supplier and warehouse names. It then adds one WHERE on the document
 * type and an AND clause for each of the period, status and warehouse that is set. Each value is
 * bound by name and collected beside the text for the caller to bind. The file also turns status
 * and type codes into the captions the list shows.
 */
#include "compras/filtro_compras.h"

#include <QStringList>

namespace compras {

SentenciaCompras Sentencia(const FiltroCompras& f) {
  SentenciaCompras s;
  // The two names are aliased: both columns are NOMBRE, and the list reads them by name.
  s.sql = QStringLiteral(
      "SELECT c.docto_cm_id, c.folio, c.fecha, p.nombre AS proveedor, a.nombre AS almacen, c.estatus, c.tipo_docto\n"
      ",c.tiene_cfd, c.fecha_hora_ult_modif\n"
      "FROM doctos_cm c\n"
      "  LEFT JOIN proveedores p on c.proveedor_id=p.proveedor_id\n"
      "  LEFT JOIN almacenes a on c.almacen_id=a.almacen_id\n");
  // Each name must match the ":name" placeholder appended to the text just before, since the pairs
  // are bound by name.
  auto liga = [&s](const QString& nombre, fb::Valor v) { s.parametros.emplace_back(nombre, std::move(v)); };
  if (f.tipo) {
    s.sql += QStringLiteral("WHERE c.tipo_docto = :tipo\n");
    liga(QStringLiteral("tipo"), LetraDe(*f.tipo));
  } else {
    // All types: those the user may see, in the order C, O, R.
    const std::pair<std::uint32_t, TipoDocumento> tipos[] = {{ver::Compras, TipoDocumento::Compra},
                                                             {ver::Ordenes, TipoDocumento::Orden},
                                                             {ver::Recepciones, TipoDocumento::Recepcion}};
    QStringList piezas;
    // Each type whose rights bit is set gets its own parameter, named after its lowercased letter.
    // For example, acceso 0x42 (Compras and Ordenes) gives "c.tipo_docto = :tipo_c OR c.tipo_docto
    // = :tipo_o".
    for (const auto& [bit, tipo] : tipos) {
      if ((f.acceso & bit) == 0) continue;
      const QString letra = LetraDe(tipo);
      const QString nombre = QStringLiteral("tipo_") + letra.toLower();
      piezas << QStringLiteral("c.tipo_docto = :") + nombre;
      liga(nombre, letra);
    }
    // With no rights, a condition on an empty type keeps the WHERE well formed. Leaving the WHERE
    // out would instead list every type.
    if (piezas.isEmpty()) piezas << QStringLiteral("c.tipo_docto = ''");
    s.sql += QStringLiteral("WHERE (") + piezas.join(QStringLiteral(" OR ")) + QStringLiteral(")\n");
  }
  // A WHERE is always written above, so every later filter can start with AND.
  if (f.periodo) {
    s.sql += QStringLiteral("AND c.fecha between :fecha1 and :fecha2\n");
    liga(QStringLiteral("fecha1"), f.periodo->desde);
    liga(QStringLiteral("fecha2"), f.periodo->hasta);
  }
  if (f.estatus) {
    s.sql += QStringLiteral("AND c.estatus = :estatus\n");
    liga(QStringLiteral("estatus"), LetraDe(*f.estatus));
  }
  if (f.almacen) {
    s.sql += QStringLiteral("AND c.almacen_id = :almacen\n");
    liga(QStringLiteral("almacen"), static_cast<std::int32_t>(*f.almacen));
  }
  // Column 2 of the select list is the folio.
  s.sql += QStringLiteral("ORDER by 2");
  return s;
}

QString TextoEstatusCompra(std::optional<EstatusCompra> estatus) {
  if (!estatus) return {};
  switch (*estatus) {
    case EstatusCompra::Pendiente: return QStringLiteral("Pendiente");
    case EstatusCompra::Recibida: return QStringLiteral("Recibida");
    case EstatusCompra::Cancelada: return QStringLiteral("Cancelada");
    case EstatusCompra::Facturada: return QStringLiteral("Facturada");
    case EstatusCompra::Devuelta: return QStringLiteral("Devuelta");
    case EstatusCompra::Normal: return QStringLiteral("Normal");
  }
  // Reached only by a value outside the listed enumerators.
  return {};
}

QString TextoTipoCompra(std::optional<TipoDocumento> tipo) {
  if (!tipo) return {};
  switch (*tipo) {
    case TipoDocumento::Compra: return QStringLiteral("Compra");
    case TipoDocumento::Orden: return QStringLiteral("Orden de compra");
    case TipoDocumento::Recepcion: return QStringLiteral("Recepción");
  }
  return {};
}

}  // namespace compras
