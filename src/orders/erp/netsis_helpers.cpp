/*
 * Wraps the ErpKernel calls of the main window. Most calls turn ErpError into a MesajGoster
 * warning and return null or false, while KosulKontrol and GetFaturaNo let the error through. A
 * session creates the kernel and opens a company with it, runs the checks, numbering and printing
 * on that pair, then closes the company and releases the kernel.
 */
#include "erp/netsis_helpers.h"

#include "session/program_user.h"
#include "settings/properties.h"
#include "util/messages.h"

NetsisHelpers::NetsisHelpers(ErpKernelFactory factory, const TProperties& properties,
                             const TProgramUser& user)
    : factory_(std::move(factory)), properties_(properties), user_(user) {}

std::unique_ptr<ErpKernel> NetsisHelpers::KernelCreate() {
    try {
        // An empty factory and a factory that returns null both get the same message. Only
        // ErpError is caught, so any other exception reaches the caller.
        if (!factory_)
            throw ErpError(QStringLiteral("ERP bağlantısı tanımlı değil."));
        auto kernel = factory_();
        if (!kernel)
            throw ErpError(QStringLiteral("ERP bağlantısı tanımlı değil."));
        return kernel;
    } catch (const ErpError& e) {
        MesajGoster(QStringLiteral("NetopenX ayarları bulunamıyor...") + e.message(), ikonDikkat);
    }
    return nullptr;
}

std::unique_ptr<ErpCompany> NetsisHelpers::SirketCreate(ErpKernel& kernel, int subeKodu) {
    ErpLogin login;
    // Only these four fields are set; database type, database user and password keep ErpLogin's
    // defaults.
    login.companyDatabase = properties_.AktarimSirketi;
    login.erpUser = user_.TicarisetUser;
    login.erpPassword = user_.TicarisetPassword;
    login.branch = subeKodu;
    try {
        return kernel.openCompany(login);
    } catch (const ErpError& e) {
        // Kept for later callers; a later successful opening leaves the last failure's message in
        // place.
        companyError_ = e.message();
        MesajGoster(QStringLiteral("Netsis Hata : ") + e.message(), ikonDikkat);
    }
    return nullptr;
}

bool NetsisHelpers::KosulKontrol(ErpKernel& AKernel, ErpCompany& ASirket, int ASubeKodu) {
    auto query = AKernel.newQuery(ASirket);
    query->open(QStringLiteral(
                    "SELECT COALESCE(C_YEDEK16,'H') AS C_YEDEK16 FROM TBLSFATUPRM WHERE SUBE_KODU = :SUBE"),
                {{QStringLiteral("SUBE"), ASubeKodu}});
    // COALESCE turns a null flag into 'H', and a branch with no parameter row reads as false; only
    // exactly "E" gives true.
    return !query->eof() && query->fieldByName(QStringLiteral("C_YEDEK16")) == QLatin1String("E");
}

QString NetsisHelpers::GetFaturaNo(ErpKernel& AKernel, ErpCompany& ASirket, const QString& sSeri) {
    // A failure to create the document and a failure to take the number both come out with the
    // "Numara Alınamadı" prefix.
    try {
        auto document = AKernel.newDocument(ASirket, erpMusteriSiparisi);
        return document->nextNumber(sSeri);
    } catch (const ErpError& e) {
        throw ErpError(QStringLiteral("Numara Alınamadı. Hata mesaji: %1").arg(e.message()));
    }
}

void NetsisHelpers::SiparisBas(ErpKernel& AKernel, ErpCompany& ASirket, const QString& sSiparisNo,
                               const QString& sCariKodu) {
    // This is outside the try, so a failure to make the print job reaches the caller; the value
    // print returns is not used.
    auto job = AKernel.newPrintJob(ASirket);
    try {
        job->print(erpMusteriSiparisi, sSiparisNo, sCariKodu);
    } catch (const ErpError& e) {
        MesajGoster(QStringLiteral("Hata: ") + e.message(), ikonDikkat);
    }
}

void NetsisHelpers::SirketClose(std::unique_ptr<ErpCompany>& company) {
    if (!company)
        return;
    try {
        company->close();
    } catch (const ErpError& e) {
        MesajGoster(QStringLiteral("Netsis Hata : ") + e.message(), ikonDikkat);
    }
    // The company is dropped even when close failed.
    company.reset();
}

bool NetsisHelpers::KernelClose(std::unique_ptr<ErpKernel>& kernel) {
    if (!kernel)
        return true;
    try {
        kernel->release();
        kernel.reset();
        return true;
    } catch (const ErpError& e) {
        // The kernel is dropped even when release failed, so a second KernelClose on it returns
        // true.
        kernel.reset();
        MesajGoster(QStringLiteral("NetopenX Hata...") + e.message(), ikonDikkat);
    }
    return false;
}
