#pragma once
// The scripted message seam for tests. While a DialogosGuion lives it is the
// seam in force: every message, file dialog, shell "open" and modal dialog is
// recorded instead of shown, and answered from what the test queued.
//
//   apoyo::DialogosGuion guion;
//   guion.responde(6);                                  // next message: Yes
//   guion.respondeModal([](QDialog& d) {                // next modal dialog
//     d.findChild<QLineEdit*>("vUsuario")->setText("ANA");
//     return QDialog::Accepted;
//   });
//   ventana.bGuardar->click();
//   EXPECT_EQ(guion.ultimoTexto(), "Se guardó el documento");
//
// Without a queued answer a message gets its default button (1 for an OK box,
// 6 or 7 for a Yes/No box by flag 256), a file dialog is cancelled (empty
// text), the shell "opens" anything, and a modal dialog is rejected without
// being shown. Nothing ever blocks.

#include "plataforma/vista/dialogos.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace apoyo {

// Makes sure a QApplication exists (offscreen when no platform is set), for
// test programs that run GoogleTest's own main.
void aseguraAplicacion();

struct Llamada {
  enum class Tipo { Mensaje, DialogoEstandar, AbrirArchivo, GuardarArchivo, ElegirCarpeta, AbrirConShell, Modal };
  Tipo tipo = Tipo::Mensaje;
  QString texto;   // message text; file dialog or folder title; shell target; modal: the dialog's class
  QString titulo;  // caption (the application name for the standard dialog); modal: window title
  int flags = 0;   // message flags as received (4096 included); standard dialog: its buttons
  vista::TipoDialogo tipoDialogo = vista::TipoDialogo::Personalizado;  // standard dialog only
  QString nombre;     // modal: the dialog's objectName; file dialogs: the proposed file name
  int respuesta = 0;  // what was answered (button, modal result, 1/0 for the shell)
  QString archivo;    // file dialogs: the path answered
  bool conGuion = false;  // the answer came from the queue, not from the default
};

class DialogosGuion : public vista::Dialogos {
 public:
  using Manejador = std::function<int(QDialog&)>;

  DialogosGuion();            // installs itself
  ~DialogosGuion() override;  // puts back the seam that was in force
  DialogosGuion(const DialogosGuion&) = delete;
  DialogosGuion& operator=(const DialogosGuion&) = delete;

  // Answers, each used once and in order.
  DialogosGuion& responde(int boton);                    // next mensaje() or dialogoEstandar()
  DialogosGuion& respondeArchivo(const QString& ruta);   // next file or folder dialog ("" cancels)
  // Next modal(): the dialog is shown, the handler drives it (set widgets by
  // objectName, click buttons) and returns the dialog's result.
  DialogosGuion& respondeModal(Manejador manejador);
  void shellAbre(bool abre) { shellAbre_ = abre; }      // what abrirConShell answers (true at first)
  // From now on each message stays up `ms` milliseconds as a user reads it:
  // a stand-in window, modal as a message box is, takes the keyboard and the
  // focus as a message box does, the event loop runs (timers fire, keys typed meanwhile go to it,
  // an Enter there closes it at once), then the focus goes back to the
  // window that had it. 0 (at first): messages are answered at once.
  void avisosVisibles(int ms) { duracionAvisos_ = ms; }

  // What happened.
  const std::vector<Llamada>& llamadas() const { return llamadas_; }
  std::vector<Llamada> llamadas(Llamada::Tipo tipo) const;
  QStringList textos() const;          // texts of messages and standard dialogs, in order
  QString ultimoTexto() const;         // of the last message or standard dialog; empty when none
  const Llamada* ultimoMensaje() const;  // nullptr when none
  int cuenta(const QString& texto) const;  // messages and standard dialogs with exactly this text
  // Queued answers that nothing used yet (a test that queued too many is usually wrong).
  std::size_t pendientes() const { return respuestas_.size() + archivos_.size() + manejadores_.size(); }
  void limpia();  // forgets the calls and the queued answers

  int mensaje(const QString& texto, const QString& titulo, int flags) override;
  int dialogoEstandar(const QString& texto, vista::TipoDialogo tipo, int botones) override;
  QString abrirArchivo(const vista::ArchivoPedido& pedido) override;
  QString guardarArchivo(const vista::ArchivoPedido& pedido) override;
  QString elegirCarpeta(const QString& titulo, const QString& carpeta) override;
  bool abrirConShell(const QString& archivoODireccion) override;
  int modal(QDialog& dialogo) override;

 private:
  int respuestaMensaje(Llamada& llamada, int flagsBotones);
  QString respuestaArchivo(Llamada llamada);
  static bool esMensaje(const Llamada& l);
  void muestraAviso(const QString& texto);

  vista::Dialogos* anterior_;
  std::vector<Llamada> llamadas_;
  std::deque<int> respuestas_;
  std::deque<QString> archivos_;
  std::deque<Manejador> manejadores_;
  bool shellAbre_ = true;
  int duracionAvisos_ = 0;
};

}  // namespace apoyo
