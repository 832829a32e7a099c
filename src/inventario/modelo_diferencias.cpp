/*
 * Presents ReporteDiferencias as a two-level tree, with documents at the top and their lines
 * beneath. recarga builds porDocumento_, which maps each document's position to the positions of
 * its lines; it must run after the report changes, because row counts and line lookups read only
 * that map. An index's internal id encodes its level: 0 for a document, and for a line the row of
 * its document plus one. Only a document's tick can be written.
 */
#include "inventario/modelo_diferencias.h"

#include "plataforma/valores/dinero.h"

#include <QHash>

namespace inventario {

ModeloDiferencias::ModeloDiferencias(ReporteDiferencias& reporte, QObject* parent)
    : QAbstractItemModel(parent), r_(reporte) {}

void ModeloDiferencias::recarga() {
  beginResetModel();
  // Lines are grouped by their maestro id, and a line whose maestro matches no document is left
  // out. If two documents share an id, the later one gets the lines, because insert replaces the
  // earlier entry.
  porDocumento_.assign(r_.documentos.size(), {});
  QHash<int, int> fila;
  for (std::size_t i = 0; i < r_.documentos.size(); ++i) fila.insert(r_.documentos[i].id, static_cast<int>(i));
  for (std::size_t i = 0; i < r_.lineas.size(); ++i) {
    const auto it = fila.constFind(r_.lineas[i].maestro);
    if (it != fila.cend()) porDocumento_[static_cast<std::size_t>(*it)].push_back(static_cast<int>(i));
  }
  endResetModel();
}

QString ModeloDiferencias::textoDocumento(const DocumentoDiferencias& d) {
  return QStringLiteral("%1    %2    %3").arg(d.folio, d.fecha.toString(QStringLiteral("dd/MM/yyyy")),
                                              kEstatusNoAplicado);
}

QString ModeloDiferencias::numero(double v) {
  return valores::Dinero::deDouble(v).texto(2, valores::Dinero::Estilo::Miles);
}

QModelIndex ModeloDiferencias::index(int fila, int columna, const QModelIndex& padre) const {
  // A top-level index is valid only for a document row. A child index is valid only under a
  // document index and within that document's line count.
  if (fila < 0 || columna < 0 || columna >= kColumnas) return {};
  if (!padre.isValid())
    return fila < static_cast<int>(r_.documentos.size()) ? createIndex(fila, columna, quintptr(0)) : QModelIndex();
  if (padre.internalId() != 0 || padre.row() >= static_cast<int>(porDocumento_.size())) return {};
  if (fila >= static_cast<int>(porDocumento_[static_cast<std::size_t>(padre.row())].size())) return {};
  return createIndex(fila, columna, quintptr(padre.row() + 1));
}

QModelIndex ModeloDiferencias::parent(const QModelIndex& hijo) const {
  if (!hijo.isValid() || hijo.internalId() == 0) return {};
  return createIndex(static_cast<int>(hijo.internalId() - 1), 0, quintptr(0));
}

int ModeloDiferencias::rowCount(const QModelIndex& padre) const {
  if (!padre.isValid()) return static_cast<int>(porDocumento_.size());
  // Lines have no children, and only column 0 of a document holds them.
  if (padre.internalId() != 0 || padre.column() != 0) return 0;
  return static_cast<int>(porDocumento_[static_cast<std::size_t>(padre.row())].size());
}

int ModeloDiferencias::columnCount(const QModelIndex&) const { return kColumnas; }

const LineaDiferencia& ModeloDiferencias::linea(const QModelIndex& i) const {
  // Only line indexes are passed here: the internal id minus one picks the document, and the row
  // picks the line's position.
  const auto& filas = porDocumento_[static_cast<std::size_t>(i.internalId() - 1)];
  return r_.lineas[static_cast<std::size_t>(filas[static_cast<std::size_t>(i.row())])];
}

QVariant ModeloDiferencias::valorLinea(const LineaDiferencia& l, int columna) const {
  switch (columna) {
    case CLAVE: return l.clave;
    case NOMBRE: return l.nombre;
    case CONTEO: return numero(l.conteo);
    case EXISTENCIA: return numero(l.existencia);
    case DIFERENCIA: return numero(l.diferencia);
    case ENTRADA: return numero(l.entrada);
    case SALIDA: return numero(l.salida);
    case TOTAL: return numero(l.total());
    case PRECIO_UNITARIO: return l.precio.texto(2, valores::Dinero::Estilo::Moneda);
    case TOTAL_PRECIO: return l.totalPrecio.texto(2, valores::Dinero::Estilo::Moneda);
    default: return {};
  }
}

QVariant ModeloDiferencias::data(const QModelIndex& i, int rol) const {
  if (!i.isValid()) return {};
  // Document rows put their text and their tick in column 0 only, and the other columns stay empty
  // across the row.
  if (i.internalId() == 0) {
    const DocumentoDiferencias& d = r_.documentos[static_cast<std::size_t>(i.row())];
    if (i.column() != 0) return {};
    if (rol == Qt::DisplayRole) return textoDocumento(d);
    if (rol == Qt::CheckStateRole) return d.seleccion ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (rol == Qt::DisplayRole) return valorLinea(linea(i), i.column());
  // Numeric columns from CONTEO onward are right aligned, matching the header.
  if (rol == Qt::TextAlignmentRole && i.column() >= CONTEO)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

bool ModeloDiferencias::setData(const QModelIndex& i, const QVariant& valor, int rol) {
  if (!i.isValid() || i.internalId() != 0 || i.column() != 0 || rol != Qt::CheckStateRole) return false;
  // The selection is set only for Qt::Checked; any other state clears it.
  r_.documentos[static_cast<std::size_t>(i.row())].seleccion = valor.toInt() == Qt::Checked;
  emit dataChanged(i, i, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags ModeloDiferencias::flags(const QModelIndex& i) const {
  if (!i.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only column 0 of a document row can be checked.
  if (i.internalId() == 0 && i.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant ModeloDiferencias::headerData(int seccion, Qt::Orientation o, int rol) const {
  if (o != Qt::Horizontal) return {};
  if (rol == Qt::TextAlignmentRole && seccion >= CONTEO)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (rol != Qt::DisplayRole) return {};
  static const char* const kTitulos[kColumnas] = {"CLAVE",  "NOMBRE", "CONTEO", "EXISTENCIA",  "DIFERENCIA",
                                                  "ENTRADA", "SALIDA", "TOTAL",  "P. UNITARIO", "TOTAL PRECIO"};
  return seccion >= 0 && seccion < kColumnas ? QString::fromLatin1(kTitulos[seccion]) : QVariant();
}

}  // namespace inventario
