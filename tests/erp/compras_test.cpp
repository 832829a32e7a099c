// What the ERP does by itself with purchase documents: the units a chain of
// documents covers of its sources and the sources' statuses, the inventory
// and payables documents an applied purchase makes (once), and what a header
// delete takes with it.

#include "empresa_abierta.h"

#include <functional>
#include <string>

namespace erp_test {
namespace {

class Compras : public EmpresaAbierta {
 protected:
  int documento(const QString& tipo, const QString& folio, const QString& estatus = QStringLiteral("P"),
                const fb::Valor& folioProv = fb::nulo, int proveedor = 511) {
    return valor(QStringLiteral(
        "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, clave_prov, proveedor_id, folio_prov, "
        "almacen_id, moneda_id, tipo_cambio, estatus, aplicado) values (gen_id(id_doctos, 1), :t, :f, "
        "current_date, 'FERNOR', :p, :fp, 19, 1, 1, :e, 'N') returning docto_cm_id"),
        {{QStringLiteral("t"), tipo}, {QStringLiteral("f"), folio}, {QStringLiteral("p"), proveedor},
         {QStringLiteral("fp"), folioProv}, {QStringLiteral("e"), estatus}})
        ->aInt();
  }
  int linea(int docto, const QString& clave, double unidades, double contenido = 1, double precio = 10,
            int id = -1) {
    return valor(QStringLiteral(
        "insert into doctos_cm_det (docto_cm_det_id, docto_cm_id, clave_articulo, articulo_id, unidades, "
        "contenido_umed, precio_unitario, posicion) values (:id, :d, :c, :a, :u, :k, :p, 1) "
        "returning docto_cm_det_id"),
        {{QStringLiteral("id"), id}, {QStringLiteral("d"), docto}, {QStringLiteral("c"), clave},
         {QStringLiteral("a"), articulo(clave)}, {QStringLiteral("u"), unidades},
         {QStringLiteral("k"), contenido}, {QStringLiteral("p"), precio}})
        ->aInt();
  }
  // A link from `fte` to `dest` with one detail per pair of lines.
  int liga(int fte, int dest, const std::vector<std::pair<int, int>>& lineas) {
    const int id = valor(QStringLiteral("insert into doctos_cm_ligas values (-1, :f, :d) returning docto_cm_liga_id"),
                         {{QStringLiteral("f"), fte}, {QStringLiteral("d"), dest}})->aInt();
    for (const auto& [lf, ld] : lineas)
      ejecuta(QStringLiteral("insert into doctos_cm_ligas_det values (:l, :f, :d)"),
              {{QStringLiteral("l"), id}, {QStringLiteral("f"), lf}, {QStringLiteral("d"), ld}});
    return id;
  }
  void estatus(int docto, const QString& e) {
    ejecuta(QStringLiteral("update doctos_cm set estatus = :e where docto_cm_id = :d"),
            {{QStringLiteral("e"), e}, {QStringLiteral("d"), docto}});
  }
  void aplica(int docto) {
    ejecuta(QStringLiteral("update doctos_cm set aplicado = 'S' where docto_cm_id = :d"), {{QStringLiteral("d"), docto}});
  }
  // The cancel the program runs: the status, then the links both ways.
  void cancela(int docto) {
    estatus(docto, QStringLiteral("C"));
    ejecuta(QStringLiteral("delete from doctos_cm_ligas where docto_cm_dest_id = :d or docto_cm_fte_id = :d"),
            {{QStringLiteral("d"), docto}});
  }
  void borraEncabezado(int docto) {
    ejecuta(QStringLiteral("delete from doctos_cm where docto_cm_id = :d"), {{QStringLiteral("d"), docto}});
  }
  // Written again as the program does it: the header deleted and inserted with its id and
  // aplicado 'N', the lines with their ids, the links (`ligas`), then applied.
  void reescribe(int docto, const std::function<void()>& ligas = {}) {
    const fb::Fila h = fila(QStringLiteral(
        "select tipo_docto, folio, estatus, folio_prov, proveedor_id from doctos_cm where docto_cm_id = :d"),
        {{QStringLiteral("d"), docto}});
    struct L { int id; QString clave; double u, k, p; };
    std::vector<L> ls;
    fb::Query q(db_, tr_);
    q.setSql(QStringLiteral("select docto_cm_det_id, clave_articulo, unidades, contenido_umed, precio_unitario "
                            "from doctos_cm_det where docto_cm_id = :d order by 1"));
    q.bind(QStringLiteral("d"), docto);
    q.exec();
    while (q.fetch())
      ls.push_back({q.campo(0).aInt(), q.campo(1).aString(), q.campo(2).aDouble(), q.campo(3).aDouble(),
                    q.campo(4).aDouble()});
    borraEncabezado(docto);
    ejecuta(QStringLiteral(
        "insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, clave_prov, proveedor_id, folio_prov, "
        "almacen_id, moneda_id, tipo_cambio, estatus, aplicado) values (:id, :t, :f, current_date, 'FERNOR', :p, "
        ":fp, 19, 1, 1, :e, 'N')"),
        {{QStringLiteral("id"), docto}, {QStringLiteral("t"), h[0].aString()}, {QStringLiteral("f"), h[1].aString()},
         {QStringLiteral("e"), h[2].aString()}, {QStringLiteral("fp"), h[3].esNulo() ? fb::Valor(fb::nulo)
                                                                                     : fb::Valor(h[3].aString())},
         {QStringLiteral("p"), h[4].aInt()}});
    for (const L& l : ls) linea(docto, l.clave, l.u, l.k, l.p, l.id);
    if (ligas) ligas();
    aplica(docto);
  }

  fb::Fila fila(const QString& sql, const Binds& binds) {
    fb::Query q(db_, tr_);
    q.setSql(sql);
    for (const auto& [n, v] : binds) q.bind(n, v);
    const auto f = q.unaFila();
    if (!f) throw std::runtime_error("sin fila");
    return *f;
  }
  double recibido(int det) {
    return numero(QStringLiteral("select unidades_rec_dev from doctos_cm_det where docto_cm_det_id = :d"),
                  {{QStringLiteral("d"), det}});
  }
  QString estatusDe(int docto) {
    const auto v = valor(QStringLiteral("select estatus from doctos_cm where docto_cm_id = :d"),
                         {{QStringLiteral("d"), docto}});
    return v ? v->aString() : QStringLiteral("?");
  }
  void registro(const char* nombre, const char* v) {
    ejecuta(QStringLiteral("update registry set valor = :v where nombre = :n"),
            {{QStringLiteral("v"), QLatin1String(v)}, {QStringLiteral("n"), QLatin1String(nombre)}});
  }
  int integraciones(int docto, const char* sistema) {
    return valor(QStringLiteral("select count(*) from doctos_entre_sis where clave_sis_fte = 'CM' "
                                "and docto_fte_id = :d and clave_sis_dest = :s"),
                 {{QStringLiteral("d"), docto}, {QStringLiteral("s"), QLatin1String(sistema)}})->aInt();
  }
  // The ERP's refusal of a statement, as the program receives it.
  static fb::Error falla(const std::function<void()>& paso) {
    try {
      paso();
    } catch (const fb::Error& e) {
      return e;
    }
    ADD_FAILURE() << "the statement passed";
    return fb::Error({}, {});
  }
};

// --- Chains -----------------------------------------------------------------

// An order of 10 and 10 received step by step: each step's effect on what the order's lines
// have covered and on its status, recomputed from the links rather than added up. A line
// uncovered makes the order pending at once; covered again, it is received when a reception is
// saved (written applied).
TEST_F(Compras, UnaOrdenCubiertaPorSusRecepcionesCambiaDeEstatusYVuelve) {
  const int orden = documento(QStringLiteral("O"), QStringLiteral("OC0000091"));
  const int o1 = linea(orden, QStringLiteral("A0001"), 10);
  const int o2 = linea(orden, QStringLiteral("A0002"), 10);
  int r1 = 0, r1a = 0, r2 = 0, r2a = 0, r2b = 0;
  struct Paso {
    const char* que;
    std::function<void()> haz;
    double l1, l2;
    const char* estatus;
  } pasos[] = {
      {"first reception 4 of the first line", [&] {
         r1 = documento(QStringLiteral("R"), QStringLiteral("RM0000091"));
         r1a = linea(r1, QStringLiteral("A0001"), 4);
         liga(orden, r1, {{o1, r1a}});
         aplica(r1);
       }, 4, 0, "P"},
      {"second reception: the rest of both lines", [&] {
         r2 = documento(QStringLiteral("R"), QStringLiteral("RM0000092"));
         r2a = linea(r2, QStringLiteral("A0001"), 6);
         r2b = linea(r2, QStringLiteral("A0002"), 10);
         liga(orden, r2, {{o1, r2a}, {o2, r2b}});
         aplica(r2);
       }, 10, 10, "R"},
      {"the first reception written again keeps what it covers", [&] {
         reescribe(r1, [&] { liga(orden, r1, {{o1, r1a}}); });
       }, 10, 10, "R"},
      {"a destination line lowered", [&] {
         ejecuta(QStringLiteral("update doctos_cm_det set unidades = 9 where docto_cm_det_id = :d"),
                 {{QStringLiteral("d"), r2b}});
       }, 10, 9, "P"},
      {"raised again and its reception saved", [&] {
         ejecuta(QStringLiteral("update doctos_cm_det set unidades = 10 where docto_cm_det_id = :d"),
                 {{QStringLiteral("d"), r2b}});
         aplica(r2);
       }, 10, 10, "R"},
      {"a destination line deleted", [&] {
         ejecuta(QStringLiteral("delete from doctos_cm_det where docto_cm_det_id = :d"), {{QStringLiteral("d"), r2a}});
       }, 4, 10, "P"},
      {"the second reception cancelled", [&] { cancela(r2); }, 4, 0, "P"},
      {"the first reception's header deleted", [&] { borraEncabezado(r1); }, 0, 0, "P"},
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.que);
    p.haz();
    EXPECT_DOUBLE_EQ(recibido(o1), p.l1);
    EXPECT_DOUBLE_EQ(recibido(o2), p.l2);
    EXPECT_EQ(estatusDe(orden), QLatin1String(p.estatus));
  }
}

// One order line received by two lines of one reception and a line of another: each detail
// inserted adds its line's units, a cancelled document's line adds none, a line of negative
// units uncovers the order at once, and a detail removed leaves what the others add.
TEST_F(Compras, UnaLineaDeOrdenSumaCadaLineaLigadaDeSusRecepciones) {
  const int orden = documento(QStringLiteral("O"), QStringLiteral("OC0000095"));
  const int o1 = linea(orden, QStringLiteral("A0001"), 10);
  const int a = documento(QStringLiteral("R"), QStringLiteral("RM0000095"));
  const int a1 = linea(a, QStringLiteral("A0001"), 3);
  const int a2 = linea(a, QStringLiteral("A0001"), 2);
  liga(orden, a, {{o1, a1}, {o1, a2}});
  aplica(a);
  EXPECT_DOUBLE_EQ(recibido(o1), 5);
  const int b = documento(QStringLiteral("R"), QStringLiteral("RM0000096"));
  liga(orden, b, {{o1, linea(b, QStringLiteral("A0001"), 4)}});
  aplica(b);
  EXPECT_DOUBLE_EQ(recibido(o1), 9);
  EXPECT_EQ(estatusDe(orden), QStringLiteral("P"));
  const int cancelada = documento(QStringLiteral("R"), QStringLiteral("RM0000097"), QStringLiteral("C"));
  liga(orden, cancelada, {{o1, linea(cancelada, QStringLiteral("A0001"), 7)}});
  EXPECT_DOUBLE_EQ(recibido(o1), 9);
  const int c = documento(QStringLiteral("R"), QStringLiteral("RM0000098"));
  liga(orden, c, {{o1, linea(c, QStringLiteral("A0001"), 1)}});
  aplica(c);
  EXPECT_DOUBLE_EQ(recibido(o1), 10);
  EXPECT_EQ(estatusDe(orden), QStringLiteral("R"));
  const int d = documento(QStringLiteral("R"), QStringLiteral("RM0000099"));
  liga(orden, d, {{o1, linea(d, QStringLiteral("A0001"), -1)}});
  EXPECT_DOUBLE_EQ(recibido(o1), 9);
  EXPECT_EQ(estatusDe(orden), QStringLiteral("P"));
  ejecuta(QStringLiteral("delete from doctos_cm_ligas_det where docto_cm_det_dest_id = :d"), {{QStringLiteral("d"), a1}});
  EXPECT_DOUBLE_EQ(recibido(o1), 6);
}

// Cancelled counts nothing even before its links go, and only the two statuses a chain sets
// move: a reception becomes invoiced, a cancelled or normal source keeps its status.
TEST_F(Compras, ElEstatusDeUnOrigenSoloAlternaEntrePendienteYCubierto) {
  struct Caso {
    const char* tipo;
    const char* antes;
    const char* cubierto;
    const char* descubierto;
  } casos[] = {
      {"O", "P", "R", "P"},
      {"R", "P", "F", "P"},
      {"C", "N", "N", "N"},  // a purchase made into another keeps its status
      {"O", "C", "C", "C"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + c.antes);
    ++n;
    const int fte = documento(QLatin1String(c.tipo), QStringLiteral("X%1").arg(n), QLatin1String(c.antes));
    const int lf = linea(fte, QStringLiteral("A0001"), 5);
    const int dest = documento(QStringLiteral("C"), QStringLiteral("Y%1").arg(n), QStringLiteral("N"));
    const int ld = linea(dest, QStringLiteral("A0001"), 5);
    liga(fte, dest, {{lf, ld}});
    aplica(dest);
    EXPECT_DOUBLE_EQ(recibido(lf), 5);
    EXPECT_EQ(estatusDe(fte), QLatin1String(c.cubierto));
    estatus(dest, QStringLiteral("C"));  // cancelled, links still there
    EXPECT_DOUBLE_EQ(recibido(lf), 0);
    EXPECT_EQ(estatusDe(fte), QLatin1String(c.descubierto));
  }
}

// --- Header delete ------------------------------------------------------------

TEST_F(Compras, BorrarElEncabezadoSeLlevaSuFacturaElectronicaYNadaMas) {
  const int docto = documento(QStringLiteral("C"), QStringLiteral("A00000091"), QStringLiteral("N"));
  const int otro = documento(QStringLiteral("C"), QStringLiteral("A00000092"), QStringLiteral("N"));
  for (const auto& [sistema, id] : {std::pair{"CM", docto}, std::pair{"CM", otro}, std::pair{"VE", docto}})
    ejecuta(QStringLiteral("insert into cfd_recibidos (cfd_recibido_id, clave_sistema, docto_id, fecha, xml) "
                           "values (-1, :s, :d, current_date, 'x')"),
            {{QStringLiteral("s"), QLatin1String(sistema)}, {QStringLiteral("d"), id}});
  borraEncabezado(docto);
  const QString sql = QStringLiteral("select count(*) from cfd_recibidos where clave_sistema = :s and docto_id = :d");
  EXPECT_EQ(valor(sql, {{QStringLiteral("s"), QStringLiteral("CM")}, {QStringLiteral("d"), docto}})->aInt(), 0);
  EXPECT_EQ(valor(sql, {{QStringLiteral("s"), QStringLiteral("CM")}, {QStringLiteral("d"), otro}})->aInt(), 1);
  EXPECT_EQ(valor(sql, {{QStringLiteral("s"), QStringLiteral("VE")}, {QStringLiteral("d"), docto}})->aInt(), 1);
}

// --- Integrations -------------------------------------------------------------

// Which documents become inventory entries and payables documents, by type, origin and the two
// registry values; each is made once, however often the document is written again.
TEST_F(Compras, UnDocumentoAplicadoSeIntegraUnaSolaVez) {
  struct Caso {
    const char* tipo;
    bool deRecepcion;
    const char* integIn;
    const char* integCp;
    int in, cp;
  } casos[] = {
      {"C", false, "S", "S", 1, 1},
      {"C", false, "N", "N", 0, 0},
      {"C", false, "S", "N", 1, 0},
      {"C", false, "N", "S", 0, 1},
      {"C", true, "S", "S", 0, 1},   // the reception entered the goods
      {"R", false, "S", "S", 1, 0},  // receptions are not owed
      {"O", false, "S", "S", 0, 0},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + (c.deRecepcion ? " de recepcion " : " ") + c.integIn + c.integCp);
    ++n;
    registro("INTEG_IN_CM", c.integIn);
    registro("INTEG_CP_CM", c.integCp);
    const int docto = documento(QLatin1String(c.tipo), QStringLiteral("A%1").arg(n, 8, 10, QLatin1Char('0')),
                                QStringLiteral("N"), QStringLiteral("F%1").arg(n));
    const int det = linea(docto, QStringLiteral("A0001"), 2, 12, 120);  // boxes of 12
    std::function<void()> ligas;
    if (c.deRecepcion) {
      const int rec = documento(QStringLiteral("R"), QStringLiteral("RM%1").arg(n, 7, 10, QLatin1Char('0')));
      const int lrec = linea(rec, QStringLiteral("A0001"), 2, 12, 120);
      ligas = [=, this] { liga(rec, docto, {{lrec, det}}); };
      ligas();
    }
    aplica(docto);
    reescribe(docto, ligas);
    reescribe(docto, ligas);
    EXPECT_EQ(integraciones(docto, "IN"), c.in);
    EXPECT_EQ(integraciones(docto, "CP"), c.cp);
    if (c.in) {
      // The entry in the article's own unit, at the cost of that unit, of the document's folio.
      const fb::Fila e = fila(QStringLiteral(
          "select d.folio, d.naturaleza_concepto, d.aplicado, d.cancelado, c.id_interno, t.unidades, "
          "t.costo_unitario, t.costo_total, d.almacen_id from doctos_entre_sis s "
          "join doctos_in d on d.docto_in_id = s.docto_dest_id join conceptos_in c on c.concepto_in_id = "
          "d.concepto_in_id join doctos_in_det t on t.docto_in_id = d.docto_in_id "
          "where s.docto_fte_id = :d and s.clave_sis_dest = 'IN'"), {{QStringLiteral("d"), docto}});
      EXPECT_EQ(e[0].aString(), QStringLiteral("A%1").arg(n, 8, 10, QLatin1Char('0')));
      EXPECT_EQ(e[1].aString() + e[2].aString() + e[3].aString() + e[4].aString(), QStringLiteral("ESNC"));
      EXPECT_DOUBLE_EQ(e[5].aDouble(), 24);
      EXPECT_DOUBLE_EQ(e[6].aDouble(), 10);
      EXPECT_DOUBLE_EQ(e[7].aDouble(), 240);
      EXPECT_EQ(e[8].aInt(), 19);
    }
    if (c.cp) {
      const fb::Fila p = fila(QStringLiteral(
          "select p.proveedor_id, p.folio, p.cancelado from doctos_entre_sis s join doctos_cp p "
          "on p.docto_cp_id = s.docto_dest_id where s.docto_fte_id = :d and s.clave_sis_dest = 'CP'"),
          {{QStringLiteral("d"), docto}});
      EXPECT_EQ(p[0].aInt(), 511);
      EXPECT_EQ(p[1].aString() + p[2].aString(), QStringLiteral("F%1N").arg(n));
    }
    // Cancelling cancels what it made.
    estatus(docto, QStringLiteral("C"));
    EXPECT_EQ(valor(QStringLiteral(
        "select count(*) from doctos_entre_sis s left join doctos_in d on s.clave_sis_dest = 'IN' and "
        "d.docto_in_id = s.docto_dest_id left join doctos_cp p on s.clave_sis_dest = 'CP' and "
        "p.docto_cp_id = s.docto_dest_id where s.docto_fte_id = :d and coalesce(d.cancelado, p.cancelado) = 'N'"),
        {{QStringLiteral("d"), docto}})->aInt(), 0);
  }
}

// A taken inventory folio and a supplier's repeated invoice refuse the apply with the ERP's own
// exceptions (code 335544517), and the refused statement leaves nothing behind.
TEST_F(Compras, UnFolioTomadoOUnaFacturaRepetidaRechazanLaAplicacion) {
  registro("INTEG_IN_CM", "S");
  registro("INTEG_CP_CM", "S");
  ejecuta(QStringLiteral("insert into doctos_in (docto_in_id, almacen_id, concepto_in_id, folio, "
                         "naturaleza_concepto, fecha, cancelado, aplicado) values (-1, 19, 21, 'A00000015', 'E', "
                         "current_date, 'N', 'S')"));
  const int primera = documento(QStringLiteral("C"), QStringLiteral("A00000016"), QStringLiteral("N"),
                                QStringLiteral("F00000012"));
  linea(primera, QStringLiteral("A0001"), 1);
  aplica(primera);

  struct Caso {
    const char* folio;
    const char* folioProv;
    int proveedor;
    const char* excepcion;  // null: applied
  } casos[] = {
      {"A00000015", "F00000099", 511, "EX_DOCTO_IN_DUPLICADO"},
      {"A00000017", "F00000012", 511, "EX_DOCTO_CP_DUPLICADO"},
      {"A00000018", "F00000012", 512, nullptr},  // another supplier's invoice
      {"A00000019", "F00000013", 511, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.folio);
    const int docto = documento(QStringLiteral("C"), QLatin1String(c.folio), QStringLiteral("N"),
                                QLatin1String(c.folioProv), c.proveedor);
    linea(docto, QStringLiteral("A0001"), 1);
    if (!c.excepcion) {
      aplica(docto);
      EXPECT_EQ(integraciones(docto, "IN") + integraciones(docto, "CP"), 2);
      continue;
    }
    const fb::Error e = falla([&] { aplica(docto); });
    EXPECT_TRUE(e.contiene(335544517)) << e.codigo();
    EXPECT_TRUE(e.texto().contains(QLatin1String(c.excepcion))) << e.texto().toStdString();
    EXPECT_EQ(integraciones(docto, "IN") + integraciones(docto, "CP"), 0);
    EXPECT_EQ(valor(QStringLiteral("select aplicado from doctos_cm where docto_cm_id = :d"),
                    {{QStringLiteral("d"), docto}})->aString(), QStringLiteral("N"));
  }
  // Once the first purchase is cancelled its invoice is free again.
  estatus(primera, QStringLiteral("C"));
  const int otra = documento(QStringLiteral("C"), QStringLiteral("A00000020"), QStringLiteral("N"),
                             QStringLiteral("F00000012"));
  linea(otra, QStringLiteral("A0001"), 1);
  aplica(otra);
  EXPECT_EQ(integraciones(otra, "CP"), 1);
}

}  // namespace
}  // namespace erp_test
