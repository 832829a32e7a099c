#include "compras/edicion_compra.h"

#include "compras/lineas_compra.h"
#include "comun/folios.h"
#include "comun/generales.h"
#include "comun/sesion.h"

#include <unordered_set>

namespace compras {

namespace {

const QString kAjustes = QStringLiteral("ComprasHarnelo");
const QString kSysdba = QStringLiteral("SYSDBA");

}  // namespace

EdicionCompra::EdicionCompra(comun::Sesion& sesion, const std::uint32_t& acceso, VistaCompra& vista)
    : s_(sesion), acceso_(acceso), vista_(vista), store_(sesion), candado_(sesion) {}

QString EdicionCompra::ajuste(const QString& nombre) const { return LeeAjuste(s_, kAjustes, {}, nombre); }

void EdicionCompra::editaLineas(bool on) {
  // The lines' edit mode carries the extra discount's boxes with it.
  enc_.editando = on;
  c_.lineas = on;
  c_.tipoDesc = on;
}

// --- the hand-over -----------------------------------------------------------------

void EdicionCompra::EntregaNuevo(TipoDocumento tipo) {
  enc_.TipoDcto = tipo;
  Nvo_ = true;
  c_.editar = true;
}

void EdicionCompra::EntregaGuardado(const DocumentoEntregado& d) {
  entregado_ = d;
  folio_ = d.folio;
  FolioX_ = d.FolioX;
  Nvo_ = false;
  if (d.tipo) enc_.TipoDcto = *d.tipo;
}

DescuentoExtra DescuentoGuardado(const DocumentoCompra& d) {
  // Any other letter than "P" is taken as an amount.
  const bool porcentaje = d.tipoDscto == TipoDescuento::Porcentaje;
  return {porcentaje ? d.dsctoPctje : d.dsctoImporte, porcentaje ? TipoDescuento::Porcentaje : TipoDescuento::Importe};
}

// --- showing -------------------------------------------------------------------------

void EdicionCompra::Muestra(const QString& folioCaja, bool entregada) {
  alMostrar(folioCaja);
  if (lineas_->filas() == 0) lineas_->nuevo();
  if (PrimeraVez_) {
    vista_.cargaListas();
    LeeAjustes();
    if (Nvo_) {
      NuevoDocumento(true);
    } else {
      AbreGuardado();
      if (!CargaDocumento()) return;  // not found: the window closed
      TrasAbrirGuardado();
    }
  }
  PreparaTipo();
  vista_.enfoca(VistaCompra::Foco::FacturaSiPuede);
  trasMostrar(entregada);
  vista_.refleja();
}

void EdicionCompra::PreparaTipo() {
  const bool general = vista_.enGeneral();
  preparaTipo(general);
  vista_.refleja();
  if (!general) return;
  using Foco = VistaCompra::Foco;
  vista_.enfoca(SerieMan_ ? Foco::Folio : enc_.CveProv != 0 ? Foco::Lineas : Foco::Proveedor);
}

bool EdicionCompra::CargaDocumento() {
  vista_.congela(true, false);
  std::optional<comun::Rechazo> aviso;
  const auto doc = LeeDocumento(aviso);
  if (!doc) {
    vista_.congela(false, false);
    vista_.avisa(*aviso);
    vista_.cierra();
    NuevoDocumento(false);
    return false;
  }
  const EleccionProveedor proveedor = CargaProveedor(QString::number(doc->proveedor), true);
  vista_.muestraCarga(*doc, proveedor);
  LeeLineas();
  vista_.refleja();
  vista_.congela(false, false);
  return true;
}

void EdicionCompra::NuevoDocumento(bool nuevoFolio) {
  vista_.vaciaCajas();
  nuevoDocumento(nuevoFolio);
  vista_.muestraNuevo(store_.FechaServidor().date());
  vista_.refleja();
  vista_.enfoca(VistaCompra::Foco::FacturaSiPuede);
}

void EdicionCompra::Recarga() {
  mNumSeries_.clear();
  bMdet_ = false;
  if (!CargaDocumento()) return;  // gone meanwhile: the window closed
  PreparaTipo();
  lineas_->CalculaTotales();
  c_.recibidas = ordenPendiente();
  vista_.refleja();
}

bool EdicionCompra::ordenPendiente() const {
  return enc_.TipoDcto == TipoDocumento::Orden && estatus_ == EstatusCompra::Pendiente;
}

void EdicionCompra::alMostrar(const QString& folioCaja) {
  FolioX_ = store_.DocumentoDeVentana(FolioX_, folioCaja);
  enc_.sInteg_in_cm = IntegracionDesdeLetra(store_.RegistroErp(QStringLiteral("INTEG_IN_CM")));
  sInteg_cp_cm_ = IntegracionDesdeLetra(store_.RegistroErp(QStringLiteral("INTEG_CP_CM")));
}

void EdicionCompra::LeeAjustes() {
  PrimeraVez_ = false;
  const QString almacen = ajuste(QStringLiteral("almacen"));
  if (!almacen.isEmpty()) CveAlmacen_ = comun::ValEntero(almacen);
  const auto si = [this](const char* nombre) { return ajuste(QString::fromLatin1(nombre)) == QLatin1String("Si"); };
  enc_.LigarProveedor = si("ligar_proveedor");
  enc_.editarCosto = si("editar_costo");
  enc_.editarDescuento = si("editar_descuento");
  fechaEditable_ = si("fecha_editable");
  c_.fecha = fechaEditable_;
  OrdenarAlf_ = LeeAjuste(s_, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                          QStringLiteral("OrdenarArticulosAlf")) == QLatin1String("S");
  FolderID_ = store_.CarpetaFormas();
  enc_.UsarCostoCompras = ajuste(QStringLiteral("PrecioCompra/UltCosto")) != QLatin1String("1");
}

std::vector<AlmacenCompra> EdicionCompra::Almacenes() {
  const bool limitados = derecho(derecho::kAlmacenesPropios) && s_.Usuario != kSysdba;
  return store_.Almacenes(limitados, s_.Usuario);
}

void EdicionCompra::trasMostrar(bool entregada) {
  if (c_.titulo == CaptionTipo(TipoDocumento::Orden) && c_.imagen == EstatusCompra::Pendiente) c_.recibidas = true;
  bCredApl_ = false;
  cadena_.bCambio = false;
  Guardando_ = false;
  if (!entregada) enc_.ChangeRecACom = false;
}

void EdicionCompra::Consulta() {
  c_.listaArt = false;
  editaLineas(false);
  c_.folio = c_.proveedor = c_.factura = c_.obs = false;
  c_.fecha = false;
  c_.monedas = true;
}

void EdicionCompra::AbreGuardado() {
  Consulta();
  // The list lists documents of the three types only: its rows always have one.
  if (const auto tipo = lista_ ? lista_->filaActual().Tipo : std::nullopt) enc_.TipoDcto = *tipo;
  enc_.TipoDctoA = enc_.TipoDcto;
}

void EdicionCompra::TrasAbrirGuardado() {
  if (!lista_) return;
  const auto e = lista_->filaActual().Estatus;
  if (e == EstatusCompra::Facturada || e == EstatusCompra::Normal) c_.elaboraCM = false;
}

void EdicionCompra::preparaTipo(bool enGeneral) {
  const TipoDocumento tipo = enc_.TipoDcto;
  if (Nvo_) {
    const QString serie = ajuste(AjusteSerie(tipo));
    estatus_ = EstatusNuevo(tipo);
    SerieMan_ = serie.isEmpty();
    Serie_ = serie;
  } else if (lista_) {
    estatus_ = lista_->filaActual().Estatus;
  }
  c_.titulo = CaptionTipo(tipo);
  c_.rotuloFactura = RotuloFactura(tipo);
  if (enGeneral && SerieMan_) c_.folio = true;
  c_.paginaCfd = tipo == TipoDocumento::Compra;
}

void EdicionCompra::nuevoDocumento(bool nuevoFolio) {
  ModoEdicion(true);
  sinProveedor();
  c_.proveedor = c_.proveedorActivo = true;
  lineas_->nuevo();
  enc_.Modificado = false;
  c_.reloj = true;
  c_.editar = true;
  c_.elaboraCM = c_.elaboraR = false;
  estatus_ = EstatusNuevo(enc_.TipoDcto);
  Nvo_ = true;
  enc_.Id_Doc = 0;
  folio_.clear();
  c_.factura = true;
  if (nuevoFolio) {
    c_.folio = false;
    FolioX_ = 0;
  }
  enc_.vMonedas = QStringLiteral("--1");
  c_.monedas = true;
  // A purchase made from a reception had its extra discount fixed: a new document takes one again.
  c_.descExtra = true;
  c_.excel = true;
  cadena_.mRelacion.clear();
  cadena_.mRelacionDet.clear();
  mNumSeries_.clear();
  XmlPorGuardar_.reset();
  olvidaCadena();
  const QString serie = ajuste(AjusteSerie(enc_.TipoDcto));
  SerieMan_ = serie.isEmpty();
  Serie_ = serie;
  // Without a series the folio is typed: "Nuevo" must leave its box open,
  // as the window's first show does.
  if (SerieMan_) c_.folio = true;
  // No save was just made of the new document: its print saves it first.
  Guardando_ = false;
  // After a stored document the new one would otherwise go, unseen, into that document's warehouse.
  const QString almacen = ajuste(QStringLiteral("almacen"));
  CveAlmacen_ = almacen.isEmpty() ? 0 : comun::ValEntero(almacen);
}

void EdicionCompra::ModoEdicion(bool on) {
  c_.folio = !on;
  c_.obs = on;
  c_.monedas = on;
  c_.imprimir = on;
  c_.elaboraCM = false;
  c_.imagen.reset();
  editaLineas(on);
  if (on) c_.fecha = fechaEditable_;
  // Without the right the button keeps what it had.
  if (on && (derecho(derecho::kConsultarArticulos) || s_.Usuario == kSysdba)) c_.listaArt = true;
  c_.almacenes = on && derecho(derecho::kAlmacenesPropios);
}

// --- loading -------------------------------------------------------------------------------

std::optional<DocumentoCompra> EdicionCompra::LeeDocumento(std::optional<comun::Rechazo>& aviso) {
  c_.recibidas = false;
  const QString folio = comun::FormateaFolio(folio_.trimmed(), 9);
  // Read first: a save another station commits during the load then shows
  // as a change when "Modificar" locks the document.
  cargado_ = store_.Estado(folio, enc_.TipoDcto);
  // The whole document in one read; its lines are shown after the header.
  leida_ = store_.Lee(folio, enc_.TipoDcto, OrdenarAlf_);
  std::optional<DocumentoCompra> doc;
  if (leida_) doc = leida_->documento;
  if (!doc) {
    aviso = comun::Rechazo::Aviso(QStringLiteral("No se encontró la compra con folio: ") + folio);
    return std::nullopt;
  }
  c_.excel = false;
  Editando_ = true;
  enc_.Id_Doc = doc->id;
  FolioX_ = doc->id;
  folio_ = folio.trimmed();
  prov_.ClaveProvStr = doc->claveProv;
  enc_.CveProv = doc->proveedor;
  prov_.PlazoProv = doc->condPago;
  CveAlmacen_ = doc->almacen;
  c_.impresa = doc->formaImpresa;
  // Every status but Normal has its picture.
  c_.imagen = doc->estatus == EstatusCompra::Normal ? std::nullopt : doc->estatus;
  estatus_ = doc->estatus;
  if (estatus_ != EstatusCompra::Pendiente) c_.elaboraCM = c_.elaboraR = false;
  if (enc_.TipoDcto == TipoDocumento::Recepcion) c_.elaboraR = false;
  XmlPorGuardar_.reset();
  return doc;
}

void EdicionCompra::LeeLineas() {
  cadena_.mRelacion.clear();
  lineas_->mDetalle2.clear();
  if (!leida_) return;
  CompraLeida leida = std::move(*leida_);
  leida_.reset();
  LineasGuardadas& l = leida.lineas;
  if (const int moneda = enc_.moneda(); moneda > 0)
    for (LineaCompra& linea : l.lineas) linea.MonedaID = moneda;
  bNoALmac_ = l.noAlmacenable;
  DocRelacion(leida.relacion);
  CargaDiscretos(l.lineas, std::move(leida.discretos));
  descGuardado_ = lineas_->descuentoExtra();
  lineas_->carga(std::move(l.lineas));
  lineas_->CalculaTotales();
  Editando_ = false;
  // What is shown now is the document as stored: a change to the one shown
  // before must not make the print save this one, unlocked, as it was read.
  enc_.Modificado = false;
  if (lineas_->filas() > 0) lineas_->setActual(0);
}

void EdicionCompra::DocRelacion(const RelacionCompra& r) {
  enc_.bTieneLigs = false;
  cadena_.mRelacion.clear();
  for (const DocumentoRelacionado& d : r.documentos) {
    // A reception's own sources are listed only: the link state follows the links read.
    if (d.liga > 0) {
      enc_.bTieneLigs = true;
      cadena_.iDLiga = d.liga;
      enc_.sLigaTD = d.tipo;
      if (d.tipo == TipoDocumento::Recepcion || d.tipo == TipoDocumento::Orden) cadena_.iIDDOCF = d.fte;
      cadena_.iIDdocfte = d.fte;
      cadena_.iIDdocdest = d.dest;
    }
    cadena_.mRelacion.push_back(d);
  }
  cadena_.mRelacionDet = r.detalles;
}

void EdicionCompra::CargaDiscretos(std::vector<LineaCompra>& lineas, std::vector<FilaDiscreto> desglose) {
  mNumSeries_ = std::move(desglose);
  bMdet_ = false;
  std::unordered_set<std::int64_t> articulos;
  for (const FilaDiscreto& d : mNumSeries_) articulos.insert(d.articulo_id);
  for (LineaCompra& l : lineas)
    if (articulos.contains(l.ID)) l.cDetalle = 1;
}

bool EdicionCompra::Mueve(int paso) {
  Editando_ = false;
  // Past either end the list stays where it is: that document is loaded again.
  const FilaCompra fila = lista_->mueve(paso).value_or(lista_->filaActual());
  if (fila.folio.trimmed().isEmpty()) return false;
  c_.paginaCfd = true;
  c_.elaboraCM = c_.elaboraR = true;
  folio_ = fila.folio;
  FolioX_ = fila.docto_cm_id;
  // A row with a folio is of one of the three types the list lists.
  if (fila.Tipo) enc_.TipoDcto = *fila.Tipo;
  enc_.TipoDctoA = enc_.TipoDcto;
  c_.titulo = CaptionTipo(enc_.TipoDcto);
  // The window now shows that stored document: nothing of the previous one's links, lots or invoice goes along.
  Nvo_ = false;
  olvidaCadena();
  mNumSeries_.clear();
  bMdet_ = false;
  XmlPorGuardar_.reset();
  entregado_.sFolioDoc = fila.folio;
  entregado_.sTipoDoc = fila.Tipo;
  Consulta();
  return true;
}

// --- the header boxes ---------------------------------------------------------------------

EleccionProveedor EdicionCompra::CargaProveedor(const QString& texto, bool porId) {
  const auto p = store_.Proveedor(texto, porId);
  if (!p) {
    sinProveedor();
    return {std::nullopt, comun::Rechazo::Aviso(
                              (porId ? QStringLiteral("No fue posible encontrar al proveedor con ID = ")
                                     : QStringLiteral("No fue posible encontrar al proveedor con clave = ")) +
                              texto)};
  }
  const QString rechazo = enc_.editando ? RechazoProveedor(*p) : QString();
  if (!rechazo.isEmpty()) {
    sinProveedor();
    return {p->moneda, comun::Rechazo::Aviso(rechazo, QStringLiteral("Validando proveedor"))};
  }
  prov_.ClaveProvStr = porId ? p->clave : texto;
  enc_.CveProv = p->id;
  prov_.NombreProv = p->nombre;
  prov_.PlazoProv = p->condPago;
  prov_.ProvCalle = p->calle;
  prov_.ProvRFC = p->rfc;
  return {p->moneda, std::nullopt};
}

void EdicionCompra::sinProveedor() {
  enc_.CveProv = 0;
  prov_.ClaveProvStr.clear();
  prov_.NombreProv.clear();
}

bool EdicionCompra::EligeProveedor(int proveedor) {
  if (enc_.CveProv != 0 && lineas_->totales().Partidas > 0 &&
      !vista_.confirma(QStringLiteral("Se perderá la captura. ¿Desea continuar?"), QStringLiteral("Cancelar")))
    return false;
  vista_.muestraProveedor(CargaProveedor(QString::number(proveedor), true), true);
  lineas_->nuevo();
  return true;
}

void EdicionCompra::TomaCfdi() {
  if (Nvo_) c_.fecha = false;
  c_.proveedor = c_.monedas = false;
  vista_.refleja();
}

void EdicionCompra::obsCambio() {
  if (!Editando_) enc_.Modificado = true;
}

std::optional<comun::Rechazo> EdicionCompra::FacturaAlEntrar(const QString& texto) const {
  if (!Nvo_ || enc_.TipoDcto != TipoDocumento::Compra || texto.isEmpty() || FacturaValida(texto)) return std::nullopt;
  return comun::Rechazo::Aviso(QStringLiteral("La factura del proveedor no es correcta, revisar folio."));
}

QString EdicionCompra::FolioAlSalir(const QString& texto) {
  // Only a folio the user can type is checked: a stored one is what it is.
  if (!c_.folio || texto.trimmed().isEmpty()) return {};
  return ValidaFolioManual(texto, ajuste(AjusteSerie(enc_.TipoDcto)));
}

std::optional<comun::Rechazo> EdicionCompra::AntesDeListaArticulos() const {
  if (enc_.CveProv != 0) return std::nullopt;
  return comun::Rechazo::Aviso(QStringLiteral("Primero debe seleccionar un proveedor"));
}

// --- lots, serial numbers and the lines' clean-up -----------------------------------------------

LineaTrasDialogo EdicionCompra::TrasLotes(std::int64_t articulo,
                                          const std::optional<std::vector<FilaDiscreto>>& aceptadas) {
  return compras::TrasLotes(mNumSeries_, articulo, aceptadas);
}

std::optional<LineaTrasDialogo> EdicionCompra::TrasSeries(std::int64_t articulo,
                                                          const std::optional<std::vector<FilaDiscreto>>& aceptadas) {
  auto r = compras::TrasSeries(mNumSeries_, articulo, aceptadas);
  if (r) bMdet_ = true;
  return r;
}

std::optional<comun::Rechazo> EdicionCompra::RechazoNumSeries() const {
  if (!enc_.esOrden() && enc_.conSeries()) return std::nullopt;
  return comun::Rechazo::Aviso(QStringLiteral("La configuración no tiene integración con inventarios."));
}

void EdicionCompra::mDetalleBeforeDelete(const LineaCompra& linea) {
  if (linea.cDetalle > 0) QuitaDiscretos(mNumSeries_, linea.ID);
  if (linea.Id_det == 0) return;
  auto& det = cadena_.mRelacionDet;
  std::erase_if(det, [&](const DetalleLiga& d) { return d.fte == linea.Id_det; });
  std::erase_if(det, [&](const DetalleLiga& d) { return d.dest == linea.Id_det; });
}

}  // namespace compras
