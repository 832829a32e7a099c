#pragma once
// A fresh company with one lot-tracked article whose lots and serials lie in
// two warehouses, a session on it, and reads of what another station sees.

#include "apoyo/erp_temporal.h"
#include "apoyo/impresion_qt.h"
#include "compras/discretos.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

namespace discretos_test {

using compras::DiscretosStore;

constexpr int kArticulo = 7001;
constexpr int kOtroArticulo = 7002;
constexpr int kAqui = 901;   // the document's warehouse
constexpr int kOtro = 902;

class DiscretosTest : public ::testing::Test {
 protected:
  DiscretosTest() : erp_({.conDemo = false}) {
    erp_.conecta(sesion_);
    ejecuta(QStringLiteral(
        "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (901, 'Aquí', 'AQUI', 'N');\n"
        "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (902, 'Otro', 'OTRO', 'N');\n"
        "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, SEGUIMIENTO) VALUES (7001, 'Tornillo', 'L');\n"
        "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, SEGUIMIENTO) VALUES (7002, 'Tuerca', 'S');\n"
        // Lots: L-001 in stock here, L-002 emptied here and in stock in the other warehouse, L-003 only there.
        "INSERT INTO ARTICULOS_DISCRETOS VALUES (8001, 'L-001', 7001, 'L', '2027-01-31');\n"
        "INSERT INTO ARTICULOS_DISCRETOS VALUES (8002, 'L-002', 7001, 'L', '2027-02-28');\n"
        "INSERT INTO ARTICULOS_DISCRETOS VALUES (8003, 'L-003', 7001, 'L', '2027-03-31');\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8001, 901, 5);\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8002, 901, 0);\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8002, 902, 4);\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8003, 902, 2);\n"
        // Serials of the same article: S-1 here, S-2 in the other warehouse, S-3 sold here.
        "INSERT INTO ARTICULOS_DISCRETOS VALUES (8011, 'S-1', 7001, 'S', NULL);\n"
        "INSERT INTO ARTICULOS_DISCRETOS VALUES (8012, 'S-2', 7001, 'S', NULL);\n"
        "INSERT INTO ARTICULOS_DISCRETOS VALUES (8013, 'S-3', 7001, 'S', NULL);\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8011, 901, 1);\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8012, 902, 1);\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8013, 901, 0);\n"
        // Another article's lot of the same key, in stock here.
        "INSERT INTO ARTICULOS_DISCRETOS VALUES (8021, 'L-009', 7002, 'L', '2027-09-30');\n"
        "INSERT INTO EXIS_DISCRETOS VALUES (8021, 901, 3);\n"));
  }
  ~DiscretosTest() override {
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  void ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }
  // From now until permite(), the server refuses to store the key `clave` ("Lote rechazado").
  void rechazaInsercion(const QString& clave) {
    ejecuta(QStringLiteral("CREATE EXCEPTION E_LOTE 'Lote rechazado';\n"
                           "SET TERM ^;\n"
                           "CREATE TRIGGER RECHAZA_CLAVE FOR ARTICULOS_DISCRETOS BEFORE INSERT AS\n"
                           "BEGIN IF (NEW.CLAVE = '%1') THEN EXCEPTION E_LOTE; END^\n"
                           "SET TERM ;^")
                .arg(clave));
  }
  void permite() { ejecuta(QStringLiteral("DROP TRIGGER RECHAZA_CLAVE")); }
  // The committed rows of a statement, fields joined by '|', as another station reads them.
  QStringList filas(const QString& sql) {
    fb::Database db;
    db.conectar(erp_.parametros(erp::Base::Empresa));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(sql);
    q.exec();
    QStringList r;
    while (q.fetch()) {
      QStringList c;
      for (int i = 0; i < q.numCampos(); ++i) c << (q.campo(i).esNulo() ? QStringLiteral("-") : q.campo(i).aString());
      r << c.join(u'|');
    }
    return r;
  }
  std::int64_t catalogo() {
    return erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT GEN_ID(ID_CATALOGOS, 0) FROM RDB$DATABASE"))
        ->aInt64();
  }
  QStringList discretos() {
    return filas(QStringLiteral("SELECT ART_DISCRETO_ID, CLAVE, ARTICULO_ID, TIPO, FECHA FROM ARTICULOS_DISCRETOS "
                                "ORDER BY ART_DISCRETO_ID"));
  }
  // What a step refused (nullopt when it completed).
  template <class F>
  std::optional<comun::Rechazo> rechazo(F&& paso) {
    try {
      paso();
    } catch (const comun::Rechazo& r) {
      return r;
    }
    return std::nullopt;
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  DiscretosStore store_{sesion_};
};

}  // namespace discretos_test
