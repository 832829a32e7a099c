#include "inventario/envio_conteo.h"

#include "comun/sesion.h"
#include "inventario/conteo_store.h"
#include "inventario/sentencias_conteo.h"
#include "plataforma/sistema/reloj.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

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

// What is to be sent, per article and key: its counted sum and whether the
// ERP still has the article (the plan's join would leave a deleted one out).
QString sqlRevisa(PlanEnvio::Origen origen) {
  const bool documento = origen == PlanEnvio::Origen::Documento;
  return QStringLiteral(
             "SELECT I.ARTICULO_ID, I.ARTICULO_CLAVE, SUM(I.CANTIDAD) AS CANTIDAD, COUNT(A.ARTICULO_ID) AS EN_ERP\n"
             "FROM %1 I LEFT JOIN ARTICULOS A ON A.ARTICULO_ID = I.ARTICULO_ID\n"
             "%2\n"
             "GROUP BY I.ARTICULO_ID, I.ARTICULO_CLAVE")
      .arg(documento ? QStringLiteral("KVR_INVENTARIO_FISICO_DET") : QStringLiteral("KVR_INVENTARIO_FISICO_COM"),
           documento ? QStringLiteral("WHERE I.KVR_IN_ID = :documento") : QString());
}

const QString kSinArticulos = QStringLiteral("El inventario no tiene artículos");

QString cifra(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }

comun::Rechazo excede(const QString& clave, double cantidad) {
  return comun::Rechazo::Aviso(
      QStringLiteral("No es posible enviar el inventario: el artículo con clave '%1' suma %2 unidades y el "
                     "inventario físico admite a lo más %3 por artículo")
          .arg(clave, cifra(cantidad), cifra(kUnidadesMaximasErp)));
}

comun::Rechazo dosClaves(const QString& nombre) {
  return comun::Rechazo::Aviso(
      QStringLiteral("El Artículo ") + nombre +
      QStringLiteral(" Se encuentra mas de una vez en la lista con diferente clave, Verifique que la clave en "
                     "todas las partidas del artículo sea la misma."));
}

// The plan's own refusals, before anything of the ERP is written: one
// article under two keys would be two ERP lines; units beyond an ERP line
// would fail at the insert with the server's bare range error.
void exigePlan(const std::vector<PartidaPlan>& plan) {
  if (const QString nombre = PlanEnvio::ArticuloConDosClaves(plan); !nombre.isEmpty()) throw dosClaves(nombre);
  for (const PartidaPlan& p : plan)
    if (p.unidades > kUnidadesMaximasErp) throw excede(p.clave, p.unidades);
}

}  // namespace

EnvioConteo::EnvioConteo() : EnvioConteo(comun::Sesion::actual()) {}

EnvioConteo::EnvioConteo(comun::Sesion& sesion)
    : s_(sesion),
      folio_(s_.fbDatabase, s_.fbUpdateTrans),
      plan_(s_.fbDatabase, s_.fbUpdateTrans, s_.fbViewTrans),
      qRevisa_(s_.fbDatabase, s_.fbUpdateTrans),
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

// The refusal of a send of `documento`, found no longer pending.
comun::Rechazo EnvioConteo::noPendiente(int documento) {
  qEstatus_.bind(QStringLiteral("documento"), documento);
  const auto fila = qEstatus_.unaFila();
  return RechazoNoPendiente(fila ? (*fila)[QStringLiteral("ESTATUS")].aString() : QString(), fila.has_value(),
                            AccionConteo::Enviar);
}

// Refused when any of the counts is no longer pending: sent by another
// window or station, cancelled or deleted.
void EnvioConteo::marcaEnviados(const std::vector<int>& ids) {
  for (int id : ids) {
    qMarca_.bind(QStringLiteral("documento"), id);
    qMarca_.exec();
    if (qMarca_.filasAfectadas() != 1) throw noPendiente(id);
  }
}

// What is to be sent: some lines, every article still in the ERP, no
// article's counted sum beyond an ERP line. Read inside the send's unit,
// right before the writes that depend on it (a combination's staging rows
// are the unit's own).
void EnvioConteo::revisaLineas(PlanEnvio::Origen origen, int documento) {
  fb::Query& q = qRevisa_;
  if (const QString sql = sqlRevisa(origen); q.sql() != sql) q.setSql(sql);
  if (origen == PlanEnvio::Origen::Documento) q.bind(QStringLiteral("documento"), documento);
  q.exec();
  QStringList faltan;
  QHash<int, double> sumas;
  QHash<int, QString> claves;
  while (q.fetch()) {
    const int articulo = q.campo(QStringLiteral("ARTICULO_ID")).aInt();
    const QString clave = q.campo(QStringLiteral("ARTICULO_CLAVE")).aString();
    if (q.campo(QStringLiteral("EN_ERP")).aInt() == 0) faltan << clave;
    sumas[articulo] += q.campo(QStringLiteral("CANTIDAD")).aDouble();
    claves.insert(articulo, clave);
  }
  if (claves.isEmpty()) {
    // A count without lines that is not pending any more says so first.
    if (origen == PlanEnvio::Origen::Documento) {
      qEstatus_.bind(QStringLiteral("documento"), documento);
      const auto fila = qEstatus_.unaFila();
      if (!fila || (*fila)[QStringLiteral("ESTATUS")].aString() != kPendiente) throw noPendiente(documento);
    }
    throw comun::Rechazo::ErrorTipo(kSinArticulos);
  }
  if (!faltan.isEmpty())
    throw comun::Rechazo::Aviso(
        QStringLiteral("No es posible enviar el inventario, estos artículos ya no existen: ") +
        faltan.join(QStringLiteral(", ")));
  for (auto it = sumas.cbegin(); it != sumas.cend(); ++it)
    if (it.value() > kUnidadesMaximasErp) throw excede(claves.value(it.key()), it.value());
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
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("DOCTO_INVFIS_ID")].aInt() : 0;
}

void EnvioConteo::liga(const std::vector<int>& ids, int erp) {
  for (int id : ids) {
    qLiga_.bind(QStringLiteral("erp"), erp);
    qLiga_.bind(QStringLiteral("documento"), id);
    qLiga_.exec();
  }
}

// The stock snapshot of each article's count lines and its ERP line, a
// batch of articles to a statement.
void EnvioConteo::escribe(DocumentoConteo& doc, const std::vector<PartidaPlan>& plan, int erp, bool combinado) {
  fb::Lote& lote = combinado ? lEscribeCombinado_ : lEscribe_;
  lote.inicia({erp, doc.ID_Elegido});
  for (const PartidaPlan& p : plan) lote.agrega({p.existencia, p.articulo, p.clave, p.unidades});
  lote.termina();
}

void EnvioConteo::InsertarInventario(DocumentoConteo& doc) {
  int erp = 0;
  QDateTime momento;
  comun::UnidadTrabajo(s_, TextosConteo(false)).corre([&] {
    revisaLineas(PlanEnvio::Origen::Documento, doc.ID_Elegido);
    marcaEnviados({doc.ID_Elegido});
    const FolioErp folio = folio_.toma(doc.suc_id);
    momento = sistema::Ahora();
    const auto plan =
        plan_.calcula(PlanEnvio::Origen::Documento, doc.ID_Elegido, doc.Almacen_ID, momento, doc.OrdenarAlf);
    exigePlan(plan);
    DocumentoConteo enviado = doc;
    enviado.Fecha = momento;
    erp = insertaEncabezado(enviado, folio.folio);
    liga({doc.ID_Elegido}, erp);
    escribe(enviado, plan, erp, false);
    folio_.avanza(folio);
  });
  doc.Fecha = momento;
  doc.ID_INV_MICROSIP = erp;
  doc.pasa(AccionConteo::Enviar);
}

void EnvioConteo::InsertarInventarioCombinado(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  int erp = 0;
  QDateTime momento;
  comun::UnidadTrabajo(s_, TextosConteo(false)).corre([&] {
    marcaEnviados(doc.IDs);
    plan_.cargaCombinado(lineas, doc.Almacen_ID, s_.Usuario);
    revisaLineas(PlanEnvio::Origen::Combinado, 0);
    const FolioErp folio = folio_.toma(doc.suc_id);
    momento = sistema::Ahora();
    const auto plan = plan_.calcula(PlanEnvio::Origen::Combinado, 0, doc.Almacen_ID, momento, doc.OrdenarAlf);
    exigePlan(plan);
    DocumentoConteo enviado = doc;
    enviado.Fecha = momento;
    erp = insertaEncabezado(enviado, folio.folio);
    liga(doc.IDs, erp);
    escribe(enviado, plan, erp, true);
    folio_.avanza(folio);
    plan_.vaciaCombinado();
  });
  doc.Fecha = momento;
  doc.ID_INV_MICROSIP = erp;
  doc.pasa(AccionConteo::Enviar);
}

}  // namespace inventario
