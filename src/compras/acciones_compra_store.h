#pragma once
// What the purchase editor's document actions read and write: the
// integration counts and applied credits that decide whether a stored
// document may be changed, the cancellation with its links, the amount in
// words the printed form reads, and the printed flag. Each write is its own
// unit of work and ends in a comun::Rechazo worded for the user; the reads
// run on the view transaction.
//
//   compras::AccionesCompraStore store(sesion);
//   if (store.RevisarCreditos(id)) ...
//   store.Cancela(id);   // throws Rechazo "Error: \r..." when it fails

#include <QString>

namespace comun {
class Sesion;
}

namespace compras {

class AccionesCompraStore {
 public:
  explicit AccionesCompraStore(comun::Sesion& sesion);

  // VALOR of a REGISTRY entry of the company, read through the view transaction.
  QString RegistroVista(const QString& nombre);
  // The documents of the module `destino` ("IN" inventory, "CP" payables) made from the purchase document.
  int DocumentosIntegrados(int documento, const QString& destino);
  // Payables credits ("R" amounts, cancelled or not) are applied to the
  // payables document made from the purchase.
  bool RevisarCreditos(int documento);
  // Status "C" and the links in both directions gone, in one unit of work.
  void Cancela(int documento);
  // The total of the document in words, "(" + NumeroALetras("M", total) + ")",
  // into KVR_CANT_LETRA and committed, so that the report reads it.
  QString CantidadLetra(int documento);
  // forma_emitida 'S' once the form was printed.
  void MarcaEmitida(int documento);

 private:
  comun::Sesion& s_;
};

}  // namespace compras
