/*
 * Prepares and runs statements through the Firebird OO API. Query holds the text and the bound
 * values, and its Impl holds the prepared statement, the input and output messages (Mensaje), the
 * buffers and the cursor. setSql and bind set the values. prepare reuses a statement kept by the
 * attachment or prepares a new one, then describes it. exec converts the values into the input
 * buffer, using an adjusted layout when the server must convert some of them, and then either
 * opens a cursor or executes. fetch turns each row into Campo values. Database and Transaction
 * list each live Query::Impl, so olvidaDb and olvidaTr can detach it.
 */
#include "plataforma/fb/interno.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace fb {
namespace {

using Firebird::IMessageMetadata;
using Firebird::IStatement;
using Firebird::ThrowStatusWrapper;

// Removes every entry equal to p, not just the first.
template <class T>
void quita(std::vector<T*>& lista, T* p) {
  lista.erase(std::remove(lista.begin(), lista.end(), p), lista.end());
}

QString nombreDe(const char* texto) { return deWin1252(QByteArray(texto)); }

// The parameters' layout with the shapes in `formas` where they differ from
// the server's, for values the server has to convert itself.
IMessageMetadata* ajusta(IMessageMetadata* base, const std::vector<Forma>& declaradas, const std::vector<Forma>& formas) {
  return llama([&](ThrowStatusWrapper* st) {
    Ref<Firebird::IMetadataBuilder> b(base->getBuilder(st));
    for (unsigned i = 0; i < formas.size(); ++i) {
      // Only parameters whose shape changed are rewritten; the rest keep the server's description.
      if (formas[i] == declaradas[i]) continue;
      // Setting the low bit of a Firebird type code marks the parameter nullable, so it keeps its
      // null indicator.
      b->setType(st, i, formas[i].tipo | 1);
      b->setSubType(st, i, formas[i].subTipo);
      b->setLength(st, i, formas[i].longitud);
      b->setCharSet(st, i, formas[i].charset);
      b->setScale(st, i, formas[i].escala);
    }
    return b->getMetadata(st);
  });
}

// Writes the bytes into a new blob in segments of at most 65535 bytes, so 150000 bytes go as
// 65535, 65535 and 18930. Empty bytes write no segment. The returned id is what the parameter
// carries.
ISC_QUAD creaBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, const QByteArray& bytes) {
  ISC_QUAD id{};
  llama([&](ThrowStatusWrapper* st) {
    Ref<Firebird::IBlob> blob(att->createBlob(st, tra, &id, 0, nullptr));
    constexpr qsizetype kTrozo = 65535;
    for (qsizetype i = 0; i < bytes.size(); i += kTrozo) {
      const auto n = std::min(kTrozo, bytes.size() - i);
      blob->putSegment(st, static_cast<unsigned>(n), bytes.constData() + i);
    }
    blob->close(st);
    blob.take();  // close() released it
  });
  return id;
}

}  // namespace

// --- Mensaje ---

void Mensaje::toma(IMessageMetadata* m) {
  // The earlier description is released first. From here the message owns m until suelta, and it
  // records each parameter's shape and its data and null offsets.
  suelta();
  meta = m;
  llama([&](ThrowStatusWrapper* st) {
    const unsigned n = m->getCount(st);
    for (unsigned i = 0; i < n; ++i) {
      formas.push_back(formaDe(m, i));
      datos.push_back(m->getOffset(st, i));
      nulos.push_back(m->getNullOffset(st, i));
    }
    longitud = m->getMessageLength(st);
  });
}

void Mensaje::suelta() noexcept {
  if (meta) meta->release();
  meta = nullptr;
  formas.clear();
  datos.clear();
  nulos.clear();
  longitud = 0;
}

// --- Database::Impl ---

// Enough for the statements a few windows run on every open; each kept one
// holds a statement of the server's until the attachment lets it go.
constexpr std::size_t kConservadas = 16;

// Searches from the newest entry. Erasing the entry hands the statement to the caller, who must
// release it or keep it again. Returns nullptr when no kept statement has this text.
Firebird::IStatement* Database::Impl::tomaConservada(const QString& sql) noexcept {
  for (auto it = conservadas.rbegin(); it != conservadas.rend(); ++it) {
    if (it->sql != sql) continue;
    Firebird::IStatement* st = it->st;
    conservadas.erase(std::next(it).base());
    return st;
  }
  return nullptr;
}

void Database::Impl::conserva(const QString& sql, Firebird::IStatement* st) noexcept {
  // Two queries of one text alive at once prepared it twice: one is enough.
  if (std::any_of(conservadas.begin(), conservadas.end(), [&](const Conservada& c) { return c.sql == sql; })) {
    st->release();
    return;
  }
  try {
    // If storing the entry throws, the statement is released, so noexcept holds and nothing leaks.
    conservadas.push_back({sql, st});
  } catch (...) {
    st->release();
    return;
  }
  // A seventeenth entry pushes out the oldest, at the front, which is released.
  if (conservadas.size() <= kConservadas) return;
  conservadas.front().st->release();
  conservadas.erase(conservadas.begin());
}

void Database::Impl::sueltaConservadas() noexcept {
  for (Conservada& c : conservadas) c.st->release();
  conservadas.clear();
}

// --- Query::Impl ---

void Query::Impl::cierraCursor() noexcept {
  if (!rs) return;
  Estado st;
  try {
    // When close throws, the cursor is released directly instead; either way rs ends null.
    rs->close(st.get());
  } catch (const Firebird::FbException&) {
    rs->release();
  }
  rs = nullptr;
}

void Query::Impl::liberaSentencia() noexcept {
  cierraCursor();
  entrada.suelta();
  ajustada.suelta();
  salida.suelta();
  // A statement goes back to the attachment only when keeping is on and the attachment is still
  // connected. It is keyed by `enviada`, the text actually sent.
  if (st && conservar && db && db->conectado())
    db->impl().conserva(enviada, st);
  else if (st)
    st->release();
  st = nullptr;
  preparada.clear();
  enviada.clear();
}

void Query::Impl::olvidaDb() noexcept {
  // The statement belongs to the attachment, so it is released before the attachment is forgotten.
  liberaSentencia();
  db = nullptr;
}

void Query::Impl::olvidaTr() noexcept {
  // Only the cursor depends on the transaction; the prepared statement stays usable with another
  // one.
  cierraCursor();
  tr = nullptr;
}

// --- Query ---

Query::Query(Database& db, Transaction& tr) : db_(db), tr_(tr), impl_(std::make_unique<Impl>()) {
  // Registering in both lists lets the database and the transaction detach this query if they go
  // first. The destructor unregisters from whichever is still set.
  if (&tr.database() != &db) fallaUso(QStringLiteral("La transacción es de otra base de datos"));
  impl_->db = &db;
  impl_->tr = &tr;
  db.impl().consultas.push_back(impl_.get());
  tr.impl().consultas.push_back(impl_.get());
}

Query::~Query() {
  impl_->liberaSentencia();
  if (impl_->db) quita(impl_->db->impl().consultas, impl_.get());
  if (impl_->tr) quita(impl_->tr->impl().consultas, impl_.get());
}

static SqlConParametros partesDe(const QString& sql, bool paramCheck) {
  // With the check on, named parameters are extracted; otherwise the text is sent unchanged, with
  // no names.
  if (paramCheck) return extraeParametros(sql);
  return SqlConParametros{sql, {}, {}};
}

// Every setSql starts with all parameters unbound (NULL), so values of an
// earlier run never leak into the next one; the same text keeps its
// prepared statement.
void Query::setSql(const QString& sql) {
  // A different text drops the prepared statement; the same text keeps it and only resets the
  // values.
  close();
  if (sql != sql_) {
    impl_->liberaSentencia();
    sql_ = sql;
    impl_->partes = partesDe(sql_, impl_->paramCheck);
  }
  // There is one NULL value per name. With the check off there are none, and bind by position
  // grows the list.
  impl_->valores.assign(static_cast<std::size_t>(impl_->partes.nombres.size()), Valor{});
}

void Query::setParamCheck(bool on) {
  if (on == impl_->paramCheck) return;
  close();
  impl_->liberaSentencia();
  impl_->paramCheck = on;
  impl_->partes = partesDe(sql_, on);
  impl_->valores.assign(static_cast<std::size_t>(impl_->partes.nombres.size()), Valor{});
}

// What the database would store changed is refused here, before any
// statement runs: the server turns a NaN into a NUMERIC's lowest value, and
// a character Windows-1252 lacks would become a "?".
static void exigeGuardable(const QString& nombre, const Valor& v) {
  if (const auto* d = std::get_if<double>(&v); d && !std::isfinite(*d))
    fallaUso(QStringLiteral("El valor del parámetro %1 no es un número (%2)")
                 .arg(nombre, std::isnan(*d) ? QStringLiteral("NaN") : QStringLiteral("infinito")));
  if (const auto* t = std::get_if<QString>(&v))
    if (const qsizetype i = primerNoWin1252(*t); i >= 0)
      fallaUso(QStringLiteral("Parámetro %1: %2").arg(nombre, textoNoWin1252(*t, i)));
}

Query& Query::bind(int posicion, const Valor& v) {
  // Binding by position needs the name check off.
  if (impl_->paramCheck) fallaUso(QStringLiteral("Los parámetros por posición piden la revisión de nombres apagada"));
  if (posicion < 0) fallaUso(QStringLiteral("No hay parámetro número %1").arg(posicion));
  const auto i = static_cast<std::size_t>(posicion);
  // The list grows as needed: bind(3, v) on an empty list gives four values, the first three NULL.
  if (i >= impl_->valores.size()) impl_->valores.resize(i + 1);
  // Messages number the parameter from 1.
  exigeGuardable(QString::number(posicion + 1), v);
  impl_->valores[i] = v;
  return *this;
}

Query& Query::bind(const QString& nombre, const Valor& v) {
  // The name is looked up in uppercase.
  const auto i = impl_->partes.nombres.indexOf(nombre.toUpper());
  if (i < 0) fallaUso(QStringLiteral("La sentencia no tiene el parámetro %1").arg(nombre));
  exigeGuardable(nombre, v);
  impl_->valores[static_cast<std::size_t>(i)] = v;
  return *this;
}

void Query::clearBindings() { std::fill(impl_->valores.begin(), impl_->valores.end(), Valor{}); }

QStringList Query::parametros() const { return impl_->partes.nombres; }

// The statement needs a live attachment and a running transaction; with
// autoStart the transaction is started here.
static void exigeListo(Query::Impl& q, bool autoStart) {
  if (!q.db) fallaUso(QStringLiteral("La base de datos de la consulta ya no existe"));
  if (!q.tr) fallaUso(QStringLiteral("La transacción de la consulta ya no existe"));
  if (!q.db->conectado()) fallaUso(QStringLiteral("La base de datos no está conectada"));
  if (q.tr->activa()) return;
  if (!autoStart) fallaUso(QStringLiteral("La transacción no está activa"));
  q.tr->start();
}

static void describe(Query::Impl& q) {
  llama([&](ThrowStatusWrapper* st) {
    // The statement type decides, in exec, whether a COMMIT or ROLLBACK is passed to the
    // Transaction, and in esConsulta whether it is a select.
    q.tipoSentencia = q.st->getType(st);
    // A statement with a cursor is opened in exec; one without is executed, and any single output
    // row is read then.
    q.conCursor = (q.st->getFlags(st) & IStatement::FLAG_HAS_CURSOR) != 0;
    q.entrada.toma(q.st->getInputMetadata(st));
    q.salida.toma(q.st->getOutputMetadata(st));
    q.alias.clear();
    q.campos.clear();
    q.nombres.clear();
    IMessageMetadata* m = q.salida.meta;
    for (unsigned i = 0; i < q.salida.formas.size(); ++i) {
      const QString alias = nombreDe(m->getAlias(st, i));
      const QString campo = nombreDe(m->getField(st, i));
      // Aliases and field names are stored uppercased for buscaCampo, while `nombres` keeps the
      // original case and prefers the alias.
      q.alias.append(alias.toUpper());
      q.campos.append(campo.toUpper());
      q.nombres.append(alias.isEmpty() ? campo : alias);
    }
  });
  // The output buffer is zeroed to the message length, ready for execute or fetchNext.
  q.bufSalida.assign(q.salida.longitud, 0);
}

bool Query::esConsulta() const {
  const Impl& q = *impl_;
  if (!q.st) fallaUso(QStringLiteral("La sentencia no está preparada"));
  return q.tipoSentencia == isc_info_sql_stmt_select || q.tipoSentencia == isc_info_sql_stmt_select_for_upd;
}

void Query::prepare() {
  Impl& q = *impl_;
  exigeListo(q, autoStart_);
  // The same text already prepared needs nothing more. `preparada` holds the caller's text and
  // `enviada` the text sent after parameter extraction.
  if (q.st && q.preparada == sql_) return;
  q.liberaSentencia();
  if (q.partes.sql.trimmed().isEmpty()) fallaUso(QStringLiteral("La sentencia está vacía"));
  // A kept statement is found by the text sent, so another Query with the same text can take it.
  if (q.conservar) q.st = q.db->impl().tomaConservada(q.partes.sql);
  if (q.st) {
    // Kept by the attachment: its description came with its prepare, so
    // describing it again asks the server nothing.
    try {
      describe(q);
    } catch (...) {
      // A kept statement that fails to describe is released, not put back.
      q.st->release();
      q.st = nullptr;
      throw;
    }
    q.preparada = sql_;
    q.enviada = q.partes.sql;
    return;
  }
  // The text is sent in Windows-1252, in the database's dialect, with its metadata fetched along
  // with the prepare.
  const QByteArray texto = aWin1252(q.partes.sql);
  Firebird::IAttachment* att = q.db->impl().att;
  Firebird::ITransaction* tra = q.tr->impl().tra;
  const auto dialecto = static_cast<unsigned>(q.db->dialecto());
  q.st = llama([&](ThrowStatusWrapper* st) {
    return att->prepare(st, tra, static_cast<unsigned>(texto.size()), texto.constData(), dialecto,
                        IStatement::PREPARE_PREFETCH_METADATA);
  });
  try {
    describe(q);
  } catch (...) {
    q.liberaSentencia();
    throw;
  }
  q.preparada = sql_;
  q.enviada = q.partes.sql;
}

void Query::setConservada(bool on) { impl_->conservar = on; }

// Converts every bound value for the message and returns the layout it was
// written in: the server's own when all values fit, else an adjusted one
// (kept, so a run of rows with the same kinds of values builds it once).
static const Mensaje& llenaEntrada(Query::Impl& q) {
  // An empty Valor stands in for a marker that has no bound value.
  static const Valor sinValor;
  const std::size_t n = q.entrada.formas.size();
  std::vector<Entrada> entradas(n);
  std::vector<Forma> formas(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Named parameters map each '?' to its name's value; with the check off
    // the values are the markers' own, by position.
    int k = static_cast<int>(i);
    // nombrePorPosicion maps marker i to its name's index. A marker past that map, or a name with
    // no value, gets sinValor.
    if (q.paramCheck) k = i < q.partes.nombrePorPosicion.size() ? q.partes.nombrePorPosicion[i] : -1;
    const bool hay = k >= 0 && static_cast<std::size_t>(k) < q.valores.size();
    entradas[i] = convierteEntrada(hay ? q.valores[static_cast<std::size_t>(k)] : sinValor, q.entrada.formas[i]);
    formas[i] = entradas[i].forma;
  }
  const Mensaje* m = &q.entrada;
  if (formas != q.entrada.formas) {
    // The adjusted description is rebuilt only when these shapes differ from the last adjusted
    // ones, so rows of the same kinds of values reuse it.
    if (!q.ajustada.meta || formas != q.ajustada.formas) q.ajustada.toma(ajusta(q.entrada.meta, q.entrada.formas, formas));
    m = &q.ajustada;
  }
  q.bufEntrada.assign(m->longitud, 0);
  unsigned char* buf = q.bufEntrada.data();
  for (std::size_t i = 0; i < n; ++i) {
    const Entrada& e = entradas[i];
    // The null indicator is -1 for NULL and 0 otherwise; a NULL writes no data.
    const std::int16_t nulo = e.nulo ? -1 : 0;
    std::memcpy(buf + m->nulos[i], &nulo, sizeof nulo);
    if (e.nulo) continue;
    if (e.forma.tipo == SQL_BLOB) {
      // A blob value is written as a new blob in the query's transaction, and only its id goes
      // into the message.
      const ISC_QUAD id = creaBlob(q.db->impl().att, q.tr->impl().tra, e.blob);
      std::memcpy(buf + m->datos[i], &id, sizeof id);
    } else {
      std::memcpy(buf + m->datos[i], e.datos.data(), e.datos.size());
    }
  }
  return *m;
}

static std::vector<Campo> leeFila(Query::Impl& q, bool recorta) {
  std::vector<Campo> fila;
  fila.reserve(q.salida.formas.size());
  const unsigned char* buf = q.bufSalida.data();
  for (std::size_t i = 0; i < q.salida.formas.size(); ++i) {
    std::int16_t nulo = 0;
    std::memcpy(&nulo, buf + q.salida.nulos[i], sizeof nulo);
    // Reading a blob column needs the attachment and the transaction, so a row is read while both
    // are live.
    fila.push_back(leeCampo(q.nombres[static_cast<qsizetype>(i)], q.salida.formas[i], buf + q.salida.datos[i], nulo != 0,
                            recorta, q.db->impl().att, q.tr->impl().tra));
  }
  return fila;
}

void Query::exec() {
  Impl& q = *impl_;
  close();
  prepare();
  exigeListo(q, autoStart_);
  // COMMIT and ROLLBACK statements go through the Transaction object instead of the server, so its
  // state follows.
  if (q.tipoSentencia == isc_info_sql_stmt_commit) return tr_.commit();
  if (q.tipoSentencia == isc_info_sql_stmt_rollback) return tr_.rollback();
  const Mensaje& m = llenaEntrada(q);
  Firebird::ITransaction* tra = q.tr->impl().tra;
  // A statement with no input message gets a null buffer.
  void* entrada = q.bufEntrada.empty() ? nullptr : q.bufEntrada.data();
  // Clearing the cached count and `contable` makes filasAfectadas return 0 for a cursor statement.
  q.afectadas.reset();
  q.contable = false;
  if (q.conCursor) {
    q.rs = llama([&](ThrowStatusWrapper* st) {
      return q.st->openCursor(st, tra, m.meta, entrada, q.salida.meta, 0);
    });
    return;
  }
  const bool conSalida = !q.salida.formas.empty();
  llama([&](ThrowStatusWrapper* st) {
    // A statement without a cursor but with output, such as one with RETURNING, writes its single
    // row into bufSalida.
    q.st->execute(st, tra, m.meta, entrada, conSalida ? q.salida.meta : nullptr, conSalida ? q.bufSalida.data() : nullptr);
  });
  // A change of the schema may change what a kept statement reads.
  if (q.tipoSentencia == isc_info_sql_stmt_ddl) q.db->impl().sueltaConservadas();
  // The affected-row count is one more question to the server: asked only
  // when a caller wants it (filasAfectadas), except before an automatic
  // commit, after which the statement's counters are no longer its run's.
  q.contable = true;
  if (autoCommit_) filasAfectadas();
  // The returned row is read now: its blobs need the transaction, which an
  // automatic commit is about to end.
  if (conSalida) q.pendiente = leeFila(q, trim_);
  if (autoCommit_) commitAutomatico(tr_);
}

bool Query::fetch() {
  Impl& q = *impl_;
  // A row returned by execute is handed out once, by the first fetch after exec.
  if (q.pendiente) {
    q.fila = std::move(*q.pendiente);
    q.pendiente.reset();
    q.hayFila = true;
    return true;
  }
  q.hayFila = false;
  q.fila.clear();
  if (!q.rs) return false;
  const int r = llama([&](ThrowStatusWrapper* st) { return q.rs->fetchNext(st, q.bufSalida.data()); });
  // Any result other than a row ends the cursor, so abierta() turns false.
  if (r != Firebird::IStatus::RESULT_OK) {
    q.cierraCursor();
    return false;
  }
  q.fila = leeFila(q, trim_);
  q.hayFila = true;
  return true;
}

std::optional<Fila> Query::unaFila() {
  exec();
  std::optional<Fila> r;
  // The current row is copied before close clears it.
  if (fetch()) r = Fila{impl_->fila};
  close();
  return r;
}

void Query::close() {
  impl_->cierraCursor();
  impl_->pendiente.reset();
  impl_->fila.clear();
  impl_->hayFila = false;
}

bool Query::abierta() const { return impl_->rs != nullptr; }
int Query::filasAfectadas() const {
  Impl& q = *impl_;
  // The count is asked of the server at most once per exec.
  if (q.afectadas) return *q.afectadas;
  // It is 0 before any exec, for a cursor statement, and with no prepared statement.
  if (!q.contable || !q.st) return 0;
  q.afectadas = static_cast<int>(llama([&](ThrowStatusWrapper* st) { return q.st->getAffectedRecords(st); }));
  return *q.afectadas;
}
int Query::numCampos() const { return static_cast<int>(impl_->salida.formas.size()); }

QString Query::nombreCampo(int i) const {
  if (i < 0 || i >= impl_->nombres.size()) fallaUso(QStringLiteral("No hay campo número %1").arg(i));
  return impl_->nombres[i];
}

InfoColumna Query::infoCampo(int i) const {
  if (i < 0 || i >= numCampos()) fallaUso(QStringLiteral("No hay campo número %1").arg(i));
  const Forma& f = impl_->salida.formas[static_cast<std::size_t>(i)];
  InfoColumna info;
  info.longitud = static_cast<int>(f.longitud);
  // The Firebird scale is negative for decimals, so -2 gives 2.
  info.escala = -f.escala;
  switch (f.tipo) {
    case SQL_TEXT:
    case SQL_VARYING: info.tipo = TipoColumna::Texto; break;
    case SQL_SHORT:
    // A scaled integer is a number with decimals: a NUMERIC with scale -2 stored as SQL_LONG is
    // Numerico, and with scale 0 it is Entero.
    case SQL_LONG: info.tipo = f.escala < 0 ? TipoColumna::Numerico : TipoColumna::Entero; break;
    case SQL_INT64: info.tipo = f.escala < 0 ? TipoColumna::Numerico : TipoColumna::Entero64; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: info.tipo = TipoColumna::Doble; break;
    case SQL_TYPE_DATE: info.tipo = TipoColumna::Fecha; break;
    case SQL_TYPE_TIME: info.tipo = TipoColumna::Hora; break;
    case SQL_TIMESTAMP: info.tipo = TipoColumna::FechaHora; break;
    case SQL_BOOLEAN: info.tipo = TipoColumna::Booleano; break;
    // Blob subtype 1 is text; any other subtype is binary.
    case SQL_BLOB: info.tipo = f.subTipo == 1 ? TipoColumna::BlobTexto : TipoColumna::BlobBinario; break;
    default: info.tipo = TipoColumna::Otro; break;
  }
  return info;
}

Campo Query::campo(int i) const {
  if (!impl_->hayFila) fallaUso(QStringLiteral("La consulta no tiene una fila actual"));
  if (i < 0 || static_cast<std::size_t>(i) >= impl_->fila.size()) fallaUso(QStringLiteral("No hay campo número %1").arg(i));
  return impl_->fila[static_cast<std::size_t>(i)];
}

// An alias wins over a field name, so "select a.x as y, b.y" finds the first
// column for "Y".
static int buscaCampo(const Query::Impl& q, const QString& nombre) {
  const QString buscado = nombre.toUpper();
  auto i = q.alias.indexOf(buscado);
  // Field names are searched only when no alias matches.
  if (i < 0) i = q.campos.indexOf(buscado);
  return static_cast<int>(i);
}

int Query::indiceCampo(const QString& nombre) const {
  const int i = buscaCampo(*impl_, nombre);
  if (i < 0) fallaUso(QStringLiteral("La consulta no tiene el campo %1").arg(nombre));
  return i;
}

std::vector<int> Query::indicesCampos(const QStringList& nombres) const {
  std::vector<int> r;
  r.reserve(static_cast<std::size_t>(nombres.size()));
  for (const QString& n : nombres) r.push_back(indiceCampo(n));
  return r;
}

Campo Query::campo(const QString& nombre) const { return campo(indiceCampo(nombre)); }

bool Query::tieneCampo(const QString& nombre) const { return buscaCampo(*impl_, nombre) >= 0; }

}  // namespace fb
