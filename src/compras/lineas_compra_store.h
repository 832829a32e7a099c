#pragma once
// The reads and procedures of purchase lines, each statement prepared once
// for the life of the editor: the key lookup, the article, the suppliers
// that sell it, its proposed price and discount, the price conversion of
// many lines in one batch, the stored document's total and the registry
// values of the price check. Everything runs on the view transaction, so
// the editor's reads leave the update transaction (and what a unit of work
// holds on it) alone. Errors reach the caller as fb::Error.
//
//   compras::LineasCompraStore store(sesion);
//   const auto a = store.Articulo(id);            // nullopt: no such article
//   const Dinero p = store.PrecioProveedor(prov, id, moneda);

#include "compras/codigos_compra.h"
#include "plataforma/fb/fb.h"
#include "plataforma/valores/dinero.h"

#include <QDate>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace comun {
class Sesion;
}

namespace compras {

using valores::Dinero;

struct ArticuloCompra {
  int id = 0;
  QString clave;        // the principal key
  QString nombre;
  QString almacenable;  // ES_ALMACENABLE
  QString estatus;
  QString unidad;       // UNIDAD_COMPRA
  TipoSeguimiento seguimiento = TipoSeguimiento::Normal;
  double impuesto = 0;  // the highest PCTJE_IMPUESTO of its taxes
  double contenido = 0;  // CONTENIDO_UNIDAD_COMPRA
  QString juego;        // ES_JUEGO
};

// A price to bring into another currency.
struct PrecioEnMoneda {
  Dinero precio;
  int moneda = 0;
};

// The read of one article (:ID) with its principal key and its highest tax.
QString SqlArticulo();

class LineasCompraStore {
 public:
  explicit LineasCompraStore(comun::Sesion& sesion);

  // ARTICULO_ID of a key of any role; 0 when none.
  int BuscaClave(const QString& clave);
  std::optional<ArticuloCompra> Articulo(int id);
  // The suppliers with a purchase price of the article.
  std::vector<int> ProveedoresDe(int articulo);
  // precio_unitario of GET_PRECIO_ARTPRO_MON for today, as money.
  Dinero PrecioProveedor(int proveedor, int articulo, int moneda);
  // costo of KVR_CMP_ART_UNO (local currency) converted into `moneda` when
  // that is above 0, as money.
  Dinero CostoPropuesto(int articulo, int proveedor, int moneda);
  // The first output of get_dscto_art_cm.
  double Descuento(int proveedor, int articulo, const QDate& fecha, double unidades);
  // convierte_precio_unit of every price into `destino`, rounded to four
  // decimals by the procedure; a few batches, not one call per price.
  std::vector<Dinero> ConviertePrecios(const std::vector<PrecioEnMoneda>& precios, int destino);
  // The highest tax percentage of each article, in one statement per batch.
  std::unordered_map<int, double> ImpuestosDe(const std::vector<int>& articulos);
  // The fourteenth output (TOTAL) of CALC_TOTALES_DOCTO_CM(:id, 'S').
  Dinero TotalDocumento(int documento);
  // VALOR of a registry entry; empty when there is none.
  QString Registro(const QString& nombre);

  // What AgregaArt reads of each new line (the article, the supplier's price
  // or the proposed cost, the discount for one unit, the article's suppliers
  // with `conProveedores`), read ahead for many articles of one supplier and
  // currency: one statement per kIdsPorBloque articles instead of three or
  // four round trips a line. Until OlvidaPrecarga those reads of those
  // articles answer from memory; any other read goes to the database.
  void Precarga(const std::vector<int>& articulos, int proveedor, int moneda, bool costoCompras,
                bool conProveedores);
  // The article of a scanned or typed key, as BuscaClave finds it (0: none),
  // with the same read-ahead of it, all in one statement: a key at the
  // counter costs one round trip, not one for each of AgregaArt's reads.
  // The caller forgets it once the key is taken, so the next key reads
  // the article, its price and its discount afresh.
  int PrecargaClave(const QString& clave, int proveedor, int moneda, bool costoCompras, bool conProveedores);
  void OlvidaPrecarga();

  // Rows per batch of the conversion and the tax read.
  static constexpr int kPorLote = 200;
  // Articles to a statement of the read-ahead, whose ids travel as one
  // packed text: it costs no more to prepare for more of them.
  static constexpr int kIdsPorBloque = 1000;

 private:
  struct Precargado {
    std::optional<ArticuloCompra> articulo;
    Dinero precio;  // the price, or the proposed cost when the read-ahead took costs
    double descuento = 0;
    std::vector<int> proveedores;
  };
  const Precargado* precargado(int articulo) const;
  void recuerdaComunes(int proveedor, int moneda, bool costoCompras, bool conProveedores);
  void ligaComunes(fb::Query& q) const;
  void precargaBloques(const std::vector<int>& ids);
  // Keeps the rows of an executed read-ahead; the article of the last (0: none).
  int leePrecarga(fb::Query& q);

  comun::Sesion& s_;
  fb::Query qClave_;
  fb::Query qArticulo_;
  fb::Query qProveedores_;
  fb::Query qPrecio_;
  fb::Query qCosto_;
  fb::Query qDescuento_;
  fb::Query qConvierte_;
  fb::Query qImpuestos_;
  fb::Query qTotales_;
  fb::Query qRegistro_;
  fb::Query qPrecarga_;
  fb::Query qPrecargaClave_;
  std::unordered_map<int, Precargado> precarga_;
  int precargaProveedor_ = 0;
  int precargaMoneda_ = 0;
  bool precargaCostos_ = false;
  bool precargaProveedores_ = false;
  QDate precargaFecha_;
};

// Forgets the store's read-ahead when it goes, however what used it ended.
struct OlvidoPrecarga {
  LineasCompraStore& store;
  ~OlvidoPrecarga() { store.OlvidaPrecarga(); }
};

}  // namespace compras
