#pragma once
// What the document windows of the inventory (the count window and the
// movement window) do alike with their lines: the state pictures, the
// search box's own keys, going to a line, the search over the lines and the
// window's keys met inside a cell editor.

#include <QString>

#include <functional>

class QColor;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace vista {
class RejillaLineas;
}

namespace inventario {

class DetalleConteo;
class ModeloDetalle;

// A state picture: the state's word on its colour, hidden at first.
QLabel* ImagenEstado(QWidget* padre, const QString& nombre, const QString& texto, const QColor& color);

// The lines of a window as these helpers see them.
struct LineasVentana {
  vista::RejillaLineas& rejilla;
  ModeloDetalle& modelo;
  DetalleConteo& detalle;
  QLineEdit& busca;

  // The line `fila` becomes current, in the column the grid stands on.
  void irAFila(int fila) const;
  // The search box's own keys (Esc, arrows, pages, Home, End); true when taken.
  // An empty box lets Esc through, so it closes the window.
  bool teclaBusqueda(int key) const;
  // The search words of the box over the key (`porNombre` false) or the name.
  void aplicaBusqueda(bool porNombre) const;
  // Keys of the window met inside a cell editor (Ctrl+Delete / Ctrl+B in
  // edit mode, Ctrl+G, Ctrl+M, F4, F11, F12): the cell is closed (dropped
  // for a deletion, taken otherwise) and the window's key table runs. True when taken.
  bool teclaDeVentana(QKeyEvent* k, bool editando,
                      const std::function<void(int key, Qt::KeyboardModifiers mods)>& teclaVentana) const;
};

}  // namespace inventario
