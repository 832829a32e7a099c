/*
 * Reads and checks for the purchase editor. It holds helpers that map a document type to its
 * caption, invoice label, series setting and starting status, and that check invoice and manual
 * folio text. It also holds CmpDetalleStore, whose queries run on the session's view transaction.
 * Lee reads a whole document through one EXECUTE BLOCK and sorts its rows by the K tag into
 * header, lines, links with their packed details, and lots and serials. Documento and Lineas read
 * the header and the lines on their own, and share the header mapping and the line mapping with
 * Lee.
 */
#include "compras/cmp_detalle_store.h"

#include "comun/folios.h"
#include "comun/imprimir_reporte1.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace compras {

namespace {

// Trims first, so a padded CHAR "S " still counts as yes. Any other text is no.
bool siS(const fb::Campo& c) { return c.aString().trimmed() == QLatin1String("S"); }

// The header from a read whose column of each name of KVR_LEE_DOCTOCM `c` gives.
template <class C>
DocumentoCompra documentoDe(const C& c) {
  // `c` maps a column name to its field. This lets the same mapping serve Documento, which reads
  // the columns by their own names, and Lee, whose block renames them to I1, C1 and so on.
  DocumentoCompra d;
  d.id = c("DOCTO_CM_ID").aInt();
  d.fecha = c("FECHA").aFecha();
  d.claveProv = c("CLAVE_PROV").aString();
  d.proveedor = c("PROVEEDOR_ID").aInt();
  // Both dialogs are editable only while the document is, and show the line's article, its
  // quantity as plain number text and its unit.
  d.folioProv = c("FOLIO_PROV").aString().trimmed();
  d.descripcion = c("DESCRIPCION").aString();
  d.condPago = c("COND_PAGO_ID").aInt();
  d.almacen = c("ALMACEN_ID").aInt();
  // Letter codes and the supplier folio come from padded CHAR columns and are trimmed before use
  // or conversion.
  d.tipoDscto = DescuentoDesdeLetra(c("TIPO_DSCTO").aString().trimmed());
  d.dsctoPctje = c("DSCTO_PCTJE").aDinero();
  d.dsctoImporte = c("DSCTO_IMPORTE").aDinero();
  d.horaCreacion = c("HORA_CREACION").aHora();
  d.formaImpresa = siS(c("FORMA_IMPRESA"));
  d.estatus = EstatusDesdeLetra(c("ESTATUS_CM").aString().trimmed());
  d.tieneCfd = siS(c("TIENE_CFD"));
  d.moneda = c("MONEDA_ID").aInt();
  return d;
}

// Where a read of the lines has each column.
enum { cId, cClave, cNombre, cCantidad, cUnidad, cPrecio, cDscto, cRecibidas, cContenido, cDetalle, cSeguimiento,
       // The order here is the position of each column in a ColumnasLinea, and kColumnasLinea is
       // their count (15). A new column needs a matching entry in Lineas' name list and in Lee's
       // block column list, in the same place.
       cAlmacenable, cJuego, cPartida, cNotas, kColumnasLinea };
using ColumnasLinea = std::array<int, kColumnasLinea>;

// A stored line from its row; `noAlmacenable` takes whether its article is
// neither storable nor a kit.
LineaCompra lineaDe(const fb::Query& q, const ColumnasLinea& c, int moneda, bool& noAlmacenable) {
  LineaCompra l;
  l.ID = q.campo(c[cId]).aInt();
  l.Clave = q.campo(c[cClave]).aString();
  l.Articulo = q.campo(c[cNombre]).aString();
  l.Cantidad = q.campo(c[cCantidad]).aDouble();
  l.Unidad = q.campo(c[cUnidad]).aString();
  // The procedure gives the price as a double.
  l.Importe = valores::Dinero::deDouble(q.campo(c[cPrecio]).aDouble());
  l.Descuento = q.campo(c[cDscto]).aDouble();
  l.Recibido = q.campo(c[cRecibidas]).aDouble();
  l.Contenido = q.campo(c[cContenido]).aDouble();
  l.Id_det = q.campo(c[cDetalle]).aInt();
  l.Seguimiento = SeguimientoDesdeLetra(q.campo(c[cSeguimiento]).aString());
  // True only when both the storable and the kit column read "N" after trimming. Each call sets
  // the flag from the current row.
  noAlmacenable = q.campo(c[cAlmacenable]).aString().trimmed() == QLatin1String("N") &&
                  q.campo(c[cJuego]).aString().trimmed() == QLatin1String("N");
  l.Partida = q.campo(c[cPartida]).aInt();
  const fb::Campo notas = q.campo(c[cNotas]);
  // A null note gives a null QString rather than the field's text.
  l.Nota = notas.esNulo() ? QString() : notas.aString();
  // A currency of zero or less leaves the line's currency untouched. Lee passes 0.
  if (moneda > 0) l.MonedaID = moneda;
  return l;
}

// The lines' read of the document `documento` names (a parameter or a
// block's variable), the same in Lineas and in the whole document's.
QString SqlLineas(const QString& documento, bool porNombre) {
  // `documento` is pasted in as text: ":D" binds a parameter in Lineas and ":ID" names the block
  // variable in Lee. Without porNombre no ORDER BY is added and rows come in the procedure's
  // order.
  return QStringLiteral(
             "SELECT D.ID, D.CLAVE_ARTICULO, D.NOMBRE, D.CANTIDAD, D.UNIDAD, D.PRECIO, D.DSCTO, D.RECIBIDAS, "
             "D.CONTENIDO, D.DOCTO_CM_DET_ID, A.SEGUIMIENTO, A.ES_ALMACENABLE, A.ES_JUEGO, D.PARTIDA, T.NOTAS "
             "FROM KVR_LEE_DOCTOCM_DET(%1) D LEFT JOIN ARTICULOS A ON A.ARTICULO_ID = D.ID "
             // The procedure does not give the notes: without them a save would write them empty.
             "LEFT JOIN DOCTOS_CM_DET T ON T.DOCTO_CM_DET_ID = D.DOCTO_CM_DET_ID")
             .arg(documento) +
         (porNombre ? QStringLiteral(" ORDER BY D.NOMBRE") : QString());
}

// The whole document in one statement, each part's rows marked in K: the
// header (E), read first and alone when no other part has rows, the lines
// (L), the links (R) and their details packed as LeeRelacion packs them (D),
// and the lots and serials (S). The parts share columns, so a row stays as
// narrow as the lines' own read and a fetch brings as many rows; the one
// round trip of each part's statement is saved. Every column a row carries
// costs the engine its move to the row, NULL or not, for every line: the
// header's and the other parts' values go in the lines' columns wherever a
// column of that type exists (an id in a DOUBLE PRECISION is exact), and
// only a date, a time and a money amount have columns of their own.
// Columns by part:
//        E              L               R             D          S
//   I1   DOCTO_CM_ID    ID              LIGA                     ART_DISCRETO_ID
//   I2   PROVEEDOR_ID   DOCTO_CM_DET_ID FTE                      ARTICULO_ID
//   I3   COND_PAGO_ID   PARTIDA         DEST                     DESGLOSE_DISCRETO_CM_ID
//   D1   ALMACEN_ID     CANTIDAD        COMO_DESTINO
//   D2   MONEDA_ID      PRECIO
//   D3-4                RECIBIDAS, CONTENIDO
//   N1   DSCTO_PCTJE    DSCTO
//   N2   DSCTO_IMPORTE                                           UNIDADES
//   C1   CLAVE_PROV     CLAVE_ARTICULO  FOLIO                    CLAVE
//   C2   FOLIO_PROV     UNIDAD
//   X1   DESCRIPCION    NOMBRE
//   X2   TIENE_CFD      NOTAS                         DETALLES
//   L1   TIPO_DSCTO     SEGUIMIENTO     TIPO                     TIPO
//   L2   FORMA_IMPRESA  ES_ALMACENABLE
//   L3   ESTATUS_CM     ES_JUEGO
//   F1   FECHA                          FECHA                    FECHA
//   H1   HORA_CREACION
const QString kDocumento = QStringLiteral(
    "EXECUTE BLOCK (F CHAR(9) = ?, T CHAR(1) = ?)\n"
    "RETURNS (K CHAR(1), I1 INTEGER, I2 INTEGER, I3 INTEGER,\n"
    "  D1 DOUBLE PRECISION, D2 DOUBLE PRECISION, D3 DOUBLE PRECISION, D4 DOUBLE PRECISION,\n"
    "  N1 NUMERIC(18,6), N2 NUMERIC(18,5), C1 VARCHAR(20), C2 VARCHAR(20),\n"
    "  X1 VARCHAR(200), X2 VARCHAR(250), L1 CHAR(1), L2 CHAR(1), L3 CHAR(1), F1 DATE, H1 TIME)\n"
    "AS\n"
    "DECLARE VARIABLE ID INTEGER;\n"
    "DECLARE VARIABLE A INTEGER;\n"
    "DECLARE VARIABLE B INTEGER;\n"
    "DECLARE VARIABLE C INTEGER;\n"
    "BEGIN\n"
    "  K = 'E';\n"
    "  SELECT DOCTO_CM_ID, PROVEEDOR_ID, COND_PAGO_ID, ALMACEN_ID, MONEDA_ID, DSCTO_PCTJE, DSCTO_IMPORTE,\n"
    "      CLAVE_PROV, FOLIO_PROV, DESCRIPCION, TIENE_CFD, TIPO_DSCTO, FORMA_IMPRESA, ESTATUS_CM, FECHA, HORA_CREACION\n"
    "    FROM KVR_LEE_DOCTOCM(:F, :T)\n"
    "    INTO :I1, :I2, :I3, :D1, :D2, :N1, :N2, :C1, :C2, :X1, :X2, :L1, :L2, :L3, :F1, :H1;\n"
    "  IF (I1 IS NULL) THEN EXIT;\n"
    "  ID = I1;\n"
    "  SUSPEND;\n"
    "  K = 'L'; N2 = NULL; F1 = NULL; H1 = NULL;\n"
    "  FOR %1 INTO :I1, :C1, :X1, :D1, :C2, :D2, :N1, :D3, :D4, :I2, :L1, :L2, :L3, :I3, :X2 DO\n"
    "    SUSPEND;\n"
    "  K = 'R'; D2 = NULL; D3 = NULL; D4 = NULL; N1 = NULL; C2 = NULL; X1 = NULL; X2 = NULL; L2 = NULL; L3 = NULL;\n"
    "  FOR %2\n"
    "      INTO :I1, :L1, :C1, :F1, :I2, :I3, :D1 DO\n"
    "    SUSPEND;\n"
    "  K = 'D'; I1 = NULL; I2 = NULL; I3 = NULL; D1 = NULL; L1 = NULL; C1 = NULL; F1 = NULL;\n"
    "  X2 = '';\n"
    "  FOR %3\n"
    "      INTO :A, :B, :C DO\n"
    "  BEGIN\n"
    "    IF (CHAR_LENGTH(X2) > 210) THEN\n"
    "    BEGIN\n"
    "      SUSPEND;\n"
    "      X2 = '';\n"
    "    END\n"
    "    X2 = X2 || COALESCE(A, 0) || ' ' || COALESCE(B, 0) || ' ' || COALESCE(C, 0) || ',';\n"
    "  END\n"
    "  IF (X2 <> '') THEN SUSPEND;\n"
    "  K = 'S'; X2 = NULL;\n"
    "  FOR SELECT A.ART_DISCRETO_ID, T.ARTICULO_ID, D.UNIDADES, A.CLAVE, A.TIPO, A.FECHA, D.DESGLOSE_DISCRETO_CM_ID\n"
    "      FROM DOCTOS_CM_DET T\n"
    "        JOIN DESGLOSE_EN_DISCRETOS_CM D ON D.DOCTO_CM_DET_ID = T.DOCTO_CM_DET_ID\n"
    "        JOIN ARTICULOS_DISCRETOS A ON A.ART_DISCRETO_ID = D.ART_DISCRETO_ID\n"
    "      WHERE T.DOCTO_CM_ID = :ID\n"
    "      ORDER BY A.CLAVE, D.DESGLOSE_DISCRETO_CM_ID\n"
    "      INTO :I1, :I2, :N2, :C1, :L1, :F1, :I3 DO\n"
    "    SUSPEND;\n"
    "END");

// The statement's text, made once for each order of the lines.
const QString& TextoDocumento(bool porNombre) {
  // Both texts are built on the first call and kept: index 0 is the procedure's order, index 1 is
  // by name. A reused text lets the kept prepared statement be reused.
  static const QString textos[2] = {
      kDocumento.arg(SqlLineas(QStringLiteral(":ID"), false), SqlLigasDelDocumento(), SqlDetallesDelDocumento()),
      kDocumento.arg(SqlLineas(QStringLiteral(":ID"), true), SqlLigasDelDocumento(), SqlDetallesDelDocumento())};
  return textos[porNombre ? 1 : 0];
}

}  // namespace

QString CaptionTipo(TipoDocumento tipo) {
  switch (tipo) {
    case TipoDocumento::Orden: return QStringLiteral("Orden de compra");
    case TipoDocumento::Recepcion: return QStringLiteral("Recepción de mercancía");
    // Compra, and any value the switch does not list, fall through to "Compra". The same holds in
    // the two mappings below.
    case TipoDocumento::Compra: break;
  }
  return QStringLiteral("Compra");
}

QString RotuloFactura(TipoDocumento tipo) {
  switch (tipo) {
    // An order has no invoice label.
    case TipoDocumento::Orden: return {};
    case TipoDocumento::Recepcion: return QStringLiteral("Remisión:");
    case TipoDocumento::Compra: break;
  }
  return QStringLiteral("Factura:");
}

QString AjusteSerie(TipoDocumento tipo) {
  switch (tipo) {
    case TipoDocumento::Orden: return QStringLiteral("serieOC");
    case TipoDocumento::Recepcion: return QStringLiteral("serieR");
    case TipoDocumento::Compra: break;
  }
  return QStringLiteral("serie");
}

EstatusCompra EstatusNuevo(TipoDocumento tipo) {
  // Only a purchase starts Normal; orders and receptions start Pending.
  return tipo == TipoDocumento::Compra ? EstatusCompra::Normal : EstatusCompra::Pendiente;
}

bool FacturaValida(const QString& texto) {
  // Up to three capital letters, then one or more digits, and nothing else. "AB123" and "7" pass;
  // "ABCD1", "ab12", "12A" and an empty text fail. No trimming is done.
  static const QRegularExpression patron(QStringLiteral("^[A-Z]{0,3}[0-9]+$"));
  return patron.match(texto).hasMatch();
}

QString ValidaFolioManual(const QString& folio, const QString& serie) {
  const QString f = folio.trimmed();
  // The folio is trimmed first, and an empty result gets its own message.
  if (f.isEmpty()) return QStringLiteral("Debe indicar un folio válido.");
  static const QRegularExpression conSerie(QStringLiteral("^[A-Z]{1,3}[0-9]+$"));
  static const QRegularExpression sinSerie(QStringLiteral("^[0-9]+$"));
  static const QRegularExpression letra(QStringLiteral("[A-Z]"));
  // Series "@" takes digits only, so "00123" passes. Any other series needs one to three capital
  // letters before the digits, so "A123" passes and "123" gets the series message. An empty result
  // means the folio is accepted.
  const bool ok = serie == QLatin1String("@") ? sinSerie.match(f).hasMatch()
                                               : letra.match(f).hasMatch() && conSerie.match(f).hasMatch();
  return ok ? QString() : QStringLiteral("El folio no contiene una serie, favor de verificar.");
}

QString RechazoProveedor(const ProveedorCompra& p) {
  // "S" is suspended and "B" is dropped; each message ends with two carriage returns and the
  // supplier key. Any other status gives an empty text, meaning no refusal.
  if (p.estatus == QLatin1String("S")) return QStringLiteral("El proveedor está suspendido para compras\r\r") + p.clave;
  if (p.estatus == QLatin1String("B")) return QStringLiteral("El proveedor está dado de baja\r\r") + p.clave;
  return {};
}

QString LeeAjuste(comun::Sesion& sesion, const QString& c1, const QString& c2, const QString& nombre) {
  // The registry read runs inside a unit of work on the session, with an empty first argument and
  // the two key parts and name passed through.
  return comun::UnidadTrabajo(sesion).corre([&] { return comun::LeeRegistro({}, c1, c2, nombre); });
}

CmpDetalleStore::CmpDetalleStore(comun::Sesion& sesion) : s_(sesion) {}

int CmpDetalleStore::DocumentoDeVentana(int id, const QString& folio) {
  // Looks up the id first. When no row has it, looks up the first document with the folio
  // formatted to width 9. Returns 0 when neither is found.
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE DOCTO_CM_ID = :ID"));
  q.bind(QStringLiteral("ID"), id);
  if (q.unaFila()) return id;
  q.setSql(QStringLiteral("SELECT FIRST 1 DOCTO_CM_ID FROM DOCTOS_CM WHERE FOLIO = :F"));
  q.bind(QStringLiteral("F"), comun::FormateaFolio(folio.trimmed(), 9));
  const auto f = q.unaFila();
  return f ? (*f)[QStringLiteral("DOCTO_CM_ID")].aInt() : 0;
}

std::optional<DocumentoCompra> CmpDetalleStore::Documento(const QString& folio9, TipoDocumento tipo) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT * FROM KVR_LEE_DOCTOCM(:F, :T)"));
  q.bind(QStringLiteral("F"), folio9);
  q.bind(QStringLiteral("T"), LetraDe(tipo));
  q.exec();
  // No row, or a row whose id is null, both mean there is no document of that folio and type.
  if (!q.fetch() || q.campo(QStringLiteral("DOCTO_CM_ID")).esNulo()) return std::nullopt;
  return documentoDe([&q](const char* n) { return q.campo(QString::fromLatin1(n)); });
}

std::optional<EstadoBloqueo> CmpDetalleStore::Estado(const QString& folio9, TipoDocumento tipo) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "SELECT ESTATUS, FECHA_HORA_ULT_MODIF FROM DOCTOS_CM WHERE FOLIO = :F AND TIPO_DOCTO = :T"));
  q.bind(QStringLiteral("F"), folio9);
  q.bind(QStringLiteral("T"), LetraDe(tipo));
  const auto f = q.unaFila();
  return f ? std::optional(EstadoBloqueo::de(*f)) : std::nullopt;
}

LineasGuardadas CmpDetalleStore::Lineas(int documento, bool porNombre, int moneda) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(SqlLineas(QStringLiteral(":D"), porNombre));
  q.bind(QStringLiteral("D"), documento);
  q.exec();
  // A document may have thousands of lines: each column is looked up once.
  ColumnasLinea c{};
  const QStringList nombres = {QStringLiteral("ID"), QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("NOMBRE"),
                               QStringLiteral("CANTIDAD"), QStringLiteral("UNIDAD"), QStringLiteral("PRECIO"),
                               QStringLiteral("DSCTO"), QStringLiteral("RECIBIDAS"), QStringLiteral("CONTENIDO"),
                               QStringLiteral("DOCTO_CM_DET_ID"), QStringLiteral("SEGUIMIENTO"),
                               QStringLiteral("ES_ALMACENABLE"), QStringLiteral("ES_JUEGO"), QStringLiteral("PARTIDA"),
                               QStringLiteral("NOTAS")};
  for (int i = 0; i < kColumnasLinea; ++i) c[static_cast<std::size_t>(i)] = q.indiceCampo(nombres[i]);
  LineasGuardadas r;
  while (q.fetch()) r.lineas.push_back(lineaDe(q, c, moneda, r.noAlmacenable));
  return r;
}

std::optional<CompraLeida> CmpDetalleStore::Lee(const QString& folio9, TipoDocumento tipo, bool porNombre) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  // Opening one document after another prepares this long block once.
  q.setConservada(true);
  // The block's F and T are bound by position, 0 and 1, in that order.
  q.setParamCheck(false);  // the block's body names its own parameters
  q.setSql(TextoDocumento(porNombre));
  q.setAutoStart(true);
  q.bind(0, folio9);
  q.bind(1, LetraDe(tipo));
  q.exec();
  // The block exits before its first SUSPEND when the header id is null, so a missing document
  // returns no rows at all. When there is a row, the first is always the header (K 'E').
  if (!q.fetch()) return std::nullopt;
  // Looks up a column index by name; it is also called inside the fetch loop for the link rows.
  const auto i = [&q](const char* n) { return q.indiceCampo(QLatin1String(n)); };
  const int cK = i("K");
  // The header's columns as the block renames them; this must follow the block's header INTO list.
  static const std::pair<const char*, const char*> kEncabezado[] = {
      {"DOCTO_CM_ID", "I1"}, {"PROVEEDOR_ID", "I2"}, {"COND_PAGO_ID", "I3"}, {"ALMACEN_ID", "D1"},
      {"MONEDA_ID", "D2"},   {"DSCTO_PCTJE", "N1"},  {"DSCTO_IMPORTE", "N2"}, {"CLAVE_PROV", "C1"},
      {"FOLIO_PROV", "C2"},  {"DESCRIPCION", "X1"},  {"TIPO_DSCTO", "L1"},    {"FORMA_IMPRESA", "L2"},
      {"ESTATUS_CM", "L3"},  {"TIENE_CFD", "X2"},    {"FECHA", "F1"},         {"HORA_CREACION", "H1"}};
  CompraLeida r;
  r.documento = documentoDe([&](const char* nombre) {
    for (const auto& [campo, columna] : kEncabezado)
      if (qstrcmp(campo, nombre) == 0) return q.campo(i(columna));
    // A name missing from the table falls through to a lookup by its own name, and the data layer
    // reports it as missing.
    return q.campo(QLatin1String(nombre));  // none: the layer says which
  });
  // In enum order, and matching the block's line INTO list: I1 id, C1 key, X1 name, D1 quantity,
  // C2 unit, D2 price, N1 discount, D3 received, D4 content, I2 detail id, L1–L3 flags, I3 item,
  // X2 notes.
  const ColumnasLinea cl = {i("I1"), i("C1"), i("X1"), i("D1"), i("C2"), i("D2"), i("N1"), i("D3"),
                            i("D4"), i("I2"), i("L1"), i("L2"), i("L3"), i("I3"), i("X2")};
  // The breakdown columns in the order of the block's 'S' INTO list: id, article, units, key,
  // type, date and breakdown id.
  const std::array<int, 7> cs = {i("I1"), i("I2"), i("N2"), i("C1"), i("L1"), i("F1"), i("I3")};
  ArmaRelacion relacion;
  while (q.fetch()) {
    // Rows come grouped in block order, L, R, D, S, and a tag that is not listed is ignored.
    const QString k = q.campo(cK).aString();
    if (k == QLatin1String("L")) {
      // Currency 0 leaves each line's currency unset here.
      r.lineas.lineas.push_back(lineaDe(q, cl, 0, r.lineas.noAlmacenable));
    } else if (k == QLatin1String("R")) {
      // Link row: id, type letter, normalised folio, date, source and destination. The second
      // argument is whether COMO_DESTINO (in D1) is 1.
      relacion.documento({q.campo(i("I1")).aInt(), TipoDesdeLetra(q.campo(i("L1")).aString()),
                          comun::NormalizaFolio(q.campo(i("C1")).aString()), q.campo(i("F1")).aFecha(),
                          q.campo(i("I2")).aInt(), q.campo(i("I3")).aInt()},
                         q.campo(i("D1")).aInt() == 1);
    } else if (k == QLatin1String("D")) {
      // The block packs each detail as "a b c," (for example "12 40 41,") and flushes X2 once it
      // passes 210 characters. A document can therefore send several D rows, and each is passed on
      // in arrival order.
      relacion.detalles(q.campo(i("X2")).aString());
    } else if (k == QLatin1String("S")) {
      // Breakdown rows are numbered from 1 in arrival order, which the block sets by key and then
      // breakdown id.
      r.discretos.push_back(FilaDeDesglose(q, cs, static_cast<int>(r.discretos.size()) + 1));
    }
  }
  // The links collected so far are finished for the document's type; with no R or D rows this gets
  // nothing to build from.
  r.relacion = relacion.termina(tipo);
  return r;
}

std::vector<MonedaCompra> CmpDetalleStore::Monedas() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  // Every currency is read, and ES_PREDET "S" marks the default.
  q.setSql(QStringLiteral("SELECT MONEDA_ID, NOMBRE, CLAVE_FISCAL, ES_PREDET FROM MONEDAS"));
  q.exec();
  std::vector<MonedaCompra> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("MONEDA_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString(),
                 q.campo(QStringLiteral("CLAVE_FISCAL")).aString(), siS(q.campo(QStringLiteral("ES_PREDET")))});
  return r;
}

std::vector<AlmacenCompra> CmpDetalleStore::Almacenes(bool limitados, const QString& usuario) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  // With `limitados`, only warehouses the user has a permission row for. Otherwise all of them,
  // both lists ordered by name.
  if (limitados) {
    q.setSql(QStringLiteral("SELECT A.ALMACEN_ID, A.NOMBRE, A.ES_PREDET FROM ALMACENES A "
                            "JOIN KVR_INV_PERMISOS P ON P.ALMACEN_ID = A.ALMACEN_ID WHERE P.USUARIO = :U "
                            "ORDER BY A.NOMBRE"));
    q.bind(QStringLiteral("U"), usuario);
  } else {
    q.setSql(QStringLiteral("SELECT ALMACEN_ID, NOMBRE, ES_PREDET FROM ALMACENES ORDER BY NOMBRE"));
  }
  q.exec();
  std::vector<AlmacenCompra> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("ALMACEN_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString(),
                 siS(q.campo(QStringLiteral("ES_PREDET")))});
  return r;
}

std::vector<ProveedorLista> CmpDetalleStore::Proveedores() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "SELECT P.PROVEEDOR_ID, C.CLAVE_PROV, P.NOMBRE, P.RFC_CURP, P.MONEDA_ID FROM PROVEEDORES P "
      "LEFT JOIN CLAVES_PROVEEDORES C ON C.PROVEEDOR_ID = P.PROVEEDOR_ID AND C.ROL_CLAVE_PROV_ID = "
      "(SELECT FIRST 1 R.ROL_CLAVE_PROV_ID FROM ROLES_CLAVES_PROVEEDORES R WHERE R.ES_PPAL = 'S') "
      "WHERE P.ESTATUS = 'N' ORDER BY P.NOMBRE"));
  q.exec();
  // Indices are resolved once; the enum follows the name list's order.
  enum { cId, cClave, cNombre, cRfc, cMoneda };
  const std::vector<int> c = q.indicesCampos({QStringLiteral("PROVEEDOR_ID"), QStringLiteral("CLAVE_PROV"),
                                              QStringLiteral("NOMBRE"), QStringLiteral("RFC_CURP"),
                                              QStringLiteral("MONEDA_ID")});
  std::vector<ProveedorLista> r;
  while (q.fetch())
    r.push_back({q.campo(c[cId]).aInt(), q.campo(c[cClave]).aString(), q.campo(c[cNombre]).aString(),
                 q.campo(c[cRfc]).aString(), q.campo(c[cMoneda]).aInt()});
  return r;
}

std::optional<ProveedorCompra> CmpDetalleStore::Proveedor(const QString& texto, bool porId) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  const QString base = QStringLiteral(
      "SELECT FIRST 1 P.PROVEEDOR_ID, C.CLAVE_PROV, P.MONEDA_ID, P.ESTATUS, P.NOMBRE, P.COND_PAGO_ID, "
      "P.NOMBRE_CALLE, P.RFC_CURP FROM PROVEEDORES P LEFT JOIN CLAVES_PROVEEDORES C ON C.PROVEEDOR_ID = "
      "P.PROVEEDOR_ID WHERE ");
  if (porId) {
    q.setSql(base + QStringLiteral("P.PROVEEDOR_ID = :ID"));
    bool ok = false;
    // By id, the text is trimmed and parsed. Text that is not a number returns nullopt without
    // running the query.
    const int id = texto.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    q.bind(QStringLiteral("ID"), id);
  } else {
    q.setSql(base + QStringLiteral("C.CLAVE_PROV = :CLAVE"));
    // By key, the text is compared as given, untrimmed. The join takes a key of any role, and
    // FIRST 1 keeps one row.
    q.bind(QStringLiteral("CLAVE"), texto);
  }
  const auto f = q.unaFila();
  if (!f) return std::nullopt;
  const auto c = [&f](const char* n) { return (*f)[QLatin1String(n)]; };
  return ProveedorCompra{c("PROVEEDOR_ID").aInt(), c("CLAVE_PROV").aString(), c("MONEDA_ID").aInt(),
                         c("ESTATUS").aString().trimmed(), c("NOMBRE").aString(), c("COND_PAGO_ID").aInt(),
                         c("NOMBRE_CALLE").aString(), c("RFC_CURP").aString()};
}

int CmpDetalleStore::CarpetaFormas() {
  // 0 when no template folder is returned for that path.
  return comun::CarpetaPlantillas({QStringLiteral("Dornalux"), QStringLiteral("Compras"), QStringLiteral("Formas")})
      .value_or(0);
}

QDateTime CmpDetalleStore::FechaServidor() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT CURRENT_TIMESTAMP AS AHORA FROM RDB$DATABASE"));
  // RDB$DATABASE holds exactly one row, so the row is read without a check.
  return (*q.unaFila())[QStringLiteral("AHORA")].aFechaHora();
}

QString CmpDetalleStore::RegistroErp(const QString& nombre) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = :N"));
  q.bind(QStringLiteral("N"), nombre);
  const auto f = q.unaFila();
  // Empty when the name has no row; the value is trimmed.
  return f ? (*f)[QStringLiteral("VALOR")].aString().trimmed() : QString();
}

}  // namespace compras
