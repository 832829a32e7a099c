#include "etiquetas/etiquetas_store.h"

#include "etiquetas/tabla_lote.h"
#include "plataforma/fb/empaque.h"

#include <QStringTokenizer>

#include <set>

namespace etiquetas {

namespace {

// The id of each article of the blocks over ids, as they read it.
const fb::ColumnaEmpacada kIdBloque = fb::ColumnaEntera(QStringLiteral("ID"));

// The name of the price of the `m`-th list (from 1) in SentenciaArticulo.
QString NombrePrecio(std::size_t m) { return QStringLiteral("PRECIO%1").arg(m); }

// `campo(nombre)` is the field so named of a row of SentenciaArticulo for `c`.
template <class Campo>
ArticuloLeido ArticuloDe(const Campo& campo, const ConsultaArticulo& c) {
  ArticuloLeido a;
  a.nombre = campo(QStringLiteral("NOMBRE")).aString();
  a.clave = campo(QStringLiteral("CLAVE_ARTICULO")).aString();
  a.dscto = campo(QStringLiteral("DSCTO")).aDouble();
  a.costo = campo(QStringLiteral("COSTO")).aDouble();
  a.fecha = campo(QStringLiteral("FECHA")).aFecha();
  if (c.almacenLocalizacion) a.localizacion = campo(QStringLiteral("LOC")).aString();
  if (c.conPuntos) a.puntos = campo(QStringLiteral("VALOR_PUNTOS")).aVariant();
  for (std::size_t m = 1; m <= c.listas.size(); ++m) a.precios.push_back(campo(NombrePrecio(m)).aDinero());
  return a;
}

// A batch of articles as the table `x` of TablaLote, marks :a0 .. :a(n-1).
QString TablaArticulos(int filas) {
  return TablaLote(filas, QStringLiteral("integer"), [](int i) { return QStringLiteral(":a%1").arg(i); });
}

// Binds a batch of `ids` from `desde` to the marks of TablaArticulos; a NULL
// place, the last batch's unused ones, joins nothing.
void LigaLote(fb::Query& q, const std::vector<int>& ids, std::size_t desde) {
  for (int i = 0; i < EtiquetasStore::kPorLote; ++i) {
    const std::size_t j = desde + static_cast<std::size_t>(i);
    q.bind(QStringLiteral("a%1").arg(i), j < ids.size() ? fb::Valor(ids[j]) : fb::Valor(fb::nulo));
  }
}

}  // namespace

EtiquetasStore::EtiquetasStore(fb::Database& db, fb::Transaction& tr) : db_(db), tr_(tr) {}
EtiquetasStore::~EtiquetasStore() = default;

fb::Query& EtiquetasStore::consulta(const QString& sql) {
  for (auto& [texto, q] : consultas_)
    if (texto == sql) {
      q->close();
      q->clearBindings();
      return *q;
    }
  auto q = std::make_unique<fb::Query>(db_, tr_);
  q->setSql(sql);
  consultas_.emplace_back(sql, std::move(q));
  return *consultas_.back().second;
}

int EtiquetasStore::IdArticuloClave(const QString& clave) {
  if (const auto i = precargaClaves_.find(clave); i != precargaClaves_.end()) return i->second;
  fb::Query& q = consulta(QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :clave_articulo"));
  q.bind(QStringLiteral("clave_articulo"), clave);
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("ARTICULO_ID")].aInt() : 0;
}

QString EtiquetasStore::ClaveAlterna(int articulo, int rol) {
  if (rol != 0 && rol == precargaRol_)
    if (const auto i = precarga_.find(articulo); i != precarga_.end()) return i->second.claveAlterna;
  fb::Query& q = consulta(QStringLiteral(
      "select c.clave_articulo_id, c.clave_articulo, r.nombre from claves_articulos c "
      "join roles_claves_articulos r on r.rol_clave_art_id = c.rol_clave_art_id "
      "where c.articulo_id = :idart and c.rol_clave_art_id = :idrol"));
  q.bind(QStringLiteral("idart"), articulo).bind(QStringLiteral("idrol"), rol);
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("CLAVE_ARTICULO")].aString() : QString();
}

std::optional<ArticuloLeido> EtiquetasStore::LeeArticulo(int articulo, const ConsultaArticulo& c) {
  if (precargaConsulta_ && c == *precargaConsulta_)
    if (const auto i = precarga_.find(articulo); i != precarga_.end() && i->second.leido) return i->second.articulo;
  // The statement depends only on the shape of the request: built once per shape.
  const int forma = static_cast<int>(c.listas.size()) * 4 + (c.almacenLocalizacion ? 2 : 0) + (c.conPuntos ? 1 : 0);
  if (!qArticulo_ || formaArticulo_ != forma) {
    qArticulo_ = &consulta(SentenciaArticulo(c, QStringLiteral(":id")));
    formaArticulo_ = forma;
  } else {
    qArticulo_->close();
    qArticulo_->clearBindings();
  }
  fb::Query& q = *qArticulo_;
  for (std::size_t m = 1; m <= c.listas.size(); ++m) q.bind(QStringLiteral("pr%1").arg(m), c.listas[m - 1]);
  if (!c.listas.empty()) q.bind(QStringLiteral("monId"), c.moneda);
  if (c.almacenLocalizacion) q.bind(QStringLiteral("alm"), *c.almacenLocalizacion);
  q.bind(QStringLiteral("rol"), c.rol).bind(QStringLiteral("id"), articulo);
  const auto fila = q.unaFila();
  if (!fila) return std::nullopt;
  return ArticuloDe([&f = *fila](const QString& nombre) { return f[nombre]; }, c);
}

QString EtiquetasStore::SentenciaArticulo(const ConsultaArticulo& c, const QString& marcaId) {
  // The joins are named by the list's position, never by anything typed.
  QString columnas = QStringLiteral(
      "select a.nombre, c.clave_articulo, "
      "(select descuento from KVR_GET_DSCTO_ART(0, a.articulo_id, current_date, current_time, 0)) as dscto, "
      "(select costo_ultima_compra from get_ultcom_art(a.articulo_id)) as costo, "
      "(select fecha_ultima_compra from get_ultcom_art(a.articulo_id)) as fecha");
  QString uniones;
  if (c.almacenLocalizacion)
    columnas += QStringLiteral(", (select first 1 n.localizacion from niveles_articulos n "
                               "where n.articulo_id = a.articulo_id and n.almacen_id = :alm) as loc");
  if (c.conPuntos) columnas += QStringLiteral(", l.valor_puntos");
  for (std::size_t m = 1; m <= c.listas.size(); ++m) {
    columnas += QStringLiteral(", p%1.precio as ").arg(m) + NombrePrecio(m);
    uniones += QStringLiteral(" left join precios_articulos p%1 on p%1.articulo_id = a.articulo_id "
                              "and p%1.precio_empresa_id = :pr%1 and p%1.moneda_id = :monId")
                   .arg(m);
  }
  return columnas + QStringLiteral(" from articulos a") + uniones +
         QStringLiteral(" left join libres_articulos l on l.articulo_id = a.articulo_id"
                        " left join claves_articulos c on c.articulo_id = a.articulo_id"
                        " and c.rol_clave_art_id = :rol where a.articulo_id = ") +
         marcaId +
         // An article with two keys of the label role gives two rows: both
         // reads take the first, the key stored first.
         QStringLiteral(" order by c.clave_articulo_id");
}

QString EtiquetasStore::BloqueArticulos(const ConsultaArticulo& c) {
  if (!tiposLeidos_) tiposLeidos_ = leeTiposLeidos();
  if (tiposLeidos_->size() != 3) return {};
  // The outputs in the order of the select's columns: the procedures'
  // take their own domains, the others their columns' types, so that each
  // value comes as the single read gives it.
  std::vector<fb::ParametroLote> salidas{
      {QStringLiteral("NOMBRE"), QStringLiteral("TYPE OF COLUMN ARTICULOS.NOMBRE")},
      {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("TYPE OF COLUMN CLAVES_ARTICULOS.CLAVE_ARTICULO")},
      {QStringLiteral("DSCTO"), (*tiposLeidos_)[0]},
      {QStringLiteral("COSTO"), (*tiposLeidos_)[1]},
      {QStringLiteral("FECHA"), (*tiposLeidos_)[2]}};
  std::vector<fb::ParametroLote> entradas{
      {QStringLiteral("ROL"), QStringLiteral("TYPE OF COLUMN CLAVES_ARTICULOS.ROL_CLAVE_ART_ID")}};
  if (c.almacenLocalizacion) {
    salidas.push_back({QStringLiteral("LOC"), QStringLiteral("TYPE OF COLUMN NIVELES_ARTICULOS.LOCALIZACION")});
    entradas.push_back({QStringLiteral("ALM"), QStringLiteral("TYPE OF COLUMN NIVELES_ARTICULOS.ALMACEN_ID")});
  }
  if (c.conPuntos)
    salidas.push_back({QStringLiteral("VALOR_PUNTOS"), QStringLiteral("TYPE OF COLUMN LIBRES_ARTICULOS.VALOR_PUNTOS")});
  if (!c.listas.empty())
    entradas.push_back({QStringLiteral("MONID"), QStringLiteral("TYPE OF COLUMN PRECIOS_ARTICULOS.MONEDA_ID")});
  for (std::size_t m = 1; m <= c.listas.size(); ++m) {
    salidas.push_back({NombrePrecio(m), QStringLiteral("TYPE OF COLUMN PRECIOS_ARTICULOS.PRECIO")});
    entradas.push_back(
        {QStringLiteral("PR%1").arg(m), QStringLiteral("TYPE OF COLUMN PRECIOS_ARTICULOS.PRECIO_EMPRESA_ID")});
  }
  // The single read's marks name the block's inputs.
  return BloquePorIds(entradas, salidas, SentenciaArticulo(c, QStringLiteral(":ARTICULO_ID")));
}

QString EtiquetasStore::BloquePorIds(const std::vector<fb::ParametroLote>& entradas,
                                     const std::vector<fb::ParametroLote>& salidas, const QString& lectura) {
  // The ids come as one packed text: the block is as cheap to prepare as
  // the single read, and each id runs that same read (its index lookups,
  // its few rows sorted) where a join of the batch to the articles cost
  // more per row than the single read, and an IN list of the batch was
  // tested again against every row it found.
  fb::BloqueEmpacado b;
  b.comunes = entradas;
  b.columnas = {kIdBloque};
  b.salidas = salidas;
  b.salidas.push_back({QStringLiteral("ARTICULO_ID"), QStringLiteral("INTEGER")});
  QStringList destinos;
  for (const fb::ParametroLote& s : salidas) destinos << u':' + s.nombre;
  b.cuerpo = QStringLiteral("    ARTICULO_ID = ID;\n    FOR ") + lectura + QStringLiteral("\n    INTO ") +
             destinos.join(QStringLiteral(", ")) + QStringLiteral(" DO SUSPEND;");
  return b.texto();
}

QByteArray EtiquetasStore::TextoIds(const std::vector<int>& ids, std::size_t desde) {
  static_assert(kIdsPorBloque * 11 <= fb::kBytesEmpacados, "a text holds every id of a block");
  fb::Empaque texto({kIdBloque}, kIdsPorBloque);
  texto.llena(desde, std::min(ids.size(), desde + kIdsPorBloque),
              [&](std::size_t j) { return QByteArrayList{QByteArray::number(ids[j])}; });
  return texto.texto();
}

QStringList EtiquetasStore::leeTiposLeidos() {
  fb::Query& q = consulta(QStringLiteral(
      "select rdb$procedure_name, rdb$parameter_name, rdb$field_source from rdb$procedure_parameters "
      "where rdb$parameter_type = 1 and rdb$package_name is null "
      "and rdb$procedure_name in ('KVR_GET_DSCTO_ART', 'GET_ULTCOM_ART')"));
  q.exec();
  const std::vector<std::pair<QString, QString>> buscadas{{QStringLiteral("KVR_GET_DSCTO_ART"), QStringLiteral("DESCUENTO")},
                                                          {QStringLiteral("GET_ULTCOM_ART"), QStringLiteral("COSTO_ULTIMA_COMPRA")},
                                                          {QStringLiteral("GET_ULTCOM_ART"), QStringLiteral("FECHA_ULTIMA_COMPRA")}};
  QStringList tipos(static_cast<qsizetype>(buscadas.size()));
  while (q.fetch()) {
    const std::pair<QString, QString> salida{q.campo(QStringLiteral("RDB$PROCEDURE_NAME")).aString().trimmed(),
                                             q.campo(QStringLiteral("RDB$PARAMETER_NAME")).aString().trimmed()};
    const QString dominio = q.campo(QStringLiteral("RDB$FIELD_SOURCE")).aString().trimmed();
    for (std::size_t i = 0; i < buscadas.size(); ++i)
      if (buscadas[i] == salida && fb::esIdentificador(dominio))
        tipos[static_cast<qsizetype>(i)] = QStringLiteral("TYPE OF \"%1\"").arg(dominio);
  }
  // An output the catalogue does not name leaves the block out.
  for (const QString& t : tipos)
    if (t.isEmpty()) return {};
  return tipos;
}

int EtiquetasStore::EntradasPrecio() {
  if (!entradas_) {
    fb::Query& q = consulta(QStringLiteral(
        "select count(*) as n from rdb$procedure_parameters where rdb$procedure_name = 'PRECIO_CON_IMPTO_SI' "
        "and rdb$parameter_type = 0"));
    const auto fila = q.unaFila();
    entradas_ = fila ? (*fila)[QStringLiteral("N")].aInt() : 0;
  }
  return *entradas_;
}

valores::Dinero EtiquetasStore::PrecioConImpuesto(const EntradaPrecio& e) {
  const int n = EntradasPrecio();
  const auto argumentos = ArgumentosPrecio(n, e);
  if (!argumentos) return {};
  if (precargaConsulta_ && e.moneda == precargaConsulta_->moneda && e.hoy == precargaHoy_ &&
      e.sucursal == precargaSucursal_)
    if (const auto i = precargaPrecios_.find({e.articulo, e.lista.diezmilesimos()}); i != precargaPrecios_.end())
      return i->second;
  if (!qPrecio_) {
    QStringList marcas;
    for (int i = 1; i <= n; ++i) marcas << QStringLiteral(":e%1").arg(i);
    qPrecio_ = &consulta(QStringLiteral("execute procedure PRECIO_CON_IMPTO_SI(%1)").arg(marcas.join(u',')));
  } else {
    qPrecio_->close();
    qPrecio_->clearBindings();
  }
  fb::Query& q = *qPrecio_;
  static const QStringList nombres = [] {
    QStringList l;
    for (int i = 1; i <= 12; ++i) l << QStringLiteral("e%1").arg(i);
    return l;
  }();
  for (int i = 0; i < n; ++i) q.bind(nombres[i], (*argumentos)[static_cast<std::size_t>(i)]);
  const auto fila = q.unaFila();
  // The price is the procedure's first output, whatever each installation's
  // version of it calls it (the read-ahead's block takes it the same way).
  return fila ? (*fila)[0].aDinero() : valores::Dinero();
}

bool EtiquetasStore::ExistePuntos() {
  try {
    fb::Query& q = consulta(QStringLiteral("select atributo_id from atributos where nombre = 'VALOR_PUNTOS'"));
    if (!q.unaFila()) return false;
    fb::Query& v = consulta(QStringLiteral("select first 1 valor_puntos from libres_articulos"));
    v.exec();
    v.close();
    return true;
  } catch (const fb::Error&) {
    return false;
  }
}

bool EtiquetasStore::ExisteCampo2(const QString& tabla, const QString& campo) {
  fb::Query& q = consulta(QStringLiteral(
      "select count(*) as n from rdb$relation_fields where rdb$relation_name = :t and rdb$field_name = :f"));
  q.bind(QStringLiteral("t"), tabla).bind(QStringLiteral("f"), campo);
  const auto fila = q.unaFila();
  return fila && (*fila)[QStringLiteral("N")].aInt() > 0;
}

int EtiquetasStore::SucursalMatriz() {
  fb::Query& q = consulta(QStringLiteral("select first 1 sucursal_id from sucursales where es_matriz = true"));
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("SUCURSAL_ID")].aInt() : 0;
}

std::vector<ListaPrecio> EtiquetasStore::ListasPrecios() {
  fb::Query& q = consulta(QStringLiteral("select precio_empresa_id, nombre from precios_empresa order by nombre"));
  q.exec();
  std::vector<ListaPrecio> listas;
  while (q.fetch())
    listas.push_back(
        {q.campo(QStringLiteral("PRECIO_EMPRESA_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString()});
  return listas;
}

std::vector<int> EtiquetasStore::AtributosArticulos() {
  fb::Query& q = consulta(QStringLiteral("select atributo_id from atributos where clave_objeto = 'ARTICULOS' order by nombre"));
  q.exec();
  std::vector<int> ids;
  while (q.fetch()) ids.push_back(q.campo(QStringLiteral("ATRIBUTO_ID")).aInt());
  return ids;
}

std::optional<CampoLibre> EtiquetasStore::CampoLibreDe(int atributo) {
  fb::Query& q = consulta(QStringLiteral("select nombre_columna, tipo, longitud from atributos where atributo_id = :ID"));
  q.bind(QStringLiteral("ID"), atributo);
  const auto fila = q.unaFila();
  if (!fila) return std::nullopt;
  CampoLibre c;
  c.atributo = atributo;
  c.columna = (*fila)[QStringLiteral("NOMBRE_COLUMNA")].aString().trimmed().toUpper();
  const QString tipo = (*fila)[QStringLiteral("TIPO")].aString().trimmed().toUpper();
  c.tipo = tipo.isEmpty() ? QChar() : tipo.at(0);
  c.longitud = (*fila)[QStringLiteral("LONGITUD")].aInt();
  // The column name is catalogue text that goes into a statement: only a
  // column the table really has, and only as a quoted identifier.
  if (!fb::esIdentificador(c.columna) || !ExisteCampo2(QStringLiteral("LIBRES_ARTICULOS"), c.columna))
    return std::nullopt;
  return c;
}

QVariantList EtiquetasStore::ValoresLibres(int articulo, const std::vector<CampoLibre>& campos) {
  auto r = ValoresLibres(std::vector<int>{articulo}, campos);
  return r.empty() ? QVariantList() : r.begin()->second;
}

std::map<int, QVariantList> EtiquetasStore::ValoresLibres(const std::vector<int>& articulos,
                                                          const std::vector<CampoLibre>& campos) {
  std::map<int, QVariantList> r;
  if (campos.empty()) return r;
  // Each column goes under a name of its own, in the column's own type: a
  // free column may be called like another one, like the id or like the
  // block's variables.
  std::vector<fb::ParametroLote> salidas;
  QStringList columnas;
  for (const CampoLibre& c : campos) {
    const QString columna = u'"' + fb::exigeIdentificador(c.columna) + u'"';
    salidas.push_back(
        {QStringLiteral("LIBRE%1").arg(salidas.size()), QStringLiteral("TYPE OF COLUMN LIBRES_ARTICULOS.") + columna});
    columnas << QStringLiteral("l.") + columna;
  }
  const QString texto = BloquePorIds({}, salidas,
                                     QStringLiteral("select ") + columnas.join(u',') +
                                         QStringLiteral(" from libres_articulos l where l.articulo_id = :ARTICULO_ID"));
  if (!qLibres_ || qLibres_->sql() != texto) {
    qLibres_ = std::make_unique<fb::Query>(db_, tr_);
    qLibres_->setParamCheck(false);
    qLibres_->setSql(texto);
  }
  fb::Query& q = *qLibres_;
  // Only an ERP article has values: a typed one comes as 0.
  std::vector<int> ids;
  for (int a : articulos)
    if (a > 0) ids.push_back(a);
  for (std::size_t desde = 0; desde < ids.size(); desde += kIdsPorBloque) {
    q.close();
    q.clearBindings();
    q.bind(0, TextoIds(ids, desde));
    q.exec();
    // The block gives the id's place, the columns in their order, then the id.
    while (q.fetch()) {
      QVariantList valores;
      for (std::size_t i = 0; i < campos.size(); ++i) {
        const fb::Campo v = q.campo(static_cast<int>(i) + 1);
        valores << (v.esNulo() ? QVariant() : campos[i].esLista() ? QVariant(v.aInt()) : v.aVariant());
      }
      r[q.campo(static_cast<int>(campos.size()) + 1).aInt()] = valores;
    }
  }
  // List entries show their text; many articles share an entry, each read once per print.
  for (int art : articulos) {
    QVariantList& valores = r[art];
    if (valores.isEmpty())
      for (std::size_t i = 0; i < campos.size(); ++i) valores << QVariant();
    for (std::size_t i = 0; i < campos.size(); ++i) {
      if (!campos[i].esLista() || !valores[static_cast<int>(i)].isValid()) continue;
      const auto llave = std::make_pair(campos[i].atributo, valores[static_cast<int>(i)].toInt());
      auto hecho = entradasLista_.find(llave);
      if (hecho == entradasLista_.end()) {
        fb::Query& l = consulta(QStringLiteral(
            "select valor_desplegado from listas_atributos where atributo_id = :atrib and lista_atrib_id = :lista"));
        l.bind(QStringLiteral("atrib"), campos[i].atributo).bind(QStringLiteral("lista"), llave.second);
        const auto texto = l.unaFila();
        const QVariant desplegado =
            texto ? QVariant((*texto)[QStringLiteral("VALOR_DESPLEGADO")].aString()) : QVariant();
        hecho = entradasLista_.emplace(llave, desplegado).first;
      }
      valores[static_cast<int>(i)] = hecho->second;
    }
  }
  return r;
}

std::vector<EtiquetasStore::Solicitud> EtiquetasStore::SolicitudesColectora() {
  fb::Query& q =
      consulta(QStringLiteral("SELECT  Sum(Cantidad) AS Cantidad,Clave\nFROM KVR_ETIQUETAS_COLECTORA\nGROUP BY 2"));
  q.exec();
  std::vector<Solicitud> s;
  while (q.fetch())
    s.push_back({q.campo(QStringLiteral("CLAVE")).aString(), q.campo(QStringLiteral("CANTIDAD")).aInt()});
  return s;
}

// --- the read-ahead ----------------------------------------------------------

void EtiquetasStore::OlvidaPrecarga() {
  precarga_.clear();
  precargaClaves_.clear();
  precargaConsulta_.reset();
  precargaRol_ = 0;
  precargaHoy_ = QDate();
  precargaSucursal_ = 0;
  precargaPrecios_.clear();
}

void EtiquetasStore::Precarga(const std::vector<int>& articulos, const std::map<QString, int>& claves,
                              const ConsultaArticulo& c, int rolAlterno, const QDate& hoy, int sucursal) {
  OlvidaPrecarga();
  std::vector<int> ids;
  const auto agrega = [&](int a) {
    if (a > 0 && precarga_.emplace(a, Precargado{}).second) ids.push_back(a);
  };
  for (int a : articulos) agrega(a);
  for (const auto& [clave, a] : claves) agrega(a);
  try {
    precargaClaves_ = claves;
    precargaConsulta_ = c;
    precargaHoy_ = hoy;
    precargaSucursal_ = sucursal;
    std::vector<int> alternas = ids;
    // AgregaArticulo asks the alternate key of a key of no article too (of article 0).
    for (const auto& [clave, a] : claves)
      if (a == 0) {
        precarga_.emplace(0, Precargado{});
        alternas.push_back(0);
        break;
      }
    if (ids.empty() && alternas.empty()) return;
    if (!ids.empty()) precargaArticulos(ids);
    if (rolAlterno != 0) {
      precargaRol_ = rolAlterno;
      precargaClavesAlternas(alternas);
    }
    if (!ids.empty() && !c.listas.empty()) precargaPrecios(ids);
  } catch (...) {
    // Half a read-ahead would answer for articles it never read.
    OlvidaPrecarga();
    throw;
  }
}

void EtiquetasStore::precargaArticulos(const std::vector<int>& ids) {
  const ConsultaArticulo& c = *precargaConsulta_;
  const QString texto = BloqueArticulos(c);
  if (texto.isEmpty()) return;  // each article is read by its own statement
  if (!qArticulos_ || qArticulos_->sql() != texto) {
    qArticulos_ = std::make_unique<fb::Query>(db_, tr_);
    qArticulos_->setParamCheck(false);
    qArticulos_->setSql(texto);
  }
  fb::Query& q = *qArticulos_;
  for (std::size_t desde = 0; desde < ids.size(); desde += kIdsPorBloque) {
    q.close();
    q.clearBindings();
    int p = 0;
    q.bind(p++, TextoIds(ids, desde));
    q.bind(p++, c.rol);
    if (c.almacenLocalizacion) q.bind(p++, *c.almacenLocalizacion);
    if (!c.listas.empty()) q.bind(p++, c.moneda);
    for (int lista : c.listas) q.bind(p++, lista);
    q.exec();
    while (q.fetch()) {
      Precargado& a = precarga_[q.campo(QStringLiteral("ARTICULO_ID")).aInt()];
      // An article of two rows (two keys of the label role) keeps the first, as its one-row read does.
      if (a.leido) continue;
      a.articulo = ArticuloDe([&q](const QString& nombre) { return q.campo(nombre); }, c);
      a.leido = true;
    }
  }
  for (int id : ids) precarga_[id].leido = true;  // one without a row is no article
}

void EtiquetasStore::precargaClavesAlternas(const std::vector<int>& ids) {
  fb::Query& q = consulta(QStringLiteral(
      "select c.articulo_id, c.clave_articulo from ") + TablaArticulos(kPorLote) +
      QStringLiteral(" join claves_articulos c on c.articulo_id = x.v "
                     "join roles_claves_articulos r on r.rol_clave_art_id = c.rol_clave_art_id "
                     "where c.rol_clave_art_id = :idrol"));
  std::set<int> vistos;
  for (std::size_t desde = 0; desde < ids.size(); desde += kPorLote) {
    q.close();
    q.bind(QStringLiteral("idrol"), precargaRol_);
    LigaLote(q, ids, desde);
    q.exec();
    while (q.fetch()) {
      const int a = q.campo(QStringLiteral("ARTICULO_ID")).aInt();
      if (vistos.insert(a).second) precarga_[a].claveAlterna = q.campo(QStringLiteral("CLAVE_ARTICULO")).aString();
    }
  }
}

QString EtiquetasStore::textoPrecios() {
  if (!textoPrecios_) textoPrecios_ = leeTextoPrecios();
  return *textoPrecios_;
}

QString EtiquetasStore::leeTextoPrecios() {
  // The block's parameters and outputs take the procedure's own types (the
  // domains the catalogue names), so each value converts as in one call.
  fb::Query& t = consulta(QStringLiteral(
      "select rdb$parameter_type, rdb$field_source from rdb$procedure_parameters "
      "where rdb$procedure_name = 'PRECIO_CON_IMPTO_SI' order by rdb$parameter_type, rdb$parameter_number"));
  t.exec();
  QStringList entradas, salidas;
  while (t.fetch()) {
    const QString dominio = t.campo(QStringLiteral("RDB$FIELD_SOURCE")).aString().trimmed();
    if (!fb::esIdentificador(dominio)) return {};
    (t.campo(QStringLiteral("RDB$PARAMETER_TYPE")).aInt() == 0 ? entradas : salidas)
        << QStringLiteral("TYPE OF \"%1\"").arg(dominio);
  }
  t.close();
  const int n = static_cast<int>(entradas.size());
  if (n < 2 || salidas.isEmpty() || n != EntradasPrecio()) return {};
  // The article and the list price change per call and come packed; the
  // other inputs are the same for all of them. The prices go back packed
  // too, "place price," in texts as long as a VARCHAR holds: ten thousand
  // of them are a few rows, where a row each took a fetch per few hundred.
  fb::BloqueEmpacado b;
  QStringList argumentos{QStringLiteral(":A"), QStringLiteral(":P")}, destinos{QStringLiteral(":PRECIO")};
  for (int i = 2; i < n; ++i) {
    b.comunes.push_back({QStringLiteral("E%1").arg(i), entradas[i]});
    argumentos << QStringLiteral(":E%1").arg(i);
  }
  b.locales = QStringLiteral("DECLARE PRECIO %1;\n").arg(salidas[0]);
  for (int i = 1; i < salidas.size(); ++i) {
    b.locales += QStringLiteral("DECLARE S%1 %2;\n").arg(i).arg(salidas[i]);
    destinos << QStringLiteral(":S%1").arg(i);
  }
  b.columnas = {fb::ColumnaEntera(QStringLiteral("A")), {QStringLiteral("P"), entradas[1]}};
  b.salidas = {{QStringLiteral("PRECIOS"), QStringLiteral("VARCHAR(%1) CHARACTER SET NONE").arg(fb::kBytesEmpacados)}};
  b.cuerpo = QStringLiteral(
                 "    EXECUTE PROCEDURE PRECIO_CON_IMPTO_SI(%1) RETURNING_VALUES %2;\n"
                 "    IF (OCTET_LENGTH(PRECIOS) > %3) THEN\n"
                 "    BEGIN\n"
                 "      SUSPEND;\n"
                 "      PRECIOS = NULL;\n"
                 "    END\n"
                 "    PRECIOS = COALESCE(PRECIOS, '') || I || ' ' || COALESCE(PRECIO, 'N') || ',';")
                 .arg(argumentos.join(QStringLiteral(", ")), destinos.join(QStringLiteral(", ")))
                 .arg(fb::kBytesEmpacados - 80);
  b.final = QStringLiteral("  IF (PRECIOS IS NOT NULL) THEN SUSPEND;");
  return b.texto();
}

namespace {

// A price as the block writes it ("-12.345600", or N for none), rounded to
// the ten-thousandth as the procedure's own output is read.
valores::Dinero PrecioLeido(QStringView texto) {
  if (texto == u"N") return {};
  const auto precio = valores::Dinero::lee(texto.toString());
  if (!precio) throw fb::Error({}, QStringLiteral("Un precio leído no es un número: %1").arg(texto));
  return *precio;
}

}  // namespace

void EtiquetasStore::precargaPrecios(const std::vector<int>& ids) {
  const ConsultaArticulo& c = *precargaConsulta_;
  // Every (article, list) call, with the arguments one call would get.
  std::vector<std::vector<fb::Valor>> llamadas;
  std::vector<std::pair<int, std::int64_t>> llaves;
  const int n = EntradasPrecio();
  if (!ArgumentosPrecio(n, {})) return;  // no call: PrecioConImpuesto answers 0 by itself
  for (int id : ids) {
    const std::optional<ArticuloLeido>& a = precarga_[id].articulo;
    if (!a) continue;
    for (std::size_t m = 0; m < c.listas.size(); ++m) {
      const auto argumentos = ArgumentosPrecio(n, {id, a->precios[m], c.moneda, precargaHoy_, precargaSucursal_});
      if (precargaPrecios_.emplace(std::make_pair(id, a->precios[m].diezmilesimos()), valores::Dinero()).second) {
        llamadas.push_back(*argumentos);
        llaves.emplace_back(id, a->precios[m].diezmilesimos());
      }
    }
  }
  if (llamadas.empty()) return;
  const QString texto = textoPrecios();
  if (texto.isEmpty()) {
    // Inputs of a shape the block cannot declare: each price is read by its own call.
    precargaPrecios_.clear();
    return;
  }
  if (!qPrecios_) {
    qPrecios_ = std::make_unique<fb::Query>(db_, tr_);
    qPrecios_->setParamCheck(false);
    qPrecios_->setSql(texto);
  }
  fb::Query& q = *qPrecios_;
  const std::vector<fb::Valor>& comunes = llamadas.front();
  fb::Empaque empaque({fb::ColumnaEntera(QStringLiteral("A")), {QStringLiteral("P"), QString()}}, kPreciosPorTexto);
  for (std::size_t desde = 0, hasta = 0; desde < llamadas.size(); desde = hasta) {
    hasta = empaque.llena(desde, llamadas.size(), [&](std::size_t j) {
      return QByteArrayList{QByteArray::number(llaves[j].first),
                            valores::Dinero::deDiezmilesimos(llaves[j].second).texto().toLatin1()};
    });
    q.close();
    q.clearBindings();
    q.bind(0, empaque.texto());
    int p = 1;
    for (int i = 2; i < n; ++i) q.bind(p++, comunes[static_cast<std::size_t>(i)]);
    q.exec();
    while (q.fetch()) {
      const QString precios = q.campo(QStringLiteral("PRECIOS")).aString();
      for (const QStringView par : QStringTokenizer(precios, u',', Qt::SkipEmptyParts)) {
        const qsizetype blanco = par.indexOf(u' ');
        const std::size_t lugar = desde + static_cast<std::size_t>(par.left(blanco).toInt());
        if (blanco < 0 || lugar >= hasta) throw fb::Error({}, QStringLiteral("Un precio leído no es de esta lectura"));
        precargaPrecios_[llaves[lugar]] = PrecioLeido(par.mid(blanco + 1));
      }
    }
  }
}

}  // namespace etiquetas
