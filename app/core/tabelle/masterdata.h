#pragma once

#include "platform/db/schema.h"

#include <QList>

// The tables of master data: article categories and sub-categories, VAT codes, subject
// types and contact kinds, articles, subjects, cities, means of contact and addresses.
namespace masterdata {

// Widths shared with the tables that copy master data, so that every copy fits its column.
namespace width {
inline constexpr int Key = 30;               // record keys of GeneraCodice (at most 29 characters)
inline constexpr int CategoryName = 50;      // category and sub-category names
inline constexpr int ArticleDescription = 255;
inline constexpr int Unit = 20;              // unit of measure
inline constexpr int SubjectName = 100;      // RAGIONE_SOCIALE
inline constexpr int SubjectType = 50;       // TipoSoggetto
inline constexpr int VatCode = 50;
inline constexpr int VatDescription = 150;
inline constexpr int Address = 250;
inline constexpr int City = 150;
inline constexpr int Postcode = 10;
inline constexpr int Province = 2;
inline constexpr int Region = 50;
inline constexpr int Country = 50;
inline constexpr int CountryCode = 4;
inline constexpr int VatNumber = 16;
inline constexpr int TaxCode = 16;
inline constexpr int BankCode = 5;           // ABI and CAB
inline constexpr int Iban = 34;              // the longest IBAN there is
inline constexpr int BankName = 150;
inline constexpr int BankBranch = 250;
inline constexpr int PaymentCode = 50;       // TipiPagamenti.Codice, copied into subjects and invoices
inline constexpr int PaymentDescription = 100;
inline constexpr int PaymentCategory = 10;    // CAT
inline constexpr int PaymentCategoryDescription = 100;
inline constexpr int Notes = 250;             // notes of subjects, delivery addresses and payment types
inline constexpr int ContactKind = 50;        // ConstReperibile
inline constexpr int ContactNumber = 255;
inline constexpr int ContactDescription = 100;
inline constexpr int DeliveryAddress = 150;   // a delivery address's heading and street
inline constexpr int DocumentSuffix = 10;     // DOCUMENTO_NR_VAR
inline constexpr int DocumentText = 100;      // DOCUMENTO_TIPO and DOCUMENTO_CAUSALE
inline constexpr int DeadlineDescription = 255; // deadlines and their payments
} // namespace width

// The definitions, in the order they are created.
QList<db::TableDef> Tabelle();

// Adds the tables to `schema`; false when one of them was already there.
bool RegistraTabelle(db::Schema &schema);

} // namespace masterdata
