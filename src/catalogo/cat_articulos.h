#pragma once
// The article editor ("Artículo"): creates, changes and deletes one ERP
// article with its keys, sale prices, taxes, stock levels per warehouse,
// notes and custom fields. The article list in its catalogue mode opens it
// modally for the article of its current row (or none, for a new one); the
// editor reads the list's rights word, moves through the list's rows with
// "Arriba" and "Abajo", and after a save or a delete changes the list's row
// in place instead of reloading the list.
//
// The window shows and collects; the checks live in ValidaArticulo and the
// reads and the save in ArticuloStore.

#include "catalogo/articulo.h"
#include "catalogo/articulo_store.h"
#include "catalogo/datos.h"
#include "catalogo/valida_articulo.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <optional>

class QAction;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QWidget;

namespace vista {
class LookupCombo;
}

namespace catalogo {

class RejillaEdicion;
class Tfcat_articulos_lista;

class Tfcat_articulos : public QDialog {
  Q_OBJECT
 public:
  // `lista`: the list that opens the editor (none in a bare editor).
  explicit Tfcat_articulos(Tfcat_articulos_lista* lista, QWidget* parent = nullptr);
  ~Tfcat_articulos() override;

  int ID = 0;                 // ARTICULO_ID; 0 for a new article
  std::uint32_t Acceso = 0;   // copied from the list when shown
  std::optional<int> iRolPal;
  int iLinea = 0;
  QList<QLabel*> ListaE;      // labels of the custom fields
  QList<QWidget*> ListaV;     // their controls, same order
  QStringList ListaDef;       // their defaults
  QStringList ListaNom;       // their columns of LIBRES_ARTICULOS
  QList<int> PreciosDel;      // stored prices removed from the list
  bool CatchKey = true;
  bool fpgc = false;          // never set: the FPGC contribution stays hidden

  Tfdatos* fdatos;

  // The steps of showing: lookups, the custom-field page, the article (or a new one), edit mode.
  void Muestra();
  bool enEdicion() const { return edicion_; }

  // The toolbar's commands.
  void Guardar();
  void GuardarYCerrar();
  void GuardarYNuevo();
  void Modificar();
  void Eliminar();
  void Arriba();
  void Abajo();

  void Nuevo();
  void CargaArticulo();
  void ModoEdicion();

  // Components, named as the program names them.
  QToolBar* barra;
  QAction* aGuardar;
  QAction* aGuardarCerrar;
  QAction* aGuardarNuevo;
  QAction* bEdit;
  QAction* aEliminar;
  QAction* aArriba;
  QAction* aAbajo;
  QAction* aPropiedades;
  QTabWidget* Pages;
  QWidget* tabDatos;
  QWidget* tabVentas;
  QWidget* tabNiveles;
  QWidget* tabNotas;
  QWidget* tabContable;
  QWidget* tabLibres;
  QLineEdit* vNombre;
  QLabel* lLinea;
  vista::LookupCombo* vLinea;
  QLineEdit* vUnidad;
  QLineEdit* vUnidadCompra;
  QSpinBox* vContenido;
  QLabel* lUnidadContenido;
  QCheckBox* vAlmacenable;
  QCheckBox* vJuego;
  QCheckBox* vPesar;
  QDoubleSpinBox* vPeso;
  QGroupBox* vSeguimiento;
  QRadioButton* rbNormal;
  QRadioButton* rbLotes;
  QRadioButton* rbSerie;
  QLabel* lDiasGarantia;
  QLineEdit* vDiasGarantia;
  QCheckBox* vPedimentos;
  vista::LookupCombo* vSiempreImportado;
  QLabel* lArancel;
  QDoubleSpinBox* vArancel;
  vista::LookupCombo* vEstatus;
  QLabel* lFechaSusp;
  QDateEdit* vFechaSusp;
  QLabel* lCausaSusp;
  QLineEdit* vCausaSusp;
  QWidget* pFPGC;
  QWidget* pClaves;
  RejillaEdicion* gClaves;
  RejillaEdicion* gPrecios;
  QCheckBox* vPrecioVariable;
  RejillaEdicion* gImpuestos;
  RejillaEdicion* gNiveles;
  QCheckBox* vImprimirNotaVentas;
  QPlainTextEdit* vNotaVentas;
  QCheckBox* vImprimirNotaCompras;
  QPlainTextEdit* vNotaCompras;
  QLineEdit* vCtaAlm;
  QLineEdit* vCtaCostoVtas;
  QLineEdit* vCtaVentas;
  QLineEdit* vCtaDevVtas;
  QLineEdit* vCtaCompras;
  QLineEdit* vCtaDevCompras;
  QScrollArea* sbLibres;

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QToolBar* creaBarra();
  QWidget* creaGeneral();
  QWidget* creaVentas();
  QWidget* creaNiveles();
  QWidget* creaNotas();
  QWidget* creaContable();
  void configuraRejillas();
  void CreaLibres();
  void CargaLibres();
  void LongitudUnidades();
  void SoloLectura(QWidget* padre, bool soloLectura);
  void SoloLecturaLibres(bool soloLectura);
  void Dependientes();
  void PoneFicha(const FichaArticulo& f);
  ArticuloGuardado Recoge();
  bool ValidaArticulo(ArticuloGuardado& a);
  bool GuardaArticulo();
  void enfoca(const QString& pagina, const QString& control, int fila, const QString& campo);
  void ActualizaLista(bool nuevo);
  void MueveLista(bool adelante);
  bool aceptaCelda(datos::MemTable* t, int fila, const QString& campo, const QVariant& v);
  void entraRejilla(datos::MemTable* t);
  int nuevaFila(datos::MemTable* t);
  void borraFila(datos::MemTable* t, int fila);
  void refusa(const QString& texto, const QString& titulo, int flags);
  bool puedeCerrar();

  QPointer<Tfcat_articulos_lista> lista_;
  ArticuloStore store_;
  bool edicion_ = false;
  bool lineaHabilitada_ = true;
  bool cerrando_ = false;
  // The row a grid appended that the user has not touched yet, per table:
  // like a row never posted, it is not saved.
  QHash<datos::MemTable*, int> sinTocar_;
};

}  // namespace catalogo
