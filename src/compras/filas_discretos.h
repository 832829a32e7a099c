#pragma once
// What the lot and serial lists share about their rows: a row counts once
// it has a key, and a key the catalogue may lack (id 0) is resolved when the
// dialog is accepted.

#include <cstddef>
#include <vector>

namespace compras::filas {

template <class Fila>
int ConClave(const std::vector<Fila>& filas) {
  int n = 0;
  for (const Fila& f : filas) n += !f.Clave.isEmpty();
  return n;
}

// The places of the rows whose key waits for its catalogue id.
template <class Fila>
std::vector<std::size_t> PorResolver(const std::vector<Fila>& filas) {
  std::vector<std::size_t> r;
  for (std::size_t i = 0; i < filas.size(); ++i)
    if (filas[i].Id == 0 && !filas[i].Clave.trimmed().isEmpty()) r.push_back(i);
  return r;
}

}  // namespace compras::filas
