/*
 * Implements what the inventory document windows with lines share. It ties a line grid and its
 * ModeloDetalle to the DetalleDocumento it holds, turns keys typed or scanned into a cell into
 * articles through CapturaClave, filters and steps through the lines from the search box, and
 * routes the window's shortcuts. The grid calls back through the hooks set in creaRejilla and
 * through teclaEnEditor, so sueltaRejilla has to clear them before the window's parts go. Keys met
 * in child widgets reach FormKeyDown through eventFilter once a window installs the filter on its
 * children. Closing asks the derived window through FormCloseQuery, then either hides the window
 * or deletes it.
 */
#include "inventario/ventana_documento.h"

#include "comun/busqueda.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "inventario/acciones_conteo.h"
#include "inventario/modelo_detalle.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace inventario {

namespace {

using vista::componente;

}  // namespace

// Draws the state's word in bold white on a 110×26 rounded badge whose border is the colour
// darkened by 30%. The half-pixel inset keeps the one-pixel border sharp. The label carries only a
// pixmap, so the word is also set as its accessible name.
QLabel* ImagenEstado(QWidget* padre, const QString& nombre, const QString& texto, const QColor& color) {
  auto* l = new QLabel(padre);
  l->setObjectName(nombre);
  QPixmap px(110, 26);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(color);
  p.setPen(color.darker(130));
  p.drawRoundedRect(QRectF(0.5, 0.5, 109, 25), 5, 5);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(px.rect(), Qt::AlignCenter, texto);
  p.end();
  l->setPixmap(px);
  l->setAccessibleName(texto);
  l->setVisible(false);
  return l;
}

// The limit is formatted like other unit counts, so the notice shows it the same way the totals
// do.
QString TextoCantidadMaxima() {
  return QStringLiteral("La cantidad no debe ser mayor que ") + FormatoUnidades(kCantidadMaximaLinea);
}

// sesion_ is declared before captura_, so the session is already bound when the capture is built
// from it.
VentanaDocumento::VentanaDocumento(ContextoListaDocumento* lista, QWidget* owner)
    : TMForm(owner), sesion_(comun::Sesion::actual()), captura_(sesion_), abridor_(lista) {}

VentanaDocumento::~VentanaDocumento() { sueltaRejilla(); }

void VentanaDocumento::sueltaRejilla() {
  // Hiding the dialog on its way out moves the focus and may commit an open
  // cell: nothing of this window may answer by then.
  if (!cxGrid1) return;
  // Besides the grid's own release, the model's hooks are emptied. costoEscrito is set only by a
  // derived window, but clearing it here covers that window too.
  cxGrid1->suelta();
  modelo_->claveEscrita = nullptr;
  modelo_->cantidadEscrita = nullptr;
  modelo_->cantidadDejada = nullptr;
  modelo_->costoEscrito = nullptr;
}

// --- components ---------------------------------------------------------------

void VentanaDocumento::creaBusqueda(QWidget* padre) {
  // rb2 (search by name) starts checked. The grid's delegate reads it, so these must exist before
  // creaRejilla runs.
  rb1 = componente<QRadioButton>(padre, QStringLiteral("rb1"));
  rb2 = componente<QRadioButton>(padre, QStringLiteral("rb2"));
  rb2->setChecked(true);
  vBusca = componente<QLineEdit>(padre, QStringLiteral("vBusca"));
  // Typed search text goes through the Mayusculas validator before it reaches buscaCambio.
  vBusca->setValidator(new vista::Mayusculas(vBusca));
  vPartidas = componente<QLabel>(padre, QStringLiteral("vPartidas"));
  lbUnidades = componente<QLabel>(padre, QStringLiteral("lbUnidades"));
  for (QRadioButton* r : {rb1, rb2})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // Switching between two radio buttons emits toggled on both of them. Reacting only to the
      // one turning on makes each switch run once.
      if (!on) return;
      vBusca->clear();
      // The lines are reordered by the newly chosen field and the model is reloaded. The box was
      // cleared above, so the search is then reapplied with no words.
      detalle_.ordena(rb2->isChecked() ? CampoBusqueda::Nombre : CampoBusqueda::Clave);
      modelo_->recarga();
      buscaCambio();
      // Set only by windows that want the cursor on the key column after a reorder.
      if (enfocaClaveAlOrdenar_) cxGrid1->enfocaClave();
      vBusca->setFocus();
    });
  connect(vBusca, &QLineEdit::textChanged, this, &VentanaDocumento::buscaCambio);
}

void VentanaDocumento::creaRejilla() {
  cxGrid1 = componente<vista::RejillaLineas>(this, QStringLiteral("cxGrid1"));
  modelo_ = new ModeloDetalle(detalle_, this);
  // The hooks return the row the key became (-1 when refused) and whether a quantity was taken.
  // They are how a cell edit reaches this window's checks.
  modelo_->claveEscrita = [this](int f, const QString& t, bool propia) { return claveEscrita(f, t, propia); };
  modelo_->cantidadEscrita = [this](int f, double c) { return cantidadEscrita(f, c); };
  modelo_->cantidadDejada = [this](int f) { return cantidadDejada(f); };
  cxGrid1->setLineas(modelo_, modelo_);
  // Keys typed inside a cell editor come here first. A derived window can override teclaEnEditor
  // to take Enter itself.
  cxGrid1->teclaDeLaVentana = [this](QKeyEvent* k) { return teclaEnEditor(k); };
  // Lines added or removed change the count of lines.
  for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(modelo_, senal, this, &VentanaDocumento::CalcTotal);
  // Finishing a line clears the search box, so the next line is not hidden by an old filter.
  connect(cxGrid1, &vista::RejillaLineas::lineaTerminada, vBusca, &QLineEdit::clear);
  // The line the grid stands on is the line the window acts on.
  connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
    // Keeps detalle_'s current line in step with the grid. Invalid indexes, as when the model
    // resets, are ignored.
    if (i.isValid()) detalle_.setActual(i.row());
  });
  TmrFirst = new QTimer(this);
  TmrFirst->setObjectName(QStringLiteral("TmrFirst"));
  // Fires once per start, because the handler stops the timer. Windows start it after loading a
  // document.
  TmrFirst->setInterval(200);
  connect(TmrFirst, &QTimer::timeout, this, [this] {
    TmrFirst->stop();
    // Never from under a cell the user has begun to type into.
    if (detalle_.partidas() > 0 && !cxGrid1->editor()) irAFila(0);
  });
}

// --- lines ---------------------------------------------------------------------

void VentanaDocumento::CalcTotal() {
  // Both texts come from detalle_. This runs on row inserts and removes and after each quantity
  // change, so the labels follow the lines.
  vPartidas->setText(detalle_.textoPartidas());
  lbUnidades->setText(detalle_.textoUnidades());
}

int VentanaDocumento::almacenElegido() const {
  const QVariant d = comboAlmacen()->currentData();
  // Combos without a chosen item give an invalid QVariant, hence -1. Callers compare with 1, so 0
  // is refused as well.
  return d.isValid() ? d.toInt() : -1;
}

ContextoCaptura VentanaDocumento::contexto() const {
  return {.almacen = almacenElegido(), .editando = bEdit->isChecked(),
          .preguntaSinExistencia = preguntaSinExistencia()};
}

bool VentanaDocumento::confirmaCaptura(Captura& r) {
  // Every result other than the zero-stock question passes untouched. The caller then decides
  // whether it was an addition.
  if (r.resultado != ResultadoCaptura::ConfirmarSinExistencia) return true;
  // The question defaults to No. On No the capture is dropped; on Yes it is treated as an ordinary
  // addition.
  if (comun::Mensaje(kPreguntaSinExistencia, kTituloSinExistencia, comun::caja::siNoNo) != comun::kSi) return false;
  r.resultado = ResultadoCaptura::Agregado;
  return true;
}

bool VentanaDocumento::capturaArticulo(int articulo, ArticuloCaptura& a) {
  Captura r;
  try {
    // Errors thrown while capturing become a notice and a refusal, so the picker's call never sees
    // the exception.
    r = captura_.AgregaArt(articulo, contexto());
  } catch (const std::exception& e) {
    AvisoSistema(comun::TextoExcepcion(e));
    return false;
  }
  if (!confirmaCaptura(r)) return false;
  // Refusals with no text stay silent.
  if (!r.agregado()) {
    if (!r.texto.isEmpty()) AvisoSistema(r.texto);
    return false;
  }
  a = r.articulo;
  return true;
}

// Returns the row of the captured line, or -1 so the grid keeps the cell as it was.
int VentanaDocumento::claveEscrita(int fila, const QString& texto, bool lineaPropia) {
  // The capture and agregaCapturada act on the current line, so it is moved to the edited row
  // first.
  detalle_.setActual(fila);
  Captura r;
  try {
    r = captura_.captureKey(texto, contexto());
  } catch (const std::exception& e) {
    AvisoSistema(comun::TextoExcepcion(e));
    return -1;
  }
  if (r.resultado == ResultadoCaptura::SinAlmacen) {
    AvisoSistema(r.texto);
    // Queued, so the focus moves only after the grid has finished handling the refused cell. A
    // direct call could be undone by the grid's own focus handling.
    QMetaObject::invokeMethod(comboAlmacen(), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    return -1;
  }
  if (!confirmaCaptura(r)) return -1;
  if (!r.agregado()) {
    if (!r.texto.isEmpty()) AvisoSistema(r.texto);
    return -1;
  }
  // A key typed over a line that has an article replaces it; a scanned one
  // never does: it is a line of its own.
  agregaCapturada(r.articulo, !lineaPropia);
  return detalle_.actual();
}

bool VentanaDocumento::cantidadEscrita(int fila, double cantidad) {
  // A refused quantity leaves the line as it was: nothing is cut down.
  if (cantidad < 0) {
    AvisoSistema(QStringLiteral("El valor no debe ser negativo"));
    return false;
  }
  // cantidadMaxima_ defaults to infinity, so only negatives are refused unless a window lowers it.
  // For example, with a limit of 9999, 10000 is refused and 9999 is taken.
  if (cantidad > cantidadMaxima_) {
    AvisoSistema(TextoCantidadMaxima());
    return false;
  }
  detalle_.cambiaCantidad(fila, cantidad);
  // The row is redrawn and the totals are recomputed, because a quantity changes the unit count.
  modelo_->filaCambiada(fila);
  CalcTotal();
  return true;
}

void VentanaDocumento::irAFila(int fila) {
  // Out-of-range rows are ignored, which makes -1 from a search step or an empty detail harmless.
  if (fila < 0 || fila >= detalle_.partidas()) return;
  // With no current index the column is -1, so column 0 is used.
  const int columna = std::max(cxGrid1->currentIndex().column(), 0);
  detalle_.setActual(fila);
  const QModelIndex i = modelo_->index(fila, columna);
  cxGrid1->setCurrentIndex(i);
  cxGrid1->scrollTo(i);
}

// --- search --------------------------------------------------------------------

bool VentanaDocumento::teclaBusqueda(int key) {
  // Esc in a non-empty box only clears it. In an empty box Esc is let through, and eventFilter's
  // FormKeyDown then closes the window.
  if (key == Qt::Key_Escape) {
    if (vBusca->text().isEmpty()) return false;
    vBusca->clear();
    return true;
  }
  int paso = 0;
  // A page is one 19-pixel row height. For example, a 380-pixel grid moves 20 lines per page, and
  // any grid moves at least 1.
  const int pagina = std::max(1, cxGrid1->height() / 19);
  switch (key) {
    case Qt::Key_Up: paso = -1; break;
    case Qt::Key_Down: paso = 1; break;
    case Qt::Key_PageUp: paso = -pagina; break;
    case Qt::Key_PageDown: paso = pagina; break;
    // Home and End step by the whole line count, which is enough to reach either end from any
    // line.
    case Qt::Key_Home: paso = -detalle_.partidas(); break;
    case Qt::Key_End: paso = detalle_.partidas(); break;
    default: return false;
  }
  // detalle_.visibleA turns the step into a target row. irAFila drops a target outside the lines.
  irAFila(detalle_.visibleA(paso));
  return true;
}

void VentanaDocumento::buscaCambio() {
  const bool porNombre = rb2->isChecked();
  const QStringList palabras = comun::PalabrasBusqueda(vBusca->text());
  detalle_.setBusqueda(porNombre ? CampoBusqueda::Nombre : CampoBusqueda::Clave, palabras);
  // Lines that do not match the words are hidden row by row in the grid.
  for (int f = 0; f < detalle_.partidas(); ++f) cxGrid1->setRowHidden(f, !detalle_.visible(f));
  // The grid also gets the field and the words, beside the hiding above.
  cxGrid1->setBusqueda(porNombre ? ModeloDetalle::Nombre : ModeloDetalle::Clave, palabras);
}

// --- the article picker ----------------------------------------------------------

void VentanaDocumento::bListaArtClick() {
  // Articles are accepted only in edit mode and with a warehouse chosen. Only then is the window
  // asked whether it may hand over to the picker.
  if (!bEdit->isChecked()) {
    AvisoSistema(QStringLiteral("No está modificando el inventario, no se permite agregar artículos"));
    return;
  }
  if (almacenElegido() < 1) {
    AvisoSistema(QStringLiteral("Debe seleccionar un almacén"));
    comboAlmacen()->setFocus();
    return;
  }
  if (!antesDelCatalogo()) return;
  // Tells the opener list that the window went to the picker. closeEvent sets the flag back.
  if (abridor_) abridor_->PrimeraVez = false;
  bListaArt->setToolTip(QStringLiteral("Lista de artículos - ESC"));
  PrimeraV = false;
  banderaArt = true;  // not Guardado: the lines are still unsaved, so closing still asks
  catalogo::AbreListaArticulos(*this);
  // Hidden, not closed: the picker shows it again and it lives on until closed.
  hide();
}

// --- keys ----------------------------------------------------------------------

bool VentanaDocumento::teclaEnEditor(QKeyEvent* k) { return teclaDeVentana(k); }

bool VentanaDocumento::teclaDeVentana(QKeyEvent* k) {
  // Taken before the cell is closed, because afterwards no cell is being edited.
  const QModelIndex i = cxGrid1->celdaEditada();
  const bool ctrl = k->modifiers() & Qt::ControlModifier;
  int key = k->key();
  if (ctrl && (key == Qt::Key_Delete || key == Qt::Key_B)) {
    // Outside edit mode the deletion keys go back to the editor untouched.
    if (!bEdit->isChecked()) return false;
    // The line goes whatever its editor holds.
    cxGrid1->cierraCelda(false);
    // The deletion acts on the current line, so the row being edited becomes current first.
    if (i.isValid()) detalle_.setActual(i.row());
    FormKeyDown(cxGrid1, key, k->modifiers());
    return true;
  }
  // Only these keys leave the editor for the window. Everything else, Esc included, stays with the
  // cell editor.
  const bool deLaVentana = (ctrl && (key == Qt::Key_G || key == Qt::Key_M)) || key == Qt::Key_F4 ||
                           key == Qt::Key_F11 || key == Qt::Key_F12;
  if (!deLaVentana) return false;
  // What the cell holds counts before the window saves or moves on.
  cxGrid1->cierraCelda(true);
  FormKeyDown(cxGrid1, key, k->modifiers());
  return true;
}

void VentanaDocumento::FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  // The key is zeroed even when the button is disabled. A shortcut for a forbidden action is
  // swallowed rather than passed on.
  const auto pulsa = [&key](QToolButton* b) {
    if (b->isEnabled()) b->click();
    key = 0;
  };
  if (ctrl && (key == Qt::Key_Delete || key == Qt::Key_B)) {
    if (!bEdit->isChecked()) return;
    // The model removes the current line; the totals and the key column follow so the next key can
    // be typed at once.
    modelo_->eliminaActual();
    CalcTotal();
    cxGrid1->enfocaClave();
    key = 0;
  } else if (ctrl && key == Qt::Key_M) {
    // Ctrl+M enters edit mode only. Pressing it while already editing does not leave edit mode.
    if (bEdit->isEnabled() && !bEdit->isChecked()) bEdit->click();
    key = 0;
  } else if ((ctrl && key == Qt::Key_G) || key == Qt::Key_F11) {
    pulsa(bSaveClose);
  } else if (key == Qt::Key_F12) {
    pulsa(bSaveNew);
  } else if (key == Qt::Key_F4) {
    pulsa(bListaArt);
  } else if (key == Qt::Key_Escape) {  // an open cell editor takes its own Esc first
    // Reaches here from eventFilter, for example Esc in an empty search box.
    close();
    key = 0;
  }
}

bool VentanaDocumento::eventFilter(QObject* o, QEvent* e) {
  // Only keys aimed at child widgets are handled here. The window's own key presses go straight to
  // the base.
  if (e->type() == QEvent::KeyPress && o != this) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The search box's navigation keys without modifiers come first. Ctrl combinations and the
    // function keys go on to the key table.
    if (o == vBusca && k->modifiers() == Qt::NoModifier && teclaBusqueda(k->key())) return true;
    int key = k->key();
    FormKeyDown(o, key, k->modifiers());
    // FormKeyDown signals that it took the key by setting it to 0. The event is then eaten.
    if (key == 0) return true;
  }
  return TMForm::eventFilter(o, e);
}

// --- closing -------------------------------------------------------------------

void VentanaDocumento::closeEvent(QCloseEvent* e) {
  // A refused close keeps the window as it is; the list's flag and the timer stay untouched.
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  // The window no longer waits on the picker, so the opener list's flag is reset.
  if (abridor_) abridor_->PrimeraVez = true;
  // Stopped so a pending jump to the first line cannot fire on a window that is going away.
  TmrFirst->stop();
  // An edit dropped unsaved takes the window with it; otherwise it is only
  // hidden (the list releases it, or, after the article picker, it waits).
  if (PrimeraV && edicionSinGuardar()) {
    e->accept();
    // deleteLater is used because the window is inside its own close event.
    deleteLater();
    return;
  }
  TMForm::closeEvent(e);
}

}  // namespace inventario
