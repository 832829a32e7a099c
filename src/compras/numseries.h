#pragma once
// The rows of the "Números de serie" dialog of a purchase line, without the
// window: a typed or picked serial, the footer, and the acceptance that
// gives every new serial its catalogue id. Notices are handed back for the
// window to show; nothing here shows or asks.
//
//   compras::ListaSeries lista(store, articulo, almacen);
//   lista.carga(desglose);
//   if (auto aviso = lista.tomaClave(fila, "SN-1")) comun::MuestraRechazo(*aviso);
//   lista.acepta();  // throws a Rechazo; then no new row has an id

#include "compras/discretos.h"
#include "comun/unidad_trabajo.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace compras {

struct FilaSerie {
  std::optional<std::int64_t> Id;  // 0: a serial the catalogue may lack; none: a blank row
  QString Clave;
  std::optional<int> Cons;
};

class ListaSeries {
 public:
  ListaSeries(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen);

  // The breakdown rows of the dialog's article; the counter becomes the
  // highest order number when that is above 1.
  void carga(const std::vector<FilaDiscreto>& desglose);
  // The article's keys as the dialog read them when it opened
  // (DiscretosStore::SeriesArticulo): a serial typed or picked that is among
  // them is judged by them, where asking the server cost a round trip per
  // serial; only a key they lack is looked up in the catalogue.
  void conoce(const std::vector<SerieArticulo>& claves);
  const std::vector<FilaSerie>& filas() const { return filas_; }
  int Cons() const { return cons_; }

  void aseguraBlanca();  // an empty list, or one whose last row has a key, gets a blank row
  // A serial typed into `fila`: refused when the list has it or when it is
  // in stock in the warehouse (it cannot be received again).
  std::optional<comun::Rechazo> tomaClave(int fila, const QString& clave);
  // A serial picked from "Lista de series" (F4) while `fila` is current:
  // the checks of a typed serial, then it must be one of the article's
  // serials. It goes into the current row when blank, else into a new one,
  // and a blank row follows.
  std::optional<comun::Rechazo> eligeSerie(int fila, const QString& clave);
  void borra(int fila);  // Ctrl+B

  int series() const;
  QString pieSeries() const;  // "1 número de serie", "3 números de serie"

  // "Aceptar": every key without id gets its catalogue id in one unit of work.
  void acepta();
  std::vector<FilaDiscreto> desglose() const;

 private:
  std::optional<comun::Rechazo> rechazaRepetida(FilaSerie& f, int fila, const QString& clave);
  std::optional<comun::Rechazo> rechazaEnExistencia(FilaSerie& f, const QString& clave);
  bool enExistencia(const QString& clave);
  bool esSerie(const QString& clave);

  struct Conocida {
    bool esSerie = false;
    bool enExistencia = false;
  };

  DiscretosStore& store_;
  std::int64_t articulo_;
  std::int64_t almacen_;
  std::vector<FilaSerie> filas_;
  int cons_ = 1;
  QHash<QString, Conocida> conocidas_;
};

}  // namespace compras
