#pragma once
// The electronic invoices of purchase documents in the ERP: one row of
// CFD_RECIBIDOS per document (system key 'CM'), its XML as the bytes the
// program read from the file, and the document's flag TIENE_CFD ('S' while
// a row exists, 'N' after a delete).
//
//   compras::CfdiStore store;                    // on the session in force
//   store.GuardaXmlUnidad(idDoc, bytes);         // a viewed document: its own unit of work
//   ... inside the save's unit of work:
//   store.GuardaXml(idDoc, bytes);               // commits nothing itself
//
// Every routine takes the editor's document id. A failure is one
// comun::Rechazo captioned "Error" with the error's text; the routines of a
// unit of their own roll it back first. They never show nor ask.
//
// Storing again keeps the row's id: the row of the document is updated and
// a row is inserted (with -1, for the ERP to number) only when there is
// none, so no id trigger's handling of an update can change it. Each routine
// is one statement, one round trip besides the XML's own transfer.

#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace comun {
class Sesion;
}

namespace compras {

class CfdiStore {
 public:
  explicit CfdiStore(comun::Sesion& sesion);
  CfdiStore();  // on comun::Sesion::actual()

  // Stores `xml` for document `doctoId` and marks it 'S', on the update
  // transaction that the caller's unit of work has started; commits nothing.
  // A document that does not exist is refused and nothing is written.
  void GuardaXml(int doctoId, const QByteArray& xml);
  // The same as a unit of work of its own.
  void GuardaXmlUnidad(int doctoId, const QByteArray& xml);

  // The stored XML of the document; nullopt when it has no row or the row no XML.
  std::optional<QByteArray> CargaCfdi(int doctoId);

  // Removes the document's invoice and marks it 'N', inside the caller's unit of work.
  void EliminaXml(int doctoId);
  // The same as a unit of work of its own.
  void EliminaXmlUnidad(int doctoId);

  // The company's tax id: the value Rfc of the ERP registry's root folder
  // DatosEmpresa (empty when missing).
  QString RfcEmpresa();

 private:
  comun::Sesion& s_;
  fb::Query qGuarda_;
  fb::Query qCarga_;
  fb::Query qElimina_;
  fb::Query qRfc_;
};

}  // namespace compras
