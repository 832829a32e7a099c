#pragma once
// Where the ERP's databases lie under one of its connections. A connection
// gives a prefix (server and data folder); the configuration and metadata
// databases live in its "System" folder, each company in a file named after
// its short name.

#include <QString>

namespace shell {

// The ERP's protocol number for Windows named pipes ("\\server\folder").
inline constexpr int kProtocoloTuberias = 1;

// The data-folder prefix of a connection: server + ":" + folder, or the
// folder alone when there is no server. Named pipes do not exist for this
// platform's Firebird client, so protocol 1 goes over TCP to the same server.
QString PrefijoConexion(const QString& servidor, const QString& carpetaDatos, int protocolo);

// "\" when the prefix holds one, else "/".
QChar SeparadorDe(const QString& prefijo);

// prefix + "System" + separator + archivo ("Config.fdb", "Metadatos.fdb").
QString RutaSistema(const QString& prefijo, const QString& archivo);

// Whether a short company name can name a file inside the data folder: not
// empty, and without a path separator, ".." or ":", any of which would lead
// the company database out of the folder (or to another server).
bool NombreCortoValido(const QString& nombreCorto);

// prefix + short name + ".fdb"; empty when the name is not valid.
QString RutaEmpresa(const QString& prefijo, const QString& nombreCorto);

}  // namespace shell
