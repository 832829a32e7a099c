// The differences workbook read back with a reader library (openpyxl), not
// by trusting the writer: cells, bold rows, the text-formatted key, widths,
// frozen panes and the roundings of columns E and F.

#include "inventario/libro_diferencias.h"
#include "plataforma/sistema/proceso.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using inventario::DocumentoDiferencias;
using inventario::LineaDiferencia;

// Fixed interpreter path; when it is absent every test here is skipped in SetUp.
const QString kPython = QStringLiteral("/usr/bin/python3");

// What the reader found in the workbook at `ruta`.
QJsonObject leeLibro(const QString& ruta) {
  // Without the interpreter an empty object comes back, and the tests have already been skipped.
  if (!QFile::exists(kPython)) return {};
  // Runs the reader script named by QM_LEE_LIBRO on the workbook, with a 60 s limit, and parses
  // its standard output as a JSON object.
  const auto r = sistema::EjecutaProceso(kPython, {QStringLiteral(QM_LEE_LIBRO), ruta}, 60000);
  EXPECT_TRUE(r.ok()) << r.error.toStdString() << r.errores.toStdString();
  return QJsonDocument::fromJson(r.salida).object();
}

// Each line's name is "Nombre " followed by its key, so B4 is expected as "Nombre 00123".
LineaDiferencia linea(int maestro, const QString& clave, double conteo, double existencia, double diferencia,
                      double entrada, double salida) {
  LineaDiferencia l;
  l.maestro = maestro;
  l.clave = clave;
  l.nombre = QStringLiteral("Nombre ") + clave;
  l.conteo = conteo;
  l.existencia = existencia;
  l.diferencia = diferencia;
  l.entrada = entrada;
  l.salida = salida;
  return l;
}

class LibroDiferenciasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(kPython)) GTEST_SKIP() << "python3 with openpyxl is needed to read the workbook back";
  }
  QTemporaryDir dir_;
};

// Lines of masters 1 and 2 go under their documents' folios (rows 4–5 and row 8); master 3 belongs
// to no document passed in and is not written. The expected roundings trace as 2.5 to 2 (E4, F4),
// -2.5 to -2 (E5), 3.5 to 4 (E8, F8) and 0.4 to 0 (F5), while G keeps 1.25.
TEST_F(LibroDiferenciasTest, CellsFormatsAndRoundings) {
  DocumentoDiferencias d1;
  d1.id = 1;
  d1.folio = QStringLiteral("INV000001");
  d1.fecha = QDate(2024, 5, 10);
  DocumentoDiferencias d2 = d1;
  d2.id = 2;
  d2.folio = QStringLiteral("INV000002");
  const std::vector<LineaDiferencia> lineas = {
      linea(1, QStringLiteral("00123"), 7.5, 10, 2.5, 2.5, 1.25),
      linea(2, QStringLiteral("B"), 1, 4.5, 3.5, 3.5, 0),
      linea(1, QStringLiteral("A2"), 3, 0, -2.5, 0.4, 0),
      linea(3, QStringLiteral("NO"), 1, 1, 0, 0, 0)};  // a document not ticked
  // The file name is formed from the date and time, 12:00:05 giving "120005".
  const QString ruta = inventario::RutaLibroDiferencias(dir_.path(), QDateTime(QDate(2024, 5, 10), QTime(12, 0, 5)));
  EXPECT_TRUE(ruta.endsWith(QStringLiteral("/Reporte Diferencias 2024-05-10 120005.xlsx")));
  inventario::EscribeLibroDiferencias(ruta, {d1, d2}, lineas);

  const QJsonObject libro = leeLibro(ruta);
  EXPECT_EQ(libro["hojas"].toInt(), 1);
  const QJsonObject c = libro["celdas"].toObject();
  auto valor = [&](const char* celda) { return c[QLatin1String(celda)].toObject()["v"].toVariant(); };
  auto negrita = [&](const char* celda) { return c[QLatin1String(celda)].toObject()["b"].toBool(); };
  struct Esperado {
    const char* celda;
    QVariant v;
  };
  for (const Esperado& e : std::initializer_list<Esperado>{
           {"A1", "Folio"}, {"B1", "Fecha"}, {"C1", "Estatus"},
           {"A2", "INV000001"}, {"B2", "2024-05-10"}, {"C2", "No aplicado"},
           {"A3", "Clave"}, {"B3", "Nombre"}, {"C3", "Conteo  "}, {"D3", "Existencia"}, {"E3", "Diferencia"},
           {"F3", "Entrada"}, {"G3", "Salida"},
           {"A4", "00123"}, {"B4", "Nombre 00123"}, {"C4", 7.5}, {"D4", 10}, {"E4", 2}, {"F4", 2}, {"G4", 1.25},
           {"A5", "A2"}, {"C5", 3}, {"D5", 0}, {"E5", -2}, {"F5", 0}, {"G5", 0},
           {"A6", "INV000002"}, {"A7", "Clave"},
           {"A8", "B"}, {"D8", 4.5}, {"E8", 4}, {"F8", 4}})
    EXPECT_EQ(valor(e.celda).toString(), e.v.toString()) << e.celda;
  EXPECT_FALSE(c.contains("A9")) << "only the ticked documents are written";
  EXPECT_FALSE(c.contains("H4")) << "totals and prices stay out";
  // The "@" text format keeps the key's leading zeros, 00123 rather than 123.
  EXPECT_EQ(c["A4"].toObject()["f"].toString(), "@");
  for (const char* celda : {"A1", "B1", "C1", "D1", "E1", "F1", "A3", "G3", "H3", "J3", "A7"})
    EXPECT_TRUE(negrita(celda)) << celda;
  // Row 1 holds the six headings A to F only.
  EXPECT_FALSE(c.contains("G1"));
  for (const char* celda : {"A2", "A4", "C4"}) EXPECT_FALSE(negrita(celda)) << celda;
  const QJsonObject anchos = libro["anchos"].toObject();
  for (auto [col, ancho] : {std::pair{"A", 50}, {"B", 16}, {"C", 40}, {"D", 16}, {"G", 16}, {"J", 16}})
    EXPECT_NEAR(anchos[QLatin1String(col)].toDouble(), ancho, 1) << col;
  // Panes frozen at A2 keep the heading row in sight.
  EXPECT_EQ(libro["congelado"].toString(), "A2");
}

// With no document ticked only row 1's six headings are written, and the line passed in is left
// out.
TEST_F(LibroDiferenciasTest, NoDocumentTickedGivesTheHeadingRowOnly) {
  const QString ruta = dir_.filePath(QStringLiteral("vacio.xlsx"));
  inventario::EscribeLibroDiferencias(ruta, {}, {linea(1, QStringLiteral("X"), 1, 1, 0, 0, 0)});
  const QJsonObject c = leeLibro(ruta)["celdas"].toObject();
  EXPECT_EQ(c.keys(), (QStringList{"A1", "B1", "C1", "D1", "E1", "F1"}));
}

// A path under folders that do not exist must throw `ErrorLibro` with the "could not save" text;
// returning normally reaches FAIL.
TEST_F(LibroDiferenciasTest, AFolderThatCannotBeWrittenIsReported) {
  const QString ruta = dir_.filePath(QStringLiteral("no/existe/libro.xlsx"));
  try {
    inventario::EscribeLibroDiferencias(ruta, {}, {});
    FAIL() << "no error";
  } catch (const inventario::ErrorLibro& e) {
    EXPECT_TRUE(e.texto().startsWith(QStringLiteral("No fue posible guardar el libro"))) << e.texto().toStdString();
  }
}

}  // namespace
