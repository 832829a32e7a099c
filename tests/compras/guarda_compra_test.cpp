// The save of a purchase document: the checks before it writes, the link
// plan and the error texts apart from any database; then the write against
// the demo company: folios, a new purchase read back, re-saves that keep
// their links, and failures that leave the database as it was.

#include "codigos_prueba.h"

#include "apoyo/erp_temporal.h"
#include "apoyo/lecturas_vista.h"
#include "comun/folios_compras.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "compras/cmp_detalle_store.h"
#include "compras/discretos.h"
#include "compras/guarda_compra.h"
#include "compras/guarda_compra_store.h"
#include "compras/importa_excel_store.h"
#include "compras/lineas_compra_store.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <set>
#include <tuple>

namespace {

using compras::CampoCompra;
using compras::EstatusCompra;
using compras::TipoDocumento;
using compras::CompraPorGuardar;
using compras::Dinero;
using compras::LineaCompra;

// Parses a money literal and dereferences the result without a check, so every literal the tests
// pass must be one that Dinero::lee accepts.
Dinero D(const char* t) { return *Dinero::lee(QString::fromLatin1(t)); }

// Builds only the fields the checks and the link plan read. An idDet of 0 means the line carries
// no source line, so the link plan gives it no source, as the "Nueva" and "Agregada" lines show.
LineaCompra lineaDe(int id, const char* nombre, double cantidad, int partida, int idDet = 0) {
  LineaCompra l;
  l.ID = id;
  l.Articulo = QString::fromUtf8(nombre);
  l.Cantidad = cantidad;
  l.Partida = partida;
  l.Id_det = idDet;
  return l;
}

// --- the checks ----------------------------------------------------------------------

TEST(ValidaCompra, DaLaPrimeraNegativaConSuCampo) {
  // The document date and today are the same day, so the "mañana" case is exactly one day past
  // today.
  const QDate hoy(2026, 12, 16);
  // The trailing default row is the editor's blank row. The base case passes with it, so the
  // checks must skip a line with no article.
  const std::vector<LineaCompra> unaLinea{lineaDe(1, "Martillo", 2, 1), LineaCompra{}};
  // Only a blank row: together with zero partidas this is what the "sin líneas" case refuses.
  const std::vector<LineaCompra> enBlanco{LineaCompra{}};
  // The zero-quantity line sits at index 1, which is why the refusal for that case must report
  // fila 1 and name "Pinza".
  const std::vector<LineaCompra> sinUnidades{lineaDe(1, "Martillo", 2, 1), lineaDe(2, "Pinza", 0, 2)};
  // Each case starts from a fresh valid entry, so one case's change never leaks into the next. The
  // subtotal of 100 sets the extra-discount limit: an amount of 100 passes and 100.01 is refused.
  const auto base = [&] {
    compras::EntradaValidacion e;
    e.tipo = TipoDocumento::Compra;
    e.nuevo = true;
    e.proveedor = 511;
    e.fecha = hoy;
    e.hoy = hoy;
    e.lineas = &unaLinea;
    e.actual = 0;
    e.totales.PreSubTotal = D("100");
    e.totales.SubTotal = D("100");
    e.totales.Total = D("116");
    e.totales.Partidas = 1;
    e.facturaVisible = true;
    e.factura = QStringLiteral("B7");
    e.almacen = 19;
    return e;
  };
  // `cambia` breaks one rule of the valid base. The case then expects the refusal text, title and
  // field that rule gives.
  struct Caso {
    const char* nombre;
    std::function<void(compras::EntradaValidacion&)> cambia;
    const char* texto;  // empty: passes
    const char* titulo;
    CampoCompra campo;
  };
  // Each case changes a single input from a passing base, so the refusal expected is the only one
  // that input can cause. The "almacén -1" case shows that any non-positive warehouse is refused.
  // "guardada sin almacén" shows that a document that is not new skips the warehouse check.
  const Caso casos[] = {
      {"completa", [](auto&) {}, "", "", CampoCompra::Ninguno},
      {"sin proveedor", [](auto& e) { e.proveedor = 0; }, "Debe seleccionar un proveedor", "Error",
       CampoCompra::Proveedor},
      {"folio manual en blanco", [](auto& e) { e.serieMan = true; e.folio = QStringLiteral("  "); },
       "Debe indicar un folio válido.", "Aviso del sistema", CampoCompra::Folio},
      {"folio manual sin serie", [](auto& e) { e.serieMan = true; e.folio = QStringLiteral("123"); },
       "El folio no contiene una serie, favor de verificar.", "Aviso del sistema", CampoCompra::Folio},
      {"folio manual con serie", [](auto& e) { e.serieMan = true; e.folio = QStringLiteral("AB123"); }, "", "",
       CampoCompra::Ninguno},
      {"mañana", [&](auto& e) { e.fecha = hoy.addDays(1); },
       "La fecha de la compra es mayor a la fecha actual, favor de verificar.", "ERROR", CampoCompra::Fecha},
      {"sin líneas", [&](auto& e) { e.lineas = &enBlanco; e.totales.Partidas = 0; },
       "No existen artículos agregados a la compra, favor de verificar.", "ERROR", CampoCompra::Ninguno},
      {"importe igual al subtotal",
       [](auto& e) { e.extra = {D("100"), compras::TipoDescuento::Importe}; }, "", "", CampoCompra::Ninguno},
      {"importe un centavo más",
       [](auto& e) { e.extra = {D("100.01"), compras::TipoDescuento::Importe}; },
       "El importe de descuento extra incorrecto. Es demasiado grande.", "Compras", CampoCompra::DescExtra},
      {"porcentaje sobre cien",
       [](auto& e) { e.extra = {D("100.01"), compras::TipoDescuento::Porcentaje}; },
       "El porcentaje de descuento extra incorrecto. Es demasiado grande.", "Compras", CampoCompra::DescExtra},
      {"compra sin factura", [](auto& e) { e.factura = QStringLiteral(" "); },
       "Indique un folio para el documento del proveedor", "Factura", CampoCompra::Factura},
      {"orden sin factura",
       [](auto& e) { e.tipo = TipoDocumento::Orden; e.facturaVisible = false; e.factura.clear(); }, "", "",
       CampoCompra::Ninguno},
      {"factura repetida", [](auto& e) { e.factura = QStringLiteral("A12"); },
       "La factura A12 ya está registrada para este proveedor", "Advertencia", CampoCompra::Factura},
      {"cero unidades", [&](auto& e) { e.lineas = &sinUnidades; },
       "Debe escribir una cantidad válida para el artículo: \rPinza", "Error", CampoCompra::Cantidad},
      {"total negativo", [](auto& e) { e.totales.Total = D("-0.01"); },
       "Para guardar el total debe ser mayor o igual que cero", "Error", CampoCompra::Ninguno},
      {"sin partidas", [](auto& e) { e.totales.Partidas = 0; }, "No ha capturado artículos en la compra", "Error",
       CampoCompra::Lineas},
      {"sin almacén", [](auto& e) { e.almacen = 0; },
       "Favor de especificar el almacén de compras en la configuración.", "Error", CampoCompra::Ninguno},
      {"almacén -1", [](auto& e) { e.almacen = -1; },
       "Favor de especificar el almacén de compras en la configuración.", "Error", CampoCompra::Ninguno},
      {"guardada sin almacén", [](auto& e) { e.almacen = 0; e.nuevo = false; }, "", "", CampoCompra::Ninguno},
  };
  // Records every invoice text the check asks about, so the end of the test can see in which form
  // the typed invoices were looked up.
  QStringList consultadas;
  // Only "A00000012" is another purchase's invoice: the typed "A12" is compared as stored.
  const compras::FacturasRegistradas facturas = [&](const QString& f) {
    // Recording happens before the answer, so lookups that find nothing are recorded too.
    consultadas << f;
    // The answer is a count of other documents with that invoice. Only the padded form counts as
    // taken, so a check that compared the typed text would let "A12" pass.
    return f == QLatin1String("A00000012") ? 1 : 0;
  };
  for (const Caso& c : casos) {
    // Tags any failure with the case name, since all cases share one loop.
    SCOPED_TRACE(c.nombre);
    compras::EntradaValidacion e = base();
    c.cambia(e);
    // The result is empty when the entry passes. Otherwise it holds the first refusal, with its
    // text, title, icon, field and row.
    const auto r = compras::ValidaCompra(e, facturas);
    if (!*c.texto) {
      EXPECT_FALSE(r) << r->texto.toStdString();
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(r->titulo, QString::fromUtf8(c.titulo));
    EXPECT_EQ(r->campo, c.campo);
    // The icon follows the title. Titles "Compras", "Factura" and "Aviso del sistema" get the
    // information icon, and any other title gets the error icon. For example, "sin proveedor"
    // (title "Error") expects error, and "importe un centavo más" (title "Compras") expects
    // information.
    EXPECT_EQ(r->icono, r->titulo == QLatin1String("Compras") || r->titulo == QLatin1String("Factura") ||
                                r->titulo == QLatin1String("Aviso del sistema")
                            ? comun::caja::informacion
                            : comun::caja::error);
    // The row is the index in the line vector, not the partida. "Pinza" has partida 2 but stands
    // at index 1.
    if (c.campo == CampoCompra::Cantidad) EXPECT_EQ(r->fila, 1);
  }
  // The typed "A12" and the base's "B7" were both looked up in the stored nine-character form:
  // series, then the number zero-padded.
  EXPECT_TRUE(consultadas.contains(QStringLiteral("A00000012")));
  EXPECT_TRUE(consultadas.contains(QStringLiteral("B00000007")));
}

// --- the link plan -------------------------------------------------------------------

TEST(PlanLigas, LigaUnaVezLoHechoDeOtroYQuitaSoloLoQuitado) {
  const std::vector<LineaCompra> deOrden{lineaDe(1, "Martillo", 6, 1, 501), lineaDe(2, "Pinza", 2, 3, 503),
                                         lineaDe(3, "Nueva", 1, 4), LineaCompra{}};
  // The copy of the source's lines taken when the document was made from another. Martillo's
  // quantity differs (10 against 6), so quantity takes no part in matching.
  const std::vector<LineaCompra> copia{lineaDe(1, "Martillo", 10, 1, 501), lineaDe(2, "Pinza", 2, 3, 503)};
  // Made from document 77, with no link details read yet.
  compras::EstadoLigas ligas{.cambio = true, .idAnterior = 77, .mDetalle2 = copia, .mRelacionDet = {}};

  // The arguments are whether the document is new, the link state, the lines, and the detail ids
  // already stored, which are empty for a new document.
  auto p = compras::PlanLigas::de(true, ligas, deOrden, {});
  // desde is the document the new link comes from; 0 means no link is made.
  EXPECT_EQ(p.desde, 77);
  ASSERT_EQ(p.fuentes.size(), 3u);  // the blank row is not written
  EXPECT_EQ(p.fuentes[0], 501);
  EXPECT_EQ(p.fuentes[1], 503);
  // The typed line gets an empty source rather than 0, so no link detail is written for it.
  EXPECT_FALSE(p.fuentes[2]);

  // The source line is the one a line carries: a repeated position in the
  // source, or a line added at a source line's position, does not decide it.
  ligas.mDetalle2 = {lineaDe(1, "Martillo", 10, 1, 501), lineaDe(2, "Pinza", 2, 1, 502)};
  // Pinza and the added line share partida 1, and Martillo moved to partida 7. The sources must
  // still follow each line's own Id_det: 502, none, 501.
  const std::vector<LineaCompra> mismaPartida{lineaDe(2, "Pinza", 2, 1, 502), lineaDe(4, "Agregada", 1, 1),
                                              lineaDe(1, "Martillo", 3, 7, 501)};
  p = compras::PlanLigas::de(true, ligas, mismaPartida, {});
  EXPECT_EQ(p.fuentes, (std::vector<std::optional<int>>{502, std::nullopt, 501}));

  // Without the copy the source line comes from the details read.
  ligas.mDetalle2.clear();
  // A detail read from the database as liga 9, source 401, destination 501.
  ligas.mRelacionDet = {{9, 401, 501}};
  p = compras::PlanLigas::de(true, ligas, deOrden, {});
  // With no copy, Martillo's 501 is found as a destination, and its source 401 is taken.
  EXPECT_EQ(p.fuentes[0], 401);
  // No read detail has 503 as its destination, so Pinza gets no source.
  EXPECT_FALSE(p.fuentes[1]);

  // No link to make: not being made from another, or no line from one.
  ligas.cambio = false;
  // Without `cambio` no link is planned, even though the lines carry source ids.
  EXPECT_EQ(compras::PlanLigas::de(true, ligas, deOrden, {}).desde, 0);
  ligas.cambio = true;
  const std::vector<LineaCompra> tecleadas{lineaDe(1, "Martillo", 1, 1)};
  // None of these lines carries an Id_det, so there is nothing to link from.
  EXPECT_FALSE(compras::TieneLineasLigadas(tecleadas));
  EXPECT_EQ(compras::PlanLigas::de(true, ligas, tecleadas, {}).desde, 0);

  // A stored document makes no link; the lines it no longer has go.
  const std::vector<LineaCompra> guardada{lineaDe(1, "Martillo", 1, 1, 10), lineaDe(2, "Pinza", 1, 2, 12),
                                          lineaDe(3, "Nueva", 1, 3)};
  // For a stored document the Id_det values are its own detail ids. The stored set {10, 11, 12}
  // minus the carried {10, 12} leaves 11 to remove. The line without an id is new and removes
  // nothing.
  p = compras::PlanLigas::de(false, ligas, guardada, {10, 11, 12});
  EXPECT_EQ(p.desde, 0);
  EXPECT_EQ(p.quitadas, std::vector<int>{11});
}

// --- the error texts -----------------------------------------------------------------

TEST(RechazoGuardado, CadaCodigoTieneSuTexto) {
  // A server error code, the server's message, and the text and title the refusal must carry.
  struct Caso {
    std::int64_t codigo;
    const char* servidor;
    const char* texto;
    const char* titulo;
  };
  // The texts show how each case is picked. The two duplicate cases share a code and are told
  // apart by the exception name in the message. The inventory case uses no folio, and the payables
  // case names the supplier invoice. Both unique-key codes name the document folio. The
  // foreign-key case appends the server message after two carriage returns. An unlisted code gives
  // "Error", its number and the message.
  const Caso casos[] = {
      {335544336, "deadlock", "Bloqueo de datos, vuelva a guardar en un momento", "Error de datos"},
      {335544345, "lock conflict", "Conflicto de datos, vuelva a guardar en un momento", "Error de datos"},
      {335544466, "FK_X", "No fue posible encontrar un valor\r\rFK_X", "Error de datos"},
      {335544517, "exception 3\nEX_DOCTO_IN_DUPLICADO\nEl documento ya existe en inventarios",
       "El documento ya existe en inventarios, verifique el consecutivo", "Error de datos"},
      {335544517, "exception 4\nEX_DOCTO_CP_DUPLICADO", "El documento con folio: B12, ya existe en cuentas por pagar.",
       "Error de datos"},
      {335544665, "UQ_DOCTOS_CM_FOLIO", "Ya existe un documento con el folio A00000015, favor de verificar.", "Error"},
      {335544349, "UQ", "Ya existe un documento con el folio A00000015, favor de verificar.", "Error"},
      {335544321, "arithmetic", "Error 335544321\rarithmetic", "Error de datos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    // A database error built from its list of codes and the server message.
    const fb::Error e({c.codigo}, QString::fromLatin1(c.servidor));
    // The second argument is the supplier invoice as typed ("B12"), and the third is the document
    // folio ("A00000015"). This is why the payables text shows B12 and the unique-key texts show
    // the folio.
    const comun::Rechazo r = compras::RechazoGuardado(e, QStringLiteral("B12"), QStringLiteral("A00000015"));
    EXPECT_EQ(r.texto(), QString::fromUtf8(c.texto));
    EXPECT_EQ(r.titulo(), QString::fromLatin1(c.titulo));
  }
  // Any other exception keeps its own message, under the title "Error" with the error type.
  const comun::Rechazo otra = compras::RechazoGuardado(std::runtime_error("sin memoria"), {}, {});
  EXPECT_EQ(otra.texto(), QStringLiteral("sin memoria"));
  EXPECT_EQ(otra.titulo(), QStringLiteral("Error"));
  EXPECT_EQ(otra.tipo(), comun::Rechazo::Tipo::Error);
}

// --- the write, on the demo company ------------------------------------------------------

class GuardaCompraTest : public ::testing::Test {
 protected:
  // The session connects to the temporary ERP before the store is built, because the store is
  // built on that session.
  GuardaCompraTest() {
    erp_.conecta(sesion_);
    store_ = std::make_unique<compras::GuardaCompraStore>(sesion_);
  }
  // The store is released before the session's update transaction is rolled back. The installed
  // session is cleared because DosEstacionesNoCompartenFolio installs this one.
  ~GuardaCompraTest() override {
    store_.reset();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  // Runs one text, which may hold several statements separated by ";\n", against the company
  // database.
  void ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }
  // A missing row gives 0, the same as a count of 0, so tests that need a real id assert on it
  // separately.
  int entero(const QString& sql) {
    const auto v = erp_.valor(erp::Base::Empresa, sql);
    return v ? v->aInt() : 0;
  }
  // A missing row gives an empty string.
  QString texto(const QString& sql) {
    const auto v = erp_.valor(erp::Base::Empresa, sql);
    return v ? v->aString() : QString();
  }
  // Each row of `sql` as its fields joined by "|".
  QStringList filas(const QString& sql) {
    // The read runs in its own transaction on the session's database, separate from any save.
    fb::Transaction t(sesion_.fbDatabase);
    fb::Query q(sesion_.fbDatabase, t);
    q.setSql(sql);
    q.exec();
    QStringList r;
    while (q.fetch()) {
      QStringList campos;
      for (int i = 0; i < q.numCampos(); ++i) {
        // Every field is compared as text, so expected rows are written as "|"-joined strings.
        QString t = q.campo(i).aString();
        // Exact numbers without the zeros their scale leaves at the right.
        static const QRegularExpression escalado(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
        // Only plain decimals are trimmed: "12.500000" becomes "12.5" and "3.0000" becomes "3".
        // Dates, folios and notes keep every character.
        if (escalado.match(t).hasMatch()) {
          while (t.endsWith(u'0')) t.chop(1);
          if (t.endsWith(u'.')) t.chop(1);
        }
        campos << t;
      }
      r << campos.join(u'|');
    }
    return r;
  }
  // The article id for a key, or 0 when the key does not exist.
  int articulo(const char* clave) {
    return entero(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = '%1'")
                      .arg(QLatin1String(clave)));
  }
  // A line priced by text, with name and tracking read for the article. The unit is PZA with a
  // content of 1 unless a test changes it.
  LineaCompra linea(const char* clave, double cantidad, const char* precio, int partida) {
    LineaCompra l;
    l.Clave = QString::fromLatin1(clave);
    l.ID = articulo(clave);
    l.Articulo = texto(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ARTICULO_ID = %1").arg(l.ID));
    // The tracking comes from the article's SEGUIMIENTO letter, so a lot-tracked article's line is
    // tracked as in the editor.
    l.Seguimiento = compras::SeguimientoDesdeLetra(texto(QStringLiteral("SELECT SEGUIMIENTO FROM ARTICULOS WHERE ARTICULO_ID = %1").arg(l.ID)));
    l.Cantidad = cantidad;
    l.Unidad = QStringLiteral("PZA");
    l.Contenido = 1;
    l.Importe = D(precio);
    l.Partida = partida;
    return l;
  }
  // A new document for supplier 511 (FERNOR), warehouse 19, currency 1 and payment condition 502.
  // The series is A for purchases, OC for orders and RM otherwise.
  CompraPorGuardar compra(TipoDocumento tipo, std::vector<LineaCompra> lineas) {
    CompraPorGuardar c;
    c.tipo = tipo;
    c.serie = tipo == TipoDocumento::Compra ? QStringLiteral("A")
              : tipo == TipoDocumento::Orden ? QStringLiteral("OC")
                                             : QStringLiteral("RM");
    c.fecha = QDate::currentDate();
    c.claveProv = QStringLiteral("FERNOR");
    c.proveedor = 511;
    c.almacen = 19;
    c.moneda = 1;
    // Purchases are stored as Normal, and orders and receptions as Pendiente.
    c.estatus = tipo == TipoDocumento::Compra ? EstatusCompra::Normal : EstatusCompra::Pendiente;
    c.condPago = 502;
    c.lineas = std::move(lineas);
    return c;
  }
  // The stored document as the editor would hand it for a re-save.
  void comoGuardada(CompraPorGuardar& c, const compras::CompraGuardada& g) {
    c.nuevo = false;
    c.id = g.id;
    c.folio = g.folio;
    // The stored detail ids are read by position.
    const QStringList ids = filas(
        QStringLiteral("SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1 ORDER BY POSICION").arg(g.id));
    std::size_t i = 0;
    for (LineaCompra& l : c.lineas)
      if (!l.Articulo.isEmpty() && i < static_cast<std::size_t>(ids.size())) l.Id_det = ids[static_cast<int>(i++)].toInt();
    // The link state is rebuilt from what is stored: the read link details become mRelacionDet,
    // and no copy of a source's lines is kept.
    c.ligas = {};
    for (const auto& d : compras::LeeRelacion(sesion_, g.id, c.tipo).detalles) c.ligas.mRelacionDet.push_back(d);
    c.ligas.cambio = true;  // bNVOChange: a stored document with links
  }
  // Counts every document, including the demo order, so tests compare it before and after rather
  // than against a fixed number.
  int cuentaDocumentos() { return entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM")); }
  // The counter for a document type and series. It reads 0 when the pair has no row.
  int consecutivo(const char* tipo, const char* serie) {
    return entero(QStringLiteral("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE TIPO_DOCTO = '%1' AND SERIE = '%2'")
                      .arg(QLatin1String(tipo), QLatin1String(serie)));
  }
  // Returns the refusal text, or an empty string when the save went through. Exceptions other than
  // a refusal are not caught.
  QString rechazo(const CompraPorGuardar& c) {
    try {
      store_->Guarda(c);
    } catch (const comun::Rechazo& r) {
      return r.texto();
    }
    return {};
  }
  // A lot-tracked article of the demo and two of its lots.
  struct Rastreado {
    int articulo;
    QString clave;
    std::vector<int> lotes;
  };
  // Takes the first key of role 17 of a lot-tracked article, so the choice is the same on every
  // run. Its lots are listed by id so lotes[0] and lotes[1] stay stable.
  Rastreado rastreado() {
    Rastreado r;
    r.clave = texto(QStringLiteral(
        "SELECT FIRST 1 K.CLAVE_ARTICULO FROM ARTICULOS A JOIN CLAVES_ARTICULOS K ON K.ARTICULO_ID = A.ARTICULO_ID "
        "AND K.ROL_CLAVE_ART_ID = 17 WHERE A.SEGUIMIENTO = 'L' ORDER BY K.CLAVE_ARTICULO"));
    r.articulo = articulo(r.clave.toLatin1().constData());
    for (const QString& id : filas(QStringLiteral("SELECT ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS WHERE ARTICULO_ID = %1 "
                                                  "ORDER BY ART_DISCRETO_ID")
                                       .arg(r.articulo)))
      r.lotes.push_back(id.toInt());
    return r;
  }

  // Declared before the session, so the database exists when the constructor connects and is torn
  // down after the session and store.
  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion sesion_;
  // Held by pointer so the destructor can drop the store before rolling back.
  std::unique_ptr<compras::GuardaCompraStore> store_;
};

TEST_F(GuardaCompraTest, LosFoliosSalenDeLaSerieSinRepetirse) {
  // Adds series ABC and sets every purchase series counter to 15, so the three series below each
  // start at 15.
  ejecuta(QStringLiteral("INSERT INTO FOLIOS_COMPRAS (FOLIO_COMPRAS_ID, TIPO_DOCTO, SERIE, CONSECUTIVO) "
                         "VALUES (-1, 'C', 'ABC', 15);\n"
                         "UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = 15 WHERE TIPO_DOCTO = 'C';"));
  struct Caso {
    const char* serie;
    const char* folio;
  };
  // Every folio is nine characters: the series, then the number zero-padded into the rest. "@"
  // contributes no letters, so its folio is digits only.
  for (const Caso& c : {Caso{"A", "A00000015"}, Caso{"@", "000000015"}, Caso{"ABC", "ABC000015"}}) {
    CompraPorGuardar p = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1)});
    p.serie = QString::fromLatin1(c.serie);
    EXPECT_EQ(store_->Guarda(p).folio, QString::fromLatin1(c.folio));
    // Each save takes the counter's number and leaves the next one.
    EXPECT_EQ(consecutivo("C", c.serie), 16) << c.serie;
  }
  // Folios already taken are skipped; the counter follows the one used.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FOLIO = 'A00000017' WHERE FOLIO = '000000015';\n"
                         "UPDATE DOCTOS_CM SET FOLIO = 'A00000016' WHERE FOLIO = 'ABC000015';"));
  // Series A's counter stands at 16, but A00000016 and A00000017 now belong to the renamed
  // documents. The save must skip to 18 and leave the counter at 19.
  CompraPorGuardar p = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1)});
  EXPECT_EQ(store_->Guarda(p).folio, QStringLiteral("A00000018"));
  EXPECT_EQ(consecutivo("C", "A"), 19);

  // A series without its row stores nothing.
  const int antes = cuentaDocumentos();
  // ZZ has no counter row, so there is no folio to take.
  p.serie = QStringLiteral("ZZ");
  EXPECT_EQ(rechazo(p), QStringLiteral("Favor de especificar las series de compras en la configuración."));
  EXPECT_EQ(cuentaDocumentos(), antes);

  // A typed folio is stored formatted; typed again for a new document it is refused.
  p.serieMan = true;
  // A typed folio with series AB and number 123 is stored padded to nine characters as AB0000123.
  p.folio = QStringLiteral("AB123");
  const auto g = store_->Guarda(p);
  EXPECT_EQ(g.folio, QStringLiteral("AB0000123"));
  // The added line makes this a different document, still new, which reuses the typed folio.
  p.lineas.push_back(linea("A0002", 1, "10", 2));
  EXPECT_EQ(rechazo(p), QStringLiteral("Ya existe un documento con el folio AB0000123, favor de verificar."));
  // The refused save left the first document with its single line.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1").arg(g.id)), 1);
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE FOLIO = 'AB0000123'")), 1);
}

// A purchase with every header field set, one discounted line, one lot-tracked line and a blank
// row is saved, then each column is compared.
TEST_F(GuardaCompraTest, UnaCompraNuevaSeLeeColumnaPorColumna) {
  const Rastreado r = rastreado();
  // The lot cases below need two distinct lots of the article.
  ASSERT_GE(r.lotes.size(), 2u);
  LineaCompra martillo = linea("A0001", 3, "12.5", 1);
  // Ten percent off this line.
  martillo.Descuento = 10;
  // Stored to four decimals, so it reads back as 0.1235.
  martillo.Recibido = 0.123456;
  martillo.Nota = QStringLiteral("Entregar en bodega");
  martillo.Contenido = 12;  // bought by the box of 12
  LineaCompra lotes = linea(r.clave.toLatin1().constData(), 7, "100", 2);
  // The longest note the note dialog keeps goes whole into the line.
  lotes.Nota = QString(249, u'n') + QStringLiteral("ñ");
  // The trailing default row must not become a detail.
  CompraPorGuardar c = compra(TipoDocumento::Compra, {martillo, lotes, LineaCompra{}});
  // A supplier other than the fixture's default, with payment condition 504, whose due dates are
  // checked below.
  c.proveedor = 513;
  c.claveProv = QStringLiteral("IMPGLO");
  c.condPago = 504;
  // Two days back, so the date check passes.
  c.fecha = QDate::currentDate().addDays(-2);
  // Typed short and stored padded as B00000012.
  c.factura = QStringLiteral("B12");
  c.descripcion = QStringLiteral("Primera compra");
  // A currency whose rate at the date is not 1, so the rate check below means something.
  c.moneda = 431;
  // A 10% extra discount is stored as type P with percentage 10.
  c.extra = {D("10"), compras::TipoDescuento::Porcentaje};
  c.totales.DescPor = D("10");
  // Only the first two entries have a lot id and belong to an article of the document. The one
  // with id 0 and the one of article 999 must not be written.
  c.discretos = {{.idNum = r.lotes[0], .articulo_id = r.articulo, .unidades = 3, .tipo = QStringLiteral("L")},
                 {.idNum = r.lotes[1], .articulo_id = r.articulo, .unidades = 4, .tipo = QStringLiteral("L")},
                 {.idNum = 0, .articulo_id = r.articulo, .unidades = 9, .tipo = QStringLiteral("L")},
                 {.idNum = r.lotes[0], .articulo_id = 999, .unidades = 1, .tipo = QStringLiteral("L")}};
  const auto g = store_->Guarda(c);
  // The demo holds no series-A purchase yet, so this is number 1 and the counter moves to 2.
  EXPECT_EQ(g.folio, QStringLiteral("A00000001"));
  EXPECT_EQ(consecutivo("C", "A"), 2);
  EXPECT_EQ(g.sucursal, 451);  // the head office

  const QString fecha = c.fecha.toString(Qt::ISODate);
  // Each column in order: the invoice is padded, the discount is P/10, the status is N, creator
  // and last editor are both SYSDBA, branch 451 is stored, and both timestamps are set.
  EXPECT_EQ(filas(QStringLiteral(
                "SELECT TIPO_DOCTO, SUBTIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, PROVEEDOR_ID, FOLIO_PROV, ALMACEN_ID, "
                "MONEDA_ID, TIPO_DSCTO, DSCTO_PCTJE, ESTATUS, APLICADO, DESCRIPCION, FLETES, FORMA_EMITIDA, "
                "CONTABILIZADO, ACREDITAR_CXP, SISTEMA_ORIGEN, COND_PAGO_ID, PCTJE_DSCTO_PPAG, CARGAR_SUN, ENVIADO, "
                "TIENE_CFD, USUARIO_CREADOR, USUARIO_ULT_MODIF, SUCURSAL_ID, "
                "IIF(FECHA_HORA_CREACION IS NULL OR FECHA_HORA_ULT_MODIF IS NULL, 'sin hora', 'con hora') "
                "FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1")
                    .arg(g.id)),
            QStringList{QStringLiteral("C|N|A00000001|") + fecha +
                        QStringLiteral("|IMPGLO|513|B00000012|19|431|P|10|N|S|Primera compra|0|N|N|S|CM|504|0|S|N|N|"
                                       "SYSDBA|SYSDBA|451|con hora")});
  // The rate of the document's currency at its date, and the totals as the ERP works them out.
  {
    // The rate procedure runs in a transaction of its own, apart from the save.
    fb::Transaction t(sesion_.fbDatabase);
    const auto tc = fb::ejecutaProcedimiento(sesion_.fbDatabase, t, QStringLiteral("GET_TIPO_CAMBIO"), {431, c.fecha});
    ASSERT_TRUE(tc);
    // A rate of exactly 1 would make the equality below pass even if no rate had been looked up.
    EXPECT_NE((*tc)[0].aString(), QStringLiteral("1.000000"));
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO_CAMBIO FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(g.id)),
              (*tc)[0].aString());
  }
  // The stored net amount must match what the database's own totals procedure computes for this
  // document.
  EXPECT_EQ(texto(QStringLiteral("SELECT IMPORTE_NETO FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(g.id)),
            texto(QStringLiteral("SELECT IMPORTE_NETO FROM CALC_TOTALES_DOCTO_CM(%1, 'S')").arg(g.id)));

  // Two lines: the blank row at the end is not written.
  const QStringList lineas = filas(QStringLiteral(
      "SELECT CLAVE_ARTICULO, ARTICULO_ID, UNIDADES, UNIDADES_REC_DEV, UNIDADES_A_REC, UMED, CONTENIDO_UMED, "
      "PRECIO_UNITARIO, PCTJE_DSCTO, PCTJE_DSCTO_PRO, PRECIO_TOTAL_NETO, PCTJE_ARANCEL, POSICION, NOTAS "
      "FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1 ORDER BY POSICION")
                                       .arg(g.id));
  // Only two detail rows: the blank row was skipped.
  ASSERT_EQ(lineas.size(), 2);
  // The net is 3 × 12.5 = 37.5 less 10%, which gives 33.75. The content 12 and the note are stored
  // as given, and nothing is marked still to receive.
  EXPECT_EQ(lineas[0], QStringLiteral("A0001|%1|3|0.1235|0|PZA|12|12.5|10|0|33.75|0|1|Entregar en bodega")
                           .arg(martillo.ID));
  // 7 × 100 = 700 with no discount. The 250-character note, ending in a non-Latin-1 letter, is
  // stored whole.
  EXPECT_EQ(lineas[1], QStringLiteral("%1|%2|7|0|0|PZA|1|100|0|0|700|0|2|").arg(r.clave).arg(r.articulo) + lotes.Nota);
  // Only the lots with an id, of an article the document has.
  EXPECT_EQ(filas(QStringLiteral("SELECT B.ART_DISCRETO_ID, B.UNIDADES FROM DESGLOSE_EN_DISCRETOS_CM B "
                                 "JOIN DOCTOS_CM_DET T ON T.DOCTO_CM_DET_ID = B.DOCTO_CM_DET_ID "
                                 "WHERE T.DOCTO_CM_ID = %1 ORDER BY B.ART_DISCRETO_ID")
                      .arg(g.id)),
            (QStringList{QStringLiteral("%1|3").arg(r.lotes[0]), QStringLiteral("%1|4").arg(r.lotes[1])}));
  // The due dates of "30 y 60 días".
  EXPECT_EQ(filas(QStringLiteral("SELECT FECHA_VENCIMIENTO, PCTJE_VEN FROM VENCIMIENTOS_CARGOS_CM "
                                 "WHERE DOCTO_CM_ID = %1 ORDER BY FECHA_VENCIMIENTO")
                      .arg(g.id)),
            (QStringList{c.fecha.addDays(30).toString(Qt::ISODate) + QStringLiteral("|50"),
                         c.fecha.addDays(60).toString(Qt::ISODate) + QStringLiteral("|50")}));
  // Every line became its article's last purchase.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_IN_DET_COMPRAS C JOIN DOCTOS_CM_DET T "
                                  "ON T.DOCTO_CM_DET_ID = C.DOCTO_CM_DET_ID WHERE T.DOCTO_CM_ID = %1")
                       .arg(g.id)),
            2);
  // Itself is not a repeated invoice; another document is.
  EXPECT_EQ(store_->FacturasRegistradas(QStringLiteral("B00000012"), 513, g.id), 0);
  // Excluding its own id, the document does not count against its invoice; with 0 excluded it
  // counts once.
  EXPECT_EQ(store_->FacturasRegistradas(QStringLiteral("B00000012"), 513, 0), 1);
}

// The purchase stores' reads outside the save go on the view transaction:
// none starts the update transaction, and each sees what a save committed.
TEST_F(GuardaCompraTest, LasLecturasFueraDelGuardadoNoTocanLaTransaccionDeActualizacion) {
  // The lot-tracked article needs at least one lot for the purchase below.
  const Rastreado r = rastreado();
  ASSERT_FALSE(r.lotes.empty());
  CompraPorGuardar c =
      compra(TipoDocumento::Compra, {linea("A0001", 3, "12.5", 1), linea(r.clave.toLatin1().constData(), 2, "10", 2)});
  c.factura = QStringLiteral("B77");
  c.discretos = {{.idNum = r.lotes[0], .articulo_id = r.articulo, .unidades = 2, .tipo = QStringLiteral("L")}};
  // This save commits before the reads run, so each read must see its rows.
  const compras::CompraGuardada g = store_->Guarda(c);
  const int martillo = articulo("A0001");
  const QString nombre = texto(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ARTICULO_ID = %1").arg(martillo));

  // All four stores share the fixture's session, whose transactions the check below watches.
  compras::ImportaExcelStore excel(sesion_);
  compras::DiscretosStore discretos(sesion_);
  compras::CmpDetalleStore detalle(sesion_);
  compras::LineasCompraStore lineas(sesion_);
  // Each entry pairs a name with a read that returns whether it gave what the saved data implies.
  // The series and lot reads depend on demo data, so they return true and only the transaction
  // rule is checked for them.
  apoyo::ExigeLecturasEnVista(sesion_, {
      {"factura repetida", [&] { return store_->FacturasRegistradas(QStringLiteral("B00000077"), 511, 0) == 1; }},
      {"documentos ligados", [&] { return compras::LeeRelacion(sesion_, g.id, c.tipo).documentos.empty(); }},
      {"artículo por nombre", [&] { return excel.PorNombre(nombre) == martillo; }},
      {"artículo por clave", [&] { return excel.PorClave(QStringLiteral("A0001")) == martillo; }},
      {"artículos de un libro",
       [&] { return excel.Busca({{{}, QStringLiteral("A0001")}}) == std::vector<int>{martillo}; }},
      {"desglose de la compra", [&] { return discretos.CargaDiscretos(g.id).size() == 1; }},
      {"series de un artículo", [&] { discretos.SeriesArticulo(r.articulo, 19); return true; }},
      {"lote en existencia", [&] { discretos.LoteEnExistencia(r.articulo, 19, QStringLiteral("X")); return true; }},
      {"líneas de la compra", [&] { return detalle.Lineas(g.id, false, 1).lineas.size() == 2; }},
      {"encabezado", [&] { return detalle.Documento(g.folio, TipoDocumento::Compra).has_value(); }},
      {"proveedores y monedas", [&] { return !detalle.Proveedores().empty() && !detalle.Monedas().empty(); }},
      {"artículo de una línea",
       [&] { return lineas.Articulo(lineas.BuscaClave(QStringLiteral("A0001"))).has_value(); }},
  });
}

TEST_F(GuardaCompraTest, GuardarDeNuevoConservaIdsLigasYVencimientos) {
  const Rastreado r = rastreado();
  // Three lines; the middle one is the lot-tracked article carrying a lot.
  CompraPorGuardar c = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1), linea(r.clave.toLatin1().constData(), 2, "20", 2),
                                                    linea("A0003", 3, "30", 3)});
  c.discretos = {{.idNum = r.lotes[0], .articulo_id = r.articulo, .unidades = 2, .tipo = QStringLiteral("L")}};
  const auto g = store_->Guarda(c);
  // From here the lines carry their stored detail ids and the document is no longer new.
  comoGuardada(c, g);
  // Kept to check that the lines that stay keep the same detail rows.
  const int primera = c.lineas[0].Id_det;
  const int tercera = c.lineas[2].Id_det;
  // The tracked line removed, a new one added at the end.
  c.lineas.erase(c.lineas.begin() + 1);
  // Added at position 4 with no Id_det, so it must get a new row.
  c.lineas.push_back(linea("A0004", 4, "40", 4));
  // The tracked line is gone, so its lot goes with it.
  c.discretos.clear();
  // Printed and made by another user long ago: the rewrite stamps it as a new write does.
  ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET FORMA_EMITIDA = 'S', USUARIO_CREADOR = 'OTRO', "
                         "FECHA_HORA_CREACION = TIMESTAMP '2020-01-01 10:00:00' WHERE DOCTO_CM_ID = %1").arg(g.id));
  // The re-save must update the same document rather than insert a new one.
  const auto g2 = store_->Guarda(c);
  EXPECT_EQ(g2.id, g.id);
  EXPECT_EQ(g2.folio, g.folio);
  // The printed flag is reset to N and the creator goes back to SYSDBA. The creation stamp moves
  // past the old one set above.
  EXPECT_EQ(texto(QStringLiteral("SELECT FORMA_EMITIDA || '|' || TRIM(USUARIO_CREADOR) || '|' || "
                                 "IIF(FECHA_HORA_CREACION > TIMESTAMP '2021-01-01 00:00:00', 'nueva', 'vieja') "
                                 "FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(g.id)),
            QStringLiteral("N|SYSDBA|nueva"));
  // Three rows: the first and third lines keep their ids in order, and the new line's id comes
  // after them.
  const QStringList ids = filas(
      QStringLiteral("SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1 ORDER BY POSICION").arg(g.id));
  ASSERT_EQ(ids.size(), 3);
  EXPECT_EQ(ids[0].toInt(), primera);
  EXPECT_EQ(ids[1].toInt(), tercera);
  EXPECT_GT(ids[2].toInt(), tercera);
  // The only lot row belonged to the removed line, so none remains anywhere.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DESGLOSE_EN_DISCRETOS_CM")), 0);
  // Condition 502 gives a single due date, still present after the rewrite.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM VENCIMIENTOS_CARGOS_CM WHERE DOCTO_CM_ID = %1").arg(g.id)), 1);

  // A purchase made from the demo order: one link, a detail per line that the order has at that place.
  const int orden = entero(QStringLiteral("SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE FOLIO = 'OC0000001'"));
  // The demo order's lines with their ids, keys and positions, used to build a purchase made from
  // it.
  const QStringList deOrden = filas(QStringLiteral(
      "SELECT DOCTO_CM_DET_ID, CLAVE_ARTICULO, POSICION FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1 ORDER BY POSICION")
                                        .arg(orden));
  ASSERT_EQ(deOrden.size(), 3);
  // Each line copies an order line's key and position, buys 4 units, and carries that order line's
  // id as its source.
  CompraPorGuardar hecha = compra(TipoDocumento::Compra, {});
  for (const QString& f : deOrden) {
    const QStringList v = f.split(u'|');
    LineaCompra l = linea(v[1].toLatin1().constData(), 4, "10", v[2].toInt());
    l.Id_det = v[0].toInt();
    hecha.lineas.push_back(l);
  }
  // Made from the order, with the copy of the lines taken before any edit.
  hecha.ligas = {.cambio = true, .idAnterior = orden, .mDetalle2 = hecha.lineas, .mRelacionDet = {}};
  hecha.lineas[2].Partida = 9;  // moved: it still comes from the line it carries
  // A line whose article was changed to another keeps no detail to its old source line.
  const LineaCompra cambiada = linea("A0005", 4, "10", 2);
  ASSERT_NE(hecha.lineas[1].Clave, cambiada.Clave);
  // The line keeps the order line's id but now holds another article, so it must get no detail to
  // that source line.
  hecha.lineas[1].Clave = cambiada.Clave;
  hecha.lineas[1].ID = cambiada.ID;
  const auto gh = store_->Guarda(hecha);
  // A link id above 0 means a link from the order was written.
  ASSERT_GT(gh.liga, 0);
  const QString detalles = QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_LIGAS_DET WHERE DOCTO_CM_LIGA_ID = %1");
  // Three lines less the one whose article changed gives 2 details.
  EXPECT_EQ(entero(detalles.arg(gh.liga)), 2);
  // The moved line is linked to its own source line exactly once.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_LIGAS_DET WHERE DOCTO_CM_DET_FTE_ID = %1")
                       .arg(hecha.lineas[2].Id_det)),
            1);
  // The first order line now shows the 4 units bought from it.
  EXPECT_EQ(texto(QStringLiteral("SELECT CAST(UNIDADES_REC_DEV AS DOUBLE PRECISION) FROM DOCTOS_CM_DET WHERE DOCTO_CM_DET_ID = %1")
                      .arg(hecha.lineas[0].Id_det)),
            QStringLiteral("4"));

  // Saved again as a stored document with a line less: the link and the other detail stay, with its due dates.
  comoGuardada(hecha, gh);
  // Removes the moved line, which carried one of the two details.
  hecha.lineas.erase(hecha.lineas.begin() + 2);
  store_->Guarda(hecha);
  // Still one link into the purchase, now with one detail, and its single due date kept.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_LIGAS WHERE DOCTO_CM_DEST_ID = %1").arg(gh.id)), 1);
  EXPECT_EQ(entero(detalles.arg(gh.liga)), 1);
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM VENCIMIENTOS_CARGOS_CM WHERE DOCTO_CM_ID = %1").arg(gh.id)), 1);
  // Read as the editor reads it: the order appears by type and short folio.
  const auto rel = compras::LeeRelacion(sesion_, gh.id, TipoDocumento::Compra);
  ASSERT_EQ(rel.documentos.size(), 1u);
  EXPECT_EQ(rel.documentos[0].tipo, TipoDocumento::Orden);
  EXPECT_EQ(rel.documentos[0].folio, QStringLiteral("OC1"));
  EXPECT_EQ(rel.detalles.size(), 1u);

  // A reception made from two orders, and the first order also linked, without details, to another
  // reception: re-saving the reception and the order keeps every link and detail, each once.
  CompraPorGuardar o2 = compra(TipoDocumento::Orden, {linea("A0005", 5, "10", 1)});
  const auto go2 = store_->Guarda(o2);
  CompraPorGuardar rec = compra(TipoDocumento::Recepcion, {linea("A0001", 1, "10", 1), linea("A0005", 1, "10", 2)});
  const auto gr = store_->Guarda(rec);
  CompraPorGuardar rec2 = compra(TipoDocumento::Recepcion, {linea("A0002", 1, "10", 1)});
  const auto gr2 = store_->Guarda(rec2);
  // Order to reception with one detail into position 1; second order to reception with its one
  // line into position 2; order to second reception with no detail.
  ejecuta(QStringLiteral(
              "INSERT INTO DOCTOS_CM_LIGAS VALUES (90001, %1, %2);\n"
              "INSERT INTO DOCTOS_CM_LIGAS VALUES (90002, %3, %2);\n"
              "INSERT INTO DOCTOS_CM_LIGAS VALUES (90003, %1, %4);\n"
              "INSERT INTO DOCTOS_CM_LIGAS_DET SELECT 90001, %5, DOCTO_CM_DET_ID FROM DOCTOS_CM_DET "
              "WHERE DOCTO_CM_ID = %2 AND POSICION = 1;\n"
              "INSERT INTO DOCTOS_CM_LIGAS_DET SELECT 90002, O.DOCTO_CM_DET_ID, R.DOCTO_CM_DET_ID FROM DOCTOS_CM_DET O "
              "JOIN DOCTOS_CM_DET R ON R.DOCTO_CM_ID = %2 AND R.POSICION = 2 WHERE O.DOCTO_CM_ID = %3;")
              .arg(orden)
              .arg(gr.id)
              .arg(go2.id)
              .arg(gr2.id)
              .arg(deOrden[0].split(u'|')[0]));
  // Every link with its number of details, ordered by id, to compare the whole table before and
  // after.
  const QString ligas = QStringLiteral(
      "SELECT L.DOCTO_CM_LIGA_ID, L.DOCTO_CM_FTE_ID, L.DOCTO_CM_DEST_ID, "
      "(SELECT COUNT(*) FROM DOCTOS_CM_LIGAS_DET T WHERE T.DOCTO_CM_LIGA_ID = L.DOCTO_CM_LIGA_ID) "
      "FROM DOCTOS_CM_LIGAS L ORDER BY 1");
  const QStringList antes = filas(ligas);
  // The reception reads both source orders and both details before it is saved again.
  const auto relRec = compras::LeeRelacion(sesion_, gr.id, TipoDocumento::Recepcion);
  EXPECT_EQ(relRec.documentos.size(), 2u);  // its two orders (no document was made from it)
  EXPECT_EQ(relRec.detalles.size(), 2u);
  // A stored reception carrying its read details is saved again; it must neither duplicate nor
  // drop them.
  comoGuardada(rec, gr);
  store_->Guarda(rec);
  // The demo order is rebuilt with its three keys at their stored positions and saved as a stored
  // document.
  CompraPorGuardar ordenDemo = compra(TipoDocumento::Orden, {});
  for (const QString& f : deOrden) ordenDemo.lineas.push_back(linea(f.split(u'|')[1].toLatin1().constData(), 10, "10",
                                                                     f.split(u'|')[2].toInt()));
  comoGuardada(ordenDemo, {orden, QStringLiteral("OC0000001"), 0, 0});
  store_->Guarda(ordenDemo);
  // Neither re-save added, removed or altered a link or a detail.
  EXPECT_EQ(filas(ligas), antes);
}

TEST_F(GuardaCompraTest, UnaFallaDejaLaBaseComoEstaba) {
  // Taken before anything fails, to show each failure left them as they were.
  const int documentos = cuentaDocumentos();
  const int folio = consecutivo("C", "A");
  // The branch settings do not exist yet: reading them creates them, which commits.
  ASSERT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM KVR_REGISTRO WHERE NOMBRE = 'Sucursal'")), 0);

  // A line refused in the middle of the second batch.
  std::vector<LineaCompra> lineas;
  // Two hundred lines of the same article at positions 1 to 200.
  for (int i = 1; i <= 200; ++i) lineas.push_back(linea("A0001", 1, "10", i));
  // An article id with no article, at the 150th line.
  lineas[149].ID = 987654;
  const CompraPorGuardar mala = compra(TipoDocumento::Compra, lineas);
  // The refusal is the foreign-key text followed by the server message.
  EXPECT_TRUE(rechazo(mala).startsWith(QStringLiteral("No fue posible encontrar un valor\r\r")));
  // The branch setting was created and committed on its own, so it stays although the save was
  // undone.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM KVR_REGISTRO WHERE NOMBRE = 'Sucursal'")), 1);
  EXPECT_EQ(cuentaDocumentos(), documentos);
  // The folio taken for the failed save was given back.
  EXPECT_EQ(consecutivo("C", "A"), folio);
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_DET")), 3);  // the demo order's

  // The invoice refused by the server.
  ejecuta(QStringLiteral(
      "CREATE EXCEPTION EX_PRUEBA_CFD 'CFD rechazado';\n"
      "SET TERM ^;\n"
      "CREATE TRIGGER CFD_PRUEBA FOR CFD_RECIBIDOS BEFORE INSERT AS BEGIN EXCEPTION EX_PRUEBA_CFD; END^\n"
      "SET TERM ;^"));
  // A CFD is attached, and the trigger created above refuses every insert into CFD_RECIBIDOS.
  CompraPorGuardar conXml = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1)});
  conXml.xml = QByteArray("<cfdi/>");
  // The refusal carries the exception's own message.
  EXPECT_TRUE(rechazo(conXml).contains(QStringLiteral("CFD rechazado")));
  EXPECT_EQ(cuentaDocumentos(), documentos);
  EXPECT_EQ(consecutivo("C", "A"), folio);

  // The ERP's integrations refuse their duplicates.
  ejecuta(QStringLiteral("UPDATE REGISTRY SET VALOR = 'S' WHERE NOMBRE = 'INTEG_IN_CM';"));
  // With the inventory integration on, the save also writes an inventory document under the same
  // folio.
  const CompraPorGuardar buena = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1)});
  const auto g = store_->Guarda(buena);
  ASSERT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_IN WHERE FOLIO = '%1'").arg(g.folio)), 1);
  // The purchase is removed and the counter reset, so the next save takes the same folio while its
  // inventory document remains.
  ejecuta(QStringLiteral("DELETE FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1;\n"
                         "UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = %2 WHERE TIPO_DOCTO = 'C' AND SERIE = 'A';")
              .arg(g.id)
              .arg(folio));
  // The inventory duplicate is reported with its own text, and the counter stays put.
  EXPECT_EQ(rechazo(buena), QStringLiteral("El documento ya existe en inventarios, verifique el consecutivo"));
  EXPECT_EQ(consecutivo("C", "A"), folio);
  // Inventory integration off, payables integration on, and a payables document for supplier 511
  // with invoice B00000012 already present.
  ejecuta(QStringLiteral(
      "UPDATE REGISTRY SET VALOR = 'N' WHERE NOMBRE = 'INTEG_IN_CM';\n"
      "UPDATE REGISTRY SET VALOR = 'S' WHERE NOMBRE = 'INTEG_CP_CM';\n"
      "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, PROVEEDOR_ID, FOLIO, FECHA, IMPORTE, CANCELADO) "
      "VALUES (99002, 511, 'B00000012', CURRENT_DATE, 10, 'N');"));
  CompraPorGuardar repetida = buena;
  repetida.factura = QStringLiteral("B12");
  // The payables duplicate names the invoice as typed, not padded.
  EXPECT_EQ(rechazo(repetida), QStringLiteral("El documento con folio: B12, ya existe en cuentas por pagar."));
  EXPECT_EQ(cuentaDocumentos(), documentos);
}

// A stored document of thousands of lines saved again: the lines kept keep
// their ids, the removed ones go, wherever they stand among the stored ids
// (of ten digits, in several of the header's texts of them); then made from
// the demo order, a detail a line, read back as stored.
TEST_F(GuardaCompraTest, GuardarDeNuevoUnaCompraGrandeQuitaSoloLoQuitado) {
  // Enough lines that the stored ids to remove are too many to handle as a short list.
  constexpr int kLineas = 3000;
  // Detail ids start at ten digits.
  ejecuta(QStringLiteral("ALTER SEQUENCE ID_DOCTOS RESTART WITH 1000000000;"));
  const LineaCompra base = linea("A0001", 1, "10", 1);
  std::vector<LineaCompra> lineas(kLineas, base);
  // Positions 1 to 3000, so ids follow the line order when comoGuardada reads them back.
  for (int i = 0; i < kLineas; ++i) lineas[static_cast<std::size_t>(i)].Partida = i + 1;
  CompraPorGuardar c = compra(TipoDocumento::Compra, lineas);
  const auto g = store_->Guarda(c);
  comoGuardada(c, g);
  std::set<int> quedan, quitadas;
  std::vector<LineaCompra> siguen;
  for (std::size_t i = 0; i < c.lineas.size(); ++i) {
    // Indices 1, 4, …, 2998 give 1000 lines, and the last index, 2999, adds one more. That removes
    // 1001 lines and keeps 1999, spread across the whole range of ids.
    if (i % 3 == 1 || i == c.lineas.size() - 1) {
      quitadas.insert(c.lineas[i].Id_det);
    } else {
      quedan.insert(c.lineas[i].Id_det);
      siguen.push_back(c.lineas[i]);
    }
  }
  c.lineas = siguen;
  // Saved again as the same document.
  ASSERT_EQ(store_->Guarda(c).id, g.id);
  std::set<int> guardadas;
  for (const QString& id : filas(QStringLiteral("SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1").arg(g.id)))
    guardadas.insert(id.toInt());
  // Exactly the kept ids remain, and none of the removed ones does.
  EXPECT_EQ(guardadas, quedan);
  EXPECT_EQ(quedan.size() + quitadas.size(), static_cast<std::size_t>(kLineas));

  // Made from the demo order, a detail per line: read back exactly as stored.
  ejecuta(QStringLiteral(
              "INSERT INTO DOCTOS_CM_LIGAS VALUES (90009, (SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE FOLIO = 'OC0000001'), %1);\n"
              "INSERT INTO DOCTOS_CM_LIGAS_DET SELECT 90009, (SELECT MIN(O.DOCTO_CM_DET_ID) FROM DOCTOS_CM_DET O "
              "JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = O.DOCTO_CM_ID WHERE D.FOLIO = 'OC0000001'), DOCTO_CM_DET_ID "
              "FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1;")
              .arg(g.id));
  // Details compared as sets of link, source and destination, so row order does not matter.
  std::set<std::tuple<int, int, int>> leidos, guardados;
  for (const auto& d : compras::LeeRelacion(sesion_, g.id, TipoDocumento::Compra).detalles) leidos.insert({d.liga, d.fte, d.dest});
  for (const QString& f : filas(QStringLiteral("SELECT DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID "
                                               "FROM DOCTOS_CM_LIGAS_DET WHERE DOCTO_CM_LIGA_ID = 90009"))) {
    const QStringList v = f.split(u'|');
    guardados.insert({v[0].toInt(), v[1].toInt(), v[2].toInt()});
  }
  // One detail for each of the 1999 remaining lines.
  EXPECT_EQ(guardados.size(), quedan.size());
  // The relation read gives back every detail stored, with no row lost or repeated.
  EXPECT_EQ(leidos, guardados);
}

// The branch written with the document: the setting's when branches are in
// use and it names one (none for "0"), else the head office; a save again
// writes it again. A stored document deleted meanwhile is not written again.
TEST_F(GuardaCompraTest, LaSucursalSaleDelAjusteOEsLaMatriz) {
  // The two settings to write and the branch expected; 0 means none is stored.
  struct Caso {
    const char* usar;
    const char* sucursal;
    int esperada;  // 0: none stored
  };
  // Branches on with 452 gives 452; on with nothing gives head office 451; off gives 451 whatever
  // is named; on with "0" stores no branch.
  const Caso casos[] = {{"S", "452", 452}, {"S", "", 451}, {"N", "452", 451}, {"S", "0", 0}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.usar) + "/" + k.sucursal);
    // Both settings are written through the registry before each save.
    for (const auto& [c1, nombre, valor] : {std::tuple{"Inventarios", "UsarSucursales", k.usar},
                                            std::tuple{"ComprasHarnelo", "Sucursal", k.sucursal}}) {
      QString v = QString::fromLatin1(valor);
      comun::ValorRegistro({}, QString::fromLatin1(c1), {}, QString::fromLatin1(nombre), v, false);
    }
    CompraPorGuardar c = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1)});
    // The branch the save reports must match the one stored.
    const auto g = store_->Guarda(c);
    EXPECT_EQ(g.sucursal, k.esperada);
    const QString guardada = QStringLiteral("SELECT COALESCE(SUCURSAL_ID, 0) FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1").arg(g.id);
    EXPECT_EQ(entero(guardada), k.esperada);
    // Clears the stored branch, so the re-save below must write it again.
    ejecuta(QStringLiteral("UPDATE DOCTOS_CM SET SUCURSAL_ID = NULL WHERE DOCTO_CM_ID = %1;").arg(g.id));
    comoGuardada(c, g);
    EXPECT_EQ(store_->Guarda(c).sucursal, k.esperada);
    EXPECT_EQ(entero(guardada), k.esperada);
  }
  // A stored document that is deleted before it is saved again.
  CompraPorGuardar c = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1)});
  const auto g = store_->Guarda(c);
  comoGuardada(c, g);
  ejecuta(QStringLiteral("DELETE FROM DOCTOS_CM WHERE DOCTO_CM_ID = %1;").arg(g.id));
  const int documentos = cuentaDocumentos();
  // The save notices the document is gone instead of writing it again.
  EXPECT_EQ(rechazo(c), QStringLiteral("El documento ya no existe, vuelva a cargar la información"));
  EXPECT_EQ(cuentaDocumentos(), documentos);
  // Nothing of the deleted document came back, not even its lines.
  EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1").arg(g.id)), 0);
}

TEST_F(GuardaCompraTest, DosEstacionesNoCompartenFolio) {
  // A second station on the same database.
  comun::Sesion otra;
  erp_.conecta(otra);
  // Installs the fixture's session as the current one; the destructor uninstalls it.
  comun::Sesion::instalar(&sesion_);
  const CompraPorGuardar c = compra(TipoDocumento::Compra, {linea("A0001", 1, "10", 1)});
  // The other station holds the series while its own save runs.
  otra.StartUpdate();
  // The other station takes a series-A folio inside its open update and holds that counter row.
  const comun::FolioTomado suyo = comun::TomaFolioCompra(otra, QStringLiteral("C"), QStringLiteral("A"));
  // The save cannot take the counter while the other station holds it, and is refused with one of
  // the two retry texts.
  const QString texto = rechazo(c);
  EXPECT_TRUE(texto == QStringLiteral("Conflicto de datos, vuelva a guardar en un momento") ||
              texto == QStringLiteral("Bloqueo de datos, vuelva a guardar en un momento"))
      << texto.toStdString();
  // Committing releases the counter.
  otra.CommitUpdate();
  // The save now goes through with the number after the one the other station took.
  const auto g = store_->Guarda(c);
  EXPECT_NE(g.folio, suyo.folio);
  // Closes the second station's connection before its session is destroyed.
  otra.fbDatabase.desconectar();
}

}  // namespace

// The editor reads a stored document in one statement whose parts share
// columns: each part must come out as its own read gives it, whatever the
// others hold (no lines, notes on some lines only, lots, links either way).
TEST_F(GuardaCompraTest, ElDocumentoEnteroSeLeeComoSusLecturasSueltas) {
  // Needs the lot-tracked article and its first lot for the purchase below.
  const Rastreado r = rastreado();
  LineaCompra conNota = linea("A0001", 3, "12.5", 1);
  conNota.Nota = QStringLiteral("Entregar en bodega");
  conNota.Descuento = 10;
  // An order whose lines the purchase will come from; one line has a note and a discount.
  CompraPorGuardar orden = compra(TipoDocumento::Orden, {conNota, linea(r.clave.toLatin1().constData(), 7, "100", 2)});
  const auto go = store_->Guarda(orden);
  CompraPorGuardar c = compra(TipoDocumento::Compra, {conNota, linea(r.clave.toLatin1().constData(), 7, "100", 2)});
  c.discretos = {{.idNum = r.lotes[0], .articulo_id = r.articulo, .unidades = 3, .tipo = QStringLiteral("L")}};
  // The order's detail ids by position, assigned to the purchase lines in the same order.
  const QStringList deOrden = filas(
      QStringLiteral("SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = %1 ORDER BY POSICION").arg(go.id));
  for (std::size_t i = 0; i < c.lineas.size(); ++i) c.lineas[i].Id_det = deOrden[static_cast<int>(i)].toInt();
  // Made from the order, so both documents have links: the order as source, the purchase as
  // destination.
  c.ligas = {.cambio = true, .idAnterior = go.id, .mDetalle2 = c.lineas, .mRelacionDet = {}};
  const auto gc = store_->Guarda(c);
  // An order with no lines, the case where the single read has no line part.
  const auto gv = store_->Guarda(compra(TipoDocumento::Orden, {}));

  compras::CmpDetalleStore lectura(sesion_);
  // An unknown folio gives nothing.
  EXPECT_FALSE(lectura.Lee(QStringLiteral("X99999999"), TipoDocumento::Compra, false));
  // Every line field the editor uses, compared as one tuple.
  const auto linea_ = [](const LineaCompra& l) {
    return std::make_tuple(l.ID, l.Clave, l.Articulo, l.Cantidad, l.Unidad, l.Importe, l.Descuento, l.Recibido,
                           l.Contenido, l.Id_det, l.Seguimiento, l.Partida, l.Nota);
  };
  // Three documents: the order with links out, the purchase with links in and a lot, and the empty
  // order.
  for (const auto& [g, tipo] : {std::pair{go, TipoDocumento::Orden}, std::pair{gc, TipoDocumento::Compra},
                                std::pair{gv, TipoDocumento::Orden}}) {
    // Each document is read both by key and by name.
    for (const bool porNombre : {false, true}) {
      SCOPED_TRACE(g.folio.toStdString() + (porNombre ? " por nombre" : ""));
      // The document read in one statement: header, lines, relation and lots together.
      const auto leida = lectura.Lee(g.folio, tipo, porNombre);
      ASSERT_TRUE(leida);
      const auto doc = lectura.Documento(g.folio, tipo);
      ASSERT_TRUE(doc);
      // The header must match the separate header read field by field.
      EXPECT_EQ(leida->documento.id, doc->id);
      EXPECT_EQ(std::make_tuple(leida->documento.fecha, leida->documento.claveProv, leida->documento.proveedor,
                                leida->documento.folioProv, leida->documento.descripcion, leida->documento.condPago,
                                leida->documento.almacen, leida->documento.tipoDscto, leida->documento.dsctoPctje,
                                leida->documento.dsctoImporte, leida->documento.horaCreacion,
                                leida->documento.formaImpresa, leida->documento.estatus, leida->documento.tieneCfd,
                                leida->documento.moneda),
                std::make_tuple(doc->fecha, doc->claveProv, doc->proveedor, doc->folioProv, doc->descripcion,
                                doc->condPago, doc->almacen, doc->tipoDscto, doc->dsctoPctje, doc->dsctoImporte,
                                doc->horaCreacion, doc->formaImpresa, doc->estatus, doc->tieneCfd, doc->moneda));
      const auto lineas = lectura.Lineas(doc->id, porNombre, 0);
      ASSERT_EQ(leida->lineas.lineas.size(), lineas.lineas.size());
      for (std::size_t i = 0; i < lineas.lineas.size(); ++i)
        EXPECT_EQ(linea_(leida->lineas.lineas[i]), linea_(lineas.lineas[i]));
      EXPECT_EQ(leida->lineas.noAlmacenable, lineas.noAlmacenable);
      // Linked documents are compared in order; details are compared as sets below.
      const auto rel = compras::LeeRelacion(sesion_, doc->id, tipo);
      ASSERT_EQ(leida->relacion.documentos.size(), rel.documentos.size());
      for (std::size_t i = 0; i < rel.documentos.size(); ++i) {
        const auto& a = leida->relacion.documentos[i];
        const auto& b = rel.documentos[i];
        EXPECT_EQ(std::tie(a.liga, a.tipo, a.folio, a.fecha, a.fte, a.dest),
                  std::tie(b.liga, b.tipo, b.folio, b.fecha, b.fte, b.dest));
      }
      std::set<std::tuple<int, int, int>> a, b;
      for (const auto& d : leida->relacion.detalles) a.insert({d.liga, d.fte, d.dest});
      for (const auto& d : rel.detalles) b.insert({d.liga, d.fte, d.dest});
      EXPECT_EQ(a, b);
      // Lots are compared in the order each read gives them.
      const auto lotes = compras::DiscretosStore(sesion_).CargaDiscretos(doc->id);
      ASSERT_EQ(leida->discretos.size(), lotes.size());
      for (std::size_t i = 0; i < lotes.size(); ++i) {
        const auto& x = leida->discretos[i];
        const auto& y = lotes[i];
        EXPECT_EQ(std::tie(x.idNum, x.articulo_id, x.unidades, x.clave, x.tipo, x.fecha, x.cons, x.DesgloseID),
                  std::tie(y.idNum, y.articulo_id, y.unidades, y.clave, y.tipo, y.fecha, y.cons, y.DesgloseID));
      }
    }
  }
  // What the cases hold, so the comparison above compares something.
  const auto compraLeida = lectura.Lee(gc.folio, TipoDocumento::Compra, false);
  ASSERT_TRUE(compraLeida);
  EXPECT_EQ(compraLeida->lineas.lineas.size(), 2u);
  EXPECT_EQ(compraLeida->lineas.lineas[0].Nota, QStringLiteral("Entregar en bodega"));
  EXPECT_TRUE(compraLeida->lineas.lineas[1].Nota.isEmpty());
  EXPECT_EQ(compraLeida->relacion.documentos.size(), 1u);
  EXPECT_EQ(compraLeida->relacion.detalles.size(), 2u);
  EXPECT_EQ(compraLeida->discretos.size(), 1u);
  // The empty order gives no lines, and the source order sees both of the purchase's details.
  EXPECT_TRUE(lectura.Lee(gv.folio, TipoDocumento::Orden, false)->lineas.lineas.empty());
  EXPECT_EQ(lectura.Lee(go.folio, TipoDocumento::Orden, false)->relacion.detalles.size(), 2u);
}
