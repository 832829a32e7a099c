/*
 * Maps registry-style keys and values onto one INI file through QSettings. A key path is split at
 * "\" into levels, and grupoDe walks the stored groups level by level, reusing any spelling
 * already stored without regard to case. Names not yet stored are percent-encoded so that "/" and
 * "\" cannot split them. abreClave keeps the resulting group in grupo_, and the value methods
 * resolve names within it the same way. Every write or delete syncs the file at once and reports
 * the QSettings status.
 */
#include "plataforma/sistema/registro.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace sistema {
namespace {

// A function-local static, so the fixed root is shared by every Registro for the rest of the run.
QString& raizFijada() {
  static QString raiz;
  return raiz;
}

// A registry name may hold "/" (and a value name "\"), which QSettings would
// take for a group separator: those and "%" itself are written as %XX.
QString codifica(const QString& nombre) {
  QString r;
  r.reserve(nombre.size());
  for (QChar c : nombre) {
    // Escaping "%" itself keeps a name's literal "%2F" from coming back as a slash. Example:
    // "a/b%" is stored as "a%2Fb%25", and "%2F" is stored as "%252F".
    if (c == u'%') r += QLatin1String("%25");
    else if (c == u'/') r += QLatin1String("%2F");
    else if (c == u'\\') r += QLatin1String("%5C");
    else r += c;
  }
  return r;
}

QString decodifica(const QString& nombre) {
  QString r;
  r.reserve(nombre.size());
  for (qsizetype i = 0; i < nombre.size(); ++i) {
    // A "%" followed by two hex digits becomes that character; any other "%" is kept as it is.
    // Example: "a%2Fb" gives "a/b", while "50%" stays "50%".
    const QStringView par = QStringView(nombre).mid(i + 1, 2);
    if (nombre[i] == u'%' && par.size() == 2) {
      bool ok = false;
      const int codigo = par.toInt(&ok, 16);
      if (ok) {
        r += QChar(codigo);
        i += 2;
        continue;
      }
    }
    r += nombre[i];
  }
  return r;
}

QStringList nivelesDe(const QString& clave) {
  // Example: "\Software\Carmolt\" gives the two levels Software and Carmolt; empty pieces from
  // doubled or outer "\" are dropped.
  return clave.split(u'\\', Qt::SkipEmptyParts);
}

QString une(const QString& grupo, const QString& nombre) {
  return grupo.isEmpty() ? nombre : grupo + u'/' + nombre;
}

// The stored spelling of `nombre` among `existentes` (already decoded names
// compare without regard to case), or nothing.
std::optional<QString> buscaSinMayusculas(const QStringList& existentes, const QString& nombre) {
  for (const QString& e : existentes)
    if (decodifica(e).compare(nombre, Qt::CaseInsensitive) == 0) return e;
  return std::nullopt;
}

// The names returned are the stored ones, still encoded.
QStringList hijos(QSettings& ini, const QString& grupo, bool grupos) {
  ini.beginGroup(grupo);
  const QStringList r = grupos ? ini.childGroups() : ini.childKeys();
  ini.endGroup();
  return r;
}

}  // namespace

Registro::Registro(RaizRegistro raiz) : ini_(std::make_unique<QSettings>(archivo(raiz), QSettings::IniFormat)) {}

Registro::~Registro() = default;

QString Registro::carpetaRaiz() {
  if (!raizFijada().isEmpty()) return raizFijada();
  const QString entorno = qEnvironmentVariable("QUOLMERA_REGISTRO");
  if (!entorno.isEmpty()) return QDir::cleanPath(entorno);
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quolmera/registro");
}

void Registro::fijaCarpetaRaiz(const QString& carpeta) { raizFijada() = carpeta; }

QString Registro::archivo(RaizRegistro raiz) {
  const QString nombre = raiz == RaizRegistro::Maquina ? QStringLiteral("HKEY_LOCAL_MACHINE.ini")
                                                      : QStringLiteral("HKEY_CURRENT_USER.ini");
  return carpetaRaiz() + u'/' + nombre;
}

// The INI group of `clave`: each level takes the spelling already stored,
// when there is one, so that names match without regard to case.
QString Registro::grupoDe(const QString& clave, bool* existe) const {
  QString grupo;
  *existe = true;
  for (const QString& nivel : nivelesDe(clave)) {
    // Once one level is missing, no deeper level can exist, so the deeper levels skip the lookup
    // and take their encoded name. Example: with Software/Carmolt stored, "software\carmolt\Lista"
    // gives "Software/Carmolt/Lista" and existe false.
    const auto guardado = *existe ? buscaSinMayusculas(hijos(*ini_, grupo, true), nivel) : std::nullopt;
    if (!guardado) *existe = false;
    grupo = une(grupo, guardado.value_or(codifica(nivel)));
  }
  return grupo;
}

bool Registro::abreClave(const QString& clave, bool crear) {
  bool existe = false;
  const QString grupo = grupoDe(clave, &existe);
  // With crear, a missing group is only remembered here; nothing reaches the file until a value is
  // written.
  if (!existe && !crear) return false;
  grupo_ = grupo;
  abierta_ = true;
  return true;
}

void Registro::cierraClave() {
  grupo_.clear();
  abierta_ = false;
}

bool Registro::existeClave(const QString& clave) const {
  bool existe = false;
  grupoDe(clave, &existe);
  return existe;
}

QString Registro::nombreValor(const QString& nombre) const {
  // Value names resolve like key levels: an existing name in any case is reused, otherwise the
  // encoded new name is used.
  return buscaSinMayusculas(hijos(*ini_, grupo_, false), nombre).value_or(codifica(nombre));
}

bool Registro::existeValor(const QString& nombre) const {
  return abierta_ && ini_->contains(une(grupo_, nombreValor(nombre)));
}

std::optional<int> Registro::leeEntero(const QString& nombre) const {
  if (!existeValor(nombre)) return std::nullopt;
  bool ok = false;
  // Values come back as text and are trimmed, so " 12 " reads as 12 while "12a" gives nullopt.
  const int n = ini_->value(une(grupo_, nombreValor(nombre))).toString().trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

QString Registro::leeTexto(const QString& nombre) const {
  if (!abierta_) return {};
  return ini_->value(une(grupo_, nombreValor(nombre))).toString();
}

bool Registro::escribe(const QString& nombre, const QVariant& dato) {
  if (!abierta_) return false;
  // The root folder is created before a write, so the INI file has a folder to go in.
  QDir().mkpath(carpetaRaiz());
  ini_->setValue(une(grupo_, nombreValor(nombre)), dato);
  ini_->sync();
  // Because of the sync just before, the status reflects this write's outcome.
  return ini_->status() == QSettings::NoError;
}

bool Registro::escribeEntero(const QString& nombre, int dato) { return escribe(nombre, dato); }

bool Registro::escribeTexto(const QString& nombre, const QString& dato) { return escribe(nombre, dato); }

bool Registro::borraValor(const QString& nombre) {
  if (!existeValor(nombre)) return false;
  ini_->remove(une(grupo_, nombreValor(nombre)));
  ini_->sync();
  return ini_->status() == QSettings::NoError;
}

QStringList Registro::subclaves() const {
  QStringList r;
  if (abierta_)
    for (const QString& g : hijos(*ini_, grupo_, true)) r << decodifica(g);
  return r;
}

QStringList Registro::valores() const {
  QStringList r;
  if (abierta_)
    for (const QString& k : hijos(*ini_, grupo_, false)) r << decodifica(k);
  return r;
}

}  // namespace sistema
