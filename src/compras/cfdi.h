#pragma once
// A supplier's electronic invoice (a CFDI file, versions 3.3 and 4.0) as the
// purchase editor shows it on its page "CFD": the voucher's data, its
// concepts, the totals box as caption/amount pairs and the stamp lines.
//
//   const compras::Cfdi c = compras::LeeCfdi(bytes);   // throws ErrorCfdi
//   if (!c.comprobante) ...                              // not an invoice at all
//
// Every read starts from a fresh value, so nothing of an earlier file (its
// tax ids, its total) can reach the checks of the next one. The voucher is
// found by its element names as invoices write them ("cfdi:Comprobante",
// "tfd:TimbreFiscalDigital"); attribute values are kept as written.
//
// Amounts of the totals box keep every digit of the file and are shown with
// two decimals and thousands separators: an invoice of 12,345,678.90 shows
// that, not a figure rounded to a few significant digits.

#include "plataforma/datos/memtable.h"
#include "plataforma/valores/decimal.h"
#include "plataforma/valores/dinero.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace compras {

// A file that cannot be read as an invoice: not XML, a refused XML (a
// DOCTYPE), an amount that is not a number, a date that is not a date.
// texto() is what the user reads.
class ErrorCfdi : public std::runtime_error {
 public:
  explicit ErrorCfdi(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// Bounds no real invoice reaches, so that a file made to freeze the program
// is refused in words before anything shows it. The largest invoices (tens
// of thousands of concepts) stay within a few megabytes; the longest
// attribute an invoice carries is the issuer's certificate, about 2,000
// characters, and a concept's description is held to 1,000.
inline constexpr qsizetype kLimiteCfdi = 32 * 1024 * 1024;
inline constexpr qsizetype kLargoAtributoCfdi = 64 * 1024;

// One concept, every value as the file writes it.
struct ConceptoCfdi {
  QString Clave;     // NoIdentificacion
  QString Concepto;  // Descripcion
  QString Unidad;
  QString Cantidad;
  QString Valor;     // ValorUnitario
  QString Importe;
  bool operator==(const ConceptoCfdi&) const = default;
};

// A line of the two-column totals box: the caption ("SubTotal: ") and its amount ("1,234.50").
struct TotalCfdi {
  QString titulo;
  QString importe;
  bool operator==(const TotalCfdi&) const = default;
};

struct Cfdi {
  bool comprobante = false;  // the file holds cfdi:Comprobante; nothing else is read without it

  // The voucher, as written.
  QString Serie;
  QString Folio;
  QString Fecha;          // date and time as the file writes them ("2026-12-01T10:15:00")
  QDate fecha;            // the day of Fecha
  QString NoCertificado;
  QString TotalXml;       // Total
  valores::Partes total;  // Total read exactly, every digit
  QString DescXML;        // Descuento

  // Issuer and receiver.
  QString EmisorNombre;
  QString RFCXMLE;  // the issuer's Rfc
  QString RFCXMLR;  // the receiver's Rfc

  // The concepts in the file's order, read straight into the rows of the
  // page's table (LlenaMXML): Clave, Concepto, Unidad, Cantidad, Valor and
  // Importe, as texts. Invoices of thousands of concepts are common, and a
  // copy of each one on the way to the table cost a good part of an import.
  std::vector<datos::Fila> mXML;
  ConceptoCfdi concepto(std::size_t i) const;
  std::vector<TotalCfdi> totales;  // SubTotal, discount and taxes when shown, Total
  QStringList datos;               // the stamp lines (vDatosXML), empty without a stamp

  // The issuer box: the name, then the tax id (no lines without cfdi:Emisor).
  QStringList emisor;
  // The totals box's two memos, line by line.
  QStringList titulosTotales() const;
  QStringList importesTotales() const;
  // What the label under the concepts says.
  QString lConceptos() const;
};

// Reads an invoice file. Throws ErrorCfdi when the bytes are not an XML
// document the safe loader accepts, when they or an attribute value pass
// the bounds above, and, when the file holds a voucher, when
// SubTotal, Total or a discount or tax total the box shows is not a number
// ("." before the decimals) or Fecha does not start with a date
// (yyyy-mm-dd). A document without cfdi:Comprobante reads as a value with
// `comprobante` false and nothing else.
Cfdi LeeCfdi(const QByteArray& xml);

// The bytes of an invoice file as the program keeps and stores them: a file
// in UTF-8 (with or without its byte-order mark) exactly as it is, line ends
// included; one in UTF-16 or declared in ISO-8859-1 / Windows-1252 converted
// once to UTF-8, its declaration then saying so. Throws ErrorCfdi for an
// encoding the program cannot convert, and for a file read as UTF-8 (it
// declares nothing, or UTF-8) whose bytes are not valid UTF-8.
QByteArray XmlEnUtf8(const QByteArray& archivo);

// The supplier-invoice box after an import: Serie followed by Folio when
// the box is empty and the two together are shorter than 10 characters
// (the box holds 9), otherwise the box as it was.
QString FacturaConCfdi(const Cfdi& c, const QString& vFactura);

// The invoice as the export writes it: parsed by the safe loader and
// written back in UTF-8 with two blanks per indentation level. Throws
// ErrorCfdi when the text does not parse.
QByteArray XmlExportado(const QByteArray& xml);
// Writes XmlExportado(xml) to `ruta`, whole or not at all: a file that
// cannot be written throws ErrorCfdi naming it and why, and leaves any
// earlier file of that name as it was.
void ExportaCfdi(const QByteArray& xml, const QString& ruta);

// "1 concepto", "N conceptos" from two on, nothing for none.
QString TextoConceptos(int filas);

// A number as an invoice writes it: an optional sign, digits, an optional
// "." and decimals, blanks around it ignored. nullopt when it is not one.
std::optional<valores::Partes> LeeImporteCfdi(const QString& texto);
// The amount with thousands separators and two decimals, rounded half away
// from zero: "-1,234.57".
QString FormatoImporteCfdi(const valores::Partes& p);
// Whether the invoice's amount is exactly the document's money amount.
bool MismoImporte(const valores::Partes& p, valores::Dinero d);

// The concepts memory table: its six text fields (Clave 20, Concepto 100,
// Unidad 20, Cantidad 20, Valor 20, Importe 25) are defined when the table
// has none; its rows are replaced by the invoice's in one reset. The second
// form moves the rows in (the page's import), leaving `conceptos` empty.
void LlenaMXML(datos::MemTable& mXML, const Cfdi& c);
void LlenaMXML(datos::MemTable& mXML, std::vector<datos::Fila>&& conceptos);

}  // namespace compras
