#pragma once
// The Excel column dialogs asked before a workbook is imported: the label
// window's (key, name, units, an optional location) and the purchase
// editor's (key, name, units and a cost). One dialog with two faces over one
// plain check of the letters; each face keeps its defaults in its own
// settings.

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace comun {

// The three letters the check looks at, cleaned by it.
struct LetrasExcel {
  QString clave, nombre, unidades;
};

enum class CampoExcel { Ninguno, Clave, Nombre, Unidades };

struct RevisionLetras {
  CampoExcel foco = CampoExcel::Ninguno;  // the box to focus; Ninguno when the letters are good
  QString texto;                          // the notice to show
};

// Removes blanks, carriage returns and line feeds from the three letters;
// then each must be a column (letters A to Z only), in the order key, name,
// units, and the three must differ.
RevisionLetras RevisaLetrasExcel(LetrasExcel& letras);

// What an accepted dialog hands the import.
struct ColumnasElegidas {
  int clave = 0, nombre = 0, unidades = 0;  // column numbers, checked
  QString extra;  // location (labels) or cost (purchases): the letters as typed, unchecked
  int renglon = 2;
};

class DialogoColumnasExcel : public QDialog {
  Q_OBJECT
 public:
  enum class Cara { Etiquetas, Compras };
  // Results of the dialog's run.
  static constexpr int kAceptado = 1;
  static constexpr int kCancelado = 2;

  ColumnasElegidas elegidas() const;

  QLineEdit* vExcelClave = nullptr;
  QLineEdit* vExcelNombre = nullptr;
  QLineEdit* vExcelUnidades = nullptr;
  QLineEdit* vExcelLoc = nullptr;    // labels only
  QLineEdit* vExcelCosto = nullptr;  // purchases only
  QSpinBox* vExcelRenglon = nullptr;
  QCheckBox* chSaveConfig = nullptr;
  QPushButton* bNext = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  DialogoColumnasExcel(Cara cara, QWidget* parent);
  void showEvent(QShowEvent* e) override;

 private:
  struct Ajuste {
    QLineEdit* caja;
    QString nombre;
    QString omision;
  };
  std::vector<Ajuste> ajustes() const;
  QString carpeta1() const;
  QString carpeta2() const;
  QLineEdit* creaLetras(const char* nombre, const QString& etiqueta, int y);
  void cargaAjustes();
  void bNextClick();

  Cara cara_;
  bool cargado_ = false;
};

// The label window's face: its defaults under "Inventarios"; the location
// is neither checked nor kept.
class TfImpExcel : public DialogoColumnasExcel {
  Q_OBJECT
 public:
  explicit TfImpExcel(QWidget* parent = nullptr) : DialogoColumnasExcel(Cara::Etiquetas, parent) {}
};

// The purchase editor's face: its defaults under "Harnelo"/"Compras"; the
// cost is not checked but is kept.
class TfImpExcelOrdenes : public DialogoColumnasExcel {
  Q_OBJECT
 public:
  explicit TfImpExcelOrdenes(QWidget* parent = nullptr) : DialogoColumnasExcel(Cara::Compras, parent) {}
};

// Runs `dialogo` through the message seam; the columns when it was accepted.
std::optional<ColumnasElegidas> PideColumnasExcel(DialogoColumnasExcel& dialogo);

// The first-row setting as stored: "1,000" and "1000" are row 1000.
int RenglonGuardado(const QString& texto);

}  // namespace comun
