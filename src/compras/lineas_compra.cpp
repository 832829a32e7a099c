/*
 * Keeps the purchase lines in `mDetalle` as a Qt table model, and also keeps a parallel `aportes_`
 * vector with what each row adds to the running `sumas_`. Totals are therefore updated per line
 * instead of being recomputed. Adding an article goes through `AgregaArt`: it validates the
 * article, picks the receiving row, prices the line, applies the discount and sets the position.
 * Grid edits enter through `tomaClave`, `tomaCantidad`, `tomaPrecio` and `tomaDescuento`. Each
 * in-place change ends in `filaCambiada`, and `CalculaTotales` turns the sums into `Totales`. Rows
 * are added or removed only through `agregaFila`, `quitaFila` or a reset with `recuenta`, so
 * `aportes_` always matches `mDetalle` in size. Questions, dialogs and focus go through the
 * injected objects and the `enfoca` signal.
 */
#include "compras/lineas_compra.h"

#include "plataforma/sistema/reloj.h"

#include <QColor>
#include <QPalette>
#include <QApplication>

#include <unordered_set>

namespace compras {

QString texto::ClaveNoExiste(const QString& clave) {
  // The message quotes the key exactly as it was typed: `tomaClave` passes the untrimmed text
  // here.
  return QStringLiteral("El artículo con clave: '") + clave + QStringLiteral("' no existe, favor de verificar");
}

namespace {

// ",0.00", "#,##0.00": thousands separated, two decimals.
QString Miles(double v, int decimales) {
  // The value is formatted through `Dinero` to get thousands separators.
  try {
    return Dinero::deDouble(v).texto(decimales, Dinero::Estilo::Miles);
  } catch (const valores::ErrorDinero&) {
    // A value that `Dinero` cannot hold still shows, with fixed decimals but without separators.
    return QString::number(v, 'f', decimales);
  }
}

// ",0.###": thousands separated, up to three decimals.
QString MilesCorto(double v) {
  // Three decimals are always produced first, and trailing zeros are then stripped. For example,
  // 1234.5 gives "1,234.500", then "1,234.5"; 2 gives "2.000", then "2.", then "2". The stop at
  // '.' keeps the zeros of the integer part.
  QString t = Miles(v, 3);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

}  // namespace

LineasCompra::LineasCompra(LineasCompraStore& store, EncabezadoCompra& encabezado, QObject* parent)
    : QAbstractTableModel(parent), store_(store), enc_(encabezado) {
  setObjectName(QStringLiteral("mDetalle"));
}

void LineasCompra::avisa(const QString& t, const QString& titulo) const {
  preguntas_->avisa(comun::Rechazo::Aviso(t, titulo));
}

// Any row outside the table, including -1, leaves no current row.
void LineasCompra::setActual(int fila) { actual_ = fila >= 0 && fila < filas() ? fila : -1; }

void LineasCompra::nuevo() {
  // The row and its sums are rebuilt inside the reset, so views that query after `endResetModel`
  // see consistent data. `Partida_` is deliberately left as it is.
  beginResetModel();
  mDetalle.assign(1, LineaCompra{});
  actual_ = 0;
  recuenta();
  endResetModel();
  CalculaTotales();
}

void LineasCompra::carga(std::vector<LineaCompra> lineas) {
  // Only positive ids are collected, each once, so the store gets a single batch query with no
  // duplicates.
  std::vector<int> ids;
  std::unordered_set<int> vistos;
  for (const LineaCompra& l : lineas)
    if (l.ID > 0 && vistos.insert(l.ID).second) ids.push_back(l.ID);
  const auto impuestos = store_.ImpuestosDe(ids);
  int ultima = 0;
  for (LineaCompra& l : lineas) {
    const auto it = impuestos.find(l.ID);
    // A line whose article has no tax entry gets 0.
    l.porc_impuesto = it == impuestos.end() ? 0 : it->second;
    ultima = std::max(ultima, l.Partida);
  }
  beginResetModel();
  mDetalle = std::move(lineas);
  actual_ = mDetalle.empty() ? -1 : 0;
  recuenta();
  endResetModel();
  // The counter only moves forward. For example, loaded positions 1, 2 and 5 raise it to at least
  // 6; a counter already at 9 stays at 9.
  Partida_ = std::max(Partida_, ultima + 1);
  CalculaTotales();
}

int LineasCompra::agregaFila() {
  // Appends a blank row with an empty contribution, makes it current and returns its index.
  const int fila = filas();
  beginInsertRows({}, fila, fila);
  mDetalle.push_back(LineaCompra{});
  aportes_.push_back({});
  endInsertRows();
  actual_ = fila;
  return fila;
}

void LineasCompra::agregaBlanca() { agregaFila(); }

void LineasCompra::elimina(int fila) {
  if (fila < 0 || fila >= filas()) return;
  // The dialogs see the line before it is removed, while its data still exists.
  dialogos_->antesDeEliminar(mDetalle[static_cast<std::size_t>(fila)]);
  quitaFila(fila);
  // Keeps the cursor on the same logical row. For example, with rows 0 to 3, current row 3 and row
  // 1 deleted, the current row becomes 2. Deleting the last row while it is current moves the
  // cursor to the new last row, or to -1 on an empty table.
  if (actual_ >= filas()) actual_ = filas() - 1;
  else if (actual_ > fila) --actual_;
  // With no current row, `ID_` becomes 0, and `EliminaLinea` then skips its search.
  ID_ = actual_ >= 0 ? mDetalle[static_cast<std::size_t>(actual_)].ID : 0;
}

void LineasCompra::filaCambiada(int fila) {
  if (fila < 0 || fila >= filas()) return;
  const std::size_t i = static_cast<std::size_t>(fila);
  // Swaps the row's old contribution for its new one, so the sums stay equal to the total of
  // `aportes_`. Any in-place change to a line's amounts must pass through here, or the totals go
  // stale.
  resta(aportes_[i]);
  aportes_[i] = aporteDe(mDetalle[i]);
  suma(aportes_[i]);
  emit dataChanged(index(fila, 0), index(fila, Columnas - 1));
}

void LineasCompra::quitaFila(int fila) {
  // Has no bounds check, so callers must pass an existing row. The contribution is subtracted
  // before the row disappears.
  const std::size_t i = static_cast<std::size_t>(fila);
  beginRemoveRows({}, fila, fila);
  resta(aportes_[i]);
  mDetalle.erase(mDetalle.begin() + fila);
  aportes_.erase(aportes_.begin() + fila);
  endRemoveRows();
}

AporteLinea LineasCompra::aporteDe(const LineaCompra& l) {
  // Blank rows add nothing to the sums.
  if (!l.conArticulo()) return {};
  return AporteLinea::de({l.Neto(), l.porc_impuesto, l.Cantidad});
}

void LineasCompra::suma(const AporteLinea& a) {
  sumas_.neto += a.neto;
  sumas_.impuestos += a.impuestos;
  sumas_.unidades += a.unidades;
  sumas_.partidas += a.partidas;
}

void LineasCompra::resta(const AporteLinea& a) {
  sumas_.neto -= a.neto;
  sumas_.impuestos -= a.impuestos;
  sumas_.unidades -= a.unidades;
  sumas_.partidas -= a.partidas;
}

void LineasCompra::recuenta() {
  // Rebuilds all contributions from scratch after the whole table was replaced or repriced.
  sumas_ = {};
  aportes_.clear();
  aportes_.reserve(mDetalle.size());
  for (const LineaCompra& l : mDetalle) {
    aportes_.push_back(aporteDe(l));
    suma(aportes_.back());
  }
}

int LineasCompra::filaDe(int articulo) const {
  // A row with the article but without a position (`Partida` of 0 or less) is not matched.
  for (int i = 0; i < filas(); ++i)
    if (mDetalle[static_cast<std::size_t>(i)].ID == articulo && mDetalle[static_cast<std::size_t>(i)].Partida > 0)
      return i;
  return -1;
}

void LineasCompra::asignaImporte(int fila, Dinero importe) {
  if (fila < 0 || fila >= filas()) return;
  // Only the price is set here; `filaCambiada` brings the sums up to date.
  mDetalle[static_cast<std::size_t>(fila)].Importe = importe;
  filaCambiada(fila);
}

// --- adding -----------------------------------------------------------------

bool LineasCompra::ArticuloDelProveedor(int articulo) {
  // The article counts as the supplier's only when the header's supplier appears among the ones
  // the store lists for it.
  for (int p : store_.ProveedoresDe(articulo))
    if (p == enc_.CveProv) return true;
  return false;
}

bool LineasCompra::ValidaArticulo(const std::optional<ArticuloCompra>& a) {
  QString t;
  // The checks run in order, and only the first failing one is reported: missing article,
  // non-storable kit, then status "B".
  if (!a) t = texto::kNoExiste;
  else if (a->almacenable != QLatin1String("S") && a->juego == QLatin1String("S")) t = texto::kJuego;
  else if (a->estatus == QLatin1String("B")) t = texto::kBaja;
  if (t.isEmpty()) return true;
  avisa(t);
  return false;
}

void LineasCompra::DescuentoArticulo(int articulo, double cantidad) {
  // Writes to the current row, not to a row looked up by `articulo`; with no current row it does
  // nothing.
  if (actual_ < 0) return;
  mDetalle[static_cast<std::size_t>(actual_)].Descuento =
      store_.Descuento(enc_.CveProv, articulo, sistema::Hoy(), cantidad);
  filaCambiada(actual_);
}

void LineasCompra::terminaAgregar(bool calcula) {
  if (calcula) CalculaTotales();
  // Asks for the focus with -1 for both row and column.
  emit enfoca(-1, -1);
}

bool LineasCompra::AgregaArt(int id, double cantidad, const QString& clave, const QString& fechaYHora) {
  (void)fechaYHora;
  // Cleared first, so `Encontrado()` reports only the outcome of this call.
  encontrado_ = false;
  if (!enc_.editando) {
    avisa(texto::kNoModificando);
    return false;
  }
  if (enc_.ligadaARecepcion()) {
    avisa(texto::kConRecepciones);
    return false;
  }
  // The document is marked as modified before the supplier check, so every later refusal still
  // leaves the mark set.
  enc_.Modificado = true;
  if (enc_.LigarProveedor && !ArticuloDelProveedor(id)) {
    preguntas_->muestraVentana();
    avisa(texto::kNoLigado, texto::kErrorSeleccion);
    emit enfoca(-1, Clave);
    return false;
  }
  preguntas_->muestraVentana();
  const std::optional<ArticuloCompra> a = store_.Articulo(id);
  if (!ValidaArticulo(a)) {
    terminaAgregar(true);
    return false;
  }
  // Statuses "S" and "C" need the user's confirmation; a refusal still refreshes the totals.
  if (a->estatus == QLatin1String("S") || a->estatus == QLatin1String("C")) {
    if (!preguntas_->confirma(texto::kSuspendido, texto::kCompras)) {
      terminaAgregar(true);
      return false;
    }
  }
  // The receiving row: the current one when blank, else the blank typing
  // row at the end (appended when missing), so no blank row is left
  // between lines.
  if (actual_ >= 0 && mDetalle[static_cast<std::size_t>(actual_)].conArticulo()) {
    // The blank last row is reused when there is one; otherwise a new row is appended.
    if (!mDetalle.back().conArticulo()) actual_ = filas() - 1;
    else agregaFila();
  }
  const int receptora = actual_;
  const int existente = filaDe(id);
  // A tracked (non-Normal) article already on the document gets no new line. The blank receiving
  // row is dropped and the shift is corrected: for example, with the existing row at 4 and the
  // blank at 2, the destination becomes 3. Returns false with `encontrado_` set.
  if (existente >= 0 && a->seguimiento != TipoSeguimiento::Normal) {
    encontrado_ = true;
    int destino = existente;
    if (receptora >= 0 && !mDetalle[static_cast<std::size_t>(receptora)].conArticulo()) {
      quitaFila(receptora);
      if (destino > receptora) --destino;
    }
    actual_ = destino;
    if (CapRap) {
      mDetalle[static_cast<std::size_t>(destino)].Cantidad += 1;
      filaCambiada(destino);
    }
    // One more unit changes the total too.
    terminaAgregar(CapRap);
    return false;
  }
  // There is no receiving row only when no row was current; the line is then appended.
  const int fila = receptora >= 0 ? receptora : agregaFila();
  actual_ = fila;
  LineaCompra& l = mDetalle[static_cast<std::size_t>(fila)];
  l.ID = id;
  l.Contenido = a->contenido;
  // The header decides whether the supplier's price list or the proposed cost fills the price. The
  // same value is stored as the initial cost, which is later used for the variation check.
  const Dinero precio = enc_.UsarCostoCompras ? store_.PrecioProveedor(enc_.CveProv, id, enc_.moneda())
                                              : store_.CostoPropuesto(id, enc_.CveProv, enc_.moneda());
  l.Importe = precio;
  l.CostoInicial = precio;
  l.MonedaID = enc_.moneda();
  l.Cantidad = cantidad;
  // The supplier's discount is the one for a single unit, whatever is added.
  DescuentoArticulo(id, 1);
  // The remaining descriptive fields of the new line.
  LineaCompra& m = mDetalle[static_cast<std::size_t>(fila)];
  m.Clave = clave.isEmpty() ? a->clave : clave;
  m.Articulo = a->nombre;
  m.Unidad = a->unidad;
  m.porc_impuesto = a->impuesto;
  m.Seguimiento = a->seguimiento;
  // A row that already has a position keeps it. Otherwise the row takes the counter's value, and
  // the counter is first brought up to 1 when it is 0 or below.
  if (m.Partida <= 0) {
    if (Partida_ <= 0) Partida_ = 1;
    m.Partida = Partida_++;
  }
  // Counts the new line before the dialogs open, then again afterwards, because the dialogs may
  // change it.
  filaCambiada(fila);
  // Orders skip lot and serial capture; serials also depend on the header allowing them.
  if (!enc_.esOrden()) {
    if (m.Seguimiento == TipoSeguimiento::Series && enc_.conSeries()) dialogos_->CapturaSeries(m);
    else if (m.Seguimiento == TipoSeguimiento::Lotes) dialogos_->CapturaLotes(m);
    filaCambiada(fila);
  }
  terminaAgregar(true);
  return true;
}

// --- currency ------------------------------------------------------------------

bool LineasCompra::hayOtraMoneda() const {
  // Blank rows are ignored, whatever currency they carry.
  const int moneda = enc_.moneda();
  for (const LineaCompra& l : mDetalle)
    if (l.conArticulo() && l.MonedaID != moneda) return true;
  return false;
}

void LineasCompra::CambioCostos() {
  const int destino = enc_.moneda();
  // -1 means the document has no currency yet, so nothing is converted.
  if (destino == -1) return;
  std::vector<PrecioEnMoneda> precios;
  std::vector<int> filasConArticulo;
  for (int i = 0; i < filas(); ++i) {
    const LineaCompra& l = mDetalle[static_cast<std::size_t>(i)];
    if (!l.conArticulo()) continue;
    precios.push_back({l.Importe, l.MonedaID});
    filasConArticulo.push_back(i);
  }
  // The prices are converted in one batch, and each result goes back to its row by index through
  // `filasConArticulo`.
  const std::vector<Dinero> convertidos = store_.ConviertePrecios(precios, destino);
  for (std::size_t j = 0; j < filasConArticulo.size(); ++j) {
    LineaCompra& l = mDetalle[static_cast<std::size_t>(filasConArticulo[j])];
    l.Importe = convertidos[j];
    // The initial cost is reset as well, so a later price-variation check compares amounts in the
    // same currency.
    l.CostoInicial = convertidos[j];
  }
  // Blank rows also take the document's currency.
  for (LineaCompra& l : mDetalle) l.MonedaID = destino;
  recuenta();
  if (!mDetalle.empty()) emit dataChanged(index(0, 0), index(filas() - 1, Columnas - 1));
  CalculaTotales();
}

// --- totals ----------------------------------------------------------------------

void LineasCompra::CalculaTotales() {
  // The sums are kept as lines change, so a key scanned into a long
  // document costs what it costs in a short one.
  totales_ = Totales::deSumas(sumas_.neto, sumas_.impuestos, sumas_.partidas, sumas_.unidades, extra_);
  // A document that is not being edited shows the total stored for it instead of the computed one.
  if (!enc_.editando) totales_.Total = store_.TotalDocumento(enc_.Id_Doc);
  emit totalesCambiados();
}

// --- editing in the grid -----------------------------------------------------------

int LineasCompra::tomaClave(int fila, const QString& clave, bool lineaPropia) {
  enc_.Modificado = true;
  // `sobre` is true when the key is typed over someone else's line that already holds an article.
  const bool sobre = !lineaPropia && conArticulo(fila);
  const QString t = clave.trimmed();
  if (t.isEmpty()) return sobre ? fila : -1;  // an emptied cell leaves the line as it was
  // The key is looked up and its article's reads made in one statement; what
  // it read serves this key alone, and the next one reads afresh.
  OlvidoPrecarga olvido{store_};
  const int articulo =
      store_.PrecargaClave(t, enc_.CveProv, enc_.moneda(), enc_.UsarCostoCompras, enc_.LigarProveedor);
  // A result of 0 or less means the key matched no article the lookup accepts.
  if (articulo <= 0) {
    avisa(texto::ClaveNoExiste(clave));
    emit enfoca(-1, Clave);
    return -1;
  }
  setActual(fila);
  const bool nueva = AgregaArt(articulo, 1, QString(), QString());
  // A refused add returns -1, unless it found an existing tracked line; in that case it returns
  // that line's row.
  if (!nueva) return encontrado_ ? actual_ : -1;
  if (sobre) {
    // The article typed over a line replaces it once it is added: the new
    // line takes the old one's place and position; the old one goes as a
    // deleted line goes (with its lots and links, its stored id, its units
    // received).
    const int nuevaFila = actual_;
    // The new line always sits after `fila`, because `fila` holds an article. Removing the new row
    // therefore leaves `fila`'s index unchanged. The position counter has still advanced.
    LineaCompra l = mDetalle[static_cast<std::size_t>(nuevaFila)];
    l.Partida = mDetalle[static_cast<std::size_t>(fila)].Partida;
    quitaFila(nuevaFila);
    dialogos_->antesDeEliminar(mDetalle[static_cast<std::size_t>(fila)]);
    mDetalle[static_cast<std::size_t>(fila)] = l;
    filaCambiada(fila);
    actual_ = fila;
    CalculaTotales();
  }
  if (CapRap) {
    // In quick capture a blank typing row follows, and its index is returned.
    agregaFila();
    return actual_;
  }
  return actual_;
}

void LineasCompra::AsignaCantidad(double v) {
  if (actual_ < 0 || v < 0) return;
  LineaCompra& l = mDetalle[static_cast<std::size_t>(actual_)];
  // An unchanged value skips the recalculation.
  if (v == l.Cantidad) return;
  l.Cantidad = v;
  filaCambiada(actual_);
}

bool LineasCompra::tomaCantidad(int fila, double cantidad) {
  if (!conArticulo(fila)) return false;
  setActual(fila);
  const LineaCompra& l = mDetalle[static_cast<std::size_t>(fila)];
  // No store buys a hundred million units of one article on one line; past
  // that the units times their content and price leave the range of the
  // columns the save and its inventory entry write, and the engine would
  // refuse the whole document at save in its own words.
  constexpr double kCantidadMaxima = 99'999'999;
  if (cantidad < 0 || cantidad > kCantidadMaxima) {
    avisa(texto::kCantidad);
    return false;
  }
  // Units cannot fall below what was already received. For example, with 5 units received, typing
  // 3 is refused.
  if (l.Recibido > 0 && cantidad < l.Recibido) {
    avisa(texto::kCantidad);
    return false;
  }
  if (enc_.ChangeRecACom) {
    avisa(texto::kDesdeRecepcion);
    return false;
  }
  // A trial net with discount 0 catches a units-times-price product that `Dinero` cannot hold.
  try {
    (void)NetoLinea(l.Importe, cantidad, 0);
  } catch (const valores::ErrorDinero&) {
    avisa(texto::kCantidad);  // an amount beyond what money holds
    return false;
  }
  AsignaCantidad(cantidad);
  // While the dialog step below runs, `NoEdit` is true, so a nested call only sets the units. It
  // opens no dialog and does not recompute the totals.
  if (NoEdit) return true;
  NoEdit = true;
  CalculaTotales();
  LineaCompra& m = mDetalle[static_cast<std::size_t>(fila)];
  if (!enc_.esOrden()) {
    if (m.Seguimiento == TipoSeguimiento::Series && enc_.conSeries()) dialogos_->CapturaSeries(m);
    else if (m.Seguimiento == TipoSeguimiento::Lotes) dialogos_->CapturaLotes(m);
    filaCambiada(fila);
    CalculaTotales();  // the footer shows the units the dialog left
  }
  NoEdit = false;
  return true;
}

int LineasCompra::decimalesDe(int columna) const {
  // Prices accept four decimals and discounts two; -1 for every other column.
  if (columna == Precio) return 4;
  if (columna == Dscto) return 2;
  return -1;
}

bool LineasCompra::tomaValor(int fila, int columna, const QString& t) {
  if (!conArticulo(fila)) return false;
  if (columna == Precio) {
    // An emptied price cell counts as 0.
    const auto v = LeeMoneda(t.isEmpty() ? QStringLiteral("0") : t);
    if (!v) {
      avisa(texto::kPrecio);
      return false;
    }
    return tomaPrecio(fila, *v);
  }
  if (columna == Dscto) {
    bool ok = true;
    // An emptied discount cell counts as 0; text that is not a number is refused.
    const double d = t.isEmpty() ? 0 : t.toDouble(&ok);
    if (!ok) {
      avisa(texto::kDescuento);
      return false;
    }
    return tomaDescuento(fila, d);
  }
  return false;
}

bool LineasCompra::tomaPrecio(int fila, Dinero precio) {
  if (!conArticulo(fila)) return false;
  setActual(fila);
  LineaCompra& l = mDetalle[static_cast<std::size_t>(fila)];
  if (precio.esNegativo()) {
    avisa(texto::kPrecio);
    return false;
  }
  if (enc_.ChangeRecACom && precio != l.Importe) {
    avisa(texto::kDesdeRecepcion);
    return false;
  }
  // The grid holds prices up to 999,999,999,999.99, and the line's amount must fit in money.
  if (precio > Dinero::deDiezmilesimos(9999999999999900LL)) {
    avisa(texto::kPrecio);
    return false;
  }
  try {
    (void)NetoLinea(precio, l.Cantidad, 0);
  } catch (const valores::ErrorDinero&) {
    avisa(texto::kPrecio);
    return false;
  }
  // Both settings come from the store's registry. A percent that cannot be parsed counts as zero.
  const bool rechaza = store_.Registro(QStringLiteral("RECHAZAR_VAR_COSTO")) == QLatin1String("S");
  Dinero pct;
  if (rechaza) pct = LeeMoneda(store_.Registro(QStringLiteral("PCTJE_VAR_COSTO"))).value_or(Dinero());
  // A line with no initial cost takes the supplier's current price and keeps it, even if the price
  // typed now is refused.
  if (l.CostoInicial.esCero()) l.CostoInicial = store_.PrecioProveedor(enc_.CveProv, l.ID, enc_.moneda());
  // The variation is checked only when it is enabled and there is a positive cost to compare
  // against.
  if (l.CostoInicial > Dinero() && rechaza) {
    const VariacionPrecio v = Variacion(precio, l.CostoInicial, pct);
    if (v.excede && !preguntas_->confirma(PreguntaVariacion(v.porcentaje), texto::kCompras)) {
      filaCambiada(fila);  // the cell shows the stored price again
      return false;
    }
  }
  LineaCompra& m = mDetalle[static_cast<std::size_t>(fila)];
  m.Importe = precio;
  filaCambiada(fila);
  CalculaTotales();
  return true;
}

bool LineasCompra::tomaDescuento(int fila, double descuento) {
  if (!conArticulo(fila)) return false;
  setActual(fila);
  // The range 0 to 100 is inclusive.
  if (descuento < 0 || descuento > 100) {
    avisa(texto::kDescuento);
    return false;
  }
  if (enc_.ChangeRecACom) {
    avisa(texto::kDesdeRecepcion);
    return false;
  }
  mDetalle[static_cast<std::size_t>(fila)].Descuento = descuento;
  filaCambiada(fila);
  CalculaTotales();
  return true;
}

void LineasCompra::SeriesDeLinea() {
  if (!conArticulo(actual_)) return;
  // The dialog works on the line itself; `filaCambiada` and the totals then pick up any change to
  // the units.
  dialogos_->pmNumSeriesClick(mDetalle[static_cast<std::size_t>(actual_)]);
  filaCambiada(actual_);
  CalculaTotales();
}

void LineasCompra::CapturaSeguimiento() {
  for (int fila = 0; fila < filas(); ++fila) {
    LineaCompra& m = mDetalle[static_cast<std::size_t>(fila)];
    const bool series = m.Seguimiento == TipoSeguimiento::Series && enc_.conSeries();
    if (!series && m.Seguimiento != TipoSeguimiento::Lotes) continue;
    // Each tracked row becomes current before its dialog opens, so the cursor ends on the last
    // tracked row.
    setActual(fila);
    if (series) dialogos_->CapturaSeries(m);
    else dialogos_->CapturaLotes(m);
    filaCambiada(fila);
  }
  // The totals are computed once, after every dialog has run.
  CalculaTotales();
}

void LineasCompra::NotaDeLinea() {
  if (!conArticulo(actual_)) return;
  dialogos_->mNotasArtClick(mDetalle[static_cast<std::size_t>(actual_)]);
  filaCambiada(actual_);
}

void LineasCompra::EliminaLinea() {
  if (!enc_.editando || actual_ < 0) return;
  // Lines of a purchase made from a receiving can be deleted only when the grid's deleting option
  // is on.
  if (!enc_.borrarLineas && enc_.TipoDcto == TipoDocumento::Compra && enc_.TipoDctoA == TipoDocumento::Recepcion) {
    avisa(texto::kEliminaRecepcion);
    return;
  }
  elimina(actual_);
  enc_.Modificado = true;
  // Without the grid's deleting option the table never stays empty.
  if (!enc_.borrarLineas && mDetalle.empty()) agregaFila();
  CalculaTotales();
  // The cursor goes to the row of the article that became current.
  int destino = actual_;
  // The cursor moves to the first row holding the article that became current after the deletion,
  // which can be earlier than `actual_`.
  for (int i = 0; i < filas() && ID_ > 0; ++i)
    if (mDetalle[static_cast<std::size_t>(i)].ID == ID_) {
      destino = i;
      break;
    }
  actual_ = destino;
  emit enfoca(actual_, Clave);
}

void LineasCompra::entraRejilla() {
  if (!enc_.editando) return;
  // An empty table gets its typing row, and the focus goes to that row's key cell.
  if (mDetalle.empty()) {
    agregaFila();
    emit enfoca(actual_, Clave);
    return;
  }
  // Prices are converted before the cursor goes to the first row.
  if (hayOtraMoneda()) CambioCostos();
  actual_ = 0;
  emit enfoca(0, Clave);
}

void LineasCompra::saleRejilla() {
  if (mDetalle.empty()) return;
  const int previa = actual_;
  // Only a last row without an article is removed.
  if (mDetalle.back().ID < 1) {
    quitaFila(filas() - 1);
  }
  // The previous current row is kept while it still exists. For example, with three rows and the
  // blank row 2 current, the current row becomes 1.
  actual_ = previa >= 0 && previa < filas() ? previa : filas() - 1;
}

// --- the grid model -------------------------------------------------------------------

int LineasCompra::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : filas(); }
// Only the root has columns, as a flat table requires.
int LineasCompra::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : Columnas; }

bool LineasCompra::conArticulo(int fila) const { return fila >= 0 && fila < filas() && linea(fila).conArticulo(); }
// A line counts as saved once it has a positive stored detail id.
bool LineasCompra::guardada(int fila) const { return fila >= 0 && fila < filas() && linea(fila).Id_det > 0; }

QVariant LineasCompra::data(const QModelIndex& i, int rol) const {
  if (!i.isValid() || i.row() >= filas()) return {};
  const LineaCompra& l = linea(i.row());
  const int c = i.column();
  const bool numero = c == Cantidad || c == Recibido || c == Precio || c == Dscto || c == Costo;
  if (rol == Qt::TextAlignmentRole && numero) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (rol == Qt::ForegroundRole && c == Articulo && l.cDetalle > 0)
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);  // cxConDetalle
  if (rol != Qt::DisplayRole && rol != Qt::EditRole) return {};
  const bool edita = rol == Qt::EditRole;
  // Numeric cells of blank rows show nothing and edit as 0.
  if (numero && !l.conArticulo()) return edita ? QVariant(0.0) : QVariant();
  switch (c) {
    case Clave: return l.Clave;
    case Articulo: return l.Articulo;
    case Unidad: return l.Unidad;
    // Units show with two decimals; received units show up to three decimals, with trailing zeros
    // stripped.
    case Cantidad: return edita ? QVariant(l.Cantidad) : QVariant(Miles(l.Cantidad, 2));
    case Recibido: return edita ? QVariant(l.Recibido) : QVariant(MilesCorto(l.Recibido));
    case Precio: return edita ? QVariant(l.Importe.aDouble()) : QVariant(l.Importe.texto(2, Dinero::Estilo::Miles));
    case Existe: return l.Disponibles;
    case Detalle: return l.cDetalle;
    case Diferencia: return l.Diferencia;
    case Dscto: return edita ? QVariant(l.Descuento) : QVariant(Miles(l.Descuento, 2));
    case Nota: return l.Nota;
    // The net amount is computed from the line and is text in both roles.
    case Costo: return l.Neto().texto(2, Dinero::Estilo::Miles);
    case Partida: return l.Partida;
    default: return {};
  }
}

QVariant LineasCompra::headerData(int s, Qt::Orientation o, int rol) const {
  if (o != Qt::Horizontal) return {};
  // Only six columns have a header title; the others get an empty string.
  const bool numero = s == Cantidad || s == Recibido || s == Precio || s == Dscto || s == Costo;
  if (rol == Qt::TextAlignmentRole && numero)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter | Qt::Alignment(Qt::TextWordWrap));
  if (rol != Qt::DisplayRole) return {};
  switch (s) {
    case Articulo: return QStringLiteral("Artículo");
    case Unidad: return QStringLiteral("U. medida");
    case Cantidad: return QStringLiteral("Unidades");
    case Recibido: return QStringLiteral("Recibidas");
    case Precio: return QStringLiteral("Precio");
    case Costo: return QStringLiteral("Importe");
    default: return QString();
  }
}

Qt::ItemFlags LineasCompra::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(i);
  // Nothing is editable unless the document is being edited.
  if (!i.isValid() || !enc_.editando) return f;
  const bool articulo = conArticulo(i.row());
  switch (i.column()) {
    // The key cell is always editable, so the typing row can take a key. Units, price and discount
    // need an article, and price and discount also need the header's permission.
    case Clave: return f | Qt::ItemIsEditable;
    case Cantidad: return articulo ? f | Qt::ItemIsEditable : f;
    case Precio: return articulo && enc_.editarCosto ? f | Qt::ItemIsEditable : f;
    case Dscto: return articulo && enc_.editarDescuento ? f | Qt::ItemIsEditable : f;
    default: return f;
  }
}

}  // namespace compras
