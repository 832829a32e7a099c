#include "plataforma/fb/interno.h"

#include <algorithm>
#include <utility>

namespace fb {
namespace {

using Firebird::IXpbBuilder;
using Firebird::ThrowStatusWrapper;

void insertaAislamiento(IXpbBuilder* b, ThrowStatusWrapper* st, Aislamiento a) {
  switch (a) {
    case Aislamiento::ReadCommittedRecVersion:
      b->insertTag(st, isc_tpb_read_committed);
      b->insertTag(st, isc_tpb_rec_version);
      break;
    case Aislamiento::ReadCommittedNoRecVersion:
      b->insertTag(st, isc_tpb_read_committed);
      b->insertTag(st, isc_tpb_no_rec_version);
      break;
    case Aislamiento::Concurrency: b->insertTag(st, isc_tpb_concurrency); break;
    case Aislamiento::Consistency: b->insertTag(st, isc_tpb_consistency); break;
  }
}

QByteArray tpbDe(const ParametrosTransaccion& p) {
  return construyeXpb(IXpbBuilder::TPB, [&](IXpbBuilder* b, ThrowStatusWrapper* st) {
    b->insertTag(st, p.escritura ? isc_tpb_write : isc_tpb_read);
    b->insertTag(st, p.espera ? isc_tpb_wait : isc_tpb_nowait);
    insertaAislamiento(b, st, p.aislamiento);
    // Table names as the catalogue keeps unquoted names: upper case.
    for (const QString& tabla : p.reservarEscritura) {
      b->insertString(st, isc_tpb_lock_write, aWin1252(tabla.toUpper()).constData());
      b->insertTag(st, isc_tpb_protected);
    }
  });
}

EspiaTransacciones& espia() {
  static EspiaTransacciones e;
  return e;
}

thread_local bool t_automatico = false;

void avisaEspia(const Transaction& t, FinTransaccion fin) {
  if (espia()) espia()(t, fin, t_automatico);
}

}  // namespace

void InstalaEspiaTransacciones(EspiaTransacciones e) { espia() = std::move(e); }

void commitAutomatico(Transaction& t) {
  t_automatico = true;
  try {
    t.commit();
  } catch (...) {
    t_automatico = false;
    throw;
  }
  t_automatico = false;
}

Transaction::Transaction(Database& db, ParametrosTransaccion p)
    : db_(db), params_(std::move(p)), impl_(std::make_unique<Impl>()) {
  db_.transacciones_.push_back(this);
}

Transaction::~Transaction() {
  if (impl_->dbViva) {
    if (activa()) {
      try {
        rollback();
      } catch (...) {
      }
    }
    auto& lista = db_.transacciones_;
    lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
  }
  for (Query::Impl* q : impl_->consultas) q->olvidaTr();
}

static void exigeDb(const Transaction::Impl& impl) {
  if (!impl.dbViva) fallaUso(QStringLiteral("La base de datos de la transacción ya no existe"));
}

static void exigeActiva(const Transaction& t) {
  if (!t.activa()) fallaUso(QStringLiteral("La transacción no está activa"));
}

// The server closes a transaction's cursors when it ends; the queries let go
// of theirs first so none is left pointing at a closed one.
static void cierraCursores(Transaction::Impl& impl) {
  for (Query::Impl* q : impl.consultas) q->cierraCursor();
}

void Transaction::start() {
  exigeDb(*impl_);
  if (activa()) fallaUso(QStringLiteral("La transacción ya está activa"));
  if (!db_.conectado()) fallaUso(QStringLiteral("La base de datos no está conectada"));
  const QByteArray tpb = tpbDe(params_);
  Firebird::IAttachment* att = db_.impl().att;
  impl_->tra = llama([&](ThrowStatusWrapper* st) {
    return att->startTransaction(st, static_cast<unsigned>(tpb.size()),
                                 reinterpret_cast<const unsigned char*>(tpb.constData()));
  });
}

// commit() and rollback() release the client's handle themselves on success.
void Transaction::commit() {
  exigeActiva(*this);
  cierraCursores(*impl_);
  llama([&](ThrowStatusWrapper* st) { impl_->tra->commit(st); });
  impl_->tra = nullptr;
  avisaEspia(*this, FinTransaccion::Commit);
}

void Transaction::commitRetaining() {
  exigeActiva(*this);
  llama([&](ThrowStatusWrapper* st) { impl_->tra->commitRetaining(st); });
}

// A rollback that fails (the link is gone) still ends the transaction here:
// there is nothing left to undo on a dead attachment.
void Transaction::rollback() {
  exigeActiva(*this);
  cierraCursores(*impl_);
  Firebird::ITransaction* tra = std::exchange(impl_->tra, nullptr);
  avisaEspia(*this, FinTransaccion::Rollback);
  try {
    llama([&](ThrowStatusWrapper* st) { tra->rollback(st); });
  } catch (const Error&) {
    tra->release();
    throw;
  }
}

bool Transaction::activa() const { return impl_->tra != nullptr; }

namespace {

ParametrosTransaccion soloLectura(ParametrosTransaccion p) {
  p.escritura = false;
  p.reservarEscritura.clear();
  return p;
}

}  // namespace

TransaccionLectura::TransaccionLectura(Database& db, ParametrosTransaccion p) : tr_(db, soloLectura(std::move(p))) {
  tr_.start();
}

// A read-only transaction has nothing to keep: its commit only frees it on
// the server. One that cannot commit (the link is gone) is rolled back by
// the Transaction's own destructor.
TransaccionLectura::~TransaccionLectura() {
  if (!tr_.activa()) return;
  try {
    tr_.commit();
  } catch (...) {
  }
}

void Transaction::olvidar() {
  if (impl_->tra) impl_->tra->release();
  impl_->tra = nullptr;
  impl_->dbViva = false;
}

}  // namespace fb
