#pragma once
// "Notas adicionales del artículo": the free-text note of a purchase line.
// Read-only with "&Aceptar" disabled unless the document is being edited.
//
//   if (auto nota = compras::EditaNotaArticulo(linea.Articulo, linea.Nota, editando, this))
//     linea.Nota = *nota;  // at most kLargoNota characters

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace compras {

// The line's note column holds 250 characters.
inline constexpr int kLargoNota = 250;

class Tfinv_trasp_nota : public QDialog {
  Q_OBJECT
 public:
  Tfinv_trasp_nota(const QString& articulo, const QString& nota, bool editando, QWidget* parent = nullptr);

  // The memo's text as the line keeps it.
  QString nota() const;

  QLineEdit* txtArticulo = nullptr;
  QPlainTextEdit* vNota = nullptr;
  QPushButton* bSave = nullptr;
  QPushButton* bCancelar = nullptr;

 private:
  void bSaveClick();
};

// Shows the dialog modally through the message seam; the accepted note, or
// nullopt when it was cancelled.
std::optional<QString> EditaNotaArticulo(const QString& articulo, const QString& nota, bool editando,
                                         QWidget* padre = nullptr);

}  // namespace compras
