/*
 * Differences report window: a sky-blue filter panel over a read-only tree fed from reporte_
 * through ModeloDiferencias. Each non-spontaneous show runs FormShow, which sets button access and
 * reads the folder, warehouses, groups, classifiers and saved period. Line and value lists are
 * filled lazily when their combo is entered, from the ticked groups or classifiers, and are
 * emptied when those ticks change. Button1Click loads reporte_ with the filter built by filtro.
 * Export writes a workbook of the chosen lines and opens it, and print brackets the print dialog
 * between PreparaImpresion and TerminaImpresion.
 */
#include "inventario/rep_diferencias.h"

#include "comun/mensaje.h"
#include "comun/periodo_dlg.h"
#include "comun/periodo_store.h"
#include "comun/imprimir_reporte1.h"
#include "comun/sesion.h"
#include "inventario/libro_diferencias.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/carpetas.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/capa_flujo.h"
#include "plataforma/vista/check_combo.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace inventario {
namespace {

// Bits tested against Acceso: 6 enables both buttons, 2 only export, 4 only print.
constexpr std::uint32_t kExportar = 0x2;
constexpr std::uint32_t kImprimir = 0x4;
const QString kAviso = QStringLiteral("Aviso del sistema");

using vista::componente;

// Navy caption whose '&' mnemonic moves focus to the buddy widget.
QLabel* etiqueta(QWidget* padre, const QString& texto, QWidget* de) {
  auto* l = new QLabel(texto, padre);
  l->setStyleSheet(QStringLiteral("color: navy;"));
  l->setBuddy(de);
  return l;
}

}  // namespace

// mAlmacenes backs the warehouse lookup. The grid cannot be edited, and the stacked layout gives
// it all the spare height under the panel and the bands.
TfRep_Diferencias::TfRep_Diferencias(QWidget* owner) : TMForm(owner) {
  setObjectName(QStringLiteral("fRep_Diferencias"));
  setWindowTitle(QStringLiteral("Reporte Diferencias"));
  mAlmacenes = new datos::MemTable(this);
  mAlmacenes->setObjectName(QStringLiteral("mAlmacenes"));
  mAlmacenes->addField(QStringLiteral("ID"), datos::TipoCampo::Integer);
  mAlmacenes->addField(QStringLiteral("Nombre"), datos::TipoCampo::String, 100);

  cxGridDBB1 = new ModeloDiferencias(reporte_, this);
  cxGridDBB1->setObjectName(QStringLiteral("cxGridDBB1"));
  cxGrid1 = componente<QTreeView>(this, "cxGrid1");
  cxGrid1->setModel(cxGridDBB1);
  cxGrid1->setUniformRowHeights(true);
  cxGrid1->setAlternatingRowColors(true);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Ten widths for the first ten columns; any further column keeps Qt's default width.
  const QList<int> anchos = {130, 300, 90, 90, 90, 90, 90, 90, 100, 110};
  for (int c = 0; c < anchos.size(); ++c) cxGrid1->setColumnWidth(c, anchos[c]);

  // The two bands over the grid: the documents' and their lines'.
  auto* bandas = new QWidget(this);
  auto* hb = new QHBoxLayout(bandas);
  hb->setContentsMargins(4, 2, 4, 2);
  auto* bMaestro = componente<QLabel>(bandas, "bandaInvFisico", QStringLiteral("Inventario Físico"));
  auto* bDetalle = componente<QLabel>(bandas, "bandaINVFDet", QStringLiteral("Detalle de inventario"));
  for (QLabel* l : {bMaestro, bDetalle}) {
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignCenter);
  }
  hb->addWidget(bMaestro, 1);
  // Stretch 1:4 gives the document band a fifth of the width.
  hb->addWidget(bDetalle, 4);

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  capa->addWidget(creaPanel());
  capa->addWidget(bandas);
  capa->addWidget(cxGrid1, 1);
}

// Only CkValor gets English menu captions. The ";" delimiter separates ticked items in the combo's
// text.
vista::CheckCombo* TfRep_Diferencias::creaCheck(QWidget* padre, const char* nombre, bool enIngles) {
  auto* ck = componente<vista::CheckCombo>(padre, nombre);
  if (enIngles)
    ck->setTitulosMenu(QStringLiteral("&Select all"), QStringLiteral("&Deselect all"), QStringLiteral("&Invert all"));
  else
    ck->setTitulosMenu(QStringLiteral("&Seleccionar todos"), QStringLiteral("&Borrar selección"),
                       QStringLiteral("&Invertir selección"));
  ck->setDelimitador(QStringLiteral(";"));
  ck->setMinimumWidth(180);
  return ck;
}

QWidget* TfRep_Diferencias::creaPanel() {
  pBotones = componente<QWidget>(this, "pBotones");
  pBotones->setAutoFillBackground(true);
  QPalette pal = pBotones->palette();
  pal.setColor(QPalette::Window, QColor(166, 202, 240));  // sky blue
  pBotones->setPalette(pal);
  auto* g = new vista::CapaFlujo(pBotones);

  ckGrupos = creaCheck(pBotones, "ckGrupos", false);
  ckLineas = creaCheck(pBotones, "ckLineas", false);
  ckClas = creaCheck(pBotones, "ckClas", false);
  CkValor = creaCheck(pBotones, "CkValor", true);
  vPlazo = componente<vista::LookupCombo>(pBotones, "vPlazo");
  vPlazo->setLookup(mAlmacenes, QStringLiteral("ID"), QStringLiteral("Nombre"));
  vPlazo->setEmptyText(QStringLiteral(" < Seleccione un almacén >"));
  vPlazo->setMinimumWidth(200);
  BtnPeriodo = componente<QPushButton>(pBotones, "BtnPeriodo", QStringLiteral("Periodo"));
  vPeriodo = componente<QLineEdit>(pBotones, "vPeriodo");
  vPeriodo->setReadOnly(true);
  RadGeneral = componente<QRadioButton>(pBotones, "RadGeneral", QStringLiteral("General"));
  RadSoloDif = componente<QRadioButton>(pBotones, "RadSoloDif", QStringLiteral("Solo Diferencias"));
  RadGeneral->setChecked(true);
  btnExportar = componente<QPushButton>(pBotones, "btnExportar", QStringLiteral("Exportar"));
  btnImprimir = componente<QPushButton>(pBotones, "btnImprimir", QStringLiteral("Imprimir"));
  Button1 = componente<QPushButton>(pBotones, "Button1", QStringLiteral("Actualizar"));
  Button1->setToolTip(QStringLiteral("Actualizar la lista"));

  // Each label with its box, the period, the two choices and the buttons
  // are groups that wrap to a new row when the window is narrow, so no
  // caption lands on a box.
  auto grupo = [this, g](std::initializer_list<QWidget*> ws) {
    auto* w = new QWidget(pBotones);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : ws) {
      x->setParent(w);
      h->addWidget(x);
    }
    g->addWidget(w);
  };
  grupo({etiqueta(pBotones, QStringLiteral("&Grupo:"), ckGrupos), ckGrupos});
  grupo({etiqueta(pBotones, QStringLiteral("&Línea:"), ckLineas), ckLineas});
  grupo({etiqueta(pBotones, QStringLiteral("&Clasificador:"), ckClas), ckClas});
  grupo({etiqueta(pBotones, QStringLiteral("&Valor:"), CkValor), CkValor});
  grupo({etiqueta(pBotones, QStringLiteral("Almacén:"), vPlazo), vPlazo});
  grupo({etiqueta(pBotones, QStringLiteral("&Periodo:"), vPeriodo), vPeriodo, BtnPeriodo});
  grupo({RadGeneral, RadSoloDif});
  grupo({btnExportar, btnImprimir, Button1});

  // Clearing the lines and their ids leaves the combo empty, so the next entraLineas fetches lines
  // for the new group ticks. The classifier handler below does the same for values.
  connect(ckGrupos, &vista::CheckCombo::marcasCambiadas, this, [this] {
    ckLineas->limpia();
    tIdLin.clear();
  });
  connect(ckClas, &vista::CheckCombo::marcasCambiadas, this, [this] {
    CkValor->limpia();
    tIdValor.clear();
  });
  connect(ckLineas, &vista::CheckCombo::entrando, this, &TfRep_Diferencias::entraLineas);
  connect(CkValor, &vista::CheckCombo::entrando, this, &TfRep_Diferencias::entraValores);
  connect(ckClas, &vista::CheckCombo::entrando, this, &TfRep_Diferencias::entraClasificadores);
  connect(BtnPeriodo, &QPushButton::clicked, this, &TfRep_Diferencias::BtnPeriodoClick);
  connect(Button1, &QPushButton::clicked, this, &TfRep_Diferencias::Button1Click);
  connect(btnExportar, &QPushButton::clicked, this, &TfRep_Diferencias::btnExportarClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfRep_Diferencias::btnImprimirClick);
  return pBotones;
}

// --- opening -----------------------------------------------------------------------

void TfRep_Diferencias::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // Spontaneous show events come from the window system, such as a restore after minimizing.
  // Skipping them keeps those events from reading everything again.
  if (!e->spontaneous()) FormShow();
}

void TfRep_Diferencias::FormShow() {
  btnExportar->setEnabled(Acceso & kExportar);
  btnImprimir->setEnabled(Acceso & kImprimir);
  // Each read may fail on its own (a database out of reach): the window
  // still opens with what could be read.
  auto intenta = [](auto&& paso) {
    try {
      paso();
    } catch (const std::exception& e) {
      comun::MensajeErrorDatos(e);
    }
  };
  // With no folder stored, FolderID stays 0.
  intenta([this] { FolderID = store_.CarpetaFormas().value_or(0); });
  intenta([this] { llenaAlmacenes(); });
  // If Grupos throws, classifiers are not read here. entraClasificadores still fills them later,
  // because their combo is still empty.
  intenta([this] {
    llena(ckGrupos, tIdGrupo, store_.Grupos());
    entraClasificadores();
  });
  intenta([this] {
    comun::PeriodoStore periodos;
    const QDate hoy = sistema::Hoy();
    periodos.LeePeriodoCaptura(periodo_, hoy);
    if (!periodos.LeePeriodo(periodo_, comun::VistaPeriodo::Reportes, hoy)) periodo_.cPeriodo = comun::Periodo::Todos;
    comun::MuestraPeriodo(vPeriodo, periodo_);
  });
}

void TfRep_Diferencias::llenaAlmacenes() {
  mAlmacenes->emptyTable();
  // The first entry is the empty choice (-1): picked again, it brings
  // every warehouse back once one has been chosen.
  std::vector<datos::Fila> filas;
  // The empty choice has id -1. filtro also gives -1 when the lookup has no key, so both mean no
  // warehouse filter.
  filas.push_back({-1, vPlazo->emptyText()});
  for (const OpcionMarca& o : store_.Almacenes()) filas.push_back({o.id, o.texto});
  mAlmacenes->appendRecords(std::move(filas));
  // Clearing the key leaves the lookup on its empty text until a warehouse is picked.
  vPlazo->setKeyValue({});
}

// ids is kept parallel to the combo's items: item i stands for ids[i], which marcados relies on.
void TfRep_Diferencias::llena(vista::CheckCombo* ck, std::vector<int>& ids, const std::vector<OpcionMarca>& opciones) {
  ck->limpia();
  ids.clear();
  for (const OpcionMarca& o : opciones) {
    ck->agrega(o.texto);
    ids.push_back(o.id);
  }
}

void TfRep_Diferencias::entraLineas() {
  // A list that is already filled is kept as is until a tick change in its parent combo empties
  // it.
  if (ckLineas->cuenta() > 0) return;
  try {
    llena(ckLineas, tIdLin, store_.Lineas(marcados(ckGrupos, tIdGrupo)));
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
}

void TfRep_Diferencias::entraValores() {
  if (CkValor->cuenta() > 0) return;
  try {
    llena(CkValor, tIdValor, store_.Valores(marcados(ckClas, tIdClas)));
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
}

void TfRep_Diferencias::entraClasificadores() {
  if (ckClas->cuenta() > 0) return;
  try {
    llena(ckClas, tIdClas, store_.Clasificadores());
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
}

// Turns ticked item positions into ids, dropping positions past ids' end: with three ids and ticks
// {0, 4}, only ids[0] is returned.
std::vector<int> TfRep_Diferencias::marcados(const vista::CheckCombo* ck, const std::vector<int>& ids) {
  std::vector<int> r;
  for (int i : ck->marcados())
    if (i < static_cast<int>(ids.size())) r.push_back(ids[static_cast<std::size_t>(i)]);
  return r;
}

// --- period and loading ---------------------------------------------------------------

void TfRep_Diferencias::BtnPeriodoClick() {
  // The report reloads only when the period dialog saved a choice.
  if (comun::EligePeriodo(this, periodo_, comun::VistaPeriodo::Reportes, vPeriodo) == comun::EleccionPeriodo::Guardada)
    Button1Click();
}

FiltroDiferencias TfRep_Diferencias::filtro() const {
  FiltroDiferencias f;
  // Dates come from the period resolved against today, so relative periods move with the day.
  f.fechas = periodo_.rango(sistema::Hoy());
  f.almacen = vPlazo->keyValue().isValid() ? vPlazo->keyValue().toInt() : -1;
  f.soloDiferencias = RadSoloDif->isChecked();
  f.lineas = marcados(ckLineas, tIdLin);
  f.grupos = marcados(ckGrupos, tIdGrupo);
  f.clasificadores = marcados(ckClas, tIdClas);
  f.valores = marcados(CkValor, tIdValor);
  return f;
}

void TfRep_Diferencias::Button1Click() {
  std::optional<QString> aviso;
  try {
    // CursorEspera ends with the try block, before a catch handler runs, so no error box appears
    // under the wait cursor.
    vista::CursorEspera espera;
    aviso = reporte_.Carga(store_, filtro(), sistema::Hoy());
  } catch (const std::exception& e) {
    // After a failed load the grid is still refreshed, so it shows whatever reporte_ holds now.
    muestraCarga();
    comun::Mensaje(QStringLiteral("Error: \r") + QString::fromUtf8(e.what()), QStringLiteral("Error"), 16);
    return;
  }
  muestraCarga();
  if (aviso) comun::Mensaje(*aviso, kAviso, 64);
}

// Reloads the model, expands every node and lets each top-level row span all columns.
void TfRep_Diferencias::muestraCarga() {
  cxGridDBB1->recarga();
  cxGrid1->expandAll();
  for (int i = 0; i < cxGridDBB1->rowCount(); ++i) cxGrid1->setFirstColumnSpanned(i, {}, true);
}

// --- export and print -----------------------------------------------------------------

void TfRep_Diferencias::btnExportarClick() {
  // Export is refused when the last load brought no documents.
  if (reporte_.documentos.empty()) {
    comun::Mensaje(QStringLiteral("No tiene folios de inventarios sin aplicar."), kAviso, 64);
    return;
  }
  const QString carpeta = sistema::CarpetaDocumentos();
  QDir().mkpath(carpeta);
  // The path is built from the documents folder and the current moment, which mkpath has just
  // created if it was missing.
  const QString ruta = RutaLibroDiferencias(carpeta, sistema::Ahora());
  try {
    vista::CursorEspera espera;
    EscribeLibroDiferencias(ruta, reporte_.elegidos(), reporte_.lineasElegidas());
  } catch (const ErrorLibro& e) {
    // What was written is in the file: the user sees it, then why it stopped.
    if (QFile::exists(ruta)) vista::Dialogos::actual().abrirConShell(ruta);
    // The saved path is added to the message only when a partial file exists.
    comun::Mensaje(e.texto() + (QFile::exists(ruta) ? QStringLiteral("\rLo escrito quedó en: ") + ruta : QString()),
                   QStringLiteral("Error"), 16);
    return;
  }
  // When no program opens the workbook, the user is told where it was saved.
  if (!vista::Dialogos::actual().abrirConShell(ruta))
    comun::Mensaje(QStringLiteral("No hay un programa para abrir el libro. Quedó guardado en: ") + ruta, kAviso, 64);
}

void TfRep_Diferencias::btnImprimirClick() {
  int impresion = 0;
  try {
    // The returned number identifies this print's prepared rows. A Rechazo gets its own display
    // and any other error its data message; both stop before the dialog.
    impresion = store_.PreparaImpresion(reporte_.lineasElegidas());
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);
    return;
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
    return;
  }
  try {
    comun::TfImprimirReporte1 d(this);
    d.Sistema = QStringLiteral("Inventarios");
    d.Ventana = QStringLiteral("Rep Diferencias");
    d.Documento = QStringLiteral("Diferencias");
    d.FolderID = FolderID;
    // The templates read the rows of this print: its number is the document id they get.
    d.ID = impresion;
    // The radio choice picks the report template's name.
    d.nombreRep = RadGeneral->isChecked() ? QStringLiteral("General") : QStringLiteral("Solo faltante");
    vista::Dialogos::actual().modal(d);
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
  try {
    // Runs after the dialog step even when it failed, so each prepared print is ended.
    store_.TerminaImpresion(impresion);
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
}

}  // namespace inventario
