// The purchase document being edited, without its window: what each mode
// allows, the rights each type asks for, what "Modificar" does with the lock
// and what another station did, the integration check, the document the
// save writes, and the link details a deleted line takes along. The window
// is a recording view that answers as told.

#include "acciones_fixture.h"
#include "codigos_prueba.h"
#include "compras/acciones_compra.h"
#include "compras/edicion_compra.h"
#include "compras/lineas_compra.h"
#include "compras/lineas_compra_store.h"
#include "comun/folios.h"

#include <deque>
#include <memory>

namespace acciones_test {
namespace {

using compras::Controles;
using compras::EstatusCompra;
using compras::TipoDocumento;
using compras::EdicionCompra;

// The window as the edit sees it: the boxes hold what the edit last showed
// (or what a case types), each notice and question is recorded, Yes/No is
// answered from a queue (No when empty) and every right as `concede` says.
class VistaGrabada : public compras::VistaCompra {
 public:
  // Set by Editor right after construction; cajas(), muestraCarga and muestraProveedor all read
  // the edit through it, so it must point at the edit before any of them is called.
  EdicionCompra* e = nullptr;
  // The boxes as the edit last showed them. A case may write into them directly and then hand
  // cajas() to DocumentoPorGuardar to stand for what the user typed.
  compras::CajasCompra cajas_;
  QStringList avisos;     // "text|caption"
  QStringList preguntas;  // "text|caption"
  // Consumed front first by confirma, one answer per question, so a case queues exactly as many
  // answers as questions it expects to be answered Yes.
  std::deque<bool> respuestas;
  // Each mask is written in hex without leading zeros, e.g. "0x20000|elaborar una recepción",
  // matching the test's own permiso lambda.
  QStringList permisos;   // "mask|action"
  // The one answer given to every rights request; cases set it false to see what a refused command
  // leaves behind.
  bool concede = true;
  QStringList impresos;
  bool cerrada = false;
  int recargasCfd = 0;
  std::optional<compras::RechazoCompra> rechazo;

  // Kept as "text|caption", so a notice reads e.g. "No es posible modificar un documento
  // cancelado.|Aviso del sistema".
  void avisa(const comun::Rechazo& r) override { avisos << r.texto() + u'|' + r.titulo(); }
  // The question is recorded before it is answered, so a question answered No by an empty queue
  // still shows up in preguntas.
  bool confirma(const QString& texto, const QString& titulo) override {
    preguntas << texto + u'|' + titulo;
    if (respuestas.empty()) return false;
    const bool r = respuestas.front();
    respuestas.pop_front();
    return r;
  }
  bool permiso(std::uint32_t mascara, const QString& accion) override {
    permisos << QStringLiteral("0x%1|%2").arg(mascara, 0, 16).arg(accion);
    return concede;
  }
  void muestraVentana() override {}
  compras::CajasCompra cajas() const override {
    compras::CajasCompra c = cajas_;
    // The invoice box counts as visible only when the controls give it a label: a purchase
    // ("Factura:") or a reception ("Remisión:") has one, an order has none.
    c.facturaVisible = !e->controles().rotuloFactura.isEmpty();
    return c;
  }
  void refleja() override {}
  void cargaListas() override {}
  // Copies the loaded document into the boxes, with the supplier's folio normalised as on load.
  // The supplier is shown first, which may set the header's currency; the document's own currency
  // then overrides it, so a stored document keeps the currency it was saved with.
  void muestraCarga(const compras::DocumentoCompra& d, const compras::EleccionProveedor& p) override {
    cajas_.folio = e->folio();
    cajas_.fecha = d.fecha;
    cajas_.factura = comun::NormalizaFolio(d.folioProv);
    cajas_.observaciones = d.descripcion;
    muestraProveedor(p, true);
    e->encabezado().vMonedas = QString::number(d.moneda);  // the currency box's key
  }
  // A supplier with a known currency sets the header's currency key; a supplier carrying a refusal
  // turns it into a recorded notice.
  void muestraProveedor(const compras::EleccionProveedor& p, bool) override {
    if (p.moneda) e->encabezado().vMonedas = QString::number(*p.moneda);
    if (p.rechazo) avisa(*p.rechazo);
  }
  void vaciaCajas() override { cajas_ = {}; }
  void muestraNuevo(const QDate& fecha) override { cajas_.fecha = fecha; }
  // An elaborated document starts with no folio and today's date. Only a purchase clears the
  // invoice box.
  void muestraElaborado(bool compra) override {
    cajas_.folio.clear();
    cajas_.fecha = QDate::currentDate();
    if (compra) cajas_.factura.clear();
  }
  bool enGeneral() const override { return true; }
  void enfoca(Foco) override {}
  void enfocaRechazo(const compras::RechazoCompra& r, const compras::DescuentoExtra&) override { rechazo = r; }
  void tomaCelda(bool) override {}
  void congela(bool, bool) override {}
  // Only the document's name is recorded, e.g. "Compra A00000100", so a case can tell what was
  // printed without anything printing.
  int imprime(const QString& documento, int, int) override {
    impresos << documento;
    return 0;
  }
  void recargaCfd(int) override { ++recargasCfd; }
  void devuelveSelector() override {}
  void cierra() override { cerrada = true; }
};

// The edit of one document, its lines, and the view that records what it showed.
struct Editor {
  // Members initialise in declaration order, so acceso and vista exist before e is built on them.
  // The body then closes the loop: the view learns its edit, and the lines are built on the store
  // and the edit's header, ask their questions through the view and are handed to the edit.
  explicit Editor(comun::Sesion& s, std::uint32_t derechos) : acceso(derechos), e(s, acceso, vista), store(s) {
    vista.e = &e;
    lineas = std::make_unique<compras::LineasCompra>(store, e.encabezado());
    lineas->setPreguntas(&vista);
    e.setLineas(lineas.get());
  }
  // The user's rights as a bit mask; 0xFFFFFFFF grants every one.
  std::uint32_t acceso;
  VistaGrabada vista;
  EdicionCompra e;
  compras::LineasCompraStore store;
  std::unique_ptr<compras::LineasCompra> lineas;
};

// The settings give the series A to purchases, OC to orders and RM to receptions, and warehouse
// 19, which the folios and the saved warehouse below rely on.
class EdicionCompraTest : public AccionesFixture {
 protected:
  EdicionCompraTest() {
    ajuste("serie", "A");
    ajuste("serieOC", "OC");
    ajuste("serieR", "RM");
    ajuste("almacen", "19");
    sesion_.Usuario = QStringLiteral("CAJERO");  // not "SYSDBA", whom the article list is always open to
  }

  // Replaces any previous editor with a fresh one, starts a new document of the given type letter
  // and shows it with an empty folio.
  Editor& nuevo(const char* tipo, std::uint32_t derechos = 0xFFFFFFFF) {
    ed_ = std::make_unique<Editor>(sesion_, derechos);
    ed_->e.EntregaNuevo(codigos_prueba::tipo(tipo));
    ed_->e.Muestra(QString(), false);
    return *ed_;
  }
  // Reads the stored folio and type letter back from DOCTOS_CM, trimmed of padding, hands them to
  // a fresh edit as a stored document and shows it by that folio.
  Editor& guardado(int id, std::uint32_t derechos = 0xFFFFFFFF) {
    ed_ = std::make_unique<Editor>(sesion_, derechos);
    const auto c = [&](const char* col) {
      return valor(QStringLiteral("SELECT %1 FROM DOCTOS_CM WHERE DOCTO_CM_ID = :i").arg(QLatin1String(col)),
                   {{QStringLiteral("i"), id}})
          .aString()
          .trimmed();
    };
    const auto tipo = compras::TipoDesdeLetra(c("TIPO_DOCTO"));
    ed_->e.EntregaGuardado({c("FOLIO"), id, c("FOLIO"), tipo, QDateTime::currentDateTime(), tipo});
    ed_->e.Muestra(c("FOLIO"), false);
    return *ed_;
  }
  // The ARTICULO_ID of the article with the given key, used to add lines by key.
  int articulo(const char* clave) const {
    return valor(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :c"),
                 {{QStringLiteral("c"), QString::fromLatin1(clave)}})
        .aInt();
  }

  // Each nuevo or guardado replaces it, destroying the editor before it. A reference a case took
  // earlier must not be used after the next call.
  std::unique_ptr<Editor> ed_;
};

// What the controls allow, one word each: the ones that are on, then the
// picture, the caption and the invoice box's label.
QString resumen(const Controles& c) {
  // Two flags are inverted, so the summary names proveedorActivo and paginaOtros only when they
  // are off ("sinProveedor", "sinOtros"). The usual state then adds no words.
  const std::pair<bool, const char*> marcas[] = {
      {c.editar, "editar"},         {c.imprimir, "imprimir"},   {c.documentos, "documentos"},
      {c.listaArt, "listaArt"},     {c.excel, "excel"},         {c.elaboraCM, "elaboraCM"},
      {c.elaboraR, "elaboraR"},     {c.folio, "folio"},         {c.proveedor, "proveedor"},
      {!c.proveedorActivo, "sinProveedor"}, {c.factura, "factura"}, {c.obs, "obs"},
      {c.fecha, "fecha"},           {c.monedas, "monedas"},     {c.lineas, "lineas"},
      {c.almacenes, "almacenes"},   {c.descExtra, "descExtra"}, {c.tipoDesc, "tipoDesc"},
      {c.recibidas, "recibidas"},
      {!c.paginaOtros, "sinOtros"}, {c.paginaCfd, "cfd"},       {c.reloj, "reloj"}};
  QStringList r;
  for (const auto& [on, nombre] : marcas)
    if (on) r << QString::fromLatin1(nombre);
  // Four fields joined by '|': the words, the picture's letter, the caption and the label.
  // Example: a pending order viewed reads "…recibidas|P|Orden de compra|", with the label empty.
  return r.join(u' ') + u'|' + (c.imagen ? compras::LetraDe(*c.imagen) : QString()) + u'|' + c.titulo + u'|' +
         c.rotuloFactura;
}

// --- what may be done next -------------------------------------------------------------

TEST_F(EdicionCompraTest, CadaModoDejaSusComandosYCajas) {
  // With this setting on, the date box appears among the controls of every case that edits.
  ajuste("fecha_editable", "Si");
  // The 10 and 4 of its line leave the 6 units that a reception made from this order takes as
  // still pending.
  const int orden = documento("O", "OC0000081", "P", {{"A0001", 10, 4, 1}});
  const int facturada = documento("C", "A00000081", "F", {{"A0001", 1}});
  const int recepcion = documento("R", "RM0000081", "P", {{"A0001", 3}});
  const int desconocido = documento("C", "A00000083", "X", {{"A0001", 1}});  // a status the ERP's letters lack
  struct Caso {
    const char* nombre;
    std::function<Editor&()> paso;
    const char* controles;
  };
  // Every right but two bits. The new order built with this mask lacks listaArt, while the new
  // purchase built with every right has it.
  const std::uint32_t sinLista = 0xFFFFFFFF & ~0x200000u & ~0x400000u;
  const Caso casos[] = {
      {"a new order with a series", [&]() -> Editor& { return nuevo("O", sinLista); },
       "editar imprimir documentos excel proveedor factura obs fecha monedas lineas descExtra tipoDesc reloj"
       "||Orden de compra|"},
      {"a new purchase, the article list by right", [&]() -> Editor& { return nuevo("C"); },
       "editar imprimir documentos listaArt excel proveedor factura obs fecha monedas lineas almacenes descExtra "
       "tipoDesc cfd reloj||Compra|Factura:"},
      {"a pending order viewed", [&]() -> Editor& { return guardado(orden); },
       "imprimir documentos elaboraCM elaboraR monedas descExtra recibidas|P|Orden de compra|"},
      {"an invoiced purchase viewed", [&]() -> Editor& { return guardado(facturada); },
       "imprimir documentos monedas descExtra cfd|F|Compra|Factura:"},
      {"a purchase of an unknown status viewed", [&]() -> Editor& { return guardado(desconocido); },
       "imprimir documentos monedas descExtra cfd||Compra|Factura:"},
      {"a pending order being changed",
       [&]() -> Editor& {
         Editor& ed = guardado(orden);
         ed.e.PulsaModificar(true);
         return ed;
       },
       "editar imprimir documentos listaArt obs fecha monedas lineas almacenes descExtra tipoDesc recibidas||"
       "Orden de compra|"},
      {"released again",
       [&]() -> Editor& {
         Editor& ed = guardado(orden);
         ed.e.PulsaModificar(true);
         ed.e.PulsaModificar(false);
         return ed;
       },
       "imprimir documentos listaArt obs fecha monedas almacenes descExtra recibidas||Orden de compra|"},
      {"a reception made from the order",
       [&]() -> Editor& {
         Editor& ed = guardado(orden);
         ed.e.Elaborar(true);
         return ed;
       },
       "editar listaArt factura obs fecha monedas lineas descExtra tipoDesc sinOtros reloj||Recepción de mercancía|"
       "Remisión:"},
      {"a purchase made from the reception",
       [&]() -> Editor& {
         Editor& ed = guardado(recepcion);
         ed.e.Elaborar(false);
         return ed;
       },
       "editar listaArt sinProveedor factura obs fecha lineas sinOtros cfd reloj||Compra|Factura:"},
      // The reception's purchase fixed the extra discount; a new document takes one again.
      {"a new document after it",
       [&]() -> Editor& {
         Editor& ed = guardado(recepcion);
         ed.e.Elaborar(false);
         ed.e.NuevoDocumento(true);
         return ed;
       },
       "editar imprimir listaArt excel proveedor factura obs fecha monedas lineas almacenes descExtra tipoDesc sinOtros "
       "cfd reloj||Compra|Factura:"},
  };
  // Each case builds its own editor and must leave no notice. It then lets go of whatever lock it
  // took, since several cases load and change the same order.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Editor& ed = c.paso();
    EXPECT_EQ(resumen(ed.e.controles()).toStdString(), std::string(c.controles));
    EXPECT_TRUE(ed.vista.avisos.isEmpty()) << ed.vista.avisos.join(u'\n').toStdString();
    ed.e.SueltaBloqueo();
  }
}

// --- the rights of module 129 ----------------------------------------------------------------

TEST_F(EdicionCompraTest, CadaTipoPideSusDerechos) {
  struct Caso {
    const char* tipo;
    const char* estatus;
    const char* folio;
  };
  for (const Caso& c : {Caso{"C", "N", "A00000082"}, Caso{"O", "P", "OC0000082"}, Caso{"R", "P", "RM0000082"}}) {
    SCOPED_TRACE(c.tipo);
    // The type's actions: its right masks, the action names sent with them, the class name used in
    // questions, and its refusal text.
    const compras::AccionesTipo& t = compras::AccionesDe(codigos_prueba::tipo(c.tipo));
    const auto permiso = [](std::uint32_t m, const QString& a) { return QStringLiteral("0x%1|").arg(m, 0, 16) + a; };
    const int id = documento(c.tipo, c.folio, c.estatus, {{}});

    // "Nuevo" looks at the user's own word: refused at once, else asked.
    Editor& sin = guardado(id, ~t.nuevo);
    // Every right but the type's "new" bit: refused at once with the type's notice, nothing asked.
    // The same refusal is kept for saving as new.
    sin.e.Nuevo();
    EXPECT_EQ(sin.vista.avisos, QStringList{t.sinNuevo + QStringLiteral("|Aviso del sistema")});
    EXPECT_TRUE(sin.vista.preguntas.isEmpty());
    EXPECT_EQ(sin.e.RechazoGuardarNuevo()->texto(), t.sinNuevo);
    // Only the "new" bit. The question is asked and the empty queue answers No, so no new document
    // starts and no refusal is kept.
    Editor& con = guardado(id, t.nuevo);
    con.e.Nuevo();  // answered No
    EXPECT_EQ(con.vista.preguntas,
              QStringList{QStringLiteral("¿Desea iniciar una ") + t.clase + QStringLiteral(" nueva?|Nueva ") + t.clase});
    EXPECT_FALSE(con.e.Nvo());
    EXPECT_FALSE(con.e.RechazoGuardarNuevo());

    // "Modificar", "Cancelar la compra" and "Imprimir" ask the type's right; refused, nothing happens.
    Editor& ed = guardado(id);
    // Each of the three commands asks its right once, in this order, and a refusal stops it before
    // any notice, question, print, edit or status change.
    ed.vista.concede = false;
    ed.e.PulsaModificar(true);
    ed.e.Cancelar();
    ed.e.Imprimir();
    EXPECT_EQ(ed.vista.permisos, (QStringList{permiso(t.modificar, t.accionModificar),
                                              permiso(t.cancelar, t.accionCancelar),
                                              permiso(t.imprimir, t.accionImprimir)}));
    EXPECT_TRUE(ed.vista.avisos.isEmpty()) << ed.vista.avisos.join(u'\n').toStdString();
    EXPECT_TRUE(ed.vista.preguntas.isEmpty());
    EXPECT_TRUE(ed.vista.impresos.isEmpty());
    EXPECT_FALSE(ed.e.controles().editar);
    EXPECT_EQ(estatusDe(id), QString::fromLatin1(c.estatus));
    // The other connection can still lock the row, so the refused "Modificar" held no lock.
    EXPECT_TRUE(otraBloquea(id));

    // The elaborations ask theirs before anything else.
    ed.vista.permisos.clear();
    ed.e.Elaborar(true);
    ed.e.Elaborar(false);
    EXPECT_EQ(ed.vista.permisos, (QStringList{permiso(0x20000, QStringLiteral("elaborar una recepción")),
                                              permiso(0x10000, QStringLiteral("elaborar una compra"))}));
    EXPECT_EQ(ed.e.TipoDcto(), codigos_prueba::tipo(c.tipo));
    EXPECT_FALSE(ed.e.cadena().Change);
  }
}

// --- "Modificar" -------------------------------------------------------------------------------

TEST_F(EdicionCompraTest, ModificarBloqueaRehusaOMuestraLoQueGuardoOtra) {
  struct Caso {
    const char* nombre;
    const char* estatus;
    std::function<void(int)> antes;  // what happens after the load, before "Modificar"
    bool concede;
    const char* aviso;               // the start of the notice; empty: none
    bool editar;
    double unidades;                 // the line's units shown afterwards
  };
  // A lock taken through the other connection, standing for station B.
  compras::BloqueoCompra b(otra_);
  const auto nada = [](int) {};
  const Caso casos[] = {
      {"granted", "N", nada, true, "", true, 2},
      {"locked by B", "N", [&](int id) { b.Bloquea(id); }, true, "Otro usuario está modificando el documento", false, 2},
      {"saved by B", "N",
       [&](int id) {
         ejecuta(QStringLiteral("UPDATE DOCTOS_CM_DET SET UNIDADES = 5 WHERE DOCTO_CM_ID = %1").arg(id));
         ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FECHA_HORA_ULT_MODIF = DATEADD(5 SECOND TO "
                                "FECHA_HORA_ULT_MODIF) WHERE DOCTO_CM_ID = %1").arg(id));
       },
       true, "Otro usuario guardó cambios en el documento", false, 5},
      {"cancelled", "C", nada, true, "No es posible modificar un documento cancelado.", false, 2},
      {"no right", "N", nada, false, "", false, 2},
  };
  // Gives each case its own purchase: 'A' plus 90+n padded to eight digits, so the first case gets
  // A00000091.
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int id = documento("C", QStringLiteral("A%1").arg(90 + ++n, 8, 10, QLatin1Char('0')).toLatin1().constData(),
                             c.estatus, {{"A0001", 2}});
    Editor& ed = guardado(id);
    c.antes(id);
    ed.vista.concede = c.concede;
    ed.e.PulsaModificar(true);
    const QString aviso = ed.vista.avisos.value(0);
    // An empty expected notice means no notice at all. Otherwise only the notice's start is
    // compared.
    if (*c.aviso) {
      EXPECT_TRUE(aviso.startsWith(QString::fromUtf8(c.aviso))) << aviso.toStdString();
    } else {
      EXPECT_TRUE(ed.vista.avisos.isEmpty()) << aviso.toStdString();
    }
    EXPECT_EQ(ed.e.controles().editar, c.editar);
    EXPECT_EQ(ed.e.Editando(), c.editar);
    // There is something to check again at save exactly when the edit is under way.
    EXPECT_EQ(bool(ed.e.VerificaAlGuardar()), c.editar);
    EXPECT_DOUBLE_EQ(ed.lineas->linea(0).Cantidad, c.unidades);
    // B's lock is let go first, so the next check sees only the edit's own lock.
    b.Suelta();
    // Held while edited; let go at once by every refusal.
    EXPECT_EQ(otraBloquea(id), !c.editar);
  }
  // A document never stored has no row to lock: the toggle goes down as pressed.
  Editor& ed = nuevo("C");
  // Off then on. With no stored row the toggle needs no lock and no right, and the lines open for
  // editing.
  ed.e.PulsaModificar(false);
  ed.e.PulsaModificar(true);
  EXPECT_TRUE(ed.e.controles().editar);
  EXPECT_TRUE(ed.e.controles().lineas);
  EXPECT_TRUE(ed.vista.permisos.isEmpty());
}

TEST_F(EdicionCompraTest, LaIntegracionSeLeeDeNuevoYUnaCompraDeRecepcionSeJuzgaPorElla) {
  const QString kIn = QStringLiteral(
      "No es posible modificar una compra que fue creada en modo de Integración con Inventarios diferente al modo "
      "que está vigente.");
  const QString kDeRecepcion = QStringLiteral("No es posible modificar una compra elaborada de una recepción.");
  const QString kCreditos = QStringLiteral("El documento tiene creditos aplicados, No es posible modificarlo.");
  struct Caso {
    const char* nombre;
    std::function<int()> documento;  // the purchase, prepared
    const char* integ;               // INTEG_IN_CM set after the load
    const QString* aviso;
  };
  int n = 0;
  const auto folio = [&](const char* serie) {
    // The series followed by n padded so the folio is nine characters: the first call with "RM"
    // gives RM0000001, with "A" A00000001.
    return QStringLiteral("%1%2").arg(QLatin1String(serie)).arg(++n, 9 - static_cast<int>(qstrlen(serie)), 10,
                                                                QLatin1Char('0'));
  };
  // An invoiced reception, optionally given its inventory document, and a purchase whose single
  // line is linked to the reception's.
  const auto deRecepcion = [&](bool conInventario) {
    const int r = documento("R", folio("RM").toLatin1().constData(), "F", {{"A0001", 2}});
    if (conInventario) integrado(r, "IN");
    const int c = documento("C", folio("A").toLatin1().constData(), "N", {{"A0001", 2}});
    liga(r, c, {{lineasDe(r)[0], lineasDe(c)[0]}});
    return c;
  };
  const Caso casos[] = {
      {"the mode changed since the load", [&] { return documento("C", folio("A").toLatin1().constData(), "N", {{}}); },
       "S", &kIn},
      {"credits applied", [&] {
         const int c = documento("C", folio("A").toLatin1().constData(), "N", {{}});
         // The purchase gets its CP integration document with an amount marked as applied. This is
         // what the case names credits applied.
         importeCp(integrado(c, "CP"), "R", "N");
         return c;
       }, "N", &kCreditos},
      // Judged by its reception, which has its inventory document: past the
      // integration, the chain itself refuses.
      {"a purchase of a reception with inventory", [&] { return deRecepcion(true); }, "S", &kDeRecepcion},
      {"a purchase of a reception without", [&] { return deRecepcion(false); }, "S", &kIn},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The setting is N at load and changes to the case's value only afterwards. The refusal
    // therefore comes from reading it again at "Modificar", not from what the load saw.
    registroErp("INTEG_IN_CM", "N");
    Editor& ed = guardado(c.documento());
    registroErp("INTEG_IN_CM", c.integ);
    ed.e.PulsaModificar(true);
    EXPECT_EQ(ed.vista.avisos, QStringList{*c.aviso + QStringLiteral("|Aviso del sistema")});
    EXPECT_FALSE(ed.e.controles().editar);
    // Told apart by address, since only the credits case points at kCreditos.
    const bool creditos = c.aviso == &kCreditos;
    // With credits the document stays locked for good: the save commands close the window.
    EXPECT_EQ(ed.e.bCredApl(), creditos);
    EXPECT_EQ(ed.e.controles().descExtra, !creditos);
    EXPECT_EQ(ed.e.controles().imprimir, !creditos);
  }
  // Leaves the setting as the cases found it.
  registroErp("INTEG_IN_CM", "N");
}

// --- the save's document ------------------------------------------------------------------------

TEST_F(EdicionCompraTest, LoQueSeGuardaSaleDelEstadoYDeLasCajas) {
  const int compra = documento("C", "A00000095", "N", {{"A0001", 2}});
  Editor& ed = guardado(compra);
  // The boxes as typed; DocumentoPorGuardar takes folio, invoice and remarks from them, and the
  // rest from the loaded state.
  ed.vista.cajas_.folio = QStringLiteral("A00000095");
  ed.vista.cajas_.factura = QStringLiteral("F95");
  ed.vista.cajas_.observaciones = QStringLiteral("entrega parcial");
  ed.vista.cajas_.cfdPagina = QByteArray("<pagina/>");
  const compras::CompraPorGuardar c = ed.e.DocumentoPorGuardar(ed.vista.cajas());
  EXPECT_EQ(c.tipo, TipoDocumento::Compra);
  EXPECT_FALSE(c.nuevo);
  EXPECT_EQ(c.id, compra);
  EXPECT_EQ(c.folio, QStringLiteral("A00000095"));
  EXPECT_EQ(c.factura, QStringLiteral("F95"));
  EXPECT_EQ(c.descripcion, QStringLiteral("entrega parcial"));
  // Supplier 511 with key FERNOR and currency 1 come from the stored document the fixture wrote.
  EXPECT_EQ(c.proveedor, 511);
  EXPECT_EQ(c.claveProv, QStringLiteral("FERNOR"));
  EXPECT_EQ(c.condPago, ed.e.proveedor().PlazoProv);
  EXPECT_EQ(c.almacen, 19);
  EXPECT_EQ(c.moneda, 1);
  EXPECT_EQ(c.estatus, EstatusCompra::Normal);
  ASSERT_EQ(c.lineas.size(), 1u);
  EXPECT_FALSE(c.ligas.cambio);
  EXPECT_FALSE(c.verifica);  // not being edited: nothing to hand over

  // The electronic invoice: this edit's, else a stored purchase's page; never an order's page nor a new one's.
  struct Xml {
    const char* nombre;
    bool nuevo;
    const char* tipo;
    std::optional<QByteArray> pendiente;
    std::optional<QByteArray> escrito;
  };
  // The page the boxes offer. It is written only for a stored purchase with nothing pending in
  // this edit.
  const QByteArray pagina("<pagina/>");
  const Xml casos[] = {
      {"stored purchase, nothing pending", false, "C", std::nullopt, pagina},
      {"stored purchase, deleted in this edit", false, "C", QByteArray(), QByteArray()},
      {"stored purchase, imported in this edit", false, "C", QByteArray("<nueva/>"), QByteArray("<nueva/>")},
      {"stored order", false, "O", std::nullopt, std::nullopt},
      {"new purchase", true, "C", std::nullopt, std::nullopt},
      {"new purchase, imported", true, "C", QByteArray("<nueva/>"), QByteArray("<nueva/>")},
  };
  for (const Xml& x : casos) {
    SCOPED_TRACE(x.nombre);
    // Stored cases are written with status P, under the order series for an order and the purchase
    // series otherwise.
    Editor& e = x.nuevo ? nuevo(x.tipo)
                        : guardado(documento(x.tipo, x.tipo == QLatin1String("O") ? "OC0000096" : "A00000096",
                                             "P", {{}}));
    // nullopt means nothing pending, an empty array means deleted in this edit, and content means
    // imported in this edit. Whatever is pending wins over the page.
    e.e.fijaXmlPorGuardar(x.pendiente);
    compras::CajasCompra cajas = e.vista.cajas();
    cajas.cfdPagina = pagina;
    EXPECT_EQ(e.e.DocumentoPorGuardar(cajas).xml, x.escrito);
    // Removes the stored document so the next case can write the same folio again.
    ejecuta(QStringLiteral("DELETE FROM DOCTOS_CM WHERE FOLIO IN ('OC0000096', 'A00000096')"));
  }
}

TEST_F(EdicionCompraTest, UnaRecepcionDeLaOrdenSeLigaSoloMientrasLlevaSusLineas) {
  // The second line's 3 and 0 leave all three units pending.
  const int orden = documento("O", "OC0000097", "P", {{"A0001", 10, 4, 1}, {"A0002", 3, 0, 2}});
  Editor& ed = guardado(orden);
  ed.e.Elaborar(true);
  compras::CompraPorGuardar c = ed.e.DocumentoPorGuardar(ed.vista.cajas());
  EXPECT_EQ(c.tipo, TipoDocumento::Recepcion);
  EXPECT_TRUE(c.nuevo);
  EXPECT_EQ(c.estatus, EstatusCompra::Pendiente);
  EXPECT_TRUE(c.ligas.cambio);
  EXPECT_EQ(c.ligas.idAnterior, orden);
  ASSERT_EQ(c.lineas.size(), 2u);
  EXPECT_DOUBLE_EQ(c.lineas[0].Cantidad, 6);  // what is still pending
  // One link detail per line carried from the order.
  EXPECT_EQ(c.ligas.mDetalle2.size(), 2u);
  EXPECT_TRUE(c.verifica);  // the order is checked again under its lock

  // RevisaLigas: once no line comes from the order, the reception is made from nothing.
  ed.lineas->setActual(1);
  ed.lineas->EliminaLinea();
  ed.lineas->setActual(0);
  ed.lineas->EliminaLinea();
  ASSERT_TRUE(ed.lineas->AgregaArt(articulo("A0003"), 1, QString(), QString()));
  c = ed.e.DocumentoPorGuardar(ed.vista.cajas());
  // With no line from the order left, the save links to no previous document and the header no
  // longer marks links.
  EXPECT_EQ(c.ligas.idAnterior, 0);
  EXPECT_FALSE(ed.e.encabezado().bTieneLigs);
}

// A status none of the known ones refuses nothing, and a save leaves it as stored.
TEST_F(EdicionCompraTest, UnEstatusDesconocidoSeEditaYSeGuardaComoEsta) {
  // "X" is not one of the known status letters, so the edit reads no status for it.
  const int orden = documento("O", "OC0000093", "X", {{"A0001", 2}});
  Editor& ed = guardado(orden);
  EXPECT_EQ(ed.e.estatus(), std::nullopt);
  ed.e.PulsaModificar(true);
  ASSERT_TRUE(ed.e.controles().editar) << ed.vista.avisos.join(u'\n').toStdString();
  // Changes the current line's units, so the save has something to write.
  ed.lineas->AsignaCantidad(5);
  ASSERT_TRUE(ed.e.GuardaDocumento()) << ed.vista.avisos.join(u'\n').toStdString();
  // The status stays exactly as stored while the line's new units are written.
  EXPECT_EQ(estatusDe(orden), QStringLiteral("X"));
  EXPECT_EQ(valor(QStringLiteral("SELECT UNIDADES FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1").arg(orden)).aDouble(), 5);
}

// --- the print -----------------------------------------------------------------------------

// A change given up on one document does not make the print of the next save that one.
TEST_F(EdicionCompraTest, ImprimirGuardaSoloLoQueCambioDesdeQueSeCargo) {
  const int a = documento("C", "A00000099", "N", {{"A0001", 2}});
  const int b = documento("C", "A00000100", "N", {{"A0002", 3}});
  // The supplier's folio becomes 'F' plus the folio without its first letter, e.g. A00000099 gives
  // F00000099.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FOLIO_PROV = 'F' || SUBSTRING(FOLIO FROM 2) WHERE DOCTO_CM_ID IN "
                         "(%1, %2)").arg(a).arg(b));
  // The list Mover walks: a at position 0, b at position 1.
  ListaFalsa lista;
  lista.filas = {{a, QStringLiteral("A00000099"), TipoDocumento::Compra, EstatusCompra::Normal},
                 {b, QStringLiteral("A00000100"), TipoDocumento::Compra, EstatusCompra::Normal}};
  ed_ = std::make_unique<Editor>(sesion_, 0xFFFFFFFF);
  Editor& ed = *ed_;
  ed.e.setLista(&lista);
  ed.e.EntregaGuardado({QStringLiteral("A00000099"), a, QStringLiteral("A00000099"), TipoDocumento::Compra, {}});
  ed.e.Muestra(QStringLiteral("A00000099"), false);
  ed.e.PulsaModificar(true);
  ASSERT_TRUE(ed.e.controles().editar) << ed.vista.avisos.join(u'\n').toStdString();
  // Adding a line to a makes the edit modified, and so a move has to ask first.
  ASSERT_TRUE(ed.lineas->AgregaArt(articulo("A0003"), 1, QString(), QString()));
  ASSERT_TRUE(ed.e.Modificado());
  // The one question Mover asks, whether the change may be given up, is answered Yes.
  ed.vista.respuestas = {true};  // yes, the edit may go
  ed.e.Mover(1);
  ASSERT_EQ(ed.e.Id_Doc(), b);
  EXPECT_FALSE(ed.e.Modificado());
  const QString modificado = QStringLiteral("SELECT FECHA_HORA_ULT_MODIF FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(b);
  // b's stamp before printing. If printing had saved the change given up on a into b, the stamp
  // would move.
  const QString antes = valor(modificado).aString();
  ed.e.Imprimir();
  EXPECT_EQ(ed.vista.impresos, QStringList{QStringLiteral("Compra A00000100")});
  EXPECT_EQ(valor(modificado).aString(), antes);
  EXPECT_TRUE(ed.vista.avisos.isEmpty()) << ed.vista.avisos.join(u'\n').toStdString();
}

// --- a line deleted ---------------------------------------------------------------------------

TEST_F(EdicionCompraTest, UnaLineaGuardadaSeLlevaSusDetallesDeLiga) {
  const int recepcion = documento("R", "RM0000098", "P", {{"A0001", 2, 0, 1}, {"A0002", 2, 0, 2}});
  const int compra = documento("C", "A00000098", "N", {{"A0001", 2, 0, 1}, {"A0002", 2, 0, 2}});
  const std::vector<int> r = lineasDe(recepcion), c = lineasDe(compra);
  liga(recepcion, compra, {{r[0], c[0]}, {r[1], c[1]}});
  // The purchase reads the details as their destination, the reception as their source.
  for (const auto& [documento, quitada] : {std::pair{compra, c[0]}, {recepcion, r[0]}}) {
    SCOPED_TRACE(documento);
    Editor& ed = guardado(documento);
    ASSERT_EQ(ed.e.cadena().mRelacionDet.size(), 2u);
    compras::LineaCompra linea;
    linea.Id_det = quitada;
    // Only the line's id is set, and it is all the edit needs to find the link details to drop.
    ed.e.mDetalleBeforeDelete(linea);
    ASSERT_EQ(ed.e.cadena().mRelacionDet.size(), 1u);
    EXPECT_EQ(ed.e.cadena().mRelacionDet[0].fte, r[1]);
    EXPECT_EQ(ed.e.cadena().mRelacionDet[0].dest, c[1]);
  }
}

}  // namespace
}  // namespace acciones_test
