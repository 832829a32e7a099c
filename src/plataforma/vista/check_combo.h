#pragma once
// A combo box whose items carry ticks: the closed box shows the ticked
// items' texts joined by the delimiter, the open list toggles an item's tick
// on a click (and stays open), and a right click offers the three commands
// of the box (tick all, untick all, invert), each captioned by the window.
// Only a click made in the open list ticks: the release of the click that
// opened it changes nothing.
//
//   vista::CheckCombo ck;
//   ck.setTitulosMenu("&Seleccionar todos", "&Borrar selección", "&Invertir selección");
//   connect(&ck, &vista::CheckCombo::entrando, ...);        // fill lazily
//   connect(&ck, &vista::CheckCombo::marcasCambiadas, ...);
//   ck.agrega("Ferretería");
//   ck.marcados();   // indexes of the ticked items, in item order

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QAction;
class QMenu;
class QStandardItemModel;

namespace vista {

class CheckCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CheckCombo(QWidget* parent = nullptr);

  // `dato` travels with the item (an id, say) and is read back with dato().
  void agrega(const QString& texto, const QVariant& dato = {});
  QVariant dato(int i) const;
  void limpia();  // every item goes (no marcasCambiadas)
  int cuenta() const { return count(); }
  bool marcado(int i) const;
  void setMarcado(int i, bool si);
  std::vector<int> marcados() const;
  // The ticked items' texts joined by the delimiter (";" unless told).
  QString textoMarcados() const;
  void setDelimitador(const QString& d) { delimitador_ = d; }
  // What the closed box shows while nothing is ticked.
  void setTextoVacio(const QString& t) { textoVacio_ = t; }

  void setTitulosMenu(const QString& todos, const QString& ninguno, const QString& invertir);
  QMenu* menu() const { return menu_; }
  QAction* accionTodos() const { return todos_; }
  QAction* accionNinguno() const { return ninguno_; }
  QAction* accionInvertir() const { return invertir_; }

  void showPopup() override;

 signals:
  // The focus came in or the list is about to open: a box filled lazily fills now.
  void entrando();
  void marcasCambiadas();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void marcaTodos(int modo);  // 0 none, 1 all, 2 invert

  QStandardItemModel* modelo_;
  QString delimitador_ = QStringLiteral(";");
  QString textoVacio_;
  int pulsada_ = -1;  // the item a press in the open list landed on
  QMenu* menu_;
  QAction* todos_;
  QAction* ninguno_;
  QAction* invertir_;
};

}  // namespace vista
