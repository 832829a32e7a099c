// Messages through the seam, the wording of database errors, and the
// scripted seam's own default answers.

#include "apoyo/dialogos_guion.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <QCursor>
#include <QDialog>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using apoyo::DialogosGuion;
using apoyo::Llamada;

namespace {

// --- Mensaje -------------------------------------------------------------

TEST(Mensaje, AnadeModalDeSistemaYDevuelveLaRespuesta) {
  // The seen flags are the given ones plus 4096: 64 becomes 4160. A caller already passing 4096
  // also gets 4160, not 8256. The queued answer is what Mensaje returns.
  struct Caso {
    int flags;
    int respuesta;  // queued answer
    int flagsVistos;
  };
  const Caso casos[] = {{64, 1, 4160}, {16, 1, 4112}, {48, 1, 4144}, {36, 6, 4132}, {292, 7, 4388},
                        {4096 + 64, 1, 4160}};  // a caller that already asked for it does not get task-modal
  for (const Caso& c : casos) {
    DialogosGuion guion;
    guion.responde(c.respuesta);
    EXPECT_EQ(comun::Mensaje("texto", "titulo", c.flags), c.respuesta) << c.flags;
    ASSERT_EQ(guion.llamadas().size(), 1u);
    EXPECT_EQ(guion.llamadas()[0].flags, c.flagsVistos) << c.flags;
    EXPECT_EQ(guion.llamadas()[0].titulo, "titulo");
  }
}

TEST(Mensaje, QuitaElRelojDeArena) {
  apoyo::aseguraAplicacion();
  // Two nested wait cursors: after the message no override cursor is left at all, not just one
  // fewer.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);  // nested long operations
  DialogosGuion guion;
  comun::Mensaje("listo", "Aviso", 64);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(MensajeTipo, CadaTipoConSuTextoTituloEIcono) {
  struct Caso {
    const char* tipo;
    const char* texto;
    const char* titulo;
    int flags;
  };
  // Only the exact type names show a message. "Error" prefixes "Error: " and "Ex" prefixes "Aviso:
  // " with its own title, all with 4096 added to the icon flag. The loop below shows the names are
  // case-sensitive.
  const Caso casos[] = {
      {"Aviso", "Hola", "Aviso", 64 + 4096},
      {"Error", "Error: Hola", "Error", 16 + 4096},
      {"Ex", "Aviso: Hola", "No se puede realizar la operación", 48 + 4096},
  };
  for (const Caso& c : casos) {
    DialogosGuion guion;
    comun::MensajeTipo("Hola", c.tipo);
    ASSERT_EQ(guion.llamadas().size(), 1u) << c.tipo;
    EXPECT_EQ(guion.llamadas()[0].texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(guion.llamadas()[0].titulo, QString::fromUtf8(c.titulo));
    EXPECT_EQ(guion.llamadas()[0].flags, c.flags);
  }
  for (const char* otro : {"", "aviso", "ERROR", "Otro"}) {
    DialogosGuion guion;
    comun::MensajeTipo("Hola", otro);
    EXPECT_TRUE(guion.llamadas().empty()) << otro;
  }
}

// The Qt box itself: icon, buttons and default from the Windows flags. A
// timer inspects the box from inside its own loop and presses the default.
TEST(MensajeQt, IconoBotonesYDefectoSegunLosFlags) {
  // No DialogosGuion is built here, so Mensaje opens a real QMessageBox.
  apoyo::aseguraAplicacion();
  struct Caso {
    int flags;
    QMessageBox::Icon icono;
    QMessageBox::StandardButtons botones;
    QMessageBox::StandardButton defecto;
    int respuesta;
  };
  const Caso casos[] = {
      {64, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, 1},
      {16, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, 1},
      {48, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, 1},
      {36, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, 6},
      {292, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 7},
  };
  for (const Caso& c : casos) {
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    QMessageBox::StandardButtons botones;
    QString texto;
    bool modal = false;
    // A zero timeout runs once the box's own loop is running. It finds the visible QMessageBox
    // among the top-level widgets, records it, and clicks the default button to end it.
    QTimer::singleShot(0, [&] {
      QMessageBox* caja = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMessageBox*>(w)) caja = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(caja, nullptr);
      icono = caja->icon();
      botones = caja->standardButtons();
      texto = caja->text();
      modal = caja->windowModality() == Qt::ApplicationModal;
      EXPECT_EQ(caja->standardButton(caja->defaultButton()), c.defecto) << c.flags;
      caja->defaultButton()->click();
    });
    EXPECT_EQ(comun::Mensaje("uno\rdos", "titulo", c.flags), c.respuesta) << c.flags;
    EXPECT_EQ(icono, c.icono) << c.flags;
    EXPECT_EQ(botones, c.botones) << c.flags;
    EXPECT_EQ(texto, "uno\ndos");  // the program's carriage returns break the line
    EXPECT_TRUE(modal);
  }
}

// --- Database errors ------------------------------------------------------

fb::Error errorBase(std::int64_t codigo) { return fb::Error({codigo}, "texto del servidor"); }

TEST(TextoErrorDatos, PorCodigoYTextosDeLaRutina) {
  // precios copies articulo and then adds lock, conflict and prefix texts. soloUnique limits its
  // duplicate codes to one, so 335544349 falls through to the generic wording.
  comun::TextosError articulo;
  articulo.duplicado = "Hay otro artículo con el mismo nombre, no puede repetirlo";
  articulo.llaveForanea = "No se encontró un catálogo relacionado al artículo, vuelva a cargar el artículo";
  comun::TextosError precios = articulo;
  precios.bloqueo = "Bloqueo de datos, vuelva a intentar en un momento";
  precios.conflicto = "Conflicto de datos, vuelva a intentar en un momento";
  precios.prefijoOtro = "Error al guardar el artículo: ";
  comun::TextosError soloUnique;  // a routine that words only the constraint's code
  soloUnique.duplicado = "Ya existe un documento con el mismo folio.";
  soloUnique.codigosDuplicado = {335544665};
  const comun::TextosError ninguno;

  struct Caso {
    std::int64_t codigo;
    const comun::TextosError& textos;
    QString esperado;
  };
  // The generic text is "Error " and the code, or prefijoOtro and the code, then "\r" and the
  // server's text. The title is "Error de datos" in every case.
  const QString generico = "\rtexto del servidor";
  const Caso casos[] = {
      {335544336, ninguno, "Bloqueo de datos, vuelva a guardar en un momento"},
      {335544345, ninguno, "Conflicto de datos, vuelva a guardar en un momento"},
      {335544336, precios, "Bloqueo de datos, vuelva a intentar en un momento"},
      {335544345, precios, "Conflicto de datos, vuelva a intentar en un momento"},
      {335544466, articulo, articulo.llaveForanea},
      {335544349, articulo, articulo.duplicado},
      {335544548, articulo, articulo.duplicado},
      {335544665, articulo, articulo.duplicado},
      {335544665, soloUnique, soloUnique.duplicado},
      {335544349, soloUnique, "Error 335544349" + generico},
      {335544466, ninguno, "Error 335544466" + generico},  // no text of its own: worded as any other
      {335544665, ninguno, "Error 335544665" + generico},
      {335544999, ninguno, "Error 335544999" + generico},
      {335544999, precios, "Error al guardar el artículo: 335544999" + generico},
  };
  for (const Caso& c : casos) {
    const comun::AvisoError aviso = comun::TextoErrorDatos(errorBase(c.codigo), c.textos);
    EXPECT_EQ(aviso.texto, c.esperado) << c.codigo;
    EXPECT_EQ(aviso.titulo, "Error de datos") << c.codigo;
  }
}

TEST(TextoErrorDatos, OtrasExcepciones) {
  // An exception that is not a database error gives "Error: \r" and its message under the title
  // "Error". An fb::Error with no codes is treated the same way.
  const comun::AvisoError comun = comun::TextoErrorDatos(std::runtime_error("sin memoria"));
  EXPECT_EQ(comun.texto, "Error: \rsin memoria");
  EXPECT_EQ(comun.titulo, "Error");

  // The layer's own refusals carry no server code: not a "Error de datos".
  const comun::AvisoError capa = comun::TextoErrorDatos(fb::Error({}, "nombre no válido: x;y"));
  EXPECT_EQ(capa.texto, "Error: \rnombre no válido: x;y");
  EXPECT_EQ(capa.titulo, "Error");

  comun::TextosError precios;
  // With the prefix cleared and a title set, the bare message is shown under that title.
  precios.prefijoExcepcion.clear();
  precios.tituloExcepcion = "Error (precios)";
  const comun::AvisoError propia = comun::TextoErrorDatos(std::runtime_error("Falta el rol"), precios);
  EXPECT_EQ(propia.texto, "Falta el rol");
  EXPECT_EQ(propia.titulo, "Error (precios)");
}

TEST(MensajeErrorDatos, SeMuestraConElIconoDeError) {
  DialogosGuion guion;
  // Uses the default texts, so the lock code gives the default wording. It is shown with the same
  // 16+4096 flags as MensajeTipo's "Error".
  comun::MensajeErrorDatos(errorBase(335544336));
  ASSERT_NE(guion.ultimoMensaje(), nullptr);
  EXPECT_EQ(guion.ultimoTexto(), "Bloqueo de datos, vuelva a guardar en un momento");
  EXPECT_EQ(guion.ultimoMensaje()->titulo, "Error de datos");
  EXPECT_EQ(guion.ultimoMensaje()->flags, 16 + 4096);
}

// A real embedded database, so the codes are the ones the server puts first.
class ErroresReales : public ::testing::Test {
 protected:
  void SetUp() override {
    // dir_ is a member, so each test gets its own folder and a new database built by the script on
    // the update transaction.
    ASSERT_TRUE(dir_.isValid());
    fb::ParametrosConexion p;
    p.base = dir_.filePath("errores.fdb");
    p.usuario = "SYSDBA";
    sesion_.fbDatabase.crear(p);
    fb::Script::ejecutar(sesion_.fbDatabase, sesion_.fbUpdateTrans,
                         "create table padre (id integer not null primary key, nombre varchar(20));"
                         "create unique index padre_nombre on padre (nombre);"
                         "create table hijo (id integer not null primary key,"
                         "  padre_id integer not null references padre (id));"
                         "insert into padre values (1, 'UNO');");
  }

  // The error of running `sql` on the update transaction.
  fb::Error errorDe(const QString& sql) {
    fb::Query q(sesion_.fbDatabase, sesion_.fbUpdateTrans);
    q.setSql(sql);
    try {
      q.exec();
    } catch (const fb::Error& e) {
      return e;
    }
    // Records the failure but still returns an empty error, so the test goes on with its other
    // cases.
    ADD_FAILURE() << "no error from " << sql.toStdString();
    return fb::Error({}, {});
  }

  QTemporaryDir dir_;
  comun::Sesion sesion_;
};

TEST_F(ErroresReales, CadaFallaLlevaSuTexto) {
  comun::TextosError textos;
  textos.duplicado = "duplicado";
  textos.llaveForanea = "sin catálogo";
  struct Caso {
    const char* sql;
    const char* esperado;
  };
  // Codes come from the server itself, so these cases check that TextoErrorDatos reads the code it
  // puts first.
  const Caso casos[] = {
      {"insert into padre values (1, 'OTRO')", "duplicado"},  // primary key
      {"insert into padre values (2, 'UNO')", "duplicado"},   // unique index
      {"insert into hijo values (1, 99)", "sin catálogo"},
  };
  for (const Caso& c : casos) {
    const fb::Error e = errorDe(c.sql);
    EXPECT_EQ(comun::TextoErrorDatos(e, textos).texto, QString::fromUtf8(c.esperado)) << c.sql << " " << e.codigo();
    // Ends the failed transaction before the next statement runs.
    sesion_.fbUpdateTrans.rollback();
  }
}

TEST_F(ErroresReales, DosTransaccionesSobreLaMismaFila) {
  fb::Transaction otra(sesion_.fbDatabase);
  otra.start();
  fb::Query q(sesion_.fbDatabase, otra);
  q.setSql("update padre set nombre = 'OTRA' where id = 1");
  // otra changes row 1 without committing, so the same update from the update transaction fails.
  q.exec();
  const fb::Error e = errorDe("update padre set nombre = 'ESTA' where id = 1");
  // Firebird reports a row another transaction changed as "deadlock" (335544336) first.
  EXPECT_EQ(comun::TextoErrorDatos(e).texto, "Bloqueo de datos, vuelva a guardar en un momento");
  // Releases row 1.
  otra.rollback();
}

// The unit of work rolls back what failed; ErrorTransaccion only tells it,
// and ends nothing that is still running.
TEST_F(ErroresReales, ErrorTransaccionAvisaLoQueLaUnidadDeshizo) {
  // Makes sesion_ current so ErrorTransaccion can see its transactions. The last line uninstalls
  // it, because SinSesionSoloAvisa asserts that none is current.
  comun::Sesion::instalar(&sesion_);
  DialogosGuion guion;
  const auto inserta = [&] {
    fb::Query q(sesion_.fbDatabase, sesion_.fbUpdateTrans);
    q.setSql("insert into padre values (5, 'CINCO')");
    q.exec();
  };
  fb::Error e({}, {});
  try {
    // The second insert breaks the primary key. The handler keeps the fb::Error and turns it into
    // a Rechazo, which corre throws after the unit has rolled back.
    comun::UnidadTrabajo(sesion_, [&](const std::exception& x) {
      e = dynamic_cast<const fb::Error&>(x);
      return comun::Rechazo::De(x);
    }).corre([&] {
      inserta();
      inserta();
    });
  } catch (const comun::Rechazo&) {
    comun::ErrorTransaccion(e);
  }
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  const auto fila = fb::valorUnico(sesion_.fbDatabase, sesion_.fbViewTrans, "select count(*) from padre");
  EXPECT_EQ(fila->aInt(), 1);  // the first insert went with the rollback
  sesion_.fbViewTrans.rollback();
  ASSERT_NE(guion.ultimoMensaje(), nullptr);
  EXPECT_EQ(guion.ultimoTexto(), e.texto());
  EXPECT_EQ(guion.ultimoMensaje()->titulo, "Error");
  EXPECT_EQ(guion.ultimoMensaje()->flags, 16 + 4096);
  // Something still running is left to its owner.
  sesion_.StartUpdate();
  comun::ErrorTransaccion(e);
  EXPECT_TRUE(sesion_.fbUpdateTrans.activa());
  sesion_.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
}

TEST(ErrorTransaccion, SinSesionSoloAvisa) {
  ASSERT_FALSE(comun::Sesion::hayActual());
  DialogosGuion guion;
  comun::ErrorTransaccion(std::runtime_error("falló"));
  EXPECT_EQ(guion.textos(), QStringList{"falló"});
}

// --- The scripted seam ----------------------------------------------------

TEST(DialogosGuion, SinRespuestaContestaElBotonPorDefecto) {
  struct Caso {
    int flags;
    int esperado;
  };
  // With nothing queued, each call gets the default button's answer. conGuion false marks those
  // answers as defaults.
  const Caso casos[] = {
      {64 + 4096, 1},       // OK only
      {36 + 4096, 6},       // Yes/No, Yes default
      {292 + 4096, 7},      // Yes/No, No default
      {1 + 256, 2},         // OK/Cancel, Cancel default
      {3, 6},               // Yes/No/Cancel
      {3 + 512, 2},         // third button
      {0 + 256, 1},         // a second default on a one-button box is the only button
  };
  for (const Caso& c : casos) {
    DialogosGuion guion;
    EXPECT_EQ(guion.mensaje("?", "t", c.flags), c.esperado) << c.flags;
    EXPECT_FALSE(guion.llamadas()[0].conGuion);
    EXPECT_EQ(guion.llamadas()[0].respuesta, c.esperado);
  }
  DialogosGuion guion;
  EXPECT_EQ(guion.dialogoEstandar("?", vista::TipoDialogo::Confirmacion, 4), 6);
  EXPECT_EQ(guion.dialogoEstandar("!", vista::TipoDialogo::Error, 0), 1);
}

// A notice shown for less time than it takes to get the keyboard (a loaded
// machine) still goes away: it never waits for an answer nothing will give.
TEST(DialogosGuion, UnAvisoMasBreveQueSuActivacionSeCierraSolo) {
  apoyo::aseguraAplicacion();
  // An already active window means the notice has to take activation from it.
  QWidget ventana;
  ventana.show();
  ventana.activateWindow();
  DialogosGuion guion;
  guion.avisosVisibles(1);
  // Frees the test should the notice wait for ever.
  bool liberado = false;
  QTimer rescate;
  rescate.setSingleShot(true);
  // If a visible "avisoGuion" is still open after three seconds, the timer rejects it and sets
  // liberado, which fails that round.
  QObject::connect(&rescate, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("avisoGuion") && w->isVisible()) {
        liberado = true;
        static_cast<QDialog*>(w)->reject();
      }
  });
  // Five rounds, restarting the rescue timer each time.
  for (int i = 0; i < 5; ++i) {
    rescate.start(3000);
    EXPECT_EQ(guion.mensaje(QStringLiteral("aviso"), QStringLiteral("t"), 64), 1);
    EXPECT_FALSE(liberado) << i;
  }
}

TEST(DialogosGuion, RespuestasEnOrdenYLuegoPorDefecto) {
  DialogosGuion guion;
  // Queued answers are used in order whatever the flags. The third call finds the queue empty and
  // gets 292's default, 7.
  guion.responde(7).responde(6);
  EXPECT_EQ(comun::Mensaje("a", "t", 36), 7);
  EXPECT_EQ(comun::Mensaje("b", "t", 292), 6);
  EXPECT_EQ(comun::Mensaje("a", "t", 292), 7);
  EXPECT_EQ(guion.textos(), (QStringList{"a", "b", "a"}));
  EXPECT_EQ(guion.cuenta("a"), 2);
  EXPECT_EQ(guion.ultimoTexto(), "a");
  EXPECT_EQ(guion.pendientes(), 0u);

  // One queued file answers abrirArchivo. The next file request finds the queue empty.
  guion.respondeArchivo("/tmp/x.xlsx");
  EXPECT_EQ(vista::Dialogos::actual().abrirArchivo({}), "/tmp/x.xlsx");
  EXPECT_EQ(vista::Dialogos::actual().guardarArchivo({}), "");  // nothing queued: cancelled
}

TEST(DialogosGuion, ModalSinManejadorSeRechazaSinMostrarse) {
  apoyo::aseguraAplicacion();
  DialogosGuion guion;
  QDialog dialogo;
  dialogo.setObjectName("fPeriodo");
  // With no handler, the dialog is never shown. It is recorded with its class name as texto and
  // its objectName as nombre.
  EXPECT_EQ(vista::Dialogos::actual().modal(dialogo), QDialog::Rejected);
  EXPECT_FALSE(dialogo.isVisible());
  const auto modales = guion.llamadas(Llamada::Tipo::Modal);
  ASSERT_EQ(modales.size(), 1u);
  EXPECT_EQ(modales[0].texto, "QDialog");
  EXPECT_EQ(modales[0].nombre, "fPeriodo");
}

TEST(DialogosGuion, ElManejadorManejaElDialogoVisible) {
  apoyo::aseguraAplicacion();
  DialogosGuion guion;
  QDialog dialogo;
  auto* usuario = new QLineEdit(&dialogo);
  usuario->setObjectName("vUsuario");
  // The handler sees the dialog on screen. The message it shows is recorded after the modal's own
  // entry.
  guion.respondeModal([](QDialog& d) {
    EXPECT_TRUE(d.isVisible());
    d.findChild<QLineEdit*>("vUsuario")->setText("ANA");
    comun::Mensaje("dentro", "t", 64);  // a message from the dialog is recorded after the modal
    d.accept();
    return d.result();
  });
  EXPECT_EQ(vista::Dialogos::actual().modal(dialogo), QDialog::Accepted);
  EXPECT_EQ(usuario->text(), "ANA");
  EXPECT_FALSE(dialogo.isVisible());
  ASSERT_EQ(guion.llamadas().size(), 2u);
  EXPECT_EQ(guion.llamadas()[0].tipo, Llamada::Tipo::Modal);
  EXPECT_EQ(guion.llamadas()[0].respuesta, QDialog::Accepted);
  EXPECT_EQ(guion.llamadas()[1].texto, "dentro");
}

TEST(DialogosGuion, AlMorirDejaElAnterior) {
  // The seams nest like a stack. Destroying one brings back whichever was current when it was
  // built.
  vista::Dialogos* original = &vista::Dialogos::actual();
  {
    DialogosGuion externo;
    {
      DialogosGuion interno;
      EXPECT_EQ(&vista::Dialogos::actual(), &interno);
    }
    EXPECT_EQ(&vista::Dialogos::actual(), &externo);
  }
  EXPECT_EQ(&vista::Dialogos::actual(), original);
}

}  // namespace
