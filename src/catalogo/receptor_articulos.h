#pragma once
// What takes articles from the article picker: the count window, the
// inventory movement window and the purchase editor's lines. The window
// opens the picker with AbreListaArticulos and hands itself over; the picker
// calls it back for each article chosen.
//
//   class Tfinv_mov : public shell::TMForm, public catalogo::ReceptorArticulos {
//     QWidget* ventanaReceptora() override { return this; }
//     bool RecibeArticulo(const catalogo::ArticuloElegido& a) override { ... }
//   };
//   catalogo::AbreListaArticulos(*this);

#include <QDateTime>
#include <QString>

class QWidget;

namespace catalogo {

class Tfcat_articulos_lista;

// One article chosen in the picker.
struct ArticuloElegido {
  int id = 0;            // ARTICULO_ID, above 0
  double cantidad = 1;   // units to add (the picker always gives 1)
  QString clave;         // the key the search found; empty when none
  QDateTime momento;     // capture moment; invalid: now (the picker always gives none)
};

class ReceptorArticulos {
 public:
  virtual ~ReceptorArticulos() = default;
  // The window the picker shows again after each load and when it closes.
  // While it lives the receiver lives; once it is gone the picker calls nothing.
  virtual QWidget* ventanaReceptora() = 0;
  // An article chosen ("&Agregar", Enter, double click); true when it was added.
  virtual bool RecibeArticulo(const ArticuloElegido& articulo) = 0;
  // Purchase mode, and the supplier has no article with a purchase price:
  // the picker has closed and shown the window again, brought to the front;
  // the receiver takes its supplier box back (editable, focused).
  virtual void SinPreciosDeCompra() {}
};

// Opens the article picker through the shell's named command and hands it
// `receptor`. The picker, or nullptr when none opened.
Tfcat_articulos_lista* AbreListaArticulos(ReceptorArticulos& receptor);

}  // namespace catalogo
