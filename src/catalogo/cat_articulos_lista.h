#pragma once
// The article list. As the article catalogue (module 72, mode 1) it opens
// the article editor for the chosen article or a new one; as the article
// picker (module 9, mode 2) it belongs to one document window and hands it
// each chosen article through that window's add callback. Its purchase
// mode is what its receiver says (ReceptorArticulos::modoCompra), read when
// the receiver is handed over and at every load. It reads the company
// database on the view transaction only.

#include "catalogo/filtro_articulos.h"
#include "catalogo/receptor_articulos.h"
#include "shell/tmform.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace datos {
class MemTable;
}
namespace vista {
class Rejilla;
}

namespace catalogo {

class Tfcat_articulos_lista : public shell::TMForm {
  Q_OBJECT
 public:
  explicit Tfcat_articulos_lista(QWidget* owner = nullptr);
  ~Tfcat_articulos_lista() override;

  QString NombreClase() const override { return QStringLiteral("Tfcat_articulos_lista"); }

  int Tipo = 2;           // 1 catalogue, 2 picker
  // The purchase mode, as the receiver gave it last (a receiver that is no
  // purchase leaves them as they are).
  bool Compras = false;   // only the articles with a purchase price of Cve_Prov
  QString Cve_Prov;       // PROVEEDOR_ID as decimal text
  bool SaveC = false;     // the purchase was saved (DocumentoGuardado); never read here
  QString CamPart;        // display name of the custom search field (empty: none)
  QString NomCol;         // its column of LIBRES_ARTICULOS, checked against the system tables
  QStringList ListaP;     // the current search words
  int cxField = 1;        // grid column of the search field
  int FieldIndex = 2;     // memory-table field of the search field
  bool PrimeraVez = true;

  // The document window the picker belongs to from now on (replacing any
  // before). Guarded by its window: once that is gone the picker neither
  // shows it nor calls it.
  void Recibe(ReceptorArticulos* receptor);
  bool TieneReceptor() const { return receptor_ && ventanaReceptor_; }
  bool Sirve(const ReceptorArticulos* receptor) const { return TieneReceptor() && receptor_ == receptor; }
  // The receiver's document was saved: a purchase's picker closes.
  void DocumentoGuardado();

  void SetType(int modo);
  void CargaLista();
  void DoFiltroChange(QObject* sender) override;
  OpcionBusqueda opcion() const { return criterio_.opcion; }
  void SeleccionaOpcion(OpcionBusqueda opcion);

  // Components, named as the program names them.
  datos::MemTable* mArt = nullptr;
  vista::Rejilla* Grid = nullptr;
  QRadioButton* rbClave = nullptr;
  QRadioButton* rbLinea = nullptr;
  QRadioButton* rbNombre = nullptr;
  QRadioButton* rbParticular = nullptr;
  QLineEdit* vBusca = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* bNuevo = nullptr;
  QPushButton* bAgregar = nullptr;
  QPushButton* bTraspaso = nullptr;
  QFrame* pCargando = nullptr;
  QLabel* lCargando = nullptr;
  QLabel* lEspere = nullptr;
  QTimer* tInicio = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaComponentes();
  QWidget* creaPanelInferior();
  void creaAvisoCarga();
  void FormShow();
  void LeeCampoParticular();
  void tInicioTimer();
  void copiaFilas();
  void terminaCarga();
  void CreaColumnas();
  void vBuscaChange(const QString& texto);
  void refiltra(bool soloMostradas = false);
  void Accion();
  void bAgregarClick();
  void AbreArticulo(int articuloId);
  void MuestraForma();
  void SinPrecios();
  // The receiver's purchase mode into Compras, Cve_Prov and the hand-back button.
  void LeeModoCompra();
  QString textoCelda(const QModelIndex& indice, const QString& mostrado) const;
  bool teclaRejilla(QKeyEvent* e);
  bool teclaBusca(QKeyEvent* e);

  CriterioBusqueda criterio_;
  bool sinPrecios_ = false;
  ReceptorArticulos* receptor_ = nullptr;
  QPointer<QWidget> ventanaReceptor_;
};

// The open article picker (null when none is open); the list clears it when it closes.
QPointer<Tfcat_articulos_lista>& fcat_articulos_lista();

}  // namespace catalogo
