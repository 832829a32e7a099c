#pragma once
// The program's settings table, for tests that run before the schema
// installer exists: KVR_REGISTRO with its unique index, its generator and
// its id trigger, exactly as the installer defines them.

#include "apoyo/erp_temporal.h"

#include <QString>

namespace apoyo {

// Creates KVR_REGISTRO, KVR_REGISTRO_K1, GEN_KVR_REGISTRO and TR_KVR_REGISTRO
// in the company database.
void CreaKvrRegistro(const ErpTemporal& erp);

// The rows of KVR_REGISTRO, read by another attachment (so only what was
// committed), as "NOMBRE|TIPO|parent's name|VALOR" in id order; the parent of
// the root level is "-", a parent that is gone "#" and its id, a null VALOR "<null>".
QStringList FilasKvrRegistro(const ErpTemporal& erp);

}  // namespace apoyo
