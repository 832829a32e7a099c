#pragma once
// The lines of an inventory document window (a count's mDetalle, a
// movement's lines) apart from the grid: the blank typing line, adding a
// captured article, deleting a line, the search by key or name words, and
// the totals. The totals are kept as lines change rather
// than recounted, so a scan into a count of 20,000 lines costs the same as
// into an empty one.
//
//   inventario::DetalleDocumento detalle;
//   detalle.agrega(captura.articulo, 1, sistema::Ahora());
//   ui->vPartidas->setText(detalle.textoPartidas());

#include "inventario/captura_clave.h"
#include "inventario/conteo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace inventario {

struct LineaDetalle {
  int ID = 0;             // stored line id; 0 for a line not stored yet
  int ID_Inventario = 0;
  int ID_Articulo = 0;    // 0 on the blank typing line
  QString Clave;
  QString Nombre;
  QString U_Medida;
  double Cantidad = 0;
  double Existencia = 0;
  double Costo = 0;       // unit cost (inventory movements)
  QDateTime Fecha_Hora;   // capture moment; invalid for ERP lines
  QString Folio;          // folio of the count the line came from (shown when combining)
  QString Usuario;        // who captured it (shown when combining)
  int Partida = 0;
};

// The searched field of the search box: rb1 "Clave" or rb2 "Nombre".
enum class CampoBusqueda { Clave, Nombre };

class DetalleDocumento {
 public:
  const std::vector<LineaDetalle>& lineas() const { return lineas_; }
  int actual() const { return actual_; }
  void setActual(int fila);

  void limpia();
  void carga(std::vector<LineaDetalle> lineas);  // a load: Partida from 1, totals recounted once
  // The line of a captured article: it fills the current blank line, or is
  // appended when the current line already has an article; `sobreescribe`
  // refills the current line (a key typed over an existing line).
  void agrega(const ArticuloCaptura& a, double cantidad, const QDateTime& momento, bool sobreescribe = false);
  void agregaBlanca();  // a blank typing line at the end, made current
  // Deletes the current line; when none is left a blank one takes its place.
  void eliminaActual();
  void cambiaCantidad(int fila, double cantidad);
  void cambiaCosto(int fila, double costo);
  // Orders the lines by the key or the name (stable: equal ones keep their
  // order); the current line stays current.
  void ordena(CampoBusqueda campo);

  int partidas() const { return static_cast<int>(lineas_.size()); }
  double unidades() const { return unidades_; }
  QString textoPartidas() const;   // "Partidas: n" ("Partidas:0" when empty)
  QString textoUnidades() const;   // "Unidades: " + "#,##0.###" ("Unidades: 0" when empty)

  // The search: a line shows when its upper-case key or name holds every word.
  void setBusqueda(CampoBusqueda campo, const QStringList& palabras);
  bool visible(int fila) const;
  // The shown line `paso` shown lines after the current one (before it when
  // negative), held at the first and last; counted from the first shown line
  // when the current one is hidden; -1 when none is shown.
  int visibleA(int paso) const;

  // The stored lines as the count's store routines take them.
  std::vector<LineaConteo> paraGuardar() const;

 private:
  std::vector<LineaDetalle> lineas_;
  int actual_ = -1;
  double unidades_ = 0;
  int siguientePartida_ = 1;
  CampoBusqueda campo_ = CampoBusqueda::Clave;
  QStringList palabras_;
};

// Units as the totals show them: thousands separated, up to three decimals.
QString FormatoUnidades(double u);

}  // namespace inventario
