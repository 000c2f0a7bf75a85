#pragma once
// The representative's quick customer panel pnlCari beside the basket: filters "Tümü",
// "Sepet" (customers with an open basket) and "Online" (customers connected right now), a
// search box with "Ara", and a card per customer; a double-click makes that customer current.

#include "database/connection.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class SqlDialect;
class TProgramUser;
class TProperties;

// Which filter of the panel is active; exactly one at a time ("Tümü" when no tag is set).
class CustomerPanelFilter {
public:
    enum Filtre { Tumu, Sepet, Online, Ara };

    void tumu() { active_ = Tumu; }
    void sepet() { active_ = Sepet; }
    void online() { active_ = Online; }
    // "Ara" takes the typed text; with an empty box nothing changes and false is returned.
    bool ara(const QString& text);

    Filtre active() const { return active_; }
    const QString& aramaMetni() const { return text_; }
    // The tag of a filter's button: 1 for the active one, 0 for the others and for "Tümü".
    int tag(Filtre filtre) const { return filtre != Tumu && filtre == active_ ? 1 : 0; }

private:
    Filtre active_ = Tumu;
    QString text_;
};

struct CustomerPanelQuery {
    QString sql;
    Params params;
};

// The panel's statement for a filter. The typed search text and the database name are bound;
// the representative's restriction lines (server-made text of the log-in) follow in order.
// The online list differs by engine: the embedded server lists connections in TB_BAGLANTI, SQL
// Server in its own session list; both recognise a customer by an application name that
// begins with the customer's code and ".t".
CustomerPanelQuery customerPanelQuery(const SqlDialect& dialect, const CustomerPanelFilter& filtre,
                                      const QStringList& plasiyerCariKisit, const QString& kDatabase,
                                      int vadeGecmisGun);

class TCariPaneli final : public QWidget {
    Q_OBJECT
public:
    TCariPaneli(TProgramUser& user, const TProperties& properties, std::function<Connection*()> connection,
                QWidget* parent = nullptr);
    TCariPaneli(TProgramUser& user, TProperties&& properties, std::function<Connection*()> connection,
                QWidget* parent = nullptr) = delete; // kept by reference

    // Refills the cards for the active filter (only when the settings offer the panel).
    void CariPaneliDoldur();
    void btnTumCariClick();
    void btnSepetCariClick();
    void btnOnlineCariClick();
    void btnAraCariClick();
    // The card under the cursor becomes the current customer.
    void cvPersonsDblClick();

    // Called with the code of a double-clicked card.
    std::function<void(const QString& code)> onCustomerChosen;

    const CustomerPanelFilter& filtre() const { return filtre_; }
    // The codes of the cards shown, in order.
    QStringList codes() const;

private:
    void syncTags();
    void showRows(const ResultSet& rows);

    TProgramUser& user_;
    const TProperties& properties_;
    std::function<Connection*()> connection_;
    CustomerPanelFilter filtre_;
    QPushButton* btnTumCari_ = nullptr;
    QPushButton* btnSepetCari_ = nullptr;
    QPushButton* btnOnlineCari_ = nullptr;
    QLineEdit* edtSepetCari_ = nullptr;
    QPushButton* btnAraCari_ = nullptr;
    QListView* cvPersons_ = nullptr;
    QStandardItemModel* qrySolPanel_ = nullptr;
};
