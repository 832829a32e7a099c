/*
 * Reads warehouses and branches for the window's choice through the view transaction. Every
 * warehouse query goes through leeAlmacenes, which binds the parameters through an optional
 * callback, runs the statement and turns each row into an AlmacenInventario with LeeAlmacen.
 */
#include "inventario/almacenes_inventario.h"

#include "comun/sesion.h"
#include "plataforma/fb/fb.h"

#include <functional>

namespace inventario {

namespace {

// Runs a statement whose columns are a warehouse's id, name and ES_PREDET.
std::vector<AlmacenInventario> leeAlmacenes(comun::Sesion& s, const QString& sql,
                                        const std::function<void(fb::Query&)>& liga = {}) {
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  q.setAutoStart(true);
  q.setSql(sql);
  // Parameters must be bound before exec; statements without parameters pass no callback.
  if (liga) liga(q);
  q.exec();
  std::vector<AlmacenInventario> r;
  while (q.fetch())
    r.push_back(LeeAlmacen(q));
  return r;
}

}  // namespace

// Columns are taken by name, so the alias D.ELEMENTO_ID AS ALMACEN_ID in AlmacenesDeSucursal reads
// like the plain column.
AlmacenInventario LeeAlmacen(const fb::Query& q) {
  return {q.campo(QStringLiteral("ALMACEN_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString(),
          q.campo(QStringLiteral("ES_PREDET")).aString() == QLatin1String("S")};
}

std::vector<AlmacenInventario> ListaAlmacenes(comun::Sesion& s) {
  return leeAlmacenes(s, QStringLiteral("SELECT ALMACEN_ID, NOMBRE, ES_PREDET FROM ALMACENES ORDER BY NOMBRE"));
}

// These warehouses come in the order of the branch's catalog detail rows, not by name.
std::vector<AlmacenInventario> AlmacenesDeSucursal(comun::Sesion& s, int sucursal) {
  return leeAlmacenes(s,
                      QStringLiteral(
                          "SELECT D.ELEMENTO_ID AS ALMACEN_ID, A.NOMBRE, A.ES_PREDET\n"
                          "FROM SUCURSALES_CATALOGOS S\n"
                          "  JOIN SUCURSALES_CATALOGOS_DET D ON D.SUCURSAL_CATALOGO_ID = S.SUCURSAL_CATALOGO_ID\n"
                          "  JOIN ALMACENES A ON A.ALMACEN_ID = D.ELEMENTO_ID\n"
                          "WHERE S.SUCURSAL_ID = :sucursal AND S.NOM_TABLA = 'ALMACENES'\n"
                          "ORDER BY D.SUCURSAL_CATALOGO_DET_ID"),
                      [sucursal](fb::Query& q) { q.bind(QStringLiteral("sucursal"), sucursal); });
}

AlmacenInventario Almacen(comun::Sesion& s, int id) {
  const auto r = leeAlmacenes(
      s, QStringLiteral("SELECT ALMACEN_ID, NOMBRE, ES_PREDET FROM ALMACENES WHERE ALMACEN_ID = :id"),
      [id](fb::Query& q) { q.bind(QStringLiteral("id"), id); });
  // No match gives a default-constructed warehouse: id 0 and an empty name.
  return r.empty() ? AlmacenInventario{} : r.front();
}

std::vector<SucursalInventario> ListaSucursales(comun::Sesion& s) {
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  // Unlike the other readers, this one does not call setAutoStart.
  q.setSql(QStringLiteral("SELECT SUCURSAL_ID, NOMBRE FROM SUCURSALES ORDER BY NOMBRE"));
  q.exec();
  std::vector<SucursalInventario> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("SUCURSAL_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString()});
  return r;
}

int SucursalMatriz(comun::Sesion& s) {
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  q.setAutoStart(true);
  // At most one head office is read; when there is no row, the result is 0.
  q.setSql(QStringLiteral("SELECT FIRST 1 SUCURSAL_ID FROM SUCURSALES WHERE ES_MATRIZ = TRUE"));
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("SUCURSAL_ID")].aInt() : 0;
}

// The first match in the list's own order wins.
int AlmacenPredeterminado(const std::vector<AlmacenInventario>& almacenes) {
  for (const AlmacenInventario& a : almacenes)
    if (a.predeterminado) return a.id;
  return 0;
}

}  // namespace inventario
