/*
 * Implements the session: three database attachments, four transactions and the statements bound
 * to them, reached by the rest of the program through a process-wide pointer that instalar sets
 * and actual reads. Transaction routines start or end a transaction only when its state calls for
 * it, and rollbacks swallow their errors. Every attach attempt, in Conecta or reconecta, puts the
 * program's termination signal handlers back, whether it succeeds or fails. perdidas_ and
 * activasPerdidas_ remember across failed reconnection attempts which databases are still detached
 * and which of their transactions were running. The free functions at the end forward to the
 * installed session.
 */
#include "comun/sesion.h"

#include "comun/esquema.h"
#include "plataforma/sistema/senales.h"

#include <QtGlobal>

#include <algorithm>

namespace comun {
namespace {

// Not owned; set by instalar and cleared only by the destructor of the session it points to.
Sesion* g_actual = nullptr;

void iniciaSiInactiva(fb::Transaction& t) {
  if (!t.activa()) t.start();
}

void terminaSiActiva(fb::Transaction& t, bool confirmar) {
  if (!t.activa()) return;
  if (confirmar) {
    t.commit();
    return;
  }
  // Swallowing the error is what lets RollbackUpdate and RollbackConfig promise never to throw; a
  // failed commit still propagates.
  try {
    t.rollback();
  } catch (const std::exception&) {
    // A rollback that fails (a lost connection) leaves nothing to undo here.
  }
}

// The first column of the first row, or 0 when the statement returns no row.
std::int64_t primerEntero(fb::Query& q) {
  const auto fila = q.unaFila();
  return fila ? (*fila)[0].aInt64() : 0;
}

// Why an attachment was refused, as the logon tells it.
QString textoFallaConexion(const fb::Error& e, const QString& base) {
  if (e.codigo() == fb::codigo::login) return QStringLiteral("El nombre de usuario o contraseña no es válido");
  // An engine that holds the file for itself: another program (or an
  // instance started without the shared engine's configuration) has it open.
  if (e.contiene(fb::codigo::otroMotor))
    return QStringLiteral("La base de datos %1 está abierta por otro programa que no permite compartirla.\r"
                          "Cierre ese programa e intente de nuevo.")
        .arg(base);
  return QStringLiteral("Error %1\r%2").arg(e.codigo()).arg(e.texto());
}

}  // namespace

// Members initialise in declaration order (databases, then transactions, then statements), so each
// reference passed here is to an object already built.
Sesion::Sesion()
    : fbViewTrans(fbDatabase),
      fbUpdateTrans(fbDatabase),
      fbConfigTrans(fbConfig),
      fbMetaTrans(fbMetadatos),
      Query(fbDatabase, fbUpdateTrans),
      QueryM(fbMetadatos, fbMetaTrans),
      qReg(fbDatabase, fbUpdateTrans),
      qRegUpd(fbDatabase, fbUpdateTrans),
      qQuery(fbDatabase, fbUpdateTrans),
      qArbol(fbDatabase, fbUpdateTrans) {
  // Per the header, these three commit the update transaction after any statement that opens no
  // result set; qArbol only starts the transaction and leaves it open.
  for (fb::Query* q : {&qReg, &qRegUpd, &qQuery}) q->setAutoCommit(true);
  qArbol.setAutoStart(true);
}

Sesion::~Sesion() {
  // Destroying a session that is not the installed one leaves the pointer alone.
  if (g_actual == this) g_actual = nullptr;
  desconectar();
}

Sesion& Sesion::actual() {
  // Debug builds stop at the assertion; release builds abort through qFatal.
  Q_ASSERT_X(g_actual, "Sesion::actual", "no session installed");
  if (!g_actual) qFatal("Sesion::actual: no session installed");
  return *g_actual;
}

bool Sesion::hayActual() { return g_actual != nullptr; }

void Sesion::instalar(Sesion* s) { g_actual = s; }

void Sesion::StartUpdate() {
  iniciaSiInactiva(fbUpdateTrans);
  iniciaSiInactiva(fbViewTrans);
}

void Sesion::CommitUpdate() { terminaSiActiva(fbUpdateTrans, true); }
void Sesion::RollbackUpdate() { terminaSiActiva(fbUpdateTrans, false); }
void Sesion::StartConfig() { iniciaSiInactiva(fbConfigTrans); }
void Sesion::CommitConfig() { terminaSiActiva(fbConfigTrans, true); }
void Sesion::RollbackConfig() { terminaSiActiva(fbConfigTrans, false); }

// Conecta also answers nothing for a database that was already attached, so the configuration
// transaction is started in that case too, unless it is already active.
std::optional<FallaConexion> Sesion::ConectaConfig() {
  auto falla = Conecta(fbConfig);
  if (!falla) StartConfig();
  return falla;
}

std::optional<FallaConexion> Sesion::Conecta(fb::Database& db) {
  // An attachment already connected stays as it is, with its transactions.
  if (db.conectado()) return std::nullopt;
  try {
    db.conectar();
    // The embedded engine may put signal handlers of its own in place while
    // it attaches (or fails to): the program's termination handlers go back.
    sistema::ReinstalaSenalesDeTermino();
    return std::nullopt;
  } catch (const fb::Error& e) {
    sistema::ReinstalaSenalesDeTermino();
    // The update transaction is rolled back whichever database failed to attach.
    RollbackUpdate();
    return FallaConexion{textoFallaConexion(e, db.parametros().base), QStringLiteral("Error de datos"), 16};
  } catch (const std::exception& e) {
    sistema::ReinstalaSenalesDeTermino();
    return FallaConexion{QStringLiteral("Ocurrió un error al conectarse a la base de datos:\r") +
                             QString::fromLocal8Bit(e.what()),
                         QStringLiteral("Aviso del sistema"), 64};
  }
}

std::int64_t Sesion::GetNextCatId() {
  StartUpdate();
  Query.setSql(QStringLiteral("select gen_id(id_catalogos,1) from rdb$database"));
  return primerEntero(Query);
}

std::int64_t Sesion::GetNextFolioDoc(bool incrementa) {
  StartUpdate();
  // An increment of 0 reads the generator's current value without advancing it.
  Query.setSql(QStringLiteral("select gen_id(id_doctos,%1) from rdb$database").arg(incrementa ? 1 : 0));
  return primerEntero(Query);
}

std::int64_t Sesion::GetNextID(const QString& tabla, int suma) {
  // The table word becomes part of a generator name spliced into SQL and DDL.
  const QString generador = fb::exigeIdentificador(QStringLiteral("gen_kvr_") + tabla);
  StartUpdate();
  try {
    Query.setSql(QStringLiteral("select gen_id(%1,%2) from rdb$database").arg(generador).arg(suma));
    const std::int64_t valor = primerEntero(Query);
    // Example: with the generator at 41, suma 0 answers 42 and leaves it at 41; suma 1 advances it
    // to 42 and answers 42.
    return suma == 0 ? valor + 1 : valor;
  } catch (const std::exception&) {
    // Any failure of the read means the generator is not there yet: create it.
  }
  Query.close();
  Query.setSql(QStringLiteral("CREATE GENERATOR %1").arg(generador));
  Query.exec();
  // A generator created for an actual draw is set to 1 so that the 1 returned counts as taken; for
  // a preview it stays at 0, and the next draw still yields 1.
  if (suma > 0) {
    Query.setSql(QStringLiteral("SET GENERATOR %1 TO 1").arg(generador));
    Query.exec();
  }
  // This commits the DDL along with any other work pending on the update transaction.
  CommitUpdate();
  return 1;
}

bool Sesion::LeeFolioAutomatico() {
  Query.setSql(QStringLiteral("Select Valor from Registry where Nombre='FOLIO_AUTOM_INVFIS'"));
  const auto fila = Query.unaFila();
  // A missing row counts as not automatic.
  const bool automatico = fila && (*fila)[0].aString() == QStringLiteral("S");
  FolioAutomatico = automatico;
  return automatico;
}

bool Sesion::RefrescaFolioAutomatico() {
  // When the column exists, the registry value is not read at all.
  if (ExisteCampo(QStringLiteral("DOCTOS_PV"), QStringLiteral("SUCURSAL_ID"))) {
    FolioAutomatico = true;
    return true;
  }
  return LeeFolioAutomatico();
}

void Sesion::desconectar() {
  // Each close and disconnect is wrapped on its own, so one failure cannot stop the rest;
  // statements are closed before their databases.
  std::vector<fb::Query*> sentencias{&Query, &QueryM, &qReg, &qRegUpd, &qQuery, &qArbol};
  for (fb::Query* q : sentencias) {
    try {
      q->close();
    } catch (const std::exception&) {
    }
  }
  for (fb::Database* db : {&fbDatabase, &fbConfig, &fbMetadatos}) {
    try {
      if (db->conectado()) db->desconectar();
    } catch (const std::exception&) {
    }
  }
}

bool Sesion::ReconectaPerdidas() {
  bool alguna = false;
  auto revisa = [&](fb::Database& db, std::initializer_list<fb::Transaction*> transacciones) {
    const bool pendiente = std::find(perdidas_.begin(), perdidas_.end(), &db) != perdidas_.end();
    // A database is reconnected when an earlier attempt left it pending, or when it is attached
    // but no longer answers; one that is simply detached is skipped. A throw from reconecta stops
    // the remaining checks until the next call.
    if (!pendiente && (!db.conectado() || db.vive())) return;
    reconecta(db, transacciones);
    alguna = true;
  };
  revisa(fbConfig, {&fbConfigTrans});
  revisa(fbMetadatos, {&fbMetaTrans});
  revisa(fbDatabase, {&fbViewTrans, &fbUpdateTrans});
  return alguna;
}

void Sesion::reconecta(fb::Database& db, std::initializer_list<fb::Transaction*> transacciones) {
  // A database left detached by a failed attempt had its transactions
  // noted then; one found dead has them still marked active.
  std::vector<fb::Transaction*> activas;
  for (fb::Transaction* t : transacciones)
    if (t->activa()) activas.push_back(t);
  auto& anotadas = activasPerdidas_[&db];
  // Example: on the first attempt on the company database, view and update are active and are
  // noted; if attaching fails, the next call finds neither active and restores both from the note.
  if (activas.empty()) activas = anotadas;
  else anotadas = activas;
  // Noted before attaching, so a throw below leaves the database pending for the next call.
  if (std::find(perdidas_.begin(), perdidas_.end(), &db) == perdidas_.end()) perdidas_.push_back(&db);
  try {
    db.desconectar();  // the dead link's handles go; nothing to undo on the server's side
  } catch (const std::exception&) {
  }
  try {
    db.conectar();
    sistema::ReinstalaSenalesDeTermino();
  } catch (...) {
    sistema::ReinstalaSenalesDeTermino();
    throw;
  }
  // The transactions start again empty; work uncommitted before the loss is not replayed.
  for (fb::Transaction* t : activas) t->start();
  perdidas_.erase(std::remove(perdidas_.begin(), perdidas_.end(), &db), perdidas_.end());
  activasPerdidas_.remove(&db);
}

void Sesion::CambiaClave(const QString& clave) {
  // Only the stored parameters change; the new password takes effect on the next attach.
  for (fb::Database* db : {&fbConfig, &fbMetadatos, &fbDatabase}) {
    fb::ParametrosConexion p = db->parametros();
    p.password = clave;
    db->setParametros(p);
  }
}

void StartUpdate() { Sesion::actual().StartUpdate(); }
void CommitUpdate() { Sesion::actual().CommitUpdate(); }
void RollbackUpdate() {
  // Unlike the other forwarders, which abort through actual() when no session is installed, the
  // rollbacks do nothing in that case.
  if (Sesion::hayActual()) Sesion::actual().RollbackUpdate();
}
void StartConfig() { Sesion::actual().StartConfig(); }
void CommitConfig() { Sesion::actual().CommitConfig(); }
void RollbackConfig() {
  if (Sesion::hayActual()) Sesion::actual().RollbackConfig();
}
void DisconnectConfig() {}

QString& UsuarioActual() {
  // One process-wide text, separate from any session's Usuario field.
  static QString usuario;
  return usuario;
}

}  // namespace comun
