/*
 * Maps module numbers to launchable windows and opens them. RechazoModulo checks a module's
 * settings first, and TablaModulos builds the launch table; each entry's crea makes a
 * TfModuloPendiente under the table's class name. Lanzador keeps the last window of each module in
 * globales_ and every open window in registro_, keyed by class and title. An embedded window is
 * parented into the client area and gets the module's rights and a close hook. Closing unregisters
 * it and starts tForma, whose timeout makes the next live window current or hides the close button
 * and filter box. The free functions forward to the main window's launcher and do nothing without
 * one.
 */
#include "shell/lanzador.h"

#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/tag.h"
#include "shell/main.h"
#include "shell/modulo_pendiente.h"
#include "shell/tdrawingpanel.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <memory>

namespace shell {
namespace {

// Module 9 is the article picker; AbreModulo overwrites its rights word with module 130's before
// opening it.
constexpr int kModuloSelector = 9;
constexpr int kModuloArticulos = 130;  // the picker works with this module's rights
const QString kClaseArticulos = QStringLiteral("Tfcat_articulos_lista");

// Builds a launch-table entry whose crea makes a placeholder window named nombre under clase; abre
// and prepara are not set here, so AbreModulo takes the modal or embedded path.
ModuloLanzable pendiente(const QString& clase, const QString& nombre, const QString& titulo = {}, bool modal = false) {
  ModuloLanzable m;
  m.clase = clase;
  m.titulo = titulo;
  m.modal = modal;
  m.crea = [clase, nombre] { return TMForm::Crea<TfModuloPendiente>(clase, nombre); };
  return m;
}

// The article list's mode; the placeholder keeps it until the list exists.
void fijaTipo(TMForm& forma, int tipo) {
  // Windows of any other type are left unchanged.
  if (auto* lista = qobject_cast<TfModuloPendiente*>(&forma)) lista->Tipo = tipo;
}

void aviso(const QString& texto) {
  comun::Mensaje(texto, QStringLiteral("Aviso del sistema"), comun::caja::informacion);
}

}  // namespace

// Returns the notice that blocks a module, or empty to let it open. Module 90 needs a label-key
// role setting; module 132 needs the inventory folio setting first and then automatic folios in
// the session; every other module passes. Exceptions from leeAjuste are not caught here.
QString RechazoModulo(int modulo, bool folioAutomatico, const LectorAjuste& leeAjuste) {
  switch (modulo) {
    case 90:
      if (leeAjuste(QStringLiteral("Inventarios"), QString(), QStringLiteral("Rol_clave_etiquetas")).isEmpty())
        return QStringLiteral("Seleccione un rol para la clave de las etiquetas.");
      return {};
    case 132:
      if (leeAjuste(QStringLiteral("Quolmera"), QStringLiteral("Inventarios"), QStringLiteral("Folio Inventario")).isEmpty())
        return QStringLiteral("Configure el folio en el apartado de configuración.");
      if (!folioAutomatico)
        return QStringLiteral(
            "Active la opción de folio automático en la sección de inventarios físicos de su sistema Microsip. ");
      return {};
    default:
      return {};
  }
}

QMap<int, ModuloLanzable> TablaModulos() {
  QMap<int, ModuloLanzable> t;
  t[1] = pendiente(QStringLiteral("Tfsis_diseno"), QStringLiteral("Diseño de permisos"), {}, true);
  t[2] = pendiente(QStringLiteral("TfModSeguridad"), QStringLiteral("Permisos"), {}, true);
  // The title makes this registry key differ from module 72's, which shares the class.
  t[9] = pendiente(kClaseArticulos, QStringLiteral("Lista de Artículos"), QStringLiteral("Lista de Artículos"));
  // Picker mode only for a new window: a second request re-shows the picker as it is.
  t[9].prepara = [](TMForm& f, bool nueva) { if (nueva) fijaTipo(f, 2); };
  t[10] = pendiente(QStringLiteral("TfConfig"), QStringLiteral("Configuración"));
  // The catalogue is a second window of the article-list class, with an empty title.
  t[72] = pendiente(kClaseArticulos, QStringLiteral("Catálogo de artículos"));
  // Unlike module 9, catalogue mode is set on every request, whether the window is new or reused.
  t[72].prepara = [](TMForm& f, bool) { fijaTipo(f, 1); };
  t[90] = pendiente(QStringLiteral("Tfcol_Cenefa"), QStringLiteral("Imprimir Etiquetas"));
  t[128] = pendiente(QStringLiteral("Tfcol_articulos"), QStringLiteral("Subir a Colectora"));
  t[129] = pendiente(QStringLiteral("Tfcmp_maestro"), QStringLiteral("Compras"));
  t[131] = pendiente(QStringLiteral("TfListaMovimientos"), QStringLiteral("Movimientos"));
  t[132] = pendiente(QStringLiteral("TfListaInventarios"), QStringLiteral("Inventarios físicos"));
  t[133] = pendiente(QStringLiteral("TfRep_Diferencias"), QStringLiteral("Reporte Diferencias"));
  return t;
}

Lanzador::Lanzador(TfMain& main) : QObject(&main), main_(main), modulos_(TablaModulos()) {
  setObjectName(QStringLiteral("lanzador"));
  // By default settings come from comun::LeeRegistro with an empty first argument.
  leeAjuste = [](const QString& c1, const QString& c2, const QString& nombre) {
    return comun::LeeRegistro(QString(), c1, c2, nombre);
  };
  // The timer picks the window to make current after a close; bClose closes the current one.
  connect(main_.tForma, &QTimer::timeout, this, &Lanzador::tFormaTimer);
  connect(main_.bClose, &QToolButton::clicked, this, &Lanzador::bCloseClick);
}

Lanzador::~Lanzador() {
  // Embedded windows go with the client area; separate windows (design tag
  // -1) have no parent and go with the registry.
  for (TMForm* f : registro_.Formas())
    if (f && !f->parentWidget()) delete f;
}

// Unknown modules are ignored. Order of steps: settings check, a custom abre, the modal path, then
// the embedded path through AbreForma, which reuses the window held in globales_.
void Lanzador::AbreModulo(int modulo, const QString& clave) {
  const auto it = modulos_.constFind(modulo);
  if (it == modulos_.constEnd()) return;
  auto& s = main_.sesion();
  QString rechazo;
  try {
    rechazo = RechazoModulo(modulo, s.FolioAutomatico, leeAjuste);
  } catch (const std::exception& e) {
    // The settings could not be read: the module stays closed, as the
    // ribbon's handler is the end of the road for this failure.
    comun::MensajeErrorDatos(e);
    return;
  }
  if (!rechazo.isEmpty()) {
    aviso(rechazo);
    return;
  }
  const ModuloLanzable m = it.value();
  if (m.abre) {
    m.abre();
    return;
  }
  if (m.modal) {
    abreModal(modulo, m);
    return;
  }
  // AbreForma reads Accesos[moduloActual_], so the picker opens with module 130's rights word.
  if (modulo == kModuloSelector) s.Accesos[kModuloSelector] = s.Accesos[kModuloArticulos];
  // AbreForma reads these for the rights, the tag and the DoIt key; they stay set after the call.
  moduloActual_ = modulo;
  claveActual_ = clave;
  QPointer<TMForm>& global = globales_[modulo];
  const bool nueva = AbreForma(global, m, true, m.titulo);
  // prepara is skipped when creation failed, since AbreForma then nulls global.
  if (global && m.prepara) m.prepara(*global, nueva);
}

// The modal window lives only for this call: unique_ptr deletes it when the function returns,
// including after a failure in fijaTag.
void Lanzador::abreModal(int modulo, const ModuloLanzable& m) {
  std::unique_ptr<TMForm> forma;
  try {
    forma.reset(m.crea());
    vista::fijaTag(forma.get(), modulo);
  } catch (const std::exception& e) {
    comun::Mensaje(QStringLiteral("Ocurrio un error al crear la ventana\r") + QString::fromUtf8(e.what()),
                   QStringLiteral("Error"), comun::caja::error);
    return;
  }
  vista::Dialogos::actual().modal(*forma);
}

// Returns true only when a new window was created. A registered key reuses its window: global is
// repointed, the key passed on with DoIt and the window shown if asked, but rights, tag and close
// hook are left as they were.
bool Lanzador::AbreForma(QPointer<TMForm>& global, const ModuloLanzable& m, bool mostrar, const QString& titulo) {
  const QString clave = RegistroFormas::Clave(m.clase, titulo);
  if (TMForm* abierta = registro_.Busca(clave)) {
    global = abierta;
    if (!claveActual_.isEmpty()) abierta->DoIt(claveActual_);
    if (mostrar) muestraRegistrada(abierta);
    return false;
  }
  TMForm* forma = nullptr;
  bool registrada = false;
  try {
    forma = m.crea();
    global = forma;
    registro_.Agrega(clave, forma);
    registrada = true;
    if (!titulo.isEmpty()) forma->setWindowTitle(titulo);
    forma->CustomTitle = titulo;
    // The window's tag must be read before fijaTag below replaces it with the module number.
    const bool embebida = vista::tagDe(forma) != -1;
    if (embebida) {
      // The window becomes current and sets the caption before it is parented into the client
      // area.
      if (mostrar) AgregaForma(forma);
      forma->setParent(main_.pParent, Qt::Widget);
    }
    if (!claveActual_.isEmpty()) forma->DoIt(claveActual_);
    // at() throws for a module number outside the array, which ends up as a creation failure
    // below.
    forma->Acceso = main_.sesion().Accesos.at(static_cast<std::size_t>(moduloActual_));
    forma->OnClose = [this](TMForm* sender, AccionCierre& accion) { CierraVentana(sender, accion); };
    if (!forma->isVisible()) forma->show();
    if (embebida) forma->Maximiza();
    vista::fijaTag(forma, moduloActual_);
    if (mostrar) MuestraFiltro(forma);
    else forma->hide();
    return true;
  } catch (const std::exception& e) {
    // registrada tells fallaCreacion whether the key must be removed again; global is cleared so
    // the caller sees no window.
    fallaCreacion(forma, registrada, clave, QString::fromUtf8(e.what()));
    global = nullptr;
    return false;
  }
}

void Lanzador::fallaCreacion(TMForm* forma, bool registrada, const QString& clave, const QString& texto) {
  comun::Mensaje(QStringLiteral("Ocurrio un error al crear la ventana\r") + texto, QStringLiteral("Error"),
                 comun::caja::error);
  if (registrada) registro_.Quita(clave);
  if (!forma) return;
  // A half-built window is freed too: left alive it would sit in the client
  // area unregistered, and the main window might still take it as current.
  const bool eraActual = main_.CurrentForm == forma;
  if (eraActual) main_.CurrentForm = nullptr;
  delete forma;
  // The timer then picks the next live window, as after a normal close.
  if (eraActual) main_.tForma->start();
}

void Lanzador::muestraRegistrada(TMForm* forma) {
  forma->show();
  forma->raise();
  fijaModulo(forma->windowTitle());
  main_.CurrentForm = forma;
  forma->Activa();
  MuestraFiltro(forma);
}

void Lanzador::fijaModulo(const QString& texto) {
  main_.Modulo->setText(texto);
  // The label takes the width of its text, as the filter box is placed after it.
  main_.Modulo->adjustSize();
}

void Lanzador::llenaFiltro(TMForm* forma) {
  QComboBox* box = main_.vFiltro;
  // The old window's connection is dropped first, because clear and setCurrentIndex emit
  // currentIndexChanged and would otherwise reach the old window's DoFiltroChange.
  disconnect(conexionFiltro_);
  box->clear();
  box->addItems(forma->Filtro);
  box->setCurrentIndex(forma->FiltroIndex);
  // With forma as the context, the connection goes away if the window is destroyed.
  conexionFiltro_ = connect(box, &QComboBox::currentIndexChanged, forma, [forma, box] { forma->DoFiltroChange(box); });
  int ancho = 0;
  const QFontMetrics medida(box->font());
  for (const QString& filtro : forma->Filtro) ancho = std::max(ancho, medida.horizontalAdvance(filtro));
  // The box sits 15 px to the right of the module label and is 25 px wider than its widest filter
  // text, e.g. 120 px of text gives a 145 px box.
  box->setGeometry(main_.Modulo->x() + main_.Modulo->width() + 15, box->y(), ancho + 25, box->height());
}

void Lanzador::MuestraFiltro(TMForm* forma) {
  if (!forma) return;
  main_.vFiltro->setVisible(!forma->Filtro.isEmpty());
  if (forma->Filtro.isEmpty()) return;
  llenaFiltro(forma);
}

void Lanzador::QuitaForma(TMForm* forma) {
  if (!forma) return;
  try {
    // The entry goes by the window itself: its key (class name and
    // CustomTitle) names the same entry, and a window whose class name
    // differs from the launch table's can leave nothing behind.
    registro_.Quita(forma);
  } catch (...) {
  }
}

// Unlike CierraVentana, this finds the window by registry key and does not start tForma; failures
// are swallowed.
void Lanzador::LiberaForma(const QString& nombre) {
  try {
    TMForm* forma = registro_.Busca(nombre);
    if (!forma) return;
    registro_.Quita(nombre);
    if (main_.CurrentForm == forma) main_.CurrentForm = nullptr;
    // A window already being freed is not scheduled a second time.
    if (!forma->liberandose()) forma->deleteLater();
  } catch (...) {
  }
}

void Lanzador::AgregaForma(TMForm* f) {
  main_.CurrentForm = f;
  main_.bClose->show();
  fijaModulo(f->windowTitle());
}

void Lanzador::CierraVentana(TMForm* sender, AccionCierre& accion) {
  accion = AccionCierre::Liberar;
  QuitaForma(sender);
  // The window is gone at the next turn of the event loop: keys must not
  // reach it in the meantime.
  if (main_.CurrentForm == sender) main_.CurrentForm = nullptr;
  // tFormaTimer runs from the event loop, after this close has returned.
  main_.tForma->start();
}

void Lanzador::tFormaTimer() {
  // Stopping first makes each start give a single pass.
  main_.tForma->stop();
  TMForm* siguiente = nullptr;
  for (QObject* hijo : main_.pParent->children()) {
    auto* f = qobject_cast<TMForm*>(hijo);
    // Windows being freed are still children of pParent until they are deleted, so they are
    // skipped; the first live child in child order becomes current.
    if (f && !f->liberandose()) {
      siguiente = f;
      break;
    }
  }
  if (!siguiente) {
    main_.bClose->hide();
    main_.vFiltro->hide();
    main_.Modulo->clear();
    main_.CurrentForm = nullptr;
    return;
  }
  main_.CurrentForm = siguiente;
  fijaModulo(siguiente->windowTitle());
  siguiente->raise();
  siguiente->show();
  siguiente->Activa();
  // The box of the closed window must not stay behind with its filters.
  main_.vFiltro->setVisible(!siguiente->Filtro.isEmpty());
  if (siguiente->Filtro.isEmpty()) return;
  llenaFiltro(siguiente);
  // Unlike MuestraFiltro, the box goes back to the first filter rather than FiltroIndex; through
  // the new connection, DoFiltroChange runs if the index changes.
  main_.vFiltro->setCurrentIndex(0);
}

void Lanzador::bCloseClick() {
  // Does nothing when no window is current.
  if (main_.CurrentForm) main_.CurrentForm->close();
}

namespace {
// Null when there is no main window or it has no launcher.
Lanzador* lanzador() { return fMain() ? fMain()->lanzador : nullptr; }
}  // namespace

void AbreModulo(int modulo, const QString& clave) {
  if (Lanzador* l = lanzador()) l->AbreModulo(modulo, clave);
}

// Runs a command as the ribbon would and returns the module's window, or null when the main
// window, the launcher or the needed action is missing or disabled. Inventories and movements open
// through their actions' trigger; the article list calls AbreModulo directly.
TMForm* EjecutaComando(Comando comando) {
  TfMain* m = fMain();
  Lanzador* l = lanzador();
  if (!m || !l) return nullptr;
  switch (comando) {
    case Comando::InventariosFisicos:
      if (!m->accQuolmera || !m->accQuolmera->isEnabled()) return nullptr;
      m->accQuolmera->trigger();
      return l->Forma(132);
    case Comando::Movimientos:
      if (!m->Movimientos || !m->Movimientos->isEnabled()) return nullptr;
      m->Movimientos->trigger();
      return l->Forma(131);
    case Comando::ListaDeArticulos:
      l->AbreModulo(9, QString());
      return l->Forma(9);
    case Comando::NuevaCompra:
      // nuevaCompra is an optional hook; without it the command returns null.
      return l->nuevaCompra ? l->nuevaCompra() : nullptr;
  }
  return nullptr;
}
void MuestraFiltro(TMForm* forma) {
  if (Lanzador* l = lanzador()) l->MuestraFiltro(forma);
}
void QuitaForma(TMForm* forma) {
  if (Lanzador* l = lanzador()) l->QuitaForma(forma);
}
void LiberaForma(const QString& nombre) {
  if (Lanzador* l = lanzador()) l->LiberaForma(nombre);
}

}  // namespace shell
