#pragma once
// What takes articles from the article picker: the count window, the
// inventory movement window and the purchase editor's lines. The window
// opens the picker with AbreListaArticulos and hands itself over; the picker
// calls it back for each article chosen. A purchase says through it which
// supplier the list is for, and the picker reads that when it is handed
// over and at every load; the receiver tells the picker when its supplier
// changed and when its document was saved. Neither touches the other's
// widgets.
//
//   class Tfinv_mov : public shell::TMForm, public catalogo::ReceptorArticulos {
//     QWidget* ventanaReceptora() override { return this; }
//     bool RecibeArticulo(const catalogo::ArticuloElegido& a) override { ... }
//   };
//   catalogo::AbreListaArticulos(*this);
//
//   // a purchase's lines:
//   std::optional<catalogo::ModoCompra> modoCompra() const override { return {{proveedor, ligado, "Ir a la compra"}}; }
//   ...the supplier chosen anew: ProveedorCambiado();   the document saved: DocumentoGuardado();

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

class QObject;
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

// The picker as a purchase uses it.
struct ModoCompra {
  int proveedor = 0;              // the document's supplier (PROVEEDOR_ID)
  bool soloDelProveedor = false;  // list only the articles with a purchase price of that supplier
  QString regreso;                // the caption of the button that hands the document back
};

class ReceptorArticulos {
 public:
  virtual ~ReceptorArticulos() = default;
  // The window the picker shows again after each load and when it closes.
  // While it lives the receiver lives; once it is gone the picker calls nothing.
  virtual QWidget* ventanaReceptora() = 0;
  // An article chosen ("&Agregar", Enter, double click); true when it was added.
  virtual bool RecibeArticulo(const ArticuloElegido& articulo) = 0;
  // A purchase's supplier and list; nullopt for a receiver that is no purchase.
  virtual std::optional<ModoCompra> modoCompra() const { return std::nullopt; }
  // Purchase mode, and the supplier has no article with a purchase price:
  // the picker has closed and shown the window again, brought to the front;
  // the receiver takes its supplier box back (editable, focused).
  virtual void SinPreciosDeCompra() {}

  // To the picker this receiver was handed to, when it still holds it:
  // the supplier changed (a picker on screen loads the list for it again);
  // the document was saved (a purchase's picker closes); whether it is on screen.
  void ProveedorCambiado();
  void DocumentoGuardado();
  bool SelectorVisible() const;

 private:
  friend class Tfcat_articulos_lista;
  Tfcat_articulos_lista* selector() const;
  QPointer<QObject> selector_;
};

// Opens the article picker through the shell's named command and hands it
// `receptor`. The picker, or nullptr when none opened.
Tfcat_articulos_lista* AbreListaArticulos(ReceptorArticulos& receptor);

}  // namespace catalogo
