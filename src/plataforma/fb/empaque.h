#pragma once
// Many rows of values to one statement as one packed text. Through a server
// every statement is a round trip, and a block of a mark per value grows
// slow to prepare past a few hundred of them; a block that takes one text
// and reads its rows back costs the same to prepare for a thousand. Each
// text value goes as its length in bytes, in five digits, and its bytes as
// the database holds them (Windows-1252), so any byte may be in it; an
// integer takes a fixed width, blanks before its digits. A row is its
// values one after the other. The block finds every value by its place
// alone: a search of the text (POSITION) would go over all of it for each
// value, a cost that grows with the square of the rows.
//
//   const std::vector<fb::ColumnaEmpacada> columnas{{"N", "TYPE OF COLUMN ARTICULOS.NOMBRE"}};
//   fb::BloqueEmpacado b;
//   b.columnas = columnas;
//   b.salidas = {{"ARTICULO_ID", "INTEGER"}};
//   b.cuerpo = "FOR SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = :N INTO :ARTICULO_ID DO SUSPEND;";
//   q.setParamCheck(false);
//   q.setSql(b.texto());
//   fb::Empaque e(columnas, 1000);
//   for (std::size_t desde = 0, hasta = 0; desde < nombres.size(); desde = hasta) {
//     hasta = e.llena(desde, nombres.size(), [&](std::size_t i) { return QByteArrayList{fb::aWin1252(nombres[i])}; });
//     q.close();
//     q.bind(0, e.texto());                 // then the common inputs, from position 1
//     q.exec();
//     while (q.fetch()) ...                 // I: the row's place in this text, from 0
//   }

#include "plataforma/fb/lote.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

namespace fb {

// The size of a packed text, in bytes: within a VARCHAR's limit and well
// within a statement's input message.
inline constexpr int kBytesEmpacados = 32000;

// A column of the packed rows: the block's local its values go into, of
// type `tipo`, and `ancho`, the width each value takes in the text when
// it is fixed (0: each value says its length). A value of a fixed width is
// read in one step less.
struct ColumnaEmpacada {
  QString nombre;
  QString tipo;
  int ancho = 0;
};
// An INTEGER column: as wide as its lowest value, "-2147483648".
ColumnaEmpacada ColumnaEntera(const QString& nombre);

// Fills one packed text at a time with whole rows of `columnas`.
class Empaque {
 public:
  Empaque(std::vector<ColumnaEmpacada> columnas, int filasPorTexto, int bytesPorTexto = kBytesEmpacados);

  // Adds a row's values (bytes as the database holds them, one per column)
  // to the text; false, adding nothing, when the text holds `filasPorTexto`
  // rows already or the row would take it past its size. Throws Error when
  // the row alone passes the size (no text could carry it), or a value its
  // column's width.
  bool agrega(const QByteArrayList& valores);
  // Empties the text and packs rows `desde`, `desde` + 1... before `fin`
  // while they fit, row i's values from `fila(i)`; the first row left out.
  template <class Indice, class Fila>
  Indice llena(Indice desde, Indice fin, const Fila& fila) {
    vacia();
    Indice i = desde;
    while (i < fin && agrega(fila(i))) ++i;
    return i;
  }
  const QByteArray& texto() const { return texto_; }
  int filas() const { return filas_; }
  void vacia();

 private:
  std::vector<ColumnaEmpacada> columnas_;
  int filasPorTexto_;
  int bytesPorTexto_;
  QByteArray texto_;
  int filas_ = 0;
};

// An EXECUTE BLOCK that reads the rows of a packed text (its first input,
// bound at position 0) and runs `cuerpo` for each, with the row's values in
// locals named and typed as `columnas` (a text assigned to the column's own
// type compares as a bound parameter of it does) and I, the first output,
// its place in the text from 0. Whatever `cuerpo` suspends comes with I.
struct BloqueEmpacado {
  std::vector<ParametroLote> comunes;      // further inputs, the same for every row: positions 1 on
  std::vector<ColumnaEmpacada> columnas;   // each row's values, in order, as Empaque packs them
  std::vector<ParametroLote> salidas;      // the outputs after I
  QString locales;                         // DECLARE lines of the body's own variables
  QString cuerpo;                          // PSQL run for each row
  QString final;                           // PSQL run once after the rows (what the rows gathered)
  int bytes = kBytesEmpacados;             // the text's size, as Empaque fills it

  QString texto() const;
};

}  // namespace fb
