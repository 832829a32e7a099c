// The stored invoice of a purchase document in a fresh demo company: its
// bytes, its row's id, the flag TIENE_CFD, storing inside the save's unit
// of work or in one of its own, the delete, and failures that must leave
// everything as it was. Reads go through an attachment of their own: what
// another station would see, only what was committed.

#include "apoyo/erp_temporal.h"
#include "compras/cfdi.h"
#include "compras/cfdi_muestras.h"
#include "compras/cfdi_store.h"
#include "compras/cfdi_validacion.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Two documents. Stores go to kDocto, and kOtroDocto shows that nothing spills onto another
// document's row or flag.
constexpr int kDocto = 9001;
constexpr int kOtroDocto = 9002;

class CfdiStoreTest : public ::testing::Test {
 protected:
  // Each test starts with both documents present, flagged N and without an invoice row.
  CfdiStoreTest() {
    erp_.conecta(sesion_);
    for (int id : {kDocto, kOtroDocto})
      erp_.ejecuta(erp::Base::Empresa,
                   QStringLiteral("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, "
                                  "PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS, TIENE_CFD) "
                                  "VALUES (%1, 'C', 'A0000%1', CURRENT_DATE, 'FERNOR', 511, 19, 1, 'N', 'N')")
                       .arg(id));
  }
  ~CfdiStoreTest() override {
    // Rolls back anything the session's update transaction still holds, so a failing test leaves
    // nothing behind for the next one. Then the global session is uninstalled.
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  std::optional<fb::Campo> valor(const QString& sql, int docto = kDocto) const {
    // Reads through erp_, so only committed data shows. The document id is bound as :d.
    return erp_.valor(erp::Base::Empresa, sql, {{QStringLiteral("d"), docto}});
  }
  QString tieneCfd(int docto = kDocto) const {
    // Dereferences the result without a check, so the document's row must exist.
    return valor(QStringLiteral("SELECT TIENE_CFD FROM DOCTOS_CM WHERE DOCTO_CM_ID = :d"), docto)->aString();
  }
  int filas(int docto = kDocto) const {
    return valor(QStringLiteral("SELECT COUNT(*) FROM CFD_RECIBIDOS WHERE DOCTO_ID = :d"), docto)->aInt();
  }
  std::optional<fb::Campo> id(int docto = kDocto) const {
    return valor(QStringLiteral("SELECT CFD_RECIBIDO_ID FROM CFD_RECIBIDOS WHERE DOCTO_ID = :d"), docto);
  }
  QByteArray guardado(int docto = kDocto) const {
    const auto v = valor(QStringLiteral("SELECT XML FROM CFD_RECIBIDOS WHERE DOCTO_ID = :d"), docto);
    // When there is no invoice row this gives empty bytes instead of failing.
    return v ? v->aBytes() : QByteArray();
  }
  // Catches only comun::Rechazo; any other exception reaches the test. Returns nullopt when the
  // step runs without throwing.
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
  // Declared after sesion_, so the session is already constructed when the store takes it.
  compras::CfdiStore store_{sesion_};
};

// A file as it comes: byte-order mark, CRLF line ends and a name with accents.
QByteArray archivo() {
  cfdi_test::Muestra m;
  m.emisorNombre = QStringLiteral("Ferretería del Norte, S.A. de C.V.");
  // Prepends the three-byte UTF-8 byte-order mark and turns every LF into CRLF, so these bytes
  // differ from Xml's own output.
  return "\xEF\xBB\xBF" + cfdi_test::Xml(m).replace("\n", "\r\n");
}

TEST_F(CfdiStoreTest, StoresTheBytesAsReadAndLoadsThemBack) {
  // Before any store there is nothing to load.
  EXPECT_FALSE(store_.CargaCfdi(kDocto).has_value());
  store_.GuardaXmlUnidad(kDocto, archivo());
  // Compared byte for byte: the byte-order mark and the CRLF line ends survive the store.
  EXPECT_EQ(guardado(), archivo());
  EXPECT_EQ(tieneCfd(), "S");
  EXPECT_EQ(valor(QStringLiteral("SELECT CLAVE_SISTEMA FROM CFD_RECIBIDOS WHERE DOCTO_ID = :d"))->aString(), "CM");
  // FECHA must be the server's current date, which a second query reads for the comparison.
  EXPECT_EQ(valor(QStringLiteral("SELECT FECHA FROM CFD_RECIBIDOS WHERE DOCTO_ID = :d"))->aFecha(),
            erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE"))->aFecha());
  const auto cargado = store_.CargaCfdi(kDocto);
  ASSERT_TRUE(cargado.has_value());
  EXPECT_EQ(*cargado, archivo());
  // The loaded bytes still parse, and the accented issuer name decodes intact.
  EXPECT_EQ(compras::LeeCfdi(*cargado).EmisorNombre, "Ferretería del Norte, S.A. de C.V.");
  // Stored again from what was loaded: still the file's bytes.
  store_.GuardaXmlUnidad(kDocto, *cargado);
  EXPECT_EQ(guardado(), archivo());
  // The second store replaced the row's content; it did not add a row.
  EXPECT_EQ(filas(), 1);
  EXPECT_EQ(tieneCfd(kOtroDocto), "N");
  EXPECT_FALSE(store_.CargaCfdi(kOtroDocto).has_value());
}

TEST_F(CfdiStoreTest, AStoredInvoiceThatDoesNotParseIsKeptAsItIs) {
  // Declares an internal entity in a DOCTYPE. LeeCfdi throws ErrorCfdi on it, yet the store keeps
  // it unchanged.
  const QByteArray roto = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY e \"e\">]><cfdi:Comprobante/>";
  store_.GuardaXmlUnidad(kDocto, roto);
  const auto cargado = store_.CargaCfdi(kDocto);
  ASSERT_TRUE(cargado.has_value());
  EXPECT_THROW(compras::LeeCfdi(*cargado), compras::ErrorCfdi);
  store_.GuardaXmlUnidad(kDocto, *cargado);  // the save stores what was kept
  EXPECT_EQ(guardado(), roto);
  EXPECT_EQ(tieneCfd(), "S");
}

TEST_F(CfdiStoreTest, StoringAgainKeepsTheRowsIdEvenWithAnInsertOnlyIdTrigger) {
  // Swaps the stock trigger for one that fills CFD_RECIBIDO_ID only on insert, and only when the
  // value is null or -1. A store that reinserted the row would draw a new number from the
  // generator, so the second store must keep the first id.
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
      "DROP TRIGGER CFD_RECIBIDOS_BIU;\n"
      "SET TERM ^;\n"
      "CREATE TRIGGER CFD_RECIBIDOS_BI FOR CFD_RECIBIDOS ACTIVE BEFORE INSERT POSITION 0 AS\n"
      "BEGIN\n"
      "  IF (NEW.CFD_RECIBIDO_ID IS NULL OR NEW.CFD_RECIBIDO_ID = -1) THEN\n"
      "    NEW.CFD_RECIBIDO_ID = GEN_ID(ID_DOCTOS, 1);\n"
      "END^\n"
      "SET TERM ;^\n"));
  // Any bytes are stored. A first store that is not an invoice still creates the row.
  store_.GuardaXmlUnidad(kDocto, "<a/>");
  const int primero = id()->aInt();
  EXPECT_GT(primero, 0);
  store_.GuardaXmlUnidad(kDocto, archivo());
  EXPECT_EQ(id()->aInt(), primero);
  EXPECT_EQ(guardado(), archivo());
  EXPECT_EQ(filas(), 1);
}

TEST_F(CfdiStoreTest, InsideTheCallersUnitNothingIsCommittedUntilItCommits) {
  sesion_.StartUpdate();
  store_.GuardaXml(kDocto, archivo());
  // The caller's unit holds the row, so another attachment sees none yet.
  EXPECT_EQ(filas(), 0);
  sesion_.RollbackUpdate();
  EXPECT_EQ(filas(), 0);
  // The flag was written in the same unit, so the rollback undid it as well.
  EXPECT_EQ(tieneCfd(), "N");

  // corre commits when the lambda returns, so both the row and the flag become visible.
  comun::UnidadTrabajo(sesion_).corre([&] { store_.GuardaXml(kDocto, archivo()); });
  EXPECT_EQ(guardado(), archivo());
  EXPECT_EQ(tieneCfd(), "S");
}

TEST_F(CfdiStoreTest, AFailedStoreIsOneErrorAndLeavesEverythingAsItWas) {
  // kOtroDocto first gets a row dated three days back and flag S. The -1 lets the insert trigger
  // assign the id.
  erp_.ejecuta(erp::Base::Empresa,
               QStringLiteral("INSERT INTO CFD_RECIBIDOS (CFD_RECIBIDO_ID, CLAVE_SISTEMA, DOCTO_ID, FECHA, XML) "
                              "VALUES (-1, 'CM', %1, CURRENT_DATE - 3, '<antes/>');\n"
                              "UPDATE DOCTOS_CM SET TIENE_CFD = 'S' WHERE DOCTO_CM_ID = %1;").arg(kOtroDocto));
  const int idAntes = id(kOtroDocto)->aInt();
  // The refusing trigger is installed after the seeding, so the seed itself is not refused.
  erp_.ejecuta(erp::Base::Empresa, cfdi_test::kStoreFalla);
  // kDocto exercises the insert path and kOtroDocto the update path.
  for (int docto : {kDocto, kOtroDocto}) {
    SCOPED_TRACE(docto);
    const QString flag = tieneCfd(docto);
    const auto r = rechazo([&] { store_.GuardaXmlUnidad(docto, archivo()); });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->tipo(), comun::Rechazo::Tipo::Error);
    EXPECT_EQ(r->titulo(), "Error");
    // The refusal carries the text of the database exception.
    EXPECT_TRUE(r->texto().contains(QStringLiteral("comprobante rechazado"))) << r->texto().toStdString();
    // The flag is read before and after the store; whatever it was, it must stay.
    EXPECT_EQ(tieneCfd(docto), flag);
    // The store's own unit is over, even though it failed.
    EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  }
  EXPECT_EQ(filas(kDocto), 0);
  EXPECT_EQ(guardado(kOtroDocto), "<antes/>");
  EXPECT_EQ(id(kOtroDocto)->aInt(), idAntes);

  // Inside the save's unit the same refusal leaves it, for the save to roll back.
  sesion_.StartUpdate();
  // Inside the caller's unit the Rechazo propagates, and the rollback is left to the caller.
  const auto r = rechazo([&] { store_.GuardaXml(kDocto, archivo()); });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->titulo(), "Error");
  sesion_.RollbackUpdate();
}

TEST_F(CfdiStoreTest, ADocumentThatIsGoneGetsNoInvoiceRow) {
  // There is no DOCTOS_CM row for 8888. The store refuses and creates no orphan invoice row.
  const auto r = rechazo([&] { store_.GuardaXmlUnidad(8888, archivo()); });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->tipo(), comun::Rechazo::Tipo::Error);
  EXPECT_EQ(filas(8888), 0);
}

TEST_F(CfdiStoreTest, DeleteRemovesTheRowAndClearsTheFlag) {
  store_.GuardaXmlUnidad(kDocto, archivo());
  store_.GuardaXmlUnidad(kOtroDocto, archivo());

  // Inside a unit that is rolled back (an edit cancelled) it stays.
  sesion_.StartUpdate();
  // A delete inside a unit that is then rolled back, as when an edit is cancelled, leaves both the
  // row and the flag.
  store_.EliminaXml(kDocto);
  sesion_.RollbackUpdate();
  EXPECT_EQ(filas(), 1);
  EXPECT_EQ(tieneCfd(), "S");

  // The self-committing delete removes the row and clears the flag for this document only.
  store_.EliminaXmlUnidad(kDocto);
  EXPECT_EQ(filas(), 0);
  EXPECT_EQ(tieneCfd(), "N");
  EXPECT_FALSE(store_.CargaCfdi(kDocto).has_value());
  EXPECT_EQ(filas(kOtroDocto), 1);
  EXPECT_EQ(tieneCfd(kOtroDocto), "S");
  store_.EliminaXmlUnidad(kDocto);  // nothing left to delete: no error
  EXPECT_EQ(tieneCfd(), "N");
}

TEST_F(CfdiStoreTest, ARowWithoutXmlLoadsAsNone) {
  // Seeds a CM row with a NULL XML for kDocto, and a row that does have XML but belongs to the VE
  // module for kOtroDocto. Neither loads.
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral("INSERT INTO CFD_RECIBIDOS (CFD_RECIBIDO_ID, CLAVE_SISTEMA, "
                                                  "DOCTO_ID) VALUES (-1, 'CM', %1)").arg(kDocto));
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral("INSERT INTO CFD_RECIBIDOS (CFD_RECIBIDO_ID, CLAVE_SISTEMA, "
                                                  "DOCTO_ID, XML) VALUES (-1, 'VE', %1, 'x')").arg(kOtroDocto));
  EXPECT_FALSE(store_.CargaCfdi(kDocto).has_value());
  EXPECT_FALSE(store_.CargaCfdi(kOtroDocto).has_value());  // another module's invoice
}

// The demo's invoice file belongs to the demo's first supplier and the company,
// and its total is the pending order's: a purchase made from that order takes it
// without a question.
TEST_F(CfdiStoreTest, TheDemoInvoiceMatchesTheDemoSupplierCompanyAndOrder) {
  // Opens the file at the path QM_DEMO_CFDI expands to.
  QFile f(QStringLiteral(QM_DEMO_CFDI));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const compras::Cfdi c = compras::LeeCfdi(f.readAll());
  compras::DocumentoCfdi d;
  // Supplier 511 is the one the fixture's documents use.
  d.ProvRFC = erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT RFC_CURP FROM PROVEEDORES WHERE PROVEEDOR_ID = 511"))
                  ->aString();
  d.RfcEmpresa = store_.RfcEmpresa();
  EXPECT_EQ(d.RfcEmpresa, "XAXX010101000");
  // Subquery text that finds the pending order OC0000001. It is spliced into the next two queries.
  const QString orden = QStringLiteral("(SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE TIPO_DOCTO = 'O' AND FOLIO = 'OC0000001')");
  d.Partidas = erp_.valor(erp::Base::Empresa, "SELECT COUNT(*) FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = " + orden)->aInt();
  d.Total = erp_.valor(erp::Base::Empresa, "SELECT TOTAL FROM CALC_TOTALES_DOCTO_CM(" + orden + ", 'S')")->aDinero();
  // Nvo keeps the date comparison from asking, as it does for any new document.
  d.Nvo = true;
  const compras::VerificacionCfdi v = compras::ValidaCfdi(c, d);
  EXPECT_EQ(v.tipo, compras::VerificacionCfdi::Tipo::Acepta) << v.texto.toStdString() << " " << d.Total.texto().toStdString();
  // One parsed concept per order line.
  EXPECT_EQ(static_cast<int>(c.mXML.size()), d.Partidas);
}

}  // namespace
