/*
 * Shared line handling for the inventory document windows, working through the grid, model, count
 * detail and search box that LineasVentana holds by reference. Keys in the search box move the
 * current line among the lines the search leaves visible, through the detail's visibleA, and
 * irAFila then brings the detail and the grid's current cell to the same row. aplicaBusqueda sets
 * the detail's search first and then hides grid rows by the detail's answer, so visible() must be
 * read after setBusqueda.
 */
#include "inventario/lineas_ventana.h"

#include "comun/busqueda.h"
#include "inventario/detalle_conteo.h"
#include "inventario/modelo_detalle.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace inventario {

// The picture is drawn once into a transparent 110 by 26 pixmap: a rounded box filled with the
// colour and outlined in a darker shade, with the text bold, white and centred. The label shows
// only the pixmap, so its accessible name carries the text.
QLabel* ImagenEstado(QWidget* padre, const QString& nombre, const QString& texto, const QColor& color) {
  auto* l = new QLabel(padre);
  l->setObjectName(nombre);
  QPixmap px(110, 26);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(color);
  p.setPen(color.darker(130));
  // The half-pixel offset and the 109 by 25 size keep the antialiased outline inside the pixmap's
  // edges.
  p.drawRoundedRect(QRectF(0.5, 0.5, 109, 25), 5, 5);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(px.rect(), Qt::AlignCenter, texto);
  // The painter is finished before the pixmap is handed to the label.
  p.end();
  l->setPixmap(px);
  l->setAccessibleName(texto);
  l->setVisible(false);
  return l;
}

void LineasVentana::irAFila(int fila) const {
  // Rows out of range, negative ones included, leave the current line as it is.
  if (fila < 0 || fila >= detalle.partidas()) return;
  // The grid's column is kept; with no current index column() is -1, so column 0 is used instead.
  const int columna = std::max(rejilla.currentIndex().column(), 0);
  detalle.setActual(fila);
  const QModelIndex i = modelo.index(fila, columna);
  rejilla.setCurrentIndex(i);
  rejilla.scrollTo(i);
}

bool LineasVentana::teclaBusqueda(int key) const {
  if (key == Qt::Key_Escape) {
    if (busca.text().isEmpty()) return false;
    busca.clear();
    return true;
  }
  int paso = 0;
  // A page is the grid's height over 19 pixels a row, at least 1: a 380-pixel grid pages 20 lines.
  const int pagina = std::max(1, rejilla.height() / 19);
  switch (key) {
    case Qt::Key_Up: paso = -1; break;
    case Qt::Key_Down: paso = 1; break;
    case Qt::Key_PageUp: paso = -pagina; break;
    case Qt::Key_PageDown: paso = pagina; break;
    // Home and End step by the whole line count, which reaches past either end; where the step
    // lands is left to visibleA.
    case Qt::Key_Home: paso = -detalle.partidas(); break;
    case Qt::Key_End: paso = detalle.partidas(); break;
    default: return false;
  }
  irAFila(detalle.visibleA(paso));
  return true;
}

void LineasVentana::aplicaBusqueda(bool porNombre) const {
  const QStringList palabras = comun::PalabrasBusqueda(busca.text());
  detalle.setBusqueda(porNombre ? CampoBusqueda::Nombre : CampoBusqueda::Clave, palabras);
  // Every line is checked, so rows hidden by an earlier search show again when they match now.
  for (int f = 0; f < detalle.partidas(); ++f) rejilla.setRowHidden(f, !detalle.visible(f));
  rejilla.setBusqueda(porNombre ? ModeloDetalle::Nombre : ModeloDetalle::Clave, palabras);
}

bool LineasVentana::teclaDeVentana(QKeyEvent* k, bool editando,
                                   const std::function<void(int, Qt::KeyboardModifiers)>& teclaVentana) const {
  const QModelIndex i = rejilla.celdaEditada();
  const bool ctrl = k->modifiers() & Qt::ControlModifier;
  const int key = k->key();
  if (ctrl && (key == Qt::Key_Delete || key == Qt::Key_B)) {
    if (!editando) return false;
    // The line goes whatever its editor holds.
    rejilla.cierraCelda(false);
    // The editor's row becomes current, so the window's key acts on the line that was being
    // edited.
    if (i.isValid()) detalle.setActual(i.row());
    teclaVentana(key, k->modifiers());
    return true;
  }
  const bool deLaVentana = (ctrl && (key == Qt::Key_G || key == Qt::Key_M)) || key == Qt::Key_F4 ||
                           key == Qt::Key_F11 || key == Qt::Key_F12;
  if (!deLaVentana) return false;
  // What the cell holds counts before the window saves or moves on.
  rejilla.cierraCelda(true);
  teclaVentana(key, k->modifiers());
  return true;
}

}  // namespace inventario
