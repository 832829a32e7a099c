#pragma once
// A small ribbon: tabs of groups of large command buttons, each button bound to
// an action. Minimised, only the tab captions show and a click on a tab shows
// its groups until a command is chosen.

#include <QFrame>
#include <QList>
#include <QString>

class QAction;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;

namespace vista {

class RibbonGrupo : public QFrame {
  Q_OBJECT
 public:
  RibbonGrupo(const QString& titulo, QWidget* parent = nullptr);
  QString titulo() const { return titulo_; }
  // A large button; `accion` may be null for a button that carries no action.
  QToolButton* agregaBoton(const QString& nombre, const QString& texto, QAction* accion);
  QList<QToolButton*> botones() const;

 private:
  QString titulo_;
  QHBoxLayout* botonera_;
};

class Ribbon : public QFrame {
  Q_OBJECT
 public:
  explicit Ribbon(QWidget* parent = nullptr);

  int agregaPestana(const QString& titulo);
  RibbonGrupo* agregaGrupo(int pestana, const QString& titulo);

  QStringList pestanas() const;
  QList<RibbonGrupo*> grupos(int pestana) const;
  QList<QToolButton*> botones() const;

  int pestanaActiva() const;
  void setPestanaActiva(int indice);
  void setPestanaActiva(const QString& titulo);

  // Minimised: tab captions only; a tab click shows its groups until a command runs.
  void setMinimizado(bool on);
  bool minimizado() const { return minimizado_; }
  bool gruposVisibles() const;
  // Shows the active tab's groups; minimised, they stay until a command runs
  // or the active tab is clicked.
  void muestraGrupos();

  QTabBar* barra() const { return barra_; }

 private:
  void alPulsarPestana(int indice);
  void alEjecutarComando();
  QTabBar* barra_;
  QStackedWidget* paginas_;
  bool minimizado_ = false;
};

}  // namespace vista
