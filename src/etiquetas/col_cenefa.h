#pragma once
// The label and price-tag window (module 90, "Imprimir Etiquetas"): the
// list of articles to label with their label counts and the prices of the
// chosen price lists, printed through the label-design program (a data
// file and the program started with a format) or through the label
// templates' print dialog, and exported to Excel. The window is thin: the
// list is ListaEtiquetas, the statements EtiquetasStore, the options
// OpcionesEtiquetas, the program's command bartender.h.

#include "etiquetas/etiquetas_store.h"
#include "etiquetas/fuentes_etiquetas.h"
#include "etiquetas/fuentes_store.h"
#include "etiquetas/lista_etiquetas.h"
#include "etiquetas/opciones_etiquetas.h"
#include "shell/tmform.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;

namespace etiquetas {

class ComboListas;
class ModeloEtiquetas;

// The items each rights bit of module 90 enables.
namespace derechos {
inline constexpr std::uint32_t kAgregar = 0x2;        // the key box, "Buscar", "Artículos"
inline constexpr std::uint32_t kColectora = 0x4;
inline constexpr std::uint32_t kExcel = 0x8;
inline constexpr std::uint32_t kImprimir = 0x10;
inline constexpr std::uint32_t kNoRegistrados = 0x20;  // the check box (hidden without it)
}  // namespace derechos

class Tfcol_Cenefa : public shell::TMForm {
  Q_OBJECT
 public:
  explicit Tfcol_Cenefa(QWidget* owner = nullptr);
  ~Tfcol_Cenefa() override;
  QString NombreClase() const override { return QStringLiteral("Tfcol_Cenefa"); }

  // Components, named as the program names them.
  QWidget* barra = nullptr;  // the tool bar "Etiquetas"
  QToolButton* bNuevo = nullptr;
  QLineEdit* vClave2 = nullptr;
  QToolButton* bBuscar = nullptr;
  QToolButton* bAddArts = nullptr;
  QComboBox* cPrecios = nullptr;  // a check item per price list (data: the list id)
  QComboBox* cFormato = nullptr;
  QToolButton* bColectora = nullptr;
  QToolButton* bPrint = nullptr;
  QToolButton* bImpExp = nullptr;  // "Importar" / "Exportar"
  QAction* aImportar = nullptr;  // "Importar"
  QAction* aExportar = nullptr;  // "Exportar"
  QToolButton* bDocumentos = nullptr;
  QAction* dxBtexto = nullptr;
  QAction* dxBinvt = nullptr;
  QCheckBox* chNoRegistrados = nullptr;
  QToolButton* btnDate = nullptr;  // "Actualizar"
  QToolButton* bExcel = nullptr;   // never shown
  QTableView* cxGrid1 = nullptr;
  QMenu* pmSeleccion = nullptr;

  ListaEtiquetas& lista() { return *lista_; }
  const OpcionesEtiquetas& opciones() const { return opciones_; }
  bool noRegistrados() const { return Artnagreg; }

  // The commands, as the tool bar runs them.
  void bPrintClick();
  void ExportaClick();
  void bNuevoClick();
  void CargaEtiquetasColectora();
  // The label requests' articles, their keys looked up and read ahead
  // together, then each added with its labels.
  void AgregaSolicitudes(const std::vector<Solicitud>& solicitudes);
  void CambiaListas();  // the price-list box closed

  // The article sources besides a typed key (col_cenefa_fuentes.cpp): the
  // search over all articles, the criteria dialog, the collector's count,
  // a text file, an inventory entry and an Excel workbook.
  void bBuscarClick();       // "Buscar", F4
  void bAddArtsClick();      // "Artículos"
  void bColectoraClick();    // "Colectora"
  void dxBtextoClick();      // "Texto"
  void dxBinvtClick();       // "Inventario"
  void aImportarClick();  // "Importar"
  void CargaListaArticulos();
  void AgregaPorCriterio(const Criterio& c);
  datos::MemTable mArts;  // the search list: every article, loaded once

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormShow();
  void CreaCamposDinamicos();
  void aplicaModo(bool noRegistrados);
  void chNoRegistradosClick(bool marcado);
  void vClave2Enter();
  bool refusaNoRegistrados();
  void ImprimeBarTender();
  void ImprimeFormas();
  void mArtAfterScroll();
  void seleccion(int modo);  // 0 all, 1 none, 2 invert
  void columnas();
  void conectaFuentes();
  void alPrimero();  // the list and the grid to their first row
  void avanzaCelda();
  void editaCelda(int fila, int columna);  // source row and column; opens the editor in unregistered mode
  FuentesEtiquetasStore& fuentes();
  std::unique_ptr<FuentesEtiquetasStore> fuentes_;

  ComboListas* listas_ = nullptr;  // cPrecios itself
  std::unique_ptr<EtiquetasStore> store_;
  std::unique_ptr<ListaEtiquetas> lista_;
  ModeloEtiquetas* modelo_ = nullptr;
  QSortFilterProxyModel* orden_ = nullptr;
  OpcionesEtiquetas opciones_;
  bool Artnagreg = false;
  bool mostrada_ = false;
  bool descuentoVisible_ = false;
};

}  // namespace etiquetas
