#pragma once
// Company profiles: one code base serves several distributors. The build's company code
// (TProperties::FCompanyBr) selects a profile, a set of switches each named by its effect.
// Features ask for their switch here instead of comparing company codes.

#include <QList>
#include <QString>

enum class ProfileSwitch {
    CompactSearchPanel,
    PackQuantityColumn,
    RepresentativeStockMenus,
    GroupCodeSetsAltGroup2,
    StockMovementPriceColumns,
    SpareBoxAsSubGroup2Flag,
    SpareBoxAndGroupCodeFlags,
    SearchByOriginalAndGroupCode,
    SevkTipiIkinciSecili,
    SiparisSilGizli,
    EkAlanEYaz,
    ShowStatementCargoColumn,
    PosButtonOpensPayment,
    ShowInvoiceCargoButton,
};

struct ProfileSwitchInfo {
    ProfileSwitch id;
    const char* name;
    const char* effect;
};

// Every switch with its name and effect, in a fixed order.
const QList<ProfileSwitchInfo>& profileSwitches();

class CompanyProfile {
public:
    // The profile of a company code; an unknown code has every switch off.
    explicit CompanyProfile(const QString& companyCode);
    bool on(ProfileSwitch s) const;
    const QString& companyCode() const { return code_; }

private:
    QString code_;
    QList<ProfileSwitch> on_;
};
