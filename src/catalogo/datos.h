#pragma once
// Tfdatos: the article editor's memory tables. The editor's grids and lookup
// boxes show these tables; the lists of the article (keys, prices, taxes,
// levels) are edited here and read back by the save. Each new row of a list
// takes the defaults read with the lookups (the principal role, the default
// tax and currency, the first price list).

#include "plataforma/datos/memtable.h"

#include <QObject>
#include <QVariant>

namespace catalogo {

class Tfdatos : public QObject {
  Q_OBJECT
 public:
  explicit Tfdatos(QObject* parent = nullptr);

  datos::MemTable* mLineas;             // linea_id, nombre, predeterminado
  datos::MemTable* mRolesClaves;        // ID, Nombre, Principal
  datos::MemTable* mClaves;             // clave_articulo_id, clave, rol_id
  datos::MemTable* mEstatus;            // ID, Nombre
  datos::MemTable* mPrecios;            // PrecioArticuloID, PrecioEmpresaID, Precio, Moneda, Margen, UltCambio, IVA
  datos::MemTable* mPedimentos;         // ID, Nombre
  datos::MemTable* mPreciosEmpresa;     // ID, Nombre
  datos::MemTable* mImpuestosArt;       // ID, impuesto_id
  datos::MemTable* mImpuestos;          // ID, Nombre
  datos::MemTable* mMonedas;            // ID, Nombre
  datos::MemTable* mNivelesInventario;  // ID, articulo_id, almacen_id, localizacion, inv_maximo, p_reorden, inv_minimo
  datos::MemTable* mAlmacenes;          // ID, Nombre

  // Defaults of new rows (null until the lookups are read).
  QVariant rolPrincipal;     // mClaves.rol_id
  QVariant impuestoPredet;   // mImpuestosArt.impuesto_id
  QVariant monedaPredet;     // mPrecios.Moneda
  QVariant primeraLista;     // mPrecios.PrecioEmpresaID

  // Appends a row with its table's defaults and posts it; returns its position.
  int NuevaFila(datos::MemTable& tabla);
  // The four lists of the article emptied.
  void VaciaListas();
  // The display text of `clave` in a lookup table (ID, Nombre); empty when missing.
  static QString NombreDe(const datos::MemTable& lookup, const QVariant& clave);
};

}  // namespace catalogo
