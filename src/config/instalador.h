#pragma once
// The schema installer's work, apart from its window: it creates or
// completes the program's own objects in the company database (tables,
// sequences, triggers, stored procedures, the rights catalogue's rows and
// the grants to the ERP's role) from five scripts kept as resources, creates
// the program's report folders in the ERP configuration database, puts the
// report templates the program ships in their folders, and records the
// schema version in the settings store.
//
// Shipped templates are the resources under :/config/plantillas: the path
// of each names its folder chain in rb_folder and its name ("plantillas/
// Dornalux/Inventarios/Formas/Inventario.xml" is the template "Inventario"
// of Dornalux / Inventarios / Formas). Each is written only where its
// folder has no template of that name: a template an administrator edited
// survives every later run.
//
// It runs on the session in force (comun::Sesion::actual()): the scripts on
// fbDatabase with fbUpdateTrans, the folders on fbConfig with fbConfigTrans. Progress goes to
// a log callback, one line at a time, each with the time of day in front.
//
// A statement whose object is already there fails and is skipped without a
// word: that is what lets the installer run again over an installed
// database. Any other failure is logged with the server's text and the run
// goes on with the next statement; such a run does not record the version,
// so the schema check keeps asking for the update until a run completes.
// After the scripts every column of the program's tables is checked against
// the table script (config/forma_tablas.h): a table found in place with
// another shape is a failure of its own, logged one column per line.

#include "plataforma/fb/fb.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <vector>

namespace config {

class Instalador {
 public:
  // One of the installer's scripts.
  struct Script {
    QString nombre;   // sTablas, sDatos, sIndices, sProcs, sPermisos
    QString recurso;  // resource path of its text
    QString aviso;    // the log line once it has run (whether or not it failed)
  };

  enum class Resultado {
    Completo,      // everything in place; the version was recorded
    Incompleto,    // something failed (logged); the version was left as it was
    Incompatible,  // the database is at a newer schema than this program: nothing ran
  };

  // Receives each log line, time prefix included (an empty line stays empty).
  using Bitacora = std::function<void(const QString& linea)>;

  explicit Instalador(Bitacora bitacora = {});

  // Checks the stored version, runs the scripts, creates the report folders
  // and, when nothing failed, records the version.
  Resultado ejecuta();

  // Failures logged by the last run.
  int fallas() const { return fallas_; }

  // The five scripts, in the order they run.
  static const std::vector<Script>& scripts();
  // The text a script will run with (its resource unless replaced).
  QString texto(const QString& nombre) const;
  // Runs `texto` in place of the named script on this instance.
  void reemplazaTexto(const QString& nombre, const QString& texto);

  // One shipped template: its folder chain, its name and its document.
  struct PlantillaIncluida {
    QStringList carpetas;
    QString nombre;
    QByteArray xml;
  };
  static std::vector<PlantillaIncluida> plantillasIncluidas();
  // Writes each shipped template whose folder lacks one of its name, creating
  // the folders, in the caller's transaction; returns the templates written.
  static QStringList instalaPlantillas(fb::Database& db, fb::Transaction& tr);

  // The folder at the end of `carpetas` in rb_folder (its first at the root),
  // creating those missing, in the caller's transaction.
  static int carpetaDe(fb::Database& db, fb::Transaction& tr, const QStringList& carpetas);

  // Whether a failed statement only met its object already in place.
  static bool yaExiste(const fb::Error& e);

  // "hh:mm:ss: texto"; an empty text gives an empty line.
  static QString lineaBitacora(const QTime& hora, const QString& texto);

 private:
  bool esquemaMasNuevo();
  void correScripts();
  void correScript(const Script& script);
  void revisaForma();
  bool alFallar(const QString& sentencia, const fb::Error& e);
  void creaCarpetas();
  void creaPlantillas();
  void escribeVersion();
  void registra(const QString& texto);

  Bitacora bitacora_;
  QHash<QString, QString> reemplazos_;
  int fallas_ = 0;
};

}  // namespace config
