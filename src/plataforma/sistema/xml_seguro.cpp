/*
 * Parses outside XML into a pugixml document and throws ErrorXml with a Spanish message whenever a
 * document is refused. CargaXmlSeguro checks the size before parsing. It parses with the doctype
 * kept as a node, then refuses a DOCTYPE, a tree nested too deep, or one without a root element.
 * Each helper in the anonymous namespace serves one of those checks. A failed parse is reported
 * through queFalla's Spanish texts and the parser's byte offset, never through pugixml's own
 * description.
 */
#include "plataforma/sistema/xml_seguro.h"

namespace sistema {

namespace {

bool tieneDoctype(const pugi::xml_node& n) {
  for (pugi::xml_node h = n.first_child(); h; h = h.next_sibling())
    if (h.type() == pugi::node_doctype) return true;
  return false;
}

QString queFalla(pugi::xml_parse_status s) {
  switch (s) {
    case pugi::status_out_of_memory: return QStringLiteral("no hay memoria para leerlo");
    case pugi::status_unrecognized_tag: return QStringLiteral("una etiqueta no se reconoce");
    case pugi::status_bad_pi: return QStringLiteral("una instrucción de proceso está mal formada");
    case pugi::status_bad_comment: return QStringLiteral("un comentario está mal formado");
    case pugi::status_bad_cdata: return QStringLiteral("una sección CDATA está mal formada");
    case pugi::status_bad_doctype: return QStringLiteral("la declaración de tipo de documento está mal formada");
    case pugi::status_bad_pcdata: return QStringLiteral("un texto está mal formado");
    case pugi::status_bad_start_element: return QStringLiteral("una etiqueta de inicio está mal formada");
    case pugi::status_bad_attribute: return QStringLiteral("un atributo está mal formado");
    case pugi::status_bad_end_element: return QStringLiteral("una etiqueta de cierre está mal formada");
    case pugi::status_end_element_mismatch: return QStringLiteral("una etiqueta de cierre no corresponde a la que abrió");
    case pugi::status_no_document_element: return QStringLiteral("no tiene elemento raíz");
    // Any status not named above, including ones pugixml may add, gets this general text.
    default: return QStringLiteral("no se puede leer");
  }
}

// %1 is the offset pugixml reports for where parsing stopped.
QString textoDeFallo(const pugi::xml_parse_result& r) {
  return QStringLiteral("El documento XML no es válido (posición %1): %2.")
      .arg(static_cast<qlonglong>(r.offset))
      .arg(queFalla(r.status));
}

// Walked without recursion: the point is to refuse a tree deeper than any
// recursive reader could take.
bool masProfundo(const pugi::xml_node& raiz, int limite) {
  // nivel is the depth below the top-level node being walked. Any child counts as a level, text
  // included: with limite 2, <a><b>x</b></a> is refused while <a><b/></a> is not.
  int nivel = 0;
  pugi::xml_node n = raiz.first_child();
  while (n) {
    if (pugi::xml_node h = n.first_child()) {
      if (++nivel >= limite) return true;
      n = h;
      continue;
    }
    // Climbs to the nearest ancestor that still has a next sibling; reaching raiz means every node
    // has been visited without passing the limit.
    while (n && !n.next_sibling()) {
      n = n.parent();
      --nivel;
      if (n == raiz) return false;
    }
    if (n) n = n.next_sibling();
  }
  return false;
}

}  // namespace

std::unique_ptr<pugi::xml_document> CargaXmlSeguro(const QByteArray& datos, qsizetype limite, bool blancosSolos) {
  // Refused before any allocation or parsing, so an oversized buffer costs nothing.
  if (datos.size() > limite) throw ErrorXml(QStringLiteral("El documento XML es demasiado grande."));
  auto doc = std::make_unique<pugi::xml_document>();
  // parse_doctype keeps the declaration as a node so that it can be refused;
  // the parser itself never acts on it.
  const unsigned opciones =
      pugi::parse_default | pugi::parse_doctype | (blancosSolos ? pugi::parse_ws_pcdata_single : 0u);
  const pugi::xml_parse_result r =
      doc->load_buffer(datos.constData(), static_cast<std::size_t>(datos.size()), opciones, pugi::encoding_auto);
  // The result converts to false for every status other than ok.
  if (!r) throw ErrorXml(textoDeFallo(r));
  if (tieneDoctype(*doc))
    throw ErrorXml(QStringLiteral("El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se admite."));
  // Depth is checked after a successful parse, on the finished tree, so the walk never meets a
  // half-built document.
  if (masProfundo(*doc, kProfundidadXml))
    throw ErrorXml(QStringLiteral("El documento XML anida más de %1 niveles de elementos, que no se admiten.")
                       .arg(kProfundidadXml));
  if (!doc->document_element()) throw ErrorXml(QStringLiteral("El documento XML no tiene elemento raíz."));
  return doc;
}

}  // namespace sistema
