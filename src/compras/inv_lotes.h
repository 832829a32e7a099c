#pragma once
// "Lotes": the lots of the units a purchase line receives. Each row is a
// lot key with its units and its "Caducidad"; a key in stock in the
// document's warehouse brings its id and date, any other is a new lot
// (id 0, today), stored when the dialog is accepted. Enter walks
// "Lote" -> "Unidades" -> the next row's "Lote"; Ctrl+Delete or Ctrl+B
// deletes the current row.
//
//   compras::Tfinv_lotes dlg(store, linea.ID, CveAlmacen, this);
//   dlg.carga(mNumSeries);
//   dlg.setEditable(enEdicion);
//   const bool ok = vista::Dialogos::actual().modal(dlg) == QDialog::Accepted;

#include "compras/dialogo_discretos.h"
#include "compras/lotes.h"

#include <memory>

class QLabel;

namespace compras {

class Tfinv_lotes : public DialogoDiscretos {
  Q_OBJECT
 public:
  enum Columna { Lote, Unidades, Caducidad, Columnas };
  // The guard's time after a notice or units taken.
  static constexpr int kEsperaMs = 300;

  Tfinv_lotes(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen, QWidget* parent = nullptr);
  ~Tfinv_lotes() override;

  // The "Unidades" column shown or hidden (it follows the editor's).
  void muestraUnidades(bool si);
  const ListaLotes& lista() const;
  int Cons() const { return lista().Cons(); }
  // The accepted rows with an id, as the article's breakdown rows.
  std::vector<FilaDiscreto> desglose() const { return lista().desglose(); }

  bool esSalida = false;  // false: the units enter stock

  QLabel* lPieLotes = nullptr;     // "1 lote", "3 lotes"
  QLabel* lPieUnidades = nullptr;  // the sum of the units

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
  bool tomaUnidades(int fila, std::optional<double> unidades);
  void enterEnLote(int fila);
  bool borra(const QKeyEvent* k);

  std::unique_ptr<Modelo> modelo_;
};

}  // namespace compras
