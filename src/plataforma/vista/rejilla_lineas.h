#pragma once
// The editable line grid of the document windows: lines typed or scanned
// one after another at a counter, each starting from an article key.
//
// Which grid serves which window:
// - vista::Rejilla (rejilla.h): read-only lists over memory tables, where a
//   row is chosen, never typed into: the article list and picker, the lists
//   of counts, of movements and of purchases, the pick lists' choices.
// - vista::RejillaLineas (this file): the lines of a document being edited:
//   the count window today, the inventory movement window, the purchase
//   lines and the pick lists' captured lines as they are built.
//
// The grid owns the plumbing of typing lines; the window's line model
// (LineasEditables) owns what a key or a quantity means and tells the user
// about refusals. What the grid does:
// - Enter in the key cell: a key typed by hand moves on to the quantity of
//   its line; a key that arrived at scanner speed (every keystroke a few
//   milliseconds after the one before) keeps the focus in the key column,
//   and a scanned key always starts its own line (it never replaces the
//   article of the line it was scanned over, and while it is taken its text
//   is not drawn over that line). A key typed by hand where a scan left the
//   cursor starts its own line too: only a key typed over a line the user
//   moved to corrects it. A refused key puts the focus in the key cell of
//   the blank line at the end.
// - A key scanned into a number's cell (a quantity, a price: the cursor went
//   there after a key typed by hand) is a key on a line of its own, never a
//   number: the cell keeps what it held.
// - Enter on a quantity: a refused quantity keeps the cursor on its cell;
//   an accepted one, when the line may be left, goes on to the blank line at
//   the end.
// - Keys that arrive while a cell is being taken (its lookup runs, a notice
//   about it is up: the user reads it, the scanner goes on) are kept and
//   taken in order once it closes, each with the moment its Enter came; a
//   lone Enter, Esc, Tab, arrows or a key with Ctrl or Alt still reach the
//   notice.
// - A click that takes the open cell (a key half typed) lands once the
//   cell's notice is answered: the cursor goes where the user clicked, and
//   the keys typed meanwhile up to their Enter go into that cell when it
//   holds a number (a scan there is still a key of its own).
// - Entering the grid from another control of the window puts the focus in
//   the key cell of the blank line, appended when missing; focus coming back
//   from another window (a notice, the article picker) is not entering.
// - A cell opens for editing when typed into, not when it becomes current,
//   and a key cell given back untouched is no key.
// - When the window is left, the open cell of a line never stored is
//   dropped; that of a stored line is kept.
//
//   vista::RejillaLineas rejilla;
//   rejilla.setLineas(&modelo, &modelo);  // the model implements LineasEditables
//   rejilla.setEditando(true);
//   rejilla.setBusqueda(1, {"ROJO"});      // words painted over column 1

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <deque>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QKeyEvent;

namespace vista {

class DelegadoLineas;
class RetencionTeclas;

// What the line grid asks of a document's lines. Rows are the model's rows.
class LineasEditables {
 public:
  virtual ~LineasEditables() = default;
  virtual int columnaClave() const = 0;
  virtual int columnaCantidad() const = 0;
  // The line holds an article (the blank typing line does not).
  virtual bool conArticulo(int fila) const = 0;
  // The line is stored: leaving the window keeps an open cell's edit of it.
  virtual bool guardada(int fila) const = 0;
  // Appends a blank typing line at the end (inserting the row through the model).
  virtual void agregaBlanca() = 0;
  // A key given in the key cell of `fila`. `lineaPropia`: it must not replace
  // the article of that line (a scanned key starts its own line). The row
  // the article went to, or -1 when refused (the model told the user).
  virtual int tomaClave(int fila, const QString& clave, bool lineaPropia) = 0;
  // A quantity given in the quantity cell; false when refused (told).
  virtual bool tomaCantidad(int fila, double cantidad) = 0;
  // Enter on the quantity of `fila`: true when the line may be left.
  virtual bool dejaCantidad(int fila) = 0;
  // Further numeric cells of a line (a price, a discount, a unit cost) typed as text and
  // handed to the line model like the quantity: the decimals the cell takes,
  // or -1 for a cell the model stores itself. For the quantity cell: its
  // decimals, -1 for two.
  virtual int decimalesDe(int columna) const {
    (void)columna;
    return -1;
  }
  // The most characters a key cell takes (0: no limit).
  virtual int largoClave() const { return 0; }
  // A value given in such a cell; false when refused (the model told the user).
  virtual bool tomaValor(int fila, int columna, const QString& texto) {
    (void)fila, (void)columna, (void)texto;
    return false;
  }
};

class RejillaLineas : public QTableView {
  Q_OBJECT
 public:
  // The longest pause between two keystrokes of a scanned key, its Enter
  // included, in ms. A scanner types a whole key at a few ms a character; a
  // clerk, however fast, leaves a longer pause somewhere in a key. A key
  // with one keystroke handed over later is still scanned when most of its
  // pauses are within half of this and its Enter came within it.
  static constexpr int kPausaEscaner = 35;
  // The fewest characters of a scan that lands in a number's cell: fewer,
  // typed fast, may still be a clerk's quantity.
  static constexpr int kLargoEscaneoEnCifras = 3;

  explicit RejillaLineas(QWidget* parent = nullptr);
  ~RejillaLineas() override;

  void setLineas(QAbstractItemModel* modelo, LineasEditables* lineas);
  // Its window is going: from now on the grid calls nothing of the lines.
  void suelta();
  void setEditando(bool editando);
  bool editando() const { return editando_; }

  // The search words painted over `columna` (-1: none).
  void setBusqueda(int columna, const QStringList& palabras);

  // The open cell editor (nullptr when none) and the cell it edits.
  QWidget* editor() const;
  QModelIndex celdaEditada() const;
  // Closes the open cell, taking (true) or dropping what it holds.
  void cierraCelda(bool toma);

  // The blank line at the end becomes current, appended when missing.
  void aLaLineaBlanca();
  // Entering the grid: the key cell of the blank line at the end.
  void entra();
  // The key cell of the current line.
  void enfocaClave();
  // Whether a cell is being taken (its notices run meanwhile).
  bool tomando() const { return tomando_ > 0; }
  // Whether the last cell taken was accepted (a quantity or another numeric cell).
  bool valorTomado() const { return cantidadTomada_; }
  // While a key is being taken: the moment its Enter came (the moment it
  // was given, when it came without one). A key kept while a notice was up
  // keeps the moment it came, not the one it is taken at.
  QDateTime momentoClave() const { return momentoClave_; }

  // What entering the grid from another control of the window does, when
  // the window has its own way (else entra()).
  std::function<void()> alEntrar;

  // Keys of an open cell editor the window takes first (its key table);
  // true when taken.
  std::function<bool(QKeyEvent* k)> teclaDeLaVentana;

 signals:
  // Enter left a line for the blank line at the end (the window clears its search box).
  void lineaTerminada();
  // The focus went from the grid to another control of its window.
  void salida();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void currentChanged(const QModelIndex& actual, const QModelIndex& previa) override;

 private:
  friend class DelegadoLineas;
  friend class RetencionTeclas;
  struct Tecla {
    int key;
    Qt::KeyboardModifiers mods;
    QString texto;
    QDateTime momento;  // when it came
    qint64 ms = 0;      // when it was typed, on the typing clock
  };

  // The delegate's hooks.
  bool teclaEnEditor(QWidget* editor, QKeyEvent* k);
  void editorAbierto();
  void celdaDada(QWidget* editor, const QModelIndex& i, const QString& texto, double cantidad);
  // The decimals of a numeric cell typed as text (-1: not one).
  int decimalesCelda(int columna) const;
  void dejaLaVentana();

  // What a key does in the open cell, once counted; false when it is the editor's own.
  bool tomaTecla(QKeyEvent* k);
  void enterEnClave();
  void cuentaTecla(const QKeyEvent* k);
  void cuenta(const Tecla& t);
  bool pasoDeEscaner() const;  // the key being given came at a scanner's pace
  bool escaneoEnCifras() const;  // what the open number's cell got is a scanned key
  void claveDeCifras();
  void tomaEscaneada(const QString& clave, const QDateTime& momento);
  void tomaClave(int fila, const QString& clave, bool lineaPropia, const QDateTime& momento);
  void enterEnCantidad();
  void terminaLinea(int fila);
  void trasClave(int fila, bool escaneada);
  void comienzaTomar();
  void terminaTomar();
  void guarda(const Tecla& t);
  void vaciaRetenidas();
  void aLaCeldaClicada(const QModelIndex& celda);
  void focoCambio(QWidget* antes, QWidget* ahora);

  QAbstractItemModel* modelo_ = nullptr;
  LineasEditables* lineas_ = nullptr;
  DelegadoLineas* delegado_ = nullptr;
  RetencionTeclas* retencion_ = nullptr;
  bool editando_ = false;
  int tomando_ = 0;

  // Keystrokes of the key being typed: how many, when the last came, the
  // pauses between them (the Enter's last).
  int teclas_ = 0;
  qint64 ultimaTecla_ = 0;
  std::vector<qint64> pausas_;
  QString tecleado_;  // its characters as typed, those the cell refused too
  QDateTime momentoEnter_;  // when the Enter of the key being given came
  QDateTime momentoClave_;
  bool escaneoForzado_ = false;  // the editor holds keys kept during a notice
  // What the cell being taken gave: the row its key went to (-1 refused,
  // kSinToma when nothing was taken), whether its quantity was accepted.
  static constexpr int kSinToma = -2;
  int filaTomada_ = kSinToma;
  bool cantidadTomada_ = true;
  bool lineaPropiaEnCurso_ = false;  // the key being given starts a line of its own
  // The key cell a scan left the cursor on, until the cursor moves: a key
  // typed there by hand is the next article, not a correction of the one
  // just scanned.
  QPersistentModelIndex dejadaPorEscaneo_;

  std::deque<Tecla> retenidas_;
  bool vaciando_ = false;
  // Where a click that came while the keys kept wait to be given landed.
  QPersistentModelIndex clicada_;
  // The widget the focus was on before it last moved, and where that was.
  QPointer<QWidget> focoPrevio_;
  bool previoDentro_ = false;
  bool previoEnOtraVentana_ = false;
  bool ventanaConFoco_ = false;  // this grid's window has had the keyboard
  QMetaObject::Connection alCambiarFoco_;
};

}  // namespace vista
