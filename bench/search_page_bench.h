#pragma once
// What the search-page benches share: the demo dealer logged in on a search page of its own,
// with messages left unshown (an empty result's message would wait for a click).

#include "catalogue/search_page.h"
#include "database/connection.h"
#include "session/program_user.h"
#include "settings/company_profile.h"
#include "util/messages.h"

class SilentPresenter final : public MessagePresenter {
public:
    void showMessage(const QString&, int) override {}
    bool askConfirmation(const QString&) override { return false; }
    void showSystemError(const QString&, const QString&) override {}
};

// The demo dealer with the right to search, and the page context that reads the given
// connection. Installs its silent presenter for its lifetime.
class BenchDealer {
public:
    BenchDealer() {
        setMessagePresenter(&presenter_);
        user_.CariKodu = QStringLiteral("120.01.0001");
        user_.Aramayapsin = true;
        user_.TerninalNo = 1;
    }
    ~BenchDealer() { setMessagePresenter(nullptr); }
    BenchDealer(const BenchDealer&) = delete;
    BenchDealer& operator=(const BenchDealer&) = delete;

    const TProgramUser& user() const { return user_; }
    const CompanyProfile& profile() const { return profile_; }

    SearchPageContext context(Connection* connection) const {
        SearchPageContext b;
        b.connection = [connection] { return connection; };
        b.user = [this] { return &user_; };
        b.profile = [this] { return &profile_; };
        b.aktifSayfaMi = [] { return true; };
        return b;
    }

private:
    SilentPresenter presenter_;
    TProgramUser user_;
    CompanyProfile profile_{QStringLiteral("Tervado")};
};
