#pragma once
// The plain rules of the label list's article sources: the collector's
// count file, the text files of label articles, the criteria statement, the
// lines of an inventory entry and the Excel import's row rule with its
// summary and clipboard texts. The label window calls them and adds what
// they give through its own AgregaArticulo and AgregaNoRegistrado.

#include "etiquetas/entradas_inventario.h"
#include "plataforma/fb/fb.h"
#include "plataforma/sistema/libro_excel.h"

#include <QByteArray>
#include <QIODevice>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace etiquetas {

// A source's own refusal (a count that must be a whole number and is not).
class ErrorFuente : public std::runtime_error {
 public:
  explicit ErrorFuente(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// A line of a label source longer than this is refused: a row holds a key
// (20 characters), a name (100), a count and a location, and a file with
// longer lines is no list of articles (a document, an image, a file whose
// line ends were lost).
inline constexpr qsizetype kLargoLineaTexto = 4096;

// The lines of a text file written on Windows: UTF-8 when the whole file is
// valid UTF-8 (with or without its mark), else Windows-1252; CR LF or LF
// line ends. A last empty line (after the final line end) is not a line.
// The device is read as a stream, twice (it must be seekable): a line
// longer than kLargoLineaTexto throws ErrorFuente before any is given.
QStringList LineasTexto(QIODevice& archivo);
QStringList LineasTexto(const QByteArray& bytes);

// An article and the labels asked for it.
struct Solicitud {
  QString clave;
  int cantidad = 0;
  bool operator==(const Solicitud&) const = default;
};

// The count file conteo.txt: key "," count, the count read with ValEntero
// and raised to 1 when below (as AgregaArticulo raises it). Lines without a
// comma are skipped. One request per key in order of first appearance, the
// counts of a key summed.
std::vector<Solicitud> SolicitudesConteo(const QStringList& lineas);

// The labels of an inventory entry's lines: one request per line, the units
// with their fraction cut off (2.7 gives 2).
std::vector<Solicitud> SolicitudesEntrada(const std::vector<LineaEntrada>& lineas);

// A line of a text file of label articles.
struct LineaTextoEtiqueta {
  QString clave;
  QString nombre;     // unregistered mode only
  int cantidad = 0;
  QString ubicacion;  // unregistered mode only
  bool operator==(const LineaTextoEtiqueta&) const = default;
};
// Nothing for a line without a comma. Registered mode: the key is the first
// field; the count what follows the third comma, or in a line of one or two
// commas what follows its last, read with ValEntero. Unregistered mode: key,
// name, then of the rest after the second comma the count is the part before
// its last comma and the location the part after it (without a further comma
// the count is empty and the rest is the location); that count must be a
// whole number, else ErrorFuente.
std::optional<LineaTextoEtiqueta> LineaTexto(const QString& linea, bool noRegistrados);

// The criteria of the dialog "Agregar artículos".
struct Criterio {
  bool todos = false;
  bool ultimos = false;
  QDate fecha1, fecha2;
  bool porLinea = false;
  int linea = 0;
  bool porAlmacen = false;
  int almacen = 0;
  bool porClasificador = false;
  int clasificador = 0;
  int rol = 0;  // the label key role
  // The stock decides only with "Existencia" ticked and "Todos" not.
  bool cuentaExistencia() const { return porAlmacen && !todos; }
};
// Columns: articulo_id, clave_articulo, a.nombre, l.nombre and, when the
// stock counts, the stock in the warehouse. Every value is a parameter
// (:rol, :fecha1, :fecha2, :clasif, :linea, :alm); the stock subselect, a
// procedure call per article, is there only when the stock counts.
QString SentenciaCriterio(const Criterio& c);
void LigaCriterio(fb::Query& q, const Criterio& c);
// Whether an article of the statement's rows is added: with the stock
// counting, only when its stock read as a whole number is above 0.
bool AgregaPorExistencia(const Criterio& c, double existencia);
// "No se encontraron artículos con el criterio seleccionado", "Se agregó un
// artículo", "Se agregaron n artículos".
QString MensajeCriterio(int agregados);

// The Excel import of label articles, row by row.
struct ColumnasExcel {
  int clave = 0, nombre = 0, unidades = 0;
  int ubicacion = 0;  // 0: none
  int primerRenglon = 1;
};

class ImportacionExcel {
 public:
  // Lookups of an article id by name and by key (nothing when none has it).
  using Busca = std::function<std::optional<int>(const QString&)>;
  // The same for many values at once (a value that finds nothing left out).
  using BuscaVarios = std::function<std::map<QString, int>(const QStringList&)>;
  using AgregaArticulo = std::function<void(const QString& clave, int id, int unidades)>;
  using AgregaNoRegistrado =
      std::function<void(const QString& clave, const QString& nombre, const QString& unidades,
                         const QString& ubicacion)>;

  struct Destino {
    bool noRegistrados = false;
    Busca porNombre, porClave;
    // When set, a batch of rows is looked up at once with these, and
    // `precarga` is told the articles the batch is about to add.
    BuscaVarios porNombres, porClaves;
    std::function<void(const std::vector<int>&)> precarga;
    AgregaArticulo agrega;
    AgregaNoRegistrado agregaNoRegistrado;
  };

  ImportacionExcel(ColumnasExcel columnas, Destino destino);

  // Reads the first worksheet of `ruta` from the first data row to its last
  // used row. Throws sistema::ErrorLibro or ErrorFuente; what was added
  // before stays added.
  void Importa(const QString& ruta);
  // One row, its cells in the order key, name, units[, location].
  void Renglon(const std::vector<sistema::CeldaLibro>& celdas);
  // Consecutive rows, as Renglon takes them one after another, their
  // articles looked up together.
  void Renglones(const std::vector<std::vector<sistema::CeldaLibro>>& renglones);
  // Rows Importa reads before it looks them up: their lookups and read-ahead
  // take a few round trips, so a workbook of thousands pays them a few times.
  static constexpr int kPorLote = 1000;

  // The summary shown under "Importar de Excel"; the clipboard text (empty
  // when nothing was ignored or not found).
  QString Resumen() const;
  QString Portapapeles() const;

  int importados() const { return importados_; }
  int ignorados() const { return ignorados_; }
  int noEncontrados() const { return noEncontrados_; }

 private:
  ColumnasExcel col_;
  Destino destino_;
  double unidades_ = 0;  // a cell that is not a number keeps the previous row's units
  int ultimo_ = 0;       // the last row read
  int importados_ = 0, ignorados_ = 0, noEncontrados_ = 0;
  QString textoIgnorados_, textoNoEncontrados_;
};

}  // namespace etiquetas
