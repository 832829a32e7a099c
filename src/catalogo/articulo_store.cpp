/*
 * Reads and writes one ERP article for its editor: the lookup lists and metadata, the ARTICULOS
 * row with its keys, prices, taxes, custom fields and inventory levels, and the article's
 * deletion. Reads run on the session's view transaction and either fill the Tfdatos tables or
 * return values. Writes run on the update transaction inside a comun::UnidadTrabajo, whose handler
 * turns an exception into a comun::Rechazo with texts chosen by the current step. Guarda writes
 * the row first, since every list needs its id, and records paso_ and lugar_ as it goes, so a
 * failure names the step and, for a list row, the tab, grid, row and column at fault. The list
 * savers send their rows through fb::Lote in batches of kFilasPorLote.
 */
#include "catalogo/articulo_store.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/lote.h"

namespace catalogo {

namespace {

// Rows per batch of the lists: a few dozen columns' bytes each, far below
// Firebird's 64 KB for a statement and for its input message.
constexpr int kFilasPorLote = 100;

// Boolean flags are stored as "S" or "N"; esS reads anything but exactly "S" as false.
QString sn(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }
bool esS(const fb::Campo& c) { return c.aString() == QStringLiteral("S"); }
// Whitespace-only text becomes NULL rather than an empty string; non-blank text is written
// untrimmed.
fb::Valor textoONulo(const QString& t) { return t.trimmed().isEmpty() ? fb::Valor(fb::nulo) : fb::Valor(t); }
template <class T>
fb::Valor opcional(const std::optional<T>& v) {
  // An engaged optional is narrowed to a 32-bit integer for the INTEGER columns; an empty one
  // binds NULL.
  return v ? fb::Valor(static_cast<std::int32_t>(*v)) : fb::Valor(fb::nulo);
}
// NULL maps to an invalid QVariant, so the editor's table can tell a missing warehouse from id 0.
QVariant entero(const fb::Campo& c) { return c.esNulo() ? QVariant() : QVariant(c.aInt()); }

// Same order as FichaArticulo::cuentas: index i of one matches index i of the other.
const char* const kCuentas[6] = {"CUENTA_ALMACEN", "CUENTA_COSTO_VENTA", "CUENTA_VENTAS",
                                 "CUENTA_DEVOL_VENTAS", "CUENTA_COMPRAS", "CUENTA_DEVOL_COMPRAS"};

// The columns the editor writes, in the order of the statements' parameters.
const QStringList& columnasArticulo() {
  // Built once, on first use: 23 listed columns plus the six accounts make 29. Each one is also a
  // parameter name for bindFicha and a result name for CargaArticulo, so a new column must be
  // added there too.
  static const QStringList c = [] {
    QStringList l{"NOMBRE", "ES_ALMACENABLE", "ES_JUEGO", "ES_PESO_VARIABLE", "ESTATUS", "CAUSA_SUSP",
                  "FECHA_SUSP", "IMPRIMIR_COMP", "LINEA_ARTICULO_ID", "UNIDAD_VENTA", "UNIDAD_COMPRA",
                  "CONTENIDO_UNIDAD_COMPRA", "PESO_UNITARIO", "SEGUIMIENTO", "DIAS_GARANTIA", "ES_IMPORTADO",
                  "ES_SIEMPRE_IMPORTADO", "PCTJE_ARANCEL", "NOTAS_COMPRAS", "IMPRIMIR_NOTAS_COMPRAS",
                  "NOTAS_VENTAS", "IMPRIMIR_NOTAS_VENTAS", "ES_PRECIO_VARIABLE"};
    for (const char* cuenta : kCuentas) l << QLatin1String(cuenta);
    return l;
  }();
  return c;
}

// Binds every name in columnasArticulo, so the insert and update texts built from that list can
// share this one binder.
void bindFicha(fb::Query& q, const FichaArticulo& f) {
  // Any status other than "A" counts as suspended. For "A", the cause and date are written as NULL
  // whatever the ficha holds; a suspended article without a valid date also gets a NULL date.
  const bool suspendido = f.estatus != QStringLiteral("A");
  q.bind("NOMBRE", f.nombre);
  q.bind("ES_ALMACENABLE", sn(f.almacenable));
  q.bind("ES_JUEGO", sn(f.juego));
  q.bind("ES_PESO_VARIABLE", sn(f.pesoVariable));
  q.bind("ESTATUS", f.estatus);
  q.bind("CAUSA_SUSP", suspendido ? fb::Valor(f.causaSusp) : fb::Valor(fb::nulo));
  q.bind("FECHA_SUSP", suspendido && f.fechaSusp.isValid() ? fb::Valor(f.fechaSusp) : fb::Valor(fb::nulo));
  // IMPRIMIR_COMP is always written as "N"; FichaArticulo has no field for it.
  q.bind("IMPRIMIR_COMP", QStringLiteral("N"));
  q.bind("LINEA_ARTICULO_ID", opcional(f.lineaId));
  q.bind("UNIDAD_VENTA", f.unidadVenta);
  q.bind("UNIDAD_COMPRA", f.unidadCompra);
  q.bind("CONTENIDO_UNIDAD_COMPRA", f.contenido);
  q.bind("PESO_UNITARIO", f.peso);
  q.bind("SEGUIMIENTO", f.seguimiento);
  q.bind("DIAS_GARANTIA", f.diasGarantia);
  q.bind("ES_IMPORTADO", sn(f.importado));
  q.bind("ES_SIEMPRE_IMPORTADO", f.siempreImportado);
  q.bind("PCTJE_ARANCEL", f.arancel);
  q.bind("NOTAS_COMPRAS", textoONulo(f.notasCompras));
  q.bind("IMPRIMIR_NOTAS_COMPRAS", sn(f.imprimirNotasCompras));
  q.bind("NOTAS_VENTAS", textoONulo(f.notasVentas));
  q.bind("IMPRIMIR_NOTAS_VENTAS", sn(f.imprimirNotasVentas));
  q.bind("ES_PRECIO_VARIABLE", sn(f.precioVariable));
  for (int i = 0; i < 6; ++i) q.bind(QLatin1String(kCuentas[i]), textoONulo(f.cuentas[static_cast<std::size_t>(i)]));
}

// The texts of a step. `intentar`: the lock and conflict texts say "vuelva a
// intentar" instead of "vuelva a guardar"; `deLista`: any failure that is not
// the database's shows its bare text captioned "Error (precios)".
comun::TextosError textos(const char* duplicado, const char* llaveForanea, const char* prefijoOtro, bool intentar,
                          bool deLista) {
  // Fields left unset keep comun::TextosError's defaults; the lock and conflict texts change only
  // when intentar is set.
  comun::TextosError t;
  if (intentar) {
    t.bloqueo = QStringLiteral("Bloqueo de datos, vuelva a intentar en un momento");
    t.conflicto = QStringLiteral("Conflicto de datos, vuelva a intentar en un momento");
  }
  t.duplicado = QString::fromUtf8(duplicado);
  t.llaveForanea = QString::fromUtf8(llaveForanea);
  t.prefijoOtro = QString::fromUtf8(prefijoOtro);
  if (deLista) {
    t.prefijoExcepcion.clear();
    t.tituloExcepcion = QStringLiteral("Error (precios)");
  }
  return t;
}

// The four sets differ in their flags: the article step keeps the default lock texts and prefixed
// messages, the key and price steps show bare texts, and the price and delete steps ask the user
// to try again.
comun::TextosError textosArticulo() {
  return textos("Hay otro artículo con el mismo nombre, no puede repetirlo",
                "No se encontró un catálogo relacionado al artículo, vuelva a cargar el artículo", "Error ", false, false);
}
comun::TextosError textosClaves() {
  return textos("Hay otro artículo con la misma clave, no puede repetirla",
                "No se encontró el rol de la clave, vuelva a cargar el artículo", "Error al guardar las claves: ", false,
                true);
}
comun::TextosError textosPrecios() {
  return textos("Otro usuario agregó precios al artículo y causan conflicto, vuelva a cargar el artículo",
                "No se encontró el rol del precio, vuelva a cargar el artículo", "Error al guardar el artículo: ", true,
                true);
}
comun::TextosError textosEliminar() {
  // Deletion has no duplicate text; a foreign-key failure here is reported as the article having
  // movements.
  return textos("", "No se puede eliminar el artículo porque tiene movimientos capturados",
                "Error al eliminar el artículo: ", true, false);
}

// The Rechazo thrown when a key's role or a price's list or currency is missing, with the same
// caption as the list steps' failures.
comun::Rechazo paraPrecios(const QString& texto) {
  return comun::Rechazo(comun::Rechazo::Tipo::Error, texto, QStringLiteral("Error (precios)"));
}

}  // namespace

// --- reads ------------------------------------------------------------------------

std::pair<int, int> ArticuloStore::LongitudUnidades() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "select trim(rf.rdb$field_name) as nombre, f.rdb$field_length as largo"
      " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
      " where rf.rdb$relation_name = 'ARTICULOS' and rf.rdb$field_name in ('UNIDAD_VENTA', 'UNIDAD_COMPRA')"));
  q.exec();
  // first holds UNIDAD_VENTA and second UNIDAD_COMPRA; either stays 0 if its column is not found.
  // The loop sends any other name to second, but the where clause admits only these two.
  std::pair<int, int> largos{0, 0};
  while (q.fetch()) {
    const int largo = q.campo(QStringLiteral("LARGO")).aInt();
    if (q.campo(QStringLiteral("NOMBRE")).aString() == QStringLiteral("UNIDAD_VENTA")) largos.first = largo;
    else largos.second = largo;
  }
  return largos;
}

void ArticuloStore::CargaAlmacenes(Tfdatos& d) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("select almacen_id as id, nombre from almacenes order by nombre"));
  d.mAlmacenes->loadFrom(q);
}

Catalogos ArticuloStore::CargaCatalogos(Tfdatos& d) {
  Catalogos c;
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "select linea_articulo_id as linea_id, nombre, es_predet as predeterminado from lineas_articulos order by nombre"));
  d.mLineas->loadFrom(q);
  // If several lines are marked as default, the last one in name order wins; with none, iLinea
  // keeps its initial value.
  for (int i = 0; i < d.mLineas->recordCount(); ++i)
    if (d.mLineas->valueAt(i, 2).toString() == QStringLiteral("S")) c.iLinea = d.mLineas->valueAt(i, 0).toInt();

  q.setSql(QStringLiteral(
      "select rol_clave_art_id as id, nombre, es_ppal as principal from roles_claves_articulos order by nombre"));
  d.mRolesClaves->loadFrom(q);
  // rolPrincipal is reset before the scan, so a reload with no principal role does not keep the
  // previous one; as with lines, the last marked row wins.
  d.rolPrincipal = {};
  for (int i = 0; i < d.mRolesClaves->recordCount(); ++i)
    if (d.mRolesClaves->valueAt(i, 2).toString() == QStringLiteral("S")) {
      c.iRolPal = d.mRolesClaves->valueAt(i, 0).toInt();
      d.rolPrincipal = *c.iRolPal;
    }

  // The default tax and currency come with their lists: one read each, of
  // an ID, a NOMBRE and ES_PREDET.
  auto conPredeterminado = [&](const QString& sql, datos::MemTable& t, QVariant& predet) {
    q.setSql(sql);
    q.exec();
    std::vector<datos::Fila> filas;
    // predet is cleared first, so with no ES_PREDET = 'S' row it stays invalid; the last such row
    // wins.
    predet = {};
    while (q.fetch()) {
      const int id = q.campo(QStringLiteral("ID")).aInt();
      // Only ID and NOMBRE go into the table; ES_PREDET is read here and nowhere else.
      filas.push_back({id, q.campo(QStringLiteral("NOMBRE")).aString()});
      if (q.campo(QStringLiteral("ES_PREDET")).aString() == QStringLiteral("S")) predet = id;
    }
    t.emptyTable();
    t.appendRecords(std::move(filas));
  };
  conPredeterminado(QStringLiteral("select impuesto_id as id, nombre, es_predet from impuestos order by nombre"),
                    *d.mImpuestos, d.impuestoPredet);
  conPredeterminado(QStringLiteral("select moneda_id as id, nombre, es_predet from monedas order by nombre"),
                    *d.mMonedas, d.monedaPredet);

  q.setSql(QStringLiteral("select precio_empresa_id as id, nombre from precios_empresa"));
  d.mPreciosEmpresa->loadFrom(q);
  // primeraLista is set only while it is still invalid, from the first row the engine returns,
  // since this select has no order by; a later reload keeps the earlier value.
  if (!d.primeraLista.isValid() && d.mPreciosEmpresa->recordCount() > 0)
    d.primeraLista = d.mPreciosEmpresa->valueAt(0, 0);

  // The status and import choices are fixed lists, rebuilt on every call; their codes are the
  // values FichaArticulo::estatus and siempreImportado hold.
  d.mEstatus->emptyTable();
  d.mEstatus->appendRecords({{"A", "Activo"},
                             {"C", "Suspensión de compras"},
                             {"V", "Suspensión de ventas"},
                             {"S", "Susp. de compras y ventas"},
                             {"B", "Baja"}});
  d.mPedimentos->emptyTable();
  d.mPedimentos->appendRecords({{"N", "Algunas veces importado"}, {"S", "Siempre importado"}});
  return c;
}

QStringList ArticuloStore::columnasLibres() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  // trim drops the blank padding that names have in the system tables, so they compare equal to
  // the names in ATRIBUTOS and to the editor's.
  q.setSql(QStringLiteral(
      "select trim(rdb$field_name) as columna from rdb$relation_fields where rdb$relation_name = 'LIBRES_ARTICULOS'"));
  q.exec();
  QStringList columnas;
  while (q.fetch()) columnas << q.campo(QStringLiteral("COLUMNA")).aString();
  return columnas;
}

std::vector<Atributo> ArticuloStore::Atributos() {
  const QStringList columnas = columnasLibres();
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "select nombre, nombre_columna, posicion, tipo, longitud, escala, valor_minimo, valor_maximo,"
      " valor_default_numerico, valor_default_caracter, descripcion"
      " from atributos where clave_objeto = 'ARTICULOS' order by posicion"));
  q.exec();
  std::vector<Atributo> atributos;
  while (q.fetch()) {
    Atributo a;
    a.nombre = q.campo(QStringLiteral("NOMBRE")).aString();
    a.columna = q.campo(QStringLiteral("NOMBRE_COLUMNA")).aString().trimmed();
    // A column that LIBRES_ARTICULOS lacks can be neither shown nor saved;
    // only the system tables' own spelling ever enters a statement.
    const int i = columnas.indexOf(a.columna, 0);
    // A column whose real name is not a plain identifier is dropped too, since CargaLibres and
    // GuardaLibres pass it through exigeIdentificador, which would throw.
    if (i < 0 || !fb::esIdentificador(columnas[i])) continue;
    a.columna = columnas[i];
    const QString tipo = q.campo(QStringLiteral("TIPO")).aString();
    // Only the first letter of TIPO is kept, in upper case; an empty type gives a null QChar.
    a.tipo = tipo.isEmpty() ? QChar() : tipo[0].toUpper();
    a.longitud = q.campo(QStringLiteral("LONGITUD")).aInt();
    a.escala = q.campo(QStringLiteral("ESCALA")).aInt();
    if (!q.campo(QStringLiteral("VALOR_MINIMO")).esNulo()) a.minimo = q.campo(QStringLiteral("VALOR_MINIMO")).aDouble();
    if (!q.campo(QStringLiteral("VALOR_MAXIMO")).esNulo()) a.maximo = q.campo(QStringLiteral("VALOR_MAXIMO")).aDouble();
    const fb::Campo caracter = q.campo(QStringLiteral("VALOR_DEFAULT_CARACTER"));
    // The text default wins when it is not NULL; otherwise the numeric default is read as text.
    a.porOmision = caracter.esNulo() ? q.campo(QStringLiteral("VALOR_DEFAULT_NUMERICO")).aString() : caracter.aString();
    a.descripcion = q.campo(QStringLiteral("DESCRIPCION")).aString();
    atributos.push_back(a);
  }
  return atributos;
}

FichaArticulo ArticuloStore::CargaArticulo(int id, Tfdatos& d) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  // Selects exactly the columns bindFicha writes, so each can be read back under its own name.
  q.setSql(QStringLiteral("select %1 from articulos where articulo_id = :articulo_id").arg(columnasArticulo().join(u',')));
  q.bind("articulo_id", id);
  FichaArticulo f;
  // With no such row, f keeps FichaArticulo's defaults, and the lists below are still loaded, with
  // the price and level tables left empty.
  if (auto fila = q.unaFila()) {
    const fb::Fila& r = *fila;
    f.nombre = r["NOMBRE"].aString();
    f.almacenable = esS(r["ES_ALMACENABLE"]);
    f.juego = esS(r["ES_JUEGO"]);
    f.pesoVariable = esS(r["ES_PESO_VARIABLE"]);
    f.estatus = r["ESTATUS"].aString();
    f.causaSusp = r["CAUSA_SUSP"].aString();
    f.fechaSusp = r["FECHA_SUSP"].esNulo() ? QDate() : r["FECHA_SUSP"].aFecha();
    if (!r["LINEA_ARTICULO_ID"].esNulo()) f.lineaId = r["LINEA_ARTICULO_ID"].aInt();
    f.unidadVenta = r["UNIDAD_VENTA"].aString();
    f.unidadCompra = r["UNIDAD_COMPRA"].aString();
    f.contenido = r["CONTENIDO_UNIDAD_COMPRA"].aDouble();
    f.peso = r["PESO_UNITARIO"].aDouble();
    f.seguimiento = r["SEGUIMIENTO"].aString();
    f.diasGarantia = r["DIAS_GARANTIA"].aInt();
    f.importado = esS(r["ES_IMPORTADO"]);
    f.siempreImportado = r["ES_SIEMPRE_IMPORTADO"].aString();
    f.arancel = r["PCTJE_ARANCEL"].aDouble();
    f.notasCompras = r["NOTAS_COMPRAS"].aString();
    f.imprimirNotasCompras = esS(r["IMPRIMIR_NOTAS_COMPRAS"]);
    f.notasVentas = r["NOTAS_VENTAS"].aString();
    f.imprimirNotasVentas = esS(r["IMPRIMIR_NOTAS_VENTAS"]);
    f.precioVariable = esS(r["ES_PRECIO_VARIABLE"]);
    for (int i = 0; i < 6; ++i) f.cuentas[static_cast<std::size_t>(i)] = r[QLatin1String(kCuentas[i])].aString();
  }

  q.setSql(QStringLiteral(
      "select clave_articulo_id, clave_articulo as clave, rol_clave_art_id as rol_id from claves_articulos"
      " where articulo_id = :id order by clave_articulo"));
  q.bind("id", id);
  d.mClaves->loadFrom(q);

  q.setSql(QStringLiteral(
      "select precio_articulo_id, precio_empresa_id, precio, moneda_id, margen, fecha_hora_ult_modif"
      " from precios_articulos where articulo_id = :id order by precio_empresa_id"));
  q.bind("id", id);
  q.exec();
  std::vector<datos::Fila> precios;
  while (q.fetch()) {
    const fb::Campo ultimo = q.campo(QStringLiteral("FECHA_HORA_ULT_MODIF"));
    // Each price row holds id, list, price as Dinero, currency, margin and last change, with a
    // NULL timestamp kept as an invalid QVariant.
    precios.push_back({q.campo(QStringLiteral("PRECIO_ARTICULO_ID")).aInt(),
                       q.campo(QStringLiteral("PRECIO_EMPRESA_ID")).aInt(),
                       QVariant::fromValue(q.campo(QStringLiteral("PRECIO")).aNumerico().aDinero()),
                       q.campo(QStringLiteral("MONEDA_ID")).aInt(), q.campo(QStringLiteral("MARGEN")).aDouble(),
                       ultimo.esNulo() ? QVariant() : QVariant(ultimo.aFechaHora())});
  }
  d.mPrecios->emptyTable();
  d.mPrecios->appendRecords(std::move(precios));

  q.setSql(QStringLiteral("select impuesto_art_id as id, impuesto_id from impuestos_articulos where articulo_id = :id"));
  q.bind("id", id);
  d.mImpuestosArt->loadFrom(q);

  q.setSql(QStringLiteral(
      "select nivel_art_id as id, articulo_id, almacen_id, localizacion, inventario_maximo, punto_reorden,"
      " inventario_minimo from niveles_articulos where articulo_id = :id order by almacen_id"));
  q.bind("id", id);
  q.exec();
  std::vector<datos::Fila> niveles;
  while (q.fetch())
    niveles.push_back({q.campo(QStringLiteral("ID")).aInt(), q.campo(QStringLiteral("ARTICULO_ID")).aInt(),
                       entero(q.campo(QStringLiteral("ALMACEN_ID"))), q.campo(QStringLiteral("LOCALIZACION")).aString(),
                       q.campo(QStringLiteral("INVENTARIO_MAXIMO")).aDouble(),
                       q.campo(QStringLiteral("PUNTO_REORDEN")).aDouble(),
                       q.campo(QStringLiteral("INVENTARIO_MINIMO")).aDouble()});
  d.mNivelesInventario->emptyTable();
  d.mNivelesInventario->appendRecords(std::move(niveles));
  return f;
}

std::optional<std::vector<QVariant>> ArticuloStore::CargaLibres(int id, const QStringList& columnas) {
  // No custom columns and no LIBRES_ARTICULOS row for the article both give nullopt.
  if (columnas.isEmpty()) return std::nullopt;
  QStringList citadas;
  // Each name is checked and then double-quoted, so the engine matches it exactly as the system
  // tables spell it, case included.
  for (const QString& c : columnas) citadas << QLatin1Char('"') + fb::exigeIdentificador(c) + QLatin1Char('"');
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("select %1 from libres_articulos where articulo_id = :id").arg(citadas.join(u',')));
  q.bind("id", id);
  const auto fila = q.unaFila();
  if (!fila) return std::nullopt;
  // Each value under its own column's name, in the order the caller named them.
  std::vector<QVariant> valores;
  // Values come back in the caller's order, each looked up under its unquoted name.
  for (const QString& c : columnas) valores.push_back((*fila)[c].aVariant());
  return valores;
}

std::optional<int> ArticuloStore::OtroConNombre(int id, const QString& nombre) {
  // Returns the id of some other article with the same name, or nullopt. A new article passes id
  // 0, which excludes only a row whose id is 0.
  const auto c = fb::valorUnico(s_.fbDatabase, s_.fbViewTrans,
                                QStringLiteral("select first 1 articulo_id from articulos"
                                               " where articulo_id <> :id and nombre = :nombre"),
                                {{QStringLiteral("id"), id}, {QStringLiteral("nombre"), nombre}});
  if (!c) return std::nullopt;
  return c->aInt();
}

QString ArticuloStore::PrimeraClave(int id) {
  // es_ppal desc puts a key with the principal role first when one exists; otherwise any of the
  // article's keys may come back, and no keys give an empty string.
  const auto c = fb::valorUnico(s_.fbDatabase, s_.fbViewTrans,
                                QStringLiteral("select first 1 c.clave_articulo from claves_articulos c"
                                               " join roles_claves_articulos r on r.rol_clave_art_id = c.rol_clave_art_id"
                                               " where c.articulo_id = :id order by r.es_ppal desc"),
                                {{QStringLiteral("id"), id}});
  return c ? c->aString() : QString();
}

// --- the save -------------------------------------------------------------------------

int ArticuloStore::Guarda(const ArticuloGuardado& a) {
  // lugar_ is cleared so an earlier failure's cell is not reported again; paso_ starts at Articulo
  // for the row write.
  lugar_.reset();
  paso_ = Paso::Articulo;
  // The handler picks texts by paso_ as it stands when the exception arrives, so each list saver
  // must set paso_ before its first statement.
  comun::UnidadTrabajo unidad(s_, [this](const std::exception& e) {
    switch (paso_) {
      case Paso::Claves: return comun::Rechazo::De(e, textosClaves());
      case Paso::Precios: return comun::Rechazo::De(e, textosPrecios());
      case Paso::Articulo: break;
    }
    return comun::Rechazo::De(e, textosArticulo());
  });
  // The order is required: every list needs the id that escribeArticulo returns, for a new article
  // above all.
  return unidad.corre([&] {
    const int id = escribeArticulo(a);
    GuardaClaves(id, a.claves);
    GuardaPrecios(id, a);
    // paso_ goes back to Articulo after the prices, so failures in taxes, custom fields and levels
    // use the article texts.
    paso_ = Paso::Articulo;
    GuardaImpuestos(id, a.impuestos);
    if (a.conLibres) GuardaLibres(id, a.libres);
    GuardaNiveles(id, a.niveles);
    return id;
  });
}

int ArticuloStore::escribeArticulo(const ArticuloGuardado& a) {
  fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
  const QStringList& columnas = columnasArticulo();
  // A new article is inserted and its id read back; an existing one is updated in place and keeps
  // a.id.
  if (a.id == 0) {
    QStringList parametros;
    for (const QString& c : columnas) parametros << QLatin1Char(':') + c;
    // Id -1: the ERP's trigger gives the id, from the generator every
    // catalogue row of the company takes its id from.
    q.setSql(QStringLiteral(
                 "insert into articulos (articulo_id, %1, usuario_creador, usuario_ult_modif, fecha_hora_creacion,"
                 " fecha_hora_ult_modif) values (-1, %2, current_user, current_user, current_timestamp,"
                 " current_timestamp) returning articulo_id")
                 .arg(columnas.join(u','), parametros.join(u',')));
    bindFicha(q, a.ficha);
    q.exec();
    // An insert that returns no row is raised as an error rather than handing back id 0.
    if (!q.fetch()) throw fb::Error({0}, QStringLiteral("El alta del artículo no devolvió su id"));
    return q.campo(QStringLiteral("ARTICULO_ID")).aInt();
  }
  QStringList asignaciones;
  // Example: the first assignment reads NOMBRE = :NOMBRE, so bindFicha binds the update with the
  // same names as the insert.
  for (const QString& c : columnas) asignaciones << c + QStringLiteral(" = :") + c;
  q.setSql(QStringLiteral("update articulos set %1, usuario_ult_modif = current_user,"
                          " fecha_hora_ult_modif = current_timestamp where articulo_id = :articulo_id")
               .arg(asignaciones.join(u',')));
  bindFicha(q, a.ficha);
  q.bind("articulo_id", a.id);
  q.exec();
  return a.id;
}

void ArticuloStore::GuardaClaves(int id, const std::vector<ClaveArticulo>& claves) {
  // An empty keys table leaves the stored keys alone.
  if (claves.empty()) return;
  paso_ = Paso::Claves;
  fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
  // All stored keys are deleted and the list is inserted again; a key keeps its id when it has
  // one, and -1 asks for a new one.
  q.setSql(QStringLiteral("delete from claves_articulos where articulo_id = :id"));
  q.bind("id", id);
  q.exec();
  // ARTICULO is shared by the whole batch and given once to inicia; ID, CLAVE and ROL change from
  // row to row.
  fb::Lote lote(s_.fbDatabase, s_.fbUpdateTrans, {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")}},
                {{QStringLiteral("ID"), QStringLiteral("INTEGER")},
                 {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
                 {QStringLiteral("ROL"), QStringLiteral("INTEGER")}},
                QStringLiteral("INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID,"
                               " ROL_CLAVE_ART_ID) VALUES (:ID, :CLAVE, :ARTICULO, :ROL);"),
                kFilasPorLote);
  lote.inicia({id});
  for (std::size_t i = 0; i < claves.size(); ++i) {
    const ClaveArticulo& k = claves[i];
    if (k.clave.trimmed().isEmpty()) continue;  // a blank key is skipped, not refused
    if (!k.rol) {
      // The row's index in the caller's vector points the editor at its rol_id cell; throwing here
      // ends the whole save.
      lugar_ = LugarFalla{QStringLiteral("tabDatos"), QStringLiteral("gClaves"), static_cast<int>(i),
                          QStringLiteral("rol_id")};
      throw paraPrecios(QStringLiteral("Debe seleccionar el rol de la clave"));
    }
    lote.agrega({k.id > 0 ? k.id : -1, k.clave, *k.rol});
  }
  lote.termina();
}

void ArticuloStore::GuardaPrecios(int id, const ArticuloGuardado& a) {
  paso_ = Paso::Precios;
  // Removed prices are deleted first, each matched by its own id and by the article, so an id that
  // belongs to another article deletes nothing.
  if (!a.preciosDel.empty()) {
    fb::Lote borra(s_.fbDatabase, s_.fbUpdateTrans, {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")}},
                   {{QStringLiteral("ID"), QStringLiteral("INTEGER")}},
                   QStringLiteral("DELETE FROM PRECIOS_ARTICULOS WHERE PRECIO_ARTICULO_ID = :ID AND ARTICULO_ID = :ARTICULO;"),
                   kFilasPorLote);
    borra.inicia({id});
    for (int p : a.preciosDel) borra.agrega({p});
    borra.termina();
  }
  // An ID above 0 updates that row and any other inserts a new one with -1, so a new price's id, 0
  // by default, is passed as it stands. Only the update sets FECHA_HORA_ULT_MODIF.
  fb::Lote lote(s_.fbDatabase, s_.fbUpdateTrans, {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")}},
                {{QStringLiteral("ID"), QStringLiteral("INTEGER")},
                 {QStringLiteral("LISTA"), QStringLiteral("INTEGER")},
                 {QStringLiteral("PRECIO"), QStringLiteral("NUMERIC(18,4)")},
                 {QStringLiteral("MONEDA"), QStringLiteral("INTEGER")},
                 {QStringLiteral("MARGEN"), QStringLiteral("NUMERIC(18,4)")},
                 {QStringLiteral("ULT"), QStringLiteral("TIMESTAMP")}},
                QStringLiteral(
                    "IF (:ID > 0) THEN UPDATE PRECIOS_ARTICULOS SET ARTICULO_ID = :ARTICULO, PRECIO_EMPRESA_ID = :LISTA,"
                    " PRECIO = :PRECIO, MONEDA_ID = :MONEDA, MARGEN = :MARGEN, FECHA_HORA_ULT_MODIF = :ULT"
                    " WHERE PRECIO_ARTICULO_ID = :ID;"
                    " ELSE INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, PRECIO,"
                    " MONEDA_ID, MARGEN) VALUES (-1, :ARTICULO, :LISTA, :PRECIO, :MONEDA, :MARGEN);"),
                kFilasPorLote);
  lote.inicia({id});
  for (std::size_t i = 0; i < a.precios.size(); ++i) {
    const PrecioArticulo& p = a.precios[i];
    auto falta = [&](const char* campo, const QString& texto) {
      lugar_ = LugarFalla{QStringLiteral("tabVentas"), QStringLiteral("gPrecios"), static_cast<int>(i),
                          QLatin1String(campo)};
      return paraPrecios(texto);
    };
    // A missing list is checked before a missing currency, so a row that lacks both reports the
    // list.
    if (!p.lista) throw falta("PrecioEmpresaID", QStringLiteral("Debe seleccionar el tipo de precio"));
    if (!p.moneda) throw falta("Moneda", QStringLiteral("Debe seleccionar la moneda del precio"));
    lote.agrega({p.id, *p.lista, p.precio, *p.moneda, p.margen,
                 p.ultCambio.isValid() ? fb::Valor(p.ultCambio) : fb::Valor(fb::nulo)});
  }
  lote.termina();
}

void ArticuloStore::GuardaImpuestos(int id, const std::vector<ImpuestoArticulo>& impuestos) {
  // An empty taxes table removes the stored taxes.
  fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
  q.setSql(QStringLiteral("delete from impuestos_articulos where articulo_id = :id"));
  q.bind("id", id);
  q.exec();
  fb::Lote lote(s_.fbDatabase, s_.fbUpdateTrans, {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")}},
                {{QStringLiteral("ID"), QStringLiteral("INTEGER")}, {QStringLiteral("IMPUESTO"), QStringLiteral("INTEGER")}},
                QStringLiteral("INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID)"
                               " VALUES (:ID, :ARTICULO, :IMPUESTO);"),
                kFilasPorLote);
  lote.inicia({id});
  for (const ImpuestoArticulo& i : impuestos)
    if (i.impuesto) lote.agrega({i.id > 0 ? i.id : -1, *i.impuesto});
  lote.termina();
}

void ArticuloStore::GuardaLibres(int id, const std::vector<ValorLibre>& libres) {
  fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
  // The custom-field row is replaced whole: deleted here, then inserted with ARTICULO_ID and the
  // known columns.
  q.setSql(QStringLiteral("delete from libres_articulos where articulo_id = :articulo_id"));
  q.bind("articulo_id", id);
  q.exec();
  // Only columns that LIBRES_ARTICULOS has enter the statement, quoted as
  // the system tables spell them; every value is bound.
  const QStringList existentes = columnasLibres();
  QStringList columnas{QStringLiteral("ARTICULO_ID")};
  QStringList parametros{QStringLiteral(":articulo_id")};
  std::vector<const ValorLibre*> usados;
  for (const ValorLibre& l : libres) {
    // Values for columns that LIBRES_ARTICULOS lacks are dropped; with none left, the insert still
    // writes a row holding only ARTICULO_ID.
    if (!existentes.contains(l.columna)) continue;
    columnas << QLatin1Char('"') + fb::exigeIdentificador(l.columna) + QLatin1Char('"');
    // Parameters are numbered by position among the kept values, P0, P1 and so on, so a skipped
    // column leaves no gap.
    parametros << QStringLiteral(":P%1").arg(usados.size());
    // The pointers stay valid because libres is not changed while this call runs.
    usados.push_back(&l);
  }
  q.setSql(QStringLiteral("insert into libres_articulos (%1) values (%2)").arg(columnas.join(u','), parametros.join(u',')));
  q.bind("articulo_id", id);
  for (std::size_t i = 0; i < usados.size(); ++i) q.bind(QStringLiteral("P%1").arg(i), usados[i]->valor);
  q.exec();
}

void ArticuloStore::GuardaNiveles(int id, const std::vector<NivelArticulo>& niveles) {
  // Stored levels are never deleted here; a row without a warehouse is not written.
  fb::Lote lote(s_.fbDatabase, s_.fbUpdateTrans, {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")}},
                {{QStringLiteral("ID"), QStringLiteral("INTEGER")},
                 {QStringLiteral("ALMACEN"), QStringLiteral("INTEGER")},
                 {QStringLiteral("LOCALIZACION"), QStringLiteral("VARCHAR(15)")},
                 {QStringLiteral("MAXIMO"), QStringLiteral("NUMERIC(18,4)")},
                 {QStringLiteral("REORDEN"), QStringLiteral("NUMERIC(18,4)")},
                 {QStringLiteral("MINIMO"), QStringLiteral("NUMERIC(18,4)")}},
                QStringLiteral("UPDATE OR INSERT INTO NIVELES_ARTICULOS (NIVEL_ART_ID, ARTICULO_ID, ALMACEN_ID,"
                               " LOCALIZACION, INVENTARIO_MAXIMO, PUNTO_REORDEN, INVENTARIO_MINIMO)"
                               " VALUES (:ID, :ARTICULO, :ALMACEN, :LOCALIZACION, :MAXIMO, :REORDEN, :MINIMO);"),
                kFilasPorLote);
  lote.inicia({id});
  for (const NivelArticulo& n : niveles)
    if (n.almacen) lote.agrega({n.id > 0 ? n.id : -1, *n.almacen, textoONulo(n.localizacion), n.maximo, n.reorden, n.minimo});
  lote.termina();
}

void ArticuloStore::Elimina(int id) {
  // A foreign-key failure here, for an article that is still referenced, shows the textosEliminar
  // message.
  comun::UnidadTrabajo(s_, textosEliminar()).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("delete from articulos where articulo_id = :id"));
    q.bind("id", id);
    q.exec();
  });
}

}  // namespace catalogo
