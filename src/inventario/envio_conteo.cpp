#include "inventario/envio_conteo.h"

#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "inventario/conteo_store.h"
#include "inventario/sentencias_conteo.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/dialogos.h"

namespace inventario {
namespace {

const QString kMarca = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO SET ESTATUS = 'E' WHERE KVR_IN_ID = :documento AND ESTATUS = 'P'");
const QString kEncabezado = QStringLiteral(
    "INSERT INTO DOCTOS_INVFIS (DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, APLICADO, DESCRIPCION,\n"
    "  USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF%1)\n"
    "VALUES (-1, :almacen, :folio, :fecha, 'N', 'N', :descripcion, :usuario, :momento, :usuario, :momento%2)\n"
    "RETURNING DOCTO_INVFIS_ID");
const QString kLiga = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO SET DOCTO_INVFIS_ID = :erp WHERE KVR_IN_ID = :documento");
// Each plan row's stock snapshot and its ERP line, a batch of rows to a
// statement: the ERP document and the count common, the article per row.
const QString kFoto = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO_DET SET EXISTENCIA = :existencia\n"
    "WHERE KVR_IN_ID = :conteo AND ARTICULO_ID = :articulo;\n");
// The combined counts are the ones linked to the new ERP document.
const QString kFotoCombinado = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO_DET SET EXISTENCIA = :existencia\n"
    "WHERE ARTICULO_ID = :articulo\n"
    "  AND KVR_IN_ID IN (SELECT KVR_IN_ID FROM KVR_INVENTARIO_FISICO WHERE DOCTO_INVFIS_ID = :documento);\n");
const std::vector<fb::ParametroLote> kComunesEscribe = {{QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")},
                                                        {QStringLiteral("CONTEO"), QStringLiteral("INTEGER")}};
// EXISTENCIA is a FLOAT column, UNIDADES a NUMERIC(18,5) one.
const std::vector<fb::ParametroLote> kColumnasEscribe = {{QStringLiteral("EXISTENCIA"), QStringLiteral("FLOAT")},
                                                         {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
                                                         {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
                                                         {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")}};

QString textoDosClaves(const QString& nombre) {
  return QStringLiteral("El Artículo ") + nombre +
         QStringLiteral(" Se encuentra mas de una vez en la lista con diferente clave, Verifique que la clave en "
                        "todas las partidas del artículo sea la misma.");
}

}  // namespace

EnvioConteo::EnvioConteo() : EnvioConteo(comun::Sesion::actual()) {}

EnvioConteo::EnvioConteo(comun::Sesion& sesion)
    : s_(sesion),
      folio_(s_.fbDatabase, s_.fbUpdateTrans),
      plan_(s_.fbDatabase, s_.fbUpdateTrans, s_.fbViewTrans),
      qMarca_(s_.fbDatabase, s_.fbUpdateTrans),
      qEstatus_(s_.fbDatabase, s_.fbUpdateTrans),
      qEncabezado_(s_.fbDatabase, s_.fbUpdateTrans),
      qLiga_(s_.fbDatabase, s_.fbUpdateTrans),
      lEscribe_(s_.fbDatabase, s_.fbUpdateTrans, kComunesEscribe, kColumnasEscribe, kFoto + sql::kInsertaLineaErp,
                sql::kLineasPorLote),
      lEscribeCombinado_(s_.fbDatabase, s_.fbUpdateTrans, kComunesEscribe, kColumnasEscribe,
                         kFotoCombinado + sql::kInsertaLineaErp, sql::kLineasPorLote) {
  qMarca_.setSql(kMarca);
  qEstatus_.setSql(sql::kEstatus);
  qLiga_.setSql(kLiga);
}

// False (after rolling back and saying why) when any of the counts is no
// longer pending: sent by another window or station, cancelled or deleted.
bool EnvioConteo::marcaEnviados(DocumentoConteo& doc, const std::vector<int>& ids) {
  for (int id : ids) {
    qMarca_.bind(QStringLiteral("documento"), id);
    qMarca_.exec();
    if (qMarca_.filasAfectadas() == 1) continue;
    qEstatus_.bind(QStringLiteral("documento"), id);
    qEstatus_.exec();
    const bool existe = qEstatus_.fetch();
    const QString texto = TextoNoPendiente(existe ? qEstatus_.campo(0).aString() : QString(), existe);
    qEstatus_.close();
    s_.RollbackUpdate();
    doc.S = texto;
    AvisoSistema(texto);
    return false;
  }
  return true;
}

int EnvioConteo::insertaEncabezado(const DocumentoConteo& doc, const QString& folio) {
  fb::Query& q = qEncabezado_;
  const QString texto = doc.exstsuc ? kEncabezado.arg(QStringLiteral(", SUCURSAL_ID"), QStringLiteral(", :sucursal"))
                                    : kEncabezado.arg(QString(), QString());
  if (q.sql() != texto) q.setSql(texto);
  q.bind(QStringLiteral("almacen"), doc.Almacen_ID);
  q.bind(QStringLiteral("folio"), folio);
  q.bind(QStringLiteral("fecha"), doc.Fecha.date());
  q.bind(QStringLiteral("descripcion"), doc.Descripcion);
  q.bind(QStringLiteral("usuario"), s_.Usuario);
  q.bind(QStringLiteral("momento"), doc.Fecha);
  if (doc.exstsuc) q.bind(QStringLiteral("sucursal"), doc.suc_id);
  q.exec();
  const int id = q.fetch() ? q.campo(0).aInt() : 0;
  q.close();
  return id;
}

void EnvioConteo::liga(const std::vector<int>& ids, int erp) {
  for (int id : ids) {
    qLiga_.bind(QStringLiteral("erp"), erp);
    qLiga_.bind(QStringLiteral("documento"), id);
    qLiga_.exec();
  }
}

// The stock snapshot of each article's count lines and its ERP line. False
// (after rolling back and showing the notice) when the plan has an article
// under two keys: the ERP document would get it twice.
bool EnvioConteo::escribe(DocumentoConteo& doc, const std::vector<PartidaPlan>& plan, int erp, bool combinado) {
  if (const QString nombre = PlanEnvio::ArticuloConDosClaves(plan); !nombre.isEmpty()) {
    s_.RollbackUpdate();
    doc.S = textoDosClaves(nombre);
    vista::Dialogos::actual().dialogoEstandar(doc.S, vista::TipoDialogo::Aviso, 0);
    return false;
  }
  fb::Lote& lote = combinado ? lEscribeCombinado_ : lEscribe_;
  lote.inicia({erp, doc.ID_Elegido});
  for (const PartidaPlan& p : plan) lote.agrega({p.existencia, p.articulo, p.clave, p.unidades});
  lote.termina();
  return true;
}

bool EnvioConteo::InsertarInventario(DocumentoConteo& doc) {
  try {
    s_.StartUpdate();
    if (!marcaEnviados(doc, {doc.ID_Elegido})) return false;
    const FolioErp folio = folio_.toma(doc.suc_id);
    doc.Fecha = sistema::Ahora();
    const int erp = insertaEncabezado(doc, folio.folio);
    liga({doc.ID_Elegido}, erp);
    const auto plan = plan_.calcula(PlanEnvio::Origen::Documento, doc.ID_Elegido, doc.Almacen_ID, doc.Fecha,
                                    doc.OrdenarAlf);
    if (!escribe(doc, plan, erp, false)) return false;
    folio_.avanza(folio);
    s_.CommitUpdate();
    doc.ID_INV_MICROSIP = erp;
    doc.Estado = EstadoConteo::Enviado;
    return true;
  } catch (const std::exception& e) {
    return FallaRutina(s_, doc, e, TextosConteo(false));
  }
}

bool EnvioConteo::InsertarInventarioCombinado(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  try {
    s_.StartUpdate();
    if (!marcaEnviados(doc, doc.IDs)) return false;
    plan_.cargaCombinado(lineas, doc.Almacen_ID, s_.Usuario);
    const FolioErp folio = folio_.toma(doc.suc_id);
    doc.Fecha = sistema::Ahora();
    const int erp = insertaEncabezado(doc, folio.folio);
    liga(doc.IDs, erp);
    const auto plan = plan_.calcula(PlanEnvio::Origen::Combinado, 0, doc.Almacen_ID, doc.Fecha, doc.OrdenarAlf);
    if (!escribe(doc, plan, erp, true)) return false;
    folio_.avanza(folio);
    plan_.vaciaCombinado();
    s_.CommitUpdate();
    doc.ID_INV_MICROSIP = erp;
    doc.Estado = EstadoConteo::Enviado;
    return true;
  } catch (const std::exception& e) {
    return FallaRutina(s_, doc, e, TextosConteo(false));
  }
}

}  // namespace inventario
