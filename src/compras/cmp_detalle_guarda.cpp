// The purchase editor's save: "Guardar y cerrar" (F11), "Guardar y nuevo"
// (F12) and GuardaDocumento, which checks the document (ValidaCompra),
// writes it (GuardaCompraStore) and shows what either refused; and what a
// load reads for a later save: the links (DocRelacion) and the lots and
// serials (CargaDiscretos).

#include "catalogo/cat_articulos_lista.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "compras/cmp_detalle.h"
#include "compras/guarda_compra_store.h"
#include "compras/pagina_cfd.h"
#include "compras/panel_lineas.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <unordered_set>

namespace compras {

namespace {

constexpr int kOtrosDatos = 1;

// The right to begin a document of each type, and the refusal without it.
struct DerechoNuevo {
  std::uint32_t bit;
  const char* rechazo;
};
DerechoNuevo derechoNuevo(const QString& tipo) {
  if (tipo == QLatin1String("O")) return {0x80, "No tiene permisos para hacer una orden de compra nueva."};
  if (tipo == QLatin1String("R")) return {0x1000, "No tiene permisos para hacer una recepción de mercancía nueva."};
  return {0x4, "No tiene permisos para hacer una compra nueva."};
}

}  // namespace

// --- what a load reads -------------------------------------------------------------

void Tfcmp_detalle::cargaGuardados(std::vector<LineaCompra>& lineas) {
  DocRelacion();
  CargaDiscretos(lineas);
  descGuardado_ = panel_->lineas().descuentoExtra();
}

void Tfcmp_detalle::DocRelacion() {
  enc_.bTieneLigs = false;
  mRelacion->emptyTable();
  mRelacionDet->emptyTable();
  const RelacionCompra r = LeeRelacion(sesion_, enc_.Id_Doc, enc_.TipoDcto);
  for (const DocumentoRelacionado& d : r.documentos) {
    // A reception's own sources are listed only: the link state follows the links read.
    if (d.liga > 0) {
      enc_.bTieneLigs = true;
      iDLiga = d.liga;
      enc_.sLigaTD = d.tipo;
      if (d.tipo == QLatin1String("R") || d.tipo == QLatin1String("O")) iIDDOCF = d.fte;
      iIDdocfte = d.fte;
      iIDdocdest = d.dest;
    }
    mRelacion->appendRecord({d.liga > 0 ? QVariant(d.liga) : QVariant(), d.tipo, d.folio, d.fecha, d.fte, d.dest});
  }
  for (const DetalleLiga& d : r.detalles) mRelacionDet->appendRecord({d.liga, d.fte, d.dest});
}

void Tfcmp_detalle::CargaDiscretos(std::vector<LineaCompra>& lineas) {
  mNumSeries = DiscretosStore(sesion_).CargaDiscretos(enc_.Id_Doc);
  bMdet = false;
  std::unordered_set<std::int64_t> articulos;
  for (const FilaDiscreto& d : mNumSeries) articulos.insert(d.articulo_id);
  for (LineaCompra& l : lineas)
    if (articulos.contains(l.ID)) l.cDetalle = 1;
}

// --- the checks -------------------------------------------------------------------

void Tfcmp_detalle::enfocaRechazo(const RechazoCompra& r) {
  switch (r.campo) {
    case CampoCompra::Proveedor: vProv->setFocus(); break;
    case CampoCompra::Folio: vFolio->setFocus(); break;
    case CampoCompra::Fecha: vFecha->setFocus(); break;
    case CampoCompra::Factura: vFactura->setFocus(); break;
    case CampoCompra::DescExtra: {
      panel_->muestraDescuentoExtra(Nvo ? DescuentoExtra{} : descGuardado_);
      if (auto* d = panel_->findChild<QLineEdit*>(QStringLiteral("vDescExtra"))) d->setFocus();
      break;
    }
    case CampoCompra::Cantidad:
      panel_->lineas().setActual(r.fila);
      emit panel_->lineas().enfoca(r.fila, LineasCompra::Cantidad);
      break;
    case CampoCompra::Lineas: panel_->rejilla()->setFocus(); break;
    case CampoCompra::Ninguno: break;
  }
}

bool Tfcmp_detalle::ValidaDocumento() {
  paginas->setCurrentIndex(0);
  EntradaValidacion e;
  e.tipo = enc_.TipoDcto;
  e.nuevo = Nvo;
  e.serieMan = SerieMan;
  e.folio = vFolio->text();
  e.serieTipo = ajuste(AjusteSerie(enc_.TipoDcto));
  e.proveedor = CveProv;
  e.fecha = vFecha->date();
  e.lineas = &panel_->lineas().lineas();
  e.actual = panel_->lineas().actual();
  e.extra = panel_->lineas().descuentoExtra();
  e.totales = panel_->lineas().totales();
  e.facturaVisible = !vFactura->isHidden();
  e.factura = vFactura->text();
  e.almacen = CveAlmacen;
  std::optional<RechazoCompra> r;
  try {
    e.hoy = store_.FechaServidor().date();
    GuardaCompraStore store(sesion_);
    r = ValidaCompra(e, [&](const QString& factura9) {
      return store.FacturasRegistradas(factura9, CveProv, enc_.Id_Doc);
    });
  } catch (const std::exception& ex) {
    comun::MuestraRechazo(RechazoGuardado(ex, vFactura->text(), vFolio->text()));
    return false;
  }
  if (!r) return true;
  comun::Mensaje(r->texto, r->titulo, r->icono);
  enfocaRechazo(*r);
  return false;
}

// --- the save -----------------------------------------------------------------------

bool Tfcmp_detalle::GuardaDocumento() {
  if (panel_->rejilla()->editor()) panel_->rejilla()->cierraCelda(true);
  if (!ValidaDocumento()) return false;
  // RevisaLigas: a document none of whose lines comes from another is made from none.
  if (!TieneLineasLigadas(panel_->lineas().lineas())) {
    enc_.bTieneLigs = false;
    idAnterior = 0;
  }
  CompraPorGuardar c;
  c.tipo = enc_.TipoDcto;
  c.nuevo = Nvo;
  c.id = enc_.Id_Doc;
  c.serieMan = SerieMan;
  c.serie = Serie;
  c.folio = vFolio->text();
  c.fecha = vFecha->date();
  c.claveProv = ClaveProvStr;
  c.proveedor = CveProv;
  c.factura = vFactura->text();
  c.almacen = CveAlmacen;
  c.moneda = enc_.moneda();
  c.extra = panel_->lineas().descuentoExtra();
  c.totales = panel_->lineas().totales();
  c.estatus = estatus;
  c.descripcion = vObs->toPlainText();
  c.condPago = PlazoProv;
  c.lineas = panel_->lineas().lineas();
  c.discretos = mNumSeries;
  c.ligas.cambio = Change || bNVOChange;
  c.ligas.idAnterior = idAnterior;
  c.ligas.mDetalle2 = panel_->lineas().mDetalle2;
  for (int i = 0; i < mRelacionDet->recordCount(); ++i)
    c.ligas.mRelacionDet.push_back({mRelacionDet->valueAt(i, 0).toInt(), mRelacionDet->valueAt(i, 1).toInt(),
                                    mRelacionDet->valueAt(i, 2).toInt()});
  c.xml = XmlPorGuardar;
  // Nothing imported or deleted in this edit: a stored purchase stores again
  // the invoice its page holds, from the kept bytes (also one that does not
  // read), and one whose page holds none keeps no stored row. A new one has
  // nothing stored, and its page nothing of its own but what was imported.
  if (!c.xml && !Nvo && enc_.TipoDcto == QLatin1String("C")) c.xml = tsCFD->ParaGuardar();
  c.verifica = VerificaAlGuardar;

  CompraGuardada g;
  std::optional<comun::Rechazo> rechazo;
  {
    vista::CursorEspera espera;
    panel_->setUpdatesEnabled(false);
    try {
      g = GuardaCompraStore(sesion_).Guarda(c);
    } catch (const comun::Rechazo& r) {
      rechazo = r;
    }
    panel_->setUpdatesEnabled(true);
  }
  if (rechazo) {
    // Nothing was stored: the document stays on screen as it was, in edit mode.
    retomaBloqueo();
    comun::MuestraRechazo(*rechazo);
    return false;
  }
  // The document is now a stored one: it is read back, so its lines carry
  // their ids and its links and lots are those stored.
  Guardando = true;
  Nvo = false;
  Change = false;
  bNVOChange = false;
  idAnterior = 0;
  if (g.liga > 0) iDLiga = g.liga;
  XmlPorGuardar.reset();
  bloqueo_.reset();  // the save's commit let the row go
  enc_.Id_Doc = g.id;
  FolioX = g.id;
  vFolio->setText(g.folio);
  bEdit->setChecked(false);
  panel_->setEditando(false);
  CargaDocumento();
  enc_.Modificado = false;
  return true;
}

// --- the commands -------------------------------------------------------------------

bool Tfcmp_detalle::ligadaSinCambio() const {
  return enc_.bTieneLigs && enc_.sLigaTD == QLatin1String("R") && enc_.TipoDcto == QLatin1String("C") && !Change;
}

void Tfcmp_detalle::devuelveSelector() {
  if (PrimeraV) return;
  if (selector_) {
    selector_->SaveC = true;
    if (!selector_->Cve_Prov.isEmpty()) selector_->close();
  }
  PrimeraV = true;
}

// A document whose payables credits are applied can no longer be changed:
// once the refusal is read the window closes, its edit dropped unasked.
void Tfcmp_detalle::cierraPorCreditos() {
  if (!bCredApl) return;
  sueltaEdicion();
  enc_.Modificado = false;
  close();
}

void Tfcmp_detalle::bSaveCloseClick() {
  if (panel_->rejilla()->editor()) panel_->rejilla()->cierraCelda(true);
  if (panel_->lineas().hayOtraMoneda()) panel_->lineas().CambioCostos();
  panel_->lineas().CalculaTotales();
  if (!enc_.editando) {
    close();
    return;
  }
  if (ligadaSinCambio()) {
    comun::Mensaje(texto::kConRecepciones, texto::kAviso, comun::caja::informacion);
    // Closed without saving, and without asking whether to drop the edit.
    panel_->setEditando(false);
    close();
    return;
  }
  if (!GuardaDocumento()) {
    cierraPorCreditos();
    return;
  }
  bImprimirClick();  // also when the command is disabled, as while a document is made from another
  devuelveSelector();
  const int id = Id_Doc();
  ContextoCompras* lista = lista_;
  close();
  if (lista) {
    lista->recarga();
    lista->recargaEn(id);
  }
}

void Tfcmp_detalle::bSaveNewClick() {
  if (panel_->rejilla()->editor()) panel_->rejilla()->cierraCelda(true);
  if (!enc_.editando) {
    pulsa(bNew);
    return;
  }
  devuelveSelector();
  // What "Nuevo" would refuse is not begun here either.
  const DerechoNuevo d = derechoNuevo(enc_.TipoDcto);
  if (!derecho(d.bit)) {
    comun::Mensaje(QString::fromUtf8(d.rechazo), texto::kAviso, comun::caja::informacion);
    return;
  }
  if (ligadaSinCambio()) {
    comun::Mensaje(texto::kConRecepciones, texto::kAviso, comun::caja::informacion);
    return;
  }
  if (!GuardaDocumento()) {
    cierraPorCreditos();
    return;
  }
  bImprimirClick();  // also when the command is disabled, as while a document is made from another
  NuevoDocumento(true);
  Nvo = true;
  PrimeraV = true;
  PreparaTipo();
  if (lista_) lista_->recarga();
  if (vFactura->isVisible() && vFactura->isEnabled()) vFactura->setFocus();
  paginas->setTabVisible(kOtrosDatos, true);
}

}  // namespace compras
