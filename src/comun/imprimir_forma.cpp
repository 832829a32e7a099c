/*
 * Builds the label print dialog. The constructor lays out a printer page and a template page. The
 * first show reads the template folder into the in-memory table mForma. Picking a row, through the
 * shared selection hookup or a double click, puts its name in vForma through ponForma, which is
 * what enables Print and Preview. Both buttons save that name in the settings, resolve it back to
 * a file of CarpetaFmt through archivoElegido, load the file into frxReport and apply the chosen
 * printer. A PDF-file printer gets a callback that asks for the file name only at print time.
 */
#include "comun/imprimir_forma.h"

#include "comun/entorno.h"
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
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace comun {
namespace {

const QString kValorForma = QStringLiteral("Forma");
const QString kEliminada = QStringLiteral("La forma seleccionada fue eliminada, seleccione una diferente");
const QString kExtension = QStringLiteral(".fr3");

}  // namespace

// An empty data folder is passed on as empty rather than appended to, since the subpath alone
// would be a relative path. Callers test for the empty result.
QString CarpetaFormas() {
  const QString datos = CarpetaDatos(false);
  return datos.isEmpty() ? QString() : datos + QStringLiteral("/Dornalux/Formatos/");
}

// Lists files only, sorted by name ignoring case. Example: "Cenefa.FR3" gives "Cenefa". The size
// check skips a file named just ".fr3", so no empty name is listed. An empty carpeta returns
// before QDir, which would otherwise list the current directory.
QStringList ListaFormas(const QString& carpeta) {
  QStringList nombres;
  if (carpeta.isEmpty()) return nombres;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (f.fileName().endsWith(kExtension, Qt::CaseInsensitive) && f.fileName().size() > kExtension.size())
      nombres << f.fileName().chopped(kExtension.size());
  return nombres;
}

TfImprimirForma::TfImprimirForma(QWidget* parent)
    : QDialog(parent), mForma(new datos::MemTable(this)), modelo_(new datos::MemTableModel(this)) {
  setObjectName(QStringLiteral("fImprimirForma"));
  setWindowTitle(QStringLiteral("Imprimir"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  mForma->setObjectName(QStringLiteral("mForma"));
  mForma->addField(QStringLiteral("Nombre"), datos::TipoCampo::String, 100);
  modelo_->setTable(mForma);
  modelo_->setColumns({datos::ColumnaModelo{QStringLiteral("Nombre"), QStringLiteral("Nombre")}});

  tabPrint = new PaginaImpresora;
  vForma = tabPrint->vForma;
  vPrinters = tabPrint->vPrinters;
  // The page reports a new printer name back to frxReport and works on frxReport's own QPrinter,
  // so settings made on the page reach the report.
  tabPrint->alCambiar = [this](const QString& nombre) { frxReport.setNombreImpresora(nombre); };
  tabPrint->impresora = [this]() -> QPrinter& { return frxReport.impresora(); };

  tabForma = CreaPaginaFormas(modelo_, vListaFormas);

  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->addTab(tabPrint, QStringLiteral("Impresora"));
  Pages->addTab(tabForma, QStringLiteral("Forma"));
  bPrnDesign = new QPushButton(QStringLiteral("Diseño"), this);
  bPrnDesign->setObjectName(QStringLiteral("bPrnDesign"));
  bPrint = new QPushButton(QStringLiteral("Imprimir"), this);
  bPrint->setObjectName(QStringLiteral("bPrint"));
  bPreview = new QPushButton(QStringLiteral("Vista previa"), this);
  bPreview->setObjectName(QStringLiteral("bPreview"));
  bCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  // Both stay off until ponForma puts a template name in vForma.
  bPrint->setEnabled(false);
  bPreview->setEnabled(false);
  auto* botones = new QHBoxLayout;
  botones->addWidget(bPrnDesign);
  botones->addStretch(1);
  // With autoDefault off, no button becomes the default one, so Enter does not start a print.
  for (QPushButton* b : {bPrnDesign, bPrint, bPreview, bCancel}) b->setAutoDefault(false);
  botones->addWidget(bPrint);
  botones->addWidget(bPreview);
  botones->addWidget(bCancel);
  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Pages);
  capas->addLayout(botones);
  capas->setSizeConstraint(QLayout::SetFixedSize);

  Pages->setCurrentWidget(tabPrint);
  // The comparison ignores case, so "sysdba" also gets the design button.
  bPrnDesign->setVisible(UsuarioActual().compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0);
  tabPrint->LlenaImpresoras();

  connect(bPrint, &QPushButton::clicked, this, &TfImprimirForma::bPrintClick);
  connect(bPreview, &QPushButton::clicked, this, &TfImprimirForma::bPreviewClick);
  connect(bPrnDesign, &QPushButton::clicked, this, &TfImprimirForma::bPrnDesignClick);
  connect(bCancel, &QPushButton::clicked, this, &TfImprimirForma::reject);
  ConectaEleccionForma(this, Pages, tabForma, vForma, mForma, vListaFormas, modelo_,
                       [this](const QString& nombre) { ponForma(nombre); });
  // The clicked row is made current in mForma first, then its name is read back. An empty name
  // leaves the buttons as they were.
  connect(vListaFormas, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    modelo_->setCurrentFromIndex(i);
    if (!nombreActual().isEmpty()) ponForma(nombreActual());
  });
}

TfImprimirForma::~TfImprimirForma() = default;

// Loading waits for the first show, so the caller can set Sistema and Ventana after construction.
// cargada_ keeps a later show from appending the templates a second time.
void TfImprimirForma::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (cargada_) return;
  cargada_ = true;
  try {
    CargaFormas();
  } catch (const std::exception& ex) {
    informes::muestraError(ex);
  }
}

void TfImprimirForma::CargaFormas() {
  const QString recordada = LeeRegistro(UsuarioActual(), Sistema, Ventana, kValorForma);
  CarpetaFmt = CarpetaFormas();
  // Creating the folder leaves an existing, empty place for templates on a first run. The listing
  // then just comes back empty.
  if (!CarpetaFmt.isEmpty()) QDir().mkpath(CarpetaFmt);
  const QStringList nombres = ListaFormas(CarpetaFmt);
  {
    // The table's notices are held back while the rows are appended.
    datos::SuspendeAvisos suspendidos(*mForma);
    for (const QString& n : nombres) mForma->appendRecord({n});
  }
  // The remembered name counts only when its file is listed.
  const QString limpia = QString(recordada).remove(u' ').remove(u'\r').remove(u'\n');
  if (!limpia.isEmpty() && nombres.contains(recordada)) {
    mForma->locate(QStringLiteral("Nombre"), recordada);
    ponForma(recordada);
  } else {
    // Without a usable remembered name, the last row becomes current but ponForma is not called.
    // vForma therefore stays empty and Print and Preview stay disabled.
    mForma->last();
  }
}

void TfImprimirForma::ponForma(const QString& nombre) {
  vForma->setText(nombre);
  // MarcaForma runs after the text is set, so the page sees the new name.
  tabPrint->MarcaForma();
  bPrint->setEnabled(true);
  bPreview->setEnabled(true);
}

QString TfImprimirForma::nombreActual() const { return NombreForma(*mForma); }

void TfImprimirForma::Recuerda() {
  // Saves whatever vForma holds, even a name whose file later fails to load.
  QString forma = vForma->text();
  ValorRegistro(UsuarioActual(), Sistema, Ventana, kValorForma, forma, false);
}

QString TfImprimirForma::archivoElegido() {
  const QString nombre = vForma->text();
  // Only a name of the listing, and only while its file is there.
  QString archivo;
  // The name must be in a fresh listing. The folder is then walked for a file equal to name plus
  // ".fr3" ignoring case that also starts with the name exactly. Example: "Cenefa" matches
  // "Cenefa.FR3" but not "cenefa.fr3". When several match, the last one found is taken.
  if (!CarpetaFmt.isEmpty() && ListaFormas(CarpetaFmt).contains(nombre)) {
    for (const QFileInfo& f : QDir(CarpetaFmt).entryInfoList(QDir::Files))
      if (f.fileName().compare(nombre + kExtension, Qt::CaseInsensitive) == 0 && f.fileName().startsWith(nombre))
        archivo = f.absoluteFilePath();
  }
  // The notice is shown here, so callers only need to stop on an empty result.
  if (archivo.isEmpty()) Mensaje(kEliminada, QStringLiteral("Aviso del sistema"), caja::informacion);
  return archivo;
}

bool TfImprimirForma::CargaForma() {
  const QString archivo = archivoElegido();
  if (archivo.isEmpty()) return false;
  QFile f(archivo);
  // A listed file that cannot be opened gets the same notice as one that is gone.
  if (!f.open(QIODevice::ReadOnly)) {
    Mensaje(kEliminada, QStringLiteral("Aviso del sistema"), caja::informacion);
    return false;
  }
  frxReport.setPlantilla(informes::LeePlantillaEtiquetas(f.readAll()));
  frxReport.setNombreDocumento(vForma->text());
  return true;
}

// The printer chosen in the list; the PDF-file printer writes where the
// user says when printing (no name, no print).
void TfImprimirForma::eligeImpresora() {
  frxReport.setNombreImpresora(vPrinters->currentText());
  // Any other printer clears a PDF callback left by an earlier click.
  if (vPrinters->currentText() != informes::Impresoras::kArchivoPdf) {
    frxReport.setArchivoPdf({});
    return;
  }
  frxReport.setArchivoPdf([this] {
    QString pdf = vista::Dialogos::actual().guardarArchivo(
        {QStringLiteral("Guardar como PDF"), QString(), vForma->text() + QStringLiteral(".pdf"),
         {QStringLiteral("Documentos PDF (*.pdf)")}});
    // Example: "etiquetas" becomes "etiquetas.pdf", "a.PDF" is kept as is, and a cancelled dialog
    // returns empty.
    if (!pdf.isEmpty() && !pdf.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) pdf += QStringLiteral(".pdf");
    return pdf;
  });
}

// The order is: remember, load, choose the printer, generate, print. Only a true result from
// imprime closes the dialog with 1; otherwise it stays open.
void TfImprimirForma::bPrintClick() {
  try {
    Recuerda();
    bool impreso = false;
    {
      // The cursor's scope ends before done, so the normal cursor is back before the dialog
      // closes, and also on the early return.
      vista::CursorEspera espera;
      if (!CargaForma()) return;
      eligeImpresora();
      frxReport.genera();
      impreso = frxReport.imprime();
    }
    if (impreso) done(1);
  } catch (const std::exception& e) {
    informes::muestraError(e);
  }
}

// The dialog stays open after the preview, printed from it or not.
void TfImprimirForma::bPreviewClick() {
  try {
    Recuerda();
    // The preview is created outside the cursor's scope, so it still exists for the modal run
    // below.
    informes::TfPreview fPreview(this);
    {
      vista::CursorEspera espera;
      if (!CargaForma()) return;
      eligeImpresora();  // the preview's own print goes to the printer chosen here
      // The viewer holds a pointer to frxReport, which the dialog owns and which outlives
      // fPreview.
      fPreview.ppViewer->setReporte(&frxReport);
      fPreview.ppViewer->regenera();
    }
    vista::Dialogos::actual().modal(fPreview);
  } catch (const std::exception& e) {
    informes::muestraError(e);
  }
}

void TfImprimirForma::bPrnDesignClick() {
  // Only a listed, existing file is handed to the shell. Unlike printing, the name is not
  // remembered.
  const QString archivo = archivoElegido();
  if (!archivo.isEmpty()) vista::Dialogos::actual().abrirConShell(archivo);
}

}  // namespace comun
