#pragma once
// A laid-out report: its pages, each a list of band instances at their
// height on the page, with the rows each instance stands for. Laying out is
// the first pass; painting (Pintor) the second, once the number of pages is
// known, so "page N of M" and page totals print on every page.
//
// A band with a wrapped text (ajuste) grows to hold all its lines: the text's
// box grows down, what starts below that box moves down by as much, and what
// reaches the band's bottom (frames, column rules) stretches with it.

#include "plataforma/informes/plantilla.h"

#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace informes {

enum class TipoBanda { EncabezadoPagina, Titulo, Detalle, EncabezadoGrupo, PieGrupo, EncabezadoRegion, PieRegion, Resumen, PiePagina };

// The rows of one pipeline that a band instance stands for: positions
// [desde, hasta) of `filas` (rows of the pipeline's table) cover its
// calculations, `actual` is the position whose fields it shows (-1: none).
struct Nivel {
  QString tuberia;  // upper case
  std::shared_ptr<const std::vector<int>> filas;
  int desde = 0;
  int hasta = 0;
  int actual = -1;
  int filaActual() const { return actual >= 0 && filas ? (*filas)[static_cast<std::size_t>(actual)] : -1; }
};

// Outermost first: the master's level before its details'.
using Contexto = std::vector<Nivel>;

struct Colocada {
  const Banda* banda = nullptr;
  TipoBanda tipo = TipoBanda::Detalle;
  double y = 0;        // mm from the top of the paper
  QString tuberia;     // the band's own pipeline; empty for page, title and summary bands
  Contexto contexto;
  double alto = 0;     // mm as laid out: the band's own height, or more where a wrapped text grew it
  // The objects' boxes, in the band's order, when the band grew; empty: the template's.
  std::vector<QRectF> cajas;
};

struct PaginaDoc {
  std::vector<Colocada> bandas;
  // Rows whose detail band went on this page, by pipeline (upper case): what page totals add up.
  std::map<QString, std::vector<int>> filas;
};

struct Documento {
  std::vector<PaginaDoc> paginas;
};

}  // namespace informes
