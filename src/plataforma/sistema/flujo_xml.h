#pragma once
// A pull reader of UTF-8 XML fed in chunks, for the large parts of a
// workbook (a sheet of a million rows, its string table). It holds only the
// token at hand and the chunk it came in, never the document.
//
// It knows the five predefined entities and character references and
// nothing else: a document type declaration is refused outright, so no
// entity can be declared, expanded or fetched. Element and attribute names
// come without their namespace prefix, as the workbook's producers differ
// in the prefixes they write. Malformed input (a tag left open, end tags out
// of order, an unknown entity, a document cut short) is refused too.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sistema {

class ErrorFlujoXml : public std::runtime_error {
 public:
  ErrorFlujoXml(const QString& texto, bool doctype = false)
      : std::runtime_error(texto.toStdString()), texto_(texto), doctype_(doctype) {}
  const QString& texto() const { return texto_; }
  // The document carries a document type declaration.
  bool doctype() const { return doctype_; }

 private:
  QString texto_;
  bool doctype_;
};

class FlujoXml {
 public:
  enum class Token { Inicio, Fin, Texto, FinDocumento };
  // `fuente` hands out the next bytes, up to the size asked; empty at the end.
  using Fuente = std::function<QByteArray(qsizetype)>;
  explicit FlujoXml(Fuente fuente);

  Token siguiente();

  // Of the last Inicio or Fin: the element's name without its prefix.
  QByteArrayView nombre() const { return nombre_; }
  bool es(const char* local) const { return nombre_ == QByteArrayView(local); }
  // Of the last Inicio: the value of the attribute (name without prefix),
  // entities decoded; empty when absent.
  QByteArray atributo(const char* local) const;
  // Of the last Texto: the characters, entities decoded (UTF-8).
  const QByteArray& texto() const { return texto_; }

  // Every Texto up to the end of the element just started, joined; the
  // element's children's texts included.
  QByteArray textoDelElemento();

 private:
  bool asegura(qsizetype n);
  qsizetype buscaDesde(qsizetype desde, QByteArrayView fin);
  qsizetype finDeEtiqueta();
  void decodifica(QByteArrayView crudo, QByteArray& destino) const;
  [[noreturn]] void malo(const QString& que) const;

  Fuente fuente_;
  QByteArray buf_;
  qsizetype pos_ = 0;
  bool agotado_ = false;
  QByteArrayView nombre_;
  // Kept as std::string so that the slots are reused from token to token:
  // a sheet of a million rows would otherwise allocate at every tag.
  std::string nombreCopia_;
  std::string etiqueta_;  // the attributes' text of the last start tag
  QByteArray texto_;
  std::vector<std::string> abiertos_;  // names of the open elements; the first `profundidad_` are live
  std::size_t profundidad_ = 0;
  bool finPendiente_ = false;
  bool raizVista_ = false;
};

}  // namespace sistema
