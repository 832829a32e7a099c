// The label window's article sources besides a typed key. Every source of
// ERP articles adds through AgregaArticulo; the text file and the workbook
// add typed articles through AgregaNoRegistrado in unregistered mode. The
// collector, text and inventory-entry sources empty the list first.

#include "etiquetas/add_articulos.h"
#include "etiquetas/buscacompra_eti.h"
#include "etiquetas/col_cenefa.h"
#include "etiquetas/colectora_etiquetas.h"

#include "comun/entorno.h"
#include "comun/generales.h"
#include "comun/imp_excel.h"
#include "comun/lista_seleccion.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>

namespace etiquetas {

namespace {

const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kError = QStringLiteral("Error");
// Carriage return that separates a source's fixed message from the exception text in the error
// boxes of the collector and text sources.
const QChar kCR = u'\r';

// Every failure of a source ends here; AgregaPorCriterio passes a numbered caption instead of the
// default.
void error(const QString& texto, const QString& titulo = kError) { comun::Mensaje(texto, titulo, comun::caja::error); }

// The list and its grid are locked while a source adds many rows: the
// grid does not paint and the list tells it of the change once, at the end,
// however the source ends (else the grid and its sorted view would follow
// every single addition).
class ListaQuieta {
 public:
  ListaQuieta(QWidget* grid, datos::MemTable& lista) : grid_(grid), avisos_(lista) { grid_->setUpdatesEnabled(false); }
  // The destructor body runs before the members are destroyed, so painting is back on before
  // avisos_ ends the suspension and the list tells the grid of its change.
  ~ListaQuieta() { grid_->setUpdatesEnabled(true); }
  ListaQuieta(const ListaQuieta&) = delete;
  ListaQuieta& operator=(const ListaQuieta&) = delete;

 private:
  QWidget* grid_;
  datos::SuspendeAvisos avisos_;
};

// What a source is about to add is read ahead in a few statements rather
// than a round trip per article (ListaEtiquetas::Precarga), and forgotten
// however the source ends, so that no later addition answers from it.
class Precargada {
 public:
  // Keeps a reference, so the list must outlive the guard; each guard here is a local of the
  // handler it serves.
  explicit Precargada(ListaEtiquetas& lista) : lista_(lista) {}
  // Runs on a normal return and on an exception alike.
  ~Precargada() { lista_.OlvidaPrecarga(); }
  Precargada(const Precargada&) = delete;
  Precargada& operator=(const Precargada&) = delete;
  void ids(const std::vector<int>& ids) { lista_.Precarga(ids); }
  // Keys looked up in batches; a key of no article goes in as 0.
  void claves(FuentesEtiquetasStore& fuentes, QStringList claves) {
    // removeDuplicates keeps the first occurrence of each key, so each key is asked for once.
    claves.removeDuplicates();
    std::map<QString, int> ids = fuentes.IdsPorClaves(claves);
    // emplace never replaces an id the store found, so only keys missing from its answer get 0:
    // keys {"A", "B"} with the answer {A: 17} give {A: 17, B: 0}, and every requested key has an
    // entry.
    for (const QString& c : claves) ids.emplace(c, 0);
    // No ids are passed besides the key map.
    lista_.Precarga({}, ids);
  }

 private:
  ListaEtiquetas& lista_;
};

// Keeps the requests' order and their repeated keys; Precargada::claves drops the repeats.
QStringList clavesDe(const std::vector<Solicitud>& solicitudes) {
  QStringList r;
  for (const Solicitud& s : solicitudes) r << s.clave;
  return r;
}

}  // namespace

// Qt keeps every connect, so a second call would run each source twice per click.
void Tfcol_Cenefa::conectaFuentes() {
  connect(bBuscar, &QToolButton::clicked, this, &Tfcol_Cenefa::bBuscarClick);
  connect(bAddArts, &QToolButton::clicked, this, &Tfcol_Cenefa::bAddArtsClick);
  connect(bColectora, &QToolButton::clicked, this, &Tfcol_Cenefa::bColectoraClick);
  connect(dxBtexto, &QAction::triggered, this, &Tfcol_Cenefa::dxBtextoClick);
  connect(dxBinvt, &QAction::triggered, this, &Tfcol_Cenefa::dxBinvtClick);
  connect(aImportar, &QAction::triggered, this, &Tfcol_Cenefa::aImportarClick);
}

// Created on first use, on the session's database and view transaction of that moment, and kept
// for later sources.
FuentesEtiquetasStore& Tfcol_Cenefa::fuentes() {
  if (!fuentes_) {
    comun::Sesion& s = comun::Sesion::actual();
    fuentes_ = std::make_unique<FuentesEtiquetasStore>(s.fbDatabase, s.fbViewTrans);
  }
  return *fuentes_;
}

// Does nothing on an empty list. The grid index comes from the sorted view orden_, so the grid
// selects the first row as sorted, which may be a different record from the one mArt.first() makes
// current.
void Tfcol_Cenefa::alPrimero() {
  datos::MemTable& t = lista_->mArt;
  if (t.recordCount() == 0) return;
  t.first();
  cxGrid1->setCurrentIndex(orden_->index(0, 1));
}

// The fields are created only once. The rows are loaded only while the table is empty, so later
// searches reuse the first load and do not query again.
void Tfcol_Cenefa::CargaListaArticulos() {
  if (mArts.fieldCount() == 0) FuentesEtiquetasStore::CreaCamposListaArticulos(mArts);
  // A filtered table: the search list narrows it by the typed words.
  mArts.setFiltered(true);
  if (!mArts.isEmpty()) return;
  vista::CursorEspera espera;
  fuentes().CargaListaArticulos(mArts, lista_->sRol);
}

// Used by the inventory-entry source. Every key is read ahead before the first addition; id 0
// leaves AgregaArticulo to find the article by its key.
void Tfcol_Cenefa::AgregaSolicitudes(const std::vector<Solicitud>& solicitudes) {
  Precargada precargada(*lista_);
  precargada.claves(fuentes(), clavesDe(solicitudes));
  for (const Solicitud& s : solicitudes) lista_->AgregaArticulo(s.clave, 0, s.cantidad);
}

void Tfcol_Cenefa::bBuscarClick() {
  if (refusaNoRegistrados()) return;
  try {
    // ColumnasLista is shared state read by MuestraListaCh, so it is set right before the list is
    // shown.
    comun::ColumnasLista = {QStringLiteral("Activo,,Activo,50"), QStringLiteral("Clave,,Clave,100"),
                            QStringLiteral("Nombre,,Nombre,450")};
    CargaListaArticulos();
    if (comun::MuestraListaCh(mArts, QStringLiteral("Lista de artículos"), QString(), 0, -1, true) != comun::kListaAceptada)
      return;
    // The field indexes are looked up once and used by both passes.
    const int id = mArts.fieldIndex(QStringLiteral("ARTICULO_ID")), activo = mArts.fieldIndex(QStringLiteral("Activo")),
              clave = mArts.fieldIndex(QStringLiteral("Clave"));
    ListaQuieta quieta(cxGrid1, lista_->mArt);
    std::vector<int> ids;
    // Two passes over the same ticked rows: the first gathers their ids for one read-ahead, the
    // second adds each one with a quantity of 1.
    for (int r = 0; r < mArts.recordCount(); ++r)
      if (mArts.valueAt(r, activo).toBool()) ids.push_back(mArts.valueAt(r, id).toInt());
    Precargada precargada(*lista_);
    precargada.ids(ids);
    for (int r = 0; r < mArts.recordCount(); ++r)
      if (mArts.valueAt(r, activo).toBool())
        lista_->AgregaArticulo(mArts.valueAt(r, clave).toString(), mArts.valueAt(r, id).toInt(), 1);
  } catch (const std::exception& e) {
    error(comun::TextoExcepcion(e));
  }
}

void Tfcol_Cenefa::bAddArtsClick() {
  if (refusaNoRegistrados()) return;
  try {
    TfAddArticulos fAddArticulos(fuentes(), this);
    // A dialog that is accepted with cargarart false loads nothing.
    if (vista::Dialogos::actual().modal(fAddArticulos) != QDialog::Accepted || !fAddArticulos.cargarart) return;
    AgregaPorCriterio(fAddArticulos.criterio(lista_->sRol));
  } catch (const std::exception& e) {
    error(comun::TextoExcepcion(e));
  }
}

void Tfcol_Cenefa::AgregaPorCriterio(const Criterio& c) {
  // paso is 1 until the grid is locked, 2 from the criteria query through the first row, 11 once a
  // row has been handled, and 14 after the loop. So "Error 2" means the query, the read-ahead or
  // the first addition failed, and "Error 11" a later addition.
  int paso = 1;  // where it failed, for the error's caption
  int agregados = 0;
  try {
    // Kept in an optional so that the wait cursor ends before the message box, while an exception
    // still ends it by destruction.
    std::optional<vista::CursorEspera> espera(std::in_place);
    {
      // Inside its own scope, so the grid paints again and the list notifies before alPrimero
      // selects the first row.
      ListaQuieta quieta(cxGrid1, lista_->mArt);
      paso = 2;
      const std::vector<ArticuloCriterio> filas = fuentes().ArticulosPorCriterio(c);
      std::vector<int> ids;
      for (const ArticuloCriterio& f : filas)
        if (AgregaPorExistencia(c, f.existencia)) ids.push_back(f.id);
      Precargada precargada(*lista_);
      precargada.ids(ids);
      for (const ArticuloCriterio& f : filas) {
        // Only additions that AgregaArticulo reports as done are counted in the message.
        if (AgregaPorExistencia(c, f.existencia) && lista_->AgregaArticulo(f.clave, f.id, 1)) ++agregados;
        paso = 11;
      }
      paso = 14;
    }
    alPrimero();
    espera.reset();
    comun::Mensaje(MensajeCriterio(agregados), kAviso, comun::caja::informacion);
  } catch (const std::exception& e) {
    error(comun::TextoExcepcion(e), QStringLiteral("Error %1").arg(paso));
  }
}

void Tfcol_Cenefa::bColectoraClick() {
  if (refusaNoRegistrados()) return;
  if (comun::Mensaje(QStringLiteral("¿Desea cargar los artículos de la colectora?"), QStringLiteral("Colectora"),
                     comun::caja::siNoSi) != comun::kSi)
    return;
  try {
    const QString carpeta = comun::CarpetaColectora();
    // Checked before the program is started.
    if (carpeta.isEmpty()) throw ErrorFuente(QStringLiteral("No se encontró la carpeta de datos del programa"));
    // The optional keeps "no count file" (nullopt) apart from a count that has no lines.
    std::optional<QStringList> lineas;
    {
      // The wait cursor covers only the program's run and ends before any error box.
      vista::CursorEspera espera;
      lineas = DescargaConteo(PreparaDescarga(opciones_.ptComExe, opciones_.Puerto, opciones_.Address, carpeta), carpeta);
    }
    // A program that ended well without a count leaves the list as it is.
    if (lineas) {
      ListaQuieta quieta(cxGrid1, lista_->mArt);
      const std::vector<Solicitud> solicitudes = SolicitudesConteo(*lineas);
      Precargada precargada(*lista_);
      precargada.claves(fuentes(), clavesDe(solicitudes));
      // Replaced only once the whole count has been read and looked up.
      lista_->Vacia();
      for (const Solicitud& s : solicitudes) lista_->AgregaArticulo(s.clave, 0, s.cantidad);
    }
  } catch (const std::exception& e) {
    error(QStringLiteral("No fue posible leer los artículos en la colectora") + kCR + comun::TextoExcepcion(e));
  }
  // Also runs after a failure or a declined load, on whatever the list holds.
  alPrimero();
}

void Tfcol_Cenefa::dxBtextoClick() {
  const QString ruta = vista::Dialogos::actual().abrirArchivo(
      {QStringLiteral("Archivo TXT"), QString(), QString(), {QStringLiteral("Archivos de Texto (*.txt *.docx *.doc)")}});
  // A path that is not a regular file returns without a message.
  if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) return;
  try {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw ErrorFuente(f.errorString());
    // The whole file is read, and its keys looked up, before the list is
    // emptied: a file that cannot be read leaves the list as it was.
    const QStringList lineas = LineasTexto(f);
    ListaQuieta quieta(cxGrid1, lista_->mArt);
    Precargada precargada(*lista_);
    // In unregistered mode nothing is looked up, because the lines are added as typed.
    if (!Artnagreg) {
      // A registered line's key reads without failing: all of them first.
      QStringList claves;
      for (const QString& texto : lineas)
        if (const std::optional<LineaTextoEtiqueta> l = LineaTexto(texto, false)) claves << l->clave;
      precargada.claves(fuentes(), claves);
    }
    lista_->Vacia();
    for (const QString& texto : lineas) {
      // A line that LineaTexto rejects is skipped; in unregistered mode it is parsed with the
      // mode's own rules.
      const std::optional<LineaTextoEtiqueta> l = LineaTexto(texto, Artnagreg);
      if (!l) continue;
      // The quantity goes to AgregaNoRegistrado as text.
      if (Artnagreg) lista_->AgregaNoRegistrado(l->clave, l->nombre, QString::number(l->cantidad), l->ubicacion);
      else lista_->AgregaArticulo(l->clave, 0, l->cantidad);
    }
  } catch (const std::exception& e) {
    error(QStringLiteral("No fue posible leer los artículos del archivo") + kCR + comun::TextoExcepcion(e));
  }
  alPrimero();
}

void Tfcol_Cenefa::dxBinvtClick() {
  try {
    Tfcmp_buscacompraEti fcmp_buscacompraEti(this);
    if (vista::Dialogos::actual().modal(fcmp_buscacompraEti) != QDialog::Accepted) return;
    // The entry's lines are turned into requests before the list is emptied, so a failure there
    // leaves the list as it was.
    const std::vector<Solicitud> solicitudes = SolicitudesEntrada(fcmp_buscacompraEti.Lineas());
    ListaQuieta quieta(cxGrid1, lista_->mArt);
    lista_->Vacia();
    AgregaSolicitudes(solicitudes);
  } catch (const std::exception& e) {
    error(comun::TextoExcepcion(e));
  }
  alPrimero();
}

void Tfcol_Cenefa::aImportarClick() {
  const QString ruta = vista::Dialogos::actual().abrirArchivo(
      {QStringLiteral("Importar de Excel"), QString(), QString(), {QStringLiteral("Archivos de Excel (*.xlsx *.xls)")}});
  // A cancelled file dialog returns here.
  if (ruta.isEmpty()) return;
  std::optional<comun::ColumnasElegidas> elegidas;
  {
    comun::TfImpExcel fImpExcel(this);
    elegidas = comun::PideColumnasExcel(fImpExcel);
  }
  if (!elegidas) return;
  // The location column stays 0 unless letters are given in `extra` below.
  ColumnasExcel columnas{elegidas->clave, elegidas->nombre, elegidas->unidades, 0, elegidas->renglon};
  FuentesEtiquetasStore& store = fuentes();
  ImportacionExcel::Destino destino;
  destino.noRegistrados = Artnagreg;
  // The callbacks capture the store and the guard by reference. They are valid only because
  // importacion lives in the inner scope, which ends before precargada and store go.
  destino.porNombre = [&store](const QString& n) { return store.IdPorNombre(n); };
  destino.porClave = [&store](const QString& k) { return store.IdPorClave(k); };
  destino.porNombres = [&store](const QStringList& n) { return store.IdsPorNombres(n); };
  destino.porClaves = [&store](const QStringList& k) { return store.IdsPorClaves(k); };
  Precargada precargada(*lista_);
  destino.precarga = [&precargada](const std::vector<int>& ids) { precargada.ids(ids); };
  destino.agrega = [this](const QString& clave, int id, int unidades) { lista_->AgregaArticulo(clave, id, unidades); };
  destino.agregaNoRegistrado = [this](const QString& clave, const QString& nombre, const QString& unidades,
                                      const QString& ubicacion) {
    lista_->AgregaNoRegistrado(clave, nombre, unidades, ubicacion);
  };
  // The outcomes are kept as text so that the boxes are shown only after the wait cursor and the
  // grid lock have ended.
  QString falla, resumen, portapapeles;
  {
    vista::CursorEspera espera;
    ListaQuieta quieta(cxGrid1, lista_->mArt);
    try {
      const QString letrasUbicacion = elegidas->extra.trimmed();
      if (!letrasUbicacion.isEmpty()) {
        columnas.ubicacion = comun::ColumnaExcel(letrasUbicacion);
        // A value of 0 means the letters name no column.
        if (columnas.ubicacion == 0)
          throw sistema::ErrorLibro(
              QStringLiteral("«%1» no es una columna de Excel (columna de localización).").arg(letrasUbicacion));
      }
      ImportacionExcel importacion(columnas, std::move(destino));
      importacion.Importa(ruta);
      resumen = importacion.Resumen();
      portapapeles = importacion.Portapapeles();
    } catch (const std::exception& e) {
      falla = comun::TextoExcepcion(e);
    }
  }
  // Runs even after a failure, since the import may have added rows before it failed.
  alPrimero();
  if (!falla.isEmpty()) {
    error(QStringLiteral("No fue posible abrir el archivo: ") + falla);
    return;
  }
  // An empty text leaves the clipboard untouched.
  if (!portapapeles.isEmpty()) QGuiApplication::clipboard()->setText(portapapeles);
  comun::Mensaje(resumen, QStringLiteral("Importar de Excel"), comun::caja::informacion);
}

}  // namespace etiquetas
