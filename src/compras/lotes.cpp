/*
 * Keeps the editable list of lots of one article in one warehouse: loaded from a line's breakdown,
 * edited row by row with a blank row kept for the next key, then accepted and handed back as a
 * breakdown. A key not in stock sits with Id 0 until acepta creates its lot through the store, and
 * desglose returns only rows whose Id is above 0, so acepta must run first for new lots to appear.
 */
#include "compras/lotes.h"

#include "compras/filas_discretos.h"

#include "plataforma/sistema/reloj.h"

#include <cmath>

namespace compras {

ListaLotes::ListaLotes(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen)
    : store_(store), articulo_(articulo), almacen_(almacen) {}

// Rows of other articles are skipped; cons_ grows by one for each kept row, and every row added
// later takes ++cons_ as its Cons.
void ListaLotes::carga(const std::vector<FilaDiscreto>& desglose) {
  for (const FilaDiscreto& d : desglose) {
    if (d.articulo_id != articulo_) continue;
    filas_.push_back({d.idNum, d.unidades, d.fecha, d.clave, d.cons});
    ++cons_;
  }
}

void ListaLotes::aseguraBlanca() {
  // A blank last row is left alone, so repeated calls never stack blanks.
  if (filas_.empty() || !filas_.back().Clave.isEmpty()) filas_.push_back({std::nullopt, std::nullopt, {}, {}, ++cons_});
}

std::optional<comun::Rechazo> ListaLotes::tomaClave(int fila, const QString& clave) {
  FilaLote& f = filas_.at(static_cast<std::size_t>(fila));
  if (clave.isEmpty()) return std::nullopt;
  for (std::size_t i = 0; i < filas_.size(); ++i)
    if (static_cast<int>(i) != fila && filas_[i].Cons != f.Cons && filas_[i].Clave == clave) {
      f.Id.reset();
      f.Clave.clear();
      return comun::Rechazo::Aviso(QStringLiteral("El lote ya está en la lista"));
    }
  if (const auto refusal = ClaveDiscretoInvalida(clave)) {
    f.Id.reset();
    f.Clave.clear();
    return comun::Rechazo::Aviso(*refusal);
  }
  if (const auto l = store_.LoteEnExistencia(articulo_, almacen_, clave)) {
    f.Id = l->id;
    f.fechacad = l->fecha;
  } else {
    // Id 0 marks a lot acepta must create; its expiry starts as today.
    f.Id = 0;
    f.fechacad = sistema::Hoy();
  }
  f.Clave = clave;
  return std::nullopt;
}

void ListaLotes::tomaUnidades(int fila, std::optional<double> unidades) {
  FilaLote& f = filas_.at(static_cast<std::size_t>(fila));
  if (!unidades) {
    f.unidades.reset();
    return;
  }
  // Rounded to four decimals: 2.71828 becomes 2.7183. Then every keyless row is dropped and one
  // fresh blank appended.
  f.unidades = std::round(*unidades * 10000.0) / 10000.0;
  std::erase_if(filas_, [](const FilaLote& r) { return r.Clave.isEmpty(); });
  filas_.push_back({std::nullopt, std::nullopt, {}, {}, ++cons_});
}

void ListaLotes::borra(int fila) {
  filas_.erase(filas_.begin() + fila);
  if (filas_.empty()) aseguraBlanca();
}

int ListaLotes::lotes() const {
  return filas::ConClave(filas_);
}

double ListaLotes::unidades() const {
  double s = 0;
  for (const FilaLote& f : filas_)
    if (!f.Clave.isEmpty()) s += f.unidades.value_or(0);
  return s;
}

QString ListaLotes::pieLotes() const {
  const int n = lotes();
  return n == 1 ? QStringLiteral("1 lote") : QStringLiteral("%1 lotes").arg(n);
}

bool ListaLotes::acepta() {
  if (filas_.empty()) return false;
  const auto donde = filas::PorResolver(filas_);
  std::vector<LoteNuevo> nuevos;
  for (const std::size_t i : donde) nuevos.push_back({filas_[i].Clave, filas_[i].fechacad});
  const auto ids = store_.ObtenerLotes(articulo_, nuevos);  // throws before any row changes
  // The ids come back in the order of `donde`, one per new lot.
  for (std::size_t k = 0; k < ids.size(); ++k) filas_[donde[k]].Id = ids[k];
  return true;
}

std::vector<FilaDiscreto> ListaLotes::desglose() const {
  std::vector<FilaDiscreto> r;
  for (const FilaLote& f : filas_)
    if (f.Id.value_or(0) > 0)
      r.push_back({*f.Id, articulo_, f.unidades.value_or(0), f.Clave, QStringLiteral("L"), f.fechacad, f.Cons, {}});
  return r;
}

}  // namespace compras
