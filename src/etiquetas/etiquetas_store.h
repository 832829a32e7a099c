#pragma once
// What the label window reads from the company database, on the
// connection and transaction it is given (the view transaction, which its
// statements start when it is not active): article lookups by key, an
// article with its prices for the label list, the procedure that puts the
// taxes on a price, the custom article fields and their values, the price
// lists, the head office and the label requests of the collector table. It
// writes nothing. Statements are prepared once per text and run again with
// new values.

#include "etiquetas/precio_etiqueta.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"
#include "plataforma/valores/dinero.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace etiquetas {

struct ListaPrecio {
  int id = 0;
  QString nombre;
};

// A custom article field chosen for labels: its attribute, its column of
// libres_articulos and how its value reads ("L" list entries show their text).
struct CampoLibre {
  int atributo = 0;
  QString columna;  // as the catalogue names it, upper case
  QChar tipo;       // "N", "F", "C", "L", "S"
  int longitud = 0;
  QString campo() const { return QStringLiteral("k") + columna; }
  bool esLista() const { return tipo == QLatin1Char('L'); }
};

// How an article is read for the list.
struct ConsultaArticulo {
  std::vector<int> listas;   // the chosen price lists, in order
  int moneda = 0;            // iMoneda1
  int rol = 0;               // the label key role
  std::optional<int> almacenLocalizacion;
  bool conPuntos = false;
  bool operator==(const ConsultaArticulo&) const = default;
};

struct ArticuloLeido {
  QString nombre;
  QString clave;       // of the label role; empty when it has none
  double dscto = 0;
  double costo = 0;
  QDate fecha;
  QString localizacion;
  QVariant puntos;
  std::vector<valores::Dinero> precios;  // per list, 0 when the list has no price
};

class EtiquetasStore {
 public:
  EtiquetasStore(fb::Database& db, fb::Transaction& tr);
  ~EtiquetasStore();

  // The article of `clave`, a key of any role; 0 when none.
  int IdArticuloClave(const QString& clave);
  // The article's key of role `rol`; empty when it has none.
  QString ClaveAlterna(int articulo, int rol);
  std::optional<ArticuloLeido> LeeArticulo(int articulo, const ConsultaArticulo& c);

  // The number of inputs of PRECIO_CON_IMPTO_SI (read once).
  int EntradasPrecio();
  // Its first output for `e`; 0 when its inputs are of no known version.
  valores::Dinero PrecioConImpuesto(const EntradaPrecio& e);

  bool ExistePuntos();
  bool ExisteCampo2(const QString& tabla, const QString& campo);
  int SucursalMatriz();  // 0 when there is none
  std::vector<ListaPrecio> ListasPrecios();  // by name
  // The ids of the article attributes, by name: the n-th setting
  // CampoPartEtiqueta<n> is read for the n-th of them.
  std::vector<int> AtributosArticulos();
  // The attribute, when it exists and its column is one of libres_articulos.
  std::optional<CampoLibre> CampoLibreDe(int atributo);
  // The values of `campos` for one article, in order (lists by their
  // display text; null when the article has no value).
  QVariantList ValoresLibres(int articulo, const std::vector<CampoLibre>& campos);
  // The same for many articles, kIdsPorBloque of them to a statement (not a
  // round trip per article); an article without a row gets empty values.
  std::map<int, QVariantList> ValoresLibres(const std::vector<int>& articulos, const std::vector<CampoLibre>& campos);
  // Forgets the list entries' texts ValoresLibres keeps (at the start of each print).
  void OlvidaEntradasLista() { entradasLista_.clear(); }

  struct Solicitud {
    QString clave;
    int cantidad = 0;
  };
  std::vector<Solicitud> SolicitudesColectora();

  // What the label list reads of each article it adds (the article for
  // `c`, its key of role `rolAlterno` when that is not 0, the price with tax
  // of each list of `c` for `hoy` and `sucursal`), read ahead for many
  // articles: a few statements per kPorLote articles instead of two or more
  // round trips an article. `claves` are keys looked up already, each with
  // its article (0 for none): IdArticuloClave answers for them and their
  // articles are read ahead too. Until OlvidaPrecarga those reads answer
  // from memory; any other read goes to the database.
  void Precarga(const std::vector<int>& articulos, const std::map<QString, int>& claves, const ConsultaArticulo& c,
                int rolAlterno, const QDate& hoy, int sucursal);
  void OlvidaPrecarga();

  // Alternate keys per statement of the read-ahead.
  static constexpr int kPorLote = 200;
  // Price calls to a statement of the read-ahead, their inputs and their
  // prices each packed in one text (and fewer when the text is full first).
  static constexpr int kPreciosPorTexto = 2000;
  // Articles to a statement of the read-ahead's block, whose ids travel as
  // one text: it costs no more to prepare for more of them.
  static constexpr int kIdsPorBloque = 1000;

 private:
  struct Precargado {
    bool leido = false;  // the article was read (not only its alternate key)
    std::optional<ArticuloLeido> articulo;
    QString claveAlterna;
  };
  void precargaArticulos(const std::vector<int>& ids);
  void precargaClavesAlternas(const std::vector<int>& ids);
  void precargaPrecios(const std::vector<int>& ids);
  // The block of packed calls of PRECIO_CON_IMPTO_SI (read once); empty
  // when its inputs are of a shape it cannot declare.
  QString textoPrecios();
  QString leeTextoPrecios();

  fb::Query& consulta(const QString& sql);
  // The read of one article for `c`, its id the mark `marcaId`.
  static QString SentenciaArticulo(const ConsultaArticulo& c, const QString& marcaId);
  // The read-ahead of kIdsPorBloque articles for `c`: a block that runs
  // SentenciaArticulo for each id of a packed text; its inputs by position
  // (the ids, the role, then the warehouse, the currency and the lists that
  // `c` asks for). Empty when the catalogue does not give the types of the
  // procedures' outputs it reads.
  QString BloqueArticulos(const ConsultaArticulo& c);
  QStringList leeTiposLeidos();
  // A block that runs `lectura` (its id the variable :ARTICULO_ID) for each
  // id of the packed text TextoIds gives, its first input, and returns each
  // row read INTO `salidas` (in the order of the read's columns) after the
  // id's place I, with the id as ARTICULO_ID; `entradas` follow the ids.
  static QString BloquePorIds(const std::vector<fb::ParametroLote>& entradas,
                              const std::vector<fb::ParametroLote>& salidas, const QString& lectura);
  // The packed text of up to kIdsPorBloque of `ids` from `desde`.
  static QByteArray TextoIds(const std::vector<int>& ids, std::size_t desde);

  fb::Database& db_;
  fb::Transaction& tr_;
  std::vector<std::pair<QString, std::unique_ptr<fb::Query>>> consultas_;
  std::optional<int> entradas_;
  std::optional<QString> textoPrecios_;
  fb::Query* qArticulo_ = nullptr;
  int formaArticulo_ = -1;
  fb::Query* qPrecio_ = nullptr;
  std::unique_ptr<fb::Query> qPrecios_;  // the block of the price calls, packed
  std::optional<QStringList> tiposLeidos_;  // the discount's, the cost's and the date's (BloqueArticulos)
  std::unique_ptr<fb::Query> qArticulos_;   // BloqueArticulos, positional
  std::unique_ptr<fb::Query> qLibres_;      // ValoresLibres' block, positional
  std::map<std::pair<int, int>, QVariant> entradasLista_;  // (attribute, entry) -> its display text
  std::map<int, Precargado> precarga_;
  std::map<QString, int> precargaClaves_;  // every key read ahead; 0: no article has it
  std::optional<ConsultaArticulo> precargaConsulta_;
  int precargaRol_ = 0;
  QDate precargaHoy_;
  int precargaSucursal_ = 0;
  // (article, list price in ten-thousandths) -> the price with tax
  std::map<std::pair<int, std::int64_t>, valores::Dinero> precargaPrecios_;
};

}  // namespace etiquetas
