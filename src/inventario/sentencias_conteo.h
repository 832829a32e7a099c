#pragma once
// Statements that the count store and the send share. Every value is a
// bound parameter; only fixed column lists are chosen in code.

#include <QString>

namespace inventario::sql {

inline const QString kInsertaLinea = QStringLiteral(
    "INSERT INTO KVR_INVENTARIO_FISICO_DET (KVR_IND_ID, KVR_IN_ID, ARTICULO_ID, F_CAPTURA, U_CAPTURA, FECHA,\n"
    "  ARTICULO_CLAVE, ALMACEN_ID, FOLIO, CANTIDAD)\n"
    "VALUES (-1, :documento, :articulo, :captura, :usuario, :fecha, :clave, :almacen, :folio, :cantidad)");

inline const QString kInsertaLineaErp = QStringLiteral(
    "INSERT INTO DOCTOS_INVFIS_DET (DOCTO_INVFIS_DET_ID, DOCTO_INVFIS_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES)\n"
    "VALUES (-1, :documento, :clave, :articulo, :unidades)");

inline const QString kEstatus = QStringLiteral(
    "SELECT ESTATUS FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :documento");

}  // namespace inventario::sql
