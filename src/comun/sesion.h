#pragma once
// The program's connections for the whole run: the company database with its
// view and update transactions, the ERP configuration database and the ERP
// metadata database, each with its transaction, and the statements shared by
// the settings store, the schema probes and the id generators. The main
// window owns one Sesion; every other window borrows it through
// Sesion::actual() and the transaction routines below.

#include "plataforma/fb/fb.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace comun {

inline constexpr int kModulos = 134;  // rights words indexed by module number 0..133

// Why an attachment failed, as the program tells it: text, caption and the
// message flags of its icon.
struct FallaConexion {
  QString texto;
  QString titulo;
  int icono = 16;
};

class Sesion {
 public:
  Sesion();
  ~Sesion();
  Sesion(const Sesion&) = delete;
  Sesion& operator=(const Sesion&) = delete;

  // The one in force (the main window's, or a test's). Aborts when none is installed.
  static Sesion& actual();
  static bool hayActual();
  static void instalar(Sesion* s);  // not owned; nullptr uninstalls

  // Databases and their transactions (all read-write, no-wait, read-committed with record versions).
  fb::Database fbDatabase;     // company database
  fb::Database fbConfig;       // ERP configuration database (System/Config.fdb)
  fb::Database fbMetadatos;    // ERP metadata database (System/Metadatos.fdb)
  fb::Transaction fbViewTrans;   // on fbDatabase: every read outside a unit of work; never ended after logon
  fb::Transaction fbUpdateTrans; // on fbDatabase: units of work, with the reads that see their rows or lock
  fb::Transaction fbConfigTrans; // on fbConfig
  fb::Transaction fbMetaTrans;   // on fbMetadatos

  // Statements of the main window: id generators, automatic-folio read, the
  // logon's reads (Query) and the ERP-version read (QueryM). They start their
  // transaction when needed and never commit by themselves.
  fb::Query Query;
  fb::Query QueryM;
  // Shared statements of the settings store and the schema probes, on the
  // update transaction. They commit it after every statement that opens no
  // result set, so a settings write inside a unit of work commits that unit.
  fb::Query qReg;
  fb::Query qRegUpd;
  fb::Query qQuery;
  // The settings tree read of LeeRegistros, one text for the whole run so it
  // is prepared once: a save that reads its settings pays no prepare.
  fb::Query qArbol;


  // The logged-on ERP user in capitals (also UsuarioActual), the company's display name.
  QString Usuario;
  QString NomEmp;
  bool FolioAutomatico = false;
  // Rights words of the current user, indexed by module number.
  std::array<std::uint32_t, kModulos> Accesos{};

  // Transaction routines.
  void StartUpdate();     // update, then view transaction, each only when not active
  void CommitUpdate();    // when active
  void RollbackUpdate();  // when active; never throws
  void StartConfig();
  void CommitConfig();
  void RollbackConfig();  // never throws
  // Connects fbConfig and starts its transaction; why it failed otherwise.
  std::optional<FallaConexion> ConectaConfig();
  void DisconnectConfig() {}  // the configuration database stays connected until shut-down

  // Connects `db` with its parameters (one connected already stays as it
  // is). On failure rolls back the update transaction and returns why,
  // worded as the logon tells it; it shows nothing (comun::Conectar does).
  std::optional<FallaConexion> Conecta(fb::Database& db);

  // Id generators (each starts the update transaction first).
  std::int64_t GetNextCatId();                    // id_catalogos + 1
  std::int64_t GetNextFolioDoc(bool incrementa);  // id_doctos advanced by 1 or 0
  // The program's own generator "gen_kvr_" + tabla, created on first use.
  // Suma 0 previews the next value without consuming it.
  std::int64_t GetNextID(const QString& tabla, int suma);

  // Whether the ERP numbers physical inventories automatically: the column
  // DOCTOS_PV.SUCURSAL_ID exists, or the registry value FOLIO_AUTOM_INVFIS is "S".
  bool LeeFolioAutomatico();
  bool RefrescaFolioAutomatico();

  // Answers of ExisteProcedimiento, kept for the rest of the run.
  QHash<QString, bool> cacheProcedimientos;
  // Folder ids of the settings store (ValorRegistro) by path key
  // C1*C2*C3, folded to one case; only ids above 0, kept for the rest of the run.
  QHash<QString, int> cacheCarpetas;
  // The ERP's version as "7.20.4", from the last version check (VersionMicrosipValida).
  QString VersionMicrosip;

  // Disconnects the three databases (shut-down).
  void desconectar();

  // After a lost link: attaches again, with the parameters of its logon,
  // each of the three databases that no longer answers (or that an earlier
  // attempt left detached), and starts again, empty, those of the four
  // transactions that were running on it. Databases that answer are not
  // touched. Throws fb::Error when one cannot attach; it is tried again
  // next time. Returns whether any database was attached again.
  bool ReconectaPerdidas();
  // The password the three databases attach with from now on (the server
  // refused the one of the logon).
  void CambiaClave(const QString& clave);

 private:
  void reconecta(fb::Database& db, std::initializer_list<fb::Transaction*> transacciones);
  std::vector<fb::Database*> perdidas_;
  QHash<fb::Database*, std::vector<fb::Transaction*>> activasPerdidas_;
};

// The same routines on the session in force, as the rest of the program calls them.
void StartUpdate();
void CommitUpdate();
void RollbackUpdate();
void StartConfig();
void CommitConfig();
void RollbackConfig();
void DisconnectConfig();

// The logged-on user in capitals (empty before logon and after shut-down).
QString& UsuarioActual();

}  // namespace comun
