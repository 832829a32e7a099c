#pragma once

namespace shell {

class TfMain;

// Until the connection dialog exists, the program logs on as the ERP
// administrator to the first connection of the ERP's connection list and the
// first company registered there. False (with a message) when there is none.
bool AccesoProvisional(TfMain& w);

}  // namespace shell
