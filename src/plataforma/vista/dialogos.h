#pragma once
// The program's one seam for everything modal: message boxes, the standard
// application message dialog, file dialogs, the shell's "open" and the modal
// run of any dialog. Windows never call QMessageBox, QFileDialog or
// QDialog::exec directly; tests install a scripted implementation.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace vista {

// Buttons of the standard application message dialog.
enum class TipoDialogo { Aviso, Error, Informacion, Confirmacion, Personalizado };

struct ArchivoPedido {
  QString titulo;
  QString carpeta;      // initial folder
  QString nombre;       // initial file name
  QStringList filtros;  // e.g. "Libros de Excel (*.xlsx *.xls)"
};

class Dialogos {
 public:
  virtual ~Dialogos() = default;

  // The Windows-style message box: flags as MessageBox flags (64 information,
  // 16 error, 48 warning, 4 Yes/No, 256 second button default, 32 question,
  // 4096 system modal). Returns 1 OK, 6 Yes, 7 No, 2 Cancel.
  virtual int mensaje(const QString& texto, const QString& titulo, int flags) = 0;

  // The standard application message dialog (caption is the application title).
  // `botones` as MessageBox-style button set: 0 OK, 4 Yes/No, 3 Yes/No/Cancel. Returns as mensaje().
  virtual int dialogoEstandar(const QString& texto, TipoDialogo tipo, int botones) = 0;

  // Empty text when cancelled.
  virtual QString abrirArchivo(const ArchivoPedido& pedido) = 0;
  virtual QString guardarArchivo(const ArchivoPedido& pedido) = 0;
  virtual QString elegirCarpeta(const QString& titulo, const QString& carpeta) = 0;

  // The shell's "open" verb on a file or address. Returns false when nothing opened it.
  virtual bool abrirConShell(const QString& archivoODireccion) = 0;

  // Runs `dialogo` modally and returns its result (QDialog::exec's value, or
  // the value the dialog's done() was given).
  virtual int modal(QDialog& dialogo) = 0;

  // The answer a message box with these flags gives when its default button
  // is pressed (the first button, the second with 256, the third with 512).
  static int respuestaPorDefecto(int flags);

  // The seam in force; a Qt implementation until another is installed.
  static Dialogos& actual();
  // Installs `d` (not owned; nullptr restores the Qt implementation).
  static void instalar(Dialogos* d);
};

// The Qt implementation.
class DialogosQt : public Dialogos {
 public:
  int mensaje(const QString& texto, const QString& titulo, int flags) override;
  int dialogoEstandar(const QString& texto, TipoDialogo tipo, int botones) override;
  QString abrirArchivo(const ArchivoPedido& pedido) override;
  QString guardarArchivo(const ArchivoPedido& pedido) override;
  QString elegirCarpeta(const QString& titulo, const QString& carpeta) override;
  bool abrirConShell(const QString& archivoODireccion) override;
  int modal(QDialog& dialogo) override;
};

}  // namespace vista
