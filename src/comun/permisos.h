#pragma once
// Rights checks. Each user has one rights word per module (bit n is the
// right whose LUGAR in KVR_MENUBOTONDEF is n + 1). An action the user lacks
// the right for may be authorised on the spot by another user, who logs on
// in TfAcceso; the authorisation covers that one action and changes nothing.

#include <QString>

#include <cstdint>

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace comun {

// The current user's own word allows the action: every bit of the mask is set.
bool TieneTodos(std::uint32_t palabra, std::uint32_t mascara);
// An authorising user's word allows it: at least one bit of the mask is set.
bool TieneAlguno(std::uint32_t palabra, std::uint32_t mascara);

// What windows call. True when the current user's rights word of `modulo`
// has every bit of `mascara`. Otherwise asks whether another user should
// authorise it and, on Yes, returns AutorizaOtroUsuario.
bool TienePermiso(int modulo, std::uint32_t mascara, const QString& accion);

// Shows TfAcceso modally; true when a user logged on there and
// UsuarioAutoriza grants; "El usuario seleccionado no tiene acceso" when
// that user does not.
bool AutorizaOtroUsuario(int modulo, std::uint32_t mascara);

// Whether `usuario`, as the server authenticated that user's connection `db`,
// grants the action: SYSDBA always; anyone else when at least one bit of
// `mascara` is in that user's word of `modulo`. Shows and asks nothing.
bool UsuarioAutoriza(fb::Database& db, fb::Transaction& tr, const QString& usuario, int modulo,
                     std::uint32_t mascara);

// The rights word of `usuario` for `modulo` in KVR_PERMISOS (0 without a row).
std::uint32_t PalabraDeUsuario(fb::Database& db, fb::Transaction& tr, const QString& usuario, int modulo);

}  // namespace comun
