// Sending counts to the ERP: the units each article gets, the combined send,
// and that a send is all or nothing, at most once, and never shares a folio
// with another station's.

#include "conteo_fixture.h"

#include "inventario/acciones_conteo.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"

namespace {

using namespace conteo_test;
using inventario::DocumentoConteo;
using inventario::EnvioConteo;
using inventario::LineaConteo;

const QString kConflicto = QStringLiteral("Conflicto de datos, vuelva a guardar en un momento");
const QString kBloqueo = QStringLiteral("Bloqueo de datos, vuelva a guardar en un momento");

class EnvioTest : public ConteoFixture {
 protected:
  // ERP lines of the document as "key|units", by key.
  QStringList lineasErp(int erp) {
    return filas(QStringLiteral("SELECT CLAVE_ARTICULO, CAST(UNIDADES AS NUMERIC(18,2)) FROM DOCTOS_INVFIS_DET "
                                "WHERE DOCTO_INVFIS_ID = :d ORDER BY CLAVE_ARTICULO"),
                 {{QStringLiteral("d"), erp}});
  }
  double cuenta(const QString& tabla) {
    return numero(QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
  }
  QString estatus(int id) {
    return filas(QStringLiteral("SELECT ESTATUS, DOCTO_INVFIS_ID FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :i"),
                 {{QStringLiteral("i"), id}})
        .value(0);
  }
  // Nothing of a failed send is left: the count pending and unlinked, no
  // stock snapshot, no ERP rows, the ERP folio where it was.
  void nadaEnviado(int id, const QString& folioAntes) {
    EXPECT_EQ(estatus(id), QStringLiteral("P|<null>"));
    EXPECT_EQ(cuenta(QStringLiteral("DOCTOS_INVFIS")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("DOCTOS_INVFIS_DET")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET WHERE EXISTENCIA IS NOT NULL")), 0);
    EXPECT_EQ(folioErp(), folioAntes);
  }
};

// One article per case, all in one count: each ERP line shows what one kind
// of movement does to the counted units (10 counted at 09:00, sent at 12:00).
TEST_F(EnvioTest, CadaArticuloRecibeLoContadoCorregidoPorSusMovimientos) {
  struct Caso {
    const char* clave;
    const char* naturaleza;
    double unidades;
    QDateTime momento;
    int almacen;
    const char* aplicado;
    const char* cancelado;
    double esperado;
  };
  const Caso casos[] = {
      {"EN-LA-CAPTURA", "S", 3, kCaptura, kAlmacen, "S", "N", 7},
      {"EN-EL-ENVIO", "E", 5, kEnvio, kAlmacen, "S", "N", 15},
      {"SEGUNDO-ANTES", "S", 3, kCaptura.addSecs(-1), kAlmacen, "S", "N", 10},
      {"SEGUNDO-DESPUES", "E", 3, kEnvio.addSecs(1), kAlmacen, "S", "N", 10},
      {"SALIDA-MAYOR", "S", 25, kCaptura.addSecs(3600), kAlmacen, "S", "N", 0},
      {"CANCELADO", "S", 3, kCaptura.addSecs(3600), kAlmacen, "S", "S", 10},
      {"SIN-APLICAR", "S", 3, kCaptura.addSecs(3600), kAlmacen, "N", "N", 10},
      {"OTRO-ALMACEN", "E", 3, kCaptura.addSecs(3600), kOtroAlmacen, "S", "N", 10},
  };
  std::vector<LineaConteo> lineas;
  QStringList esperado;
  for (const Caso& c : casos) {
    const int a = articulo(QString::fromLatin1(c.clave));
    movimiento(a, QString::fromLatin1(c.naturaleza), c.unidades, c.momento, c.almacen,
               QString::fromLatin1(c.aplicado), QString::fromLatin1(c.cancelado));
    lineas.push_back(linea(a, QString::fromLatin1(c.clave), 10));
    esperado << QStringLiteral("%1|%2").arg(QString::fromLatin1(c.clave)).arg(c.esperado, 0, 'f', 2);
  }
  // The worked example: an exit of 3 at 10:00 and an entry of 5 at 11:00 give
  // 12; an entry of the day before is stock, not a correction.
  const int ejemplo = articulo(QStringLiteral("EJEMPLO"));
  movimiento(ejemplo, QStringLiteral("E"), 20, kCaptura.addDays(-1));
  movimiento(ejemplo, QStringLiteral("S"), 3, kCaptura.addSecs(3600));
  movimiento(ejemplo, QStringLiteral("E"), 5, kCaptura.addSecs(7200));
  lineas.push_back(linea(ejemplo, QStringLiteral("EJEMPLO"), 10));
  esperado << QStringLiteral("EJEMPLO|12.00");
  // One key on several lines is one ERP line; the window starts at the
  // article's first capture, not at each line's.
  const int dos = articulo(QStringLiteral("DOS-LINEAS"));
  movimiento(dos, QStringLiteral("S"), 2, kCaptura.addSecs(1800));
  lineas.push_back(linea(dos, QStringLiteral("DOS-LINEAS"), 4));
  lineas.push_back(linea(dos, QStringLiteral("DOS-LINEAS"), 6, kCaptura.addSecs(3600)));
  esperado << QStringLiteral("DOS-LINEAS|8.00");
  esperado.sort();

  DocumentoConteo doc = guardado(lineas);
  ASSERT_GT(doc.ID_Elegido, 0);
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); })) << textoRechazo().toStdString();

  EXPECT_EQ(lineasErp(doc.ID_INV_MICROSIP), esperado);
  EXPECT_EQ(estatus(doc.ID_Elegido), QStringLiteral("E|%1").arg(doc.ID_INV_MICROSIP));
  EXPECT_EQ(doc.Estado, inventario::EstadoConteo::Enviado);
  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO, FECHA, CANCELADO, APLICADO, FECHA_HORA_CREACION, ALMACEN_ID, "
                                 "DESCRIPCION, USUARIO_CREADOR FROM DOCTOS_INVFIS")),
            QStringList{QStringLiteral("000000001|2024-05-10|N|N|2024-05-10 12:00:00|19|Conteo de prueba|SYSDBA")});
  EXPECT_EQ(folioErp(), QStringLiteral("000000002"));
  // The stock snapshot is the article's stock at the send, on each of its lines.
  EXPECT_EQ(numero(QStringLiteral("SELECT EXISTENCIA FROM KVR_INVENTARIO_FISICO_DET WHERE ARTICULO_ID = :a"),
                   {{QStringLiteral("a"), ejemplo}}),
            22);
  EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT EXISTENCIA FROM KVR_INVENTARIO_FISICO_DET WHERE ARTICULO_ID = :a"),
                  {{QStringLiteral("a"), dos}}),
            QStringList{QStringLiteral("-2")});
}

TEST_F(EnvioTest, DosClavesDeUnArticuloRechazanElEnvio) {
  const int a = articulo(QStringLiteral("UNA"));
  ejecuta(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'OTRA', %1, 17)").arg(a));
  std::vector<LineaConteo> lineas{linea(a, QStringLiteral("UNA"), 1), linea(a, QStringLiteral("OTRA"), 2)};
  lineas[1].Nombre = lineas[0].Nombre;  // one article, one name
  const QString aviso = QStringLiteral(
      "El Artículo ART UNA Se encuentra mas de una vez en la lista con diferente clave, Verifique que la clave en "
      "todas las partidas del artículo sea la misma.");

  // The window's check over its lines.
  DocumentoConteo doc = guardado(lineas);
  EXPECT_FALSE(inventario::AccionesConteo::RevisaEnvio(doc, lineas));
  EXPECT_EQ(guion_.ultimoTexto(), aviso);
  ASSERT_EQ(guion_.ultimoMensaje()->tipo, apoyo::Llamada::Tipo::DialogoEstandar);

  // And the send itself, over the stored lines.
  guion_.limpia();
  const QString antes = folioErp();
  EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
  EXPECT_EQ(textoRechazo(), aviso);
  nadaEnviado(doc.ID_Elegido, antes);
}

TEST_F(EnvioTest, ElEnvioCombinadoMarcaCadaConteoConUnSoloDocumento) {
  const int a = articulo(QStringLiteral("A"));
  const int b = articulo(QStringLiteral("B"));
  movimiento(a, QStringLiteral("E"), 4, kCaptura.addSecs(60));
  const std::vector<LineaConteo> deUno{linea(a, QStringLiteral("A"), 3), linea(b, QStringLiteral("B"), 1)};
  const std::vector<LineaConteo> deDos{linea(a, QStringLiteral("A"), 2, kCaptura.addSecs(120))};
  DocumentoConteo uno = guardado(deUno);
  DocumentoConteo dos = guardado(deDos);

  // The combined window's lines carry the stored line ids.
  std::vector<LineaConteo> lineas = deUno;
  lineas.insert(lineas.end(), deDos.begin(), deDos.end());
  const QStringList ids = filas(QStringLiteral("SELECT KVR_IND_ID FROM KVR_INVENTARIO_FISICO_DET ORDER BY KVR_IND_ID"));
  ASSERT_EQ(ids.size(), 3);
  for (int i = 0; i < 3; ++i) lineas[static_cast<std::size_t>(i)].ID = ids[i].toInt();
  DocumentoConteo combinado = nuevoDocumento();
  combinado.Combinado = true;
  combinado.Nuevo = false;
  combinado.ID_Elegido = uno.ID_Elegido;
  combinado.IDs = {uno.ID_Elegido, dos.ID_Elegido};
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventarioCombinado(combinado, lineas); }))
      << textoRechazo().toStdString();

  const int erp = combinado.ID_INV_MICROSIP;
  EXPECT_EQ(estatus(uno.ID_Elegido), QStringLiteral("E|%1").arg(erp));
  EXPECT_EQ(estatus(dos.ID_Elegido), QStringLiteral("E|%1").arg(erp));
  EXPECT_EQ(cuenta(QStringLiteral("DOCTOS_INVFIS")), 1);
  // A: 3 + 2 counted, the entry after the first capture added once.
  EXPECT_EQ(lineasErp(erp), (QStringList{QStringLiteral("A|9.00"), QStringLiteral("B|1.00")}));
  EXPECT_EQ(cuenta(QStringLiteral("KVR_INVENTARIO_FISICO_COM")), 0);
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_DET WHERE EXISTENCIA IS NULL")), 0)
      << "every combined count's lines get the stock snapshot";

  // The combination took one ERP folio and advanced it by one: the next send takes the next.
  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO FROM DOCTOS_INVFIS")), QStringList{QStringLiteral("000000001")});
  EXPECT_EQ(folioErp(), QStringLiteral("000000002"));
  DocumentoConteo siguiente = guardado({linea(b, QStringLiteral("B"), 1)});
  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(siguiente); })) << textoRechazo().toStdString();
  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO FROM DOCTOS_INVFIS WHERE DOCTO_INVFIS_ID = :d"),
                  {{QStringLiteral("d"), siguiente.ID_INV_MICROSIP}}),
            QStringList{QStringLiteral("000000002")});
  EXPECT_EQ(folioErp(), QStringLiteral("000000003"));
}

// An article deleted in the ERP between capture and send: the send names it
// and writes nothing, for a single count and for a combination.
TEST_F(EnvioTest, UnArticuloBorradoEnElErpRechazaElEnvioNombrandolo) {
  const int a = articulo(QStringLiteral("SIGUE"));
  const int b = articulo(QStringLiteral("BORRADO-1"));
  const int c = articulo(QStringLiteral("BORRADO-2"));
  const std::vector<LineaConteo> lineas{linea(a, QStringLiteral("SIGUE"), 1), linea(b, QStringLiteral("BORRADO-1"), 2),
                                        linea(c, QStringLiteral("BORRADO-2"), 3)};
  DocumentoConteo doc = guardado(lineas);
  DocumentoConteo otro = guardado({linea(a, QStringLiteral("SIGUE"), 1)});
  ejecuta(QStringLiteral("DELETE FROM ARTICULOS WHERE ARTICULO_ID IN (%1, %2)").arg(b).arg(c));
  const QString antes = folioErp();
  const QString aviso =
      QStringLiteral("No es posible enviar el inventario, estos artículos ya no existen: BORRADO-1, BORRADO-2");

  EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
  EXPECT_EQ(textoRechazo(), aviso);
  nadaEnviado(doc.ID_Elegido, antes);

  DocumentoConteo combinado = nuevoDocumento();
  combinado.Combinado = true;
  combinado.Nuevo = false;
  combinado.ID_Elegido = doc.ID_Elegido;
  combinado.IDs = {doc.ID_Elegido, otro.ID_Elegido};
  std::vector<LineaConteo> juntas = lineas;
  juntas.push_back(linea(a, QStringLiteral("SIGUE"), 1));
  EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventarioCombinado(combinado, juntas); }));
  EXPECT_EQ(textoRechazo(), aviso);
  nadaEnviado(doc.ID_Elegido, antes);
  EXPECT_EQ(estatus(otro.ID_Elegido), QStringLiteral("P|<null>"));
  EXPECT_EQ(cuenta(QStringLiteral("KVR_INVENTARIO_FISICO_COM")), 0);
}

// A stored count whose lines are gone, sent unedited while the window still
// shows them: refused with the no-lines notice, and no ERP document.
TEST_F(EnvioTest, UnConteoGuardadoSinLineasNoSeEnvia) {
  const int a = articulo(QStringLiteral("A"));
  const std::vector<LineaConteo> lineas{linea(a, QStringLiteral("A"), 2)};
  DocumentoConteo doc = guardado(lineas);
  ejecuta(QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = %1").arg(doc.ID_Elegido));
  inventario::ConteoStore store(sesion_);
  EnvioConteo envio(sesion_);
  int cerrado = 0;
  inventario::AccionesConteo acciones(store, envio, 0,
                                      {.cerrar = [&] { ++cerrado; }, .nuevo = {}, .imprimir = {}, .guardado = {}});
  const QString antes = folioErp();

  EXPECT_FALSE(acciones.EnviarInventario(doc, lineas));
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Error: El inventario no tiene artículos")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  EXPECT_EQ(cerrado, 0);
  nadaEnviado(doc.ID_Elegido, antes);
}

// More units than an ERP line holds: a worded refusal before anything is
// written, never the server's bare range error.
TEST_F(EnvioTest, MasUnidadesDeLasQueCabenEnElErpSeRechazanConPalabras) {
  const struct {
    const char* caso;
    int lineas;
    double cantidad;
    double entrada;  // an entry after the capture
    const char* suma;
  } casos[] = {
      {"counted beyond the column", 10, 9999999999999.0, 0, "99,999,999,999,990.00"},
      {"counted within it, with the entries beyond", 10, 9000000000000.0, 5000000000000.0, "95,000,000,000,000.00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const QString clave = QStringLiteral("MUCHO-%1").arg(c.lineas * 10 + (c.entrada > 0));
    const int art = articulo(clave);
    if (c.entrada > 0) movimiento(art, QStringLiteral("E"), c.entrada, kCaptura.addSecs(60));
    DocumentoConteo doc = guardado(std::vector<LineaConteo>(static_cast<std::size_t>(c.lineas),
                                                            linea(art, clave, c.cantidad)));
    const QString antes = folioErp();
    EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
    EXPECT_EQ(textoRechazo(), QStringLiteral("No es posible enviar el inventario: el artículo con clave '%1' suma %2 "
                                             "unidades y el inventario físico admite a lo más "
                                             "92,233,720,368,547.00 por artículo")
                                  .arg(clave, QString::fromLatin1(c.suma)));
    nadaEnviado(doc.ID_Elegido, antes);
  }
}

// A failure in the middle of a send: the ERP's line trigger refuses the
// second article.
TEST_F(EnvioTest, UnaFallaAMitadDelEnvioNoDejaNada) {
  const int a = articulo(QStringLiteral("BIEN"));
  const int b = articulo(QStringLiteral("FALLA"));
  ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'linea rechazada';\n"
                         "SET TERM ^;\n"
                         "CREATE TRIGGER DOCTOS_INVFIS_DET_PRUEBA FOR DOCTOS_INVFIS_DET BEFORE INSERT POSITION 5 AS\n"
                         "BEGIN IF (NEW.ARTICULO_ID = %1) THEN EXCEPTION E_PRUEBA; END^\n"
                         "SET TERM ;^")
              .arg(b));
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("BIEN"), 1), linea(b, QStringLiteral("FALLA"), 1)});
  const QString antes = folioErp();
  const QString local = folioLocal();

  EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
  ASSERT_TRUE(rechazo_);
  EXPECT_EQ(rechazo_->titulo(), QStringLiteral("Error de datos"));
  EXPECT_TRUE(textoRechazo().contains(QLatin1String("linea rechazada"))) << textoRechazo().toStdString();
  EXPECT_TRUE(guion_.textos().isEmpty()) << "the send shows nothing";
  nadaEnviado(doc.ID_Elegido, antes);
  EXPECT_EQ(folioLocal(), local);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
}

// A new count sent at once is stored first; when the send fails it stays
// stored as pending, and the retry sends that same count.
TEST_F(EnvioTest, UnConteoNuevoQueNoSeEnvioQuedaPendienteYElReintentoLoEnvia) {
  const int a = articulo(QStringLiteral("A"));
  // The ERP refuses a document with the first folio; the retry takes another.
  ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'folio rechazado';\n"
                         "SET TERM ^;\n"
                         "CREATE TRIGGER DOCTOS_INVFIS_PRUEBA FOR DOCTOS_INVFIS BEFORE INSERT POSITION 5 AS\n"
                         "BEGIN IF (NEW.FOLIO = '000000001') THEN EXCEPTION E_PRUEBA; END^\n"
                         "SET TERM ;^"));
  inventario::ConteoStore store(sesion_);
  EnvioConteo envio(sesion_);
  int cerrado = 0;
  inventario::AccionesConteo acciones(store, envio, 0, {.cerrar = [&] { ++cerrado; }, .nuevo = {}, .imprimir = {}, .guardado = {}});
  DocumentoConteo doc = nuevoDocumento();
  const std::vector<LineaConteo> lineas{linea(a, QStringLiteral("A"), 2)};

  EXPECT_FALSE(acciones.EnviarInventario(doc, lineas));
  EXPECT_FALSE(doc.Nuevo);
  EXPECT_FALSE(doc.Editado);
  ASSERT_GT(doc.ID_Elegido, 0);
  EXPECT_EQ(estatus(doc.ID_Elegido), QStringLiteral("P|<null>"));
  EXPECT_EQ(cerrado, 0);

  ejecuta(QStringLiteral("UPDATE REGISTRY SET VALOR = 'R00000007' WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"));
  doc.Editado = true;
  guion_.limpia();
  ASSERT_TRUE(acciones.EnviarInventario(doc, lineas)) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(cuenta(QStringLiteral("KVR_INVENTARIO_FISICO")), 1) << "the retry rewrote the stored count";
  EXPECT_EQ(filas(QStringLiteral("SELECT FOLIO FROM DOCTOS_INVFIS")), QStringList{QStringLiteral("R00000007")});
  EXPECT_EQ(folioErp(), QStringLiteral("R00000008"));
  EXPECT_EQ(cerrado, 1);
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El inventario físico se envió con exito"));
}

// A count changed at another station after the window loaded it: the send
// gives the refusal the window gives that status.
TEST_F(EnvioTest, UnConteoCambiadoEnOtraEstacionDaElRechazoDeSuEstado) {
  const int a = articulo(QStringLiteral("A"));
  const struct {
    const char* caso;
    const char* cambio;
    const char* texto;
  } casos[] = {
      {"cancelled", "UPDATE KVR_INVENTARIO_FISICO SET ESTATUS = 'C' WHERE KVR_IN_ID = %1",
       "No es posible enviar un inventario cancelado"},
      {"deleted", "DELETE FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = %1", "El inventario ya no existe"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 2)});
    if (QByteArray(c.caso) == "deleted")
      ejecuta(QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = %1").arg(doc.ID_Elegido));
    ejecuta(QString::fromLatin1(c.cambio).arg(doc.ID_Elegido));
    EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
    EXPECT_EQ(textoRechazo(), QString::fromUtf8(c.texto));
    EXPECT_EQ(cuenta(QStringLiteral("DOCTOS_INVFIS")), 0);
  }
}

TEST_F(EnvioTest, ElMismoConteoEnviadoDosVecesDaUnSoloDocumento) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 2)});
  DocumentoConteo otraVentana = doc;

  ASSERT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); }));
  EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(otraVentana); }));
  EXPECT_EQ(textoRechazo(), QStringLiteral("El inventario ya fue enviadó"));
  EXPECT_EQ(cuenta(QStringLiteral("DOCTOS_INVFIS")), 1);
  EXPECT_EQ(cuenta(QStringLiteral("DOCTOS_INVFIS_DET")), 1);
  EXPECT_EQ(folioErp(), QStringLiteral("000000002"));
  EXPECT_EQ(estatus(doc.ID_Elegido), QStringLiteral("E|%1").arg(doc.ID_INV_MICROSIP));
}

// Other stations in the middle of their own work hold rows: a send that
// needs them fails at once with the lock texts and writes nothing.
TEST_F(EnvioTest, OtraEstacionEnMedioDeSuEnvioDetieneElNuestro) {
  const int a = articulo(QStringLiteral("A"));
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 2)});
  const QString antes = folioErp();
  const struct {
    const char* caso;
    QString sentencia;
  } casos[] = {
      {"the ERP folio, read under lock by a station sending another count",
       QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS' WITH LOCK")},
      {"the same count, being sent from another station",
       QStringLiteral("UPDATE KVR_INVENTARIO_FISICO SET ESTATUS = 'E' WHERE KVR_IN_ID = %1").arg(doc.ID_Elegido)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    fb::Database otra;
    otra.conectar(erp_.parametros(erp::Base::Empresa));
    fb::Transaction tr(otra);
    fb::Query q(otra, tr);
    q.setSql(c.sentencia);
    q.exec();
    while (q.fetch()) {
    }
    guion_.limpia();
    DocumentoConteo intento = doc;
    EXPECT_FALSE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(intento); }));
    EXPECT_TRUE(textoRechazo() == kConflicto || textoRechazo() == kBloqueo) << textoRechazo().toStdString();
    ASSERT_TRUE(rechazo_);
    EXPECT_EQ(rechazo_->titulo(), QStringLiteral("Error de datos"));
    tr.rollback();
    nadaEnviado(doc.ID_Elegido, antes);
  }
  // Once the other station is done the send goes through.
  EXPECT_TRUE(hecho([&] { EnvioConteo(sesion_).InsertarInventario(doc); })) << textoRechazo().toStdString();
}

}  // namespace
