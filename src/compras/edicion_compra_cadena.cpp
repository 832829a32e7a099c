// Documents made from the one being edited: "Elaborar" → "Recepción" (from
// an order) and → "Compra" (from an order, a reception or a purchase). The
// edit turns into the new document in edit mode, carrying the units still
// pending; the save writes it and its links.

#include "compras/acciones_compra.h"
#include "compras/edicion_compra.h"
#include "compras/lineas_compra.h"
#include "comun/sesion.h"

namespace compras {

namespace {

// The source as the window shows it: its status and the pending units of
// each stored line, which the save checks again under the source's lock.
OrigenCarga origenDe(int documento, std::optional<EstatusCompra> estatus, const std::vector<LineaCompra>& lineas) {
  OrigenCarga o{documento, estatus, {}};
  for (const LineaCompra& l : lineas)
    if (l.Id_det > 0) o.pendientes.insert(l.Id_det, l.Cantidad - l.Recibido);
  return o;
}

}  // namespace

void EdicionCompra::Elaborar(bool recepcion) {
  const Elaboracion e = recepcion ? ElaboraRecepcion() : ElaboraCompra();
  if (e.aviso) vista_.avisa(*e.aviso);
  if (!e.hecha) return;
  if (e.proveedor) vista_.muestraProveedor(*e.proveedor, true);
  vista_.muestraElaborado(e.compra);
  // "Otros datos" goes before the type is prepared: the page shown then decides the folio box.
  vista_.refleja();
  PreparaTipo();
  TrasElaborar();
  vista_.refleja();
  CapturaSeguimiento();
  vista_.refleja();
}

void EdicionCompra::olvidaCadena() {
  cadena_.Change = false;
  cadena_.bNVOChange = false;
  cadena_.idAnterior = 0;
  cadena_.iDLiga = 0;
  enc_.ChangeRecACom = false;
  enc_.borrarLineas = true;
  VerificaAlGuardar_ = nullptr;
  SueltaBloqueo();
}

// The save's check of a document made from `origen`: the source lines it still carries.
std::function<void()> EdicionCompra::verificaOrigen(const OrigenCarga& origen) {
  return [&sesion = s_, lineas = lineas_, origen] {
    QList<int> llevadas;
    for (const LineaCompra& l : lineas->lineas())
      if (l.Id_det > 0) llevadas << l.Id_det;
    BloqueoCompra(sesion).VerificaOrigen(origen, llevadas);
  };
}

void EdicionCompra::CopiaPendientes() {
  c_.recibidas = false;
  lineas_->mDetalle2 = lineas_->lineas();
  lineas_->carga(compras::CopiaPendientes(lineas_->mDetalle2));
}

void EdicionCompra::FolioRelacion() {
  auto& r = cadena_.mRelacion;
  // With links the source is one more row; without, the row shown takes it (a new one on an empty list).
  if (enc_.bTieneLigs || r.empty()) r.emplace_back();
  DocumentoRelacionado& d = r.back();
  d.fte = FolioX_;
  d.tipo = entregado_.sTipoDoc;
  d.folio = entregado_.sFolioDoc;
  d.fecha = entregado_.FechaFol.date();
}

void EdicionCompra::edicionElaborada(bool listaSysdba) {
  c_.editar = true;
  Editando_ = true;
  c_.documentos = c_.imprimir = false;
  c_.listaArt = derecho(derecho::kConsultarArticulos) || (listaSysdba && s_.Usuario == QLatin1String("SYSDBA"));
  editaLineas(true);
  c_.folio = c_.proveedor = false;
  c_.factura = c_.obs = true;
  c_.fecha = fechaEditable_;
  c_.reloj = true;
  c_.impresa = false;
  // New before the type is prepared, so that its series follows the setting of the new type.
  Nvo_ = true;
  enc_.Id_Doc = 0;
  folio_.clear();
}

Elaboracion EdicionCompra::ElaboraRecepcion() {
  if (!vista_.permiso(derecho::kElaborarRecepcion, QStringLiteral("elaborar una recepción"))) return {};
  if (enc_.TipoDcto == TipoDocumento::Compra)
    return {false, comun::Rechazo::Aviso(QStringLiteral("Este documento ya es un compra"), QStringLiteral("Aviso"))};
  if (enc_.TipoDcto == TipoDocumento::Recepcion)
    return {false,
            comun::Rechazo::Aviso(QStringLiteral("Este documento ya es una recepción"), QStringLiteral("Aviso"))};
  cadena_.bCambio = true;
  c_.paginaOtros = false;
  origen_ = origenDe(FolioX_, estatus_, lineas_->lineas());
  CopiaPendientes();
  enc_.TipoDctoA = TipoDocumento::Orden;
  enc_.TipoDcto = TipoDocumento::Recepcion;
  Serie_ = ajuste(QStringLiteral("serieR"));
  cadena_.Change = true;
  cadena_.idAnterior = FolioX_;
  c_.elaboraR = c_.elaboraCM = false;
  if (c_.imagen == EstatusCompra::Pendiente) c_.imagen.reset();
  edicionElaborada(true);
  elaborando_ = Elaborado::Recepcion;
  // The order is listed as the source after the lots and serials are given, unless it came with links.
  fuentePendiente_ = !enc_.bTieneLigs;
  return {.hecha = true};
}

Elaboracion EdicionCompra::ElaboraCompra() {
  if (!vista_.permiso(derecho::kElaborarCompra, QStringLiteral("elaborar una compra"))) return {};
  Elaboracion r{.hecha = true, .compra = true};
  c_.paginaOtros = false;
  cadena_.bCambio = true;
  origen_ = origenDe(FolioX_, estatus_, lineas_->lineas());
  CopiaPendientes();
  if (enc_.TipoDcto != TipoDocumento::Compra) {
    enc_.TipoDctoA = enc_.TipoDcto;
    enc_.TipoDcto = TipoDocumento::Compra;
  }
  FolioRelacion();
  if (enc_.TipoDctoA == TipoDocumento::Recepcion) {
    // What the reception received is what is bought: the lines stay as they came.
    enc_.borrarLineas = false;
    c_.proveedorActivo = false;
    c_.listaArt = false;
    r.proveedor = CargaProveedor(QString::number(enc_.CveProv), true);
    enc_.bTieneLigs = false;
    enc_.ChangeRecACom = true;
  }
  Serie_ = ajuste(QStringLiteral("serie"));
  cadena_.Change = true;
  cadena_.idAnterior = FolioX_;
  c_.elaboraCM = false;
  if (c_.imagen == EstatusCompra::Pendiente) c_.imagen.reset();
  edicionElaborada(false);
  elaborando_ = Elaborado::Compra;
  fuentePendiente_ = false;
  return r;
}

void EdicionCompra::TrasElaborar() {
  if (lineas_->filas() > 0) lineas_->setActual(0);
  if (elaborando_ == Elaborado::Recepcion) {
    c_.paginaCfd = false;
    c_.monedas = true;
    estatus_ = EstatusCompra::Pendiente;
  } else {
    // The currency and extra discount of a reception's purchase are the reception's.
    const bool deRecepcion = enc_.TipoDctoA == TipoDocumento::Recepcion;
    c_.monedas = c_.descExtra = c_.tipoDesc = !deRecepcion;
    estatus_ = EstatusCompra::Normal;
  }
  VerificaAlGuardar_ = verificaOrigen(origen_);
}

void EdicionCompra::CapturaSeguimiento() {
  lineas_->CapturaSeguimiento();
  if (fuentePendiente_) FolioRelacion();
  fuentePendiente_ = false;
}

}  // namespace compras
