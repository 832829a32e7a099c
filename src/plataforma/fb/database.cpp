#include "plataforma/fb/interno.h"

#include <QFile>

#include <algorithm>

namespace fb {
namespace {

using Firebird::IXpbBuilder;
using Firebird::ThrowStatusWrapper;

QByteArray dpbDe(const ParametrosConexion& p, int dialecto, int pageSize) {
  // A refused password is not quoted back, not even one character of it.
  if (primerNoWin1252(p.password) >= 0)
    fallaUso(QStringLiteral("La contraseña tiene un carácter que la base de datos no admite"));
  return construyeXpb(IXpbBuilder::DPB, [&](IXpbBuilder* b, ThrowStatusWrapper* st) {
    b->insertString(st, isc_dpb_user_name, aWin1252(p.usuario).constData());
    b->insertString(st, isc_dpb_password, aWin1252(p.password).constData());
    if (!p.rol.isEmpty()) b->insertString(st, isc_dpb_sql_role_name, aWin1252(p.rol).constData());
    if (!p.lcCtype.isEmpty()) b->insertString(st, isc_dpb_lc_ctype, p.lcCtype.toLatin1().constData());
    b->insertInt(st, isc_dpb_sql_dialect, dialecto);
    if (pageSize > 0) {  // a new database
      b->insertInt(st, isc_dpb_page_size, pageSize);
      b->insertInt(st, isc_dpb_force_write, p.escrituraForzada ? 1 : 0);
    }
  });
}

// "path", "host:path" and "host/port:path" all go to the dispatcher as they
// stand: it picks the embedded engine or the network by the name itself.
QByteArray archivoDe(const ParametrosConexion& p) { return QFile::encodeName(p.base); }

Ref<Firebird::IProvider> proveedor() { return Ref<Firebird::IProvider>(maestro()->getDispatcher()); }

}  // namespace

Database::Database() : impl_(std::make_unique<Impl>()) {}

// Transactions and queries may outlive their database: they are told it is
// gone, so their destructors do not reach back into it.
Database::~Database() {
  try {
    desconectar();
  } catch (...) {
  }
  for (Transaction* t : transacciones_) t->olvidar();
  for (Query::Impl* q : impl_->consultas) q->olvidaDb();
}

void Database::conectar() {
  if (conectado()) desconectar();
  const QByteArray dpb = dpbDe(params_, params_.dialecto, 0);
  const QByteArray archivo = archivoDe(params_);
  impl_->att = llama([&](ThrowStatusWrapper* st) {
    return proveedor()->attachDatabase(st, archivo.constData(), static_cast<unsigned>(dpb.size()),
                                       reinterpret_cast<const unsigned char*>(dpb.constData()));
  });
}

void Database::crear(const ParametrosConexion& p, int pageSize) {
  if (conectado()) desconectar();
  params_ = p;
  const QByteArray dpb = dpbDe(params_, 3, pageSize);
  const QByteArray archivo = archivoDe(params_);
  impl_->att = llama([&](ThrowStatusWrapper* st) {
    return proveedor()->createDatabase(st, archivo.constData(), static_cast<unsigned>(dpb.size()),
                                       reinterpret_cast<const unsigned char*>(dpb.constData()));
  });
}

bool Database::conectado() const { return impl_->att != nullptr; }

std::size_t Database::sentenciasConservadas() const { return impl_->conservadas.size(); }

bool Database::vive() {
  if (!conectado()) return false;
  try {
    llama([&](ThrowStatusWrapper* st) { impl_->att->ping(st); });
    return true;
  } catch (const Error&) {
    return false;
  }
}

// Statements and cursors belong to the attachment: they go before it does,
// and each Query prepares again on its next run.
static void sueltaTodo(std::vector<Transaction*>& transacciones, std::vector<Query::Impl*>& consultas) {
  for (Transaction* t : transacciones) {
    if (!t->activa()) continue;
    try {
      t->rollback();
    } catch (const Error&) {
      // rollback() lets go of the handle even when the server cannot answer.
    }
  }
  for (Query::Impl* q : consultas) q->liberaSentencia();
}

void Database::desconectar() {
  if (!conectado()) return;
  sueltaTodo(transacciones_, impl_->consultas);
  impl_->sueltaConservadas();
  Firebird::IAttachment* att = std::exchange(impl_->att, nullptr);
  try {
    llama([&](ThrowStatusWrapper* st) { att->detach(st); });
  } catch (const Error& e) {
    att->release();
    // A link that is already gone leaves nothing to close.
    if (e.categoria() != Categoria::ConexionPerdida) throw;
  }
}

void Database::eliminar() {
  if (!conectado()) fallaUso(QStringLiteral("La base de datos no está conectada"));
  sueltaTodo(transacciones_, impl_->consultas);
  impl_->sueltaConservadas();
  llama([&](ThrowStatusWrapper* st) { impl_->att->dropDatabase(st); });
  impl_->att = nullptr;
}

QString Database::usuarioConectado() {
  ParametrosTransaccion p;
  p.escritura = false;
  Transaction t(*this, p);
  Query q(*this, t);
  q.setSql(QStringLiteral("select current_user from rdb$database"));
  q.exec();
  const QString usuario = q.fetch() ? q.campo(0).aString() : QString();
  q.close();
  t.commit();
  return usuario;
}

}  // namespace fb
