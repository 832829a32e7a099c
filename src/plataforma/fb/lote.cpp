#include "plataforma/fb/lote.h"

#include "plataforma/fb/interno.h"

namespace fb {
namespace {

// Short names keep a batch's text small: the common values are Z0, Z1...,
// column j of row r is the letter 'A' + j followed by r.
QString nombreComun(std::size_t j) { return QStringLiteral("Z%1").arg(j); }
QString nombreFila(std::size_t j, int r) { return QChar(u'A' + static_cast<char16_t>(j)) + QString::number(r); }

void exigeNombres(const std::vector<ParametroLote>& ps) {
  for (const ParametroLote& p : ps) exigeIdentificador(p.nombre);
}

}  // namespace

Lote::Lote(Database& db, Transaction& tr, std::vector<ParametroLote> comunes, std::vector<ParametroLote> columnas,
           QString sentencia, int filasPorLote)
    : comunes_(std::move(comunes)),
      columnas_(std::move(columnas)),
      sentencia_(std::move(sentencia)),
      filasPorLote_(filasPorLote),
      completo_(db, tr),
      resto_(db, tr) {
  exigeNombres(comunes_);
  exigeNombres(columnas_);
  if (columnas_.empty() || columnas_.size() > 25) fallaUso(QStringLiteral("Un lote lleva de 1 a 25 columnas por fila"));
  if (filasPorLote_ < 1) fallaUso(QStringLiteral("Un lote lleva al menos una fila"));
  textoCompleto_ = texto(filasPorLote_);
  if (aWin1252(textoCompleto_).size() > kTextoMaximo)
    fallaUso(QStringLiteral("El lote de %1 filas pasa del tamaño de una sentencia").arg(filasPorLote_));
  completo_.setParamCheck(false);
  resto_.setParamCheck(false);
  pendientes_.reserve(static_cast<std::size_t>(filasPorLote_) * columnas_.size());
}

// FILAS says how many of the rows carry values: a batch statement also
// sends a shorter batch, its last rows left out, without a prepare of its own.
QString Lote::texto(int filas) const {
  QString s = QStringLiteral("EXECUTE BLOCK (FILAS INTEGER=?,");
  QString firma;
  for (std::size_t j = 0; j < comunes_.size(); ++j) {
    s += nombreComun(j) + u' ' + comunes_[j].tipo + QStringLiteral("=?,");
    firma += comunes_[j].nombre + u' ' + comunes_[j].tipo + u',';
  }
  for (int r = 0; r < filas; ++r)
    for (std::size_t j = 0; j < columnas_.size(); ++j) s += nombreFila(j, r) + u' ' + columnas_[j].tipo + QStringLiteral("=?,");
  for (const ParametroLote& c : columnas_) firma += c.nombre + u' ' + c.tipo + u',';
  s.chop(1);
  firma.chop(1);
  s += QStringLiteral(")\nAS\nDECLARE PROCEDURE F (") + firma + QStringLiteral(") AS\nBEGIN\n") + sentencia_ +
       QStringLiteral("\nEND\nBEGIN\n");
  QString comunes;
  for (std::size_t j = 0; j < comunes_.size(); ++j) comunes += nombreComun(j) + u',';
  for (int r = 0; r < filas; ++r) {
    if (r > 0) s += QStringLiteral("IF(FILAS>%1)THEN ").arg(r);
    s += QStringLiteral("EXECUTE PROCEDURE F(") + comunes;
    for (std::size_t j = 0; j < columnas_.size(); ++j) s += nombreFila(j, r) + u',';
    s.chop(1);
    s += QStringLiteral(");\n");
  }
  s += QStringLiteral("END");
  return s;
}

void Lote::inicia(std::vector<Valor> comunes) {
  if (comunes.size() != comunes_.size()) fallaUso(QStringLiteral("El lote espera %1 valores comunes").arg(comunes_.size()));
  valoresComunes_ = std::move(comunes);
  pendientes_.clear();
}

void Lote::agrega(std::vector<Valor> fila) {
  if (fila.size() != columnas_.size()) fallaUso(QStringLiteral("El lote espera %1 valores por fila").arg(columnas_.size()));
  if (valoresComunes_.size() != comunes_.size()) fallaUso(QStringLiteral("El lote no se inició"));
  for (Valor& v : fila) pendientes_.push_back(std::move(v));
  if (pendientes_.size() == static_cast<std::size_t>(filasPorLote_) * columnas_.size()) envia(completo_, filasPorLote_);
}

// The rest of a run goes in the full batch's statement once that one is
// prepared (its last rows left out); a run shorter than a batch prepares a
// statement of its own size, far cheaper to prepare than the full one.
void Lote::termina() {
  const int filas = static_cast<int>(pendientes_.size() / columnas_.size());
  if (filas == 0) return;
  envia(filas == filasPorLote_ || !completo_.sql().isEmpty() ? completo_ : resto_, filas);
}

void Lote::envia(Query& q, int filas) {
  if (&q == &completo_) {
    if (q.sql().isEmpty()) q.setSql(textoCompleto_);
    q.clearBindings();  // rows left out go as NULL
  } else if (const QString sql = texto(filas); q.sql() != sql) {
    q.setSql(sql);
  }
  int i = 0;
  q.bind(i++, filas);
  for (const Valor& v : valoresComunes_) q.bind(i++, v);
  for (const Valor& v : pendientes_) q.bind(i++, v);
  pendientes_.clear();
  q.exec();
}

}  // namespace fb
