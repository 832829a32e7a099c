/*
 * Keeps the rows of the serial-number dialog and checks each serial the user types or picks. A key
 * is refused if another row already has it, if filas::ClaveDiscretoInvalida rejects it, or if it
 * is in stock in the warehouse. The stock and catalogue checks first use the keys given to conoce
 * and call the store only for keys not among them. A row is stored with id 0 until acepta asks the
 * store for the ids of all unresolved keys at once. desglose then turns the rows with a real id
 * into breakdown rows.
 */
#include "compras/numseries.h"

#include "compras/filas_discretos.h"

namespace compras {

ListaSeries::ListaSeries(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen)
    : store_(store), articulo_(articulo), almacen_(almacen) {}

void ListaSeries::carga(const std::vector<FilaDiscreto>& desglose) {
  for (const FilaDiscreto& d : desglose) {
    if (d.articulo_id != articulo_) continue;
    // Loaded rows keep their own order numbers, and the counter moves up to the highest one, so
    // later rows number past them.
    filas_.push_back({d.idNum, d.clave, d.cons});
    cons_ = std::max(cons_, d.cons);
  }
}

void ListaSeries::conoce(const std::vector<SerieArticulo>& claves) {
  // Calling conoce again replaces the known keys; it does not add to them.
  conocidas_.clear();
  conocidas_.reserve(static_cast<qsizetype>(claves.size()));
  for (const SerieArticulo& c : claves) {
    // A key may name a lot and a serial of the article: either row counts.
    Conocida& k = conocidas_[c.clave];
    k.esSerie = k.esSerie || c.esSerie;
    k.enExistencia = k.enExistencia || c.enExistencia;
  }
}

// A key known from conoce gets its answer without a server call, even when that answer is false;
// only an unknown key costs a store query.
bool ListaSeries::enExistencia(const QString& clave) {
  const auto k = conocidas_.constFind(clave);
  if (k != conocidas_.cend()) return k->enExistencia;
  return store_.SerieEnExistencia(articulo_, almacen_, clave).has_value();
}

bool ListaSeries::esSerie(const QString& clave) {
  const auto k = conocidas_.constFind(clave);
  if (k != conocidas_.cend()) return k->esSerie;
  return store_.SerieExiste(articulo_, clave).has_value();
}

void ListaSeries::aseguraBlanca() {
  // Appends only when there is no trailing blank row, so calling it repeatedly adds at most one.
  if (filas_.empty() || !filas_.back().Clave.isEmpty()) filas_.push_back({std::nullopt, {}, ++cons_});
}

// `fila` is the row to leave out of the duplicate search; -1 leaves out none. A duplicate empties
// the whole row, order number included, while an invalid key clears only its id and key.
std::optional<comun::Rechazo> ListaSeries::rechazaRepetida(FilaSerie& f, int fila, const QString& clave) {
  for (std::size_t i = 0; i < filas_.size(); ++i)
    if (static_cast<int>(i) != fila && filas_[i].Clave == clave) {
      f = {};
      return comun::Rechazo::Aviso(QStringLiteral("El número de serie ya está en la lista"));
    }
  if (const auto refusal = ClaveDiscretoInvalida(clave)) {
    f.Id.reset();
    f.Clave.clear();
    return comun::Rechazo::Aviso(*refusal);
  }
  return std::nullopt;
}

std::optional<comun::Rechazo> ListaSeries::rechazaEnExistencia(FilaSerie& f, const QString& clave) {
  if (!enExistencia(clave)) return std::nullopt;
  f.Id.reset();
  f.Clave.clear();
  return comun::Rechazo::Aviso(QStringLiteral("La serie ya se encuentra asignada al artículo."));
}

std::optional<comun::Rechazo> ListaSeries::tomaClave(int fila, const QString& clave) {
  FilaSerie& f = filas_.at(static_cast<std::size_t>(fila));
  // An empty key leaves the row exactly as it was and raises no notice.
  if (clave.isEmpty()) return std::nullopt;
  if (auto r = rechazaRepetida(f, fila, clave)) return r;
  if (auto r = rechazaEnExistencia(f, clave)) return r;
  // Id 0 marks the serial as still waiting for its catalogue id; acepta fills it in.
  f.Id = 0;
  f.Clave = clave;
  // A row that already has an order number, such as a loaded one, keeps it.
  if (!f.Cons) f.Cons = ++cons_;
  return std::nullopt;
}

std::optional<comun::Rechazo> ListaSeries::eligeSerie(int fila, const QString& clave) {
  FilaSerie& f = filas_.at(static_cast<std::size_t>(fila));
  // Passing -1 also compares the current row, so picking the serial that row already holds is
  // refused as a repeat.
  if (auto r = rechazaRepetida(f, -1, clave)) return r;
  // A serial in stock here would be received twice.
  if (auto r = rechazaEnExistencia(f, clave)) return r;
  if (!esSerie(clave)) {
    f.Id.reset();
    f.Clave.clear();
    return comun::Rechazo::Aviso(QStringLiteral("La serie no existe"));
  }
  // Appending may move the rows: the target is found by its place.
  std::size_t donde = static_cast<std::size_t>(fila);
  // If the current row already holds a key, the pick goes into a new row at the end and the
  // current row is left as it is.
  if (!f.Clave.isEmpty()) {
    filas_.push_back({});
    donde = filas_.size() - 1;
  }
  FilaSerie& destino = filas_[donde];
  destino.Id = 0;  // resolved at acceptance
  destino.Clave = clave;
  if (!destino.Cons) destino.Cons = ++cons_;
  // A new blank row is appended after every accepted pick, whatever rows come after.
  filas_.push_back({std::nullopt, {}, ++cons_});
  return std::nullopt;
}

void ListaSeries::borra(int fila) {
  // `fila` must be a valid index. The erase does not renumber the remaining rows, so their order
  // numbers can have gaps.
  filas_.erase(filas_.begin() + fila);
  if (filas_.empty()) aseguraBlanca();
}

int ListaSeries::series() const {
  return filas::ConClave(filas_);
}

QString ListaSeries::pieSeries() const {
  const int n = series();
  return n == 1 ? QStringLiteral("1 número de serie") : QStringLiteral("%1 números de serie").arg(n);
}

void ListaSeries::acepta() {
  const auto donde = filas::PorResolver(filas_);
  std::vector<QString> nuevas;
  for (const std::size_t i : donde) nuevas.push_back(filas_[i].Clave);
  // The ids come back in the same order as `nuevas`, so the k-th id belongs to the row at
  // donde[k].
  const auto ids = store_.ObtenerSeries(articulo_, nuevas);  // throws before any row changes
  for (std::size_t k = 0; k < ids.size(); ++k) filas_[donde[k]].Id = ids[k];
}

std::vector<FilaDiscreto> ListaSeries::desglose() const {
  std::vector<FilaDiscreto> r;
  for (const FilaSerie& f : filas_)
    if (f.Id.value_or(0) > 0)
      r.push_back({*f.Id, articulo_, 1, f.Clave, QStringLiteral("S"), {}, f.Cons.value_or(0), {}});
  return r;
}

}  // namespace compras
