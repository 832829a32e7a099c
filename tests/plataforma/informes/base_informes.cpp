/*
 * Prepares each report test: ensures the application exists, writes the folder chain 701, 702, 703
 * into the configuration database, keeps 703 as the target folder, then opens the fixture's own
 * connections to both databases.
 */
#include "base_informes.h"

#include "apoyo/dialogos_guion.h"

namespace prueba {

BaseInformes::BaseInformes() {
  apoyo::aseguraAplicacion();
  erp_.ejecuta(erp::Base::Config,
               QStringLiteral("insert into rb_folder (folder_id, name, parent_id) values (701, 'Dornalux', 0);"
                              "insert into rb_folder (folder_id, name, parent_id) values (702, 'Inventarios', 701);"
                              "insert into rb_folder (folder_id, name, parent_id) values (703, 'Formas', 702);"));
  carpeta_ = 703;
  empresa_.conectar(erp_.parametros(erp::Base::Empresa));
  config_.conectar(erp_.parametros(erp::Base::Config));
}

BaseInformes::~BaseInformes() = default;

}  // namespace prueba
