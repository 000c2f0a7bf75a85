#pragma once
// The main window's ERP helpers: KernelCreate, SirketCreate, KosulKontrol, GetFaturaNo,
// SiparisBas, SirketClose, KernelClose, with their messages. Every message goes through
// MesajGoster.

#include "erp/erp_interface.h"

class TProgramUser;
class TProperties;

class NetsisHelpers {
public:
    NetsisHelpers(ErpKernelFactory factory, const TProperties& properties, const TProgramUser& user);

    // Null after "NetopenX ayarları bulunamıyor..." + the message (attention).
    std::unique_ptr<ErpKernel> KernelCreate();
    // Opens AktarimSirketi for the branch with the user's ERP log-in; null after
    // "Netsis Hata : " + the message (attention).
    std::unique_ptr<ErpCompany> SirketCreate(ErpKernel& kernel, int subeKodu);
    // Whether the branch prices by condition codes (TBLSFATUPRM.C_YEDEK16 = 'E'). Raises ErpError.
    bool KosulKontrol(ErpKernel& AKernel, ErpCompany& ASirket, int ASubeKodu);
    // The next free customer-order number of the serial; raises
    // ErpError("Numara Alınamadı. Hata mesaji: ...").
    QString GetFaturaNo(ErpKernel& AKernel, ErpCompany& ASirket, const QString& sSeri);
    // Prints the customer order; a failure of the print shows "Hata: " + the message and is not
    // passed on. A print job that cannot be made raises ErpError.
    void SiparisBas(ErpKernel& AKernel, ErpCompany& ASirket, const QString& sSiparisNo,
                    const QString& sCariKodu);
    void SirketClose(std::unique_ptr<ErpCompany>& company);
    // false after "NetopenX Hata..." + the message (attention): the action stops.
    bool KernelClose(std::unique_ptr<ErpKernel>& kernel);

    // The message of the last failed company opening (what later calls on it would report).
    const QString& companyError() const { return companyError_; }

private:
    ErpKernelFactory factory_;
    const TProperties& properties_;
    const TProgramUser& user_;
    QString companyError_;
};
