// The save of the document being edited: its checks (ValidaCompra over the
// state and the boxes), the document the write takes (CompraPorGuardar),
// the write (GuardaCompraStore) and what a stored document is afterwards.

#include "compras/acciones_compra.h"
#include "compras/edicion_compra.h"
#include "compras/guarda_compra_store.h"
#include "compras/lineas_compra.h"
#include "comun/mensaje.h"

namespace compras {

namespace {

comun::Rechazo comoAviso(const RechazoCompra& r) {
  return {r.icono == comun::caja::error ? comun::Rechazo::Tipo::Error : comun::Rechazo::Tipo::Aviso, r.texto, r.titulo};
}

}  // namespace

bool EdicionCompra::GuardaDocumento() {
  vista_.tomaCelda(true);
  const CajasCompra c = vista_.cajas();
  if (const auto r = ValidaDocumento(c)) {
    vista_.avisa(comoAviso(*r));
    vista_.enfocaRechazo(*r, Nvo_ ? DescuentoExtra{} : descGuardado_);
    return false;
  }
  vista_.congela(true, true);
  const auto rechazo = Guarda(c);
  vista_.congela(false, true);
  if (rechazo) {
    // Nothing was stored: the document stays on screen as it was, in edit mode.
    vista_.avisa(*rechazo);
    return false;
  }
  // A stored one now: read back, its lines carry their ids and its links and lots are those stored.
  vista_.refleja();
  CargaDocumento();
  enc_.Modificado = false;
  return true;
}

// A document whose payables credits are applied can no longer be changed:
// once the refusal is read the window closes, its edit dropped unasked.
void EdicionCompra::cierraPorCreditos() {
  if (!bCredApl_) return;
  SueltaEdicion();
  enc_.Modificado = false;
  vista_.cierra();
}

bool EdicionCompra::guardaEImprime() {
  if (!GuardaDocumento()) {
    cierraPorCreditos();
    return false;
  }
  Imprimir();  // also when the command is disabled, as while a document is made from another
  return true;
}

void EdicionCompra::GuardarYCerrar() {
  vista_.tomaCelda(false);
  if (lineas_->hayOtraMoneda()) lineas_->CambioCostos();
  lineas_->CalculaTotales();
  if (!enc_.editando) {
    vista_.cierra();
    return;
  }
  if (ligadaSinCambio()) {
    vista_.avisa(comun::Rechazo::Aviso(texto::kConRecepciones));
    // Closed without saving, and without asking whether to drop the edit.
    editaLineas(false);
    vista_.cierra();
    return;
  }
  if (!guardaEImprime()) return;
  vista_.devuelveSelector();
  const int id = enc_.Id_Doc;
  ContextoCompras* lista = lista_;
  vista_.cierra();
  if (lista) {
    lista->recarga();
    lista->recargaEn(id);
  }
}

void EdicionCompra::GuardarYNuevo() {
  vista_.tomaCelda(false);
  if (!enc_.editando) {
    if (c_.documentos) Nuevo();  // "Nuevo" pressed, when it can be
    return;
  }
  vista_.devuelveSelector();
  if (const auto r = RechazoGuardarNuevo()) {
    vista_.avisa(*r);
    return;
  }
  if (ligadaSinCambio()) {
    vista_.avisa(comun::Rechazo::Aviso(texto::kConRecepciones));
    return;
  }
  if (!guardaEImprime()) return;
  NuevoDocumento(true);
  PreparaTipo();
  if (lista_) lista_->recarga();
  vista_.enfoca(VistaCompra::Foco::FacturaSiPuede);
  c_.paginaOtros = true;
  vista_.refleja();
}

bool EdicionCompra::ligadaSinCambio() const {
  return enc_.deRecepcion() && !cadena_.Change;
}

std::optional<comun::Rechazo> EdicionCompra::RechazoGuardarNuevo() const {
  // What "Nuevo" would refuse is not begun here either.
  const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
  if (derecho(t.nuevo)) return std::nullopt;
  return comun::Rechazo::Aviso(t.sinNuevo);
}

std::optional<RechazoCompra> EdicionCompra::ValidaDocumento(const CajasCompra& cajas) {
  EntradaValidacion e;
  e.tipo = enc_.TipoDcto;
  e.nuevo = Nvo_;
  e.serieMan = SerieMan_;
  e.folio = cajas.folio;
  e.serieTipo = ajuste(AjusteSerie(enc_.TipoDcto));
  e.proveedor = enc_.CveProv;
  e.fecha = cajas.fecha;
  e.lineas = &lineas_->lineas();
  e.actual = lineas_->actual();
  e.extra = lineas_->descuentoExtra();
  e.totales = lineas_->totales();
  e.facturaVisible = cajas.facturaVisible;
  e.factura = cajas.factura;
  e.almacen = CveAlmacen_;
  try {
    e.hoy = store_.FechaServidor().date();
    GuardaCompraStore store(s_);
    return ValidaCompra(e, [&](const QString& factura9) {
      return store.FacturasRegistradas(factura9, enc_.CveProv, enc_.Id_Doc);
    });
  } catch (const std::exception& ex) {
    const comun::Rechazo r = RechazoGuardado(ex, cajas.factura, cajas.folio);
    return RechazoCompra{r.texto(), r.titulo(),
                         r.tipo() == comun::Rechazo::Tipo::Aviso ? comun::caja::informacion : comun::caja::error};
  }
}

CompraPorGuardar EdicionCompra::DocumentoPorGuardar(const CajasCompra& cajas) {
  // RevisaLigas: a document none of whose lines comes from another is made from none.
  if (!TieneLineasLigadas(lineas_->lineas())) {
    enc_.bTieneLigs = false;
    cadena_.idAnterior = 0;
  }
  CompraPorGuardar c;
  c.tipo = enc_.TipoDcto;
  c.nuevo = Nvo_;
  c.id = enc_.Id_Doc;
  c.serieMan = SerieMan_;
  c.serie = Serie_;
  c.folio = cajas.folio;
  c.fecha = cajas.fecha;
  c.claveProv = prov_.ClaveProvStr;
  c.proveedor = enc_.CveProv;
  c.factura = cajas.factura;
  c.almacen = CveAlmacen_;
  c.moneda = enc_.moneda();
  c.extra = lineas_->descuentoExtra();
  c.totales = lineas_->totales();
  c.estatus = estatus_;
  c.descripcion = cajas.observaciones;
  c.condPago = prov_.PlazoProv;
  c.lineas = lineas_->lineas();
  c.discretos = mNumSeries_;
  c.ligas.cambio = cadena_.Change || cadena_.bNVOChange;
  c.ligas.idAnterior = cadena_.idAnterior;
  c.ligas.mDetalle2 = lineas_->mDetalle2;
  c.ligas.mRelacionDet = cadena_.mRelacionDet;
  c.xml = XmlPorGuardar_;
  // Nothing imported or deleted in this edit: a stored purchase stores again
  // the invoice its page holds, from the kept bytes (also one that does not
  // read), and one whose page holds none keeps no stored row. A new one has
  // nothing stored, and its page nothing of its own but what was imported.
  if (!c.xml && !Nvo_ && enc_.TipoDcto == TipoDocumento::Compra) c.xml = cajas.cfdPagina;
  c.verifica = VerificaAlGuardar_;
  return c;
}

std::optional<comun::Rechazo> EdicionCompra::Guarda(const CajasCompra& cajas) {
  CompraGuardada g;
  try {
    g = GuardaCompraStore(s_).Guarda(DocumentoPorGuardar(cajas));
  } catch (const comun::Rechazo& r) {
    // Nothing was stored: the document stays as it was, in edit mode.
    retomaBloqueo();
    return r;
  }
  // The document is now a stored one; the window reads it back, so its
  // lines carry their ids and its links and lots are those stored.
  Guardando_ = true;
  Nvo_ = false;
  cadena_.Change = false;
  cadena_.bNVOChange = false;
  cadena_.idAnterior = 0;
  if (g.liga > 0) cadena_.iDLiga = g.liga;
  XmlPorGuardar_.reset();
  bloqueo_.reset();  // the save's commit let the row go
  enc_.Id_Doc = g.id;
  FolioX_ = g.id;
  folio_ = g.folio;
  c_.editar = false;
  editaLineas(false);
  return std::nullopt;
}

}  // namespace compras
