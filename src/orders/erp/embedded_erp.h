#pragma once
// The embedded ERP: customer-order documents written into the ERP's own tables of the company
// database (TBLSIPAMAS, TBLSIPATRA, TBLFATUEK), numbered per one-character serial (TBLSERINO),
// priced from the ERP's cards (TBLSTSABIT, TBLCASABIT) and condition codes (TBLKOSUL), and
// printed as our own customer-order layout: a PDF file in the print folder and, where a person
// is present, the print preview.
//
// Each company opening takes a connection of its own, as the ERP's library does, so the ERP's
// writes never ride on the distributor connection's transaction.
//
//   EmbeddedErpOptions o;
//   o.openConnection = [&](const ErpLogin&) { return openCompanyDatabase(); };
//   o.printFolder = dir;
//   ErpKernelFactory f = embeddedErpFactory(o);

#include "erp/erp_interface.h"

#include "erp/erp_order_print.h"

struct EmbeddedErpOptions {
    // A new connection to the company database; raises DbError when it cannot be opened.
    std::function<std::unique_ptr<Connection>(const ErpLogin&)> openConnection;
    // Where the printed customer orders are written as PDF ("<belge no>.pdf"); empty: none.
    QString printFolder;
    // The print preview where a person is present; unset: printing writes the PDF only.
    std::function<void(const QString& title, const QString& pdfName, PaintDocument paint)> preview;
};

ErpKernelFactory embeddedErpFactory(EmbeddedErpOptions options);

// The ERP's table code of customer orders (FTIRSIP / FKOD / STHAR_FTIRSIP).
inline constexpr const char* kErpCustomerOrderCode = "6";
