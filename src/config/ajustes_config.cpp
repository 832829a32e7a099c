/*
 * Reads and writes the configuration window's settings, and the ERP catalogues its lists are
 * filled from. A fixed table, with the count settings first, gives each setting its control,
 * folders, value name, default and load time. Lee gathers the keys of the requested load times,
 * plus the numbered price-list and custom-field values for Muestra, into one settings-store read
 * inside a unit of work, then maps the texts back by position. Catalogues come from the view
 * transaction, either all at once through one UNION query split by its CATALOGO column, or one
 * list at a time. Valida checks values before a save; Guarda writes them in table order inside one
 * unit.
 */
#include "config/ajustes_config.h"

#include <QRegularExpression>
#include <algorithm>

#include "comun/entorno.h"
#include "comun/folios.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"
#include "plataforma/sistema/ini.h"

namespace config {
namespace {

// First folder of the count settings.
const QString kQuolmera = QStringLiteral("Quolmera");
// Folder of most label and collector settings, and of the numbered listaprecios and
// CampoPartEtiqueta values.
const QString kInventarios = QStringLiteral("Inventarios");
// Folder of the branch and purchase settings.
const QString kCompras = QStringLiteral("ComprasHarnelo");
const QString kListaPrecios = QStringLiteral("listaprecios");
const QString kCampoPart = QStringLiteral("CampoPartEtiqueta");

// The lists' statements select an ID and a NOMBRE.
const QString kSucursales = QStringLiteral(
    "SELECT Sucursal_id AS id, nombre\n"
    "FROM Sucursales");
// Unsorted here; Almacenes appends an ORDER BY nombre when asked for sorted warehouses.
const QString kAlmacenes = QStringLiteral(
    "SELECT almacen_id AS id, nombre\n"
    "FROM almacenes");
// :sucursal is bound by lee only when its argument is zero or more, which Almacenes ensures by
// clamping with std::max.
const QString kAlmacenesSucursal = QStringLiteral(
    "SELECT d.elemento_id AS id, a.nombre\n"
    "FROM sucursales_catalogos  s\n"
    "  JOIN sucursales_catalogos_det  d on s.sucursal_catalogo_id= d.sucursal_catalogo_id\n"
    "  JOIN almacenes a on a.almacen_id = d.elemento_id\n"
    "WHERE sucursal_id = :sucursal\n"
    "  AND nom_tabla = 'ALMACENES'");
// ORDER BY 1 sorts by serie, so after Series splits them by type each list stays in series order.
const QString kSeries = QStringLiteral(
    "SELECT serie, tipo_docto\n"
    "FROM folios_compras\n"
    "WHERE tipo_docto = 'C'\n"
    "  OR tipo_docto = 'O'\n"
    "  OR tipo_docto = 'R'\n"
    "ORDER BY 1");

// The one control whose text is normalized by comun::NormalizaFolio on read, checked by Valida and
// written by escribe with a width of 9.
const QString kFolio = QStringLiteral("vFolio");
// The one control whose read value is forced to "0" or "1"; rCMTipoCostoCol is not touched.
const QString kTipoCosto = QStringLiteral("rCMTipoCosto");

// control is taken as Latin-1 and nombre as UTF-8, so value names with non-ASCII text keep their
// characters.
AjusteConfig ajuste(const char* control, const QString& c1, const QString& c2, const char* nombre,
                    const QString& omision = {}, Carga carga = Carga::Muestra) {
  return {QString::fromLatin1(control), c1, c2, QString::fromUtf8(nombre), omision, carga};
}

// The count settings: the first a save writes, before its own checks.
std::vector<AjusteConfig> ajustesConteo() {
  // Every count setting is read once, at creation.
  const Carga c = Carga::Creacion;
  const QString n = QStringLiteral("N");
  return {ajuste("vFolio", kQuolmera, kInventarios, "Folio Inventario", {}, c),
          ajuste("vCostoM", kQuolmera, kInventarios, "CostoManual", n, c),
          ajuste("chkOrdenar", kQuolmera, kInventarios, "OrdenarArticulosAlf", n, c),
          ajuste("chkNoContados", kQuolmera, kInventarios, "NoArtSinExistencia", n, c)};
}

// Entries without an explicit Carga are read every time the window is shown.
std::vector<AjusteConfig> ajustesResto() {
  const Carga c = Carga::Creacion;
  const QString n = QStringLiteral("N");
  const QString no = QStringLiteral("No");
  const QString i = kInventarios;
  const QString hc = QStringLiteral("Harnelo");
  const QString hcc = QStringLiteral("Compras");
  return {
      // Labels.
      ajuste("vMoneda1", i, {}, "moneda1"),  // empty: the local currency (Lee)
      ajuste("chPrecio", i, {}, "SeleccionarPrecio", n),
      ajuste("ChPreciosModif", i, {}, "ModificaPrecio", n),
      ajuste("vBarExe2", i, {}, "BarTenderExe"),
      ajuste("vBarParam2", i, {}, "BarTenderParams", QStringLiteral("/P /X")),
      ajuste("vBarText2", i, {}, "BarTenderText", QStringLiteral("C:\\Dornalux\\Etiquetas\\ARTS_PRECIO.TXT")),
      ajuste("btFormaros", i, {}, "CarpetaFormatos", QStringLiteral("C:\\Dornalux\\Etiquetas\\Formatos\\")),
      ajuste("Impresion", i, {}, "Impresion"),
      ajuste("chModifP1", i, {}, "ModifP1", n),
      ajuste("chCalterna", i, {}, "ClaveAlterna", n),
      ajuste("chPromo", QStringLiteral("Etiquetas"), {}, "Precio promo", n),
      ajuste("vRol", i, {}, "Rol_clave_etiquetas"),
      ajuste("cmClavealt", i, {}, "Rol_clave_alterna", QStringLiteral("0")),
      ajuste("vAlmacenLoc", i, {}, "AlmacenLocalizacion"),
      // The collectors.
      ajuste("vPrecioHoneyWell", i, {}, "PrecioArticulosColectora"),
      ajuste("vDescEditCol", i, {}, "DescuentoEditableColectora", no),
      ajuste("vCostoEditCol", i, {}, "CostoEditableColectora", no),
      ajuste("vCostoVisCol", i, {}, "CostoVisibleColectora", no),
      ajuste("vLigarDist", i, {}, "LigarDistribuidor", no),
      ajuste("vAcomularArt", i, {}, "AcomularArtCol", no),
      ajuste("rCMTipoCostoCol", i, {}, "TipoCostoCol"),
      ajuste("vPrecioUnitech", i, {}, "PrecioArticulosUnitech"),
      ajuste("vCOM", i, {}, "com", QStringLiteral("1")),
      ajuste("vAddress", i, {}, "pt_address", QStringLiteral("A")),
      // Branch mode.
      ajuste("chkSucursales", i, {}, "UsarSucursales", n),
      ajuste("vSucursal", kCompras, {}, "Sucursal", {}, c),
      // Purchases.
      ajuste("vAlmacen", kCompras, {}, "almacen", {}, c),
      ajuste("vSerie", kCompras, {}, "serie", {}, c),
      ajuste("vSerieOC", kCompras, {}, "serieOC", {}, c),
      ajuste("vSerieR", kCompras, {}, "serieR", {}, c),
      ajuste("vFecmod", kCompras, {}, "fecha_editable", no, c),
      ajuste("vEditCosto", kCompras, {}, "editar_costo", no, c),
      ajuste("vEditDescuento", kCompras, {}, "editar_descuento", no, c),
      ajuste("vEditLigar", kCompras, {}, "ligar_proveedor", no, c),
      ajuste("vExcelClaveC", hc, hcc, "ImpExcelClaveStrC", QStringLiteral("A"), c),
      ajuste("vExcelNombreC", hc, hcc, "ImpExcelNombreStrC", QStringLiteral("B"), c),
      ajuste("vExcelUnidadesC", hc, hcc, "ImpExcelUnidadesStrC", QStringLiteral("C"), c),
      ajuste("vExcelCostoC", hc, hcc, "ImpExcelCostoStrC", QStringLiteral("D"), c),
      ajuste("vExcelRenglonC", hc, hcc, "ImpExcelRenglonC", QStringLiteral("2"), c),
      ajuste("rCMTipoCosto", kCompras, {}, "PrecioCompra/UltCosto", {}, c),
  };
}

// Treats an empty text or "-1" as no selection, for the warehouse lists.
bool ninguno(const QString& id) { return id.isEmpty() || id == QLatin1String("-1"); }

// The settings `nombre`1..n of the label folder, n the entries of `lista`.
void pideNumerados(std::vector<comun::ClaveRegistro>& claves, const QString& nombre, std::size_t n) {
  // Example: nombre "listaprecios" and n 3 add listaprecios1, listaprecios2 and listaprecios3 in
  // the Inventarios folder, in that order, which Lee relies on when slicing the results.
  for (std::size_t i = 1; i <= n; ++i) claves.push_back({kInventarios, {}, {}, nombre + QString::number(i)});
}

// The ids that the texts `guardados` (settings `nombre`1..n) hold and that
// `lista` has, in the list's order.
std::vector<int> numerados(const QStringList& textos, const std::vector<Elemento>& lista) {
  // Texts that are not integers, including empty ones, are dropped here.
  std::vector<int> guardados;
  for (const QString& t : textos) {
    bool ok = false;
    const int id = t.toInt(&ok);
    if (ok) guardados.push_back(id);
  }
  // The result follows the list, not the stored numbering, and has no duplicates: stored
  // {"3","","x","7","3"} against ids 7,5,3 gives {7,3}.
  std::vector<int> r;
  for (const Elemento& e : lista)
    if (std::find(guardados.begin(), guardados.end(), e.id) != guardados.end()) r.push_back(e.id);
  return r;
}

// Every catalogue the window's lists show, in one statement: each row names
// its part (CATALOGO) and gives the ID, NOMBRE, a MARCA and, for the
// warehouses of a branch, the SUCURSAL. The parts whose lists are sorted by
// name are sorted here, as the database sorts these names (by their bytes).
const QString kCatalogos = QStringLiteral(
    "SELECT 1 AS catalogo, precio_empresa_id AS id, nombre, id_interno AS marca, 0 AS sucursal FROM precios_empresa\n"
    "UNION ALL SELECT 2, moneda_id, nombre, es_moneda_local, 0 FROM monedas\n"
    "UNION ALL SELECT 3, rol_clave_art_id, nombre, NULL, 0 FROM roles_claves_articulos\n"
    "UNION ALL SELECT 4, atributo_id, nombre, NULL, 0 FROM atributos WHERE clave_objeto = 'ARTICULOS'\n"
    "UNION ALL SELECT 5, sucursal_id, nombre, NULL, 0 FROM sucursales\n"
    "UNION ALL SELECT 6, almacen_id, nombre, NULL, 0 FROM almacenes\n"
    "UNION ALL SELECT 7, d.elemento_id, a.nombre, NULL, s.sucursal_id\n"
    "  FROM sucursales_catalogos s\n"
    "    JOIN sucursales_catalogos_det d ON s.sucursal_catalogo_id = d.sucursal_catalogo_id\n"
    "    JOIN almacenes a ON a.almacen_id = d.elemento_id\n"
    "  WHERE nom_tabla = 'ALMACENES'\n"
    "UNION ALL SELECT 8, 0, serie, tipo_docto, 0 FROM folios_compras\n"
    "  WHERE tipo_docto = 'C' OR tipo_docto = 'O' OR tipo_docto = 'R'");

// Stable, so names that compare equal keep the order the database returned them in.
void ordenaPorNombre(std::vector<Elemento>& v) {
  std::stable_sort(v.begin(), v.end(),
                   [](const Elemento& a, const Elemento& b) { return fb::aWin1252(a.nombre) < fb::aWin1252(b.nombre); });
}

}  // namespace

const std::vector<AjusteConfig>& TablaAjustes() {
  // Built once, on first use; Lee keeps pointers into it, and Guarda relies on the count settings
  // being its leading entries.
  static const std::vector<AjusteConfig> tabla = [] {
    std::vector<AjusteConfig> t = ajustesConteo();
    const auto resto = ajustesResto();
    t.insert(t.end(), resto.begin(), resto.end());
    return t;
  }();
  return tabla;
}

AjustesConfig::AjustesConfig() : AjustesConfig(comun::Sesion::actual()) {}
AjustesConfig::AjustesConfig(comun::Sesion& sesion) : s_(sesion) {}

// The catalogues are read on the view transaction; only the settings go
// through the settings store's statements (and their update transaction).
std::vector<Elemento> AjustesConfig::lee(const QString& sql, int sucursal) {
  // Catalogues are read on the view transaction, so no unit of work or commit is involved.
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(sql);
  // A negative sucursal, the default, leaves :sucursal unbound; only kAlmacenesSucursal has that
  // parameter.
  if (sucursal >= 0) q.bind(QStringLiteral("sucursal"), sucursal);
  q.exec();
  std::vector<Elemento> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString(), {}});
  return r;
}

CatalogosConfig AjustesConfig::LeeCatalogos() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(kCatalogos);
  q.exec();
  // Column indices are looked up once, so each row is read by index rather than by name.
  const int catalogo = q.indiceCampo(QStringLiteral("CATALOGO"));
  const int id = q.indiceCampo(QStringLiteral("ID"));
  const int nombre = q.indiceCampo(QStringLiteral("NOMBRE"));
  const int marca = q.indiceCampo(QStringLiteral("MARCA"));
  const int sucursal = q.indiceCampo(QStringLiteral("SUCURSAL"));
  CatalogosConfig c;
  while (q.fetch()) {
    const Elemento e{q.campo(id).aInt(), q.campo(nombre).aString(), q.campo(marca).aString()};
    // Unknown catalogue numbers are skipped. Roles, attributes, branches and warehouses drop the
    // MARCA column; for series (8) the id is 0, nombre holds the series and marca its tipo_docto.
    switch (q.campo(catalogo).aInt()) {
      case 1: c.fuentes.precios.push_back(e); break;
      case 2: c.fuentes.monedas.push_back(e); break;
      case 3: c.fuentes.roles.push_back({e.id, e.nombre, {}}); break;
      case 4: c.fuentes.atributos.push_back({e.id, e.nombre, {}}); break;
      case 5: c.sucursales.push_back({e.id, e.nombre, {}}); break;
      case 6: c.almacenes.push_back({e.id, e.nombre, {}}); break;
      case 7: c.almacenesSucursal.push_back({q.campo(sucursal).aInt(), {e.id, e.nombre, {}}}); break;
      case 8: c.series.push_back({e.nombre, e.marca}); break;
    }
  }
  // Only the price lists and the attributes are sorted by name; currencies, roles, branches and
  // warehouses keep the query's order.
  ordenaPorNombre(c.fuentes.precios);
  ordenaPorNombre(c.fuentes.atributos);
  // The collector price lists are the label price lists after sorting, without their ID_INTERNO
  // mark.
  for (const Elemento& p : c.fuentes.precios) c.fuentes.preciosColectora.push_back({p.id, p.nombre, {}});
  for (const Elemento& m : c.fuentes.monedas)
    if (m.marca == QLatin1String("S")) c.fuentes.monedaLocal = m.id;
  std::stable_sort(c.series.begin(), c.series.end(),
                   [](const auto& a, const auto& b) { return fb::aWin1252(a.first) < fb::aWin1252(b.first); });
  return c;
}

// Mirrors AjustesConfig::Almacenes on rows already read, so the window can refill a list without a
// statement.
std::vector<Elemento> CatalogosConfig::Almacenes(bool porSucursal, int sucursal, bool ordenados) const {
  std::vector<Elemento> r;
  if (porSucursal) {
    for (const auto& [suc, a] : almacenesSucursal)
      if (suc == std::max(sucursal, 0)) r.push_back(a);
    return r;
  }
  r = almacenes;
  if (ordenados) ordenaPorNombre(r);
  return r;
}

SeriesCompras CatalogosConfig::Series() const {
  SeriesCompras r;
  for (const auto& [serie, tipo] : series) {
    // Anything not "C" or "O" goes to recepciones; the query only yields "C", "O" and "R".
    QStringList& lista = tipo == QLatin1String("C")   ? r.compras
                         : tipo == QLatin1String("O") ? r.ordenes
                                                      : r.recepciones;
    lista << serie;
  }
  return r;
}

std::vector<Elemento> AjustesConfig::Sucursales() { return lee(kSucursales); }

std::vector<Elemento> AjustesConfig::Almacenes(bool porSucursal, int sucursal, bool ordenados) {
  // Branch mode ignores ordenados and returns the rows in the query's order.
  if (porSucursal) return lee(kAlmacenesSucursal, std::max(sucursal, 0));
  return lee(ordenados ? kAlmacenes + QStringLiteral("\nORDER BY nombre") : kAlmacenes);
}

SeriesCompras AjustesConfig::Series() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(kSeries);
  q.exec();
  // Reuses CatalogosConfig::Series so both paths split the series the same way.
  CatalogosConfig c;
  while (q.fetch())
    c.series.push_back({q.campo(QStringLiteral("SERIE")).aString(), q.campo(QStringLiteral("TIPO_DOCTO")).aString()});
  return c.Series();
}

void AjustesConfig::Lee(Carga carga, ValoresConfig& v, const FuentesConfig& fuentes) {
  Lee(std::vector<Carga>{carga}, v, fuentes);
}

void AjustesConfig::Lee(const std::vector<Carga>& cargas, ValoresConfig& v, const FuentesConfig& fuentes) {
  // A setting is read only if its Carga is among those asked for; asking for both reads the whole
  // table.
  const auto toca = [&](Carga c) { return std::find(cargas.begin(), cargas.end(), c) != cargas.end(); };
  const bool muestra = toca(Carga::Muestra);
  // Every setting asked for, and the numbered lists with the Muestra ones,
  // go to the settings store in one read.
  std::vector<comun::ClaveRegistro> claves;
  // Parallel to claves: ajustes[i] is the setting whose text comes back at position i.
  std::vector<const AjusteConfig*> ajustes;
  for (const AjusteConfig& a : TablaAjustes()) {
    if (!toca(a.carga)) continue;
    claves.push_back({a.c1, a.c2, {}, a.nombre});
    ajustes.push_back(&a);
  }
  if (muestra) {
    // Appended after the settings only for Muestra; the counts come from the catalogues, so stored
    // numbers beyond them are not read.
    pideNumerados(claves, kListaPrecios, fuentes.precios.size());
    pideNumerados(claves, kCampoPart, fuentes.atributos.size());
  }
  // A unit of its own: a read that creates missing values and fails half
  // way leaves none of them pending for a later commit.
  const QStringList textos = comun::UnidadTrabajo(s_, comun::UnidadTrabajo::ComoError).corre([&] {
    // The texts are used by position, one per key in claves.
    return comun::LeeRegistros(claves);
  });
  for (std::size_t i = 0; i < ajustes.size(); ++i) {
    const AjusteConfig& a = *ajustes[i];
    QString t = textos[static_cast<qsizetype>(i)];
    // An empty stored text shows the setting's default.
    if (t.isEmpty()) t = a.omision;
    if (a.control == kFolio) t = comun::NormalizaFolio(t);
    // Only "0" takes the purchase prices; anything else shows the last cost.
    if (a.control == kTipoCosto && t != QLatin1String("0")) t = QStringLiteral("1");
    // With no local currency among the catalogues this yields "-1".
    if (a.control == QLatin1String("vMoneda1") && t.isEmpty()) t = QString::number(fuentes.monedaLocal);
    v.texto[a.control] = t;
  }
  if (!muestra) return;
  // Example: 30 settings, 4 price lists and 2 attributes put the price-list texts at positions 30
  // to 33 and the custom-field texts at 34 and 35, the rest of the list.
  const auto desde = static_cast<qsizetype>(ajustes.size());
  const auto precios = static_cast<qsizetype>(fuentes.precios.size());
  v.listasPrecios = numerados(textos.mid(desde, precios), fuentes.precios);
  // Every price list marked "L" is checked when none of the stored ids still exists.
  if (v.listasPrecios.empty())
    for (const Elemento& e : fuentes.precios)
      if (e.marca == QLatin1String("L")) v.listasPrecios.push_back(e.id);
  v.camposPart = numerados(textos.mid(desde + precios), fuentes.atributos);
}

std::optional<FallaConfig> AjustesConfig::Valida(const ValoresConfig& v) {
  // Up to three capital letters followed by at least one digit: "AB00012" matches, "ab12" and
  // "ABCD1" do not.
  static const QRegularExpression patron(QStringLiteral("^[A-Z]{0,3}[0-9]+$"));
  const QString folio = v[kFolio];
  // The checks run in this order and the first failure is returned, with the page to show and the
  // control to focus.
  if (!patron.match(folio).hasMatch() || comun::NumeroFolio(folio) == 0)
    return FallaConfig{QStringLiteral("TabInventarios"), kFolio, QStringLiteral("Indique un folio correcto")};
  if (v[QStringLiteral("vPrecioHoneyWell")].isEmpty())
    return FallaConfig{QStringLiteral("TabColectora"), QStringLiteral("vPrecioHoneyWell"),
                       QStringLiteral("Seleccione un precio.")};
  if (v[QStringLiteral("vPrecioUnitech")].isEmpty())
    return FallaConfig{QStringLiteral("tsunitech"), QStringLiteral("vPrecioUnitech"),
                       QStringLiteral("Seleccione un precio.")};
  // A missing or non-numeric vSucursal reads as 0 and fails this check in branch mode.
  if (v[QStringLiteral("chkSucursales")] == QLatin1String("S") && v[QStringLiteral("vSucursal")].toInt() <= 0)
    return FallaConfig{QStringLiteral("TabInventarios"), QStringLiteral("vSucursal"),
                       QStringLiteral("Seleccione una sucursal.")};
  if (ninguno(v[QStringLiteral("vAlmacen")]))
    return FallaConfig{QStringLiteral("TabCompras"), QStringLiteral("vAlmacen"),
                       QStringLiteral("Debe seleccionar un almacén para las compras.")};
  if (ninguno(v[QStringLiteral("vAlmacenLoc")]))
    return FallaConfig{QStringLiteral("TabEtiquetas"), QStringLiteral("vAlmacenLoc"),
                       QStringLiteral("Debe seleccionar un almacén para las etiquetas.")};
  return std::nullopt;
}

void AjustesConfig::escribe(const AjusteConfig& a, const QString& valor) {
  // Only the folio is reformatted before writing, to a width of 9 through comun::FormateaFolio;
  // every other text is stored as the window shows it.
  QString t = a.control == kFolio ? comun::FormateaFolio(valor, 9) : valor;
  comun::ValorRegistro({}, a.c1, a.c2, a.nombre, t, false);
}

std::optional<FallaConfig> AjustesConfig::Guarda(const ValoresConfig& v, int posicionesPrecios,
                                                 const std::vector<Elemento>& atributos) {
  // Each settings statement commits by itself; the unit rolls back what a
  // failure leaves pending and words it as its own text.
  return comun::UnidadTrabajo(s_, comun::UnidadTrabajo::ComoError).corre([&]() -> std::optional<FallaConfig> {
    const auto& tabla = TablaAjustes();
    // The count settings are the leading entries of the table, so their number marks where the
    // second pass starts.
    const std::size_t conteo = ajustesConteo().size();
    // Written before the checks below: returning a FallaConfig is a normal return, so the unit
    // commits and these stay written.
    for (std::size_t i = 0; i < conteo; ++i) escribe(tabla[i], v[tabla[i].control]);
    if (v.listasPrecios.empty())
      return FallaConfig{QStringLiteral("TabEtiquetas"), QStringLiteral("vListaPrecios"),
                         QStringLiteral("Seleccione una lista de precios")};
    if (v[QStringLiteral("chCalterna")] == QLatin1String("S") &&
        v[QStringLiteral("cmClavealt")] == v[QStringLiteral("vRol")])
      return FallaConfig{
          QStringLiteral("TabEtiquetas"), QStringLiteral("cmClavealt"),
          QStringLiteral("Debe seleccionar un valor diferente en la clave alterna o cambiar clave etiqueta.")};

    // The label file may still hold price lists of an older version: they
    // go, so that the settings store is the only place that names them.
    comun::CalculaArchivoIni();
    sistema::ArchivoIni ini(comun::ArchivoIni());
    // Example: posicionesPrecios 5 and checked ids {12, 4} empty listaprecios1 to 5 in both
    // places, then write listaprecios1 = "12" and listaprecios2 = "4", so no stale number is left
    // above the checked ones.
    for (int n = 1; n <= posicionesPrecios; ++n) {
      const QString nombre = kListaPrecios + QString::number(n);
      ini.escribeTexto(kInventarios, nombre, QString());
      QString vacio;
      comun::ValorRegistro({}, kInventarios, {}, nombre, vacio, false);
    }
    for (std::size_t n = 0; n < v.listasPrecios.size(); ++n) {
      QString id = QString::number(v.listasPrecios[n]);
      comun::ValorRegistro({}, kInventarios, {}, kListaPrecios + QString::number(n + 1), id, false);
    }
    for (std::size_t i = conteo; i < tabla.size(); ++i) {
      escribe(tabla[i], v[tabla[i].control]);
      // The custom fields are written right after vAlmacenLoc, in the table's order of writes.
      if (tabla[i].control != QLatin1String("vAlmacenLoc")) continue;
      for (std::size_t p = 0; p < atributos.size(); ++p) {
        const int id = atributos[p].id;
        const bool marcado = std::find(v.camposPart.begin(), v.camposPart.end(), id) != v.camposPart.end();
        QString t = marcado ? QString::number(id) : QString();
        // Position p+1 follows the order of `atributos`, as given by the caller; an unchecked
        // field gets an empty text, so a field unchecked since the last save is cleared.
        comun::ValorRegistro({}, kInventarios, {}, kCampoPart + QString::number(p + 1), t, false);
      }
    }
    return std::nullopt;
  });
}

}  // namespace config
