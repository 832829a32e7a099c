#include "compras/cmp_detalle.h"

#include "catalogo/cat_articulos_lista.h"
#include "comun/fecha_util.h"
#include "comun/folios.h"
#include "comun/generales.h"
#include "comun/lista_seleccion.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "compras/importa_excel.h"
#include "compras/pagina_cfd.h"
#include "compras/panel_lineas.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/capa_flujo.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "plataforma/vista/tag.h"
#include "shell/main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace compras {

namespace {

constexpr int kModulo = 129;
constexpr std::uint32_t kConsultarArticulos = 0x200000;
constexpr std::uint32_t kAlmacenesPropios = 0x400000;
const QString kAjustes = QStringLiteral("ComprasHarnelo");
const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kSysdba = QStringLiteral("SYSDBA");
const QString kNinguna = QStringLiteral("--1");

using vista::componente;

QToolButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& hint) {
  auto* b = componente<QToolButton>(padre, nombre);
  b->setText(texto);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// A status picture: the status word on its colour, hidden until a load shows it.
QLabel* imagenEstatus(QWidget* padre, const QString& nombre, const QString& texto, const char* color) {
  auto* l = componente<QLabel>(padre, nombre);
  l->setText(texto);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; border-radius: 5px; "
                                  "padding: 4px 14px; }")
                       .arg(QLatin1String(color)));
  l->hide();
  return l;
}

void avisa(const QString& texto, const QString& titulo = kAviso) {
  comun::Mensaje(texto, titulo, comun::caja::informacion);
}

bool puedeEnfocar(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

}  // namespace

Tfcmp_detalle::Tfcmp_detalle(ContextoCompras* lista, QWidget* owner)
    : TMForm(owner),
      lista_(lista),
      sesion_(comun::Sesion::actual()),
      store_(sesion_),
      lineasStore_(sesion_) {
  setObjectName(QStringLiteral("fcmp_detalle"));
  setWindowTitle(QStringLiteral("Compras"));
  vista::fijaTag(this, kModulo);
  creaComponentes();
  conectaAcciones();
  preparaDiscretos();
  resize(810, 494);
  setMinimumSize(725, 300);
}

Tfcmp_detalle::~Tfcmp_detalle() {
  // Hiding on the way out may commit an open cell: nothing here answers then.
  panel_->rejilla()->suelta();
  enc_.listaArticulos = nullptr;
  enc_.muestraVentana = nullptr;
  enc_.sinPrecios = nullptr;
  // The lines hold the store and the header, which are members: they go
  // first, and the combos' lookup tables going later must not write the header.
  delete panel_;
  for (QObject* o : {static_cast<QObject*>(vMonedas), static_cast<QObject*>(vAlmacenes)}) o->disconnect(this);
}

void Tfcmp_detalle::DoIt(const QString& clave) { clave_ = comun::ValEntero(clave); }

void Tfcmp_detalle::creaComponentes() {
  mMonedas = new datos::MemTable(this);
  mMonedas->setObjectName(QStringLiteral("mMonedas"));
  mMonedas->addField(QStringLiteral("Moneda_id"), datos::TipoCampo::Integer);
  mMonedas->addField(QStringLiteral("Nombre"), datos::TipoCampo::String, 30);
  mMonedas->addField(QStringLiteral("ClaveFiscal"), datos::TipoCampo::String, 3);
  mProvs = new datos::MemTable(this);
  mProvs->setObjectName(QStringLiteral("mProvs"));
  mProvs->addField(QStringLiteral("id"), datos::TipoCampo::Integer);
  mProvs->addField(QStringLiteral("clave"), datos::TipoCampo::String, 20);
  mProvs->addField(QStringLiteral("nombre"), datos::TipoCampo::String, 100);
  mProvs->addField(QStringLiteral("rfc"), datos::TipoCampo::String, 18);
  mProvs->addField(QStringLiteral("Moneda_id"), datos::TipoCampo::Integer);
  mProvs->addIndex(QStringLiteral("clave"));
  mProvs->addIndex(QStringLiteral("nombre"));
  mAlmacenes = new datos::MemTable(this);
  mAlmacenes->setObjectName(QStringLiteral("mAlmacenes"));
  mAlmacenes->addField(QStringLiteral("ID"), datos::TipoCampo::Integer);
  mAlmacenes->addField(QStringLiteral("Nombre"), datos::TipoCampo::String, 100);
  mAlmacenes->addField(QStringLiteral("Predet"), datos::TipoCampo::Boolean);
  mRelacion = new datos::MemTable(this);
  mRelacion->setObjectName(QStringLiteral("mRelacion"));
  mRelacion->addField(QStringLiteral("Liga_id"), datos::TipoCampo::Integer);
  mRelacion->addField(QStringLiteral("Documento"), datos::TipoCampo::String, 30);
  mRelacion->addField(QStringLiteral("Folio"), datos::TipoCampo::String, 9);
  mRelacion->addField(QStringLiteral("Fecha"), datos::TipoCampo::Date);
  mRelacion->addField(QStringLiteral("docto_fte_id"), datos::TipoCampo::Integer);
  mRelacion->addField(QStringLiteral("docto_dest_id"), datos::TipoCampo::Integer);
  mRelacionDet = new datos::MemTable(this);
  mRelacionDet->setObjectName(QStringLiteral("mRelacionDet"));
  mRelacionDet->addField(QStringLiteral("id_docto"), datos::TipoCampo::Integer);
  mRelacionDet->addField(QStringLiteral("id_det_fte"), datos::TipoCampo::Integer);
  mRelacionDet->addField(QStringLiteral("id_det_dest"), datos::TipoCampo::Integer);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->addWidget(creaBarra());
  paginas = componente<QTabWidget>(this, QStringLiteral("paginas"));
  paginas->addTab(creaGeneral(), QStringLiteral("General"));
  paginas->addTab(creaOtros(), QStringLiteral("Otros datos"));
  paginas->addTab(tsCFD = new PaginaCfd(*this, sesion_, paginas), QStringLiteral("CFD"));
  v->addWidget(paginas, 1);

  tHora = componente<QTimer>(this, QStringLiteral("tHora"));
  tHora->setInterval(100);
  connect(tHora, &QTimer::timeout, this, &Tfcmp_detalle::tHoraTimer);
}

QWidget* Tfcmp_detalle::creaBarra() {
  auto* barra = new QWidget(this);
  // The captions are long for the window's width: the buttons keep them
  // whole and wrap onto a second row when they do not fit.
  auto* h = new vista::CapaFlujo(barra);
  h->setContentsMargins(0, 0, 0, 0);
  bSaveClose = boton(barra, QStringLiteral("bSaveClose"), QStringLiteral("&Guardar y cerrar"),
                     QStringLiteral("Guardar y cerrar - F11"));
  bSaveNew = boton(barra, QStringLiteral("bSaveNew"), QStringLiteral("G&uardar y nuevo"),
                   QStringLiteral("Guardar y nuevo - F12"));
  bImprimir = boton(barra, QStringLiteral("bImprimir"), QString(), QStringLiteral("Imprimir"));
  bImprimir->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  bImprimir->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bNew = boton(barra, QStringLiteral("bNew"), QStringLiteral("Nuevo"), QStringLiteral("Nuevo"));
  bEdit = boton(barra, QStringLiteral("bEdit"), QStringLiteral("Modificar"), QStringLiteral("Modificar (Ctrl + M)"));
  bEdit->setCheckable(true);
  bCancelar = boton(barra, QStringLiteral("bCancelar"), QStringLiteral("Cancelar la compra"), QString());
  bUp = boton(barra, QStringLiteral("bUp"), QStringLiteral("Arriba"), QStringLiteral("Ir al anterior (Ctrl + Shift + Arriba)"));
  bDown = boton(barra, QStringLiteral("bDown"), QStringLiteral("Abajo"), QStringLiteral("Ir al siguiente (Ctrl + Shift + Abajo)"));
  bListaArt = boton(barra, QStringLiteral("bListaArt"), QStringLiteral("Lista de artículos "),
                    QStringLiteral("Lista de artículos - F4"));
  bElabora = boton(barra, QStringLiteral("bElabora"), QStringLiteral("Elaborar"), QString());
  bElabora->setPopupMode(QToolButton::InstantPopup);
  auto* menuElabora = new QMenu(bElabora);
  bElaboraCM = menuElabora->addAction(QStringLiteral("Compra"));
  bElaboraCM->setObjectName(QStringLiteral("bElaboraCM"));
  bElaboraR = menuElabora->addAction(QStringLiteral("Recepción"));
  bElaboraR->setObjectName(QStringLiteral("bElaboraR"));
  bElabora->setMenu(menuElabora);
  bDoExcel = boton(barra, QStringLiteral("bDoExcel"), QStringLiteral("Excel"), QString());
  bDoExcel->setPopupMode(QToolButton::InstantPopup);
  auto* menuExcel = new QMenu(bDoExcel);
  QAction* bImportar = menuExcel->addAction(QStringLiteral("Importar"));
  bImportar->setObjectName(QStringLiteral("bImportar"));
  connect(bImportar, &QAction::triggered, this, &Tfcmp_detalle::bImportarClick);
  bDoExcel->setMenu(menuExcel);
  for (QToolButton* b : {bSaveClose, bSaveNew, bImprimir, bNew, bEdit, bCancelar, bUp, bDown, bListaArt, bElabora,
                         bDoExcel})
    h->addWidget(b);
  bListaArt->setEnabled(false);
  connect(bListaArt, &QToolButton::clicked, this, &Tfcmp_detalle::bListaArtClick);
  connect(bSaveClose, &QToolButton::clicked, this, &Tfcmp_detalle::bSaveCloseClick);
  connect(bSaveNew, &QToolButton::clicked, this, &Tfcmp_detalle::bSaveNewClick);
  return barra;
}

QWidget* Tfcmp_detalle::creaGeneral() {
  auto* pagina = new QWidget(this);
  pagina->setObjectName(QStringLiteral("tsGeneral"));
  auto* g = new QGridLayout;
  const auto rotulo = [pagina](const QString& texto, QWidget* para) {
    auto* l = new QLabel(texto, pagina);
    l->setBuddy(para);
    return l;
  };
  vFolio = componente<QLineEdit>(pagina, QStringLiteral("vFolio"));
  vFolio->setMaxLength(9);
  vFolio->setValidator(new vista::Mayusculas(vFolio));
  vFactura = componente<QLineEdit>(pagina, QStringLiteral("vFactura"));
  vFactura->setMaxLength(9);
  vFactura->setValidator(new vista::Mayusculas(vFactura));
  Label5 = rotulo(QStringLiteral("Fa&ctura:"), vFactura);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setMinimumWidth(Label5->fontMetrics().horizontalAdvance(QStringLiteral("Remisión:")) + 6);
  vFactura->hide();
  Label5->hide();
  vFecha = componente<QDateEdit>(pagina, QStringLiteral("vFecha"));
  vFecha->setCalendarPopup(true);
  vFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  lHora = componente<QLabel>(pagina, QStringLiteral("lHora"));
  vProv = componente<QLineEdit>(pagina, QStringLiteral("vProv"));
  vProv->setToolTip(QStringLiteral("Teclee la clave ó pulse el botón para elegir un proveedor"));
  vProvBoton = vProv->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
  vProvBoton->setObjectName(QStringLiteral("vProvBoton"));
  vProvBoton->setToolTip(QStringLiteral("..."));
  vObs = componente<QPlainTextEdit>(pagina, QStringLiteral("vObs"));
  vObs->setFixedHeight(48);
  vObs->setTabChangesFocus(true);
  vMonedas = componente<vista::LookupCombo>(pagina, QStringLiteral("vMonedas"));
  vMonedas->setLookup(mMonedas, QStringLiteral("Moneda_id"), QStringLiteral("Nombre"));
  vMonedas->setMaxVisibleItems(20);
  vAlmacenes = componente<vista::LookupCombo>(pagina, QStringLiteral("vAlmacenes"));
  vAlmacenes->setLookup(mAlmacenes, QStringLiteral("ID"), QStringLiteral("Nombre"));
  vAlmacenes->setEmptyText(QStringLiteral("< Seleccione un almacén >"));
  auto* lAlmacen = rotulo(QStringLiteral("&Almacén:"), vAlmacenes);
  // The document's warehouse comes from the settings or the stored document;
  // the combo only keeps the user's warehouses and is not offered.
  vAlmacenes->setEnabled(false);
  vAlmacenes->hide();
  lAlmacen->hide();
  chb_impresa = componente<QCheckBox>(pagina, QStringLiteral("chb_impresa"));
  chb_impresa->setText(QStringLiteral("Forma Impresa"));
  chb_impresa->setAttribute(Qt::WA_TransparentForMouseEvents);
  chb_impresa->setFocusPolicy(Qt::NoFocus);
  lbTipo = componente<QLabel>(pagina, QStringLiteral("lbTipo"));
  QFont grande = lbTipo->font();
  grande.setPointSize(grande.pointSize() + 8);
  grande.setBold(true);
  lbTipo->setFont(grande);
  lbTipo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // "Recepción de mercancía" is wider than the header leaves it: it wraps rather than being cut.
  lbTipo->setWordWrap(true);
  iPendiente = imagenEstatus(pagina, QStringLiteral("iPendiente"), QStringLiteral("PENDIENTE"), "#e6961e");
  iRecibida = imagenEstatus(pagina, QStringLiteral("iRecibida"), QStringLiteral("RECIBIDA"), "#2896c8");
  iCancelada = imagenEstatus(pagina, QStringLiteral("iCancelada"), QStringLiteral("CANCELADA"), "#c82828");
  iDevuelta = imagenEstatus(pagina, QStringLiteral("iDevuelta"), QStringLiteral("DEVUELTA"), "#8c50b4");
  iFacturada = imagenEstatus(pagina, QStringLiteral("iFacturada"), QStringLiteral("FACTURADA"), "#289646");
  iNormal = imagenEstatus(pagina, QStringLiteral("iNormal"), QStringLiteral("NORMAL"), "#506478");

  auto* fecha = new QHBoxLayout;
  fecha->addWidget(vFecha);
  fecha->addWidget(lHora);
  fecha->addStretch();
  g->addWidget(rotulo(QStringLiteral("&Folio:"), vFolio), 0, 0);
  g->addWidget(vFolio, 0, 1);
  g->addWidget(Label5, 0, 2);
  g->addWidget(vFactura, 0, 3);
  g->addWidget(rotulo(QStringLiteral("F&echa:"), vFecha), 0, 4);
  g->addLayout(fecha, 0, 5);
  g->addWidget(rotulo(QStringLiteral("&Proveedor:"), vProv), 1, 0);
  g->addWidget(vProv, 1, 1, 1, 3);
  g->addWidget(rotulo(QStringLiteral("&Moneda:"), vMonedas), 1, 4);
  g->addWidget(vMonedas, 1, 5);
  g->addWidget(rotulo(QStringLiteral("&Observ:"), vObs), 2, 0, Qt::AlignTop);
  g->addWidget(vObs, 2, 1, 1, 3);
  g->addWidget(lAlmacen, 2, 4);
  g->addWidget(vAlmacenes, 2, 5);
  g->addWidget(chb_impresa, 2, 5, Qt::AlignTop);
  g->setColumnStretch(3, 1);
  g->setColumnMinimumWidth(1, 110);
  g->setColumnMinimumWidth(3, 90);

  // The kind of document and its status, at the right of the header.
  auto* lado = new QVBoxLayout;
  lado->addWidget(lbTipo);
  for (QLabel* l : {iPendiente, iRecibida, iCancelada, iDevuelta, iFacturada, iNormal})
    lado->addWidget(l, 0, Qt::AlignRight);
  lado->addStretch();
  auto* arriba = new QHBoxLayout;
  arriba->addLayout(g, 1);
  arriba->addSpacing(12);
  arriba->addLayout(lado);

  panel_ = new PanelLineas(lineasStore_, enc_, pagina);
  enc_.listaArticulos = [this] { bListaArtClick(); };
  enc_.muestraVentana = [this] { show(); };
  // The picker gave the window back: the user picks another supplier.
  enc_.sinPrecios = [this] {
    PrimeraV = true;
    show();
    raise();
    vProv->setReadOnly(false);
    vProv->setFocus();
  };

  auto* v = new QVBoxLayout(pagina);
  v->addLayout(arriba);
  v->addWidget(panel_, 1);

  connect(vProvBoton, &QAction::triggered, this, &Tfcmp_detalle::vProvPropertiesButtonClick);
  connect(vObs, &QPlainTextEdit::textChanged, this, &Tfcmp_detalle::vObsChange);
  connect(vMonedas, &vista::LookupCombo::keyChanged, this, [this](const QVariant& k) {
    enc_.vMonedas = k.isValid() ? QString::number(k.toInt()) : kNinguna;
  });
  connect(vAlmacenes, &vista::LookupCombo::keyChanged, this, [this](const QVariant& k) {
    if (k.isValid()) CveAlmacen = k.toInt();
  });
  return pagina;
}

QWidget* Tfcmp_detalle::creaOtros() {
  auto* pagina = new QWidget(this);
  pagina->setObjectName(QStringLiteral("tsOtros"));
  auto* v = new QVBoxLayout(pagina);
  v->addWidget(new QLabel(QStringLiteral("Documentos relacionados:"), pagina));
  gRelacion = componente<vista::Rejilla>(pagina, QStringLiteral("gRelacion"));
  gRelacion->setTabla(mRelacion, {{QStringLiteral("Documento"), QStringLiteral("Documento")},
                                  {QStringLiteral("Folio"), QStringLiteral("Folio")},
                                  {QStringLiteral("Fecha"), QStringLiteral("Fecha")}});
  gRelacion->setAnchos({220, 120, 100});
  gRelacion->setTextoCelda([](const QModelIndex& i, const QString& mostrado) {
    return i.column() == 0 ? NombreDocumento(mostrado) : mostrado;
  });
  v->addWidget(gRelacion, 1);
  return pagina;
}

void Tfcmp_detalle::FormCreate() {
  Editando = false;
  enc_.Modificado = false;
  PrimeraV = true;
  PrimeraVez = true;
  Acceso = sesion_.Accesos.at(kModulo);
  ProvListos = false;
  Serie.clear();
  SerieMan = false;
  lHora->setText(comun::HoraAmPm(sistema::Ahora().time()));
  bListaArt->setEnabled(false);
  // The window sees the keys first, whichever of its controls has the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool Tfcmp_detalle::derecho(std::uint32_t bit) const { return (Acceso & bit) != 0; }

QString Tfcmp_detalle::ajuste(const QString& nombre) const { return LeeAjuste(sesion_, kAjustes, {}, nombre); }

void Tfcmp_detalle::habilita(QAbstractButton* b, bool on) { b->setEnabled(on); }

// --- showing ---------------------------------------------------------------------

void Tfcmp_detalle::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tfcmp_detalle::FormShow() {
  FolioX = store_.DocumentoDeVentana(FolioX, vFolio->text());
  if (panel_->lineas().filas() == 0) panel_->lineas().nuevo();
  panel_->rejilla()->setEnabled(true);
  enc_.sInteg_in_cm = store_.RegistroErp(QStringLiteral("INTEG_IN_CM"));
  sInteg_cp_cm = store_.RegistroErp(QStringLiteral("INTEG_CP_CM"));
  if (PrimeraVez) {
    PrimeraVez = false;
    primeraMuestra();
    if (isHidden()) return;  // the document was not found: the window closed
  }
  PreparaTipo();
  if (puedeEnfocar(vFactura)) vFactura->setFocus();
  if (lbTipo->text() == CaptionTipo(QStringLiteral("O")) && !iPendiente->isHidden()) panel_->muestraRecibidas(true);
  bCredApl = bCambio = Guardando = false;
  // Shown again by the article picker, a purchase being made from a
  // reception stays one: its lines must not become editable.
  if (PrimeraV) enc_.ChangeRecACom = false;
}

void Tfcmp_detalle::primeraMuestra() {
  cargaMonedas();
  leeAjustes();
  FolderID = store_.CarpetaFormas();
  enc_.UsarCostoCompras = ajuste(QStringLiteral("PrecioCompra/UltCosto")) != QLatin1String("1");
  CargaAlmacenes();
  if (Nvo) {
    NuevoDocumento(true);
  } else {
    bListaArt->setEnabled(false);
    panel_->setEditando(false);
    for (QLineEdit* w : {vFolio, vProv, vFactura}) w->setReadOnly(true);
    vObs->setReadOnly(true);
    vFecha->setEnabled(false);
    if (lista_) enc_.TipoDcto = enc_.TipoDctoA = lista_->filaActual().Tipo;
    else enc_.TipoDctoA = enc_.TipoDcto;
    CargaDocumento();
    if (isHidden()) return;
    vMonedas->setEnabled(true);
    if (lista_) {
      const QString e = lista_->filaActual().Estatus;
      if (e == QLatin1String("F") || e == QLatin1String("N")) bElaboraCM->setEnabled(false);
    }
  }
}

void Tfcmp_detalle::cargaMonedas() {
  try {
    mMonedas->emptyTable();
    QVariant predet;
    for (const MonedaCompra& m : store_.Monedas()) {
      mMonedas->appendRecord({m.id, m.nombre, m.claveFiscal});
      if (m.predet) predet = m.id;
    }
    vMonedas->setKeyValue(predet);
  } catch (const std::exception& e) {
    avisa(QStringLiteral("Error al cargar tabla monedas: \r") + comun::TextoExcepcion(e));
  }
}

void Tfcmp_detalle::leeAjustes() {
  const QString almacen = ajuste(QStringLiteral("almacen"));
  if (!almacen.isEmpty()) CveAlmacen = comun::ValEntero(almacen);
  const auto si = [this](const char* nombre) { return ajuste(QString::fromLatin1(nombre)) == QLatin1String("Si"); };
  enc_.LigarProveedor = si("ligar_proveedor");
  enc_.editarCosto = si("editar_costo");
  enc_.editarDescuento = si("editar_descuento");
  fechaEditable_ = si("fecha_editable");
  vFecha->setEnabled(fechaEditable_);
  OrdenarAlf = LeeAjuste(sesion_, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                         QStringLiteral("OrdenarArticulosAlf")) == QLatin1String("S");
}

void Tfcmp_detalle::PreparaTipo() {
  const QString& tipo = enc_.TipoDcto;
  if (Nvo) {
    const QString serie = ajuste(AjusteSerie(tipo));
    estatus = EstatusNuevo(tipo);
    SerieMan = serie.isEmpty();
    Serie = serie;
  } else if (lista_) {
    estatus = lista_->filaActual().Estatus;
  }
  setWindowTitle(CaptionTipo(tipo));
  const QString rotulo = RotuloFactura(tipo);
  vFactura->setVisible(!rotulo.isEmpty());
  Label5->setVisible(!rotulo.isEmpty());
  if (!rotulo.isEmpty()) Label5->setText(rotulo);
  if (paginas->currentIndex() == 0) {
    if (SerieMan) {
      vFolio->setReadOnly(false);
      vFolio->setFocus();
    } else if (CveProv != 0) {
      panel_->rejilla()->setFocus();
    } else {
      vProv->setFocus();
    }
  }
  lbTipo->setText(windowTitle());
  paginas->setTabVisible(paginas->indexOf(tsCFD), tipo == QLatin1String("C"));
}

// --- loading -----------------------------------------------------------------

void Tfcmp_detalle::muestraEstatus(const QString& letra) {
  const std::pair<QLabel*, const char*> imagenes[] = {
      {iCancelada, "C"}, {iDevuelta, "D"}, {iRecibida, "R"}, {iPendiente, "P"}, {iFacturada, "F"}};
  for (const auto& [l, e] : imagenes) l->setVisible(letra == QLatin1String(e));
}

void Tfcmp_detalle::CargaDocumento() {
  panel_->muestraRecibidas(false);
  panel_->setUpdatesEnabled(false);
  const QString folio = comun::FormateaFolio(vFolio->text().trimmed(), 9);
  // Read first: a save another station commits during the load then shows
  // as a change when "Modificar" locks the document.
  cargado_ = store_.Estado(folio, enc_.TipoDcto);
  const auto doc = store_.Documento(folio, enc_.TipoDcto);
  if (!doc) {
    panel_->setUpdatesEnabled(true);
    avisa(QStringLiteral("No se encontró la compra con folio: ") + folio);
    close();
    NuevoDocumento(false);
    return;
  }
  bDoExcel->setEnabled(false);
  Editando = true;
  enc_.Id_Doc = doc->id;
  vFolio->setText(folio.trimmed());
  vFecha->setDate(doc->fecha);
  ClaveProvStr = doc->claveProv;
  CveProv = enc_.CveProv = doc->proveedor;
  vFactura->setText(comun::NormalizaFolio(doc->folioProv));
  vObs->setPlainText(doc->descripcion);
  PlazoProv = doc->condPago;
  CveAlmacen = doc->almacen;
  const bool porcentaje = doc->tipoDscto == QLatin1String("P");
  panel_->muestraDescuentoExtra({porcentaje ? doc->dsctoPctje : doc->dsctoImporte,
                                 porcentaje ? TipoDescuento::Porcentaje : TipoDescuento::Importe});
  lHora->setText(comun::HoraAmPm(doc->horaCreacion));
  chb_impresa->setChecked(doc->formaImpresa);
  muestraEstatus(doc->estatus);
  estatus = doc->estatus;
  CargaProveedor(QString::number(doc->proveedor), true);
  FolioX = doc->id;
  if (doc->estatus != QLatin1String("P")) {
    bElaboraCM->setEnabled(false);
    bElaboraR->setEnabled(false);
  }
  if (enc_.TipoDcto == QLatin1String("R")) bElaboraR->setEnabled(false);
  vMonedas->setKeyValue(doc->moneda);
  XmlPorGuardar.reset();
  tsCFD->CargaCfdi(doc->id, doc->tieneCfd);
  mRelacion->emptyTable();
  panel_->lineas().mDetalle2.clear();
  LineasGuardadas l = store_.Lineas(doc->id, OrdenarAlf, enc_.moneda());
  bNoALmac = l.noAlmacenable;
  cargaGuardados(l.lineas);
  panel_->lineas().carga(std::move(l.lineas));
  panel_->lineas().CalculaTotales();
  Editando = false;
  if (panel_->lineas().filas() > 0) panel_->lineas().setActual(0);
  panel_->setUpdatesEnabled(true);
}

// --- a new document and the modes ----------------------------------------------

void Tfcmp_detalle::NuevoDocumento(bool NuevoFolio) {
  ModoEdicion(true);
  CveProv = enc_.CveProv = 0;
  ClaveProvStr.clear();
  NombreProv.clear();
  vProv->clear();
  vProv->setReadOnly(false);
  vProv->setEnabled(true);
  vProv->setToolTip(QStringLiteral("Escriba la clave y oprima <Enter> o F4 para buscar"));
  vObs->clear();
  vFactura->clear();
  vFolio->clear();
  panel_->lineas().nuevo();
  enc_.Modificado = false;
  FechaServidor();
  tHora->start();
  bEdit->setChecked(true);
  bElaboraCM->setEnabled(false);
  bElaboraR->setEnabled(false);
  estatus = EstatusNuevo(enc_.TipoDcto);
  Nvo = true;
  enc_.Id_Doc = 0;
  vFactura->setReadOnly(false);
  if (NuevoFolio) {
    vFolio->setReadOnly(true);
    FolioX = 0;
  }
  PrimeraV = true;
  vMonedas->setKeyValue(QVariant());
  enc_.vMonedas = kNinguna;
  if (puedeEnfocar(vFactura)) vFactura->setFocus();
  vMonedas->setEnabled(true);
  panel_->muestraDescuentoExtra({});
  habilita(bDoExcel, true);
  mRelacion->emptyTable();
  mRelacionDet->emptyTable();
  mNumSeries.clear();
  XmlPorGuardar.reset();
  tsCFD->Vacia();
  enc_.ChangeRecACom = false;
  olvidaCadena();
  const QString serie = ajuste(AjusteSerie(enc_.TipoDcto));
  SerieMan = serie.isEmpty();
  Serie = serie;
  // Without a series the folio is typed: "Nuevo" must leave its box open,
  // as the window's first show does.
  if (SerieMan) vFolio->setReadOnly(false);
  // No save was just made of the new document: its print saves it first.
  Guardando = false;
  // After a stored document the new one would otherwise go, unseen, into that document's warehouse.
  const QString almacen = ajuste(QStringLiteral("almacen"));
  CveAlmacen = almacen.isEmpty() ? 0 : comun::ValEntero(almacen);
  panel_->rejilla()->enfocaClave();
}

void Tfcmp_detalle::FechaServidor() { vFecha->setDate(store_.FechaServidor().date()); }

void Tfcmp_detalle::ModoEdicion(bool On) {
  vFolio->setReadOnly(On);
  vObs->setReadOnly(!On);
  vMonedas->setEnabled(On);
  habilita(bImprimir, On);
  bElaboraCM->setEnabled(false);
  for (QLabel* l : {iPendiente, iRecibida, iCancelada, iDevuelta, iFacturada, iNormal}) l->hide();
  panel_->setEditando(On);
  if (On) vFecha->setEnabled(fechaEditable_);
  if (On && (derecho(kConsultarArticulos) || sesion_.Usuario == kSysdba)) bListaArt->setEnabled(true);
  vAlmacenes->setEnabled(On && derecho(kAlmacenesPropios));
}

void Tfcmp_detalle::tHoraTimer() { lHora->setText(comun::HoraAmPm(sistema::Ahora().time())); }

// --- the article picker ----------------------------------------------------------

void Tfcmp_detalle::bListaArtClick() {
  if (!bListaArt->isEnabled()) return;
  if (CveProv == 0) {
    avisa(QStringLiteral("Primero debe seleccionar un proveedor"));
    vProv->clear();
    vProv->setFocus();
    return;
  }
  bListaArt->setToolTip(QStringLiteral("Lista de artículos - ESC"));
  selector_ = catalogo::AbreListaArticulos(*panel_);
  if (!selector_) return;
  PrimeraV = false;
  selector_->bTraspaso->setText(QStringLiteral("Ir a la compra"));
  selector_->Compras = enc_.LigarProveedor;
  selector_->Cve_Prov = QString::number(CveProv);
  // Hidden, not freed: the picker shows the window again after each load.
  entregando_ = true;
  close();
  entregando_ = false;
}

// --- the supplier -------------------------------------------------------------------

void Tfcmp_detalle::CargaProveedores() {
  mProvs->emptyTable();
  int n = 0;
  for (const ProveedorLista& p : store_.Proveedores()) {
    mProvs->appendRecord({p.id, p.clave, p.nombre, p.rfc, p.moneda});
    if (++n % 55 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  mProvs->sortBy(QStringLiteral("nombre"));
  ProvListos = true;
}

void Tfcmp_detalle::vProvPropertiesButtonClick() {
  if (vProv->isReadOnly()) return;
  if (!ProvListos) CargaProveedores();
  comun::ColumnasLista = {QStringLiteral("clave,,&Clave,100"), QStringLiteral("nombre,,&Nombre,500"),
                          QStringLiteral("RFC,,&RFC,100")};
  if (comun::MuestraLista(*mProvs, QStringLiteral("Listado de proveedores"), {}, -1, 0) != comun::kListaAceptada)
    return;
  const int elegido = mProvs->asInteger(QStringLiteral("id"));
  if (CveProv != 0 && panel_->lineas().totales().Partidas > 0 &&
      comun::Mensaje(QStringLiteral("Se perderá la captura. ¿Desea continuar?"), QStringLiteral("Cancelar"),
                     comun::caja::siNoNo) != comun::kSi)
    return;
  CargaProveedor(QString::number(elegido), true);
  panel_->lineas().nuevo();
  panel_->rejilla()->enfocaClave();
  if (selector_ && selector_->isVisible()) {
    selector_->Cve_Prov = QString::number(CveProv);
    selector_->CargaLista();
  }
}

void Tfcmp_detalle::vProvEnter() {
  // A read-only box shows the supplier's name, not a key to look up.
  if (vProv->isReadOnly()) return;
  const QString texto = vProv->text().trimmed();
  if (texto.isEmpty()) vProvPropertiesButtonClick();
  else if (texto.size() <= 20) CargaProveedor(texto, false);
  else vObs->setFocus();
}

// "Excel" / "Importar": the workbook's lines into this document.
void Tfcmp_detalle::bImportarClick() {
  ImportaExcelCompra importa(sesion_, enc_, *panel_);
  importa.limpiaProveedor = [this] {
    sinProveedor();
    vProv->clear();
    if (puedeEnfocar(vProv)) vProv->setFocus();
  };
  importa.Importar();
}

void Tfcmp_detalle::sinProveedor() {
  CveProv = enc_.CveProv = 0;
  ClaveProvStr.clear();
  NombreProv.clear();
}

bool Tfcmp_detalle::CargaProveedor(const QString& texto, bool porId) {
  const auto p = store_.Proveedor(texto, porId);
  if (!p) {
    avisa((porId ? QStringLiteral("No fue posible encontrar al proveedor con ID = ")
                 : QStringLiteral("No fue posible encontrar al proveedor con clave = ")) +
          texto);
    sinProveedor();
    return false;
  }
  if (!porId) vObs->setFocus();
  vMonedas->setKeyValue(p->moneda);
  const QString rechazo = enc_.editando ? RechazoProveedor(*p) : QString();
  if (!rechazo.isEmpty()) {
    avisa(rechazo, QStringLiteral("Validando proveedor"));
    sinProveedor();
    vProv->clear();
    vProv->setFocus();
    return false;
  }
  ClaveProvStr = porId ? p->clave : texto;
  CveProv = enc_.CveProv = p->id;
  NombreProv = p->nombre;
  vProv->setText(NombreProv);
  PlazoProv = p->condPago;
  ProvCalle = p->calle;
  ProvRFC = p->rfc;
  vProv->setToolTip(ProvRFC + QLatin1Char('\n') + ProvCalle + QStringLiteral("\n\n"));
  return true;
}

// --- warehouses -----------------------------------------------------------------

void Tfcmp_detalle::CargaAlmacenes() {
  const bool limitados = derecho(kAlmacenesPropios) && sesion_.Usuario != kSysdba;
  mAlmacenes->emptyTable();
  for (const AlmacenCompra& a : store_.Almacenes(limitados, sesion_.Usuario))
    mAlmacenes->appendRecord({a.id, a.nombre, a.predet});
  vAlmacenes->setMaxVisibleItems(std::min(mAlmacenes->recordCount() + 1, 20));
}

// --- the invoice, folio and observation boxes -------------------------------------

void Tfcmp_detalle::vFacturaEnter() {
  const QString t = vFactura->text();
  if (!Nvo || enc_.TipoDcto != QLatin1String("C") || t.isEmpty() || FacturaValida(t)) return;
  avisa(QStringLiteral("La factura del proveedor no es correcta, revisar folio."));
  vFactura->clear();
  vFactura->setFocus();
}

void Tfcmp_detalle::vFacturaExit() {
  const QString t = vFactura->text().trimmed();
  if (t.isEmpty() || FacturaValida(t)) return;
  QTimer::singleShot(0, vFactura, [this] { vFactura->setFocus(); });
}

void Tfcmp_detalle::vFolioExit() {
  // Only a folio the user can type is checked: a stored one is what it is.
  if (vFolio->isReadOnly() || vFolio->text().trimmed().isEmpty()) return;
  const QString rechazo = ValidaFolioManual(vFolio->text(), ajuste(AjusteSerie(enc_.TipoDcto)));
  if (rechazo.isEmpty()) return;
  avisa(rechazo);
  QTimer::singleShot(0, vFolio, [this] { vFolio->setFocus(); });
}

void Tfcmp_detalle::vObsChange() {
  if (!Editando) enc_.Modificado = true;
}

// --- keys ---------------------------------------------------------------------------

void Tfcmp_detalle::pulsa(QAbstractButton* b) {
  if (b->isEnabled()) b->click();
}

bool Tfcmp_detalle::teclaAbajo(QKeyEvent* k) {
  const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier && k->key() == Qt::Key_M) {
    if (bEdit->isEnabled() && !bEdit->isChecked()) bEdit->click();
    return true;
  }
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
    pulsa(k->key() == Qt::Key_Up ? bUp : bDown);
    return true;
  }
  if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier && !panel_->rejilla()->editor()) {
    close();
    return true;
  }
  return panel_->TeclaVentana(k);
}

bool Tfcmp_detalle::teclaArriba(QKeyEvent* k) {
  if (k->isAutoRepeat() || k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) return false;
  switch (k->key()) {
    case Qt::Key_F4: {
      // The supplier box and the lines' key cell take F4 as their own list.
      const QWidget* f = QApplication::focusWidget();
      if (f == vProv || (f && panel_->rejilla()->isAncestorOf(f)) || f == panel_->rejilla()) return false;
      pulsa(bListaArt);
      return true;
    }
    case Qt::Key_F11: pulsa(bSaveClose); return true;
    case Qt::Key_F12: pulsa(bSaveNew); return true;
    default: return false;
  }
}

bool Tfcmp_detalle::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
    if (o == vProv && k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
      vProvPropertiesButtonClick();
      return true;
    }
    if (o == vProv && enter) {
      vProvEnter();
      return true;
    }
    if (o == vFactura && enter) {
      vFecha->setFocus();
      return true;
    }
    if (o == vFolio && enter) {
      if (puedeEnfocar(vFactura)) vFactura->setFocus();
      else vFecha->setFocus();
      return true;
    }
    if (teclaAbajo(k)) return true;
  } else if (e->type() == QEvent::KeyRelease) {
    if (teclaArriba(static_cast<QKeyEvent*>(e))) return true;
  } else if (e->type() == QEvent::FocusIn && o == vFactura) {
    vFacturaEnter();
  } else if (e->type() == QEvent::FocusOut && o == vFactura) {
    vFacturaExit();
  } else if (e->type() == QEvent::FocusOut && o == vFolio) {
    vFolioExit();
  }
  return TMForm::eventFilter(o, e);
}

// --- closing -----------------------------------------------------------------------

bool Tfcmp_detalle::FormCloseQuery() {
  if (!enc_.editando) return true;
  if (!PrimeraV && selector_ && selector_->isVisible()) return true;
  return comun::Mensaje(QStringLiteral("¿Desea cancelar la edición de la ") + windowTitle() + QStringLiteral("?"),
                        QStringLiteral("Salir"), comun::caja::siNoNo) == comun::kSi;
}

void Tfcmp_detalle::closeEvent(QCloseEvent* e) {
  if (!entregando_ && !FormCloseQuery()) {
    e->ignore();
    return;
  }
  e->accept();
  if (!entregando_) sueltaBloqueo();
  if (panel_->rejilla()->editor()) panel_->rejilla()->cierraCelda(false);
  // A window the opener no longer holds (shown again by the picker) goes
  // when it closes; a modal one is released by its opener.
  if (PrimeraV && !testAttribute(Qt::WA_ShowModal)) deleteLater();
}

void Tfcmp_detalle::reject() {
  // Escape is the window's own key (it asks before closing in edit mode).
  close();
}

// --- the ribbon's command ---------------------------------------------------------

shell::TMForm* AbreNuevaCompra() {
  // Owned by the main window so that it opens centred on it.
  auto* f = shell::TMForm::Crea<Tfcmp_detalle>(nullptr, shell::fMain());
  f->TipoDcto() = QStringLiteral("C");
  f->Nvo = true;
  vista::Dialogos::actual().modal(*f);
  if (!f->PrimeraV) return f;
  delete f;
  return nullptr;
}

}  // namespace compras
