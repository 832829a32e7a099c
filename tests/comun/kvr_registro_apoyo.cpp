#include "comun/kvr_registro_apoyo.h"

namespace apoyo {

void CreaKvrRegistro(const ErpTemporal& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(R"(
CREATE TABLE KVR_REGISTRO (
  REGISTRO_ID INTEGER NOT NULL,
  NOMBRE VARCHAR(50) NOT NULL,
  TIPO CHAR(1) NOT NULL CHECK (TIPO IN ('F', 'V')),
  PADRE_ID INTEGER NOT NULL,
  VALOR VARCHAR(100),
  CONSTRAINT PK_KVR_REGISTRO PRIMARY KEY (REGISTRO_ID)
);
CREATE UNIQUE INDEX KVR_REGISTRO_K1 ON KVR_REGISTRO (PADRE_ID, NOMBRE);
CREATE SEQUENCE GEN_KVR_REGISTRO;
SET TERM ^;
CREATE OR ALTER TRIGGER TR_KVR_REGISTRO FOR KVR_REGISTRO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  NEW.REGISTRO_ID = GEN_ID(GEN_KVR_REGISTRO, 1);
END^
SET TERM ;^
GRANT ALL ON KVR_REGISTRO TO USUARIO_MICROSIP;
)"));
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
    const QString valor = q.campo(3).esNulo() ? QStringLiteral("<null>") : q.campo(3).aString();
    filas << QStringList{q.campo(0).aString(), q.campo(1).aString(), q.campo(2).aString(), valor}.join(u'|');
  }
  tr.commit();
  return filas;
}

}  // namespace apoyo
