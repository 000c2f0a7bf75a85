#pragma once
// The session's current customer: loading a customer into TProgramUser and the main window's
// name and status bars, a representative's first and later customer choices, the change to a
// linked account of the same firm, and the lock-state warnings.
//
// The customer lookups live in the lookup dialogs of the user-interface layer; the start-up
// wiring hands them in as CustomerLookup, so this class and its tests need no dialog.

#include "database/connection.h"
#include "session/first_showing.h"

#include <QString>
#include <QStringList>
#include <functional>

class TProgramUser;
class TProperties;
class UiTargets;

// The two customer lookups the session opens: "Cari Rehber" over the balances (rbCari) for a
// representative, and "Cari Rehber" over the customers (rbMusteri) for linked accounts.
enum class CustomerLookupKind { Cari, Musteri };

// Shows the lookup with the restriction lines (named parameters bound from `params`) and
// returns the chosen code, empty when nothing was chosen.
using CustomerLookup =
    std::function<QString(CustomerLookupKind kind, const QStringList& restriction, const Params& params)>;

// What the session asks of the main window and of other features; an unset hook is skipped.
struct SessionHooks {
    std::function<void(const QString& text)> customerName;           // name bar pnlMusteriAdi
    std::function<void(int panel, const QString& text)> statusPanel; // StBarMain panels 0..4
    std::function<bool()> reconnect;      // BaglantiKontrol; false stops the change
    std::function<void()> clearStatement; // CariHareketTemizle
    std::function<void()> overdueChecks;  // overdue check and cheques due today
    std::function<void()> agingCheck;     // OzelYaslandirma: aging tab, maybe switch to it
    std::function<void()> endSession;     // GirisBasarili false and close the main window
};

// The lock warning for a lock state: "B" invoicing locked, "C" everything locked, else empty.
QString lockMessage(const QString& durumu);

class SessionUser {
public:
    SessionUser(TProgramUser& user, const TProperties& properties, std::function<Connection*()> connection);
    // Properties are kept by reference: a temporary would be gone before they are read.
    SessionUser(TProgramUser& user, TProperties&& properties,
                std::function<Connection*()> connection) = delete;

    void setHooks(SessionHooks hooks) { hooks_ = std::move(hooks); }
    SessionHooks& hooks() { return hooks_; }
    // The customer-change steps features subscribe to: before a change is asked for (the search
    // is cleared), and after a customer was loaded (each feature refreshes its visible work:
    // the basket when its page shows, else the search again).
    StepSubscribers& beforeCustomerChange() { return beforeCustomerChange_; }
    StepSubscribers& customerChanged() { return customerChanged_; }
    void setLookup(CustomerLookup lookup) { lookup_ = std::move(lookup); }

    // Makes the code the current customer: reads VW_CARI, fills the session user, the name bar
    // and the status bar, and refreshes the visible work. An unknown code gives empty texts and
    // is still made current. Errors of the statement propagate.
    void MusteriYukle(const QString& code);

    // True when more than one customer shares the linked-account key (an empty key never does).
    bool AyniCariVarMi(const QString& key);

    // The customer context of the first showing. A representative gets the customer change
    // and must choose a customer: without a choice the session ends and false is returned.
    // A customer with linked accounts (CokluCari) gets the customer change.
    bool customerContext(UiTargets& targets);

    // Ctrl+F1 / Ctrl+1: change the customer. Representatives pick from their customers,
    // customers with CokluCari from their firm's linked accounts.
    void ackCariSecimExecute();

    // Shows the lock warning of the current customer, if any.
    void kilitUyarisi();
    // The permission step of the first showing. A customer: the permission row (YetkiYukle),
    // then FaturaMesaj of the settings when FaturaKilit is on and the customer is locked for
    // invoicing. A representative: the quick customer panel when the settings offer it, the
    // lock warning of the chosen customer and the basket-product menu for customers.
    void customerPermissions(UiTargets& targets);
    // A customer chosen from the quick panel: load it, clear the statement, warn about locks.
    void cariPaneliSecimi(const QString& code);

    // The restriction and its bound key for the linked-account lookup.
    static QStringList linkedAccountRestriction();
    static Params linkedAccountParams(const QString& ayniCari);

private:
    Connection& db() const;

    TProgramUser& user_;
    const TProperties& properties_;
    std::function<Connection*()> connection_;
    CustomerLookup lookup_;
    SessionHooks hooks_;
    StepSubscribers beforeCustomerChange_;
    StepSubscribers customerChanged_;
};
