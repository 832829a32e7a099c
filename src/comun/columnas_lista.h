#pragma once
// The rules of the pick lists that need no window: how a caller's column
// description reads, how wide the list opens, which search option it starts on,
// how the search text becomes words, and what the list does to the rows of
// the caller's table (the word filter, the incremental search, the ticks).
//
//   ColumnaLista c = LeeColumnaLista("clave,,&Clave,100");
//   // c.campo "clave", c.indice "clave", c.titulo "&Clave", c.ancho 100,
//   // c.encabezado() "Clave", c.buscable() true

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace datos {
class MemTable;
class Registro;
}  // namespace datos

namespace comun {

// A column description the list cannot read: not four parts, or a width that is not
// a whole number. It reaches the caller that passed it.
class ErrorColumnaLista : public std::runtime_error {
 public:
  explicit ErrorColumnaLista(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// Pixels of a column whose description gives a width of 0 or none.
inline constexpr int kAnchoColumnaLista = 100;

struct ColumnaLista {
  QString campo;   // the field shown
  QString indice;  // the field searched; "-" when the column is not searchable
  QString titulo;  // with "&" before the accelerator of its search option
  int ancho = kAnchoColumnaLista;

  bool buscable() const { return indice != QLatin1String("-"); }
  // The heading: the title without its "&".
  QString encabezado() const;
  bool operator==(const ColumnaLista&) const = default;
};

// Field, index field, title and width, separated by commas. An empty title
// or index field is the field's name; a width of 0 or empty is 100 pixels.
// Throws ErrorColumnaLista.
ColumnaLista LeeColumnaLista(const QString& descripcion);
// The form callers who name the parts use.
void LeeColumnaLista(const QString& descripcion, QString& Campo, QString& Indice, QString& Titulo, int& Ancho);

// The width a list opens with for columns of these widths: each plus 1,
// plus 45, at least 360 and at most the screen's width.
int AnchoLista(const QList<int>& anchos, int anchoPantalla);

// The search option a list starts on among `opciones`: `busqueda` when it
// is 0 or more (the last option when there are fewer), else the first when
// there is one and the second when there are more. -1 when there is none.
int OpcionInicial(int opciones, int busqueda);

// Clears `lista` and adds the pieces of `texto` in capitals cut at each
// `separador`; empty pieces (leading, trailing or repeated separators) are
// not added.
void SeparaPalabras(QStringList& lista, const QString& texto, const QString& separador);

// The text of field `campo` of a row as the list shows and searches it.
QString TextoCampoLista(const datos::MemTable& tabla, const datos::Registro& fila, int campo);

// The word filter: a row passes with no words, or when the text of its
// field `campo` in capitals holds every word, each occurrence used once.
bool PasaPalabrasLista(const datos::MemTable& tabla, const datos::Registro& fila, int campo,
                       const QStringList& palabras);

// The incremental search of a list over a table in the order of field
// `campo`: the first row, in the table's order, whose field is at or after
// `texto` (texts compared regardless of case, other fields as values), or
// the last row when none is. -1 on an empty table, or when `texto` is no
// value of the field's type (a letter typed into a date).
int FilaCercana(const datos::MemTable& tabla, int campo, const QString& texto);

// The tick operations of the check list, on field `campo` (the Boolean
// `Activo`) of every row the table shows, with one reset of the table's
// views and the current row kept.
enum class Marca { Todas, Invertir, Ninguna };
void MarcaFilas(datos::MemTable& tabla, int campo, Marca marca);

}  // namespace comun
