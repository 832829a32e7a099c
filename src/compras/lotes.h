#pragma once
// The rows of the "Lotes" dialog of a purchase line, without the window:
// what a typed key and typed units do to the list, the footers, and the
// acceptance that gives every new lot its catalogue id. Notices are handed
// back for the window to show; nothing here shows or asks.
//
//   compras::ListaLotes lista(store, articulo, almacen);
//   lista.carga(desglose);                          // the article's rows of the document
//   if (auto aviso = lista.tomaClave(fila, "L-001")) comun::MuestraRechazo(*aviso);
//   lista.acepta();                                 // throws a Rechazo; then no new row has an id

#include "compras/discretos.h"
#include "comun/unidad_trabajo.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace compras {

struct FilaLote {
  std::optional<std::int64_t> Id;  // 0: a lot the catalogue lacks; none: a blank row
  std::optional<double> unidades;
  QDate fechacad;
  QString Clave;
  int Cons = 0;
};

class ListaLotes {
 public:
  ListaLotes(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen);

  // The breakdown rows of the dialog's article, in their order.
  void carga(const std::vector<FilaDiscreto>& desglose);
  const std::vector<FilaLote>& filas() const { return filas_; }
  int Cons() const { return cons_; }

  // An empty list gets a blank row; a last row with a key gets one after it.
  void aseguraBlanca();
  // A key typed into "Lote" of `fila`: a key of another row is refused (the
  // row's id and key cleared); otherwise the row takes the lot in stock in
  // the warehouse, or id 0 and today for a new one.
  std::optional<comun::Rechazo> tomaClave(int fila, const QString& clave);
  // Units typed into "Unidades" (none clears them): rounded to four
  // decimals; rows without a key go and a blank row is appended.
  void tomaUnidades(int fila, std::optional<double> unidades);
  // A "Caducidad" typed for the row: the date a new lot is stored with.
  void tomaCaducidad(int fila, const QDate& caducidad) { filas_.at(static_cast<std::size_t>(fila)).fechacad = caducidad; }
  // Ctrl+Delete / Ctrl+B: an emptied list gets a blank row.
  void borra(int fila);

  // Footers: rows with a key, and their units.
  int lotes() const;
  double unidades() const;
  QString pieLotes() const;  // "1 lote", "3 lotes"

  // "Aceptar": every new key gets its catalogue id in one unit of work. On a
  // refusal nothing is stored and no row changes. False when the list has no
  // row at all (the dialog stays open).
  bool acepta();

  // The accepted rows with an id, as breakdown rows of the article.
  std::vector<FilaDiscreto> desglose() const;

 private:
  DiscretosStore& store_;
  std::int64_t articulo_;
  std::int64_t almacen_;
  std::vector<FilaLote> filas_;
  int cons_ = 0;
};

}  // namespace compras
