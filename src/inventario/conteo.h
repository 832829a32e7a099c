#pragma once
// A physical count as the store routines see it: the header state of the
// count window and its lines, as plain values. The window fills them from
// its controls and its memory table and reads back what a routine changed
// (the new id, the status, the saved flags).

#include <QDate>
#include <QDateTime>
#include <QString>

#include "comun/unidad_trabajo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace inventario {

// What the status pictures of the window say. Nuevo: not stored yet (or a
// combination of pending counts, which has no picture either).
enum class EstadoConteo { Nuevo, Pendiente, Enviado, Aplicado, Cancelado };

// What the user may do to a stored count.
enum class AccionConteo { Editar, Guardar, Enviar, Cancelar, Eliminar };

// The count's life in one table: which action each status refuses, with the
// text the window shows, and the status a done action leaves. Whether the
// count is stored at all (cancel and delete act only on a stored count) and
// whether the window combines counts belong to the window's mode, not to the status.
class CicloConteo {
 public:
  static std::optional<comun::Rechazo> RechazoDe(EstadoConteo estado, AccionConteo accion);
  // Throws the refusal of `accion` when there is one.
  static void Exige(EstadoConteo estado, AccionConteo accion);
  static EstadoConteo Tras(EstadoConteo estado, AccionConteo accion);
  // The status of a stored ESTATUS value ("P", "E", "C"); anything else counts as pending.
  static EstadoConteo DeEstatus(const QString& estatus);
};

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
  bool Nuevo = true;          // not stored yet
  bool Combinado = false;     // several pending counts shown together
  bool Editado = false;       // the window was put in edit mode
  bool Guardado = false;      // saved or sent in this window

  // The status after `accion` was done (CicloConteo::Tras).
  void pasa(AccionConteo accion) { Estado = CicloConteo::Tras(Estado, accion); }
};

// The lines that are stored: those with an article.
std::vector<const LineaConteo*> LineasConArticulo(const std::vector<LineaConteo>& lineas);

// The texts by error code of the count routines; `conDuplicado` adds the
// duplicate-folio text of a new document.
comun::TextosError TextosConteo(bool conDuplicado);

}  // namespace inventario
