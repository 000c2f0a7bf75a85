#pragma once
// The ERP as the program reaches it: a kernel that opens a company, and per company documents
// (customer order, kind 7; delivery note, kind 2), queries and print jobs. Every call either
// does what it is asked or raises ErpError with the ERP's own readable message.
//
// Implementations: EmbeddedErpKernel (the ERP's tables in the company database, embedded_erp.h),
// the distributor's COM library over late-bound objects (com_erp.h) and ScriptedErpKernel
// (tests, scripted_erp.h).

#include "database/connection.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

class ErpError : public std::runtime_error {
public:
    explicit ErpError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Document kinds as the ERP numbers them.
enum ErpDocumentKind : int { erpIrsaliye = 2, erpMusteriSiparisi = 7 };

// What a company is opened with: database type 0, the company database (AktarimSirketi), the
// database user "TEMELSET" with an empty password, the user's ERP user and password, the branch.
struct ErpLogin {
    int databaseType = 0;
    QString companyDatabase;
    QString databaseUser = QStringLiteral("TEMELSET");
    QString databasePassword;
    QString erpUser;
    QString erpPassword;
    int branch = 0;
};

// The document header. ekAcik[0] is extra text field 1 (ACIK1) ... ekAcik[13] field 14.
struct ErpHeader {
    QString belgeNo;
    QString cariKod;
    QDate tarih, siparisTarihi, fiyatTarihi, teslimTarihi, odemeTarihi; // the five date fields
    bool kdvDahil = false;
    QString plasiyerKodu;
    QString aciklama;
    std::array<QString, 14> ekAcik;
    double nakliyeTutar = 0;
    QString projeKodu;
    QString ekAlan; // the company profile's one further field (EkAlanEYaz)
};

struct ErpLine {
    QString stokKodu;
    double miktar = 0;
    int depoKodu = 0;
    double kdvOrani = 0;
    std::array<double, 6> iskonto{};
    double brutFiyat = 0;
    double netFiyat = 0;
    QString siparisRef;
    int siraNo = 0;
    QDate vadeTarihi;
    int odemeGun = 0;
    QString aciklama;
    QString projeKodu;
    int tamsayi1 = 0, tamsayi2 = 0; // copied from the line reader
    double sayi = 0;                // the reader's price times the customer's multiplier
};

// A saved or new line as the ERP prices it.
struct ErpLineReader {
    int tamsayi = 0;
    double sayi = 0;
    int odemeGun = 0;
    QDate vadeTarihi;
};

class ErpDocument {
public:
    virtual ~ErpDocument() = default;
    virtual void setOption(int value) = 0; // set to 0 right after creation
    virtual ErpHeader& header() = 0;
    // The next free document number of a one-character serial (15 characters).
    virtual QString nextNumber(const QString& serial) = 0;
    virtual ErpLine& newLine(const QString& stokKodu) = 0;
    virtual ErpLineReader lineAt(int index, bool conditionPriced) = 0;
    virtual void useConditionPricing() = 0;
    virtual void useNormalPricing() = 0;
    virtual void save() = 0;
};

// A statement on the company database; parameters bound by name.
class ErpQuery {
public:
    virtual ~ErpQuery() = default;
    virtual void open(const QString& sql, const Params& params = {}) = 0;
    virtual void execute(const QString& sql, const Params& params = {}) = 0;
    virtual bool eof() const = 0;
    virtual QString fieldByName(const QString& name) const = 0;
};

class ErpPrintJob {
public:
    virtual ~ErpPrintJob() = default;
    virtual int print(int kind, const QString& belgeNo, const QString& cariKod) = 0;
};

class ErpCompany {
public:
    virtual ~ErpCompany() = default;
    virtual void close() = 0;
};

class ErpKernel {
public:
    virtual ~ErpKernel() = default;
    virtual void release() = 0;
    virtual std::unique_ptr<ErpCompany> openCompany(const ErpLogin& login) = 0;
    virtual std::unique_ptr<ErpDocument> newDocument(ErpCompany& company, int kind) = 0;
    virtual std::unique_ptr<ErpQuery> newQuery(ErpCompany& company) = 0;
    virtual std::unique_ptr<ErpPrintJob> newPrintJob(ErpCompany& company) = 0;
};

// Creates a kernel; raises ErpError when the ERP cannot be reached.
using ErpKernelFactory = std::function<std::unique_ptr<ErpKernel>()>;
