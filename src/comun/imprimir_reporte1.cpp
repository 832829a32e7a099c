#include "comun/imprimir_reporte1.h"

#include "comun/generales.h"
#include "comun/mensaje.h"
#include "comun/pagina_impresora.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/datos/memtable_model.h"
#include "plataforma/informes/errores.h"
#include "plataforma/informes/impresoras.h"
#include "plataforma/informes/preview.h"
#include "plataforma/informes/visor_reporte.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/dialogos.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace comun {

const QString TfImprimirReporte1::kSinForma = QStringLiteral(" < Seleccione una forma >");
const QString TfImprimirReporte1::kTituloPdf = QStringLiteral("Guardar como PDF");

namespace {

const QString kValorForma = QStringLiteral("Forma");
const QString kEliminada = QStringLiteral("La forma seleccionada fue eliminada, seleccione una diferente");

// The hourglass for a scope; Mensaje takes it away itself before a box.
class Espera {
 public:
  Espera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Espera() {
    if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
  Espera(const Espera&) = delete;
  Espera& operator=(const Espera&) = delete;
};

// The templates are read on the configuration database's read transaction,
// which the session starts when it is not running (it ends nothing).
fb::Transaction& transaccionPlantillas() {
  Sesion& s = Sesion::actual();
  s.StartConfig();
  return s.fbConfigTrans;
}

}  // namespace

std::optional<int> CarpetaPlantillas(const QStringList& ruta) {
  informes::AlmacenPlantillas plantillas(Sesion::actual().fbConfig, transaccionPlantillas());
  return plantillas.carpeta(ruta);
}

TfImprimirReporte1::TfImprimirReporte1(QWidget* parent)
    : QDialog(parent),
      mForma(new datos::MemTable(this)),
      qConfig(Sesion::actual().fbConfig, transaccionPlantillas()),
      modelo_(new datos::MemTableModel(this)) {
  setObjectName(QStringLiteral("fImprimirReporte1"));
  setWindowTitle(QStringLiteral("Imprimir"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  mForma->setObjectName(QStringLiteral("mForma"));
  mForma->addField(QStringLiteral("Nombre"), datos::TipoCampo::String, 100);
  mForma->addField(QStringLiteral("id"), datos::TipoCampo::Integer);
  mForma->sortBy(QStringLiteral("Nombre"));
  modelo_->setTable(mForma);
  modelo_->setColumns({datos::ColumnaModelo{QStringLiteral("Nombre"), QStringLiteral("Nombre")}});

  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->addTab(creaPaginaImpresora(), QStringLiteral("Impresora"));
  Pages->addTab(creaPaginaForma(), QStringLiteral("Forma"));
  bPrint = new QPushButton(QStringLiteral("Imprimir"), this);
  bPrint->setObjectName(QStringLiteral("bPrint"));
  bPreview = new QPushButton(QStringLiteral("Vista previa"), this);
  bPreview->setObjectName(QStringLiteral("bPreview"));
  bCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  bPrint->setEnabled(false);
  bPreview->setEnabled(false);
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  for (QPushButton* b : {bPrint, bPreview, bCancel}) {
    b->setAutoDefault(false);
    botones->addWidget(b);
  }
  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Pages);
  capas->addLayout(botones);
  capas->setSizeConstraint(QLayout::SetFixedSize);

  // The report's defaults: letter paper, margins of 6.35 mm, no print or
  // cancel dialog of its own, job "Forma"; its data views read the company
  // database through the view transaction.
  Sesion& s = Sesion::actual();
  ppReport.setConexion(s.fbDatabase, s.fbViewTrans);

  Pages->setCurrentWidget(tabPrint);
  LlenaImpresoras();
  conecta();
}

TfImprimirReporte1::~TfImprimirReporte1() = default;

QWidget* TfImprimirReporte1::creaPaginaImpresora() {
  auto* pagina = new PaginaImpresora;
  tabPrint = pagina;
  vForma = pagina->vForma;
  vPrinters = pagina->vPrinters;
  lbTipo = pagina->lbTipo;
  lbUbicacion = pagina->lbUbicacion;
  lbComentario = pagina->lbComentario;
  lbEstado = pagina->lbEstado;
  bPropiedades = pagina->bPropiedades;
  pagina->impresora = [this]() -> QPrinter& { return ppReport.impresora(); };
  // This dialog's page setup starts from the template's page and applies to
  // this print only; its printer list also writes PDF files.
  pagina->propiedades = [this] { bPropiedadesClick(); };
  pagina->alCambiar = [this](const QString& nombre) { vPrintersChange(nombre); };

  auto* copias = new QGroupBox(QStringLiteral("Copias y páginas"), pagina);
  vCopias = new QSpinBox(copias);
  vCopias->setObjectName(QStringLiteral("vCopias"));
  vCopias->setRange(1, 999);
  vDesde = new QSpinBox(copias);
  vDesde->setObjectName(QStringLiteral("vDesde"));
  vDesde->setRange(1, 99999);
  vHasta = new QSpinBox(copias);
  vHasta->setObjectName(QStringLiteral("vHasta"));
  vHasta->setRange(0, 99999);
  vHasta->setSpecialValueText(QStringLiteral("Última"));
  auto* lbCopias = new QLabel(QStringLiteral("&Copias:"), copias);
  lbCopias->setBuddy(vCopias);
  auto* lbDesde = new QLabel(QStringLiteral("&Páginas de la"), copias);
  lbDesde->setBuddy(vDesde);
  auto* filaCopias = new QHBoxLayout(copias);
  filaCopias->addWidget(lbCopias);
  filaCopias->addWidget(vCopias);
  filaCopias->addSpacing(16);
  filaCopias->addWidget(lbDesde);
  filaCopias->addWidget(vDesde);
  filaCopias->addWidget(new QLabel(QStringLiteral("a la"), copias));
  filaCopias->addWidget(vHasta);
  filaCopias->addStretch(1);

  static_cast<QVBoxLayout*>(pagina->layout())->addWidget(copias);
  return tabPrint;
}

QWidget* TfImprimirReporte1::creaPaginaForma() {
  tabForma = CreaPaginaFormas(modelo_, vListaFormas);
  return tabForma;
}

void TfImprimirReporte1::conecta() {
  connect(vForma, &QLineEdit::textChanged, this, &TfImprimirReporte1::vFormaChange);
  connect(bPrint, &QPushButton::clicked, this, &TfImprimirReporte1::bPrintClick);
  connect(bPreview, &QPushButton::clicked, this, &TfImprimirReporte1::bPreviewClick);
  connect(bCancel, &QPushButton::clicked, this, &TfImprimirReporte1::reject);
  ConectaEleccionForma(this, Pages, tabForma, vForma, mForma, vListaFormas, modelo_,
                       [this](const QString& nombre) { vForma->setText(nombre); });
}

// The system's printers, with its current one chosen and applied.
void TfImprimirReporte1::LlenaImpresoras() { static_cast<PaginaImpresora*>(tabPrint)->LlenaImpresoras(); }

void TfImprimirReporte1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (cargada_) return;
  cargada_ = true;
  try {
    CargaFormas();
    AplicaNombreRep();
  } catch (const std::exception& ex) {
    informes::muestraError(ex);
  }
}

// The folder's templates; the remembered one, when it is among them, is shown and made current.
void TfImprimirReporte1::CargaFormas() {
  const QString recordada = LeeRegistro(UsuarioActual(), Sistema, Ventana, kValorForma);
  int idRecordada = -1;
  int ultima = -1;
  {
    datos::SuspendeAvisos suspendidos(*mForma);
    for (const informes::EntradaPlantilla& e : qConfig.lista(FolderID)) {
      mForma->appendRecord({e.nombre, e.id});
      ultima = e.id;
      if (!recordada.isEmpty() && e.nombre == recordada) {
        vForma->setText(e.nombre);
        idRecordada = e.id;
      }
    }
  }
  if (idRecordada >= 0) mForma->locate(QStringLiteral("id"), idRecordada);
  else if (ultima >= 0) mForma->locate(QStringLiteral("id"), ultima);
}

// A report name given by the caller takes the place of the remembered one,
// and is the current row when the folder has a template of that name. An
// empty folder has nothing to print, so the buttons stay disabled.
void TfImprimirReporte1::AplicaNombreRep() {
  if (nombreRep.isEmpty() || mForma->isEmpty()) return;
  vForma->setText(nombreRep);
  mForma->locate(QStringLiteral("Nombre"), nombreRep);
}

void TfImprimirReporte1::vFormaChange() {
  static_cast<PaginaImpresora*>(tabPrint)->MarcaForma();
  const bool hayFormas = !mForma->isEmpty();
  bPrint->setEnabled(hayFormas);
  bPreview->setEnabled(hayFormas);
}

// The page tells the printer chosen; a print to "Archivo PDF" asks for its file.
void TfImprimirReporte1::vPrintersChange(const QString& nombre) {
  ppReport.setNombreImpresora(nombre);
  if (nombre == informes::Impresoras::kArchivoPdf) ppReport.setArchivoPdf([this] { return pideArchivoPdf(); });
  else ppReport.setArchivoPdf({});
}

// The file of a print to "Archivo PDF", through the seam's save dialog.
QString TfImprimirReporte1::pideArchivoPdf() {
  QString nombre = Documento.isEmpty() ? ppReport.nombreDocumento() : Documento;
  nombre.replace(u'/', u'-').replace(u'\\', u'-');
  QString archivo = vista::Dialogos::actual().guardarArchivo(
      {kTituloPdf, QString(), nombre + QStringLiteral(".pdf"), {QStringLiteral("Documentos PDF (*.pdf)")}});
  if (!archivo.isEmpty() && !archivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) archivo += QStringLiteral(".pdf");
  return archivo;
}

// What the page-setup dialog starts from: the page chosen before for this
// print, else the chosen template's own page.
informes::Pagina TfImprimirReporte1::paginaParaPropiedades() {
  if (ppReport.paginaElegida()) return *ppReport.paginaElegida();
  if (!mForma->isEmpty()) {
    try {
      if (const auto xml = qConfig.plantilla(mForma->asInteger(QStringLiteral("id"))))
        return informes::Plantilla::deXml(*xml).pagina;
    } catch (const std::exception&) {
      // Printing tells what is wrong with the template; here its page is only a starting point.
    }
  }
  return ppReport.paginaPropia();
}

// The platform's page-setup dialog on the report's printer; what it accepts
// is the page of this print.
void TfImprimirReporte1::bPropiedadesClick() {
  try {
    QPrinter& impresora = ppReport.impresora();
    informes::Impresoras::sistema().prepara(impresora, vPrinters->currentText());
    const informes::Pagina antes = paginaParaPropiedades();
    impresora.setFullPage(false);
    impresora.setPageLayout(QPageLayout(
        QPageSize(QSizeF(antes.ancho, antes.alto), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
        antes.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(antes.izquierdo, antes.superior, antes.derecho, antes.inferior), QPageLayout::Millimeter));
    QPageSetupDialog dialogo(&impresora, this);
    dialogo.setObjectName(QStringLiteral("dlgPropiedades"));
    if (vista::Dialogos::actual().modal(dialogo) != QDialog::Accepted) return;
    const QPageLayout l = impresora.pageLayout();
    const QSizeF papel = l.pageSize().size(QPageSize::Millimeter);
    const QMarginsF m = l.margins(QPageLayout::Millimeter);
    informes::Pagina p;
    p.ancho = papel.width();
    p.alto = papel.height();
    p.horizontal = l.orientation() == QPageLayout::Landscape;
    p.izquierdo = m.left();
    p.superior = m.top();
    p.derecho = m.right();
    p.inferior = m.bottom();
    ppReport.setPaginaElegida(p);
  } catch (const std::exception& e) {
    informes::muestraError(e);
  }
}

void TfImprimirReporte1::Recuerda() {
  QString forma = vForma->text();
  ValorRegistro(UsuarioActual(), Sistema, Ventana, kValorForma, forma, false);
}

// The current row's template, bound to the document. False, after the
// notice, when the template was deleted since the list was read.
bool TfImprimirReporte1::CargaPlantilla() {
  const std::optional<QByteArray> xml = qConfig.plantilla(mForma->asInteger(QStringLiteral("id")));
  if (!xml) {
    Mensaje(kEliminada, QStringLiteral("Aviso del sistema"), caja::informacion);
    return false;
  }
  ppReport.cargaPlantilla(*xml);
  Params = ppReport.vinculaDocumento(ID);
  ppReport.setCopias(vCopias->value());
  ppReport.setRango(vDesde->value(), vHasta->value());
  ppReport.setNombreDocumento(Documento);
  ppReport.setMomento(sistema::Ahora());
  return true;
}

void TfImprimirReporte1::bPrintClick() {
  try {
    Recuerda();
    if (!CargaPlantilla()) return;
    bool impreso = false;
    {
      Espera espera;
      ppReport.setNombreImpresora(vPrinters->currentText());
      impreso = ppReport.imprime();
    }
    if (impreso) done(1);
  } catch (const std::exception& e) {
    informes::muestraError(e);
  }
}

// The hourglass covers loading and generating; the preview itself is used
// with the normal cursor.
void TfImprimirReporte1::bPreviewClick() {
  try {
    Recuerda();
    informes::TfPreview fPreview(this);
    {
      Espera espera;
      if (!CargaPlantilla()) return;
      fPreview.ppViewer->setReporte(&ppReport);
      fPreview.ppViewer->regenera();
    }
    if (vista::Dialogos::actual().modal(fPreview) == 1) done(1);
  } catch (const std::exception& e) {
    informes::muestraError(e);
  }
}

void TfImprimirReporte1::done(int resultado) {
  qConfig.cierra();
  QDialog::done(resultado);
}

}  // namespace comun
