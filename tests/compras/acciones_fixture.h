#pragma once
// The demo company with the program installed, two stations on it (the
// session in force, A, and another one, B), and purchase documents made to
// measure: a header of a type, folio and status with lines of the demo's
// hammers (A0001...) at a price of their own, and links between documents.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "compras/bloqueo_compra.h"
#include "compras/contexto_compras.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

#include <gtest/gtest.h>

#include <vector>

namespace acciones_test {

struct Linea {
  const char* clave = "A0001";
  double unidades = 1;
  double recibidas = 0;
  int posicion = 1;
  const char* precio = "10";
};

// The purchase list as the editor reaches it: a few rows and a current one.
class ListaFalsa : public compras::ContextoCompras {
 public:
  std::vector<compras::FilaCompra> filas;
  int actual = 0;
  int recargas = 0;
  compras::FilaCompra filaActual() const override { return filas.at(static_cast<std::size_t>(actual)); }
  std::optional<compras::FilaCompra> mueve(int paso) override {
    const int n = actual + paso;
    if (n < 0 || n >= static_cast<int>(filas.size())) return std::nullopt;
    actual = n;
    return filaActual();
  }
  void recarga() override { ++recargas; }
};

class AccionesFixture : public ::testing::Test {
 protected:
  AccionesFixture() {
    apoyo::aseguraAplicacion();
    erp_.conecta(otra_);
    erp_.conecta(sesion_);  // the session in force
    // No taxes on the hammers: a document's total is its lines' amount.
    ejecuta(QStringLiteral("DELETE FROM IMPUESTOS_ARTICULOS WHERE ARTICULO_ID IN (SELECT ARTICULO_ID FROM "
                           "CLAVES_ARTICULOS WHERE CLAVE_ARTICULO BETWEEN 'A0001' AND 'A0005')"));
  }
  ~AccionesFixture() override {
    otra_.RollbackUpdate();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  void ejecuta(const QString& sql) const { erp_.ejecuta(erp::Base::Empresa, sql); }
  fb::Campo valor(const QString& sql, const std::vector<std::pair<QString, fb::Valor>>& binds = {}) const {
    return *erp_.valor(erp::Base::Empresa, sql, binds);
  }
  QString estatusDe(int id) const {
    return valor(QStringLiteral("SELECT ESTATUS FROM DOCTOS_CM WHERE DOCTO_CM_ID = :i"), {{QStringLiteral("i"), id}})
        .aString()
        .trimmed();
  }
  void ajuste(const char* nombre, const char* valor) {
    QString v = QString::fromLatin1(valor);
    comun::ValorRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QString::fromLatin1(nombre), v, false);
  }

  // A stored document of supplier FERNOR in warehouse 19; its id.
  int documento(const char* tipo, const char* folio, const char* estatus, const std::vector<Linea>& lineas) const {
    const int id = valor(QStringLiteral(
                             "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, PROVEEDOR_ID, "
                             "ALMACEN_ID, MONEDA_ID, ESTATUS, APLICADO, TIPO_DSCTO, DSCTO_PCTJE, DSCTO_IMPORTE, "
                             "FORMA_EMITIDA, FECHA_HORA_CREACION, FECHA_HORA_ULT_MODIF) VALUES (-1, :t, :f, "
                             "CURRENT_DATE, 'FERNOR', 511, 19, 1, :e, 'S', 'P', 0, 0, 'N', CURRENT_TIMESTAMP, "
                             "CURRENT_TIMESTAMP) RETURNING DOCTO_CM_ID"),
                         {{QStringLiteral("t"), QString::fromLatin1(tipo)},
                          {QStringLiteral("f"), QString::fromLatin1(folio)},
                          {QStringLiteral("e"), QString::fromLatin1(estatus)}})
                       .aInt();
    for (const Linea& l : lineas)
      valor(QStringLiteral("INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, "
                           "UNIDADES, UNIDADES_REC_DEV, UMED, CONTENIDO_UMED, PRECIO_UNITARIO, PCTJE_DSCTO, "
                           "PRECIO_TOTAL_NETO, POSICION) SELECT -1, :d, K.CLAVE_ARTICULO, K.ARTICULO_ID, :u, :r, "
                           "'PZA', 1, :p, 0, :u * :p, :pos FROM CLAVES_ARTICULOS K WHERE K.CLAVE_ARTICULO = :c "
                           "RETURNING DOCTO_CM_DET_ID"),
            {{QStringLiteral("d"), id},
             {QStringLiteral("u"), l.unidades},
             {QStringLiteral("r"), l.recibidas},
             {QStringLiteral("p"), *valores::Dinero::lee(QString::fromLatin1(l.precio))},
             {QStringLiteral("pos"), l.posicion},
             {QStringLiteral("c"), QString::fromLatin1(l.clave)}});
    return id;
  }
  // The line ids of a document, in the order stored.
  std::vector<int> lineasDe(int id) const {
    std::vector<int> r;
    fb::Database db;
    db.conectar(erp_.parametros(erp::Base::Empresa));
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = :d ORDER BY 1"));
    q.bind(QStringLiteral("d"), id);
    q.exec();
    while (q.fetch()) r.push_back(q.campo(0).aInt());
    tr.commit();
    return r;
  }
  // `destino` made from `fuente`, line by line; the link's id.
  int liga(int fuente, int destino, const std::vector<std::pair<int, int>>& detalles = {}) const {
    const int id = valor(QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, "
                                        "DOCTO_CM_DEST_ID) VALUES (-1, :f, :d) RETURNING DOCTO_CM_LIGA_ID"),
                         {{QStringLiteral("f"), fuente}, {QStringLiteral("d"), destino}})
                       .aInt();
    for (const auto& [f, d] : detalles)
      ejecuta(QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS_DET VALUES (%1, %2, %3)").arg(id).arg(f).arg(d));
    return id;
  }
  int ligasDe(int id) const {
    return valor(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_LIGAS WHERE DOCTO_CM_FTE_ID = :i OR "
                                "DOCTO_CM_DEST_ID = :i"),
                 {{QStringLiteral("i"), id}})
        .aInt();
  }
  // Whether station B can lock the document right now (it lets go again).
  bool otraBloquea(int id) {
    try {
      compras::BloqueoCompra(otra_).Bloquea(id);
    } catch (const comun::Rechazo&) {
      return false;
    }
    otra_.RollbackUpdate();
    return true;
  }
  void registroErp(const char* nombre, const char* v) const {
    erp_.valor(erp::Base::Empresa, QStringLiteral("UPDATE REGISTRY SET VALOR = :v WHERE NOMBRE = :n RETURNING NOMBRE"),
               {{QStringLiteral("v"), QString::fromLatin1(v)}, {QStringLiteral("n"), QString::fromLatin1(nombre)}});
  }
  // A document of another module ("IN", "CP") made from the purchase document; the other document's id.
  int integrado(int documento, const char* destino) const {
    return valor(QStringLiteral("INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, "
                                "CLAVE_SIS_DEST, DOCTO_DEST_ID) VALUES (-1, 'CM', :d, :s, GEN_ID(ID_DOCTOS, 1)) "
                                "RETURNING DOCTO_DEST_ID"),
                 {{QStringLiteral("d"), documento}, {QStringLiteral("s"), QString::fromLatin1(destino)}})
        .aInt();
  }
  // An amount of type `tipo` applied to the payables document `cp`.
  void importeCp(int cp, const char* tipo, const char* cancelado) const {
    ejecuta(QStringLiteral("INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, "
                           "TIPO_IMPTE, IMPORTE, CANCELADO) VALUES (GEN_ID(ID_DOCTOS, 1), %1, %1, '%2', 10, '%3')")
                .arg(cp)
                .arg(QLatin1String(tipo), QLatin1String(cancelado)));
  }

  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion otra_;   // station B
  comun::Sesion sesion_;  // station A, in force
  apoyo::DialogosGuion guion_;
};

}  // namespace acciones_test
