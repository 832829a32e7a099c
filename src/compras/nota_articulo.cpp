/*
 * Builds the note dialog of a purchase line and runs it modally. The constructor lays out a
 * read-only article box above the memo. EditaNotaArticulo shows it through the shared dialog seam
 * and hands back the memo, cut to kLargoNota characters, only when the dialog was accepted. When
 * `editando` is false the memo is read-only and the save button is disabled, so the dialog can
 * only be cancelled.
 */
#include "compras/nota_articulo.h"

#include "comun/mensaje.h"
#include "plataforma/vista/dialogos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace compras {

Tfinv_trasp_nota::Tfinv_trasp_nota(const QString& articulo, const QString& nota, bool editando, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("finv_trasp_nota"));
  setWindowTitle(QStringLiteral("Notas adicionales del artículo"));
  txtArticulo = new QLineEdit(articulo, this);
  txtArticulo->setObjectName(QStringLiteral("txtArticulo"));
  txtArticulo->setReadOnly(true);
  vNota = new QPlainTextEdit(this);
  vNota->setObjectName(QStringLiteral("vNota"));
  vNota->setPlainText(nota);
  vNota->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  vNota->setReadOnly(!editando);
  bSave = new QPushButton(QStringLiteral("&Aceptar"), this);
  bSave->setObjectName(QStringLiteral("bSave"));
  bSave->setDefault(true);
  bSave->setEnabled(editando);
  bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  bCancelar->setObjectName(QStringLiteral("bCancelar"));
  // Without this, Cancel would become the default button while it has focus, and Enter would then
  // cancel the dialog.
  bCancelar->setAutoDefault(false);

  auto* lArticulo = new QLabel(QStringLiteral("&Artículo:"), this);
  lArticulo->setBuddy(txtArticulo);
  auto* lNota = new QLabel(QStringLiteral("&Notas:"), this);
  lNota->setBuddy(vNota);
  auto* rejilla = new QGridLayout(this);
  rejilla->addWidget(lArticulo, 0, 0);
  rejilla->addWidget(txtArticulo, 0, 1);
  rejilla->addWidget(lNota, 1, 0, Qt::AlignTop);
  rejilla->addWidget(vNota, 1, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(bSave);
  botones->addWidget(bCancelar);
  rejilla->addLayout(botones, 2, 0, 1, 2);
  resize(460, 260);

  connect(bSave, &QPushButton::clicked, this, [this] { bSaveClick(); });
  // Esc reaches QDialog::reject, which is what "&Cancelar" does.
  connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Focus starts in the memo so the user can type at once; the article box is only there to read.
  vNota->setFocus();
}

// The cut is applied when the text is read, not while typing: a memo of 300 characters comes back
// as its first 250.
QString Tfinv_trasp_nota::nota() const { return vNota->toPlainText().left(kLargoNota); }

void Tfinv_trasp_nota::bSaveClick() {
  // Only a memo with no text at all is refused: blanks are a note.
  if (vNota->toPlainText().isEmpty()) {
    comun::Mensaje(QStringLiteral("Es necesario capturar el número de serio o lote"),
                   QStringLiteral("Aviso del sistema"), comun::caja::informacion);
    return;
  }
  accept();
}

std::optional<QString> EditaNotaArticulo(const QString& articulo, const QString& nota, bool editando,
                                         QWidget* padre) {
  // The dialog lives on the stack, so the note is read after the modal run returns and before the
  // dialog is destroyed.
  Tfinv_trasp_nota dlg(articulo, nota, editando, padre);
  // Cancel, Esc and closing the window all end with something other than Accepted, so they all
  // give nullopt and the caller keeps its old note.
  if (vista::Dialogos::actual().modal(dlg) != QDialog::Accepted) return std::nullopt;
  return dlg.nota();
}

}  // namespace compras
