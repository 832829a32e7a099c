#include "compras/guarda_compra_store.h"

#include "comun/folios.h"
#include "comun/folios_compras.h"
#include "comun/generales.h"
#include "comun/registro.h"
#include "comun/sesion.h"

#include <QStringTokenizer>

#include <cmath>
#include <unordered_set>

namespace compras {
namespace {

const QString kExisteFolio =
    QStringLiteral("SELECT COUNT(*) AS cuantos FROM DOCTOS_CM WHERE TIPO_DOCTO = :tipo AND FOLIO = :folio");
// The header in one statement, each a round trip through a server: the
// branch (the setting's, else the head office), the exchange rate, the
// header written, and a new document's link to its source or a stored
// one's lots dropped before its lines are written again. Its rows: the id
// (NULL when the stored document is gone), the link and the branch, and a
// stored document's line ids as they are before the save, comma after
// comma in texts of up to 8,000 characters: a row or two that one fetch
// brings, where a row per line took a fetch per thousand.
const QString kParametrosEncabezado = QStringLiteral(
    "EXECUTE BLOCK (TIPO CHAR(1) = ?, FOLIO VARCHAR(9) = ?, FECHA DATE = ?, CLAVE_PROV VARCHAR(20) = ?,\n"
    "  PROVEEDOR INTEGER = ?, FOLIO_PROV VARCHAR(9) = ?, ALMACEN INTEGER = ?, MONEDA INTEGER = ?,\n"
    "  TIPO_DSCTO CHAR(1) = ?, DSCTO_PCTJE NUMERIC(9,6) = ?, DSCTO_IMPORTE NUMERIC(15,2) = ?, ESTATUS CHAR(1) = ?,\n"
    "  DESCRIPCION VARCHAR(200) = ?, IMPORTE_NETO NUMERIC(15,2) = ?, COND INTEGER = ?, POR_AJUSTE SMALLINT = ?,\n"
    "  SUC_AJUSTE INTEGER = ?, ID INTEGER = ?, FTE INTEGER = ?)\n"
    "RETURNS (DOC INTEGER, LIGA INTEGER, SUCURSAL INTEGER, DETS VARCHAR(8000))\n"
    "AS\n"
    "DECLARE VARIABLE TC NUMERIC(18,6);\n"
    "DECLARE VARIABLE DET INTEGER;\n"
    "BEGIN\n"
    "  IF (POR_AJUSTE = 1) THEN SUCURSAL = SUC_AJUSTE;\n"
    "  ELSE SUCURSAL = COALESCE((SELECT FIRST 1 SUCURSAL_ID FROM SUCURSALES WHERE ES_MATRIZ = TRUE), 0);\n"
    "  EXECUTE PROCEDURE GET_TIPO_CAMBIO(:MONEDA, :FECHA) RETURNING_VALUES :TC;\n");
const QString kInserta = kParametrosEncabezado + QStringLiteral(
    "  INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, SUBTIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, PROVEEDOR_ID,\n"
    "    FOLIO_PROV, ALMACEN_ID, MONEDA_ID, TIPO_CAMBIO, TIPO_DSCTO, DSCTO_PCTJE, DSCTO_IMPORTE, ESTATUS, APLICADO,\n"
    "    DESCRIPCION, IMPORTE_NETO, FLETES, OTROS_CARGOS, TOTAL_IMPUESTOS, TOTAL_RETENCIONES, GASTOS_ADUANALES,\n"
    "    OTROS_GASTOS, FORMA_EMITIDA, CONTABILIZADO, ACREDITAR_CXP, SISTEMA_ORIGEN, COND_PAGO_ID, PCTJE_DSCTO_PPAG,\n"
    "    CARGAR_SUN, ENVIADO, TIENE_CFD, USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF,\n"
    "    FECHA_HORA_ULT_MODIF, SUCURSAL_ID)\n"
    "  VALUES (-1, :TIPO, 'N', :FOLIO, :FECHA, :CLAVE_PROV, :PROVEEDOR, :FOLIO_PROV, :ALMACEN, :MONEDA, :TC,\n"
    "    :TIPO_DSCTO, :DSCTO_PCTJE, :DSCTO_IMPORTE, :ESTATUS, 'N', :DESCRIPCION, :IMPORTE_NETO, 0, 0, 0, 0, 0, 0,\n"
    "    'N', 'N', 'S', 'CM', :COND, 0, 'S', 'N', 'N', CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER,\n"
    "    CURRENT_TIMESTAMP, IIF(:SUCURSAL > 0, :SUCURSAL, NULL))\n"
    "  RETURNING DOCTO_CM_ID INTO :DOC;\n"
    "  IF (FTE IS NOT NULL) THEN\n"
    "    INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) VALUES (-1, :FTE, :DOC)\n"
    "    RETURNING DOCTO_CM_LIGA_ID INTO :LIGA;\n"
    "  SUSPEND;\n"
    "END");
// The stored invoice and its flag are left to the invoice's own statements;
// a status none of the known ones comes as NULL and stays as stored.
const QString kActualiza = kParametrosEncabezado + QStringLiteral(
    "  UPDATE DOCTOS_CM SET TIPO_DOCTO = :TIPO, SUBTIPO_DOCTO = 'N', FOLIO = :FOLIO, FECHA = :FECHA,\n"
    "    CLAVE_PROV = :CLAVE_PROV, PROVEEDOR_ID = :PROVEEDOR, FOLIO_PROV = :FOLIO_PROV, ALMACEN_ID = :ALMACEN,\n"
    "    MONEDA_ID = :MONEDA, TIPO_CAMBIO = :TC, TIPO_DSCTO = :TIPO_DSCTO, DSCTO_PCTJE = :DSCTO_PCTJE,\n"
    "    DSCTO_IMPORTE = :DSCTO_IMPORTE, ESTATUS = COALESCE(:ESTATUS, ESTATUS), APLICADO = 'N',\n"
    "    DESCRIPCION = :DESCRIPCION,\n"
    "    IMPORTE_NETO = :IMPORTE_NETO, FLETES = 0, OTROS_CARGOS = 0, TOTAL_IMPUESTOS = 0, TOTAL_RETENCIONES = 0,\n"
    "    GASTOS_ADUANALES = 0, OTROS_GASTOS = 0, FORMA_EMITIDA = 'N', CONTABILIZADO = 'N', ACREDITAR_CXP = 'S',\n"
    "    SISTEMA_ORIGEN = 'CM', COND_PAGO_ID = :COND, PCTJE_DSCTO_PPAG = 0, CARGAR_SUN = 'S', ENVIADO = 'N',\n"
    "    USUARIO_CREADOR = CURRENT_USER, FECHA_HORA_CREACION = CURRENT_TIMESTAMP, USUARIO_ULT_MODIF = CURRENT_USER,\n"
    "    FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP, SUCURSAL_ID = IIF(:SUCURSAL > 0, :SUCURSAL, NULL)\n"
    "  WHERE DOCTO_CM_ID = :ID\n"
    "  RETURNING DOCTO_CM_ID INTO :DOC;\n"
    "  IF (DOC IS NOT NULL) THEN\n"
    "  BEGIN\n"
    "    DELETE FROM DESGLOSE_EN_DISCRETOS_CM WHERE DOCTO_CM_DET_ID IN\n"
    "      (SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = :DOC);\n"
    "    DETS = '';\n"
    "    FOR SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = :DOC INTO :DET DO\n"
    "    BEGIN\n"
    "      IF (CHAR_LENGTH(DETS) > 7985) THEN\n"
    "      BEGIN\n"
    "        SUSPEND;\n"
    "        DETS = '';\n"
    "      END\n"
    "      DETS = DETS || DET || ',';\n"
    "    END\n"
    "  END\n"
    "  SUSPEND;\n"
    "END");
// A removed line goes with the details that name it, from either end.
const QString kQuitada = QStringLiteral(
    "DELETE FROM DOCTOS_CM_LIGAS_DET WHERE DOCTO_CM_DET_FTE_ID = :ID OR DOCTO_CM_DET_DEST_ID = :ID;\n"
    "DELETE FROM DOCTOS_CM_DET WHERE DOCTO_CM_DET_ID = :ID AND DOCTO_CM_ID = :DOCUMENTO;");
const std::vector<fb::ParametroLote> kComunDocumento = {{QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")}};
const std::vector<fb::ParametroLote> kColumnasQuitada = {{QStringLiteral("ID"), QStringLiteral("INTEGER")}};

// A line's row: DET is its id (-1: the ERP numbers it) and then the id it
// got, so its link detail is written in the same statement. A new line is
// a plain INSERT (UPDATE OR INSERT looks the id up first, for nothing); a
// stored one is written over by its id. The detail's source line must be a
// line of the source document of the same article: found by its key, so a
// long source is not read again for every line.
const QString kCamposLinea = QStringLiteral(
    "INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES,\n"
    "    UNIDADES_REC_DEV, UNIDADES_A_REC, UMED, CONTENIDO_UMED, PRECIO_UNITARIO, PCTJE_DSCTO, PCTJE_DSCTO_PRO,\n"
    "    PCTJE_DSCTO_VOL, PCTJE_DSCTO_PROMO, PRECIO_TOTAL_NETO, PCTJE_ARANCEL, POSICION, NOTAS)\n"
    "  VALUES (:DET, :DOCUMENTO, :CLAVE, :ARTICULO, :UNIDADES, :RECIBIDO, 0, :UMED, :CONTENIDO, :PRECIO, :DSCTO,\n"
    "    0, 0, 0, :NETO, 0, :POSICION, :NOTAS)\n");
const QString kLinea = QStringLiteral("IF (DET = -1) THEN\n  INSERT ") + kCamposLinea +
                       QStringLiteral("  RETURNING DOCTO_CM_DET_ID INTO :DET;\nELSE\n  UPDATE OR INSERT ") + kCamposLinea +
                       QStringLiteral(
                           "  MATCHING (DOCTO_CM_DET_ID) RETURNING DOCTO_CM_DET_ID INTO :DET;\n"
                           "IF (FTE IS NOT NULL AND EXISTS (SELECT 1 FROM DOCTOS_CM_DET O WHERE O.DOCTO_CM_DET_ID = :FTE\n"
                           "    AND O.DOCTO_CM_ID = :ANTERIOR AND O.ARTICULO_ID = :ARTICULO)) THEN\n"
                           "  INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID)\n"
                           "  VALUES (:LIGA, :FTE, :DET);");
const std::vector<fb::ParametroLote> kComunesLinea = {{QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")},
                                                      {QStringLiteral("LIGA"), QStringLiteral("INTEGER")},
                                                      {QStringLiteral("ANTERIOR"), QStringLiteral("INTEGER")}};
const std::vector<fb::ParametroLote> kColumnasLinea = {
    {QStringLiteral("DET"), QStringLiteral("INTEGER")},
    {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
    {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
    {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")},
    {QStringLiteral("RECIBIDO"), QStringLiteral("NUMERIC(18,5)")},
    {QStringLiteral("UMED"), QStringLiteral("VARCHAR(15)")},
    {QStringLiteral("CONTENIDO"), QStringLiteral("NUMERIC(18,5)")},
    {QStringLiteral("PRECIO"), QStringLiteral("NUMERIC(18,6)")},
    {QStringLiteral("DSCTO"), QStringLiteral("NUMERIC(9,6)")},
    {QStringLiteral("NETO"), QStringLiteral("NUMERIC(15,2)")},
    {QStringLiteral("POSICION"), QStringLiteral("INTEGER")},
    {QStringLiteral("NOTAS"), QStringLiteral("VARCHAR(250)")},
    {QStringLiteral("FTE"), QStringLiteral("INTEGER")}};

// Every line of the article gets the article's lots or serials.
const QString kDiscreto = QStringLiteral(
    "INSERT INTO DESGLOSE_EN_DISCRETOS_CM (DESGLOSE_DISCRETO_CM_ID, DOCTO_CM_DET_ID, ART_DISCRETO_ID, UNIDADES)\n"
    "SELECT -1, T.DOCTO_CM_DET_ID, :DISCRETO, :UNIDADES FROM DOCTOS_CM_DET T\n"
    "WHERE T.DOCTO_CM_ID = :DOCUMENTO AND T.ARTICULO_ID = :ARTICULO;");
const std::vector<fb::ParametroLote> kColumnasDiscreto = {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
                                                          {QStringLiteral("DISCRETO"), QStringLiteral("INTEGER")},
                                                          {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")}};

// What follows the lines, after the lots in the same statement: the ERP's
// last purchase prices of every line, a purchase's due dates from its
// payment condition, the totals the ERP stores, and the applied mark (its
// integrations run then, with the lots in place).
// The lines go in the order of their ids (the last line of an article sets
// its price) sorted after they are read by the document's index: ordered
// by the id itself, the engine walks the whole key of every line of every
// document, and of every deleted one not yet collected, to give them in
// that order.
const fb::FinalLote kCierre{
    {{QStringLiteral("DET"), QStringLiteral("INTEGER")}, {QStringLiteral("TOTAL"), QStringLiteral("NUMERIC(15,2)")}},
    QStringLiteral(
        "  FOR SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = :DOCUMENTO ORDER BY DOCTO_CM_DET_ID + 0\n"
        "      INTO :DET DO\n"
        "    EXECUTE PROCEDURE AFECTA_PRECIO_ULTCOM(:DET);\n"
        "  IF (TIPO = 'C') THEN\n"
        "  BEGIN\n"
        "    DELETE FROM VENCIMIENTOS_CARGOS_CM WHERE DOCTO_CM_ID = :DOCUMENTO;\n"
        "    INSERT INTO VENCIMIENTOS_CARGOS_CM (DOCTO_CM_ID, FECHA_VENCIMIENTO, PCTJE_VEN)\n"
        "      SELECT :DOCUMENTO, :FECHA + P.DIAS_PLAZO, P.PCTJE_VEN\n"
        "      FROM CONDICIONES_PAGO_CP C JOIN PLAZOS_COND_PAG_CP P ON P.COND_PAGO_ID = C.COND_PAGO_ID\n"
        "      WHERE C.COND_PAGO_ID = :COND;\n"
        "  END\n"
        "  SELECT TOTAL FROM CALC_TOTALES_DOCTO_CM(:DOCUMENTO, 'N') INTO :TOTAL;\n"
        "  UPDATE DOCTOS_CM SET APLICADO = 'S' WHERE DOCTO_CM_ID = :DOCUMENTO;")};
const std::vector<fb::ParametroLote> kComunesCierre = {{QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")},
                                                       {QStringLiteral("TIPO"), QStringLiteral("CHAR(1)")},
                                                       {QStringLiteral("FECHA"), QStringLiteral("DATE")},
                                                       {QStringLiteral("COND"), QStringLiteral("INTEGER")}};

fb::Valor textoONulo(const QString& t) { return t.isEmpty() ? fb::Valor(fb::nulo) : fb::Valor(t); }
fb::Valor idONulo(int id) { return id > 0 ? fb::Valor(id) : fb::Valor(fb::nulo); }
// Units kept as a currency value: four decimals.
fb::Numerico comoMoneda(double v) { return {static_cast<std::int64_t>(std::llround(v * 10000.0)), 4}; }

}  // namespace

GuardaCompraStore::GuardaCompraStore(comun::Sesion& sesion)
    : s_(sesion),
      cfdi_(sesion),
      qExisteFolio_(s_.fbDatabase, s_.fbUpdateTrans),
      qInserta_(s_.fbDatabase, s_.fbUpdateTrans),
      qActualiza_(s_.fbDatabase, s_.fbUpdateTrans),
      lQuitadas_(s_.fbDatabase, s_.fbUpdateTrans, kComunDocumento, kColumnasQuitada, kQuitada, 300),
      // Every line in one statement: a document of thousands of lines is
      // one round trip (and its text's few), not one per hundred lines.
      lLineas_(s_.fbDatabase, s_.fbUpdateTrans, kComunesLinea, kColumnasLinea, kLinea),
      lCierre_(s_.fbDatabase, s_.fbUpdateTrans, kComunesCierre, kColumnasDiscreto, kDiscreto, kCierre) {
  // The editor makes a store for each save: its statements are kept by the
  // attachment, so a save after the first one of the run prepares none of
  // them (through a server, a round trip each and the compile of long blocks).
  for (fb::Query* q : {&qExisteFolio_, &qInserta_, &qActualiza_}) q->setConservada(true);
  lLineas_.setConservada(true);
  lCierre_.setConservada(true);
  qExisteFolio_.setSql(kExisteFolio);
  for (fb::Query* q : {&qInserta_, &qActualiza_}) {
    q->setParamCheck(false);
    q->setSql(q == &qInserta_ ? kInserta : kActualiza);
  }
}

std::optional<int> GuardaCompraStore::SucursalDelAjuste() {
  const QStringList ajustes = comun::LeeRegistros({{QStringLiteral("Inventarios"), {}, {}, QStringLiteral("UsarSucursales")},
                                                   {QStringLiteral("ComprasHarnelo"), {}, {}, QStringLiteral("Sucursal")}});
  const bool porSucursal = ajustes[0] == QLatin1String("S");
  const QString& sucursal = ajustes[1];
  if (porSucursal && !sucursal.isEmpty()) return comun::ValEntero(sucursal);
  return std::nullopt;
}

int GuardaCompraStore::Sucursal() {
  if (const auto ajuste = SucursalDelAjuste()) return *ajuste;
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setAutoStart(true);
  q.setSql(QStringLiteral("SELECT FIRST 1 SUCURSAL_ID FROM SUCURSALES WHERE ES_MATRIZ = TRUE"));
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("SUCURSAL_ID")].aInt() : 0;
}

// A check before the save, outside its unit: the view transaction.
int GuardaCompraStore::FacturasRegistradas(const QString& factura9, int proveedor, int idDoc) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT EXISTE FROM KVR_REVISA_FACTURA_PROV(:f, :p, :id)"));
  q.bind(QStringLiteral("f"), factura9);
  q.bind(QStringLiteral("p"), proveedor);
  q.bind(QStringLiteral("id"), idDoc);
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("EXISTE")].aInt() : 0;
}

QString GuardaCompraStore::folioDe(const CompraPorGuardar& c) {
  const QString folio9 = comun::FormateaFolio(c.folio.trimmed(), 9);
  if (!c.nuevo) return folio9;
  if (!c.serieMan) return comun::TomaFolioCompra(s_, LetraDe(c.tipo), c.serie).folio;
  // Taken: the new header would otherwise stand for that document. Read in
  // the save's unit, right before the header that depends on it.
  qExisteFolio_.bind(QStringLiteral("tipo"), LetraDe(c.tipo));
  qExisteFolio_.bind(QStringLiteral("folio"), folio9);
  const auto fila = qExisteFolio_.unaFila();
  if (fila && (*fila)[QStringLiteral("CUANTOS")].aInt() > 0)
    throw comun::Rechazo(comun::Rechazo::Tipo::Error, TextoFolioExistente(folio9), QStringLiteral("Error"));
  return folio9;
}

GuardaCompraStore::Encabezado GuardaCompraStore::escribeEncabezado(const CompraPorGuardar& c, const QString& folio9,
                                                                  std::optional<int> sucursal, int desde) {
  fb::Query& q = c.nuevo ? qInserta_ : qActualiza_;
  const QString factura = c.factura.trimmed();
  const fb::Valor valores[] = {
      LetraDe(c.tipo),
      folio9,
      c.fecha,
      textoONulo(c.claveProv),
      c.proveedor,
      textoONulo(factura.isEmpty() ? QString() : comun::FormateaFolio(factura, 9)),
      c.almacen,
      c.moneda,
      LetraDe(c.extra.tipo),
      c.totales.DescPor,
      c.totales.DescImp,
      c.estatus ? fb::Valor(LetraDe(*c.estatus)) : fb::Valor(fb::nulo),
      c.descripcion,
      c.totales.SubTotal,
      idONulo(c.condPago),
      sucursal ? 1 : 0,
      sucursal.value_or(0),
      c.nuevo ? fb::Valor(fb::nulo) : fb::Valor(c.id),
      c.nuevo && desde > 0 ? fb::Valor(desde) : fb::Valor(fb::nulo),
  };
  int i = 0;
  for (const fb::Valor& v : valores) q.bind(i++, v);
  q.exec();
  if (!q.fetch() || q.campo(QStringLiteral("DOC")).esNulo()) {
    q.close();
    throw comun::Rechazo::Aviso(QStringLiteral("El documento ya no existe, vuelva a cargar la información"));
  }
  Encabezado e{q.campo(QStringLiteral("DOC")).aInt(), q.campo(QStringLiteral("LIGA")).aInt(),
               q.campo(QStringLiteral("SUCURSAL")).aInt(), {}};
  do {
    const QString dets = q.campo(QStringLiteral("DETS")).aString();
    for (const QStringView id : QStringTokenizer(dets, u',', Qt::SkipEmptyParts)) e.guardadas.push_back(id.toInt());
  } while (q.fetch());
  return e;
}

void GuardaCompraStore::escribeLineas(const CompraPorGuardar& c, int idDoc, int liga, const PlanLigas& plan,
                                      const std::vector<int>& guardadas) {
  if (!plan.quitadas.empty()) {
    lQuitadas_.inicia({idDoc});
    for (int id : plan.quitadas) lQuitadas_.agrega({id});
    lQuitadas_.termina();
  }
  // Only the document's own line ids are kept: any other id the editor
  // holds (a source's line) gives a new line.
  const std::unordered_set<int> propias(guardadas.begin(), guardadas.end());
  const std::vector<const LineaCompra*> escritas = LineasEscritas(c.lineas);
  lLineas_.inicia({idDoc, idONulo(liga), idONulo(plan.desde)});
  for (std::size_t i = 0; i < escritas.size(); ++i) {
    const LineaCompra& l = *escritas[i];
    const std::optional<int>& fte = plan.fuentes[i];
    lLineas_.agrega({!c.nuevo && propias.contains(l.Id_det) ? l.Id_det : -1, l.Clave, l.ID, l.Cantidad,
                     comoMoneda(l.Recibido), l.Unidad, l.Contenido, l.Importe, l.Descuento, l.Neto(), l.Partida,
                     textoONulo(l.Nota), liga > 0 && fte ? fb::Valor(*fte) : fb::Valor(fb::nulo)});
  }
  lLineas_.termina();
}

void GuardaCompraStore::escribeDiscretosYCierra(const CompraPorGuardar& c, int idDoc) {
  std::unordered_set<std::int64_t> rastreados;
  for (const LineaCompra* l : LineasEscritas(c.lineas))
    if (l->rastreada()) rastreados.insert(l->ID);
  lCierre_.inicia({idDoc, LetraDe(c.tipo), c.fecha, idONulo(c.condPago)});
  for (const FilaDiscreto& d : c.discretos)
    if (d.idNum > 0 && rastreados.contains(d.articulo_id))
      lCierre_.agrega({d.articulo_id, d.idNum, comoMoneda(d.unidades)});
  lCierre_.termina();
}

CompraGuardada GuardaCompraStore::Guarda(const CompraPorGuardar& c) {
  const std::optional<int> sucursal = SucursalDelAjuste();
  QString folioMostrado = comun::FormateaFolio(c.folio.trimmed(), 9);
  CompraGuardada g;
  comun::UnidadTrabajo(s_, [&](const std::exception& e) {
    return RechazoGuardado(e, c.factura, folioMostrado);
  }).corre([&] {
    if (c.verifica) c.verifica();
    const QString folio9 = folioDe(c);
    folioMostrado = folio9;
    // A new document's plan needs no stored lines and gives the header its
    // source; a stored one's needs the lines the header's statement reads.
    const PlanLigas nuevo = c.nuevo ? PlanLigas::de(true, c.ligas, c.lineas, {}) : PlanLigas{};
    const Encabezado e = escribeEncabezado(c, folio9, sucursal, nuevo.desde);
    const std::vector<int>& guardadas = e.guardadas;
    const PlanLigas plan = c.nuevo ? nuevo : PlanLigas::de(false, c.ligas, c.lineas, guardadas);
    const int id = e.id;
    if (c.xml) {
      if (c.xml->isEmpty()) cfdi_.EliminaXml(id);
      else cfdi_.GuardaXml(id, *c.xml);
    }
    escribeLineas(c, id, e.liga, plan, guardadas);
    escribeDiscretosYCierra(c, id);
    g = {id, folio9, e.liga, e.sucursal};
  });
  return g;
}

const QString& SqlLigasDelDocumento() {
  static const QString sql = QStringLiteral(
      "SELECT L.DOCTO_CM_LIGA_ID, D.TIPO_DOCTO, D.FOLIO, D.FECHA, L.DOCTO_CM_FTE_ID, L.DOCTO_CM_DEST_ID, 1\n"
      "      FROM DOCTOS_CM_LIGAS L JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = L.DOCTO_CM_FTE_ID WHERE L.DOCTO_CM_DEST_ID = :ID\n"
      "      UNION ALL\n"
      "      SELECT L.DOCTO_CM_LIGA_ID, D.TIPO_DOCTO, D.FOLIO, D.FECHA, L.DOCTO_CM_FTE_ID, L.DOCTO_CM_DEST_ID, 0\n"
      "      FROM DOCTOS_CM_LIGAS L JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = L.DOCTO_CM_DEST_ID WHERE L.DOCTO_CM_FTE_ID = :ID\n"
      "      ORDER BY 1");
  return sql;
}

const QString& SqlDetallesDelDocumento() {
  static const QString sql = QStringLiteral(
      "SELECT T.DOCTO_CM_LIGA_ID, T.DOCTO_CM_DET_FTE_ID, T.DOCTO_CM_DET_DEST_ID\n"
      "      FROM DOCTOS_CM_LIGAS L JOIN DOCTOS_CM_LIGAS_DET T ON T.DOCTO_CM_LIGA_ID = L.DOCTO_CM_LIGA_ID\n"
      "      WHERE L.DOCTO_CM_FTE_ID = :ID OR L.DOCTO_CM_DEST_ID = :ID");
  return sql;
}

// The links in both directions (the type chooses which count), then every
// detail of them, "link source destination," after one another in texts of
// up to 8,000 characters: a document of thousands of lines reads its links
// in one statement and a fetch or two, where a row per detail took a fetch
// per thousand.
const QString kRelacion = QStringLiteral(
    "EXECUTE BLOCK (ID INTEGER = ?)\n"
    "RETURNS (LIGA INTEGER, TIPO CHAR(1), FOLIO VARCHAR(9), FECHA DATE, FTE INTEGER, DEST INTEGER,\n"
    "  COMO_DESTINO SMALLINT, DETALLES VARCHAR(8000))\n"
    "AS\n"
    "DECLARE VARIABLE L INTEGER;\n"
    "DECLARE VARIABLE A INTEGER;\n"
    "DECLARE VARIABLE B INTEGER;\n"
    "BEGIN\n"
    "  FOR %1\n"
    "      INTO :LIGA, :TIPO, :FOLIO, :FECHA, :FTE, :DEST, :COMO_DESTINO DO\n"
    "    SUSPEND;\n"
    "  LIGA = NULL; TIPO = NULL; FOLIO = NULL; FECHA = NULL; FTE = NULL; DEST = NULL; COMO_DESTINO = NULL;\n"
    "  DETALLES = '';\n"
    "  FOR %2\n"
    "      INTO :L, :A, :B DO\n"
    "  BEGIN\n"
    "    IF (CHAR_LENGTH(DETALLES) > 7960) THEN\n"
    "    BEGIN\n"
    "      SUSPEND;\n"
    "      DETALLES = '';\n"
    "    END\n"
    "    DETALLES = DETALLES || COALESCE(L, 0) || ' ' || COALESCE(A, 0) || ' ' || COALESCE(B, 0) || ',';\n"
    "  END\n"
    "  IF (DETALLES <> '') THEN SUSPEND;\n"
    "END").arg(SqlLigasDelDocumento(), SqlDetallesDelDocumento());

void ArmaRelacion::documento(DocumentoRelacionado d, bool comoDestino) {
  (comoDestino ? comoDestino_ : comoFuente_).push_back(std::move(d));
}

void ArmaRelacion::detalles(const QString& texto) {
  for (const QStringView detalle : QStringTokenizer(texto, u',', Qt::SkipEmptyParts)) {
    int v[3] = {0, 0, 0};
    int k = 0;
    for (const QStringView n : QStringTokenizer(detalle, u' ', Qt::SkipEmptyParts))
      if (k < 3) v[k++] = n.toInt();
    detalles_.push_back({v[0], v[1], v[2]});
  }
}

RelacionCompra ArmaRelacion::termina(TipoDocumento tipo) const {
  RelacionCompra r;
  if (tipo == TipoDocumento::Compra || comoFuente_.empty()) {
    r.documentos = comoDestino_;
  } else {
    r.documentos = comoFuente_;
    if (tipo == TipoDocumento::Recepcion)
      for (DocumentoRelacionado d : comoDestino_) {
        d.liga = 0;
        r.documentos.push_back(std::move(d));
      }
  }
  std::unordered_set<int> ligas;
  for (const DocumentoRelacionado& d : r.documentos)
    if (d.liga > 0) ligas.insert(d.liga);
  for (const DetalleLiga& d : detalles_)
    if (ligas.contains(d.liga)) r.detalles.push_back(d);
  return r;
}

RelacionCompra LeeRelacion(comun::Sesion& s, int idDoc, TipoDocumento tipo) {
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  q.setAutoStart(true);
  q.setParamCheck(false);
  q.setSql(kRelacion);
  q.bind(0, idDoc);
  q.exec();
  ArmaRelacion r;
  const auto campo = [&q](const char* nombre) { return q.campo(QLatin1String(nombre)); };
  while (q.fetch()) {
    if (campo("DETALLES").esNulo())
      r.documento({campo("LIGA").aInt(), TipoDesdeLetra(campo("TIPO").aString()),
                   comun::NormalizaFolio(campo("FOLIO").aString()), campo("FECHA").aFecha(), campo("FTE").aInt(),
                   campo("DEST").aInt()},
                  campo("COMO_DESTINO").aInt() == 1);
    else
      r.detalles(campo("DETALLES").aString());
  }
  return r.termina(tipo);
}

}  // namespace compras
