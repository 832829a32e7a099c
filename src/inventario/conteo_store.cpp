#include "inventario/conteo_store.h"

#include "comun/folios.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/sentencias_conteo.h"
#include "plataforma/sistema/reloj.h"

#include <stdexcept>

namespace inventario {
namespace {

const QString kInserta = QStringLiteral(
    "INSERT INTO KVR_INVENTARIO_FISICO (KVR_IN_ID, FOLIO, ALMACEN_ID, FECHA_CREACION, VACIO, U_CAPTURA,\n"
    "  ESTATUS, FECHA, DESCRIPCION, FECHA_ENVIO, ESCRITORIO, SUCURSAL)\n"
    "VALUES (-1, :folio, :almacen, :creacion, 'N', :usuario, 'P', :fecha, :descripcion, CURRENT_TIMESTAMP,\n"
    "  'S', :sucursal)\n"
    "RETURNING KVR_IN_ID");
const QString kActualiza = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO SET U_MODIFICACION = :usuario, F_MODIFICACION = CURRENT_TIMESTAMP,\n"
    "  DESCRIPCION = :descripcion, FECHA = :fecha, ALMACEN_ID = :almacen, SUCURSAL = :sucursal\n"
    "WHERE KVR_IN_ID = :documento AND ESTATUS = 'P'");
const QString kBorraLineas = QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :documento");
// The ERP's own state is checked in the same statement that rewrites it.
const QString kActualizaErp = QStringLiteral(
    "UPDATE DOCTOS_INVFIS SET USUARIO_ULT_MODIF = :usuario, FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP,\n"
    "  DESCRIPCION = :descripcion, FECHA = :fecha, ALMACEN_ID = :almacen%1\n"
    "WHERE DOCTO_INVFIS_ID = :documento AND APLICADO = 'N' AND CANCELADO = 'N'");
const QString kEstadoErp = QStringLiteral(
    "SELECT APLICADO, CANCELADO FROM DOCTOS_INVFIS WHERE DOCTO_INVFIS_ID = :documento");
const QString kBorraLineasErp = QStringLiteral("DELETE FROM DOCTOS_INVFIS_DET WHERE DOCTO_INVFIS_ID = :documento");
const QString kCancela = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO SET U_CANCELA = :usuario, F_CANCELA = :momento, ESTATUS = 'C'\n"
    "WHERE KVR_IN_ID = :documento AND ESTATUS = 'P'");
const QString kBorra = QStringLiteral(
    "DELETE FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :documento AND ESTATUS = 'P'");

const QString kCarpeta = QStringLiteral("Quolmera");
const QString kInventarios = QStringLiteral("Inventarios");
const QString kFolioLocal = QStringLiteral("Folio Inventario");

fb::Valor fechaONulo(const QDate& d) { return d.isValid() ? fb::Valor(d) : fb::Valor(fb::nulo); }
fb::Valor momentoONulo(const QDateTime& m) { return m.isValid() ? fb::Valor(m) : fb::Valor(fb::nulo); }

// A state the window did not expect: the routine's own refusal, worded like
// the window's checks and shown as a failure of the routine.
class NoPendiente : public std::runtime_error {
 public:
  explicit NoPendiente(const QString& texto) : std::runtime_error(texto.toStdString()), texto(texto) {}
  QString texto;
};

bool rechaza(comun::Sesion& s, DocumentoConteo& doc, const QString& texto) {
  s.RollbackUpdate();
  doc.S = texto;
  AvisoSistema(texto);
  return false;
}

// The cancelling time is kept to the minute.
QDateTime aMinutos(const QDateTime& m) {
  return QDateTime(m.date(), QTime(m.time().hour(), m.time().minute()));
}

}  // namespace

QString TextoNoPendiente(const QString& estatus, bool existe) {
  if (!existe) return QStringLiteral("El inventario ya no existe");
  if (estatus == kEnviado) return QStringLiteral("El inventario ya fue enviadó");
  if (estatus == kCancelado) return QStringLiteral("El inventario está cancelado");
  return QStringLiteral("El inventario cambió en otra estación, vuelva a cargarlo");
}

ConteoStore::ConteoStore() : ConteoStore(comun::Sesion::actual()) {}

ConteoStore::ConteoStore(comun::Sesion& sesion)
    : s_(sesion),
      qInserta_(s_.fbDatabase, s_.fbUpdateTrans),
      qActualiza_(s_.fbDatabase, s_.fbUpdateTrans),
      qBorraLineas_(s_.fbDatabase, s_.fbUpdateTrans),
      lLineas_(s_.fbDatabase, s_.fbUpdateTrans, sql::kComunesLinea, sql::kColumnasLinea, sql::kInsertaLinea,
               sql::kLineasPorLote),
      qActualizaErp_(s_.fbDatabase, s_.fbUpdateTrans),
      qEstadoErp_(s_.fbDatabase, s_.fbUpdateTrans),
      qBorraLineasErp_(s_.fbDatabase, s_.fbUpdateTrans),
      lLineasErp_(s_.fbDatabase, s_.fbUpdateTrans, sql::kComunesLineaErp, sql::kColumnasLineaErp,
                  sql::kInsertaLineaErp, sql::kLineasPorLote),
      qCancela_(s_.fbDatabase, s_.fbUpdateTrans),
      qBorra_(s_.fbDatabase, s_.fbUpdateTrans),
      qEstatus_(s_.fbDatabase, s_.fbUpdateTrans) {
  qInserta_.setSql(kInserta);
  qActualiza_.setSql(kActualiza);
  qBorraLineas_.setSql(kBorraLineas);
  qEstadoErp_.setSql(kEstadoErp);
  qBorraLineasErp_.setSql(kBorraLineasErp);
  qCancela_.setSql(kCancela);
  qBorra_.setSql(kBorra);
  qEstatus_.setSql(sql::kEstatus);
}

void ConteoStore::insertaLineas(const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas,
                                const QString& folio) {
  lLineas_.inicia({doc.ID_Elegido, s_.Usuario, doc.Almacen_ID, folio});
  for (const LineaConteo* l : LineasConArticulo(lineas))
    lLineas_.agrega({l->ID_Articulo, momentoONulo(l->Fecha_Hora), fechaONulo(l->Fecha), l->Clave, l->Cantidad});
  lLineas_.termina();
}

QString ConteoStore::estadoActual(int documento) {
  qEstatus_.bind(QStringLiteral("documento"), documento);
  qEstatus_.exec();
  const bool existe = qEstatus_.fetch();
  const QString estatus = existe ? qEstatus_.campo(0).aString() : QString();
  qEstatus_.close();
  return TextoNoPendiente(estatus, existe);
}

bool ConteoStore::GuardarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  try {
    s_.StartUpdate();
    const QString folio = comun::LeeRegistro(QString(), kCarpeta, kInventarios, kFolioLocal);
    fb::Query& q = qInserta_;
    q.bind(QStringLiteral("folio"), folio);
    q.bind(QStringLiteral("almacen"), doc.Almacen_ID);
    q.bind(QStringLiteral("creacion"), momentoONulo(doc.FechaCreacion));
    q.bind(QStringLiteral("usuario"), s_.Usuario);
    q.bind(QStringLiteral("fecha"), fechaONulo(doc.FechaDocumento));
    q.bind(QStringLiteral("descripcion"), doc.Descripcion);
    q.bind(QStringLiteral("sucursal"), doc.suc_id);
    q.exec();
    const int id = q.fetch() ? q.campo(0).aInt() : 0;
    q.close();
    DocumentoConteo nuevo = doc;
    nuevo.ID_Elegido = id;
    insertaLineas(nuevo, lineas, folio);
    // The settings write commits the update transaction: header, lines and
    // the next folio become durable together.
    QString siguiente = comun::SiguienteFolio(folio, 9);
    comun::ValorRegistro(QString(), kCarpeta, kInventarios, kFolioLocal, siguiente, false);
    s_.CommitUpdate();
    doc.ID_Elegido = id;
    doc.IDs = {id};
    doc.Folio = comun::NormalizaFolio(folio);
    doc.Estado = EstadoConteo::Pendiente;
    doc.Nuevo = false;
    return true;
  } catch (const std::exception& e) {
    return FallaRutina(s_, doc, e, TextosConteo(true));
  }
}

bool ConteoStore::ActualizarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  try {
    s_.StartUpdate();
    fb::Query& q = qActualiza_;
    q.bind(QStringLiteral("usuario"), s_.Usuario);
    q.bind(QStringLiteral("descripcion"), doc.Descripcion);
    q.bind(QStringLiteral("fecha"), fechaONulo(doc.FechaDocumento));
    q.bind(QStringLiteral("almacen"), doc.Almacen_ID);
    q.bind(QStringLiteral("sucursal"), doc.suc_id);
    q.bind(QStringLiteral("documento"), doc.ID_Elegido);
    q.exec();
    // Sent, cancelled or deleted meanwhile: its lines are no longer ours to rewrite.
    if (q.filasAfectadas() == 0) return rechaza(s_, doc, estadoActual(doc.ID_Elegido));
    qBorraLineas_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qBorraLineas_.exec();
    insertaLineas(doc, lineas, comun::FormateaFolio(doc.Folio, 9));
    s_.CommitUpdate();
    return true;
  } catch (const std::exception& e) {
    return FallaRutina(s_, doc, e, TextosConteo(false));
  }
}

bool ConteoStore::ActualizarInventarioMicrosip(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  try {
    s_.StartUpdate();
    fb::Query& q = qActualizaErp_;
    const QString texto = kActualizaErp.arg(doc.exstsuc ? QStringLiteral(", SUCURSAL_ID = :sucursal") : QString());
    if (q.sql() != texto) q.setSql(texto);
    q.bind(QStringLiteral("usuario"), s_.Usuario);
    q.bind(QStringLiteral("descripcion"), doc.Descripcion);
    q.bind(QStringLiteral("fecha"), fechaONulo(doc.FechaDocumento));
    q.bind(QStringLiteral("almacen"), doc.Almacen_ID);
    if (doc.exstsuc) q.bind(QStringLiteral("sucursal"), doc.suc_id);
    q.bind(QStringLiteral("documento"), doc.ID_INV_MICROSIP);
    q.exec();
    if (q.filasAfectadas() == 0) {
      qEstadoErp_.bind(QStringLiteral("documento"), doc.ID_INV_MICROSIP);
      qEstadoErp_.exec();
      QString texto = QStringLiteral("El inventario ya no existe");
      if (qEstadoErp_.fetch())
        texto = qEstadoErp_.campo(0).aString() == QLatin1String("S")
                    ? QStringLiteral("No es posible guardar un inventario aplicado")
                    : QStringLiteral("No es posible guardar un inventario cancelado");
      qEstadoErp_.close();
      return rechaza(s_, doc, texto);
    }
    qBorraLineasErp_.bind(QStringLiteral("documento"), doc.ID_INV_MICROSIP);
    qBorraLineasErp_.exec();
    lLineasErp_.inicia({doc.ID_INV_MICROSIP});
    for (const LineaConteo* l : LineasConArticulo(lineas)) lLineasErp_.agrega({l->Clave, l->ID_Articulo, l->Cantidad});
    lLineasErp_.termina();
    s_.CommitUpdate();
    return true;
  } catch (const std::exception& e) {
    return FallaRutina(s_, doc, e, TextosConteo(false));
  }
}

bool ConteoStore::Cancelar(DocumentoConteo& doc) {
  if (doc.ID_Elegido == 0) return false;
  switch (doc.Estado) {
    case EstadoConteo::Cancelado:
      comun::MensajeTipo(QStringLiteral("El documento ya está cancelado."), QStringLiteral("Aviso"));
      return false;
    case EstadoConteo::Aplicado:
      comun::MensajeTipo(QStringLiteral("El documento ya fue aplicado."), QStringLiteral("Aviso"));
      return false;
    case EstadoConteo::Enviado:
      comun::MensajeTipo(QStringLiteral("El documento ya fue enviado."), QStringLiteral("Aviso"));
      return false;
    default:
      break;
  }
  if (doc.Combinado) return false;
  if (comun::Mensaje(QStringLiteral("¿Desea cancelar el inventario?"), QStringLiteral("Cancelar"),
                     comun::caja::siNoNo) == comun::kNo)
    return false;
  try {
    s_.StartUpdate();
    doc.Editado = false;
    doc.Fecha = sistema::Ahora();
    qCancela_.bind(QStringLiteral("usuario"), s_.Usuario);
    qCancela_.bind(QStringLiteral("momento"), aMinutos(doc.Fecha));
    qCancela_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qCancela_.exec();
    if (qCancela_.filasAfectadas() == 0) throw NoPendiente(estadoActual(doc.ID_Elegido));
    s_.CommitUpdate();
    doc.Estado = EstadoConteo::Cancelado;
    return true;
  } catch (const std::exception& e) {
    s_.RollbackUpdate();
    AvisoSistema(QStringLiteral("No se pudo cancelar el inventario correctamente ") + comun::TextoExcepcion(e));
    return false;
  }
}

bool ConteoStore::Eliminar(DocumentoConteo& doc) {
  if (doc.ID_Elegido == 0) return false;
  switch (doc.Estado) {
    case EstadoConteo::Cancelado:
      comun::MensajeTipo(QStringLiteral("El documento está cancelado, No se puede eliminar."), QStringLiteral("Aviso"));
      return false;
    case EstadoConteo::Aplicado:
      comun::MensajeTipo(QStringLiteral("El documento fue aplicado, No se puede eliminar."), QStringLiteral("Aviso"));
      return false;
    case EstadoConteo::Enviado:
      comun::MensajeTipo(QStringLiteral("El documento fue enviado, No se puede eliminar."), QStringLiteral("Aviso"));
      return false;
    default:
      break;
  }
  if (comun::Mensaje(QStringLiteral("¿Desea eliminar el documento?"), QStringLiteral("Eliminar"),
                     comun::caja::siNoSi) != comun::kSi)
    return false;
  try {
    s_.StartUpdate();
    qBorraLineas_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qBorraLineas_.exec();
    qBorra_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qBorra_.exec();
    // A count sent or cancelled meanwhile keeps its lines: the rollback puts them back.
    if (qBorra_.filasAfectadas() == 0) throw NoPendiente(estadoActual(doc.ID_Elegido));
    s_.CommitUpdate();
    return true;
  } catch (const std::exception& e) {
    comun::ErrorTransaccion(e);
    return false;
  }
}

}  // namespace inventario
