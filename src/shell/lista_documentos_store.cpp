/*
 * Reads every warehouse's id and name, ordered by name, on the session's view transaction, cutting
 * names to 30 characters for the combo.
 */
#include "shell/lista_documentos_store.h"

#include "comun/sesion.h"
#include "plataforma/fb/fb.h"

namespace shell {

namespace {
constexpr int kLargoNombre = 30;
}

std::vector<AlmacenLista> ListaDocumentosStore::Almacenes() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setAutoStart(true);
  q.setSql(QStringLiteral("SELECT ALMACEN_ID, NOMBRE FROM ALMACENES ORDER BY NOMBRE ASC"));
  q.exec();
  std::vector<AlmacenLista> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("ALMACEN_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString().left(kLargoNombre)});
  return r;
}

}  // namespace shell
