/*
 * Builds the CFDI page of the purchase editor. It has two tabs: "Documento" shows the parsed
 * invoice (issuer, folio, concepts grid, totals) and "XML" shows the raw text with import, export
 * and delete buttons. The page tracks three things: the invoice bytes it holds (xml_), whether the
 * last load failed (sinCargar_), and whether the document has a stored invoice (guardado_).
 * ParaGuardar reports these to the editor's save. An import reads the file, parses and validates
 * it against the editor's supplier, line count, total and date, and asks the user at each question
 * step. A viewed document then stores the invoice at once; one being edited only stages it for its
 * save.
 */
#include "compras/pagina_cfd.h"

#include "compras/cfdi_validacion.h"
#include "compras/cmp_detalle.h"
#include "compras/lineas_compra.h"
#include "compras/panel_lineas.h"
#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/xml_seguro.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/visor_texto.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace compras {
namespace {

constexpr int kModulo = 129;
// Permission bits of module kModulo, passed to comun::TienePermiso before import, export and
// delete.
constexpr std::uint32_t kImportarXml = 0x40000;
constexpr std::uint32_t kExportarXml = 0x80000;
constexpr std::uint32_t kEliminarXml = 0x100000;
const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kError = QStringLiteral("Error");
const QString kFiltroXml = QStringLiteral("Archivos xml (*.xml)");
// The totals box holds at most five lines (subtotal, discount, two taxes, total).
constexpr int kLineasTotales = 5;

// Quantities and amounts of the concepts are text as the file writes them:
// a number shows with thousands separators and two decimals, right-aligned;
// anything else as written.
class DelegadoImporte : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A value that LeeImporteCfdi cannot read is shown exactly as the file wrote it, so an odd
  // amount is never displayed as zero.
  QString displayText(const QVariant& valor, const QLocale&) const override {
    const QString texto = valor.toString();
    const auto p = LeeImporteCfdi(texto);
    return p ? FormatoImporteCfdi(*p) : texto;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& indice) const override {
    QStyledItemDelegate::initStyleOption(o, indice);
    o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
};

using vista::componente;

QPlainTextEdit* memo(QWidget* padre, const QString& nombre) {
  auto* m = componente<QPlainTextEdit>(padre, nombre);
  m->setReadOnly(true);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setTabChangesFocus(true);
  return m;
}

QLineEdit* caja(QWidget* padre, const QString& nombre) {
  auto* c = componente<QLineEdit>(padre, nombre);
  c->setReadOnly(true);
  return c;
}

// The height is line spacing times the line count, plus frame and document margin on both sides,
// plus 2. For example, spacing 16, five lines, frame 1 and margin 4 give 80 + 10 + 2 = 92.
int altoLineas(const QPlainTextEdit* m, int lineas) {
  return m->fontMetrics().lineSpacing() * lineas + 2 * (m->frameWidth() + static_cast<int>(m->document()->documentMargin())) + 2;
}

void avisa(const QString& texto) { comun::Mensaje(texto, kAviso, comun::caja::informacion); }
void error(const QString& texto) { comun::Mensaje(texto, kError, comun::caja::error); }

// The open dialog's default extension: a name typed without it that names no file is the .xml of that name.
QString conExtension(const QString& ruta) {
  // An existing path, or one that already has a suffix, is kept: "factura" with no such file
  // becomes "factura.xml", while "factura.txt" stays as it is.
  if (QFileInfo::exists(ruta) || !QFileInfo(ruta).suffix().isEmpty()) return ruta;
  return ruta + QStringLiteral(".xml");
}

}  // namespace

PaginaCfd::PaginaCfd(Tfcmp_detalle& editor, comun::Sesion& sesion, QWidget* padre)
    : QWidget(padre), f_(editor), sesion_(sesion), store_(sesion) {
  setObjectName(QStringLiteral("tsCFD"));
  mXML = new datos::MemTable(this);
  mXML->setObjectName(QStringLiteral("mXML"));
  // Filling the table from an empty invoice creates its fields before the grid is bound to them in
  // creaDocumento.
  LlenaMXML(*mXML, Cfdi{});  // its fields
  mXML->sortBy(QStringLiteral("Clave"));

  pcCFD = componente<QTabWidget>(this, QStringLiteral("pcCFD"));
  pcCFD->addTab(creaDocumento(), QStringLiteral("Documento"));
  pcCFD->addTab(creaXml(), QStringLiteral("XML"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->addWidget(pcCFD);
  // A new page holds no invoice, so only import starts enabled.
  botones(false);
}

QWidget* PaginaCfd::creaDocumento() {
  auto* pagina = new QWidget(this);
  pagina->setObjectName(QStringLiteral("tsDocumento"));
  vEmisorXML = memo(pagina, QStringLiteral("vEmisorXML"));
  vEmisorXML->setFixedHeight(altoLineas(vEmisorXML, 2));
  vFechaXML = caja(pagina, QStringLiteral("vFechaXML"));
  VSerieXML = caja(pagina, QStringLiteral("VSerieXML"));
  vFolioXML = caja(pagina, QStringLiteral("vFolioXML"));
  gXML = componente<vista::Rejilla>(pagina, QStringLiteral("gXML"));
  gXML->setTabla(mXML, {{QStringLiteral("Clave"), QStringLiteral("Clave")},
                        {QStringLiteral("Concepto"), QStringLiteral("Concepto")},
                        {QStringLiteral("Unidad"), QStringLiteral("Unidad")},
                        {QStringLiteral("Cantidad"), QStringLiteral("Cantidad")},
                        {QStringLiteral("Valor"), QStringLiteral("Valor")},
                        {QStringLiteral("Importe"), QStringLiteral("Importe")}});
  gXML->setAnchos({110, 300, 70, 80, 90, 100});
  gXML->horizontalHeader()->setStretchLastSection(false);
  gXML->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  auto* importe = new DelegadoImporte(gXML);
  // Columns 3 to 5 are Cantidad, Valor and Importe; they share one delegate owned by the grid.
  for (int c = 3; c <= 5; ++c) gXML->setItemDelegateForColumn(c, importe);
  lConceptos = componente<QLabel>(pagina, QStringLiteral("lConceptos"));
  vDatosXML = memo(pagina, QStringLiteral("vDatosXML"));
  vTotalesXML1 = memo(pagina, QStringLiteral("vTotalesXML1"));
  vTotalesXML2 = memo(pagina, QStringLiteral("vTotalesXML2"));
  vTotalesXML2->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
  const int alto = altoLineas(vDatosXML, kLineasTotales);
  for (QPlainTextEdit* m : {vDatosXML, vTotalesXML1, vTotalesXML2}) {
    m->setFixedHeight(alto);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Captions and amounts read as one two-column box: no frame between them.
  for (QPlainTextEdit* m : {vTotalesXML1, vTotalesXML2}) {
    m->setFrameShape(QFrame::NoFrame);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // The two totals boxes are sized from their longest caption and widest amount plus 12, so
  // neither needs to scroll.
  vTotalesXML1->setFixedWidth(vTotalesXML1->fontMetrics().horizontalAdvance(QStringLiteral("Impuestos trasladados: ")) + 12);
  vTotalesXML2->setFixedWidth(vTotalesXML2->fontMetrics().horizontalAdvance(QStringLiteral("-999,999,999,999.00")) + 12);
  auto* totales = new QFrame(pagina);
  totales->setFrameShape(QFrame::StyledPanel);
  totales->setObjectName(QStringLiteral("pTotalesXML"));
  auto* t = new QHBoxLayout(totales);
  t->setContentsMargins(1, 1, 1, 1);
  t->setSpacing(0);
  t->addWidget(vTotalesXML1);
  t->addWidget(vTotalesXML2);

  auto* datos = new QGridLayout;
  const auto rotulo = [pagina](const QString& texto, QWidget* para) {
    auto* l = new QLabel(texto, pagina);
    l->setBuddy(para);
    return l;
  };
  datos->addWidget(vEmisorXML, 0, 0, 2, 1);
  datos->addWidget(rotulo(QStringLiteral("Fecha:"), vFechaXML), 0, 1);
  datos->addWidget(vFechaXML, 0, 2, 1, 3);
  datos->addWidget(rotulo(QStringLiteral("Serie:"), VSerieXML), 1, 1);
  datos->addWidget(VSerieXML, 1, 2);
  datos->addWidget(rotulo(QStringLiteral("Folio:"), vFolioXML), 1, 3);
  datos->addWidget(vFolioXML, 1, 4);
  datos->setColumnStretch(0, 3);
  datos->setColumnStretch(2, 1);
  datos->setColumnStretch(4, 1);

  auto* abajo = new QHBoxLayout;
  abajo->addWidget(vDatosXML, 1);
  abajo->addWidget(totales);

  auto* v = new QVBoxLayout(pagina);
  v->addLayout(datos);
  v->addWidget(gXML, 1);
  v->addWidget(lConceptos);
  v->addLayout(abajo);
  return pagina;
}

QWidget* PaginaCfd::creaXml() {
  auto* pagina = new QWidget(this);
  pagina->setObjectName(QStringLiteral("tsXML"));
  // Invoices of thousands of concepts are megabytes of text: a viewer that paints only the lines in sight.
  vCFD = componente<vista::VisorTexto>(pagina, QStringLiteral("vCFD"));
  vCFD->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* rotulo = new QLabel(QStringLiteral("Comprobante fiscal digital en formato XML:"), pagina);
  rotulo->setBuddy(vCFD);
  vImportarXML = componente<QPushButton>(pagina, QStringLiteral("vImportarXML"));
  vImportarXML->setText(QStringLiteral("Importar..."));
  vExportarXML = componente<QPushButton>(pagina, QStringLiteral("vExportarXML"));
  vExportarXML->setText(QStringLiteral("Exportar..."));
  vEliminarXML = componente<QPushButton>(pagina, QStringLiteral("vEliminarXML"));
  vEliminarXML->setText(QStringLiteral("Eliminar..."));
  connect(vImportarXML, &QPushButton::clicked, this, &PaginaCfd::vImportarXMLClick);
  connect(vExportarXML, &QPushButton::clicked, this, &PaginaCfd::vExportarXMLClick);
  connect(vEliminarXML, &QPushButton::clicked, this, &PaginaCfd::vEliminarXMLClick);

  auto* b = new QHBoxLayout;
  b->addStretch();
  for (QPushButton* p : {vImportarXML, vExportarXML, vEliminarXML}) {
    p->setAutoDefault(false);
    b->addWidget(p);
  }
  auto* v = new QVBoxLayout(pagina);
  v->addWidget(rotulo);
  v->addWidget(vCFD, 1);
  v->addLayout(b);
  return pagina;
}

// --- the page's state ---------------------------------------------------------------

void PaginaCfd::limpiaDocumento() {
  // Clears only the parsed view and the fields taken from it; the raw text, xml_ and the button
  // state stay, which CargaCfdi relies on when parsing fails.
  for (QPlainTextEdit* m : {vEmisorXML, vDatosXML, vTotalesXML1, vTotalesXML2}) m->clear();
  for (QLineEdit* c : {vFechaXML, VSerieXML, vFolioXML}) c->clear();
  mXML->emptyTable();
  lConceptos->clear();
  RFCXMLE.clear();
  RFCXMLR.clear();
  TotalXml.clear();
  DescXML.clear();
}

// Takes the invoice by non-const reference because its concept rows are moved into the table,
// which leaves c.mXML emptied. The view is cleared first so no field of an earlier invoice is left
// behind.
void PaginaCfd::muestra(Cfdi& c) {
  limpiaDocumento();
  RFCXMLE = c.RFCXMLE;
  RFCXMLR = c.RFCXMLR;
  TotalXml = c.TotalXml;
  DescXML = c.DescXML;
  vEmisorXML->setPlainText(c.emisor.join(u'\n'));
  vFechaXML->setText(c.Fecha);
  VSerieXML->setText(c.Serie);
  vFolioXML->setText(c.Folio);
  lConceptos->setText(c.lConceptos());
  LlenaMXML(*mXML, std::move(c.mXML));
  mXML->first();
  vDatosXML->setPlainText(c.datos.join(u'\n'));
  vTotalesXML1->setPlainText(c.titulosTotales().join(u'\n'));
  vTotalesXML2->setPlainText(c.importesTotales().join(u'\n'));
}

// Import is allowed only while the page holds no invoice; export and delete only while it holds
// one.
void PaginaCfd::botones(bool hay) {
  vImportarXML->setEnabled(!hay);
  vExportarXML->setEnabled(hay);
  vEliminarXML->setEnabled(hay);
}

void PaginaCfd::limpia() {
  limpiaDocumento();
  vCFD->clear();
  xml_.reset();
  NomXML.clear();
  sinCargar_ = false;
  botones(false);
}

void PaginaCfd::Vacia() {
  // Unlike limpia, this also forgets that a stored invoice exists. CargaCfdi and Recarga start
  // from this state.
  limpia();
  guardado_ = false;
}

std::optional<QByteArray> PaginaCfd::ParaGuardar() const {
  // After a failed load the page does not know the stored invoice, so it returns nullopt to make
  // the save leave it untouched. Otherwise it returns the held bytes, or empty bytes when there
  // are none.
  if (sinCargar_) return std::nullopt;
  return xml_.value_or(QByteArray());
}

bool PaginaCfd::editando() const { return f_.bEdit->isChecked(); }

// --- loading ------------------------------------------------------------------------

void PaginaCfd::CargaCfdi(int idDoc, bool tieneCfd) {
  Vacia();
  // A document with no invoice, or with no id yet, ends with guardado_ false.
  if (!tieneCfd || idDoc <= 0) return;
  // Set before the query, so if the store finds nothing the page still records that the document
  // has a stored invoice.
  guardado_ = true;
  std::optional<QByteArray> bytes;
  try {
    bytes = store_.CargaCfdi(idDoc);
  } catch (const comun::Rechazo& r) {
    // Not known to be missing: a save must not take it for removed.
    sinCargar_ = true;
    comun::MuestraRechazo(r);
    return;
  }
  // No bytes came back: the page stays empty, with guardado_ still true.
  if (!bytes) return;
  // Kept whether it reads or not: the document keeps its stored invoice.
  xml_ = *bytes;
  vCFD->setTexto(*bytes);
  botones(true);
  try {
    Cfdi c = LeeCfdi(*bytes);
    muestra(c);
  } catch (const ErrorCfdi& e) {
    // On a parse error the raw text stays in the XML tab and export and delete stay enabled, so
    // the stored invoice can still be exported or removed.
    limpiaDocumento();
    error(e.texto());
  }
}

// Reuses guardado_ as the has-invoice flag, so a document known to have no invoice is not queried.
// The flag is read before CargaCfdi's Vacia resets it.
void PaginaCfd::Recarga(int idDoc) { CargaCfdi(idDoc, guardado_); }

// --- import -------------------------------------------------------------------------

std::optional<QByteArray> PaginaCfd::leeArchivo(const QString& ruta) {
  QFile archivo(ruta);
  if (!archivo.open(QIODevice::ReadOnly)) {
    error(QStringLiteral("No fue posible leer el archivo %1: %2").arg(QDir::toNativeSeparators(ruta), archivo.errorString()));
    return std::nullopt;
  }
  // One byte past the invoice's bound is enough for the reader to refuse a
  // file too large; a smaller file is read into a buffer of its own size, not
  // one of the bound's.
  const QByteArray bytes = archivo.read(std::min<qint64>(archivo.size(), kLimiteCfdi) + 1);
  try {
    // XmlEnUtf8 returns the text as UTF-8 or throws ErrorCfdi, which is shown here as an error.
    return XmlEnUtf8(bytes);
  } catch (const ErrorCfdi& e) {
    error(e.texto());
    return std::nullopt;
  }
}

std::optional<Cfdi> PaginaCfd::acepta(const QByteArray& bytes) {
  Cfdi c;
  DocumentoCfdi d;
  try {
    c = LeeCfdi(bytes);
    // The company's tax id does not change while an editor is open: read once.
    if (!rfcEmpresa_) rfcEmpresa_ = store_.RfcEmpresa();
    d.RfcEmpresa = *rfcEmpresa_;
  } catch (const ErrorCfdi& e) {
    error(e.texto());
    return std::nullopt;
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);
    return std::nullopt;
  }
  // The user sees the invoice while the checks ask about it.
  muestra(c);
  d.ProvRFC = f_.edicion().proveedor().ProvRFC;
  d.Partidas = f_.panel().lineas().totales().Partidas;
  d.Total = f_.panel().lineas().totales().Total;
  d.fecha = f_.vFecha->date();
  d.Nvo = f_.edicion().Nvo();
  VerificacionCfdi v = ValidaCfdi(c, d);
  // Each Yes answer resumes validation at the step after the question. A No stops with the type
  // still Pregunta, so no message is shown and the view is cleared.
  while (v.tipo == VerificacionCfdi::Tipo::Pregunta &&
         comun::Mensaje(v.texto, v.titulo, comun::caja::siNoNo) == comun::kSi)
    v = ValidaCfdi(c, d, Siguiente(v.paso));
  if (v.tipo == VerificacionCfdi::Tipo::Acepta) return c;
  if (v.tipo == VerificacionCfdi::Tipo::Rechazo) comun::Mensaje(v.texto, v.titulo, comun::caja::informacion);
  limpiaDocumento();
  vImportarXML->setFocus();
  return std::nullopt;
}

void PaginaCfd::aplica(const Cfdi& c) {
  // Only a new document takes the invoice's date; an existing one keeps its own date.
  if (f_.edicion().Nvo()) f_.vFecha->setDate(c.fecha);
  // The invoice is the supplier's, in its currency: neither changes now.
  f_.edicion().TomaCfdi();
  // FacturaConCfdi gets the current invoice text as well, so the new reference is built from both
  // the file and what was already typed.
  f_.vFactura->setText(FacturaConCfdi(c, f_.vFactura->text()));
}

void PaginaCfd::vImportarXMLClick() {
  if (!comun::TienePermiso(kModulo, kImportarXml, QStringLiteral("importar XML"))) return;
  // The supplier must be chosen first because validation compares the invoice's tax id with it.
  if (f_.edicion().CveProv() == 0) {
    avisa(QStringLiteral("No es posible importar un comprobante digital si aún no a seleccionado un proveedor para "
                         "la compra."));
    return;
  }
  const QString ruta = vista::Dialogos::actual().abrirArchivo({QString(), QString(), QString(), {kFiltroXml}});
  if (ruta.isEmpty()) return;
  const auto bytes = leeArchivo(conExtension(ruta));
  if (!bytes) return;
  const auto c = acepta(*bytes);
  if (!c) return;
  // A viewed document stores the invoice straight away. A document being edited only stages the
  // bytes for its own save, so cancelling the edit drops them.
  const bool guardaYa = !editando();
  if (guardaYa) {
    // A viewed document takes the invoice now; one that failed to store shows none.
    try {
      store_.GuardaXmlUnidad(f_.edicion().Id_Doc(), *bytes);
    } catch (const comun::Rechazo& r) {
      limpiaDocumento();
      comun::MuestraRechazo(r);
      return;
    }
    // What is stored now is the document's invoice: nothing of an earlier
    // edit may replace it at the next save.
    f_.edicion().fijaXmlPorGuardar(std::nullopt);
    guardado_ = true;
  } else {
    f_.edicion().fijaXmlPorGuardar(*bytes);
  }
  xml_ = *bytes;
  sinCargar_ = false;
  vCFD->setTexto(*bytes);
  NomXML = QFileInfo(ruta).fileName();
  aplica(*c);
  botones(true);
  avisa(QStringLiteral("El comprobante digital se ha exportado con éxito"));
  // Only a stored invoice changes the list, so only then is the list reloaded at this document.
  if (guardaYa && f_.lista()) f_.lista()->recargaEn(f_.edicion().Id_Doc());
}

// --- export and delete ----------------------------------------------------------------

void PaginaCfd::vExportarXMLClick() {
  if (!comun::TienePermiso(kModulo, kExportarXml, QStringLiteral("exportar XML"))) return;
  // Nothing held, nothing to export; the button is disabled in that state anyway.
  if (!xml_) return;
  const QString ruta = vista::Dialogos::actual().guardarArchivo({QString(), QString(), QString(), {kFiltroXml}});
  if (ruta.isEmpty()) return;
  try {
    ExportaCfdi(*xml_, ruta);
  } catch (const ErrorCfdi& e) {
    error(e.texto());
    return;
  }
  avisa(QStringLiteral("El XML se exportó con éxito"));
}

void PaginaCfd::vEliminarXMLClick() {
  if (comun::Mensaje(QStringLiteral("¿Esta seguro de que desea eliminar el XML?"), QStringLiteral("Cancelar"),
                     comun::caja::siNoNo) != comun::kSi)
    return;
  if (!comun::TienePermiso(kModulo, kEliminarXml, QStringLiteral("eliminar XML"))) return;
  // A viewed document removes its stored invoice now. guardado_ falls only when the removal
  // succeeds, but the page is cleared either way.
  if (!editando()) {
    try {
      store_.EliminaXmlUnidad(f_.edicion().Id_Doc());
      guardado_ = false;
    } catch (const comun::Rechazo& r) {
      comun::MuestraRechazo(r);
    }
    // Nothing of an earlier edit may store an invoice again at the next save.
    f_.edicion().fijaXmlPorGuardar(std::nullopt);
  } else {
    // The edit's save removes the stored one; a cancelled edit keeps it.
    f_.edicion().fijaXmlPorGuardar(QByteArray());
  }
  limpia();
}

}  // namespace compras
