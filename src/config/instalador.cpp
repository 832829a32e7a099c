#include "config/instalador.h"

#include "comun/esquema.h"
#include "comun/imprimir_forma.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/revision.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "config/forma_tablas.h"
#include "plataforma/informes/almacen_plantillas.h"
#include "config/formas_etiquetas.h"
#include "plataforma/sistema/reloj.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <stdexcept>

// The scripts live in a static library: its resources are registered by
// hand before the first read, or the linker may leave them out.
static void registraRecursosConfig() { Q_INIT_RESOURCE(config); }

namespace config {
namespace {

// Codes of the status vector that say a name is taken.
constexpr std::int64_t kMetadatos = 335544351;      // unsuccessful metadata update
constexpr std::int64_t kAlterTable = 336397287;     // ALTER TABLE ... failed
constexpr std::int64_t kLlaveUnica = 335544665;     // unique key violation (here: in the catalogue)
constexpr std::int64_t kTablaExiste = 336068740;    // Table ... already exists
constexpr std::int64_t kIndiceExiste = 336068859;   // Index ... already exists (named constraints too)
constexpr std::int64_t kObjetoExiste = 336068862;   // Sequence ... already exists

const QString kTerminado = QStringLiteral("* Terminado *");
const QString kPlantillas = QStringLiteral(":/config/plantillas");
const QString kVersion = QStringLiteral("InvKVR_DB");

void iniciaRecursos() {
  static const bool hecho = (registraRecursosConfig(), true);
  Q_UNUSED(hecho);
}

QString leeRecurso(const QString& recurso) {
  iniciaRecursos();
  QFile f(recurso);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("No existe el script %1").arg(recurso).toStdString());
  return QString::fromUtf8(f.readAll());
}

// The start of a statement, on one line, to tell in the log which one failed.
QString resumen(const QString& sentencia) {
  const QString linea = sentencia.simplified();
  return linea.size() > 80 ? linea.left(77) + QStringLiteral("...") : linea;
}

// The id of folder `nombre` under `padre` in rb_folder, created when missing.
int carpetaReportes(fb::Query& qConfig, fb::Query& qConfig2, const QString& nombre, int padre) {
  auto busca = [&]() -> int {
    qConfig.setSql(QStringLiteral("SELECT folder_id\n"
                                  "FROM rb_folder\n"
                                  "WHERE name = :name and parent_id = :parent_id"));
    qConfig.bind(QStringLiteral("name"), nombre);
    qConfig.bind(QStringLiteral("parent_id"), padre);
    const auto fila = qConfig.unaFila();
    return fila ? (*fila)[QStringLiteral("FOLDER_ID")].aInt() : 0;
  };
  if (const int id = busca(); id > 0) return id;
  qConfig2.setSql(QStringLiteral("INSERT INTO rb_folder\n"
                                 "(name, parent_id)\n"
                                 "VALUES (:name, :parent_id)"));
  qConfig2.bind(QStringLiteral("name"), nombre);
  qConfig2.bind(QStringLiteral("parent_id"), padre);
  qConfig2.exec();
  // Going on with id 0 would put the next folder at the root, beside the ERP's own.
  const int id = busca();
  if (id <= 0) throw std::runtime_error(QStringLiteral("No se encontró la carpeta %1").arg(nombre).toStdString());
  return id;
}

}  // namespace

Instalador::Instalador(Bitacora bitacora) : bitacora_(std::move(bitacora)) {}

const std::vector<Instalador::Script>& Instalador::scripts() {
  static const std::vector<Script> lista{
      {QStringLiteral("sTablas"), QStringLiteral(":/config/scripts/tablas.sql"),
       QStringLiteral(" - Se crearon las tablas")},
      {QStringLiteral("sDatos"), QStringLiteral(":/config/scripts/datos.sql"),
       QStringLiteral(" - Se insertaron los datos")},
      {QStringLiteral("sIndices"), QStringLiteral(":/config/scripts/indices.sql"),
       QStringLiteral(" - Se crearon los índices")},
      {QStringLiteral("sProcs"), QStringLiteral(":/config/scripts/procs.sql"),
       QStringLiteral(" - Se crearon los procedimientos")},
      {QStringLiteral("sPermisos"), QStringLiteral(":/config/scripts/permisos.sql"),
       QStringLiteral(" - Se dieron permisos")},
  };
  return lista;
}

QString Instalador::texto(const QString& nombre) const {
  if (auto it = reemplazos_.constFind(nombre); it != reemplazos_.cend()) return *it;
  for (const Script& s : scripts())
    if (s.nombre == nombre) return leeRecurso(s.recurso);
  throw std::invalid_argument(QStringLiteral("No hay script %1").arg(nombre).toStdString());
}

void Instalador::reemplazaTexto(const QString& nombre, const QString& texto) { reemplazos_.insert(nombre, texto); }

bool Instalador::yaExiste(const fb::Error& e) {
  if (!e.contiene(kMetadatos)) return false;
  for (std::int64_t c : {kTablaExiste, kIndiceExiste, kObjetoExiste})
    if (e.contiene(c)) return true;
  // A column added a second time collides with its own row in the catalogue.
  return e.contiene(kAlterTable) && e.contiene(kLlaveUnica) && e.texto().contains(QLatin1String("RDB$RELATION_FIELDS"));
}

QString Instalador::lineaBitacora(const QTime& hora, const QString& texto) {
  if (texto.isEmpty()) return {};
  return hora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") + texto;
}

void Instalador::registra(const QString& texto) {
  if (bitacora_) bitacora_(lineaBitacora(sistema::Ahora().time(), texto));
}

Instalador::Resultado Instalador::ejecuta() {
  fallas_ = 0;
  if (esquemaMasNuevo()) return Resultado::Incompatible;
  correScripts();
  creaCarpetas();
  creaPlantillas();
  InstalaFormasEtiquetas(comun::CarpetaFormas());
  if (fallas_ == 0) escribeVersion();
  if (fallas_ == 0) return Resultado::Completo;
  registra(QStringLiteral("No se completó la actualización, no se registró la versión %1 (errores: %2)")
               .arg(comun::kVersionEsquema)
               .arg(fallas_));
  return Resultado::Incompleto;
}

// Only a database that has the settings table can say which version it is
// at; a version that cannot be read counts as none.
bool Instalador::esquemaMasNuevo() {
  comun::Sesion& s = comun::Sesion::actual();
  if (!comun::ExisteTabla(QStringLiteral("KVR_REGISTRO"))) return false;
  QString version;
  try {
    version = comun::UnidadTrabajo(s, comun::UnidadTrabajo::ComoError).corre([] {
      return comun::LeeRegistro(QString(), QString(), QString(), kVersion);
    });
  } catch (const comun::Rechazo&) {
    return false;
  }
  // Ordinal comparison of the texts, as the schema check makes it.
  return QString::compare(version, comun::kVersionEsquema, Qt::CaseSensitive) > 0;
}

void Instalador::correScripts() {
  registra(QStringLiteral("Inicia"));
  for (const Script& s : scripts()) {
    correScript(s);
    registra(s.aviso);
  }
  revisaForma();
  registra(QString());
  registra(kTerminado);
}

// Each statement commits on its own (later ones use what earlier ones
// created); what fails as a whole, outside any statement, rolls back.
void Instalador::correScript(const Script& script) {
  comun::Sesion& s = comun::Sesion::actual();
  try {
    const QString sql = texto(script.nombre);
    comun::UnidadTrabajo(s, comun::UnidadTrabajo::ComoError).corre([&] {
      fb::Script::ejecutar(s.fbDatabase, s.fbUpdateTrans, sql,
                           [this](const QString& sentencia, const fb::Error& e) { return alFallar(sentencia, e); });
    });
  } catch (const comun::Rechazo& r) {
    ++fallas_;
    registra(r.texto());
  }
}

// The tables' statements were skipped wherever a table of the same name was
// there already: each column must now have the type and length the table
// script declares, or the program would cut or refuse its values later.
void Instalador::revisaForma() {
  comun::Sesion& s = comun::Sesion::actual();
  try {
    fb::TransaccionLectura lectura(s.fbDatabase);
    const QStringList diferencias =
        DiferenciasDeForma(s.fbDatabase, lectura.transaccion(), ColumnasDelScript(texto(QStringLiteral("sTablas"))));
    for (const QString& d : diferencias) {
      ++fallas_;
      registra(QStringLiteral("Forma incorrecta: ") + d);
    }
  } catch (const std::exception& e) {
    ++fallas_;
    registra(QStringLiteral("No se pudo revisar la forma de las tablas: ") + comun::TextoExcepcion(e));
  }
}

bool Instalador::alFallar(const QString& sentencia, const fb::Error& e) {
  if (yaExiste(e)) return true;
  ++fallas_;
  registra(QStringLiteral("Falló la sentencia: ") + resumen(sentencia));
  registra(e.texto().simplified());
  return true;
}

void Instalador::creaCarpetas() {
  comun::Sesion& s = comun::Sesion::actual();
  try {
    comun::UnidadTrabajo::EnConfig(s, comun::UnidadTrabajo::ComoError).corre([&] {
      fb::Query qConfig(s.fbConfig, s.fbConfigTrans);
      fb::Query qConfig2(s.fbConfig, s.fbConfigTrans);
      int padre = 0;
      for (const char* nombre : {"Dornalux", "Inventarios", "Formas"})
        padre = carpetaReportes(qConfig, qConfig2, QLatin1String(nombre), padre);
    });
  } catch (const comun::Rechazo& r) {
    ++fallas_;
    registra(QStringLiteral("Error al crear las carpetas para los reportes: ") + r.texto());
  }
}

std::vector<Instalador::PlantillaIncluida> Instalador::plantillasIncluidas() {
  iniciaRecursos();
  std::vector<PlantillaIncluida> r;
  QDirIterator it(kPlantillas, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString ruta = it.next();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
      throw std::runtime_error(QStringLiteral("No se pudo leer la plantilla %1").arg(ruta).toStdString());
    QStringList carpetas = ruta.mid(kPlantillas.size() + 1).split(u'/');
    carpetas.removeLast();
    r.push_back({carpetas, QFileInfo(ruta).completeBaseName(), f.readAll()});
  }
  // The same order on every run, whatever order the resources come in.
  std::sort(r.begin(), r.end(), [](const PlantillaIncluida& a, const PlantillaIncluida& b) {
    return std::tie(a.carpetas, a.nombre) < std::tie(b.carpetas, b.nombre);
  });
  return r;
}

int Instalador::carpetaDe(fb::Database& db, fb::Transaction& tr, const QStringList& carpetas) {
  fb::Query qConfig(db, tr);
  fb::Query qConfig2(db, tr);
  int carpeta = 0;
  for (const QString& nombre : carpetas) carpeta = carpetaReportes(qConfig, qConfig2, nombre, carpeta);
  return carpeta;
}

QStringList Instalador::instalaPlantillas(fb::Database& db, fb::Transaction& tr) {
  informes::AlmacenPlantillas almacen(db, tr);
  QStringList escritas;
  for (const PlantillaIncluida& p : plantillasIncluidas()) {
    const int carpeta = carpetaDe(db, tr, p.carpetas);
    bool esta = false;
    for (const informes::EntradaPlantilla& e : almacen.lista(carpeta)) esta = esta || e.nombre == p.nombre;
    almacen.cierra();
    if (esta) continue;
    almacen.guarda(carpeta, p.nombre, p.xml);
    escritas.append((p.carpetas + QStringList{p.nombre}).join(u'/'));
  }
  return escritas;
}

void Instalador::creaPlantillas() {
  comun::Sesion& s = comun::Sesion::actual();
  try {
    // Silent when it works: the log keeps the lines its readers know.
    comun::UnidadTrabajo::EnConfig(s, comun::UnidadTrabajo::ComoError).corre([&] {
      instalaPlantillas(s.fbConfig, s.fbConfigTrans);
    });
  } catch (const comun::Rechazo& r) {
    ++fallas_;
    registra(QStringLiteral("Error al instalar las plantillas de los reportes: ") + r.texto());
  }
}

// A settings write: it commits the update transaction.
void Instalador::escribeVersion() {
  comun::Sesion& s = comun::Sesion::actual();
  try {
    comun::UnidadTrabajo(s, comun::UnidadTrabajo::ComoError).corre([] {
      QString version = comun::kVersionEsquema;
      comun::ValorRegistro(QString(), QString(), QString(), kVersion, version, false);
    });
  } catch (const comun::Rechazo& r) {
    ++fallas_;
    registra(QStringLiteral("Error al registrar la versión de la base de datos: ") + r.texto());
  }
}

}  // namespace config
