#pragma once
// The settings of the configuration window, apart from the window: which
// control holds which setting of the settings store (folders, value name,
// what an empty stored text shows), the catalogues the window's lists are
// filled from, the checks before a save and the save itself.
//
// The window opens on one read of every catalogue (LeeCatalogos) and one of
// every setting (Lee), whatever their number: two statements.
//
// Values travel as the window shows them, one text per control name
// (ValoresConfig::texto): "S"/"N" for a check box, the id in decimal for a
// list of the ERP's rows, the entry itself for the "No"/"Si" boxes and the
// series, the item index for a radio group, "C"/"B" for the printing mode.
// The price lists and the custom fields with check marks go apart, as the
// ids of the checked rows.
//
// Every settings statement commits the update transaction by itself, so a
// save that stops half-way keeps what it wrote before it stopped.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace comun {
class Sesion;
}

namespace config {

// When the window reads a setting: once at creation, or every time it is shown.
enum class Carga { Creacion, Muestra };

// One setting and the control that shows it.
struct AjusteConfig {
  QString control;  // the control's objectName
  QString c1, c2;   // folders
  QString nombre;   // value name
  QString omision;  // shown when the stored text is empty
  Carga carga = Carga::Muestra;
};

// The settings, in the order a save writes them (the price lists and the
// custom fields apart).
const std::vector<AjusteConfig>& TablaAjustes();

// A row of one of the ERP's catalogues as a list shows it.
struct Elemento {
  int id = 0;
  QString nombre;
  QString marca;  // price lists: ID_INTERNO; currencies: ES_MONEDA_LOCAL
};

struct FuentesConfig {
  std::vector<Elemento> precios;           // the label price lists
  std::vector<Elemento> preciosColectora;  // the collectors' price lists
  std::vector<Elemento> monedas;
  int monedaLocal = -1;
  std::vector<Elemento> roles;      // key roles
  std::vector<Elemento> atributos;  // custom fields of articles
};

struct SeriesCompras {
  QStringList compras, ordenes, recepciones;  // tipo_docto "C", "O", "R"
};

// Every catalogue of the window's lists, read at once.
struct CatalogosConfig {
  FuentesConfig fuentes;
  std::vector<Elemento> sucursales;
  std::vector<Elemento> almacenes;                       // every warehouse, as the database lists them
  std::vector<std::pair<int, Elemento>> almacenesSucursal;  // the warehouses the ERP assigns to each branch
  std::vector<std::pair<QString, QString>> series;       // purchase series and their type, by series
  // As AjustesConfig::Almacenes and Series read them.
  std::vector<Elemento> Almacenes(bool porSucursal, int sucursal, bool ordenados) const;
  SeriesCompras Series() const;
};

struct ValoresConfig {
  QHash<QString, QString> texto;   // by control name
  std::vector<int> listasPrecios;  // ids of the checked price lists, in the box's order
  std::vector<int> camposPart;     // ids of the checked custom fields
  QString operator[](const QString& control) const { return texto.value(control); }
};

// Why a save stopped: the page to show, the control to focus, the notice.
struct FallaConfig {
  QString pagina;
  QString control;
  QString texto;
};

class AjustesConfig {
 public:
  AjustesConfig();
  explicit AjustesConfig(comun::Sesion& sesion);

  // Every catalogue of the window, in one statement.
  CatalogosConfig LeeCatalogos();
  // Every branch.
  std::vector<Elemento> Sucursales();
  // The warehouses for the purchases (ordenados false) or the label
  // location (true); in branch mode those the ERP assigns to `sucursal`.
  std::vector<Elemento> Almacenes(bool porSucursal, int sucursal, bool ordenados);
  SeriesCompras Series();

  // Reads the settings of `carga` into `v`, each with what an empty text
  // shows. The label price lists are read with the Muestra settings: stored
  // ids the ERP no longer has are dropped; with none left the list whose
  // ID_INTERNO is "L" is checked. A unit of work of its own: a failure
  // leaves nothing pending and reaches the caller as a comun::Rechazo.
  void Lee(Carga carga, ValoresConfig& v, const FuentesConfig& fuentes);
  // The settings of every carga of `cargas`, in one read of the settings store.
  void Lee(const std::vector<Carga>& cargas, ValoresConfig& v, const FuentesConfig& fuentes);

  // The checks before anything is written; the first that fails.
  static std::optional<FallaConfig> Valida(const ValoresConfig& v);
  // Writes the count settings, then checks the price lists and the
  // alternate key (a failure there leaves the count settings written), then
  // writes the rest and commits. `posicionesPrecios` is the number of
  // entries of the price-list box: every "listaprecios" number up to it is
  // emptied, in the settings store and in etiquetas.ini, before the checked
  // ones are written. Database errors are thrown.
  std::optional<FallaConfig> Guarda(const ValoresConfig& v, int posicionesPrecios,
                                    const std::vector<Elemento>& atributos);

 private:
  std::vector<Elemento> lee(const QString& sql, int sucursal = -1);
  void escribe(const AjusteConfig& a, const QString& valor);

  comun::Sesion& s_;
};

}  // namespace config
