/*
 * Decides, without a window, whether a purchase document may be saved and what its links become.
 * ValidaCompra runs its checks in a fixed order and returns the first refusal, with the field to
 * focus and, for a bad quantity, the row. PlanLigas::de turns the editor's link state and rows
 * into the source document, a source line per written line and the stored lines to drop.
 * RechazoGuardado turns an exception from the write into the refusal shown. LineasEscritas decides
 * which rows are written, and the plan indexes its result in the same order.
 */
#include "compras/guarda_compra.h"

#include "comun/folios.h"
#include "comun/generales.h"
#include "comun/mensaje.h"
#include "compras/cmp_detalle_store.h"
#include "plataforma/fb/fb.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace compras {
namespace {

const QString kError = QStringLiteral("Error");

// The two helpers differ only in the icon the refusal carries.
RechazoCompra error(const QString& texto, const QString& titulo, CampoCompra campo = CampoCompra::Ninguno) {
  return {texto, titulo, comun::caja::error, campo};
}
RechazoCompra aviso(const QString& texto, const QString& titulo, CampoCompra campo = CampoCompra::Ninguno) {
  return {texto, titulo, comun::caja::informacion, campo};
}

}  // namespace

// Returns pointers into `lineas`, which stay valid only while that vector is neither resized nor
// destroyed.
std::vector<const LineaCompra*> LineasEscritas(const std::vector<LineaCompra>& lineas) {
  std::vector<const LineaCompra*> r;
  r.reserve(lineas.size());
  for (const LineaCompra& l : lineas)
    if (!l.Articulo.isEmpty()) r.push_back(&l);
  return r;
}

std::optional<RechazoCompra> ValidaCompra(const EntradaValidacion& e, const FacturasRegistradas& facturas) {
  // A null line list is checked as an empty one.
  static const std::vector<LineaCompra> kSinLineas;
  const std::vector<LineaCompra>& lineas = e.lineas ? *e.lineas : kSinLineas;
  // The typed folio's format is checked before anything else, even the supplier.
  if (e.serieMan) {
    const QString r = ValidaFolioManual(e.folio, e.serieTipo);
    if (!r.isEmpty()) return aviso(r, QStringLiteral("Aviso del sistema"), CampoCompra::Folio);
  }
  if (e.proveedor == 0) return error(QStringLiteral("Debe seleccionar un proveedor"), kError, CampoCompra::Proveedor);
  if (e.serieMan && e.folio.trimmed().isEmpty())
    return error(QStringLiteral("El folio no ha sido especificado, favor de verificar"), kError, CampoCompra::Folio);
  if (e.fecha > e.hoy)
    return error(QStringLiteral("La fecha de la compra es mayor a la fecha actual, favor de verificar."),
                 QStringLiteral("ERROR"), CampoCompra::Fecha);
  // True when the current row is out of range or has no article.
  const bool actualSinArticulo =
      e.actual < 0 || e.actual >= static_cast<int>(lineas.size()) || lineas[static_cast<std::size_t>(e.actual)].Articulo.isEmpty();
  // Refuses only when there is at most one row and it is blank. Two rows with a blank current one
  // pass here and are caught by the Partidas check below.
  if (lineas.size() <= 1 && actualSinArticulo)
    return error(QStringLiteral("No existen artículos agregados a la compra, favor de verificar."),
                 QStringLiteral("ERROR"));
  const bool porcentaje = e.extra.tipo == TipoDescuento::Porcentaje;
  // A percentage may not exceed 100, and an amount may not exceed the subtotal before the
  // discount.
  if (porcentaje ? e.extra.valor > Dinero::dePesos(100) : e.extra.valor > e.totales.PreSubTotal)
    return aviso(QStringLiteral("El ") + (porcentaje ? QStringLiteral("porcentaje") : QStringLiteral("importe")) +
                     QStringLiteral(" de descuento extra incorrecto. Es demasiado grande."),
                 QStringLiteral("Compras"), CampoCompra::DescExtra);
  if (e.facturaVisible && e.tipo == TipoDocumento::Compra) {
    if (comun::EstaVacio(e.factura))
      return aviso(QStringLiteral("Indique un folio para el documento del proveedor"), QStringLiteral("Factura"),
                   CampoCompra::Factura);
    // An empty `facturas` skips the duplicate check. The invoice is formatted to 9 characters, as
    // it is stored.
    if (facturas && facturas(comun::FormateaFolio(e.factura.trimmed(), 9)) > 0)
      return error(QStringLiteral("La factura ") + e.factura + QStringLiteral(" ya está registrada para este proveedor"),
                   QStringLiteral("Advertencia"), CampoCompra::Factura);
  }
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    const LineaCompra& l = lineas[i];
    // Only rows with an article are checked, so blank rows with no quantity pass.
    if (!l.Articulo.isEmpty() && !(l.Cantidad > 0)) {
      RechazoCompra r = error(QStringLiteral("Debe escribir una cantidad válida para el artículo: \r") + l.Articulo,
                              kError, CampoCompra::Cantidad);
      // Tells the editor which row to make current.
      r.fila = static_cast<int>(i);
      return r;
    }
  }
  if (e.totales.Total < Dinero())
    return error(QStringLiteral("Para guardar el total debe ser mayor o igual que cero"), kError);
  if (e.totales.Partidas == 0)
    return error(QStringLiteral("No ha capturado artículos en la compra"), kError, CampoCompra::Lineas);
  // A new header would carry the warehouse 0 or -1, which the ERP has not.
  if (e.nuevo && (e.almacen == 0 || e.almacen == -1))
    return error(QStringLiteral("Favor de especificar el almacén de compras en la configuración."), kError);
  return std::nullopt;
}

bool TieneLineasLigadas(const std::vector<LineaCompra>& lineas) {
  return std::any_of(lineas.begin(), lineas.end(), [](const LineaCompra& l) { return l.Id_det != 0; });
}

PlanLigas PlanLigas::de(bool nuevo, const EstadoLigas& ligas, const std::vector<LineaCompra>& lineas,
                        const std::vector<int>& guardadas) {
  PlanLigas p;
  const std::vector<const LineaCompra*> escritas = LineasEscritas(lineas);
  // One slot per written line, empty by default, so slot i always belongs to escritas[i].
  p.fuentes.assign(escritas.size(), std::nullopt);
  // A stored document only loses links. No link or source is planned for it.
  if (!nuevo) {
    std::unordered_set<int> quedan;
    for (const LineaCompra* l : escritas)
      if (l->Id_det > 0) quedan.insert(l->Id_det);
    // For example, guardadas {5,6,7} with written Id_det values {5,7,0} gives quitadas {6}.
    for (int id : guardadas)
      if (!quedan.contains(id)) p.quitadas.push_back(id);
    return p;
  }
  // A new document gets a source only when links changed, a previous document is known and some
  // line carries an Id_det.
  if (!ligas.cambio || ligas.idAnterior == 0 || !TieneLineasLigadas(lineas)) return p;
  p.desde = ligas.idAnterior;
  // A line carried from the copy names its source line itself (Id_det): a
  // position can repeat in a source, and a line the user added may stand at
  // a source line's position without coming from it. Without a copy the
  // details read give the source of each destination line.
  if (!ligas.mDetalle2.empty()) {
    std::unordered_set<int> deLaCopia;
    for (const LineaCompra& c : ligas.mDetalle2)
      if (c.Id_det > 0) deLaCopia.insert(c.Id_det);
    for (std::size_t i = 0; i < escritas.size(); ++i)
      if (deLaCopia.contains(escritas[i]->Id_det)) p.fuentes[i] = escritas[i]->Id_det;
    return p;
  }
  std::unordered_map<int, int> fuenteDe;
  // try_emplace keeps the first source read for a destination that appears more than once.
  for (const DetalleLiga& d : ligas.mRelacionDet) fuenteDe.try_emplace(d.dest, d.fte);
  for (std::size_t i = 0; i < escritas.size(); ++i) {
    const LineaCompra& l = *escritas[i];
    if (l.Id_det == 0) continue;
    const auto f = fuenteDe.find(l.Id_det);
    if (f != fuenteDe.end() && f->second > 0) p.fuentes[i] = f->second;
  }
  return p;
}

QString NombreDocumento(std::optional<TipoDocumento> tipo) {
  if (!tipo) return {};
  switch (*tipo) {
    case TipoDocumento::Compra: return QStringLiteral("Compra");
    case TipoDocumento::Orden: return QStringLiteral("Orden de Compra");
    case TipoDocumento::Recepcion: return QStringLiteral("Recepción");
  }
  return {};
}

QString TextoFolioExistente(const QString& folio9) {
  return QStringLiteral("Ya existe un documento con el folio ") + folio9 + QStringLiteral(", favor de verificar.");
}

comun::Rechazo RechazoGuardado(const std::exception& e, const QString& factura, const QString& folio9) {
  using comun::Rechazo;
  if (const auto* r = dynamic_cast<const Rechazo*>(&e)) return *r;
  const auto* f = dynamic_cast<const fb::Error*>(&e);
  // Exceptions that are not database errors, and database errors with code 0, get their own text
  // under the "Error" caption.
  if (!f || f->codigo() == 0) return {Rechazo::Tipo::Error, comun::TextoExcepcion(e), kError};
  const auto datos = [](const QString& t) { return Rechazo(Rechazo::Tipo::ErrorDatos, t, QStringLiteral("Error de datos")); };
  switch (f->codigo()) {
    case fb::codigo::deadlock: return datos(QStringLiteral("Bloqueo de datos, vuelva a guardar en un momento"));
    case fb::codigo::lockConflict: return datos(QStringLiteral("Conflicto de datos, vuelva a guardar en un momento"));
    case fb::codigo::foreignKey: return datos(QStringLiteral("No fue posible encontrar un valor\r\r") + f->texto());
    case 335544517:  // an exception raised by the ERP
      if (f->texto().contains(QLatin1String("EX_DOCTO_IN_DUPLICADO"), Qt::CaseInsensitive))
        return datos(QStringLiteral("El documento ya existe en inventarios, verifique el consecutivo"));
      // Any other ERP exception is worded as the supplier invoice already being in accounts
      // payable.
      return datos(QStringLiteral("El documento con folio: ") + factura +
                   QStringLiteral(", ya existe en cuentas por pagar."));
    case fb::codigo::noDup:
    case fb::codigo::noDupAlt:
    case fb::codigo::uniqueKey:
      // The only unique key a save can meet is the folio of its type: another
      // station stored a document with it meanwhile.
      return {Rechazo::Tipo::Error, TextoFolioExistente(folio9), kError};
    default:
      // Unlisted codes show their number and the server's text.
      return datos(QStringLiteral("Error ") + QString::number(f->codigo()) + QLatin1Char('\r') + f->texto());
  }
}

}  // namespace compras
