// Counts written a batch of lines to a statement: every line stored once at
// any batch boundary, in saves, rewrites and sends, and a line the server
// refuses in the middle of a batch undoes the whole unit of work.

#include "conteo_fixture.h"

#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/sentencias_conteo.h"

#include <QHash>

namespace {

using namespace conteo_test;
using inventario::ConteoStore;
using inventario::DocumentoConteo;
using inventario::EnvioConteo;
using inventario::LineaConteo;
using inventario::sql::kLineasPorLote;

class LotesTest : public ConteoFixture {
 protected:
  // Articles K1..Kn, made in one statement.
  void SetUp() override {
    ejecuta(QStringLiteral("SET TERM ^;\n"
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE A INTEGER; BEGIN\n"
                           "  WHILE (I <= %1) DO BEGIN\n"
                           "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ART K' || :I, 'PZA')\n"
                           "      RETURNING ARTICULO_ID INTO :A;\n"
                           "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'K' || :I, :A, 17);\n"
                           "    I = I + 1;\n"
                           "  END\n"
                           "END^\nSET TERM ;^")
                .arg(kLineasPorLote + 10));
  }
  // n lines, one per article K1..Kn, quantities 1..n, captured a second apart.
  std::vector<LineaConteo> lineas(int n) {
    if (ids_.isEmpty())
      for (const QString& f : filas(QStringLiteral("SELECT CLAVE_ARTICULO, ARTICULO_ID FROM CLAVES_ARTICULOS")))
        ids_.insert(f.section(u'|', 0, 0), f.section(u'|', 1, 1).toInt());
    std::vector<LineaConteo> r;
    for (int i = 1; i <= n; ++i) {
      const QString clave = QStringLiteral("K%1").arg(i);
      r.push_back(linea(ids_.value(clave), clave, i, kCaptura.addSecs(i)));
    }
    return r;
  }
  QHash<QString, int> ids_;
  // "lines|distinct articles|sum of quantities" of a statement's rows.
  QString resumen(const QString& tabla, const QString& donde, const QString& cantidad, int documento) {
    return filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT ARTICULO_ID), CAST(SUM(%1) AS NUMERIC(18,2)) FROM %2 "
                                "WHERE %3 = :d")
                     .arg(cantidad, tabla, donde),
                 {{QStringLiteral("d"), documento}})
        .value(0);
  }
  static QString esperado(int n) {
    return QStringLiteral("%1|%1|%2.00").arg(n).arg(static_cast<long long>(n) * (n + 1) / 2);
  }
  QString lineasDe(int conteo) {
    return resumen(QStringLiteral("KVR_INVENTARIO_FISICO_DET"), QStringLiteral("KVR_IN_ID"), QStringLiteral("CANTIDAD"),
                   conteo);
  }
  QString lineasErp(int erp) {
    return resumen(QStringLiteral("DOCTOS_INVFIS_DET"), QStringLiteral("DOCTO_INVFIS_ID"), QStringLiteral("UNIDADES"),
                   erp);
  }
};

// A count of one line, of exactly one batch and of one batch and one line:
// saved, rewritten, sent, its ERP lines rewritten, and sent combined (the
// staging table loaded in batches), every line stored once.
TEST_F(LotesTest, CadaLineaUnaVezEnCadaFronteraDeLote) {
  for (const int n : {1, kLineasPorLote, kLineasPorLote + 1}) {
    SCOPED_TRACE(testing::Message() << n << " líneas");
    ConteoStore store(sesion_);
    DocumentoConteo doc = guardado(lineas(n));
    EXPECT_EQ(lineasDe(doc.ID_Elegido), esperado(n));
    ASSERT_TRUE(hecho([&] { store.ActualizarInventario(doc, lineas(n)); })) << textoRechazo().toStdString();
    EXPECT_EQ(lineasDe(doc.ID_Elegido), esperado(n));

    ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); })) << textoRechazo().toStdString();
    EXPECT_EQ(lineasErp(doc.ID_INV_MICROSIP), esperado(n));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d AND "
                                    "EXISTENCIA IS NULL"),
                     {{QStringLiteral("d"), doc.ID_Elegido}}),
              0);
    ASSERT_TRUE(hecho([&] { store.ActualizarInventarioMicrosip(doc, lineas(n)); })) << textoRechazo().toStdString();
    EXPECT_EQ(lineasErp(doc.ID_INV_MICROSIP), esperado(n));

    // The same lines split over two pending counts, sent combined.
    std::vector<LineaConteo> todas = lineas(n);
    const auto mitad = todas.begin() + n / 2;
    DocumentoConteo uno = guardado({todas.begin(), mitad});
    DocumentoConteo dos = guardado({mitad, todas.end()});
    DocumentoConteo combinado = nuevoDocumento();
    combinado.Combinado = true;
    combinado.Nuevo = false;
    combinado.ID_Elegido = uno.ID_Elegido;
    combinado.IDs = {uno.ID_Elegido, dos.ID_Elegido};
    ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventarioCombinado(combinado, todas); })) << textoRechazo().toStdString();
    EXPECT_EQ(lineasErp(combinado.ID_INV_MICROSIP), esperado(n));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_COM")), 0);
  }
}

// A key too long for its column past the lines of the run's first page:
// the server refuses it after the lines before it were written, and the
// save leaves nothing (no count, no line, the local folio where it was).
TEST_F(LotesTest, UnaLineaRechazadaEnMedioDeUnLoteNoDejaNadaDelGuardado) {
  std::vector<LineaConteo> ls = lineas(kLineasPorLote + 10);
  ls[static_cast<std::size_t>(kLineasPorLote + 5)].Clave = QStringLiteral("123456789012345678901");
  DocumentoConteo doc = nuevoDocumento();
  EXPECT_FALSE(hecho([&] { ConteoStore(sesion_).GuardarInventario(doc, ls); }));
  ASSERT_TRUE(rechazo_);
  EXPECT_EQ(rechazo_->tipo(), comun::Rechazo::Tipo::ErrorDatos);
  EXPECT_TRUE(textoRechazo().startsWith(QStringLiteral("Error 335544321"))) << textoRechazo().toStdString();
  EXPECT_TRUE(textoRechazo().contains(QStringLiteral("truncation"))) << textoRechazo().toStdString();
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO")), 0);
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET")), 0);
  EXPECT_EQ(folioLocal(), kFolioLocal);
}

// An ERP line whose article is gone, in the middle of the second batch of a
// rewrite: the ERP refuses it by its foreign key, the text for that
// code is shown and the document keeps its lines as they were.
TEST_F(LotesTest, UnaLineaErpRechazadaEnMedioDeUnLoteDejaElDocumentoComoEstaba) {
  DocumentoConteo doc = guardado(lineas(3));
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); })) << textoRechazo().toStdString();
  const QString antes = lineasErp(doc.ID_INV_MICROSIP);
  std::vector<LineaConteo> ls = lineas(kLineasPorLote + 10);
  ls[static_cast<std::size_t>(kLineasPorLote + 5)].ID_Articulo = 999999;
  EXPECT_FALSE(hecho([&] { ConteoStore(sesion_).ActualizarInventarioMicrosip(doc, ls); }));
  ASSERT_TRUE(rechazo_);
  EXPECT_EQ(textoRechazo(), QStringLiteral("No se encontró un catálogo relacionado, vuelva a cargar la información"));
  EXPECT_EQ(rechazo_->tipo(), comun::Rechazo::Tipo::ErrorDatos);
  EXPECT_EQ(lineasErp(doc.ID_INV_MICROSIP), antes);
}

}  // namespace
