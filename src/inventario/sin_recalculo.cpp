/*
 * A fixed-size dialog lists, in a grid, the lines of a count that went to the ERP as they were
 * originally captured, with the stock recorded for each. The constructor builds the grid and its
 * cell formatting. Showing the dialog loads the rows from HerramientasConteoStore::TomaOriginal
 * into mDetalle. MuestraTomaOriginal decides whether a count qualifies and runs the dialog
 * modally.
 */
#include "inventario/sin_recalculo.h"

#include "inventario/herramientas_conteo_store.h"
#include "inventario/previo_conteo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla.h"

#include <QApplication>
#include <QShowEvent>

namespace inventario {
namespace {

// The capture moment as the count window writes it ("d/m/y hh:mm:ss").
const QString kFormatoCaptura = QStringLiteral("d/M/yy hh:mm:ss");

}  // namespace

TSinRecalculo::TSinRecalculo(comun::Sesion& sesion, int documento, bool ordenarAlf, QWidget* parent)
    : QDialog(parent), sesion_(sesion), documento_(documento), ordenarAlf_(ordenarAlf) {
  setObjectName(QStringLiteral("SinRecalculo"));
  setWindowTitle(QStringLiteral("Toma de inventario original"));
  setFixedSize(930, 331);
  const VistaLineas v = CreaVistaLineas(
      *this,
      QStringLiteral("Esta pantalla le muestra la captura original del inventario físico antes de enviarse a Microsip."),
      true);
  Panel1 = v.Panel1;
  cxGrid1 = v.cxGrid1;
  mDetalle = v.mDetalle;
  cxGrid1->setTabla(mDetalle, {{QStringLiteral("Clave"), QStringLiteral("Clave")},
                               {QStringLiteral("Nombre"), QStringLiteral("Nombre")},
                               {QStringLiteral("U_Medida"), QStringLiteral("Unidad")},
                               {QStringLiteral("Cantidad"), QStringLiteral("Cantidad")},
                               {QStringLiteral("Existencia"), QStringLiteral("Existencia")},
                               {QStringLiteral("Fecha_Hora"), QStringLiteral("Fecha y Hora Captura")}});
  cxGrid1->setAnchos({100, 390, 80, 90, 90, 150});
  // Only Cantidad (column 3) and Existencia (column 4) are reformatted: Cantidad to two decimals,
  // Existencia to five. An empty cell keeps its displayed text, so a line with no recorded stock
  // stays blank.
  cxGrid1->setTextoCelda([](const QModelIndex& i, const QString& mostrado) {
    if ((i.column() != 3 && i.column() != 4) || !i.data(Qt::EditRole).isValid()) return mostrado;
    const double cifra = i.data(Qt::EditRole).toDouble();
    return i.column() == 3 ? FormatoCifra(cifra, 2, true) : FormatoCifra(cifra, 5);
  });
}

void TSinRecalculo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, as when restoring after minimizing, so
  // only a show requested by the program reloads the rows.
  if (!e->spontaneous()) ObtenerDetalle();
}

void TSinRecalculo::ObtenerDetalle() {
  const std::vector<LineaTomada> lineas = HerramientasConteoStore(sesion_).TomaOriginal(documento_, ordenarAlf_);
  std::vector<datos::Fila> filas;
  filas.reserve(lineas.size());
  for (const LineaTomada& t : lineas) {
    const LineaDetalle& l = t.linea;
    // The values follow mDetalle's column order. Stock missing for the line becomes a null value,
    // and the last column is always left null.
    filas.push_back({l.ID, l.ID_Inventario, l.ID_Articulo, l.Clave, l.Nombre, l.U_Medida, l.Cantidad,
                     t.Existencia ? QVariant(*t.Existencia) : QVariant(), t.Fecha.toString(QStringLiteral("d/M/yy")),
                     l.Fecha_Hora.isValid() ? l.Fecha_Hora.toString(kFormatoCaptura) : QString(), l.Folio, l.Usuario,
                     l.Partida, QVariant()});
  }
  // Emptying first makes a second load replace the rows instead of adding to them.
  mDetalle->emptyTable();
  mDetalle->appendRecords(std::move(filas));
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void MuestraTomaOriginal(comun::Sesion& sesion, const DocumentoConteo& doc, QWidget* padre) {
  // Only a count that went to the ERP has a capture that differs from what the window shows.
  if (doc.Combinado || doc.Estado == EstadoConteo::Nuevo || doc.Estado == EstadoConteo::Pendiente) return;
  // The dialog opens on ID_Elegido and is destroyed when the modal call returns and the scope
  // ends.
  TSinRecalculo toma(sesion, doc.ID_Elegido, doc.OrdenarAlf, padre);
  vista::Dialogos::actual().modal(toma);
}

}  // namespace inventario
