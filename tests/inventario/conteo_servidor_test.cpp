// A count saved, sent, sent combined and its ERP lines rewritten through the
// Firebird server on loopback writes exactly what the same work writes on
// the embedded engine. The test command starts the server and hands over
// its address and SYSDBA's password; a run without them says so and skips.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/sentencias_conteo.h"
#include "plataforma/sistema/reloj.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using inventario::ConteoStore;
using inventario::DocumentoConteo;
using inventario::EnvioConteo;
using inventario::LineaConteo;

// Each run of trabaja builds its data from these same constants, which lets the embedded and
// server runs be compared row by row.
const QDateTime kCaptura(QDate(2024, 5, 10), QTime(9, 0));
const QDateTime kEnvio(QDate(2024, 5, 10), QTime(12, 0));
constexpr int kAlmacen = 19;
constexpr int kArticulos = 40;

// Parameter checking is turned off because the EXECUTE BLOCK's :I, :A and :D are the block's own
// variables, not parameters of the statement.
void ejecuta(comun::Sesion& s, const QString& sql) {
  fb::Transaction tr(s.fbDatabase);
  fb::Query q(s.fbDatabase, tr);
  q.setParamCheck(false);
  q.setSql(sql);
  q.exec();
  tr.commit();
}

// Every row the work wrote, column by column, in the order it was written.
QStringList escrito(comun::Sesion& s) {
  // One transaction covers every select. Rows come in id order, so the two engines' lists line up
  // position by position.
  QStringList r;
  fb::Transaction tr(s.fbDatabase);
  fb::Query q(s.fbDatabase, tr);
  for (const char* sql :
       {"SELECT * FROM KVR_INVENTARIO_FISICO ORDER BY KVR_IN_ID",
        "SELECT * FROM KVR_INVENTARIO_FISICO_DET ORDER BY KVR_IND_ID",
        "SELECT * FROM KVR_INVENTARIO_FISICO_COM",
        "SELECT DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, APLICADO, DESCRIPCION, USUARIO_CREADOR, "
        "FECHA_HORA_CREACION, USUARIO_ULT_MODIF FROM DOCTOS_INVFIS ORDER BY DOCTO_INVFIS_ID",
        "SELECT * FROM DOCTOS_INVFIS_DET ORDER BY DOCTO_INVFIS_DET_ID",
        "SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"}) {
    q.setSql(QString::fromUtf8(sql));
    q.exec();
    while (q.fetch()) {
      QStringList campos;
      for (int i = 0; i < q.numCampos(); ++i) {
        // The rewrite's modification time is the server's clock.
        if (q.nombreCampo(i).startsWith(QLatin1String("F_MODIFICACION")) ||
            q.nombreCampo(i) == QLatin1String("FECHA_ENVIO"))
          continue;
        campos << (q.campo(i).esNulo() ? QStringLiteral("<null>") : q.campo(i).aString());
      }
      r << campos.join(u'|');
    }
  }
  tr.commit();
  return r;
}

// Articles with movements around the capture, a count of two batches and a
// few lines saved and sent, two more counts sent combined, and the first
// one's ERP lines rewritten.
QStringList trabaja(comun::Sesion& s) {
  // Kept alive for the whole work, like the fixture's own guion_ and reloj_, so dialogs are
  // scripted and the clock reads kEnvio.
  apoyo::DialogosGuion guion;
  sistema::RelojFijo reloj(kEnvio);
  // Both runs start from the same local folio.
  QString folio = QStringLiteral("F00000001");
  comun::ValorRegistro(QString(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("Folio Inventario"), folio, false);
  ejecuta(s, QStringLiteral(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE A INTEGER; DECLARE D INTEGER; BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ART K' || :I, 'PZA')\n"
      "      RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'K' || :I, :A, 17);\n"
      "    INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA,\n"
      "      CANCELADO, APLICADO, FECHA_HORA_CREACION)\n"
      "    VALUES (-1, 19, IIF(MOD(:I, 2) = 0, 22, 26), 'M', IIF(MOD(:I, 2) = 0, 'E', 'S'), '2024-05-10', 'N', 'S',\n"
      "      DATEADD(:I * 7 MINUTE TO TIMESTAMP '2024-05-10 08:30:00')) RETURNING DOCTO_IN_ID INTO :D;\n"
      "    INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, ARTICULO_ID, TIPO_MOVTO, UNIDADES)\n"
      "    VALUES (-1, :D, 19, :A, IIF(MOD(:I, 2) = 0, 'E', 'S'), 1.5 + MOD(:I, 4));\n"
      "    I = I + 1;\n"
      "  END\n"
      "END").arg(kArticulos));
  // The lambda pairs position k with key K(k+1). That only holds while ARTICULO_ID grows in the
  // order the block inserted the articles.
  std::vector<int> ids;
  {
    fb::Transaction tr(s.fbDatabase);
    fb::Query q(s.fbDatabase, tr);
    q.setSql(QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE STARTING WITH 'ART K' ORDER BY ARTICULO_ID"));
    q.exec();
    while (q.fetch()) ids.push_back(q.campo(0).aInt());
    tr.commit();
  }
  // Keys wrap modulo 40, so lineas(43, 7) covers K8..K40 and then K1..K10. Quantity is 0.25·(1 + i
  // mod 9), giving 0.25 to 2.25. Capture is 09:00 plus (13·i mod 120) minutes, e.g. i=1 is 09:13
  // and i=10 is 09:10.
  auto lineas = [&](int n, int desde) {
    std::vector<LineaConteo> r;
    for (int i = 0; i < n; ++i) {
      const int k = (desde + i) % kArticulos;
      LineaConteo l;
      l.ID_Articulo = ids.at(static_cast<std::size_t>(k));
      l.Clave = QStringLiteral("K%1").arg(k + 1);
      l.Cantidad = 0.25 * (1 + i % 9);
      l.Fecha_Hora = kCaptura.addSecs(60 * ((i * 13) % 120));
      l.Fecha = l.Fecha_Hora.date();
      r.push_back(l);
    }
    return r;
  };
  auto nuevo = [] {
    DocumentoConteo d;
    d.Almacen_ID = kAlmacen;
    d.FechaDocumento = kCaptura.date();
    d.FechaCreacion = kCaptura;
    d.Descripcion = QStringLiteral("Conteo en la red");
    d.Editado = true;
    return d;
  };
  ConteoStore store(s);
  EnvioConteo envio(s);
  DocumentoConteo uno = nuevo();
  // 2·kLineasPorLote+3 lines cross two batch boundaries when stored and sent.
  EXPECT_NO_THROW(store.GuardarInventario(uno, lineas(2 * inventario::sql::kLineasPorLote + 3, 0)));
  EXPECT_NO_THROW(envio.InsertarInventario(uno));

  DocumentoConteo dos = nuevo(), tres = nuevo();
  EXPECT_NO_THROW(store.GuardarInventario(dos, lineas(30, 5)));
  EXPECT_NO_THROW(store.GuardarInventario(tres, lineas(25, 20)));
  // dos covers K6..K35 and tres covers K21..K40 then K1..K5, so the combined lines repeat
  // K21..K35.
  std::vector<LineaConteo> juntas = lineas(30, 5);
  const std::vector<LineaConteo> deTres = lineas(25, 20);
  juntas.insert(juntas.end(), deTres.begin(), deTres.end());
  DocumentoConteo combinado = nuevo();
  combinado.Combinado = true;
  combinado.Nuevo = false;
  combinado.ID_Elegido = dos.ID_Elegido;
  combinado.IDs = {dos.ID_Elegido, tres.ID_Elegido};
  EXPECT_NO_THROW(envio.InsertarInventarioCombinado(combinado, juntas));

  // The rewrite has a different line count and starting key than what was sent, K8..K40 then
  // K1..K10.
  EXPECT_NO_THROW(store.ActualizarInventarioMicrosip(uno, lineas(kArticulos + 3, 7)));
  return escrito(s);
}

TEST(ConteoServidorTest, ElServidorGuardaYEnviaLoMismoQueElMotorIncrustado) {
  const auto servidor = apoyo::ServidorFb::delEntorno();
  if (!servidor)
    GTEST_SKIP() << "QUOLMERA_FB_SERVIDOR y QUOLMERA_FB_CLAVE no están definidas: "
                    "scripts/test arranca el servidor Firebird y las define";
  apoyo::aseguraAplicacion();
  // Each block has its own session and uninstalls it before that session goes out of scope.
  QStringList incrustado, enServidor;
  {
    apoyo::ErpTemporal erp({.conDemo = false, .instalada = true});
    comun::Sesion sesion;
    erp.conecta(sesion);
    incrustado = trabaja(sesion);
    comun::Sesion::instalar(nullptr);
  }
  {
    apoyo::ErpEnServidor erp(*servidor);
    comun::Sesion sesion;
    erp.conecta(sesion);
    enServidor = trabaja(sesion);
    comun::Sesion::instalar(nullptr);
  }
  // Guards against an empty comparison: uno's lines alone already exceed 2·kLineasPorLote rows.
  EXPECT_GT(incrustado.size(), 2 * inventario::sql::kLineasPorLote);
  // The comparison is order-sensitive, so both engines must write the same rows in the same id
  // order.
  EXPECT_EQ(enServidor, incrustado);
}

}  // namespace
