#pragma once
// One ERP article as the editor loads it and hands it to the save: the row
// of ARTICULOS and the lists that hang on it.

#include "plataforma/fb/fb.h"
#include "plataforma/valores/dinero.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace catalogo {

// The columns of the ARTICULOS row the editor reads and writes.
struct FichaArticulo {
  QString nombre;
  bool almacenable = true;
  bool juego = false;
  QString estatus = QStringLiteral("A");  // "A", "C", "V", "S", "B"
  QString causaSusp;
  QDate fechaSusp;
  std::optional<int> lineaId;  // null while the line box is disabled
  QString unidadVenta;
  QString unidadCompra;
  double contenido = 1;
  double peso = 0;
  bool pesoVariable = false;
  QString seguimiento = QStringLiteral("N");  // "N" normal, "L" lots, "S" serial numbers
  int diasGarantia = 0;
  bool importado = false;
  QString siempreImportado = QStringLiteral("N");
  double arancel = 0;
  QString notasCompras;
  bool imprimirNotasCompras = false;
  QString notasVentas;
  bool imprimirNotasVentas = false;
  bool precioVariable = false;
  // cuenta_almacen, cuenta_costo_venta, cuenta_ventas, cuenta_devol_ventas, cuenta_compras, cuenta_devol_compras
  std::array<QString, 6> cuentas;
};

struct ClaveArticulo {
  int id = 0;  // stored clave_articulo_id; 0 for a new key
  QString clave;
  std::optional<int> rol;
};

struct PrecioArticulo {
  int id = 0;  // stored precio_articulo_id; 0 for a new price
  std::optional<int> lista;
  valores::Dinero precio;
  std::optional<int> moneda;
  double margen = 0;
  QDateTime ultCambio;
};

struct ImpuestoArticulo {
  int id = 0;
  std::optional<int> impuesto;
};

struct NivelArticulo {
  int id = -1;  // stored nivel_art_id; -1 for a new row
  std::optional<int> almacen;
  QString localizacion;
  double maximo = 0;
  double reorden = 0;
  double minimo = 0;
};

// A custom field's value for its column of LIBRES_ARTICULOS.
struct ValorLibre {
  QString columna;
  fb::Valor valor;
};

// What a save writes.
struct ArticuloGuardado {
  int id = 0;  // 0: a new article
  FichaArticulo ficha;
  std::vector<ClaveArticulo> claves;
  std::vector<PrecioArticulo> precios;
  std::vector<int> preciosDel;  // stored prices removed from the list
  std::vector<ImpuestoArticulo> impuestos;
  bool conLibres = false;  // the articles have custom fields
  std::vector<ValorLibre> libres;
  std::vector<NivelArticulo> niveles;
};

}  // namespace catalogo
