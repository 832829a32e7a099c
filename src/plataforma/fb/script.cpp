#include "plataforma/fb/interno.h"

#include <QRegularExpression>

namespace fb {
namespace {

// "SET TERM ^" once its own terminator is cut off: the new terminator.
std::optional<QString> nuevoTerminador(const QString& sentencia) {
  static const QRegularExpression patron(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const auto m = patron.match(sentencia);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1);
}

bool esCommit(const QString& sentencia) {
  static const QRegularExpression patron(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
  return patron.match(sentencia).hasMatch();
}

class Divisor {
 public:
  explicit Divisor(const QString& texto) : s_(texto) {}

  QStringList divide() {
    const int n = static_cast<int>(s_.size());
    for (int i = 0; i < n;) i = paso(i);
    termina();
    return sentencias_;
  }

 private:
  // Handles what starts at `i` and returns where the next piece starts.
  int paso(int i) {
    if (const int fin = finComentario(s_, i); fin >= 0) {
      actual_ += u' ';  // a comment still separates the words around it
      return fin;
    }
    if (const int fin = finLiteral(s_, i); fin >= 0) {
      actual_ += QStringView(s_).mid(i, fin - i);
      return fin;
    }
    if (QStringView(s_).mid(i).startsWith(terminador_)) {
      const int fin = i + static_cast<int>(terminador_.size());  // before SET TERM changes it
      termina();
      return fin;
    }
    actual_ += s_[i];
    return i + 1;
  }

  void termina() {
    const QString sentencia = actual_.trimmed();
    actual_.clear();
    if (sentencia.isEmpty()) return;
    if (const auto t = nuevoTerminador(sentencia)) {
      terminador_ = *t;
      return;
    }
    sentencias_.append(sentencia);
  }

  const QString& s_;
  QString terminador_ = QStringLiteral(";");
  QString actual_;
  QStringList sentencias_;
};

void deshaceSiActiva(Transaction& tr) {
  if (!tr.activa()) return;
  try {
    tr.rollback();
  } catch (const Error&) {
    // The failure being handled is the one worth reporting.
  }
}

}  // namespace

QStringList Script::dividir(const QString& texto) { return Divisor(texto).divide(); }

int Script::ejecutar(Database& db, Transaction& tr, const QString& texto, const AlFallar& alFallar) {
  int fallidas = 0;
  Query q(db, tr);
  // Procedure and trigger bodies name their variables as :VAR: no parameters here.
  q.setParamCheck(false);
  for (const QString& sentencia : dividir(texto)) {
    if (esCommit(sentencia)) {
      if (tr.activa()) tr.commit();
      continue;
    }
    try {
      q.setSql(sentencia);
      q.exec();
      tr.commit();
    } catch (const Error& e) {
      deshaceSiActiva(tr);
      if (!alFallar || !alFallar(sentencia, e)) throw;
      ++fallidas;
    }
  }
  return fallidas;
}

}  // namespace fb
