#pragma once
// The pick lists: modal windows from which the user picks rows of a memory
// table the calling window has filled. The caller describes the columns in
// ColumnasLista, calls a driver with its table and reads the choice
// afterwards:
//
//   comun::ColumnasLista = {"clave,,&Clave,100", "nombre,,&Nombre,500"};
//   if (comun::MuestraLista(mProv, "Listado de proveedores", {}, 0, -1) == 1)
//     usa(mProv.asInteger("proveedor_id"));  // the chosen row is current
//
// After the single-choice list the chosen row is the current record of the
// caller's table, its first two fields also in ListaValor1 and ListaValor2;
// after the multi-choice list the chosen rows are those whose Boolean field
// `Activo` is true. The table keeps the order of the last search option and
// its ticks; the list's word filter goes when the list closes. Each call
// builds a window and releases it: the windows are thin, the rules are in
// columnas_lista.

#include "comun/columnas_lista.h"
#include "plataforma/datos/memtable.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace vista {
class Rejilla;
}

namespace comun {

// One column description per column, in display order; callers clear it and add
// theirs before each call, and it keeps them after the call.
extern QStringList ColumnasLista;
// The first and second field (as text) of the row the user accepted on, in
// either list. ListaValor2 is left as it was when the rows have one field.
// Neither is cleared before a list opens.
extern QString ListaValor1;
extern QString ListaValor2;

// The results of the lists.
inline constexpr int kListaAceptada = 1;
inline constexpr int kListaCancelada = 2;

class TFLista : public QDialog {
  Q_OBJECT
 public:
  explicit TFLista(QWidget* parent = nullptr);
  ~TFLista() override;

  // Builds the columns and search options of `columnas` over `mem`, the
  // width and the initial option `busqueda`. Throws ErrorColumnaLista for a
  // description it cannot read and datos::Error for a search field `mem` lacks.
  void Arma(datos::MemTable& mem, const QStringList& columnas, int busqueda);

  // Components, named as the program names them.
  vista::Rejilla* Lista = nullptr;
  QGroupBox* Busqueda = nullptr;  // "Búsqueda rápida": one radio button per search option
  QButtonGroup* opciones = nullptr;
  QLineEdit* Busca = nullptr;
  QPushButton* Aceptar = nullptr;  // "&Aceptar"
  QPushButton* BitBtn2 = nullptr;  // "Ca&ncelar"

  // State, readable by tests.
  QStringList lIndex;    // index fields of the searchable columns, by option
  QString CurrentField;  // index field of the chosen option
  int FieldIndex = -1;   // its position among the table's fields
  QStringList ListaP;    // the search words applied
  bool Actualizar = false;

 public slots:
  void reject() override;  // Cancel, Escape and closing: result 2
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  // The check-grid mode of the multi-choice list: the first description is the
  // check column, the check grid shows the table.
  virtual bool conCasillas() const { return false; }
  virtual vista::Rejilla* rejilla() const { return Lista; }
  virtual void trasMostrar() {}
  datos::MemTable* mem() const { return Mem.data(); }

 private:
  void creaComponentes();
  void FormShow();
  void BusquedaClick();
  void BuscaChange();
  void AceptarClick();
  void ponFiltro();
  void FormClose();

  QPointer<datos::MemTable> Mem;
  // The caller's own record filter while the list's word filter stands in for it.
  std::optional<datos::Filtro> filtroPrevio_;
};

class TFListaCh : public TFLista {
  Q_OBJECT
 public:
  // With `casillas` the check grid shows the table, whose fields are an
  // identifier, the Boolean `Activo`, `Clave` and `Nombre` in this order.
  explicit TFListaCh(bool casillas, QWidget* parent = nullptr);

  vista::Rejilla* cxGrid = nullptr;
  QMenu* pmVer = nullptr;
  QAction* mSeleccionarTodo = nullptr;   // "Seleccionar todo"
  QAction* mInvertirSeleccion = nullptr; // "Invertir selección"
  QAction* mBorrarSeleccion = nullptr;   // "Borrar selección"

 protected:
  bool conCasillas() const override { return casillas_; }
  vista::Rejilla* rejilla() const override;
  void trasMostrar() override;

 private:
  void marca(Marca m);

  bool casillas_;
};

// Single choice over `Mem`. 1 when the user accepted ("&Aceptar", or a
// double click on a row while it is enabled), 2 otherwise; 2 without a
// window when ColumnasLista is empty. Where and Reservado are not used.
// `Busqueda` is the initial search option (-1: the first of one, else the second).
int MuestraLista(datos::MemTable& Mem, const QString& Titulo, const QString& Where, int Reservado, int Busqueda);

// Multi choice over `Mem`, same results. With `ConCasillas` the check grid
// shows Mem and the first description of ColumnasLista describes the check column;
// without it the window looks like the single-choice list.
int MuestraListaCh(datos::MemTable& Mem, const QString& Titulo, const QString& Where, int Reservado, int Busqueda,
                   bool ConCasillas);

}  // namespace comun
