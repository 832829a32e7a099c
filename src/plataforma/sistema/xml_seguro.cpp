#include "plataforma/sistema/xml_seguro.h"

namespace sistema {

namespace {

bool tieneDoctype(const pugi::xml_node& n) {
  for (pugi::xml_node h = n.first_child(); h; h = h.next_sibling())
    if (h.type() == pugi::node_doctype) return true;
  return false;
}

QString textoDeFallo(const pugi::xml_parse_result& r) {
  return QStringLiteral("El documento XML no es válido (posición %1): %2")
      .arg(static_cast<qlonglong>(r.offset))
      .arg(QString::fromUtf8(r.description()));
}

}  // namespace

std::unique_ptr<pugi::xml_document> CargaXmlSeguro(const QByteArray& datos, qsizetype limite) {
  if (datos.size() > limite) throw ErrorXml(QStringLiteral("El documento XML es demasiado grande."));
  auto doc = std::make_unique<pugi::xml_document>();
  // parse_doctype keeps the declaration as a node so that it can be refused;
  // the parser itself never acts on it.
  const unsigned opciones = pugi::parse_default | pugi::parse_doctype;
  const pugi::xml_parse_result r =
      doc->load_buffer(datos.constData(), static_cast<std::size_t>(datos.size()), opciones, pugi::encoding_auto);
  if (!r) throw ErrorXml(textoDeFallo(r));
  if (tieneDoctype(*doc))
    throw ErrorXml(QStringLiteral("El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se admite."));
  if (!doc->document_element()) throw ErrorXml(QStringLiteral("El documento XML no tiene elemento raíz."));
  return doc;
}

}  // namespace sistema
