#pragma once
// The differences report's values and rules, apart from its window and its
// statements: the ERP documents and their lines as the report shows them,
// the user's narrowing of the list, the classifier filter, the notice for
// too many ticked lines or groups, and the workbook's rounding.

#include "comun/periodo.h"
#include "plataforma/valores/dinero.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace inventario {

// An ERP physical inventory neither applied nor cancelled.
struct DocumentoDiferencias {
  int id = 0;  // docto_invfis_id
  QString folio;
  QDate fecha;
  int almacen = 0;
  QDateTime creacion;  // when the ERP document was written: the end of the movements window
  bool ligado = false;  // some count of this program was sent as this document
  bool seleccion = true;  // ticked for the export and the print
};

inline const QString kEstatusNoAplicado = QStringLiteral("No aplicado");

// One line of an ERP document with what the report computes for it.
struct LineaDiferencia {
  int maestro = 0;  // the document's docto_invfis_id
  QString clave;
  QString nombre;
  double conteo = 0;      // the program's counted sum when the document is linked, else the ERP units
  double existencia = 0;  // the article's stock in the document's warehouse today
  double diferencia = 0;  // stock minus the ERP units
  int id = 0;             // docto_invfis_det_id
  int articulo = 0;
  double entrada = 0;     // entries while the article was counted (linked documents only)
  double salida = 0;
  valores::Dinero precio;       // the article's price 1
  valores::Dinero totalPrecio;  // diferencia times price 1
  double total() const { return conteo + entrada - salida; }
};

// One row of the lines statement before the classifier filter: an article
// with several classifier values comes back once per value.
struct FilaDiferencia {
  LineaDiferencia linea;
  int clasificador = 0;  // 0: the article has no classifier value
  int valor = 0;
};

struct FiltroDiferencias {
  std::optional<comun::RangoFechas> fechas;  // none: every date
  int almacen = -1;                          // above 0: that warehouse only
  bool soloDiferencias = false;
  std::vector<int> lineas;  // ticked article lines
  std::vector<int> grupos;  // ticked line groups
  std::vector<int> clasificadores;
  std::vector<int> valores;
};

// Ticked ids go into the lines statement joined by ",": the report keeps the
// choice short enough to read back.
inline constexpr int kLargoMaximoIds = 200;
QString IdsUnidos(const std::vector<int>& ids);
// The notice for a choice of lines or groups whose ids joined take more
// than kLargoMaximoIds characters (lines first); nullopt when both fit.
std::optional<QString> AvisoSeleccion(const FiltroDiferencias& filtro);

// Whether a row passes the classifier filter: with no classifier ticked every
// row does; with classifiers ticked its classifier must be one of them, and
// with values ticked too its value must be one of those.
bool PasaClasificador(const FiltroDiferencias& filtro, int clasificador, int valor);

// The rows that pass the classifier filter, one line per ERP line (the first
// row of each that passes), in the statement's order.
std::vector<LineaDiferencia> LineasFiltradas(const FiltroDiferencias& filtro, std::vector<FilaDiferencia> filas);

// To the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RedondeoPar(double v);

}  // namespace inventario
