#include "plataforma/fb/interno.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace fb {
namespace {

std::atomic<bool> g_enlacePerdido{false};

// Which category a single code belongs to; Otra when it names none.
Categoria categoriaDe(std::int64_t c) {
  switch (c) {
    case codigo::deadlock: return Categoria::Bloqueo;
    case codigo::lockConflict: return Categoria::Conflicto;
    case codigo::noDup:
    case codigo::noDupAlt:
    case codigo::uniqueKey: return Categoria::Duplicado;
    case codigo::foreignKey: return Categoria::LlaveForanea;
    case codigo::login: return Categoria::Login;
    case codigo::network:
    case codigo::netRead:
    case codigo::netWrite:
    case codigo::attShutdown:
    case codigo::connectReject:
    case codigo::lostConnection:
    case codigo::connLost:
    case codigo::shutdown: return Categoria::ConexionPerdida;
    default: return Categoria::Otra;
  }
}

// The isc_arg_gds entries of a status vector, in order. Every other entry is
// an argument of the code before it and takes one slot (two for cstring).
std::vector<std::int64_t> codigosDe(const intptr_t* v) {
  std::vector<std::int64_t> codigos;
  for (std::size_t i = 0; v && v[i] != isc_arg_end;) {
    const intptr_t tipo = v[i];
    if (tipo == isc_arg_gds && v[i + 1] != 0) codigos.push_back(v[i + 1]);
    i += tipo == isc_arg_cstring ? 3 : 2;
  }
  return codigos;
}

QString textoDe(const Firebird::IStatus* status) {
  std::array<char, 4096> buf{};
  const unsigned n = util()->formatStatus(buf.data(), buf.size() - 1, const_cast<Firebird::IStatus*>(status));
  return deWin1252(QByteArray(buf.data(), static_cast<int>(std::min<std::size_t>(n, buf.size() - 1))));
}

QString sqlStateDe(const Firebird::IStatus* status) {
  std::array<char, 8> estado{};
  fb_sqlstate(estado.data(), status->getErrors());
  return QString::fromLatin1(estado.data());
}

}  // namespace

Error::Error(std::vector<std::int64_t> codigos, QString texto, QString sqlState)
    : std::runtime_error(texto.toStdString()),
      codigos_(std::move(codigos)),
      texto_(std::move(texto)),
      sqlState_(std::move(sqlState)) {}

bool Error::contiene(std::int64_t c) const {
  return std::find(codigos_.begin(), codigos_.end(), c) != codigos_.end();
}

// The first code that names a category decides it: a row conflict reports
// deadlock before update conflict, a lost link reports its network code first.
Categoria Error::categoria() const {
  for (std::int64_t c : codigos_) {
    const Categoria cat = categoriaDe(c);
    if (cat != Categoria::Otra) return cat;
  }
  return Categoria::Otra;
}

Error errorDe(const Firebird::IStatus* status) {
  Error e(codigosDe(status->getErrors()), textoDe(status), sqlStateDe(status));
  if (e.categoria() == Categoria::ConexionPerdida) g_enlacePerdido = true;
  return e;
}

bool EnlacePerdido() { return g_enlacePerdido; }
void OlvidaEnlacePerdido() { g_enlacePerdido = false; }

void fallaUso(const QString& texto) { throw Error({}, texto); }

Firebird::IMaster* maestro() {
  static Firebird::IMaster* m = Firebird::fb_get_master_interface();
  return m;
}

Firebird::IUtil* util() {
  static Firebird::IUtil* u = maestro()->getUtilInterface();
  return u;
}

}  // namespace fb
