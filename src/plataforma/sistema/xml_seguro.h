#pragma once
// The one way outside XML documents (invoice files, the parts of a
// workbook) are read. The parser expands no entity but the five predefined
// ones and character references, reads no external resource, and a
// document with a document type declaration is refused outright: nothing a
// sender writes in a DTD can make the program fetch, inflate or substitute
// anything. Documents larger than the limit are refused before parsing,
// and documents nested deeper than kProfundidadXml after it: every reader
// of the tree walks it by recursion or re-indents it level by level, and no
// file of this program nests more than a dozen levels.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>

namespace sistema {

// A refused or malformed document; what() is a Spanish text for the user.
class ErrorXml : public std::runtime_error {
 public:
  explicit ErrorXml(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

inline constexpr qsizetype kLimiteXml = 64 * 1024 * 1024;
// An invoice nests seven levels, a template or a workbook part fewer.
inline constexpr int kProfundidadXml = 256;

// Parses `datos`; throws ErrorXml (in Spanish, never the parser's own text)
// when the document is too large, carries a DOCTYPE, nests too deep or is
// not well-formed. Whitespace-only text is dropped, as pugixml does by
// default, unless `blancosSolos` keeps an element's only text when it is
// blank (a template's literal of spaces); element and attribute values come
// back as UTF-8.
std::unique_ptr<pugi::xml_document> CargaXmlSeguro(const QByteArray& datos, qsizetype limite = kLimiteXml,
                                                   bool blancosSolos = false);

// The text of a node's value as a QString (pugixml keeps UTF-8).
inline QString TextoXml(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace sistema
