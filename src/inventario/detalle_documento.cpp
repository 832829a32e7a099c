/*
 * Keeps a document's lines with a current line, running totals and a search filter, and hands the
 * window what it shows and what the store saves. Each change adjusts unidades_ by the difference
 * it makes, instead of summing every line again. Partida numbers are handed out once from
 * siguientePartida_ and survive sorting, so ordena can find the current line again. Every deletion
 * leaves at least one line, because the last deleted line is replaced by a blank one.
 */
#include "inventario/detalle_documento.h"

#include "comun/busqueda.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace inventario {

void DetalleDocumento::setActual(int fila) {
  // An out-of-range row is ignored and the current line stays as it was.
  if (fila >= 0 && fila < partidas()) actual_ = fila;
}

void DetalleDocumento::limpia() {
  lineas_.clear();
  actual_ = -1;
  unidades_ = 0;
  siguientePartida_ = 1;
}

void DetalleDocumento::carga(std::vector<LineaDetalle> lineas) {
  lineas_ = std::move(lineas);
  unidades_ = 0;
  siguientePartida_ = 1;
  for (LineaDetalle& l : lineas_) {
    // Numbers start again at 1 on each load, in load order.
    l.Partida = siguientePartida_++;
    unidades_ += l.Cantidad;
  }
  actual_ = lineas_.empty() ? -1 : 0;
}

void DetalleDocumento::agregaBlanca() {
  LineaDetalle l;
  l.Partida = siguientePartida_++;
  lineas_.push_back(std::move(l));
  actual_ = partidas() - 1;
}

void DetalleDocumento::agrega(const ArticuloCaptura& a, double cantidad, const QDateTime& momento, bool sobreescribe) {
  // The current line is reused when it is blank or overwriting is asked for; otherwise a new blank
  // line is appended and filled. With no current line (-1), a line is always appended.
  const bool llena = actual_ >= 0 && (sobreescribe || lineas_[actual_].ID_Articulo == 0);
  if (!llena) agregaBlanca();
  LineaDetalle& l = lineas_[actual_];
  // The old quantity is taken out before the new one goes in, so refilling a line with 3 as 5
  // moves the total by +2. A blank line contributes 0.
  unidades_ -= l.Cantidad;
  l.ID_Articulo = a.id;
  l.Clave = a.clave;
  l.Nombre = a.nombre;
  l.U_Medida = a.unidad;
  l.Existencia = a.existencia;
  l.Cantidad = cantidad;
  l.Fecha_Hora = momento;
  unidades_ += cantidad;
}

void DetalleDocumento::eliminaActual() {
  if (actual_ < 0) return;
  unidades_ -= lineas_[actual_].Cantidad;
  lineas_.erase(lineas_.begin() + actual_);
  if (lineas_.empty()) {
    unidades_ = 0;  // no rounding left over from the sums
    agregaBlanca();
  } else if (actual_ >= partidas()) {
    actual_ = partidas() - 1;
  }
}

void DetalleDocumento::cambiaCantidad(int fila, double cantidad) {
  if (fila < 0 || fila >= partidas()) return;
  unidades_ += cantidad - lineas_[fila].Cantidad;
  lineas_[fila].Cantidad = cantidad;
}

void DetalleDocumento::ordena(CampoBusqueda campo) {
  // Partida 0 stands for "no current line": numbering starts at 1, so the search below matches
  // nothing and actual_ stays -1.
  const int partida = actual_ >= 0 ? lineas_[actual_].Partida : 0;
  const auto campoDe = [campo](const LineaDetalle& l) -> const QString& {
    return campo == CampoBusqueda::Clave ? l.Clave : l.Nombre;
  };
  std::stable_sort(lineas_.begin(), lineas_.end(), [&](const LineaDetalle& a, const LineaDetalle& b) {
    return QString::compare(campoDe(a), campoDe(b), Qt::CaseInsensitive) < 0;
  });
  for (int i = 0; i < partidas(); ++i)
    if (lineas_[i].Partida == partida) actual_ = i;
}

QString DetalleDocumento::textoPartidas() const {
  return lineas_.empty() ? QStringLiteral("Partidas:0") : QStringLiteral("Partidas: %1").arg(partidas());
}

QString DetalleDocumento::textoUnidades() const {
  return QStringLiteral("Unidades: ") + FormatoUnidades(lineas_.empty() ? 0 : unidades_);
}

void DetalleDocumento::setBusqueda(CampoBusqueda campo, const QStringList& palabras) {
  campo_ = campo;
  palabras_ = palabras;
}

// Example: shown rows {1, 4, 7} with row 4 current. A step of 1 gives 7, a step of 5 is held at 7,
// and with hidden row 2 current a step of 1 counts from row 1 and gives 4.
int DetalleDocumento::visibleA(int paso) const {
  std::vector<int> visibles;
  for (int f = 0; f < partidas(); ++f)
    if (visible(f)) visibles.push_back(f);
  if (visibles.empty()) return -1;
  const auto donde = std::find(visibles.begin(), visibles.end(), actual_);
  const int pos = donde == visibles.end() ? 0 : static_cast<int>(donde - visibles.begin());
  return visibles[std::clamp(pos + paso, 0, static_cast<int>(visibles.size()) - 1)];
}

bool DetalleDocumento::visible(int fila) const {
  if (palabras_.isEmpty()) return true;
  const LineaDetalle& l = lineas_.at(fila);
  // The field is upper-cased before the words are matched against it.
  return comun::ContienePalabras((campo_ == CampoBusqueda::Clave ? l.Clave : l.Nombre).toUpper(), palabras_);
}

void DetalleDocumento::cambiaCosto(int fila, double costo) {
  if (fila >= 0 && fila < partidas()) lineas_[fila].Costo = costo;
}

std::vector<LineaConteo> DetalleDocumento::paraGuardar() const {
  std::vector<LineaConteo> r;
  r.reserve(lineas_.size());
  for (const LineaDetalle& l : lineas_)
    r.push_back({l.ID, l.ID_Articulo, l.Clave, l.Nombre, l.Cantidad, l.Fecha_Hora.date(), l.Fecha_Hora});
  return r;
}

QString FormatoUnidades(double u) {
  // "#,##0.###": comma thousands, a point, at most three decimals without trailing zeros.
  QLocale c = QLocale::c();
  c.setNumberOptions({});  // the C locale leaves the thousands out unless told
  // Always three decimals first. The trailing zeros, and the point when nothing is left after it,
  // are then cut: 1234.5 becomes "1,234.500", then "1,234.5"; 1000 becomes "1,000.000", then
  // "1,000".
  QString t = c.toString(u, 'f', 3);
  t.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
  return t;
}

}  // namespace inventario
