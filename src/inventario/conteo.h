#pragma once
// A physical count as the store routines see it: the header state of the
// count window and its lines, as plain values. The window fills them from
// its controls and its memory table and reads back what a routine changed
// (the new id, the status, the saved flags).

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <exception>
#include <vector>

namespace comun {
class Sesion;
struct TextosError;
}  // namespace comun

namespace inventario {

// What the status pictures of the window say. Nuevo: not stored yet (or a
// combination of pending counts, which has no picture either).
enum class EstadoConteo { Nuevo, Pendiente, Enviado, Aplicado, Cancelado };

// The program's status values in KVR_INVENTARIO_FISICO.ESTATUS.
inline const QString kPendiente = QStringLiteral("P");
inline const QString kEnviado = QStringLiteral("E");
inline const QString kCancelado = QStringLiteral("C");

// The largest quantity one count line holds (KVR_INVENTARIO_FISICO_DET.CANTIDAD
// is DECIMAL(15,2)): the capture refuses more instead of letting the column cut it.
inline constexpr double kCantidadMaximaLinea = 9999999999999.99;
// The largest units one ERP physical-inventory line holds (NUMERIC(18,5)): an
// article's counted sum above it cannot be sent.
inline constexpr double kUnidadesMaximasErp = 92233720368547.0;

// Rights bit of module 132 that prints a count after it is saved.
inline constexpr std::uint32_t kDerechoImprimir = 0x20;

struct LineaConteo {
  int ID = 0;            // KVR_IND_ID of a stored line; 0 for one not stored yet
  int ID_Articulo = 0;   // lines with 0 (the grid's blank typing line) are never stored
  QString Clave;         // the article's principal key
  QString Nombre;        // the article's name (for the one-key-per-article notice)
  double Cantidad = 0;
  QDate Fecha;           // capture date
  QDateTime Fecha_Hora;  // capture moment
};

struct DocumentoConteo {
  int ID_Elegido = 0;         // KVR_IN_ID; 0 while not stored
  int ID_INV_MICROSIP = 0;    // DOCTO_INVFIS_ID of a sent count
  std::vector<int> IDs;       // the combined counts (one id for a single count)
  int suc_id = 0;             // branch; below 1 means none
  bool exstsuc = false;       // the ERP has branches
  int Almacen_ID = 0;         // warehouse chosen
  QDate FechaDocumento;       // vFecha
  QString Descripcion;        // vObs (at most 200 characters)
  QString Folio;              // edtFolio
  QDateTime FechaCreacion;    // when the new document was started
  QDateTime Fecha;            // the moment of the last send or cancellation
  bool OrdenarAlf = false;    // setting OrdenarArticulosAlf

  EstadoConteo Estado = EstadoConteo::Nuevo;
  bool Nuevo = true;
  bool Combinado = false;
  bool Editado = false;
  bool Guardado = false;
  bool PrimeraV = true;
  QString S;                  // the last error text shown
};

// The lines that are stored: those with an article.
std::vector<const LineaConteo*> LineasConArticulo(const std::vector<LineaConteo>& lineas);

// The failure handling every store routine shares: roll the update
// transaction back, put the text in doc.S and show it ("Error de datos" with
// the texts by code, or "Error" for any other exception). Returns false so a
// routine can end with `return FallaRutina(...)`.
bool FallaRutina(comun::Sesion& sesion, DocumentoConteo& doc, const std::exception& e,
                 const comun::TextosError& textos);

// The texts by error code of the count routines; `conDuplicado` adds the
// duplicate-folio text of a new document.
comun::TextosError TextosConteo(bool conDuplicado);

// A refusal shown with caption "Aviso del sistema" and the information icon.
void AvisoSistema(const QString& texto);

}  // namespace inventario
