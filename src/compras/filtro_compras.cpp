#include "compras/filtro_compras.h"

#include <QStringList>

namespace compras {

SentenciaCompras Sentencia(const FiltroCompras& f) {
  SentenciaCompras s;
  s.sql = QStringLiteral(
      "SELECT c.docto_cm_id, c.folio, c.fecha, p.nombre, a.nombre, c.estatus, c.tipo_docto\n"
      ",c.tiene_cfd, c.fecha_hora_ult_modif\n"
      "FROM doctos_cm c\n"
      "  LEFT JOIN proveedores p on c.proveedor_id=p.proveedor_id\n"
      "  LEFT JOIN almacenes a on c.almacen_id=a.almacen_id\n");
  auto liga = [&s](const QString& nombre, fb::Valor v) { s.parametros.emplace_back(nombre, std::move(v)); };
  if (f.tipo != u'T') {
    s.sql += QStringLiteral("WHERE c.tipo_docto = :tipo\n");
    liga(QStringLiteral("tipo"), QString(f.tipo));
  } else {
    // All types: those the user may see, in the order C, O, R.
    const std::pair<std::uint32_t, char> tipos[] = {{ver::Compras, 'C'}, {ver::Ordenes, 'O'}, {ver::Recepciones, 'R'}};
    QStringList piezas;
    for (const auto& [bit, letra] : tipos) {
      if ((f.acceso & bit) == 0) continue;
      const QString nombre = QStringLiteral("tipo_") + QChar::fromLatin1(letra).toLower();
      piezas << QStringLiteral("c.tipo_docto = :") + nombre;
      liga(nombre, QString(QChar::fromLatin1(letra)));
    }
    if (piezas.isEmpty()) piezas << QStringLiteral("c.tipo_docto = ''");
    s.sql += QStringLiteral("WHERE (") + piezas.join(QStringLiteral(" OR ")) + QStringLiteral(")\n");
  }
  if (f.periodo) {
    s.sql += QStringLiteral("AND c.fecha between :fecha1 and :fecha2\n");
    liga(QStringLiteral("fecha1"), f.periodo->desde);
    liga(QStringLiteral("fecha2"), f.periodo->hasta);
  }
  if (f.estatus != u'T') {
    s.sql += QStringLiteral("AND c.estatus = :estatus\n");
    liga(QStringLiteral("estatus"), QString(f.estatus));
  }
  if (f.almacen) {
    s.sql += QStringLiteral("AND c.almacen_id = :almacen\n");
    liga(QStringLiteral("almacen"), static_cast<std::int32_t>(*f.almacen));
  }
  s.sql += QStringLiteral("ORDER by 2");
  return s;
}

QString TextoEstatusCompra(const QString& codigo) {
  if (codigo.size() != 1) return {};
  switch (codigo[0].unicode()) {
    case 'P': return QStringLiteral("Pendiente");
    case 'R': return QStringLiteral("Recibida");
    case 'C': return QStringLiteral("Cancelada");
    case 'F': return QStringLiteral("Facturada");
    case 'D': return QStringLiteral("Devuelta");
    case 'N': return QStringLiteral("Normal");
    default: return {};
  }
}

QString TextoTipoCompra(const QString& codigo) {
  if (codigo == QLatin1String("C")) return QStringLiteral("Compra");
  if (codigo == QLatin1String("O")) return QStringLiteral("Orden de compra");
  if (codigo == QLatin1String("R")) return QStringLiteral("Recepción");
  return {};
}

}  // namespace compras
