#pragma once
// A read-only memo for long texts kept as UTF-8 bytes (an invoice's XML of
// thousands of lines): it indexes where each line starts and decodes and
// paints only the lines in sight, so showing two megabytes costs a scan of
// them rather than a text document of one block per line. No wrapping; the
// keys scroll (arrows, Page Up/Down, Ctrl+Home/End) and Ctrl+C copies the
// whole text.
//
//   vista::VisorTexto vCFD;
//   vCFD.setTexto(bytes);          // CRLF or LF; a byte-order mark is not shown
//   vCFD.toPlainText();            // the text, lines joined by "\n"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QString>

#include <vector>

namespace vista {

class VisorTexto : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit VisorTexto(QWidget* padre = nullptr);

  void setTexto(const QByteArray& utf8);
  void clear() { setTexto({}); }
  // The text shown, its lines joined by "\n" (no byte-order mark, no carriage returns).
  QString toPlainText() const;
  int lineas() const { return static_cast<int>(inicios_.size()); }
  // Line `i` as shown (0-based).
  QString linea(int i) const;
  // The first line in sight.
  int primeraVisible() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ajustaBarras();
  // Of line `i`, up to `cuantos` bytes from byte `desde`, cut at character boundaries.
  QString tramo(int i, qsizetype desde, qsizetype cuantos) const;
  int lineasEnVista() const;

  QByteArray bytes_;
  std::vector<qsizetype> inicios_;  // where each line starts in bytes_
  qsizetype masLarga_ = 0;         // bytes of the longest line, for the horizontal bar
};

}  // namespace vista
