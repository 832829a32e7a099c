/*
 * Sets up and reads back the settings table for tests. CreaKvrRegistro runs its DDL in the company
 * database. FilasKvrRegistro opens its own connection and transaction and turns every row into one
 * text line.
 */
#include "comun/kvr_registro_apoyo.h"

namespace apoyo {

void CreaKvrRegistro(const ErpTemporal& erp) {
  erp.ejecuta(erp::Base::Empresa, DdlKvrRegistro());
}

QStringList FilasKvrRegistro(const ErpTemporal& erp) {
  fb::Database db;
  db.conectar(erp.parametros(erp::Base::Empresa));
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("select r.nombre, r.tipo, "
                          "case when r.padre_id = 0 then '-' else coalesce(p.nombre, '#' || r.padre_id) end, r.valor "
                          "from kvr_registro r left join kvr_registro p on p.registro_id = r.padre_id "
                          "order by r.registro_id"));
  q.exec();
  QStringList filas;
  while (q.fetch()) {
    // Field 3 is VALOR. Testing esNulo first keeps a null apart from an empty string, which would
    // otherwise join as nothing between the bars.
    const QString valor = q.campo(3).esNulo() ? QStringLiteral("<null>") : q.campo(3).aString();
    filas << QStringList{q.campo(0).aString(), q.campo(1).aString(), q.campo(2).aString(), valor}.join(u'|');
  }
  tr.commit();
  return filas;
}

}  // namespace apoyo
