#pragma once
// What the "Lotes" and "Números de serie" dialogs of a purchase line share:
// the article and units boxes, the line grid over the dialog's list, the
// footer, "Aceptar" and "Cancelar", and the guard that keeps a stray Enter
// from accepting. The rows' rules are ListaLotes and ListaSeries; the
// windows only place the focus and show the notices those hand back.
//
// The guard: Enter on the key cell of a row without a key moves the focus
// to "Aceptar" only while `Ready` is set and `tWait` is not running. The
// timer starts when the dialog is first shown, after every notice, and
// after every key or units taken, so the Enter a scanner sends after a key,
// or the key press that closed a notice, is never taken as "accept".
//
//   compras::Tfinv_lotes dlg(store, articulo, almacen, editor);
//   dlg.carga(edicion.mNumSeries());
//   dlg.muestraLinea(linea.Articulo, linea.Cantidad, linea.Unidad, enEdicion);
//   if (vista::Dialogos::actual().modal(dlg) == QDialog::Accepted) usa(dlg.desglose());

#include "compras/discretos.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <cstdint>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace compras {

// The grid model of a dialog's list: its rows mirror the list's, and a
// change that removes or appends rows is told to the views row by row, so
// an open cell of a row that stays is never reset under the user.
class ModeloDiscretos : public QAbstractTableModel, public vista::LineasEditables {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : filas_; }
  bool guardada(int fila) const override { return conArticulo(fila); }
  bool dejaCantidad(int fila) override {
    (void)fila;
    return true;
  }

  // The list changed: the rows at `quitadas` (places before the change,
  // ascending) went, rows past the old end came, every row may differ.
  void sincroniza(const std::vector<int>& quitadas = {});

 protected:
  virtual int filasLista() const = 0;

 private:
  int filas_ = 0;
};

// The model over one dialog's list (ListaLotes or ListaSeries): a row
// counts once it has a key; a key typed goes to the dialog, which tells the
// user about a refusal.
template <class Dialogo, class Lista>
class ModeloLista : public ModeloDiscretos {
 public:
  ModeloLista(Dialogo& d, DiscretosStore& store, std::int64_t articulo, std::int64_t almacen)
      : d_(d), lista(store, articulo, almacen) {}

  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : Dialogo::Columnas; }
  bool conArticulo(int fila) const override {
    return fila >= 0 && fila < filasLista() && !lista.filas()[static_cast<std::size_t>(fila)].Clave.isEmpty();
  }
  void agregaBlanca() override {
    lista.aseguraBlanca();
    sincroniza();
  }
  int tomaClave(int fila, const QString& clave, bool lineaPropia) override {
    (void)lineaPropia;  // the key belongs to the row it was typed in
    return d_.tomaClave(fila, clave);
  }

 protected:
  int filasLista() const override { return static_cast<int>(lista.filas().size()); }

  Dialogo& d_;

 public:
  Lista lista;
};

class DialogoDiscretos : public QDialog {
  Q_OBJECT
 public:
  // Set by the editor before the dialog shows.
  std::int64_t iArticulo = 0;
  std::int64_t iAlmacen = 0;
  bool DeCmp = false;  // the dialog serves a purchase

  // "Aceptar" enabled, and with it the grid's editing (the document is
  // being edited); otherwise the rows are only shown.
  void setEditable(bool editable);
  bool editable() const;
  bool Ready() const { return ready_; }
  ~DialogoDiscretos() override;

  // The article's rows of the document's breakdown, before the dialog shows.
  void carga(const std::vector<FilaDiscreto>& desglose);
  // The purchase line the dialog serves: its article's name, its units and
  // unit of measure; "Aceptar" as `editable` says.
  void muestraLinea(const QString& articulo, double unidades, const QString& unidad, bool editable);

  QLineEdit* vArticulo = nullptr;  // "Artículo:"
  QLineEdit* vUnidades = nullptr;  // "Unidades:", the line's units
  QLabel* lUnidad = nullptr;       // the line's unit of measure
  vista::RejillaLineas* cxGrid = nullptr;
  QPushButton* bAceptar = nullptr;
  QPushButton* bCancelar = nullptr;
  QTimer* tWait = nullptr;

 protected:
  // `esperaMs`: the guard's time; `listoAlVencer`: the timer's end sets Ready.
  DialogoDiscretos(int esperaMs, bool listoAlVencer, QWidget* parent);

  // Puts the grid over `modelo` and lays the window out with `pie` (the
  // footer) under the grid and `junto` (may be null) beside it.
  void arma(ModeloDiscretos* modelo, QHBoxLayout* pie, QWidget* junto);
  // A notice about a row: a beep, the box, Ready cleared while it is up and
  // the guard's time started again when it closes.
  void avisa(const comun::Rechazo& r, bool pita = true);
  // Enter on the key cell of a row whose key is not taken: "Aceptar" gets
  // the focus when the guard lets it; the key is swallowed either way.
  void enterSinClave();
  // The window's keys in an open cell (first) and on the grid itself.
  virtual bool teclaDeCelda(QKeyEvent* k) = 0;
  virtual bool teclaEnRejilla(QKeyEvent* k) = 0;
  // "Aceptar" pressed, the open cell taken.
  virtual void acepta() = 0;
  virtual void cargaLista(const std::vector<FilaDiscreto>& desglose) = 0;
  // The footers, from the list.
  virtual void pies() = 0;
  // The list changed (see ModeloDiscretos::sincroniza): the grid and the footers follow.
  void refresca(const std::vector<int>& quitadas = {});
  // The dialog is shown for the first time.
  virtual void alMostrar() = 0;

  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  // The current row of the grid (-1 when none).
  int filaActual() const;
  // The cell (fila, columna) current, the grid with the focus.
  void enfoca(int fila, int columna);

  static bool esEnter(const QKeyEvent* k);
  static bool conCtrl(const QKeyEvent* k);

 private:
  ModeloDiscretos* modeloBase_ = nullptr;
  bool ready_ = false;
  bool mostrado_ = false;
  bool listoAlVencer_;
};

// ",0.###;-$,0.###": comma thousands, up to three decimals without trailing zeros.
QString FormatoUnidadesLote(double u);

}  // namespace compras
