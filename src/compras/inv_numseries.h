#pragma once
// "Números de serie": the serial numbers of the units a purchase line
// receives, one row each. A serial in stock in the document's warehouse is
// refused (it cannot be received again); any other is taken and gets its
// catalogue id, stored when new, when the dialog is accepted. F4 opens
// "Lista de series" with the article's keys; Ctrl+B deletes the current
// row; Enter after a serial starts the next row.
//
//   compras::Tfinv_numseries dlg(store, linea.ID, CveAlmacen, this);
//   dlg.carga(mNumSeries);
//   dlg.setEditable(enEdicion);
//   const bool ok = vista::Dialogos::actual().modal(dlg) == QDialog::Accepted;

#include "compras/dialogo_discretos.h"
#include "compras/numseries.h"

#include <memory>

class QLabel;
class QToolButton;

namespace datos {
class MemTable;
}

namespace compras {

class Tfinv_numseries : public DialogoDiscretos {
  Q_OBJECT
 public:
  // "Confirmado" is not used when receiving and stays hidden.
  enum Columna { Serie, Confirmado, Columnas };
  static constexpr int kEsperaMs = 150;

  Tfinv_numseries(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen, QWidget* parent = nullptr);
  ~Tfinv_numseries() override;

  const ListaSeries& lista() const;
  int Cons() const { return lista().Cons(); }
  std::vector<FilaDiscreto> desglose() const { return lista().desglose(); }

  datos::MemTable* mNum = nullptr;  // the article's keys, for "Lista de series"
  QToolButton* bAgregar = nullptr;  // "Agregar una serie", not offered when receiving
  QLabel* lPieSeries = nullptr;     // "1 número de serie", "3 números de serie"

 protected:
  bool teclaDeCelda(QKeyEvent* k) override;
  bool teclaEnRejilla(QKeyEvent* k) override;
  void acepta() override;
  void alMostrar() override;
  void cargaLista(const std::vector<FilaDiscreto>& desglose) override;
  void pies() override;

 private:
  class Modelo;
  friend class Modelo;
  template <class, class>
  friend class ModeloLista;
  int tomaClave(int fila, const QString& clave);
  void enterEnSerie(int fila);
  bool tecla(QKeyEvent* k);  // Ctrl+B and F4, in a cell or on the grid
  void listaSeries();

  DiscretosStore& store_;
  std::unique_ptr<Modelo> modelo_;
};

}  // namespace compras
