/*
 * Builds the simulated ERP's databases from embedded SQL scripts, then lays out data folders,
 * companies, users and the connection file on top of them. creaBase creates one database and runs
 * the scripts that scripts() lists for its kind. CarpetaErp derives every path from its folder
 * and, after creating a database, connects again through parametros() to register companies and
 * users in Config.fdb and to grant the role. creaSistema must run before agregaEmpresa or
 * agregaUsuario, since both write to Config.fdb. creaDemo builds the demo data folder in a
 * temporary sibling and renames it into place. Validation and resource failures throw
 * std::runtime_error through falla.
 */
#include "erp/creador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <stdexcept>

// The scripts live in a static library: its resources are registered by
// hand before the first read, or the linker may leave them out.
static void registraRecursosErp() { Q_INIT_RESOURCE(erp); }

namespace erp {
namespace {

// Every validation and resource failure in this file is reported by this throw, with the Spanish
// text as what().
void falla(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

void iniciaRecursos() {
  // A function-local static is initialized once, on first call; the comma operator runs the void
  // registration and yields a bool to initialize it with.
  static const bool hecho = (registraRecursosErp(), true);
  Q_UNUSED(hecho);
}

// A company's short name becomes a file name inside the data folder: no
// separators, no leading dot, nothing that could lead out of the folder.
void exigeNombreArchivo(const QString& nombre) {
  // Example: "Demo" and "Mi empresa 2.0" pass; ".oculta", "a/b" and "" fail, because the first
  // character cannot be a dot, space or hyphen, and no slash, backslash or colon is allowed
  // anywhere.
  static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .-]*$"));
  if (!patron.match(nombre).hasMatch())
    falla(QStringLiteral("El nombre corto de empresa no es válido: %1").arg(nombre));
}

// Element names of the connection file are the connection names.
void exigeNombreElemento(const QString& nombre) {
  // The first character must be a letter or underscore, as XML element names require; later ones
  // may add digits, dot and hyphen. "Demo" passes; "1Demo" and "Mi Demo" fail.
  static const QRegularExpression patron(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
  if (!patron.match(nombre).hasMatch())
    falla(QStringLiteral("El nombre de conexión no es válido: %1").arg(nombre));
}

// An absolute path without any colon counts as local: "/srv/datos/x.fdb" does, while
// "servidor:/srv/x.fdb" and "C:/datos/x.fdb" do not.
bool esRutaLocal(const QString& ruta) { return QDir::isAbsolutePath(ruta) && !ruta.contains(u':'); }

// Appends "/" unless the folder already ends in either separator: "C:\datos\" stays as it is and
// "/srv/datos" becomes "/srv/datos/".
QString conDiagonal(QString carpeta) {
  if (!carpeta.endsWith(u'/') && !carpeta.endsWith(u'\\')) carpeta += u'/';
  return carpeta;
}

// Lets `usuario` log on with the ERP's role: embedded or not, the engine
// checks a role against the grants of the user who names it.
void concedeRol(const QString& rutaBase, const QString& usuario) {
  // The user name passes through exigeIdentificador before it is pasted into the GRANT text; the
  // connection uses parametros' default user and the role.
  ejecutaScript(parametros(rutaBase),
                QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(kRol), fb::exigeIdentificador(usuario)));
}

// Runs a query on a fresh connection and collects the first column of every row as text; no rows
// give an empty list.
QStringList columnaDeTexto(const QString& rutaBase, const QString& sql) {
  fb::Database db;
  db.conectar(parametros(rutaBase));
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(sql);
  q.exec();
  QStringList valores;
  while (q.fetch()) valores << q.campo(0).aString();
  tr.commit();
  return valores;
}

}  // namespace

// creaBase runs each list in order. Its demo handling for Base::Empresa takes the last entry,
// permisos.sql, as the grants.
QStringList scripts(Base base) {
  switch (base) {
    case Base::Config:
      return {QStringLiteral("config/esquema.sql"), QStringLiteral("config/datos.sql")};
    case Base::Metadatos:
      return {QStringLiteral("metadatos/esquema.sql"), QStringLiteral("metadatos/datos.sql")};
    case Base::Empresa:
      return {QStringLiteral("empresa/general.sql"),   QStringLiteral("empresa/catalogo.sql"),
              QStringLiteral("empresa/inventario.sql"), QStringLiteral("empresa/compras.sql"),
              QStringLiteral("empresa/registro.sql"),   QStringLiteral("empresa/permisos.sql")};
  }
  // Reached only for a value outside the enum; an empty list would make creaBase create a database
  // and run no scripts.
  return {};
}

QStringList scriptsDemo() {
  return {QStringLiteral("demo/catalogo.sql"), QStringLiteral("demo/inventario.sql"),
          QStringLiteral("demo/compras.sql")};
}

// Example: 10 reads empresa/variantes/precio_con_impto_10.sql; 8 or 13 throw before any resource
// is touched.
QString scriptPrecioConImpuesto(int entradas) {
  if (entradas < 9 || entradas > 12)
    falla(QStringLiteral("PRECIO_CON_IMPTO_SI se declara con 9 a 12 entradas, no %1").arg(entradas));
  return leeScript(QStringLiteral("empresa/variantes/precio_con_impto_%1.sql").arg(entradas));
}

// Resources are registered here because this may be the first access to them; the script's bytes
// are decoded as UTF-8.
QString leeScript(const QString& recurso) {
  iniciaRecursos();
  QFile f(QStringLiteral(":/erp/") + recurso);
  if (!f.open(QIODevice::ReadOnly)) falla(QStringLiteral("No existe el script %1").arg(recurso));
  return QString::fromUtf8(f.readAll());
}

// Each call opens its own transaction on db, so creaBase gets one transaction per script.
void ejecutaScript(fb::Database& db, const QString& texto) {
  fb::Transaction tr(db);
  fb::Script::ejecutar(db, tr, texto);
}

void ejecutaScript(const fb::ParametrosConexion& p, const QString& texto) {
  fb::Database db;
  db.conectar(p);
  ejecutaScript(db, texto);
  db.desconectar();
}

// The role is always set to kRol; callers that run before the role exists must clear it, as
// creaBase does.
fb::ParametrosConexion parametros(const QString& ruta, const QString& usuario) {
  fb::ParametrosConexion p;
  p.base = ruta;
  p.usuario = usuario;
  p.rol = QLatin1String(kRol);
  p.lcCtype = QStringLiteral("NONE");
  return p;
}

namespace {
// A function-local static holds the process-wide setting. It starts true, so databases keep forced
// writes unless escriturasForzadas(false) is called first.
bool& forzadas() {
  static bool si = true;
  return si;
}
}  // namespace

void escriturasForzadas(bool si) { forzadas() = si; }
bool escriturasForzadas() { return forzadas(); }

void creaBase(Base base, const QString& ruta, bool conDemo) {
  QStringList lista = scripts(base);
  if (base == Base::Empresa && conDemo) {
    // Demo rows go before the grants, which cover what the rows add (the
    // custom-field columns, for one).
    const QString permisos = lista.takeLast();
    // Example: a demo company runs general, catalogo, inventario, compras and registro, then the
    // three demo scripts, then permisos.
    lista << scriptsDemo() << permisos;
  }
  // Only a plain local path gets its parent folder made; a path with a server part is passed on as
  // it stands.
  if (esRutaLocal(ruta)) QDir().mkpath(QFileInfo(ruta).absolutePath());

  fb::ParametrosConexion p = parametros(ruta);
  p.rol.clear();  // the role is one of the things the scripts create
  p.escrituraForzada = escriturasForzadas();
  fb::Database db;
  // crear runs outside the try, so a failure in crear itself is not followed by eliminar.
  db.crear(p);
  try {
    for (const QString& s : lista) ejecutaScript(db, leeScript(s));
  } catch (...) {
    try {
      db.eliminar();
    } catch (const std::exception&) {
      // The script's failure is the one worth reporting.
    }
    // Rethrows the original exception, unchanged, after the cleanup attempt.
    throw;
  }
  db.desconectar();
}

// carpeta_ always ends in a separator, so the ruta methods append file names directly.
CarpetaErp::CarpetaErp(const QString& carpetaDatos) : carpeta_(conDiagonal(carpetaDatos)) {}

QString CarpetaErp::rutaConfig() const { return carpeta_ + QStringLiteral("System/Config.fdb"); }
QString CarpetaErp::rutaMetadatos() const { return carpeta_ + QStringLiteral("System/Metadatos.fdb"); }
// No check on the name here: agregaEmpresa checks it before calling, and creaDemo passes the fixed
// demo name.
QString CarpetaErp::rutaEmpresa(const QString& nombreCorto) const {
  return carpeta_ + nombreCorto + QStringLiteral(".fdb");
}

// Both are created without the role, which their own scripts create (see creaBase).
void CarpetaErp::creaSistema() const {
  creaBase(Base::Config, rutaConfig());
  creaBase(Base::Metadatos, rutaMetadatos());
}

int CarpetaErp::agregaEmpresa(const Empresa& e) const {
  exigeNombreArchivo(e.nombreCorto);
  const QString ruta = rutaEmpresa(e.nombreCorto);
  creaBase(Base::Empresa, ruta, e.conDemo);
  {
    fb::Database db;
    db.conectar(parametros(ruta));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    // The registry is a tree: Nombre is looked up under the top-level DatosEmpresa node, whose
    // padre_id is 0. If that path is missing, the update touches no rows and raises no error.
    q.setSql(QStringLiteral(
        "update registry set valor = :nombre where nombre = 'Nombre' and padre_id = "
        "(select elemento_id from registry where nombre = 'DatosEmpresa' and padre_id = 0)"));
    // An empty display name falls back to the short name, here and in Config.fdb alike.
    q.bind(QStringLiteral("nombre"), e.nombre.isEmpty() ? e.nombreCorto : e.nombre);
    q.exec();
    tr.commit();
  }
  int id = 0;
  {
    fb::Database db;
    db.conectar(parametros(rutaConfig()));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    // -1 as the id lets the database assign one, and returning hands it back; id stays 0 if no row
    // comes back.
    q.setSql(QStringLiteral("insert into empresas (empresa_id, nombre_corto, nombre) "
                            "values (-1, :corto, :nombre) returning empresa_id"));
    q.bind(QStringLiteral("corto"), e.nombreCorto);
    q.bind(QStringLiteral("nombre"), e.nombre.isEmpty() ? e.nombreCorto : e.nombre);
    q.exec();
    if (q.fetch()) id = q.campo(0).aInt();
    q.close();
    tr.commit();
  }
  // Users registered before the company need the role in it as well.
  const QStringList usuarios = columnaDeTexto(
      rutaConfig(), QStringLiteral("select nombre from usuarios where tipo = 'U' and nombre <> 'SYSDBA'"));
  for (const QString& u : usuarios)
    if (fb::esIdentificador(u)) concedeRol(ruta, u);
  return id;
}

void CarpetaErp::agregaUsuario(const Usuario& u) const {
  // Names are stored and granted in upper case, so "cajero" becomes CAJERO; exigeIdentificador
  // throws first on a name that is not a plain identifier.
  const QString nombre = fb::exigeIdentificador(u.nombre).toUpper();
  {
    fb::Database db;
    db.conectar(parametros(rutaConfig()));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("insert into usuarios (usuario_id, nombre, nombre_completo, tipo, acceso_empresas) "
                            "values (-1, :nombre, :completo, 'U', :acceso) returning usuario_id"));
    q.bind(QStringLiteral("nombre"), nombre);
    q.bind(QStringLiteral("completo"), u.nombreCompleto);
    // "T" gives access to every company and "L" to those listed in empresas_usuarios; an empty
    // list means "T".
    q.bind(QStringLiteral("acceso"), u.empresas.isEmpty() ? QStringLiteral("T") : QStringLiteral("L"));
    q.exec();
    const int usuarioId = q.fetch() ? q.campo(0).aInt() : 0;
    q.close();
    fb::Query asigna(db, tr);
    // The select turns each short name into its empresa_id; an unknown name inserts nothing, and
    // the affected-row check below catches it.
    asigna.setSql(QStringLiteral("insert into empresas_usuarios (empresa_usuario_id, empresa_id, usuario_id) "
                                 "select -1, empresa_id, :usuario from empresas where nombre_corto = :corto"));
    for (const QString& corto : u.empresas) {
      asigna.bind(QStringLiteral("usuario"), usuarioId);
      asigna.bind(QStringLiteral("corto"), corto);
      asigna.exec();
      // Throwing here skips the commit below, so neither the user nor its earlier assignments are
      // committed.
      if (asigna.filasAfectadas() != 1) falla(QStringLiteral("No existe la empresa %1").arg(corto));
    }
    tr.commit();
  }
  // The administrator created every database and gets no grant of the role.
  if (nombre == QLatin1String(kAdministrador)) return;
  concedeRol(rutaConfig(), nombre);
  concedeRol(rutaMetadatos(), nombre);
  // Grants reach Config.fdb, Metadatos.fdb and every company registered so far; agregaEmpresa
  // grants companies added later to the users that already exist.
  for (const QString& corto : empresas()) concedeRol(rutaEmpresa(corto), nombre);
}

QStringList CarpetaErp::empresas() const {
  return columnaDeTexto(rutaConfig(), QStringLiteral("select nombre_corto from empresas order by nombre_corto"));
}

// Order is required: system databases first, then companies, then users, so each user's company
// list can be resolved and granted.
void creaCarpetaErp(const QString& carpetaDatos, const QList<Empresa>& empresas,
                    const QList<Usuario>& usuarios) {
  const CarpetaErp carpeta(carpetaDatos);
  carpeta.creaSistema();
  for (const Empresa& e : empresas) carpeta.agregaEmpresa(e);
  for (const Usuario& u : usuarios) carpeta.agregaUsuario(u);
}

QString archivoConexiones(const QString& programData) {
  return QDir(programData).filePath(QStringLiteral("Microsip/ProgramData.xml"));
}

void escribeConexiones(const QString& archivo, const QList<Conexion>& conexiones) {
  // Every name is checked before anything is created or written, so a bad name leaves the disk
  // untouched.
  for (const Conexion& c : conexiones) exigeNombreElemento(c.nombre);
  QDir().mkpath(QFileInfo(archivo).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
  // midway leaves any earlier file as it was.
  QSaveFile f(archivo);
  if (!f.open(QIODevice::WriteOnly)) falla(QStringLiteral("No se pudo escribir %1").arg(archivo));

  QXmlStreamWriter xml(&f);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  // Opens five nested elements; each connection becomes a child of the innermost one.
  for (const char* nivel : {"ProgramData", "LocalMachine", "Software", "Microsip", "Conexiones"})
    xml.writeStartElement(QLatin1String(nivel));
  for (const Conexion& c : conexiones) {
    // The connection name is the element name itself, which is why exigeNombreElemento checks it
    // above.
    xml.writeStartElement(c.nombre);
    xml.writeTextElement(QStringLiteral("Nombre_del_servidor"), c.servidor);
    xml.writeTextElement(QStringLiteral("Directorio_de_datos"), conDiagonal(c.carpetaDatos));
    xml.writeTextElement(QStringLiteral("Protocolo"), QString::number(c.protocolo));
    xml.writeEndElement();
  }
  xml.writeEndDocument();  // closes the five levels
  // Both the writer's error state and the commit are checked; when commit is not reached,
  // QSaveFile discards its temporary file.
  if (xml.hasError() || !f.commit()) falla(QStringLiteral("No se pudo escribir %1").arg(archivo));
}

// One company with its demo rows, and one user limited to that company.
void creaDatosDemo(const QString& carpetaDatos) {
  creaCarpetaErp(carpetaDatos,
                 {Empresa{QLatin1String(kEmpresaDemo), QStringLiteral("Demostración, S.A. de C.V."), true}},
                 {Usuario{QLatin1String(kUsuarioDemo), QStringLiteral("Cajero de mostrador"),
                          {QLatin1String(kEmpresaDemo)}}});
}

namespace {

// Builds the demo data folder beside its final place and moves it there.
void creaCarpetaDatosDemo(const QString& carpeta, const QString& destino) {
  const QDir dirDestino(destino);
  // An existing but empty destination is accepted; any entry at all, hidden ones included, stops
  // the run before anything is built.
  if (dirDestino.exists() && !dirDestino.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    falla(QStringLiteral("La carpeta %1 existe sin la empresa %2; retírela para crear la demostración")
              .arg(destino, QLatin1String(kEmpresaDemo)));
  QDir().mkpath(carpeta);
  // The temporary folder sits inside carpeta, next to the destination, so the final rename stays
  // on one file system.
  QTemporaryDir aparte(QDir(carpeta).filePath(QStringLiteral(".datos-XXXXXX")));
  if (!aparte.isValid()) falla(QStringLiteral("No se pudo crear una carpeta en %1").arg(carpeta));
  creaDatosDemo(aparte.path());
  // rename does not replace a directory, so an existing destination, already known to be empty, is
  // removed first.
  if (dirDestino.exists()) QDir().rmdir(destino);
  if (!QDir().rename(aparte.path(), destino))
    falla(QStringLiteral("No se pudo mover la demostración a %1").arg(destino));
  // After the rename the temporary path no longer exists; turning autoremove off makes the
  // destructor leave it alone.
  aparte.setAutoRemove(false);
  // The folder was made private while it was being built.
  QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

}  // namespace

// Each part is checked by its own file, the company database for the data and the XML file for the
// connections, so either part can be recreated alone.
ResultadoDemo creaDemo(const QString& carpeta) {
  const QDir base(carpeta);
  ResultadoDemo r;
  const QString datos = base.absoluteFilePath(QStringLiteral("datos"));
  // The returned folder ends in "/", matching the form escribeConexiones writes.
  r.carpetaDatos = datos + u'/';
  r.archivoConexiones = archivoConexiones(base.absoluteFilePath(QStringLiteral("ProgramData")));
  // Example: with carpeta /tmp/demo, the check looks for /tmp/demo/datos/Demo.fdb; a datos folder
  // that lacks it but holds anything else makes creaCarpetaDatosDemo throw.
  if (!QFileInfo::exists(CarpetaErp(datos).rutaEmpresa(QLatin1String(kEmpresaDemo)))) {
    creaCarpetaDatosDemo(base.absolutePath(), datos);
    r.creoDatos = true;
  }
  if (!QFileInfo::exists(r.archivoConexiones)) {
    // An empty server means the local machine; protocol 0 is Conexion's default.
    escribeConexiones(r.archivoConexiones, {Conexion{QLatin1String(kEmpresaDemo), {}, r.carpetaDatos, 0}});
    r.creoConexiones = true;
  }
  return r;
}

}  // namespace erp
