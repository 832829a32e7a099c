// The article list as a user and a document window meet it: the picker
// feeding a document window, key and name searches, the status filter, the
// custom field option, the purchase mode and the launcher's modules 9 and 72.
#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "catalogo/cat_articulos.h"
#include "catalogo/cat_articulos_lista.h"
#include "catalogo/modulos_catalogo.h"
#include "comun/entorno.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/registro.h"
#include "plataforma/vista/rejilla.h"
#include "shell/lanzador.h"
#include "shell/main.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using catalogo::Tfcat_articulos_lista;
using erp::Base;

apoyo::ErpTemporal::Opciones instalada() {
  apoyo::ErpTemporal::Opciones o;
  o.instalada = true;
  return o;
}

const QString kHarnelo = QStringLiteral("Harnelo");
const QString kCatalogo = QStringLiteral("Catálogo de artículos Harnelo");

// A document window as the picker sees it: a window to show again, taking
// each article chosen; as the purchase editor, it takes its supplier box
// back when the supplier has no priced article.
struct Documento : catalogo::ReceptorArticulos {
  QWidget* ventanaReceptora() override { return ventana.get(); }
  bool RecibeArticulo(const catalogo::ArticuloElegido& a) override {
    agregados.push_back(a);
    return true;
  }
  void SinPreciosDeCompra() override {
    ++sinPrecios;
    ventana->setProperty("PrimeraV", true);
    if (auto* vProv = ventana->findChild<QLineEdit*>(QStringLiteral("vProv"))) {
      vProv->setReadOnly(false);
      vProv->setFocus();
    }
  }
  std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
  std::vector<catalogo::ArticuloElegido> agregados;
  int sinPrecios = 0;
};

// A purchase's lines: its supplier, and whether only that supplier's priced articles are listed.
struct Compra : Documento {
  std::optional<catalogo::ModoCompra> modoCompra() const override {
    return catalogo::ModoCompra{proveedor, true, QStringLiteral("Ir a la compra")};
  }
  int proveedor = 511;
};

class ListaArticulosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  ListaArticulosTest() : erp_(instalada()) {
    sistema::Registro::fijaCarpetaRaiz(registro_.path());
    erp_.conecta(sesion_);
  }
  ~ListaArticulosTest() override {
    ventanas_.clear();
    sistema::Registro::fijaCarpetaRaiz(QString());
  }

  void ajuste(const QString& c1, const QString& c2, const QString& nombre, const QString& valor) {
    QString v = valor;
    comun::ValorRegistro(QString(), c1, c2, nombre, v, false);
  }

  int idDe(const QString& clave) {
    return erp_.valor(Base::Empresa, QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :c"),
                      {{QStringLiteral("c"), clave}})->aInt();
  }
  QString barrasDe(const QString& clave) {
    return erp_.valor(Base::Empresa, QStringLiteral(
        "select c.clave_articulo from claves_articulos c join claves_articulos p on p.articulo_id = c.articulo_id"
        " where p.clave_articulo = :c and c.rol_clave_art_id = 18"), {{QStringLiteral("c"), clave}})->aString();
  }

  // Opens the list as the launcher does (created, shown, given its mode);
  // `antes` runs where a document window sets up the picker, before the
  // first load; returns once that load ran.
  Tfcat_articulos_lista* abre(int tipo, const std::function<void(Tfcat_articulos_lista&)>& antes = {}) {
    auto* l = shell::TMForm::Crea<Tfcat_articulos_lista>();
    ventanas_.emplace_back(l);
    l->Acceso = 0x2;
    l->resize(900, 500);
    l->show();
    l->SetType(tipo);
    if (antes) antes(*l);
    EXPECT_TRUE(QTest::qWaitFor([l] { return !l->tInicio->isActive(); }, 10000));
    return l;
  }
  Tfcat_articulos_lista* abrePicker(Documento& doc, const std::function<void(Tfcat_articulos_lista&)>& mas = {}) {
    return abre(2, [&](Tfcat_articulos_lista& l) {
      l.Recibe(&doc);
      if (mas) mas(l);
      doc.ventana->hide();  // the document window closes itself, its list window keeps it
    });
  }

  static void busca(Tfcat_articulos_lista* l, const QString& texto) {
    l->vBusca->clear();
    QTest::keyClicks(l->vBusca, texto);
  }
  static QList<int> ids(Tfcat_articulos_lista* l) {
    QList<int> r;
    for (int i = 0; i < l->mArt->recordCount(); ++i) r << l->mArt->valueAt(i, 0).toInt();
    return r;
  }

  QTemporaryDir registro_;
  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  std::vector<std::unique_ptr<Tfcat_articulos_lista>> ventanas_;
};

TEST_F(ListaArticulosTest, PickerAddsTheArticleWithQuantityOneAnEmptyDateAndNoKeyWhenSearchingByName) {
  Documento doc;
  auto* l = abrePicker(doc);
  EXPECT_TRUE(doc.ventana->isVisible());  // every load ends by showing the document window again
  EXPECT_FALSE(l->pCargando->isVisible());
  EXPECT_TRUE(l->bAgregar->isVisibleTo(l));
  EXPECT_FALSE(l->bNuevo->isVisibleTo(l));
  EXPECT_FALSE(l->bTraspaso->isVisibleTo(l));
  EXPECT_EQ(l->mArt->recordCount(), erp_.valor(Base::Empresa, QStringLiteral("select count(*) from articulos"))->aInt());
  EXPECT_TRUE(l->rbNombre->isChecked());

  busca(l, QStringLiteral("01 martillo"));
  EXPECT_EQ(l->vBusca->text(), QStringLiteral("01 MARTILLO"));
  EXPECT_EQ(l->Grid->palabras(), (QStringList{"01", "MARTILLO"}));
  ASSERT_EQ(ids(l), QList<int>{idDe(QStringLiteral("A0001"))});
  QTest::keyClick(l->vBusca, Qt::Key_Return);
  l->bAgregar->click();
  ASSERT_EQ(doc.agregados.size(), 2u);
  for (const auto& a : doc.agregados) {
    EXPECT_EQ(a.id, idDe(QStringLiteral("A0001")));
    EXPECT_EQ(a.cantidad, 1.0);
    EXPECT_EQ(a.clave, QString());
    EXPECT_FALSE(a.momento.isValid());
  }
  // The name column is drawn in capitals with the words painted, the key column shows the key.
  const QModelIndex nombre = l->Grid->modelo()->index(0, 1);
  EXPECT_EQ(l->Grid->textoCelda(nombre), QStringLiteral("MARTILLO DE UÑA MOD. 01"));
  EXPECT_TRUE(l->Grid->resaltada(1));
  EXPECT_EQ(l->Grid->textoCelda(l->Grid->modelo()->index(0, 4)), QStringLiteral("Activo"));
}

// The narrow designed columns ("Almacenable" 22 pixels, "Juego" 34) grow to
// their whole captions; the others keep their widths.
TEST_F(ListaArticulosTest, NarrowColumnsAreAsWideAsTheirWholeCaptions) {
  Documento doc;
  auto* l = abrePicker(doc);
  QHeaderView* h = l->Grid->horizontalHeader();
  const int anchos[] = {130, 400, 22, 34, 60, 250, 58};
  ASSERT_EQ(h->count(), 7);
  for (int c = 0; c < h->count(); ++c) {
    SCOPED_TRACE(l->Grid->modelo()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_GE(h->sectionSize(c), anchos[c]);
    EXPECT_GE(h->sectionSize(c), l->Grid->anchoTitulo(c));
    EXPECT_EQ(l->Grid->ayudaEncabezado(c), QString());  // nothing is cut, so nothing needs a tooltip
  }
  EXPECT_EQ(h->sectionSize(1), 400);
  EXPECT_GT(h->sectionSize(2), 22);
}

TEST_F(ListaArticulosTest, KeySearchFindsSecondaryKeysOnlyWhenAllKeysAreListedAndPassesThatKey) {
  const QString barras = barrasDe(QStringLiteral("A0001"));
  struct Caso {
    const char* todas;
    bool hallada;
  };
  for (const Caso c : {Caso{"S", true}, Caso{"N", false}}) {
    ajuste(kHarnelo, QStringLiteral("Traspasos"), QStringLiteral("Buscar en claves alternas de artículos Harnelo"),
           QString::fromLatin1(c.todas));
    Documento doc;
    auto* l = abrePicker(doc);
    l->rbClave->click();
    busca(l, barras.right(8));
    ASSERT_EQ(ids(l).size(), c.hallada ? 1 : 0) << c.todas;
    if (!c.hallada) continue;
    EXPECT_EQ(l->Grid->textoCelda(l->Grid->modelo()->index(0, 0)), barras);  // the matching key is shown
    l->bAgregar->click();
    ASSERT_EQ(doc.agregados.size(), 1u);
    EXPECT_EQ(doc.agregados[0].clave, barras);
    // Searching the principal key passes the principal key.
    busca(l, QStringLiteral("a0001"));
    l->bAgregar->click();
    EXPECT_EQ(doc.agregados.back().clave, QStringLiteral("A0001"));
  }
}

TEST_F(ListaArticulosTest, AddDoesNothingOnceTheDocumentWindowIsGone) {
  Documento doc;
  auto* l = abrePicker(doc);
  doc.ventana.reset();
  EXPECT_FALSE(l->TieneReceptor());
  l->bAgregar->click();
  QTest::keyClick(l->vBusca, Qt::Key_Return);
  EXPECT_TRUE(doc.agregados.empty());
  l->close();  // and closing shows nothing
}

TEST_F(ListaArticulosTest, ClosingShowsTheDocumentWindowAndRemembersTheSearchOption) {
  Documento doc;
  auto* l = abrePicker(doc);
  l->rbLinea->click();
  doc.ventana->hide();
  l->close();
  EXPECT_TRUE(doc.ventana->isVisible());
  EXPECT_EQ(comun::LeeRegistro(comun::UsuarioActual(), QStringLiteral("ListaArts"), QString(), QStringLiteral("Busqueda")),
            QStringLiteral("Línea"));
  // The next list starts with that option.
  auto* otra = abre(1);
  EXPECT_TRUE(otra->rbLinea->isChecked());
  EXPECT_EQ(otra->FieldIndex, 6);
  EXPECT_EQ(otra->cxField, 5);
}

TEST_F(ListaArticulosTest, StatusFilterShowsOneStatusAndIsRememberedPerUserAndCaption) {
  auto* l = abre(1);
  EXPECT_EQ(l->Filtro, catalogo::EntradasFiltro());
  QComboBox combo;
  combo.addItems(l->Filtro);
  combo.setCurrentIndex(5);
  l->DoFiltroChange(&combo);
  const QList<int> bajas = ids(l);
  EXPECT_EQ(bajas.size(), 3);  // three retired models in the demo
  for (int i = 0; i < l->mArt->recordCount(); ++i) EXPECT_EQ(l->mArt->valueAt(i, 5).toString(), QStringLiteral("B"));
  // The search words narrow the filtered rows further.
  busca(l, QStringLiteral("desarmador"));
  EXPECT_EQ(ids(l).size(), 1);
  EXPECT_EQ(comun::LeeEnteroHKCU(QStringLiteral("Artículos"), comun::UsuarioActual() + QStringLiteral("_filtro"), -1), 5);
  auto* otra = abre(1);
  EXPECT_EQ(otra->FiltroIndex, 5);
  EXPECT_EQ(ids(otra), bajas);
}

// Typing on tests again only the rows shown; whatever the keys and the
// status filter do, the list shows what testing every row shows.
TEST_F(ListaArticulosTest, TypingErasingAndTheStatusFilterShowWhatAFullRefilterShows) {
  ajuste(kHarnelo, QStringLiteral("Traspasos"), QStringLiteral("Buscar en claves alternas de artículos Harnelo"),
         QStringLiteral("S"));
  auto* l = abre(1);
  QComboBox combo;
  combo.addItems(l->Filtro);
  QString pasos;
  auto comprueba = [&] {
    const QList<int> mostrados = ids(l);
    l->mArt->refilter();
    EXPECT_EQ(ids(l), mostrados) << pasos.toStdString();
  };
  auto teclea = [&](const QString& texto) {
    for (const QChar c : texto) {
      QTest::keyClicks(l->vBusca, QString(c));
      pasos += c;
      comprueba();
    }
  };
  auto borra = [&](int n) {
    for (int i = 0; i < n; ++i) {
      QTest::keyClick(l->vBusca, Qt::Key_Backspace);
      pasos += QStringLiteral("<");
      comprueba();
    }
  };
  auto filtro = [&](int indice) {
    combo.setCurrentIndex(indice);
    l->DoFiltroChange(&combo);
    pasos += QStringLiteral("[%1]").arg(indice);
    comprueba();
  };
  teclea(QStringLiteral("mod 0 1"));
  ASSERT_FALSE(ids(l).isEmpty());
  borra(2);
  teclea(QStringLiteral("1"));
  filtro(1);
  teclea(QStringLiteral(" 1"));
  filtro(0);
  borra(6);
  l->rbClave->click();
  teclea(QStringLiteral("750 1"));
  filtro(5);
  borra(1);
  teclea(QStringLiteral("12"));
}

TEST_F(ListaArticulosTest, CustomFieldOptionOnlyForAKnownAttribute) {
  ajuste(kHarnelo, kCatalogo, QStringLiteral("Campo de búsqueda adicional Harnelo"), QStringLiteral("S"));
  ajuste(kHarnelo, kCatalogo, QStringLiteral("Campo particular Harnelo"), QStringLiteral("9999"));
  auto* sinCampo = abre(1);
  EXPECT_FALSE(sinCampo->rbParticular->isVisibleTo(sinCampo));
  EXPECT_EQ(sinCampo->Grid->modelo()->columnCount(), 7);
  EXPECT_EQ(sinCampo->mArt->fieldCount(), 11);

  ajuste(kHarnelo, kCatalogo, QStringLiteral("Campo particular Harnelo"), QStringLiteral("471"));
  auto* l = abre(1);
  ASSERT_TRUE(l->rbParticular->isVisibleTo(l));
  EXPECT_EQ(l->rbParticular->text(), QStringLiteral("Color"));
  EXPECT_EQ(l->Grid->modelo()->columnCount(), 8);
  EXPECT_EQ(l->Grid->modelo()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Color"));
  l->rbParticular->click();
  busca(l, QStringLiteral("rojo"));
  EXPECT_FALSE(ids(l).isEmpty());
  for (int i = 0; i < l->mArt->recordCount(); ++i) EXPECT_EQ(l->mArt->valueAt(i, 11).toString(), QStringLiteral("ROJO"));
  EXPECT_TRUE(l->Grid->resaltada(7));
}

TEST_F(ListaArticulosTest, PurchaseModeReloadsForAnotherSupplierAndCapitalisesKeys) {
  Compra doc;
  auto* l = abrePicker(doc);
  auto cuenta = [&](const char* prov) {
    return erp_.valor(Base::Empresa, QStringLiteral("select count(*) from precios_compra where proveedor_id = ") +
                                         QLatin1String(prov))->aInt();
  };
  // The receiver says its supplier; the hand-back button takes its caption and stays hidden.
  EXPECT_TRUE(l->Compras);
  EXPECT_EQ(l->Cve_Prov, QStringLiteral("511"));
  EXPECT_EQ(l->bTraspaso->text(), QStringLiteral("Ir a la compra"));
  EXPECT_FALSE(l->bTraspaso->isVisibleTo(l));
  EXPECT_EQ(l->mArt->recordCount(), cuenta("511"));
  EXPECT_TRUE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), idDe(QStringLiteral("A0001"))));
  // Another supplier chosen: the picker on screen loads the list for it.
  doc.proveedor = 512;
  doc.ProveedorCambiado();
  EXPECT_EQ(l->mArt->recordCount(), cuenta("512"));
  EXPECT_FALSE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), idDe(QStringLiteral("A0001"))));
  EXPECT_TRUE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), idDe(QStringLiteral("A0200"))));
  EXPECT_TRUE(guion_.textos().isEmpty());
  // The refresh button reads the receiver's supplier too.
  doc.proveedor = 511;
  l->Button1->click();
  EXPECT_EQ(l->mArt->recordCount(), cuenta("511"));
}

TEST_F(ListaArticulosTest, APurchaseSavedClosesItsPickerAndNoOther) {
  Compra doc;
  auto* l = abrePicker(doc);
  EXPECT_TRUE(doc.SelectorVisible());
  // Taken over by another document window, the picker no longer answers the purchase.
  Documento otro;
  l->Recibe(&otro);
  doc.DocumentoGuardado();
  EXPECT_TRUE(l->isVisible());
  EXPECT_FALSE(l->SaveC);
  EXPECT_FALSE(doc.SelectorVisible());
  EXPECT_TRUE(otro.SelectorVisible());
  // Its own purchase saved: the picker closes and shows the purchase again.
  l->Recibe(&doc);
  doc.ventana->hide();
  doc.DocumentoGuardado();
  EXPECT_TRUE(l->SaveC);
  EXPECT_FALSE(l->isVisible());
  EXPECT_TRUE(doc.ventana->isVisible());
  EXPECT_FALSE(doc.SelectorVisible());
}

TEST_F(ListaArticulosTest, SupplierWithoutPricesClosesTheListAndGivesTheSupplierBoxBack) {
  Compra doc;
  doc.proveedor = 514;
  auto* vProv = new QLineEdit(doc.ventana.get());
  vProv->setObjectName(QStringLiteral("vProv"));
  vProv->setReadOnly(true);
  auto* l = abrePicker(doc);
  ASSERT_EQ(guion_.textos(), QStringList{"El proveedor no tiene registrado ningún precio de compra"});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFF, 64);
  EXPECT_FALSE(l->isVisible());
  EXPECT_TRUE(doc.ventana->isVisible());
  EXPECT_EQ(doc.sinPrecios, 1);
  EXPECT_TRUE(doc.ventana->property("PrimeraV").toBool());
  EXPECT_FALSE(vProv->isReadOnly());
}

TEST_F(ListaArticulosTest, AFailedLoadReportsItselfAndLeavesTheDocumentsUpdateTransactionAlone) {
  // Every setting the list reads is in place, so no settings write commits
  // on the way; then a document window's pending work on the update transaction.
  ajuste(kHarnelo, QStringLiteral("Traspasos"), QStringLiteral("Buscar en claves alternas de artículos Harnelo"), "N");
  ajuste(kHarnelo, kCatalogo, QStringLiteral("Campo de búsqueda adicional Harnelo"), "N");
  QString nombreOpcion = QStringLiteral("Nombre");
  comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("ListaArts"), QString(), QStringLiteral("Busqueda"),
                       nombreOpcion, false);
  comun::StartUpdate();
  sesion_.Query.setSql(QStringLiteral("update articulos set nombre = 'EN EDICION' where articulo_id = :id"));
  sesion_.Query.bind(QStringLiteral("id"), idDe(QStringLiteral("A0002")));
  sesion_.Query.exec();

  Documento doc;
  auto* l = abrePicker(doc, [](Tfcat_articulos_lista& p) {
    p.Compras = true;
    p.Cve_Prov = QStringLiteral("no es un número");
  });
  ASSERT_EQ(guion_.textos().size(), 1);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_TRUE(sesion_.fbUpdateTrans.activa());
  auto nombre = fb::valorUnico(sesion_.fbDatabase, sesion_.fbUpdateTrans,
                               QStringLiteral("select nombre from articulos where articulo_id = :id"),
                               {{QStringLiteral("id"), idDe(QStringLiteral("A0002"))}});
  EXPECT_EQ(nombre->aString(), QStringLiteral("EN EDICION"));
  // Still uncommitted: another attachment sees the old name.
  EXPECT_NE(erp_.valor(Base::Empresa, QStringLiteral("select nombre from articulos where articulo_id = :id"),
                       {{QStringLiteral("id"), idDe(QStringLiteral("A0002"))}})->aString(),
            QStringLiteral("EN EDICION"));
  // The end of the load still ran: no notice, the document window shown, the grid usable.
  EXPECT_FALSE(l->pCargando->isVisible());
  EXPECT_TRUE(doc.ventana->isVisible());
  EXPECT_EQ(l->mArt->recordCount(), 0);
  comun::RollbackUpdate();
}

TEST_F(ListaArticulosTest, GridAndSearchBoxKeys) {
  auto* l = abre(1);
  l->Grid->setFocus();
  QTest::keyClick(l->Grid, Qt::Key_M);
  EXPECT_EQ(l->vBusca->text(), QStringLiteral("M"));
  QTest::keyClick(l->vBusca, Qt::Key_Escape);
  EXPECT_TRUE(l->vBusca->text().isEmpty());
  QTest::keyClick(l->vBusca, Qt::Key_End);
  EXPECT_EQ(l->mArt->recNo(), l->mArt->recordCount() - 1);
  QTest::keyClick(l->vBusca, Qt::Key_Home);
  QTest::keyClick(l->vBusca, Qt::Key_Down);
  EXPECT_EQ(l->mArt->recNo(), 1);
  QTest::keyClick(l->vBusca, Qt::Key_PageDown);
  EXPECT_EQ(l->mArt->recNo(), 1 + l->Grid->filasPorPagina());
  QTest::keyClick(l->vBusca, Qt::Key_Up);
  EXPECT_EQ(l->mArt->recNo(), l->Grid->filasPorPagina());
}

TEST_F(ListaArticulosTest, CatalogueOpensTheEditorAndReadsTheCustomFieldAgain) {
  ajuste(kHarnelo, kCatalogo, QStringLiteral("Campo de búsqueda adicional Harnelo"), QStringLiteral("S"));
  ajuste(kHarnelo, kCatalogo, QStringLiteral("Campo particular Harnelo"), QStringLiteral("471"));
  QList<int> abiertos;
  // The editor of an existing article: its custom field changed behind it.
  guion_.respondeModal([&](QDialog& d) {
    auto& editor = dynamic_cast<catalogo::Tfcat_articulos&>(d);
    abiertos << editor.ID;
    erp_.ejecuta(Base::Empresa, QStringLiteral("update libres_articulos set color = 'VERDE' where articulo_id = %1").arg(editor.ID));
    return QDialog::Rejected;
  });
  guion_.respondeModal([&](QDialog& d) {
    abiertos << dynamic_cast<catalogo::Tfcat_articulos&>(d).ID;
    return QDialog::Rejected;
  });
  auto* l = abre(1);
  EXPECT_TRUE(l->bNuevo->isVisibleTo(l));
  EXPECT_TRUE(l->bNuevo->isEnabled());
  EXPECT_FALSE(l->bAgregar->isVisibleTo(l));
  const int id = idDe(QStringLiteral("A0003"));
  ASSERT_TRUE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), id));
  QTest::keyClick(l->vBusca, Qt::Key_Return);
  l->bNuevo->click();
  EXPECT_EQ(abiertos, (QList<int>{id, 0}));
  ASSERT_TRUE(l->mArt->locate(QStringLiteral("ARTICULO_ID"), id));
  EXPECT_EQ(l->mArt->asString(QStringLiteral("COLOR")), QStringLiteral("VERDE"));

  // Without right 0x2 "Nuevo artículo" is disabled at the next show.
  l->Acceso = 0;
  l->hide();
  l->show();
  EXPECT_FALSE(l->bNuevo->isEnabled());
}

// The launcher's modules 9 and 72 with the article list plugged in.
class ModulosCatalogoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }
  ModulosCatalogoTest() : erp_(instalada()) {
    sistema::Registro::fijaCarpetaRaiz(registro_.path());
    w_.logon = [](shell::TfMain&) { return true; };
    erp_.conecta(w_.sesion());
    catalogo::RegistraModulosCatalogo(*w_.lanzador);
    w_.show();
    QTest::qWait(20);
  }
  ~ModulosCatalogoTest() override { sistema::Registro::fijaCarpetaRaiz(QString()); }

  Tfcat_articulos_lista* lista(int modulo) { return qobject_cast<Tfcat_articulos_lista*>(w_.lanzador->Forma(modulo)); }
  void espera(Tfcat_articulos_lista* l) {
    ASSERT_TRUE(QTest::qWaitFor([l] { return !l->PrimeraVez && !l->tInicio->isActive(); }, 10000));
  }

  QTemporaryDir registro_;
  apoyo::DialogosGuion guion_;
  apoyo::ErpTemporal erp_;
  shell::TfMain w_;
};

TEST_F(ModulosCatalogoTest, ASecondPickerRequestReShowsThePickerWithItsRowsAndSearch) {
  w_.sesion().Accesos[130] = 0x2;
  w_.lanzador->AbreModulo(9, QString());
  Tfcat_articulos_lista* l = lista(9);
  ASSERT_TRUE(l);
  EXPECT_EQ(catalogo::fcat_articulos_lista(), l);
  EXPECT_EQ(l->windowTitle(), QStringLiteral("Lista de Artículos"));
  EXPECT_EQ(l->Tipo, 2);
  EXPECT_EQ(l->Acceso, 0x2u);
  espera(l);
  const int filas = l->mArt->recordCount();
  l->vBusca->setText(QStringLiteral("MARTILLO"));
  const int halladas = l->mArt->recordCount();
  ASSERT_LT(halladas, filas);

  w_.lanzador->AbreModulo(9, QString());
  EXPECT_EQ(lista(9), l);
  EXPECT_EQ(l->Tipo, 2);
  EXPECT_EQ(l->vBusca->text(), QStringLiteral("MARTILLO"));
  EXPECT_EQ(l->mArt->recordCount(), halladas);

  // The catalogue is another window of the same class, in catalogue mode.
  w_.lanzador->AbreModulo(72, QString());
  Tfcat_articulos_lista* c = lista(72);
  ASSERT_TRUE(c);
  EXPECT_NE(c, l);
  EXPECT_EQ(c->Tipo, 1);
  EXPECT_EQ(c->windowTitle(), QStringLiteral("Artículos"));
  espera(c);

  // Closing the picker clears its shared reference.
  l->close();
  EXPECT_TRUE(catalogo::fcat_articulos_lista().isNull());
}

}  // namespace
