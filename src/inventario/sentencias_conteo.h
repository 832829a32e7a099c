#pragma once
// Statements that the count store and the send share. Every value is a
// bound parameter; only fixed column lists are chosen in code. The line
// statements are the bodies of batches (fb::Lote, fb::LoteEnBlob): they name
// the batch's parameters.

#include "plataforma/fb/lote.h"

#include <QString>

#include <vector>

namespace inventario::sql {

// A count's own lines go all in one statement (fb::LoteEnBlob): through a
// server each batch is a round trip, and a count of 20,000 lines at 350 a
// statement paid 58 of them, where its rows in one blob pay a round trip for
// each 64 KB (about a thousand lines). The send's and the movement's lines
// go this many to a statement (fb::Lote). The widest row of those batches is
// a staging line (six values: about 170 bytes of the block's text each,
// declaration, guard and call), so 350 rows make a statement of about 60 KB,
// under Firebird 3's 64 KB (the batch refuses a longer one). Each batch's
// input message stays far under its 64 KB limit (a line is about 60 bytes of
// values and null flags: 21 KB), and its parameters far under the engine's
// count of variables.
inline constexpr int kLineasPorLote = 350;

inline const QString kInsertaLinea = QStringLiteral(
    "INSERT INTO KVR_INVENTARIO_FISICO_DET (KVR_IND_ID, KVR_IN_ID, ARTICULO_ID, F_CAPTURA, U_CAPTURA, FECHA,\n"
    "  ARTICULO_CLAVE, ALMACEN_ID, FOLIO, CANTIDAD)\n"
    "VALUES (-1, :documento, :articulo, :captura, :usuario, :fecha, :clave, :almacen, :folio, :cantidad);");

inline const QString kInsertaLineaErp = QStringLiteral(
    "INSERT INTO DOCTOS_INVFIS_DET (DOCTO_INVFIS_DET_ID, DOCTO_INVFIS_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES)\n"
    "VALUES (-1, :documento, :clave, :articulo, :unidades);");

// The batch parameters carry their columns' types, so every value is
// converted as the single-row statements converted it.

// A count's lines: the count's values common to the batch, the line's per row.
inline const std::vector<fb::ParametroLote> kComunesLinea = {
    {QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")},
    {QStringLiteral("USUARIO"), QStringLiteral("VARCHAR(31)")},
    {QStringLiteral("ALMACEN"), QStringLiteral("INTEGER")},
    {QStringLiteral("FOLIO"), QStringLiteral("VARCHAR(31)")}};
inline const std::vector<fb::ParametroLote> kColumnasLinea = {
    {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
    {QStringLiteral("CAPTURA"), QStringLiteral("TIMESTAMP")},
    {QStringLiteral("FECHA"), QStringLiteral("DATE")},
    {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
    {QStringLiteral("CANTIDAD"), QStringLiteral("DECIMAL(15,2)")}};

// The ERP lines of a sent count, rewritten: the ERP document common, the line per row.
inline const std::vector<fb::ParametroLote> kComunesLineaErp = {
    {QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")}};
inline const std::vector<fb::ParametroLote> kColumnasLineaErp = {
    {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
    {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
    {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")}};

inline const QString kEstatus = QStringLiteral(
    "SELECT ESTATUS FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :documento");

}  // namespace inventario::sql
